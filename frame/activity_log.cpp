#include "frame/activity_log.h"

#include <cstdio>
#include <utility>

#include "platform/computer_name.h"
#include "platform/log_sink.h"
#include "platform/shared_file.h"
#include "rtl/named_values.h"

namespace kerto {
namespace {

std::function<std::tm()>& clockHook() {
    static std::function<std::tm()> hook;
    return hook;
}

std::tm now() {
    if (clockHook()) return clockHook()();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

}  // namespace

std::string formatLogLine(const std::tm& time, std::string_view computer, std::string_view user,
                          std::string_view text) {
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%d.%02d.%02d %02d:%02d:%02d ", time.tm_year + 1900,
                  time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    std::string line(stamp);
    line.reserve(line.size() + computer.size() + user.size() + text.size() + 4);
    line.append(computer).append(" ").append(user).append(" ").append(text).append("\r\n");
    return line;
}

void logLine(const std::string& text) {
    const std::string dir = textValue("DBF");
    // Without a database directory the entry would land wherever the program was started.
    if (dir.empty()) return;
    const std::string path = dir + kActivityLogName;
    const std::string line = formatLogLine(now(), computerName(), textValue("USERID"), text);

    // Opened per entry so that no entry waits in memory when the program dies. A failed write
    // is lost, like an entry whose file cannot be opened.
    appendToFile(path, line);
}

void installActivityLog() {
    setLogSink(logLine);
}

void setLogClock(std::function<std::tm()> clock) {
    clockHook() = std::move(clock);
}

}  // namespace kerto
