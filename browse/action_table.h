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

}  // namespace kerto
