/*
 * Holds the cell and colour hooks that draw a row's state from its column values. Each hook reads
 * the drawn row by moving currentRow to it for a moment and then putting it back. The cell hooks
 * return a pointer to one shared CellStyle that the next call overwrites, so the caller must use
 * it before running another hook.
 */
#include "browse/cell_hooks.h"

#include <cstdlib>

#include "browse/table_browser.h"

namespace kerto {
namespace {

// The one result that every cell hook rewrites.
CellStyle style;

// Reads a column of the row being drawn: the hook borrows the current row for a moment.
std::string drawnValue(TableBrowser* b, const char* name) {
    int saved = b->currentRow;
    // drawingRow + 1 is the currentRow value that names the row being drawn.
    b->currentRow = b->drawingRow + 1;
    std::string v = b->value(name);
    b->currentRow = saved;
    return v;
}

const CellStyle* imageOnly(const char* bitmap) {
    style = CellStyle{};
    style.textColor = rgb(0, 255, 0);
    style.bitmap = bitmap;
    return &style;
}

// An empty BT_01 gives PRINT2, a done quantity of 0 gives NOT, a done quantity equal to BT_05
// gives OK1, and anything else gives OK2. For example, BT_05 of 10 with 4 done gives OK2. The
// comparison is exact, on floating-point values.
const CellStyle* quantityImage(TableBrowser* b, const char* doneColumn) {
    if (drawnValue(b, "BT_01").empty()) return imageOnly("PRINT2");
    double done = std::atof(drawnValue(b, doneColumn).c_str());
    double quantity = std::atof(drawnValue(b, "BT_05").c_str());
    if (done == 0) return imageOnly("NOT");
    if (quantity == done) return imageOnly("OK1");
    return imageOnly("OK2");
}

}  // namespace

const CellStyle* printedHook(TableBrowser* b) {
    return imageOnly(drawnValue(b, "BF_09") == "I" ? "PRINT1" : "PRINT2");
}

const CellStyle* fulfilledHook(TableBrowser* b) {
    return quantityImage(b, "BT_20");
}

const CellStyle* paidHook(TableBrowser* b) {
    return quantityImage(b, "BT_12");
}

Color itemColorHook(TableBrowser* b) {
    // colorSelector 1 asks for the background colour; any other value asks for the text colour.
    bool background = b->colorSelector == 1;
    // A row whose T110_28 is "N" gets a grey background and black text in every column.
    if (drawnValue(b, "T110_28") == "N") return background ? rgb(200, 200, 200) : rgb(0, 0, 0);
    if (background) return rgb(255, 255, 255);
    switch (b->columns[static_cast<size_t>(b->drawingColumn)].type) {
        case 'N':
            return rgb(128, 0, 255);
        case 'L':
            return rgb(0, 0, 255);
        case 'D':
            return rgb(0, 128, 220);
        default:
            return rgb(0, 0, 0);
    }
}

}  // namespace kerto
