// The user settings dialog "USERDEF": a user's directories, printing, style and password, and
// the rights grid of every menu entry. An "IIIII" caller first chooses the user to edit and may
// change the identifier (a new identifier makes a new user) and the rights; anyone else edits
// the own row only.
#pragma once

#include <functional>
#include <string>

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;

inline constexpr const char* kUserSettingsTemplate = "USERDEF";
inline constexpr const char* kUserSettingsTitle = "Felhasználó adatai";
inline constexpr const char* kFolderChooserTitle = "Könyvtár kiválasztása...";

// Controls of the "USERDEF" template.
inline constexpr int kUdSave = 1;
inline constexpr int kUdClose = 2;
inline constexpr int kUdName = 103;
inline constexpr int kUdPrintDc = 104;
inline constexpr int kUdSetRights = 105;
inline constexpr int kUdPrintText = 106;
inline constexpr int kUdIdentifier = 107;
inline constexpr int kUdPassword = 108;
inline constexpr int kUdConversion = 109;
inline constexpr int kUdPort = 110;
inline constexpr int kUdRights = 111;
inline constexpr int kUdClearRights = 112;
inline constexpr int kUdAppend = 113;
inline constexpr int kUdModify = 115;
inline constexpr int kUdDelete = 116;
inline constexpr int kUdQuery = 117;
inline constexpr int kUdList = 118;
inline constexpr int kUdWorkDirectory = 120;
inline constexpr int kUdConfirmation = 121;
inline constexpr int kUdPrinter = 122;
inline constexpr int kUdSaveDirectory = 124;
inline constexpr int kUdDatabaseDirectory = 125;
inline constexpr int kUdPostingDirectory = 129;
inline constexpr int kUdStyleDirectory = 141;
inline constexpr int kUdStyle = 142;
inline constexpr int kUdComputer = 143;
inline constexpr int kUdComputerLabel = 144;
inline constexpr int kUdLanguage = 145;
inline constexpr int kUdLanguageLabel = 146;
// The "..." buttons beside the directories.
inline constexpr int kUdChoosePosting = 150;
inline constexpr int kUdChooseWork = 151;
inline constexpr int kUdChooseSave = 152;
inline constexpr int kUdChooseDatabase = 153;
inline constexpr int kUdChooseStyle = 154;

// Columns of the rights grid.
inline constexpr int kRightsCaptionColumn = 0;
inline constexpr int kRightsFirstColumn = 1;  // the five rights, "I" or "N"
inline constexpr int kRightsCommandColumn = 6;
inline constexpr int kRightsCodeColumn = 7;

// Gives the identifier of the user to edit, or an empty text when nothing was chosen.
using UserChooser = std::function<std::string()>;

// The dialog for the caller with the caller's rights for the command. An "IIIII" caller first
// chooses the user with `chooseUser` (nothing chosen: nothing opens, 0). 1 when the settings
// were saved, 0 when the dialog was closed, -1 when the template is missing.
int userSettingsDialog(Connection& connection, LockFile& locks, const std::string& caller,
                       const std::string& rights, const UserChooser& chooseUser);

// The user an "IIIII" caller edits: picked in the lookup of the user table (from which the
// caller may delete users when the rights allow); empty when nothing was picked.
std::string chooseUserToEdit(Connection& connection, const std::string& caller,
                             const std::string& rights);

// The menu function "USERDEF"; the caller is the logged-in one ("USERID") when none is given.
int userSettingsFunction(Connection& connection, LockFile& locks,
                         const SystemParameters& parameters, const std::string& user,
                         const std::string& rights, const std::string& arg1,
                         const std::string& arg2, int commandNumber);

}  // namespace kerto
