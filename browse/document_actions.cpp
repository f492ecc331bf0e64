/*
 * Binds the receipt, issue, payment and inventory named actions. Each handler first checks the
 * browser with ready or usable, then reads the key fields of the current row, trimmed. It then
 * either runs a posting inside posted, which keeps the page in place and shows the linked browsers
 * again, or it passes the work to the dialog hook or the print hook. Both hooks are function-local
 * statics set from outside; while a hook is unset, the actions that need it return 0. The T121
 * actions look up a header action by name when they are called and run it on the child browser's
 * previous browser.
 */
#include "browse/document_actions.h"

#include "browse/action_table.h"
#include "browse/table_browser.h"
#include "db/cursor.h"
#include "db/parameters.h"
#include "documents/amounts.h"
#include "documents/document_entry.h"
#include "documents/document_model.h"
#include "documents/inventory.h"
#include "documents/inventory_dialogs.h"
#include "documents/issue.h"
#include "documents/posting.h"
#include "documents/receipt.h"
#include "documents/receipt_changes.h"
#include "documents/receipt_dialogs.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

constexpr const char* kMsgNoPostingHere = "A művelet ebben az ablakban nem érhető el.";

// A function-local static exists before any setter runs, whatever the order of initialization; it
// is empty until setDocumentPrintHook fills it.
DocumentPrintHook& printHook() {
    static DocumentPrintHook hook;
    return hook;
}

DocumentDialogHook& dialogHook() {
    static DocumentDialogHook hook;
    return hook;
}

// The browser was opened with what postings need; otherwise the user is told instead of a key
// that does nothing.
bool ready(TableBrowser* b) {
    if (!b) return false;
    // The postings dereference all three members; a browser that lacks any of them gets a message
    // and the action returns 0.
    if (b->connection && b->locks && b->parameters) return true;
    tell(kMsgNoPostingHere);
    return false;
}

bool usable(TableBrowser* b) {
    // Line actions also need a current row; appends and the inventory count use ready alone,
    // because they start from a list that may be empty.
    return ready(b) && !b->currentRowEmpty();
}

// Runs a posting and shows the rows again, the page kept where it was (the commit reads every
// cursor again).
template <typename Posting>
int posted(TableBrowser* b, Posting run) {
    // The adjustment is the visible rows minus the empty rows at the bottom; for example, 20
    // visible rows with 5 empty gives 15. The position is restored whether the posting succeeded
    // or not, but the rows are shown again only after a success.
    if (b->cursor) b->cursor->savePosition(b->visibleRows - b->emptyRowsAtBottom());
    const int done = run();
    if (b->cursor) b->cursor->restorePosition();
    if (done) showRowsAgain(b);
    return done;
}

int print(TableBrowser* b, const char* kind, const char* numberField) {
    // The hook is checked before the row, so an unset hook returns 0 without a message. The hook
    // gets the kind, the trimmed number from the named field and mode 0.
    if (!printHook() || !usable(b)) return 0;
    return printHook()(b, kind, trim(b->value(numberField)), 0);
}

int dialog(const char* action, TableBrowser* b) {
    return dialogHook() ? dialogHook()(action, b) : 0;
}

int receiptLineDelete(TableBrowser* b) {
    if (!usable(b)) return 0;
    // The document number and the line position come from the line row; the lambda captures them
    // by reference, and they live until posted returns.
    const std::string number = trim(b->value("BT_02")), position = trim(b->value("BT_17"));
    return posted(b, [&] {
        return deleteReceiptLine(*b->connection, *b->locks, *b->parameters, number, position);
    });
}

int issueLineDelete(TableBrowser* b) {
    if (!usable(b)) return 0;
    const std::string number = trim(b->value("BT_02")), position = trim(b->value("BT_17"));
    return posted(b, [&] {
        return deleteDocumentLine(*b->connection, *b->locks, *b->parameters, kKindIssue, number,
                                  position);
    });
}

int paymentDelete(TableBrowser* b) {
    if (!usable(b)) return 0;
    // A payment entry is identified by three trimmed fields: the document number, the position and
    // the entry.
    const std::string number = trim(b->value("BB_01")), position = trim(b->value("BB_02")),
                      entry = trim(b->value("BB_05"));
    return posted(
        b, [&] { return deletePaymentEntry(*b->connection, *b->locks, number, position, entry); });
}

int receiptModify(TableBrowser* b) {
    if (!usable(b)) return 0;
    // A document that isDocumentLocked reports cannot be modified; the user is told why and no
    // dialog opens.
    if (isDocumentLocked(*b->connection, kKindReceipt, trim(b->value("BF_02")))) {
        tell(kMsgPrintedNoChange);
        return 0;
    }
    return dialog("T010BEVET_MODIFY", b);
}

