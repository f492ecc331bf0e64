// The receipt and issue actions as a browser runs them: the current row's fields reach the
// postings, refusals come before any dialog, the header actions of a child browser reach its
// parent, and the print is called through its seam.
#include "browse/document_actions.h"

#include <string>
#include <vector>

#include "browse/action_table.h"
#include "browse/builders.h"
#include "browse/lookup.h"
#include "browse/lookup_hooks.h"
#include "browse/table_browser.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/inventory.h"
#include "documents/inventory_dialogs.h"
#include "documents/issue.h"
#include "documents/issue_dialogs.h"
#include "documents/receipt.h"
#include "documents/receipt_changes.h"
#include "documents/receipt_dialogs.h"
#include "rtl/format.h"
#include "tests/documents/documents_fixture.h"
#include "tests/documents/fake_document_templates.h"
#include "tests/support/dictionary_guard.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// Fixture for the document actions. Every action reaches its form through the dialog hook and its
// print through the print hook. Both hooks are replaced here by recorders, so a test sees which
// form an action would open and which print it would make, without either running. Each recorder
// returns 1, as if the user had gone through.
class DocumentActionsTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // DAVADUD starts at 0. The tests that need payments or the quantity change set it to 1
        // just around the steps that use it.
        useParameters({{"DAVADUD", "0"}});
        useParameters({{"KID_START", "20240101"}});
        useParameters({{"KID_END", "20241231"}});
        // Registration must come before any run(), because run() dereferences findAction's result
        // without a check.
        registerDocumentActions();
        // Records only the action name, for example "T010KI_MODIFY". A test that expects no form
        // checks that this list stays empty.
        setDocumentDialogHook([this](const std::string& action, TableBrowser*) {
            dialogsOpened.push_back(action);
            return 1;
        });
        // Records "kind/number/mode". The first receipt printed in mode 0 gives "01/000001/0".
        setDocumentPrintHook(
            [this](TableBrowser*, const std::string& kind, const std::string& number, int mode) {
                printed.push_back(kind + "/" + number + "/" + std::to_string(mode));
                return 1;
            });
    }
    // The hooks capture this, so they are cleared before the base teardown and the lambdas do not
    // outlive the fixture.
    void TearDown() override {
        setDocumentDialogHook(nullptr);
        setDocumentPrintHook(nullptr);
        DocumentsTest::TearDown();
    }
    // A browser over the table, its first row current.
    std::unique_ptr<TableBrowser> browserOf(int table) {
        // The rights string has every position set to "I". In the export tests, a browser whose
        // fifth position is "N" is refused the print.
        auto b = buildTableBrowser(*db, table, "IIIII");
        b->locks = locks.get();
        b->parameters = &parameters;
        b->visibleRows = 10;
        // Rows count from 1. The page holds 10 rows, so the search loops in the tests stop at
        // currentRow 10, and an assertion then checks what they found.
        b->fetchPage();
        b->currentRow = 1;
        return b;
    }
    // Runs the named registered action on the browser, the way the browser's own command would,
    // and returns the handler's result: 1 when done, 0 when refused.
    int run(const char* action, TableBrowser* b) { return findAction(action)->handler(b); }
    using DocumentsTest::run;
    // Posts one receipt line of CSAVAR in warehouse 1 at price 2. With DAVADUD at 1 and an
    // invoiced amount, the posting also makes a payment row. EXPECT_EQ rather than ASSERT lets the
    // helper still return the posted line.
    PostedLine receipt(const std::string& quantity, const std::string& invoiced = {}) {
        ReceiptInput in;
        in.date = "2024-05-02";
        in.warehouse = "1";
        in.item = "CSAVAR";
        in.quantity = quantity;
        in.price = "2";
        in.invoiced = invoiced;
        PostedLine posted;
        EXPECT_EQ(postReceiptLine(*db, *locks, parameters, in, posted), 1);
        return posted;
    }
    std::vector<std::string> dialogsOpened, printed;
};
KERTO_DB_TEST_SUITE(DocumentActionsTest);

