/*
 * Sends a text job's file to the character printer's port one line at a time. sendTextFileToPort
 * reads the file, can pass each line through portBytes, and hands the bytes to writeAll, which
 * keeps retrying a port that takes nothing until kPortFailureLimit is reached. printTextToPort
 * asks the user first and marks the device printed only when every byte got through. Each failure
 * is shown to the user as a message and gives 0.
 */
#include "print/port_output.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/printer_port.h"
#include "platform/user_io.h"
#include "print/print_device.h"
#include "rtl/code_pages.h"
#include "rtl/settings.h"

namespace kerto {
namespace {

// Only the first "%s" is replaced; a format without one comes back unchanged.
std::string formatted(const char* format, const std::string& value) {
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// Writes all of the bytes, going on from where the port stopped; false once the port took
// nothing kPortFailureLimit times in a row.
bool writeAll(PrinterPort& port, const std::string& bytes) {
    size_t done = 0;
    int failures = 0;
    while (done < bytes.size()) {
        // The port may take only part of what is left; n is the count it took, and zero or less
        // counts as a failed try.
        const long n = port.write(bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            failures = 0;
            continue;
        }
        // Any progress resets the count above, so only empty writes in an unbroken run reach the
        // limit.
        if (++failures >= kPortFailureLimit) return false;
        waitForPort();
    }
    return true;
}

}  // namespace

std::string portBytes(const std::string& line) {
    // After the code page conversion, a fixed set of byte values is swapped one for one; every
    // other byte passes unchanged.
    std::string bytes = cp1250ToCp852(line);
    for (char& c : bytes) {
        switch (static_cast<unsigned char>(c)) {
            case 224:
                c = static_cast<char>(162);
                break;
            case 138:
                c = static_cast<char>(153);
                break;
            case 139:
                c = static_cast<char>(148);
                break;
            case 181:
                c = static_cast<char>(143);
                break;
            case 214:
                c = static_cast<char>(161);
                break;
            case 233:
                c = static_cast<char>(163);
                break;
            case 235:
                c = static_cast<char>(154);
                break;
            case 251:
                c = static_cast<char>(129);
                break;
            default:
                break;
        }
    }
    return bytes;
}

int sendTextFileToPort(const std::string& textPath, const std::string& portName) {
    std::ifstream file(textPath, std::ios::binary);
    if (!file) {
        userIo().message(kMessageTitle, formatted(kPortFileUnreadable, textPath));
        return 0;
    }
    // The size is read once so that the read position can be shown as a share of it.
    file.seekg(0, std::ios::end);
    const long long size = static_cast<long long>(file.tellg());
    file.seekg(0);
    std::unique_ptr<PrinterPort> port = openPrinterPort(portName);
    if (!port) {
        userIo().message(kMessageTitle, formatted(kPortOpenFailed, portName));
        return 0;
    }
    const bool convert = std::atoi(setting(kSetTxtKonvert).c_str()) != 0;
    bool stalled = false;
    std::string line;
    while (!stalled && file.peek() != std::char_traits<char>::eof()) {
        const long long at = static_cast<long long>(file.tellg());
        char status[64];
        // For example, 500 of 2000 bytes read shows 25 percent; an empty file shows 0 instead of
        // dividing by zero.
        std::snprintf(status, sizeof status, "Nyomtatás : %lld%s", size ? at * 100 / size : 0, "%");
        userIo().status(status);
        std::getline(file, line);
        // getline splits at LF, so the CR of a CR LF ending is dropped here and each line gets
        // exactly one CR LF below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string bytes = convert ? portBytes(line) : line;
        bytes += "\r\n";
        stalled = !writeAll(*port, bytes);
    }
    // The port is closed even after a stall, and a stall is reported ahead of a failed close.
    const int closed = port->close();
    userIo().status("");
    if (stalled) {
        userIo().message(kMessageTitle, kPortStalled);
        return 0;
    }
    if (!closed) {
        userIo().message(kMessageTitle, formatted(kPortOpenFailed, portName));
        return 0;
    }
    return 1;
}

int printTextToPort(PrintDevice& device) {
    if (!userIo().askYesNo(kPortCaption, kPortQuestion)) return 0;
    if (!sendTextFileToPort(device.textPath(), device.port())) return 0;
    // Only a job that reached the printer whole freezes what it printed.
    device.setPrinted();
    return 1;
}

}  // namespace kerto