int issueAppend(TableBrowser* b) {
    if (!ready(b)) return 0;
    // While simplified records are in force, new issues are refused with a message before any
    // dialog opens.
    if (b->parameters->simplifiedRecords) {
        tell(kMsgSimplifiedRecords);
        return 0;
    }
    return dialog("T010KI_APPEND", b);
}

// The current column's name without its quotes.
std::string columnName(const TableBrowser* b) {
    std::string name = b->currentFetchName();
    // Back quotes are removed anywhere in the name before trimming, so "`BT_05` " compares equal
    // to "BT_05".
    std::erase(name, '`');
    return trim(name);
}

int issueModify(TableBrowser* b) {
    if (!usable(b)) return 0;
    // The header date BF_04 is used when it is set, and the line's BT_16 otherwise, so the same
    // handler works from both the header browser and the line browser; the period check uses this
    // date.
    const std::string date =
        trim(b->value("BF_04")).empty() ? b->value("BT_16") : b->value("BF_04");
    if (!inAccountingPeriod(*b->parameters, date)) {
        tell(kMsgOutsidePeriod);
        return 0;
    }
    // The document number is chosen the same way: BF_02 from a header row, or BT_02 from a line
    // row where BF_02 is blank.
    const std::string number =
        trim(b->value("BF_02")).empty() ? trim(b->value("BT_02")) : trim(b->value("BF_02"));
    if (isDocumentLocked(*b->connection, kKindIssue, number)) {
        tell(kMsgPrintedNoChange);
        return 0;
    }
    // In the reference-number form the line browser's quantity column changes the quantity.
    if (b->parameters->referenceNumbers && columnName(b) == "BT_05") {
        // A nonzero BT_20 blocks a quantity change on the line. Other columns, and browsers
        // without reference numbers, fall through to the modify dialog.
        if (amountValue(b->value("BT_20")) != 0) {
            tell(kMsgQuantityLocked);
            return 0;
        }
        const std::string position = trim(b->value("BT_17")), price = trim(b->value("BT_10")),
                          quantity = trim(b->value("BT_05"));
        return posted(b, [&] {
            return issueQuantityChangeDialog(*b->connection, *b->locks, *b->parameters, number,
                                             position, price, quantity);
        });
    }
    return dialog("T010KI_MODIFY", b);
}

int receiptAppend(TableBrowser* b) {
    return ready(b) ? dialog("T010BEVET_APPEND", b) : 0;
}
int receiptStorno(TableBrowser* b) {
    return usable(b) ? dialog("T010BEVET_DELETE", b) : 0;
}
int issueStorno(TableBrowser* b) {
    return usable(b) ? dialog("T010KI_DELETE", b) : 0;
}
int receiptLineModify(TableBrowser* b) {
    if (!usable(b)) return 0;
    const std::string number = trim(b->value("BT_02")), position = trim(b->value("BT_17")),
                      price = trim(b->value("BT_10")), quantity = trim(b->value("BT_05"));
    return posted(b, [&] {
        return receiptLineChangeDialog(*b->connection, *b->locks, *b->parameters, number, position,
                                       price, quantity);
    });
}
int paymentAppend(TableBrowser* b) {
    // The first entry of a line is added to an empty list: the line is the parent's row.
    return ready(b) ? dialog("T010BEVETTELJ_APP", b) : 0;
}

int receiptList(TableBrowser* b) {
    return print(b, kKindReceipt, "BF_02");
}
int receiptLineList(TableBrowser* b) {
    return print(b, kKindReceipt, "BT_02");
}
int paymentList(TableBrowser* b) {
    return print(b, kKindReceipt, "BB_01");
}
int issueList(TableBrowser* b) {
    return print(b, kKindIssue, "BF_02");
}
int issueLineList(TableBrowser* b) {
    return print(b, kKindIssue, "BT_02");
}

// The count opens on any row of the count list, an empty one included.
int inventoryCount(TableBrowser* b) {
    // No row check here: the count dialog opens even when the count list is empty.
    if (!ready(b)) return 0;
    return posted(b,
                  [&] { return inventoryCountDialog(*b->connection, *b->locks, *b->parameters); });
}
int inventoryRemove(TableBrowser* b) {
    if (!usable(b)) return 0;
    const std::string warehouse = trim(b->value("T021_01")), item = trim(b->value("T021_02"));
    // The row to remove from the count is identified by its warehouse (T021_01) and its item
    // (T021_02).
    return posted(b, [&] { return removeFromCount(*b->connection, *b->locks, warehouse, item); });
}
int surplusList(TableBrowser* b) {
    return print(b, kKindInventorySurplus, "BF_02");
}
int surplusLineList(TableBrowser* b) {
    return print(b, kKindInventorySurplus, "BT_02");
}
int shortageList(TableBrowser* b) {
    return print(b, kKindInventoryShortage, "BF_02");
}
int shortageLineList(TableBrowser* b) {
    return print(b, kKindInventoryShortage, "BT_02");
}

