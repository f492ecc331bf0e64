// Users and their rights: the five rights characters of a menu command, the user's own password
// change ("PASSWORD") and the deletion of a user together with the user's rights.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;

inline constexpr const char* kUserTableBusy =
    "A felhasználók táblázata foglalt!\r\nKérem próbálja ismét!";
inline constexpr const char* kPasswordChangeFailed = "A jelszó megváltoztatása sikertelen.";
inline constexpr const char* kPasswordChanged = "A jelszó megváltozott.";
// Why a change failed, on the line after kPasswordChangeFailed.
inline constexpr const char* kOldPasswordWrong = "A régi jelszó nem helyes.";
inline constexpr const char* kPasswordTooLong = "A jelszó legfeljebb 64 karakter lehet.";
inline constexpr const char* kAccountRefused =
    "Az adatbázis nem fogadta el az új jelszót, semmi sem változott.";
inline constexpr const char* kRowRefused =
    "Az új jelszót az adatbázis nem tárolta el, semmi sem változott.";
inline constexpr const char* kPasswordFormTitle = "Jelszó megváltoztatása";
inline constexpr const char* kDeleteUserTitle = "Felhasználó törlés";
inline constexpr const char* kDeleteUserQuestion = "A kijelölt felhasználó adatai törölhetőek?";
inline constexpr const char* kDeleteUserDone = "A felhasználó törlése lefutott";
inline constexpr const char* kDeleteAdministratorRefused = "Az ADMIN felhasználó nem törölhető!";
inline constexpr const char* kDeleteLoggedInRefused =
    "A bejelentkezett felhasználó nem törölhető!";

// Rights of a user without a sys04 row for the command.
inline constexpr const char* kNoRights = "     ";

// The styles a user may choose: the folders of the style directory (as a user row stores it),
// sorted, the current style first when the directory does not have it.
std::vector<std::string> styleChoices(const std::string& directory, const std::string& current);

// The menu entry's own path code, the key of its rights rows: the significant two-digit groups
// of the parent's path code (up to the last group that is not "00"), then the entry's position,
// padded with "0" to ten characters.
std::string menuPathCode(const std::string& parentCode, const std::string& position);

// The five rights characters (append, modify, delete, query, listing) of a command for a user;
// five blanks when there is no row.
std::string commandRights(Connection& connection, const std::string& user, int commandNumber);

// Whether the user may append records to the table through its maintenance menu entry: a
// "TORZS" entry naming the table's alias whose rights give append. False without such an entry.
bool maintenanceAppendAllowed(Connection& connection, const std::string& user, int table);

// The password change of the "PASSWORD" form once it is confirmed: under lock region 1 (the user
// table) of the lock file, the old password checked against the stored hash, the new one given
// twice, not empty, at most 64 characters and without a quote, stored hashed together with the
// chosen style (kept when empty). 1 when the password was changed; 0 with nothing changed after
// kPasswordChangeFailed and, on the next line, the check that failed (kOldPasswordWrong,
// kPasswordMismatch, kPasswordEmpty, kPasswordTooLong, kPasswordQuote) or what the database
// refused, with its words. The outcome is shown once the region is free.
int changePassword(Connection& connection, LockFile& locks, const std::string& user,
                   const std::string& oldPassword, const std::string& newPassword,
                   const std::string& repeated, const std::string& style);

// The "PASSWORD" form for the user, its change taken under the lock file's region 1. 1 when
// the password was changed, 0 when the form was closed, -1 when the template is missing.
int passwordForm(Connection& connection, LockFile& locks, const std::string& user);

// The menu function "PASSWORD"; the user is the logged-in one ("USERID") when none is given.
int passwordFunction(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                     const std::string& user, const std::string& rights, const std::string& arg1,
                     const std::string& arg2, int commandNumber);

// Asks "A kijelölt felhasználó adatai törölhetőek?" and on yes deletes the user's sys03 row and
// every sys04 row of the user in one transaction, rolled back when either delete fails. Refuses
// "ADMIN" and the logged-in user with a message before asking. 1 when the user was deleted.
int deleteUser(Connection& connection, const std::string& user, const std::string& loggedIn);

}  // namespace kerto