TEST_P(DocumentActionsTest, LineAndPaymentDeletionsReadTheCurrentRow) {
    useParameters({{"DAVADUD", "1"}});
    // The invoiced "2" with DAVADUD at 1 makes the single payment row in t012. Its BB_02 matches
    // the first position of the posted line.
    const PostedLine posted = receipt("5", "2");
    useParameters({{"DAVADUD", "0"}});
    auto payments = browserOf(kT012);
    ASSERT_EQ(trim(payments->value("BB_02")), posted.positions.at(0));
    ASSERT_EQ(run("T010BEVETTELJ_DEL", payments.get()), 1);
    // Deleting the payment clears t012 and sets the line's BT_12 back to 0.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t012"), 0);
    EXPECT_EQ(number("SELECT BT_12 FROM t011"), 0);

    auto lines = browserOf(kT011);
    // Answers Yes to the delete question. Without a prepared answer the deletion would not go
    // ahead.
    user.answers = {true};
    ASSERT_EQ(run("T010BEVETRECORD_DEL", lines.get()), 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011"), 0);
    // The deleted row was the only one, so the browser's current row is left empty.
    EXPECT_TRUE(lines->currentRowEmpty());

    // Fresh stock of 5, of which 2 are issued. Deleting the issue line must put T021_03 back to 5.
    receipt("5");
    IssueInput in;
    in.date = "2024-05-03";
    in.warehouse = "1";
    in.item = "CSAVAR";
    in.quantity = "2";
    PostedLine issued;
    ASSERT_EQ(postIssueLine(*db, *locks, parameters, in, issued), 1);
    auto all = browserOf(kT011);
    // The issue line: the only "04" row of the page.
    while (all->currentRow < 10 && trim(all->value("BT_01")) != "04") ++all->currentRow;
    ASSERT_EQ(trim(all->value("BT_01")), "04");
    // Clears the answers and messages left by the first deletion before the issue deletion asks
    // again.
    user.clear();
    user.answers = {true};
    ASSERT_EQ(run("T010KIRECORD_DEL", all.get()), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011 WHERE BT_01 = '04'"), 0);
    EXPECT_EQ(number("SELECT T021_03 FROM t021"), 5);
}

TEST_P(DocumentActionsTest, ChecksComeBeforeTheDialogs) {
    receipt("5");
    auto headers = browserOf(kT010);
    // An unprinted receipt header opens the modify form.
    ASSERT_EQ(run("T010BEVET_MODIFY", headers.get()), 1);
    EXPECT_EQ(dialogsOpened, std::vector<std::string>{"T010BEVET_MODIFY"});
    // Marks the header printed. The browser is rebuilt so that its page shows the change, and from
    // then on the action refuses with a message.
    DocumentsTest::run({"UPDATE t010 SET BF_09 = 'I'"});
    headers = browserOf(kT010);
    EXPECT_EQ(run("T010BEVET_MODIFY", headers.get()), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgPrintedNoChange});

    user.clear();
    // With EGYSZERU at 1 the issue append refuses. At 0 it goes through to its form.
    useParameters({{"EGYSZERU", "1"}});
    EXPECT_EQ(run("T010KI_APPEND", headers.get()), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgSimplifiedRecords});
    useParameters({{"EGYSZERU", "0"}});
    EXPECT_EQ(run("T010KI_APPEND", headers.get()), 1);

    // The child browser's header actions reach the parent; the print gets kind and number.
    auto lines = browserOf(kT011);
    // Links the two browsers by hand in both directions. The lines browser's header actions then
    // act on the header browser's row: T121_BEVET_APP opens the header's own append form.
    lines->previous = headers.get();
    headers->next = lines.get();
    dialogsOpened.clear();
    EXPECT_EQ(run("T121_BEVET_APP", lines.get()), 1);
    EXPECT_EQ(dialogsOpened, std::vector<std::string>{"T010BEVET_APPEND"});
    EXPECT_EQ(run("T121_BEVET_LIS", lines.get()), 1);
    EXPECT_EQ(run("T010BEVET_LISTREC", lines.get()), 1);
    // The header list and the line list both print the one receipt, kind 01 and number 000001, in
    // mode 0.
    EXPECT_EQ(printed, (std::vector<std::string>{"01/000001/0", "01/000001/0"}));
    lines->previous = nullptr;
    headers->next = nullptr;
    // Without a print hook, the list action has nothing to call and returns 0.
    setDocumentPrintHook(nullptr);
    EXPECT_EQ(run("T010BEVET_LIST", headers.get()), 0);
}

