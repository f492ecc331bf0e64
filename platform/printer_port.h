// The character printer's port: where text reports go byte for byte.
#pragma once

#include <memory>
#include <string>

namespace kerto {

class PrinterPort {
  public:
    virtual ~PrinterPort() = default;
    // Bytes the port took; 0 when it took nothing now (busy, full, or gone).
    virtual long write(const char* data, unsigned long size) = 0;
    // Closes the port; 1 when everything written reached it, 0 otherwise.
    virtual int close() = 0;
};

// Opens the port of the name. "LPTn" ("PRN" is "LPT1") is the parallel or USB printer device
// <root>usb/lp(n-1), else <root>lp(n-1), opened write-only without blocking when it exists;
// any other name must be one of the print system's queues, whose bytes go to `lp -d NAME -o
// raw`. Null when there is no such port or it cannot be opened. Nothing else is ever opened.
std::unique_ptr<PrinterPort> openPrinterPort(const std::string& name);

// The directory of the printer devices, "/dev/" unless a test points it elsewhere (ending in
// "/"); an empty text brings the default back.
void setPortDeviceRoot(const std::string& root);

// How long a port that took nothing is left alone before the next try (50 ms; tests shorten
// it), and the waiting itself.
void setPortRetryDelay(int milliseconds);
void waitForPort();

}  // namespace kerto
