// The books' check from the menu: its findings in the text preview.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;
struct Violation;

// Columns of the text the check prints.
inline constexpr int kVerifyColumns = 120;

// The menu function: checks the books and shows every violation, or that there is none, in the
// text preview. 1 when the check read everything.
int verifyFunction(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                   const std::string& user, const std::string& rights, const std::string& arg1,
                   const std::string& arg2, int commandNumber);

// The lines of the printed result: a title, one line per violation, the count.
std::vector<std::string> verifyLines(const std::vector<Violation>& violations);

}  // namespace kerto
