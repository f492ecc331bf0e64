// kertoctl's posting commands: a receipt or an issue line posted by the very functions the
// dialogs use, alone or one a line from a file, and the issue import of a spreadsheet.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;

inline constexpr int kPostOk = 0;
inline constexpr int kPostRefused = 1;
inline constexpr int kPostUsage = 2;
inline constexpr int kPostBusy = 3;

// "receipt"/"issue" ALIAS options... [--lock-dir DIR], "import" ALIAS FILE --warehouse W
// [--reference R] [--bearer B] [--lock-dir DIR] and "post" ALIAS FILE|- [--lock-dir DIR];
// args are the words after the command. Usage errors are written to standard error and
// answered with kPostUsage before anything is opened.
int runPostingCommand(const std::string& command, const std::vector<std::string>& args);

// The options of one receipt or issue line ("--warehouse W --item I ..."): empty when they
// make a complete operation of the kind, else why not.
std::string postingUsageError(const std::string& kind, const std::vector<std::string>& words);

}  // namespace kerto
