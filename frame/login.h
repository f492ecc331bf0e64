// The login: the database connection with the typed account, then the user's row in sys03 (the
// password hash, the computer the user is bound to, the working directories). Also the password
// hashing every part that stores a password uses, and the first administrator of a new database.
#pragma once

#include <string>
#include <string_view>

namespace kerto {

class Connection;

inline constexpr const char* kLoginTemplate = "LOGIN";
inline constexpr const char* kLoginTitle = "Kertonyilvántartás - Bejelentkezés";
inline constexpr const char* kAdminPasswordTemplate = "ADMINPASS";
inline constexpr const char* kAdminPasswordTitle = "Kertonyilvántartás - Rendszergazda jelszava";

inline constexpr const char* kUnknownUser = "Nem létező felhasználó!";
inline constexpr const char* kWrongComputer = "Ezen a számítógépen nem futtathatja a programot!";
inline constexpr const char* kLoginFailed = "Hibás belépés.";
inline constexpr const char* kPasswordMismatch =
    "A jelszó és az azt ellenőrző mező nem egyezik.\r\nKérem ellenőrizze!";
inline constexpr const char* kPasswordEmpty = "A jelszó nem lehet üres.";
inline constexpr const char* kPasswordQuote = "A jelszó nem tartalmazhat aposztrófot (').";

// Controls of the "LOGIN" template.
inline constexpr int kLoginUserLabel = 101;
inline constexpr int kLoginPasswordLabel = 102;
inline constexpr int kLoginUserEdit = 103;
inline constexpr int kLoginPasswordEdit = 104;
inline constexpr int kLoginOk = 501;
inline constexpr int kLoginPicture = 888;

// Controls of the "ADMINPASS" template.
inline constexpr int kAdminPasswordEdit = 103;
inline constexpr int kAdminRepeatEdit = 104;
inline constexpr int kAdminOk = 501;
inline constexpr int kAdminCancel = 502;
inline constexpr int kAdminMessage = 701;

// Characters the user edit of the login takes, and every password edit.
inline constexpr int kLoginTextLength = 16;
inline constexpr int kPasswordTextLength = 64;

inline constexpr const char* kAdministrator = "ADMIN";
inline constexpr const char* kAdministratorName = "Rendszergazda";
// Every right of a menu command.
inline constexpr const char* kAllRights = "IIIII";

// A salted, slow hash of the password as the text stored in SYS03_02; empty when it could not
// be made.
std::string hashPassword(std::string_view password);
// 1 when the password matches the stored hash; 0 otherwise (an empty or foreign text too).
int verifyPassword(std::string_view password, std::string_view stored);
// Overwrites the text's characters with zeros and empties it.
void wipeSecret(std::string& secret);
// A password held for the scope and wiped at its end.
struct Secret {
    std::string text;
    ~Secret() { wipeSecret(text); }
};

// A directory of a user row as a path of this machine: trimmed, "\\" turned into "/", "~"
// standing for the home directory, with a trailing "/". A blank directory stays empty.
std::string userDirectory(const std::string& stored);

// The login check: connects with the typed user and password (a data source takes them; an
// embedded database ignores them), reads the user's sys03 row under the upper-cased identifier,
// checks the computer the user is bound to and the password against the stored hash. On success
// the user's directories are registered ("TMP_DIR", "SAVE_DBF", "DBF", "FELAD_DIR",
// "STILUS_DIR" and the style name "STILUS"), the upper-case identifier is put into userBuffer
// and 1 is returned. Otherwise 0, after the message the failure has (none for a wrong password).
int checkLogin(Connection& connection, const std::string& user, const std::string& password,
               std::string& userBuffer);

// The modal "LOGIN" dialog over the connection: 1 after a successful login (userBuffer holds the
// identifier), 0 when it was closed (userBuffer empty), -1 when the template is missing.
int runLoginDialog(Connection& connection, std::string& userBuffer);

// Rows of sys03; -1 when the table cannot be read.
long userCount(Connection& connection);

// Gives the user a "IIIII" rights row for every sys01 entry that has none yet, and commits. 1 on
// success; 0 after a failure, rolled back. Running it again inserts nothing new.
int grantAllRights(Connection& connection, const std::string& user);

// Told when the administrator's database account cannot be made, before the statements.
inline constexpr const char* kAccountNeeded =
    "Az ADMIN adatbázis-fiókot ezzel a kapcsolattal nem lehet létrehozni. Egy "
    "adatbázis-adminisztrátor futtassa le az alábbiakat (a <jelszó> helyére az ADMIN "
    "jelszavával), majd indítsa újra:";

// Creates the user "ADMIN" with the hashed password, working directories on this machine and
// every right of the menu entries of that time, in one transaction. On a database server the
// "ADMIN" account comes first (see ensureAccount); when it cannot be had, nothing is written and
// `statements` (when given) receives what a database administrator must run. 0 when the
// password is empty or unusable, when "ADMIN" exists already, when the account cannot be had,
// or when the database refused a row.
int createAdministrator(Connection& connection, const std::string& password,
                        std::string* statements = nullptr);

// The "ADMINPASS" dialog: the administrator's password typed twice. 1 with the password when
// both fields match and are not empty; 0 when closed; -1 when the template is missing.
int askAdministratorPassword(std::string& password);

// A new database's administrator: asks the password and creates "ADMIN". 1 on success.
int setUpAdministrator(Connection& connection);

}  // namespace kerto
