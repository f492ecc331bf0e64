// Lists chained as master and details: moving in a master re-queries its detail.
#pragma once

#include <vector>

namespace kerto {

class TableBrowser;

// Chains browsers as master and details, each the detail of the one before it; a master
// without a row-change hook of its own gets requeryDetail.
void linkBrowsers(const std::vector<TableBrowser*>& browsers);

// The default row-change hook of a master: its detail's relation filled from the master's
// current row, then the detail's statement composed again and run. Without a current row the
// detail is run with a condition no row meets, so it holds no rows of an earlier master row.
int requeryDetail(TableBrowser* master);

}  // namespace kerto
