// The activity log: every workstation appends one-line entries (failing SQL, schema statements,
// failed logins, corrections) to "Kerto.log" in the database directory. The program never reads
// it back; it is there for the administrator.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace kerto {

inline constexpr const char* kActivityLogName = "Kerto.log";

// Appends one entry to the log in the directory named by "DBF", stamped with the local time,
// this computer's name and the user of "USERID". The text is written unchanged, line breaks
// included. Failures are silent: the caller's work goes on without its entry. Before a
// database directory is known ("DBF" empty) the entry is dropped.
void logLine(const std::string& text);

// One entry as it goes into the file: "YYYY.MM.DD hh:mm:ss COMPUTER USER text\r\n".
std::string formatLogLine(const std::tm& time, std::string_view computer, std::string_view user,
                          std::string_view text);

// Sends the lines of the lower layers (failing SQL texts, for example) to this log.
void installActivityLog();

// Replaces the clock entries are stamped with, for tests; null brings back the local time.
void setLogClock(std::function<std::tm()> clock);

}  // namespace kerto
