/*
 * Runs the books' check, then prints its findings as plain text lines through a PrintDevice into a
 * temporary file in the scratch directory. verifyLines builds the lines: title, blank, one padded
 * line per violation, a blank only if there were any, then the count. verifyFunction pages them by
 * hand against the device's lines per page.
 */
#include "reports/verify_report.h"

#include "db/parameters.h"
#include "documents/verify.h"
#include "platform/paths.h"
#include "platform/user_io.h"
#include "print/print_device.h"
#include "rtl/format.h"
#include "rtl/temp_file.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

std::string padded(const std::string& text, std::size_t width) {
    // Padding counts characters, not bytes, so accented keys keep the columns aligned.
    const std::size_t length = charCount(text);
    return length >= width ? text : text + std::string(width - length, ' ');
}

// "KESZLET  0001/CSAVAR  tárolt: 9.0000  elvárt: 10.0000", in columns.
std::string violationLine(const Violation& v) {
    std::string line = padded(v.check, 20) + " " + padded(v.key, 40);
    // The stored and expected parts are added only when at least one of them has text, so a
    // finding without values is just check and key.
    if (!v.stored.empty() || !v.expected.empty())
        line += " tárolt: " + padded(v.stored, 16) + " elvárt: " + v.expected;
    return line;
}

}  // namespace

std::vector<std::string> verifyLines(const std::vector<Violation>& violations) {
    std::vector<std::string> lines = {kMsgVerifyTitle, ""};
    for (const Violation& v : violations) lines.push_back(violationLine(v));
    if (!violations.empty()) lines.push_back("");
    lines.push_back(violationCount(violations));
    return lines;
}

int verifyFunction(Connection& connection, LockFile& /*locks*/,
                   const SystemParameters& parameters, const std::string& /*user*/,
                   const std::string& /*rights*/, const std::string& /*arg1*/,
                   const std::string& /*arg2*/, int /*commandNumber*/) {
    std::vector<Violation> violations;
    userIo().waitCursor(true);
    const int whole = verifyBooks(connection, parameters, violations);
    userIo().waitCursor(false);
    // A check that did not read everything shows a message and no report.
    if (!whole) {
        userIo().message(kMessageTitle, kMsgVerifyFailed);
        return 0;
    }
    // A text job whatever the printer: the findings are for reading, in the text preview.
    PrinterSettings settings = readPrinterSettings(connection, parameters);
    const std::string path = tempFileName(scratchDirectory(settings.workDirectory));
    PrintDevice device;
    if (!device.create(kMsgVerifyTitle, true, kVerifyColumns, true, path, 0, settings) ||
        !device.startDoc(kMsgVerifyTitle))
        return 0;
    const std::vector<std::string> lines = verifyLines(violations);
    // A device reporting no page length gets 60 lines a page; 130 lines then make pages of 60, 60
    // and 10.
    const long perPage = device.linesPerPage() > 0 ? device.linesPerPage() : 60;
    long row = 0;
    device.newPage();
    for (const std::string& line : lines) {
        // The break comes before the line that would exceed the page, so a page never holds more
        // than perPage lines.
        if (row >= perPage) {
            device.endPage();
            device.newPage();
            row = 0;
        }
        device.say(row++, 0, line);
    }
    device.endPage();
    return device.finish() ? 1 : 0;
}

}  // namespace kerto
