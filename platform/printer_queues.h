// The printer queues of the print system (CUPS here), for the lists where a user picks where
// text printing goes. Qt-free: the window side installs the source that asks the system.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kerto {

using PrinterQueueSource = std::function<std::vector<std::string>()>;

// The queue names, as the print system knows them; empty without a source.
std::vector<std::string> printerQueues();
// Installs the source; an empty one removes it.
void setPrinterQueueSource(PrinterQueueSource source);

}  // namespace kerto
