/*
 * Prints the recorded pages of a graphic job through a PagePrinter. The user picks a page range
 * and a copy count, and each copy becomes its own job over the pages that lie in the range and
 * exist. A copy whose job fails to begin or end is reported and skipped.
 */
#include "print/page_output.h"

#include <algorithm>

#include "platform/page_canvas.h"
#include "platform/user_io.h"
#include "print/print_device.h"

namespace kerto {

int printPages(PrintDevice& device) {
    if (device.isText()) return 0;
    std::unique_ptr<PagePrinter> printer = makePagePrinter();
    if (!printer) return 0;
    PrintChoice choice;  // 1 to 9999, one copy
    if (!printer->choose(choice, device.landscape())) return 0;

    const std::vector<std::string>& pages = device.pages();
    const long count = static_cast<long>(pages.size());
    const long from = std::max(1, choice.from);
    const long to = std::min(9999, choice.to);
    int done = 0;
    for (int copy = 0; copy < std::max(1, choice.copies); ++copy) {
        if (!printer->beginJob("Nyomtatás")) {
            userIo().message("GetLastError", printer->lastError());
            continue;
        }
        // Example: choosing 3 to 9999 on a five-page job prints indexes 2 to 4, that is, pages 3
        // to 5.
        for (long index = from - 1; index <= to - 1 && index < count; ++index)
            printer->printPage(pages[static_cast<std::size_t>(index)], device.pageGeometry());
        if (!printer->endJob()) {
            userIo().message("GetLastError", printer->lastError());
            continue;
        }
        device.setPrinted();
        done = 1;
    }
    return done;
}

}  // namespace kerto
