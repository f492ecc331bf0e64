// The cell and colour hooks that list definitions name in the action table.
#pragma once

#include "browse/browse_types.h"

namespace kerto {

// "*PRINTED*": the printed / not printed image by the row's BF_09.
const CellStyle* printedHook(TableBrowser* browser);
// "*TELJESITETT*": how far a receipt line is fulfilled (BT_20 against BT_05).
const CellStyle* fulfilledHook(TableBrowser* browser);
// "*FIZETETT*": the same with the paid quantity BT_12.
const CellStyle* paidHook(TableBrowser* browser);
// "*T110COLOR*": inactive items grey, others coloured by column type.
Color itemColorHook(TableBrowser* browser);

}  // namespace kerto
