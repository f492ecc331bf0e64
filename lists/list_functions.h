// The menu functions that open lists: LISTA_BR1 (one list in the generic browse dialog) and
// LISTA_BR2, LISTA_BR2C, LISTA_BR3, LISTA_BR4 (two to four chained lists). They have the
// signature of the menu-function table: connection, lock file, user, the rights of the menu
// entry, the two arguments of the call and the command number.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;

// LISTA_BR1(code, template): the template defaults to "TORZS".
int listBrowse1(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                const std::string& user, const std::string& rights, const std::string& code,
                const std::string& templateName, int command);
// LISTA_BR2(master, detail) in "LISTA_BR2".
int listBrowse2(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                const std::string& user, const std::string& rights, const std::string& master,
                const std::string& detail, int command);
// LISTA_BR2C("master;detail", template), LISTA_BR3("a;b;c", template),
// LISTA_BR4("a;b;c;d", template): a missing template name means the function's own.
int listBrowse2c(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                 const std::string& user, const std::string& rights, const std::string& codes,
                 const std::string& templateName, int command);
int listBrowse3(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                const std::string& user, const std::string& rights, const std::string& codes,
                const std::string& templateName, int command);
int listBrowse4(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                const std::string& user, const std::string& rights, const std::string& codes,
                const std::string& templateName, int command);

// The list codes of an argument: split at ";", trimmed, each at most 63 characters.
std::vector<std::string> listCodes(const std::string& argument);

}  // namespace kerto