TEST_P(DocumentActionsTest, QuantityColumnOfAnIssueLineOpensTheQuantityChange) {
    receipt("5");
    IssueInput in;
    in.date = "2024-05-03";
    in.warehouse = "1";
    in.item = "CSAVAR";
    // Issues 4 of the 5 received, so the receipt line's BT_20 starts at 4.
    in.quantity = "4";
    PostedLine issued;
    ASSERT_EQ(postIssueLine(*db, *locks, parameters, in, issued), 1);
    useParameters({{"DAVADUD", "1"}});
    // This form runs through the scripted dialog system and not through the dialog hook. That is
    // why dialogsOpened stays empty below.
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate(kReceiptUpdateTemplate, {{kUpdateNumberId, ControlKind::Edit, ""},
                                                 {kUpdatePositionId, ControlKind::Edit, ""},
                                                 {kUpdatePriceId, ControlKind::Edit, ""},
                                                 {kUpdateQuantityId, ControlKind::Edit, ""},
                                                 {kUpdateSaveId, ControlKind::Button, ""},
                                                 {kUpdateExitId, ControlKind::Button, ""}});
    auto lines = browserOf(kT011);
    while (lines->currentRow < 10 && trim(lines->value("BT_01")) != "04") ++lines->currentRow;
    ASSERT_EQ(trim(lines->value("BT_01")), "04");
    // Makes the column fetching BT_05, the quantity, current. On that column the modify action
    // opens the quantity change instead of the header form.
    for (int c = 0; c < static_cast<int>(lines->columns.size()); ++c)
        if (lines->columns[c].fetchName.find("BT_05") != std::string::npos)
            lines->currentColumn = c;
    user.answers = {true};
    // The quantity field must already have focus when the form opens. Lowering 4 to 3 is what the
    // two checks below follow.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kIssueUpdateCaption);
        EXPECT_EQ(d.focusedControl(), kUpdateQuantityId);
        d.setText(kUpdateQuantityId, "3");
        d.click(kUpdateSaveId);
    });
    ASSERT_EQ(run("T010KI_MODIFY", lines.get()), 1);
    EXPECT_EQ(number("SELECT BT_05 FROM t011 WHERE BT_01 = '04'"), 3);
    // The receipt line's BT_20 follows the new issued quantity, going from 4 to 3.
    EXPECT_EQ(number("SELECT BT_20 FROM t011 WHERE BT_01 = '01'"), 3);
    EXPECT_TRUE(dialogsOpened.empty());

    // A piece others took from cannot change here; another column opens the header form.
    DocumentsTest::run({"UPDATE t011 SET BT_20 = 1 WHERE BT_01 = '04'"});
    lines = browserOf(kT011);
    while (lines->currentRow < 10 && trim(lines->value("BT_01")) != "04") ++lines->currentRow;
    for (int c = 0; c < static_cast<int>(lines->columns.size()); ++c)
        if (lines->columns[c].fetchName.find("BT_05") != std::string::npos)
            lines->currentColumn = c;
    user.clear();
    EXPECT_EQ(run("T010KI_MODIFY", lines.get()), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgQuantityLocked});
    lines->currentColumn = 0;
    EXPECT_EQ(run("T010KI_MODIFY", lines.get()), 1);
    EXPECT_EQ(dialogsOpened, std::vector<std::string>{"T010KI_MODIFY"});
}

// F1 in the warehouse and in the item of the receipt and issue line entries opens their
// lookups, as in every code field; the item chosen shows its name.
TEST_P(DocumentActionsTest, LineEntriesLookUpTheWarehouseAndTheItemWithF1) {
    // Runs with the dictionary unbound and an empty lookup hook set. The F1 lookups must then come
    // from the line forms themselves.
    DictionaryGuard unbound;
    bindLookupHooks({});
    // Adds warehouse 0002, "Bolt", which becomes the second row of the warehouse lookup.
    DocumentsTest::run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Bolt')",
                   "UPDATE t110 SET T110_28 = 'I' WHERE T110_01 IN ('CSAVAR', 'SZERELES')"});
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate(kReceiptLineTemplate, receiptLineControls());
    dialogs.addTemplate(kLookupTemplate, {{kLookupGrid, ControlKind::List, {}},
                                          {kLookupOk, ControlKind::Button, "&Kiválaszt"},
                                          {kLookupCancel, ControlKind::Button, "&Mégse"}});
    // Builds a script for one lookup window. It moves down `down` rows and presses Enter to choose
    // that row. The grid is given a size before any keys move in it.
    auto pick = [](int down) {
        return [down](FakeDialog& d, DialogEvents&) {
            auto* grid = dynamic_cast<TableBrowser*>(d.control(kLookupGrid)->grid);
            ASSERT_NE(grid, nullptr);
            grid->resize(400, 220);
            for (int i = 0; i < down; ++i) grid->key(kKeyDown, {});
            grid->key(kKeyEnter, {});
        };
    };
    // The scripts are used in order: first the line form, then the warehouse lookup with pick(1),
    // which chooses 0002, then the item lookup with pick(0). The item lookup is narrowed by "CS",
    // so its first row is CSAVAR.
    for (const bool issue : {false, true}) {
        SCOPED_TRACE(issue ? "issue" : "receipt");
        std::string warehouse, item, name;
        // The strings are captured by reference and read after the dialog returns. The name field
        // shows "Csavar" once CSAVAR is chosen.
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            d.setFocus(kLineWarehouseId);
            d.key(kKeyF1);
            warehouse = d.text(kLineWarehouseId);
            d.setFocus(kLineItemId);
            d.setText(kLineItemId, "CS");  // the items beginning so
            d.key(kKeyF1);
            item = d.text(kLineItemId);
            name = d.text(kLineNameId);
            d.click(kLineExitId);
        });
        dialogs.scripts.push_back(pick(1));
        dialogs.scripts.push_back(pick(0));
        if (issue) {
            IssueInput header;
            issueLineDialog(*db, *locks, parameters, header);
        } else {
            ReceiptInput header;
            receiptLineDialog(*db, *locks, parameters, header);
        }
        EXPECT_EQ(warehouse, "0002");
        EXPECT_EQ(item, "CSAVAR");
        EXPECT_EQ(name, "Csavar");
        // Each of the three scripts was used up, so both lookups really opened.
        EXPECT_TRUE(dialogs.scripts.empty());
    }
}