// A child browser's header actions run on its parent, the header browser.
int forward(TableBrowser* b, const char* name) {
    // Without a previous browser, or for a name that is not in the action table, the action
    // returns 0.
    if (!b || !b->previous) return 0;
    const NamedAction* action = findAction(name);
    return action ? boundHandler(*action)(b->previous) : 0;
}
int forwardReceiptAppend(TableBrowser* b) {
    return forward(b, "T010BEVET_APPEND");
}
int forwardReceiptModify(TableBrowser* b) {
    return forward(b, "T010BEVET_MODIFY");
}
int forwardReceiptDelete(TableBrowser* b) {
    return forward(b, "T010BEVET_DELETE");
}
int forwardReceiptList(TableBrowser* b) {
    return forward(b, "T010BEVET_LIST");
}
int forwardIssueAppend(TableBrowser* b) {
    return forward(b, "T010KI_APPEND");
}
int forwardIssueModify(TableBrowser* b) {
    return forward(b, "T010KI_MODIFY");
}
int forwardIssueDelete(TableBrowser* b) {
    return forward(b, "T010KI_DELETE");
}
int forwardIssueList(TableBrowser* b) {
    return forward(b, "T010KI_LIST");
}

}  // namespace

void showRowsAgain(TableBrowser* b) {
    if (!b) return;
    // The rows are counted again only in this browser, before its refresh, so the count includes
    // the posting; every browser along the previous and next links in both directions is refreshed
    // but not counted.
    b->countRows();
    b->refresh();
    for (TableBrowser* other = b->previous; other; other = other->previous) other->refresh();
    for (TableBrowser* other = b->next; other; other = other->next) other->refresh();
}

void setDocumentPrintHook(DocumentPrintHook hook) {
    printHook() = std::move(hook);
}

void setDocumentDialogHook(DocumentDialogHook hook) {
    dialogHook() = std::move(hook);
}

// Both the append and the modify of the inventory count open the same count dialog; the T121 names
// forward to the T010 names bound here.
void registerDocumentActions() {
    setActionHandler("T010BEVET_APPEND", receiptAppend);
    setActionHandler("T010BEVET_MODIFY", receiptModify);
    setActionHandler("T010BEVET_DELETE", receiptStorno);
    setActionHandler("T010BEVET_LIST", receiptList);
    setActionHandler("T010BEVET_LISTREC", receiptLineList);
    setActionHandler("T010BEVETRECORD_DEL", receiptLineDelete);
    setActionHandler("T010BEVETRECORD_MOD", receiptLineModify);
    setActionHandler("T010BEVETTELJ_APP", paymentAppend);
    setActionHandler("T010BEVETTELJ_DEL", paymentDelete);
    setActionHandler("T010BEVETTELJ_LST", paymentList);
    setActionHandler("T010KI_APPEND", issueAppend);
    setActionHandler("T010KI_MODIFY", issueModify);
    setActionHandler("T010KI_DELETE", issueStorno);
    setActionHandler("T010KI_LIST", issueList);
    setActionHandler("T010KI_LISTREC", issueLineList);
    setActionHandler("T010KIRECORD_DEL", issueLineDelete);
    setActionHandler("T010LELTAR_APPEND", inventoryCount);
    setActionHandler("T010LELTAR_MODIFY", inventoryCount);
    setActionHandler("T010LELTARRECORD_DEL", inventoryRemove);
    setActionHandler("T010LELTART_LIST", surplusList);
    setActionHandler("T010LELTART_LISTREC", surplusLineList);
    setActionHandler("T010LELTARH_LIST", shortageList);
    setActionHandler("T010LELTARH_LISTREC", shortageLineList);
    setActionHandler("T121_BEVET_APP", forwardReceiptAppend);
    setActionHandler("T121_BEVET_MOD", forwardReceiptModify);
    setActionHandler("T121_BEVET_DEL", forwardReceiptDelete);
    setActionHandler("T121_BEVET_LIS", forwardReceiptList);
    setActionHandler("T121_KI_APP", forwardIssueAppend);
    setActionHandler("T121_KI_MOD", forwardIssueModify);
    setActionHandler("T121_KI_DEL", forwardIssueDelete);
    setActionHandler("T121_KI_LIS", forwardIssueList);
}

}  // namespace kerto
