/*
 * Chains browsers into master and detail pairs. requeryDetail, installed as each master's default
 * row-change hook, fills the detail's relation from the master's row and runs the detail again.
 */
#include "lists/master_detail.h"

#include "browse/browser_select.h"
#include "browse/table_browser.h"
#include "db/sql_text.h"
#include "lists/relation.h"
#include "platform/grid.h"
#include "platform/user_io.h"

namespace kerto {

int requeryDetail(TableBrowser* master) {
    TableBrowser* detail = master->next;
    // A missing detail, or one without a cursor, is left alone and the hook returns 0.
    if (!detail || !detail->cursor) return 0;
    if (master->currentRowEmpty())
        detail->relationFilled = kNoRowCondition;
    else if (detail->relationTemplate.empty())
        detail->relationFilled.clear();
    else
        detail->relationFilled = fillRelation(detail->relationTemplate, *master);
    const std::string sql = composeRequery(*detail);
    // Refused statements clear the detail's page and repaint it, so no rows of an earlier master
    // row remain.
    if (hasStatementSeparator(sql)) {
        userIo().message(kMessageTitle, "A(z) " + detail->listCode +
                                            " lista lekérdezése pontosvesszőt tartalmaz, ezért "
                                            "nem futtatható.");
        detail->clearPage();
        if (detail->host()) detail->host()->repaint();
        return 0;
    }
    detail->requery(sql);
    return 1;
}

void linkBrowsers(const std::vector<TableBrowser*>& browsers) {
    // Writing i + 1 < size keeps an empty vector from wrapping around.
    for (size_t i = 0; i + 1 < browsers.size(); ++i) {
        browsers[i]->next = browsers[i + 1];
        browsers[i + 1]->previous = browsers[i];
        // A hook the master already has is kept; the detail then re-queries only if that hook does
        // it.
        if (!browsers[i]->rowChangeHook) browsers[i]->rowChangeHook = requeryDetail;
    }
}

}  // namespace kerto
