// Where lower layers send lines for the activity log (failing SQL texts, for example).
// The frame installs the real log at start-up; until then lines are dropped.
#pragma once

#include <functional>
#include <string>

namespace kerto {

using LogSink = std::function<void(const std::string& text)>;

void setLogSink(LogSink sink);
void logText(const std::string& text);

}  // namespace kerto
