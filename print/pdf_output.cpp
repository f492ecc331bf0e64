#include "print/pdf_output.h"

#include <fstream>
#include <iterator>

#include "platform/page_canvas.h"
#include "platform/user_io.h"
#include "print/print_device.h"

namespace kerto {

int writePdf(const PrintDevice& device, const std::string& path) {
    if (device.isText() || path.empty()) return 0;
    const PdfPageWriter& writer = pdfPageWriter();
    if (!writer) return 0;
    return writer(device.pages(), device.pageGeometry(), device.title(), path) ? 1 : 0;
}

namespace {

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // An empty text job (a report without rows) copies no byte, which is no failure; streaming
    // an empty buffer would mark the output failed.
    if (in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
    if (in.peek() != std::ifstream::traits_type::eof()) return false;
    out.flush();
    out.close();
    return !out.fail();
}

}  // namespace

int presentToFile(const PrintDevice& device, const std::string& path) {
    if (device.isText()) {
        if (copyFile(device.textPath(), path)) return 1;
        userIo().message(kMessageTitle, "A fájl nem írható: " + path);
        return 0;
    }
    if (writePdf(device, path)) return 1;
    userIo().message(kMessageTitle, "A PDF fájl nem írható: " + path);
    return 0;
}

}  // namespace kerto
