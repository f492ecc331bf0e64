// The print system's queues through Qt's print support.
#pragma once

#include <string>
#include <vector>

namespace kerto {

std::vector<std::string> qtPrinterQueues();

}  // namespace kerto
