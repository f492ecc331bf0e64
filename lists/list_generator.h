// The list generator's header editor ("LISTAGENERATOR"): a new list from the tables and columns
// of the database, or the header of an existing one changed or deleted.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"

namespace kerto {

class Connection;

// The three modes of the editors, as the browser's return names carry them.
enum class EditMode { Append, Modify, Delete };
const char* editModeText(EditMode mode);  // "APP", "MOD", "DEL"

inline constexpr const char* kGeneratorTemplate = "LISTAGENERATOR";
inline constexpr const char* kGeneratorTitle = "Listagenerátor";

// Controls of "LISTAGENERATOR".
inline constexpr int kGenTables = 121;     // list: the database's tables
inline constexpr int kGenFields = 122;     // list: columns of the chosen table
inline constexpr int kGenSelected = 123;   // list: the columns of the new list
inline constexpr int kGenFieldInfo = 124;  // the chosen column as the dictionary has it
inline constexpr int kGenRelation = 125;   // LI1_26, Ctrl+double click
inline constexpr int kGenFilter = 126;     // LI1_06, Shift+double click
inline constexpr int kGenOrder = 127;      // LI1_04, Alt+double click
inline constexpr int kGenTableList = 128;  // LI1_05, double click on a table
inline constexpr int kGenName = 129;       // LI1_02
inline constexpr int kGenAppend = 130;     // LI1_20
inline constexpr int kGenModify = 131;     // LI1_27
inline constexpr int kGenDelete = 132;     // LI1_18
inline constexpr int kGenList = 133;       // LI1_19
inline constexpr int kGenCode = 134;       // LI1_01
inline constexpr int kGenSave = 135;       // "&Ment"
inline constexpr int kGenGroup = 136;      // LI1_28
inline constexpr int kGenCaptions = 118;   // LI1_07
inline constexpr int kGenFind = 112;       // check box, LI1_21
inline constexpr int kGenExit = 113;       // check box, LI1_22
inline constexpr int kGenRowChange = 241;  // LI1_23
inline constexpr int kGenColor = 242;      // LI1_25

class ListGeneratorDialog : public DialogEvents {
  public:
    // For "MOD" and "DEL" the code names the list whose header is shown.
    ListGeneratorDialog(Connection& connection, EditMode mode, std::string code = {});
    void onInit(Dialog& dialog) override;
    bool onCommand(Dialog& dialog, int id) override;
    bool onDoubleClick(Dialog& dialog, int id, Modifiers modifiers) override;

  private:
    void showTableFields(Dialog& dialog);
    void showFieldInfo(Dialog& dialog, int list);
    void appendTo(Dialog& dialog, int edit, const std::string& text, const char* separator);
    void save(Dialog& dialog);

    Connection& connection_;
    EditMode mode_;
    std::string code_;
    std::vector<std::string> tableFields_;  // every column item of the chosen table
    std::vector<std::string> selected_;     // the new list's columns, in order
};

// Runs the header editor; its result (1 after a save, 0 when closed, -1 without a template).
int runListGenerator(Connection& connection, EditMode mode, const std::string& code);

}  // namespace kerto
