// A user's settings as the "USERDEF" dialog edits them: the sys03 row (directories, printing,
// style, the computer the user is bound to, the language) and the rights of every menu entry in
// sys04, read in one pass and saved in one transaction, together with the user's database account
// on a server.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;
class LockFile;

inline constexpr const char* kPrintModeDc = "DC";
inline constexpr const char* kPrintModeText = "TEXT";
inline constexpr const char* kDefaultLanguage = "HU";

inline constexpr const char* kPasswordRequired = "A jelszó kitöltése kötelező!";
inline constexpr const char* kIdentifierRequired = "Az azonosító kitöltése kötelező!";
inline constexpr const char* kIdentifierQuote = "Az azonosító nem tartalmazhat aposztrófot (').";
inline constexpr const char* kIdentifierTooLong = "Az azonosító legfeljebb 8 karakter lehet.";
inline constexpr const char* kUserSaveFailed =
    "A felhasználó adatai nem kerültek mentésre, semmi sem változott.";
inline constexpr const char* kAccountPasswordRefused =
    "Az adatbázis nem fogadta el az új jelszót, semmi sem változott.";
// The account already took the new password when the rows could not be written: the two must
// be made to agree again.
inline constexpr const char* kAccountAheadOfRow =
    "Az adatbázis-fiók már az új jelszót várja, de a felhasználó sora nem módosult. Kérem "
    "mentse újra!";

// The sys03 row of a user as the dialog shows it. Directories are kept as stored.
struct UserRecord {
    bool exists = false;
    std::string id;
    std::string name;
    std::string workDirectory;      // SYS03_05
    std::string saveDirectory;      // SYS03_06
    std::string databaseDirectory;  // SYS03_07
    std::string postingDirectory;   // SYS03_12
    std::string styleDirectory;     // SYS03_14
    std::string style;              // SYS03_13
    std::string printMode = kPrintModeDc;
    std::string printer;  // SYS03_09
    std::string port;     // SYS03_11
    bool conversion = false;
    // The 15th column of newer databases: the computer the user is bound to, blank for any.
    bool hasComputer = false;
    std::string computer;
    // SYS03_16, a key of t130: only when both exist.
    bool hasLanguage = false;
    std::string language = kDefaultLanguage;
};

// One row of the rights grid: a menu entry and the edited user's rights for it.
struct RightsRow {
    std::string caption;
    std::string rights;  // five characters, each "I" or "N"
    int command = 0;     // SYS01_05
    std::string code;    // the entry's own path code, the key of its sys04 row
};

// What the dialog hands over to be saved.
struct UserSave {
    std::string caller;  // the logged-in user who saves
    // An "IIIII" caller saves any identifier, the rights and the computer binding; any other
    // caller only the own row, without them.
    bool administrator = false;
    UserRecord record;  // the identifier typed (ignored for anyone but an administrator)
    std::string password;
    std::string confirmation;
    std::vector<RightsRow> rights;
};

// The sys03 row of the user (upper case) into `out`, the optional columns noted. 1 when the row
// exists; 0 when it does not (`out` then describes a new user); -1 when sys03 cannot be read.
int readUserRecord(Connection& connection, const std::string& user, UserRecord& out);

// Every sys01 entry in path code order with the user's rights for its command as "I"/"N",
// read with one query over the user's sys04 rows. False when a table cannot be read.
bool readRightsRows(Connection& connection, const std::string& user, std::vector<RightsRow>& out);

// The printer names of sys05 in identifier order.
std::vector<std::string> printerNames(Connection& connection);
// The language codes of t130, empty when there is no such table.
std::vector<std::string> languageCodes(Connection& connection);
// Where text printing may go: the parallel ports, then the print system's queues.
std::vector<std::string> printPorts();

// A directory as a user row keeps it: trimmed, with a trailing "/" (or the "\\" it ends in);
// blank stays blank.
std::string directoryWithSlash(const std::string& directory);

// Saves the settings under lock region 1 (the user table): checks the identifier and the
// passwords, makes or updates the database account on a server first, then writes the sys03 row
// and, for an administrator, one sys04 row per rights row, and commits once. 1 when saved; 0
// after the message of the failure, with the database as it was (but see kAccountAheadOfRow).
// `notice` receives what must be told after a successful save (the statements a database
// administrator must run when the new user's account could not be made here).
int saveUserSettings(Connection& connection, LockFile& locks, const UserSave& save,
                     std::string& notice);

}  // namespace kerto
