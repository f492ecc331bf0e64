// The list generator's column editor ("LISTA_A", "Lista tételek"): one column row of a list
// added, changed or deleted.
#pragma once

#include <string>

#include "lists/definition_store.h"
#include "lists/list_generator.h"
#include "platform/dialog.h"

namespace kerto {

class Connection;

inline constexpr const char* kColumnTemplate = "LISTA_A";
inline constexpr const char* kColumnTitle = "Lista tételek";

// Controls of "LISTA_A".
inline constexpr int kColCode = 121;        // LI2_01
inline constexpr int kColOrder = 122;       // LI2_14
inline constexpr int kColCaption = 123;     // LI2_03
inline constexpr int kColMask = 124;        // LI2_04
inline constexpr int kColExpression = 125;  // LI2_07
inline constexpr int kColType = 126;        // LI2_05
inline constexpr int kColWidth = 127;       // LI2_06 (and LI2_13)
inline constexpr int kColSum = 128;         // LI2_08, "I" or "N"
inline constexpr int kColVisible = 129;     // LI2_11, "I" or "N"
inline constexpr int kColRange = 130;       // LI2_12, "I" or "N"
inline constexpr int kColHelp = 131;        // LI2_18
inline constexpr int kColOk = 151;          // "&Ok"

class ColumnEditorDialog : public DialogEvents {
  public:
    // `row` is the column shown: the current one for "MOD" and "DEL", for "APP" only its list
    // code.
    ColumnEditorDialog(Connection& connection, EditMode mode, ListColumnRow row);
    void onInit(Dialog& dialog) override;
    bool onCommand(Dialog& dialog, int id) override;

  private:
    bool read(Dialog& dialog, ListColumnRow& row);
    Connection& connection_;
    EditMode mode_;
    ListColumnRow row_;
};

// Runs the column editor; its result (1 after a save, 0 when closed, -1 without a template).
int runColumnEditor(Connection& connection, EditMode mode, const ListColumnRow& row);

}  // namespace kerto
