#include "print/plain_text.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "platform/paths.h"
#include "print/print_device.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 80;
// The heading's row and the first row of the text under it.
constexpr long kHeadingRow = 0;
constexpr long kFirstTextRow = 2;

// The lines of the text, each cut into pieces of the page width so that nothing is lost.
std::vector<std::string> pageLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        do {
            const std::string_view piece = cutChars(line, kColumns);
            lines.emplace_back(piece);
            line.erase(0, piece.size());
        } while (!line.empty());
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// A ".prn" name of its own in the working directory.
std::string textFilePath(const std::string& workDirectory) {
    const std::string directory = scratchDirectory(workDirectory);
    std::error_code ec;
    static std::mt19937 random(std::random_device{}());
    for (;;) {
        const std::string path = directory + "kerto-" + std::to_string(random() % 1000000) + ".prn";
        if (!fs::exists(path, ec)) return path;
    }
}

}  // namespace

int printPlainText(const PrinterSettings& settings, const std::string& title,
                   const std::string& text) {
    const std::vector<std::string> lines = pageLines(std::string(cutChars(text, kPlainTextLimit)));
    const bool graphic = settings.graphic();
    const std::string textPath = graphic ? std::string() : textFilePath(settings.workDirectory);
    int rc = 0;
    {
        PrintDevice device;
        if (!device.create(title, true, kColumns, true, textPath, settings.lines, settings) ||
            !device.startDoc(title))
            return 0;
        const long rows = std::max(kFirstTextRow + 1, static_cast<long>(device.linesPerPage()));
        long row = rows;
        for (const std::string& line : lines) {
            if (row >= rows) {
                if (device.pageCount() > 0) device.endPage();
                device.newPage();
                // A character printer gets its page start codes before the heading.
                device.say(kHeadingRow, 0, (graphic ? std::string() : settings.pageStart) + title);
                row = kFirstTextRow;
            }
            device.say(row++, 0, line);
        }
        if (device.pageCount() > 0) device.endPage();
        rc = device.finish();
    }
    std::error_code ec;
    if (!textPath.empty()) fs::remove(textPath, ec);
    return rc;
}

}  // namespace kerto
