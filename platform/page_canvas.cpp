/*
 * Stores one page canvas factory, one printer factory and one PDF writer in function-local statics
 * created on first use. The make functions call their factory on every call, so each caller gets
 * its own object, and they return null while none is installed. Installing an empty function
 * removes the implementation.
 */
#include "platform/page_canvas.h"

#include <utility>

namespace kerto {
namespace {

PageCanvasFactory& canvasFactory() {
    static PageCanvasFactory factory;
    return factory;
}

PagePrinterFactory& printerFactory() {
    static PagePrinterFactory factory;
    return factory;
}

PdfPageWriter& pdfWriter() {
    static PdfPageWriter writer;
    return writer;
}

}  // namespace

std::unique_ptr<PageCanvas> makePageCanvas() {
    return canvasFactory() ? canvasFactory()() : nullptr;
}

std::unique_ptr<PagePrinter> makePagePrinter() {
    return printerFactory() ? printerFactory()() : nullptr;
}

// Returns the stored writer itself, which may be empty.
const PdfPageWriter& pdfPageWriter() {
    return pdfWriter();
}

void setPageCanvasFactory(PageCanvasFactory factory) {
    canvasFactory() = std::move(factory);
}

void setPagePrinterFactory(PagePrinterFactory factory) {
    printerFactory() = std::move(factory);
}

void setPdfPageWriter(PdfPageWriter writer) {
    pdfWriter() = std::move(writer);
}

}  // namespace kerto
