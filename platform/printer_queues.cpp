/*
 * Keeps one replaceable callback in a function-local static and asks it for the printer queue
 * names, giving an empty list while none is installed.
 */
#include "platform/printer_queues.h"

namespace kerto {
namespace {
PrinterQueueSource& source() {
    static PrinterQueueSource current;
    return current;
}
}  // namespace

std::vector<std::string> printerQueues() {
    return source() ? source()() : std::vector<std::string>{};
}

void setPrinterQueueSource(PrinterQueueSource next) {
    source() = std::move(next);
}

}  // namespace kerto
