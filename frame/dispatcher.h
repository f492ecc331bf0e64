// Running the program functions that menu entries name: "NAME(arg1,arg2)" looked up in the
// fixed table of program functions, with the rights read again before every command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/menu.h"

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;

// A program function gets what it works with: the program's connection and the lock file
// beside its database.
using ProgramFunction = int (*)(Connection& connection, LockFile& locks,
                                const SystemParameters& parameters, const std::string& user,
                                const std::string& rights, const std::string& arg1,
                                const std::string& arg2, int command);

struct FunctionCall {
    std::string name;  // upper case
    std::string arg1;
    std::string arg2;
};

// Splits a call: the name before "(", arg1 to the next ")" or ",", arg2 after it; trimmed, the
// name upper-cased (Hungarian letters too), one pair of quotes taken off each argument.
FunctionCall parseFunctionCall(const std::string& call);

// The program function of a name, or null when none is built under it.
ProgramFunction findProgramFunction(std::string_view name);
// The names of the table, in order.
std::vector<std::string> programFunctionNames();

// Binds the report actions of the browsers ("P2AKESZLETERTEK", "P26KESZLETERTEK").
void registerReportActions();

// The dispatcher: rights read again, "Jogosultság visszavonva !" when they were withdrawn, then
// the function with its call recorded in "STACK" while it runs. The function gets the
// connection, the lock file registered as "LOCKFILE" (without one, every lock region is
// refused) and the session's parameters. Returns the function's result, 0 when nothing ran.
int runMenuCommand(Connection& connection, const SystemParameters& parameters,
                   const std::string& user, const std::vector<MenuItem>& items, int command);

}  // namespace kerto
