// Database accounts on a server (MariaDB, MySQL): every program user logs in with a database
// account of the same name and password, so creating a user and changing a password reach the
// server too. On an embedded database there are no accounts and these do nothing.
#pragma once

#include <string>

namespace kerto {

class Connection;

// True when the connection's database keeps accounts of its own.
bool hasAccounts(const Connection& connection);

// Makes sure the account `user` (upper case, as the login registers it) opens the database with
// the password and has the rights the program needs on it; an administrator may also create
// users and grant rights. Creates the account and grants when the connection's own account
// may. 1 when the account works afterwards; otherwise 0 and `statements` holds what a database
// administrator must run (the password left out as a placeholder).
int ensureAccount(Connection& connection, const std::string& user, const std::string& password,
                  bool administrator, std::string& statements);

// The statements that create the account and grant its rights, with a placeholder for the
// password.
std::string accountStatements(Connection& connection, const std::string& user, bool administrator);

// Sets the password of another user's account ('<user>'@'%', as ensureAccount makes it); needs
// the right to change accounts. 1 on success; 0 after the server refused (its message shown
// unless quiet, the password never).
int setAccountPassword(Connection& connection, const std::string& user, const std::string& password,
                       bool quiet = false);

// Sets the password of the connection's own account. 1 on success; 0 after the server refused
// (its message shown unless quiet).
int setOwnAccountPassword(Connection& connection, const std::string& password, bool quiet = false);

}  // namespace kerto