TEST_P(DocumentActionsTest, InventoryActionsCountRemoveAndPrint) {
    // Puts 10 of CSAVAR in stock, so the count form finds the item.
    receipt("10");
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate(kCountTemplate, {{kCountWarehouseId, ControlKind::Edit, ""},
                                         {kCountAccountId, ControlKind::Edit, ""},
                                         {kCountNextId, ControlKind::Button, ""},
                                         {kCountExitId, ControlKind::Button, ""}});
    dialogs.addTemplate(kCountRecordTemplate, {{kCountItemId, ControlKind::Edit, ""},
                                               {kCountQuantityId, ControlKind::Edit, ""},
                                               {kCountPriceId, ControlKind::Edit, ""},
                                               {kCountListId, ControlKind::Table, ""},
                                               {kCountSaveId, ControlKind::Button, ""},
                                               {kCountRecordExitId, ControlKind::Button, ""}});
    // The warehouse form: Next opens the record form, which is scripted next. Exit closes the
    // warehouse form after the record form has saved.
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        d.setText(kCountWarehouseId, "0001");
        d.click(kCountNextId);
        d.click(kCountExitId);
    });
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kCountItemId), "CSAVAR");
        d.setText(kCountQuantityId, "8");
        d.click(kCountSaveId);
    });
    auto stock = browserOf(kT021);
    EXPECT_EQ(run("T010LELTAR_APPEND", stock.get()), 1);
    EXPECT_EQ(value("SELECT T021_06 FROM t021"), "I");

    // Removing asks first; a No keeps the item counted.
    user.clear();
    // The first question gets No: the action returns 0 and T021_06 stays "I". The second gets Yes,
    // which sets it to "N" and clears T021_07.
    user.answers = {false};
    EXPECT_EQ(run("T010LELTARRECORD_DEL", stock.get()), 0);
    EXPECT_EQ(value("SELECT T021_06 FROM t021"), "I");
    user.answers = {true};
    EXPECT_EQ(run("T010LELTARRECORD_DEL", stock.get()), 1);
    EXPECT_EQ(value("SELECT T021_06 FROM t021"), "N");
    EXPECT_EQ(number("SELECT T021_07 FROM t021"), 0);

    // The shortage prints go with the row's number.
    DocumentsTest::run(
        {"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('08', "
         "'Hiány', '2', 0)"});
    // A count of 7 against the 10 in stock leaves a shortage of 3, so the closing returns a
    // shortage number.
    ASSERT_EQ(saveCount(*db, *locks, "0001", "CSAVAR", "7", "2"), 1);
    ClosingOutcome outcome;
    ASSERT_EQ(closeInventory(*db, *locks, parameters, "0001", "", "2024-05-20", &outcome), 1);
    ASSERT_FALSE(outcome.shortage.empty());
    auto headers = browserOf(kT010);
    while (headers->currentRow < 10 && trim(headers->value("BF_01")) != "08") ++headers->currentRow;
    auto lines = browserOf(kT011);
    while (lines->currentRow < 10 && trim(lines->value("BT_01")) != "08") ++lines->currentRow;
    EXPECT_EQ(run("T010LELTARH_LIST", headers.get()), 1);
    EXPECT_EQ(run("T010LELTARH_LISTREC", lines.get()), 1);
    // The header print and the line print both carry kind 08 and the number the closing returned.
    EXPECT_EQ(printed, (std::vector<std::string>{"08/" + outcome.shortage + "/0",
                                                 "08/" + outcome.shortage + "/0"}));
}

}  // namespace
}  // namespace kerto::test
