// The fixed table of named handlers that list definitions and menu entries bind by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "browse/browse_types.h"

namespace kerto {

struct NamedAction {
    const char* name;
    BrowseHandler handler = nullptr;  // actions and row-change hooks
    CellHook cellHook = nullptr;      // "*...*" cell hooks
    ColorHook colorHook = nullptr;    // "*T110COLOR*"
};

// The 122 entries in their order. A name whose handler is not built yet binds nothing.
const std::vector<NamedAction>& actionTable();
// The entry with exactly this name (case-sensitive), or null.
const NamedAction* findAction(std::string_view name);
// Binds a handler to its name when the part that owns it starts up; false for an unknown name.
bool setActionHandler(std::string_view name, BrowseHandler handler);

inline constexpr const char* kMsgFunctionNotAvailable =
    "A funkció ebben a változatban nem érhető el.";
// Says that a function of this name is not in this version, and logs its name. 0.
int functionNotAvailable(std::string_view name);
// What a button or key bound to the entry runs: its handler, or while none is built, one that
// says so (functionNotAvailable with the entry's name). Never null.
BrowseHandler boundHandler(const NamedAction& action);

}  // namespace kerto
