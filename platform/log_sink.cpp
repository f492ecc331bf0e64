/*
 * Holds one process-wide log callback in a function-local static; lines logged while it is empty
 * are dropped.
 */
#include "platform/log_sink.h"

namespace kerto {
namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

void setLogSink(LogSink s) {
    sink() = std::move(s);
}

void logText(const std::string& text) {
    if (sink()) sink()(text);
}

}  // namespace kerto
