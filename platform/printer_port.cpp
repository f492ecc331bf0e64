/*
 * Opens the character printer's port as a parallel or USB printer device file, or as a raw job
 * piped to lp for a listed print queue. Both port kinds report a failed write as 0 bytes and a
 * successful close as 1. The device directory and the retry delay are process-wide settings that
 * tests can change, and waitForPort sleeps for that delay.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "platform/printer_queues.h"
#include "platform/process.h"

namespace kerto {
namespace {

std::string& deviceRoot() {
    static std::string root = "/dev/";
    return root;
}

int& retryDelay() {
    static int milliseconds = 50;
    return milliseconds;
}

// The device number n of "LPTn" (1 for "PRN"), 0 when the name is no parallel port.
int parallelPortNumber(const std::string& name) {
    // Upper-cases a copy, so "lpt2" and "prn" match too.
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "PRN") return 1;
    // Only "LPT" followed by one or two digits qualifies: "LPT2" gives 2 and "LPT10" gives 10,
    // while "LPT0" gives 0 and so counts as no parallel port.
    if (upper.size() < 4 || upper.size() > 5 || upper.compare(0, 3, "LPT") != 0) return 0;
    int n = 0;
    for (size_t i = 3; i < upper.size(); ++i) {
        if (upper[i] < '0' || upper[i] > '9') return 0;
        n = n * 10 + (upper[i] - '0');
    }
    return n;
}

class DevicePort : public PrinterPort {
  public:
    explicit DevicePort(int fd) : fd_(fd) {}
    ~DevicePort() override { close(); }
    long write(const char* data, unsigned long size) override {
        // A negative result is folded into 0, so an error looks the same as a busy port.
        const long n = writeWithoutBlocking(fd_, data, size);
        return n < 0 ? 0 : n;
    }
    int close() override {
        // fd_ is reset to -1, so a second close, such as the one from the destructor, does nothing
        // and returns 0.
        if (fd_ < 0) return 0;
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 1 : 0;
    }

  private:
    int fd_;
};

class QueuePort : public PrinterPort {
  public:
    bool start(const std::string& queue) { return lp_.start({"lp", "-d", queue, "-o", "raw"}); }
    long write(const char* data, unsigned long size) override {
        const long n = lp_.write(data, size);
        return n < 0 ? 0 : n;
    }
    int close() override { return lp_.close() == 0 ? 1 : 0; }

  private:
    ProgramInput lp_;
};

}  // namespace

std::unique_ptr<PrinterPort> openPrinterPort(const std::string& name) {
    if (name.empty()) return nullptr;
    if (const int n = parallelPortNumber(name)) {
        // Device numbers start at 0: "LPT1" looks for usb/lp0, then lp0.
        const std::string number = std::to_string(n - 1);
        for (const std::string& path :
             {deviceRoot() + "usb/lp" + number, deviceRoot() + "lp" + number}) {
            // Only the first existing path is opened; if that open fails, the result is null even
            // when the other path exists.
            if (access(path.c_str(), F_OK) != 0) continue;
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            return fd < 0 ? nullptr : std::make_unique<DevicePort>(fd);
        }
        return nullptr;
    }
    const std::vector<std::string> queues = printerQueues();
    // Names the print system does not list are refused, so they never reach lp's command line.
    if (std::find(queues.begin(), queues.end(), name) == queues.end()) return nullptr;
    auto port = std::make_unique<QueuePort>();
    if (!port->start(name)) return nullptr;
    return port;
}

void setPortDeviceRoot(const std::string& root) {
    deviceRoot() = root.empty() ? "/dev/" : root;
}

void setPortRetryDelay(int milliseconds) {
    // Negative delays are clamped to 0.
    retryDelay() = std::max(0, milliseconds);
}

void waitForPort() {
    std::this_thread::sleep_for(std::chrono::milliseconds(retryDelay()));
}

}  // namespace kerto
