// The issue dialogs driven as a user drives them: the header form opening the line entry, the
// extension of an open issue, the reference-number form and the modify and storno modes.
#include "documents/issue_dialogs.h"

#include <string>
#include <vector>

#include "documents/amounts.h"
#include "documents/issue.h"
#include "documents/receipt_dialogs.h"
#include "forms/form.h"
#include "platform/keys.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"
#include "tests/documents/fake_document_templates.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

using Texts = std::vector<std::string>;

class IssueDialogTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // DAVADUD "0" keeps newIssueDialog on the header form; the reference-form test sets it to
        // "1" and gets the reference form first instead.
        useParameters({{"DAVADUD", "0"}});
        // EGYRAKTAR "0001" is the warehouse the line form shows prefilled, and the same warehouse
        // that postIssue and the receipts use.
        useParameters({{"EGYRAKTAR", "0001"}});
        // KH1, 30000000, KV1 and KV2 are the codes the tests type, each with a name for the forms
        // to show; "NINCS" is in none of these tables, so typing it exercises the refusal path.
        run({"INSERT INTO t102 (T102_01, T102_02) VALUES ('KH1', 'Műhely')",
             "INSERT INTO t101 (T101_01, T101_02) VALUES ('30000000', 'Anyag')",
             "INSERT INTO t104 (T104_01, T104_02) VALUES ('KV1', 'Projekt')",
             "INSERT INTO t104 (T104_01, T104_02) VALUES ('KV2', 'Karbantartás')"});
        std::vector<FakeControlDef> header;
        for (int id :
             {kIssueNumberId, kIssueDateId, kIssueCentreId, kIssueTypeId, kIssueBearerId,
              kIssueRemarkId, kIssueReferenceId, kIssueNetId, kIssueVatId, kIssueGrossId}) {
            // Each edit gets a companion label under its id minus 100, added just before the edit
            // itself.
            header.push_back({id - 100, ControlKind::Label, ""});
            header.push_back({id, ControlKind::Edit, ""});
        }
        // The name labels and the message line have no edit of their own: the dialogs fill them
        // once a typed code has been checked.
        for (int id : {kIssueTypeNameId, kIssueCentreNameId, kIssueBearerNameId, kMessageLine})
            header.push_back({id, ControlKind::Label, ""});
        header.push_back({kIssueNextId, ControlKind::Button, "&Tovább"});
        header.push_back({kIssueExitId, ControlKind::Button, "&Kilép"});
        dialogs.addTemplate(kIssueHeaderTemplate, header);
        dialogs.addTemplate(kReceiptLineTemplate, receiptLineControls());
        // The reference form puts the header's reference, date, bearer and remark together with
        // one line's warehouse, item, quantity and price on a single form.
        dialogs.addTemplate(kIssueReferenceTemplate,
                            {{kIssueReferenceId, ControlKind::Edit, ""},
                             {kReferenceDateId, ControlKind::Edit, ""},
                             {kReferenceBearerId, ControlKind::Edit, ""},
                             {kIssueBearerNameId, ControlKind::Label, ""},
                             {kReferenceRemarkId, ControlKind::Edit, ""},
                             {kLineWarehouseId, ControlKind::Edit, ""},
                             {kLineItemId, ControlKind::Edit, ""},
                             {kLineNameId, ControlKind::Label, ""},
                             {kLineQuantityId, ControlKind::Edit, ""},
                             {kLinePriceLabelId, ControlKind::Label, ""},
                             {kLinePriceId, ControlKind::Edit, ""},
                             {kMessageLine, ControlKind::Label, ""},
                             {kLineSaveId, ControlKind::Button, "&Ment"},
                             {kLineExitId, ControlKind::Button, "&Kilép"}});
        std::vector<FakeControlDef> modify;
        for (int id : {kReferenceNumberId, kIssueReferenceId, kReferenceDateId, kReferenceBearerId,
                       kReferenceRemarkId}) {
            modify.push_back({id - 100, ControlKind::Label, ""});
            modify.push_back({id, ControlKind::Edit, ""});
        }
        modify.push_back({kIssueBearerNameId, ControlKind::Label, ""});
        modify.push_back({kMessageLine, ControlKind::Label, ""});
        modify.push_back({kIssueNextId, ControlKind::Button, "&Tovább"});
        modify.push_back({kIssueExitId, ControlKind::Button, "&Kilép"});
        dialogs.addTemplate(kIssueReferenceModifyTemplate, modify);
        // Clears what setup left on the fake user, so messages() and user.answers start empty in
        // every test.
        user.clear();
    }
    void TearDown() override { DocumentsTest::TearDown(); }
    // Receipts of 4 at 3 and 9 at 5 in warehouse 0001.
    void twoReceipts() {
        // In these tests stock is taken from the older receipt first, so ten pieces take 4 at 3
        // and then 6 at 5, which is 12 + 30 = 42 net.
        receive("CSAVAR", "4", "3");
        receive("CSAVAR", "9", "5");
        // Drops the messages the two receipts produced.
        user.clear();
    }
    // Posts one issue line straight through postIssueLine, with no dialog, and returns what was
    // posted; a result other than 1 fails the test, but the line is still returned.
    PostedLine postIssue(const std::string& quantity, const std::string& number = {}) {
        IssueInput in;
        in.number = number;
        in.date = "2024-05-03";
        in.centre = "KH1";
        in.bearer = "KV1";
        // "régi" is the remark that the extend test expects to see reloaded into the header form.
        in.remark = "régi";
        in.warehouse = "0001";
        in.item = "CSAVAR";
        in.quantity = quantity;
        PostedLine posted;
        EXPECT_EQ(postIssueLine(*db, *locks, parameters, in, posted), 1);
        return posted;
    }
    // Each pushed script drives the next dialog the code opens, in order; a dialog opened by a
    // click inside a script runs to its end before that click returns.
    ScriptedDialogSystem dialogs;
};
KERTO_DB_TEST_SUITE(IssueDialogTest);

// Ten pieces against receipts of 4 and 9 become two lines priced by their receipts; the header
// form shows the totals as the line entry posts.
TEST_P(IssueDialogTest, NewIssueThroughTheHeaderAndLineDialogs) {
    // Stock before the issue: 4 at 3 and 9 at 5, 13 pieces in all.
    twoReceipts();
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Kiadás - Felvitel");
        EXPECT_EQ(d.text(kIssueNextId), "&Tovább");
        EXPECT_EQ(d.focusedControl(), kIssueNumberId);
        EXPECT_EQ(d.text(kIssueDateId), displayDate("2024-05-10"));
        // On the header form of a new issue the reference field stays hidden.
        EXPECT_FALSE(d.control(kIssueReferenceId)->visible);
        d.setFocus(kIssueCentreId);
        d.type("KH1");
        d.key(kKeyTab);
        EXPECT_EQ(d.text(kIssueCentreNameId), "Műhely");
        d.setFocus(kIssueTypeId);
        // A single typed digit is widened to the eight-character type 30000000 before its name is
        // looked up.
        d.type("3");
        d.key(kKeyTab);
        // Cost types are padded with zeros on the right.
        EXPECT_EQ(d.text(kIssueTypeId), "30000000");
        EXPECT_EQ(d.text(kIssueTypeNameId), "Anyag");
        d.setFocus(kIssueBearerId);
        // An unknown bearer is refused on the message line and leaves its name empty; no message
        // box is shown.
        d.type("NINCS");
        d.key(kKeyTab);
        EXPECT_EQ(d.text(kMessageLine), "Nem létező költségviselő!");
        EXPECT_EQ(d.text(kIssueBearerNameId), "");
        // An empty bearer is accepted, so clearing the field lets Next go on to the line entry.
        d.setText(kIssueBearerId, "");
        // Next opens the line dialog, and the second script below runs before this click returns.
        d.click(kIssueNextId);
        // Back from the line entry: the totals of what it posted.
        EXPECT_EQ(d.text(kIssueNetId), "42.00");
        EXPECT_EQ(d.text(kIssueVatId), "11.34");
        EXPECT_EQ(d.text(kIssueGrossId), "53.34");
        EXPECT_FALSE(d.text(kIssueNumberId).empty());
    });
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kIssueLineCaption);
        EXPECT_EQ(d.text(kLinePriceLabelId), "Ut.besz.ár");
        // The price cannot be typed: it comes from the stock, not from the user.
        EXPECT_TRUE(d.control(kLinePriceId)->readOnly);
        EXPECT_EQ(d.text(kLineWarehouseId), "0001");
        EXPECT_EQ(d.focusedControl(), kLineItemId);
        d.type("NINCS");
        d.key(kKeyTab);
        EXPECT_EQ(messages(), Texts{"Nem léterző termék azonosító!"});
        EXPECT_EQ(d.focusedControl(), kLineItemId);
        // The refusal is not told twice by a save.
        d.click(kLineSaveId);
        EXPECT_EQ(messages().size(), 1u);
        d.setText(kLineItemId, "CSAVAR");
        d.setFocus(kLineQuantityId);
        EXPECT_EQ(d.text(kLineNameId), "Csavar");
        EXPECT_EQ(amountValue(d.text(kLinePriceId)), 5);  // the last purchase price
        d.type("10");
        d.key(kKeyTab);
        // The shown value is 10 x 5 at the last purchase price, while the posted net is 42,
        // because the lines are priced by the receipts they take from.
        EXPECT_EQ(d.text(kLineValueId), "50.00");
        d.click(kLineSaveId);
        // The save adds no message, so the one message is still the earlier refusal.
        EXPECT_EQ(messages().size(), 1u);
        EXPECT_EQ(d.text(kLineItemId), "");
        // One typed line became two rows, because ten pieces span both receipts.
        ASSERT_EQ(d.rowCount(kLineListId), 2);
        // Newest first: the six from the second receipt, then the four from the first.
        EXPECT_EQ(amountValue(d.rowTexts(kLineListId, 0).at(3)), 6);
        // Column 3 holds each row's quantity and column 5 its unit price.
        EXPECT_EQ(amountValue(d.rowTexts(kLineListId, 0).at(5)), 5);
        EXPECT_EQ(amountValue(d.rowTexts(kLineListId, 1).at(3)), 4);
        d.click(kLineExitId);
    });
    EXPECT_EQ(newIssueDialog(*db, *locks, parameters), 1);
    // Exactly one issue header (BF_01 '04') is written, with net 42 in BF_13 and the centre and
    // padded type it was given.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010 WHERE BF_01 = '04'"), 1);
    EXPECT_EQ(number("SELECT BF_13 FROM t010 WHERE BF_01 = '04'"), 42);
    EXPECT_EQ(value("SELECT BF_06 FROM t010 WHERE BF_01 = '04'"), "KH1");
    EXPECT_EQ(value("SELECT BF_07 FROM t010 WHERE BF_01 = '04'"), "30000000");
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011 WHERE BT_01 = '04'"), 2);
    // The quantity times price of the two lines adds up to the header's net.
    EXPECT_EQ(number("SELECT SUM(BT_05 * BT_10) FROM t011 WHERE BT_01 = '04'"), 42);
    // 13 received less 10 issued leaves 3 in stock.
    EXPECT_EQ(number("SELECT T021_03 FROM t021"), 3);
}

// The totals the form shows from the lines agree with the header's under both valuations.
TEST_P(IssueDialogTest, LineTotalsFollowTheValuationOfTheHeader) {
    twoReceipts();
    // Both valuations are checked against the header's BF_13, and the expected net and price label
    // follow the ELSZAR parameter.
    for (const char* valuation : {"BT_10", "BT_06"}) {
        SCOPED_TRACE(valuation);
        useParameters({{"ELSZAR", valuation}});
        // Each pass posts a new issue of five: the first takes 4 at 3 and 1 at 5 (17.00), and the
        // second takes five of what is left of the second receipt, which totals 7.50 under BT_06.
        const PostedLine issued = postIssue("5");
        const IssueTotals totals = issueLineTotals(*db, parameters, issued.number);
        EXPECT_EQ(amountValue(totals.net),
                  number("SELECT BF_13 FROM t010 WHERE BF_01 = '04' AND BF_02 = '" + issued.number +
                         "'"));
        EXPECT_EQ(totals.net, std::string(valuation) == "BT_10" ? "17.00" : "7.50");
        EXPECT_EQ(issuePriceLabel(parameters),
                  std::string(valuation) == "BT_10" ? "Ut.besz.ár" : "Elszámoló ár");
    }
    // An unknown issue number yields zero totals, not an error.
    EXPECT_EQ(issueLineTotals(*db, parameters, "999999").gross, "0.00");
}

TEST_P(IssueDialogTest, SimplifiedRecordsRefuseANewIssue) {
    // With EGYSZERU "1" the call refuses at once and returns 0.
    useParameters({{"EGYSZERU", "1"}});
    EXPECT_EQ(newIssueDialog(*db, *locks, parameters), 0);
    EXPECT_EQ(messages(), Texts{kMsgSimplifiedRecords});
    // No dialog is run at all.
    EXPECT_TRUE(dialogs.runs.empty());
}

TEST_P(IssueDialogTest, AnOpenIssueIsExtendedAndAPrintedOneRefused) {
    twoReceipts();
    // The open issue takes 2 at 3 and the printed one the next 1 at 3, leaving 1 at 3 and 9 at 5.
    const PostedLine open = postIssue("2");
    const PostedLine printed = postIssue("1");
    // BF_09 'I' marks the second issue as printed, and the header form refuses to reopen it.
    run({"UPDATE t010 SET BF_09 = 'I' WHERE BF_01 = '04' AND BF_02 = '" + printed.number + "'"});
    user.clear();
    // Answers yes to the extend question, which is asked when the open issue's number is entered.
    user.answers = {true};
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.type(printed.number);
        d.key(kKeyTab);
        EXPECT_EQ(messages(), Texts{"Már nyomtatott számla! Nem módosítható."});
        d.setFocus(kIssueNumberId);
        d.setText(kIssueNumberId, open.number);
        d.key(kKeyTab);
        // The first message is the printed refusal and the second is the extend question.
        ASSERT_EQ(user.messages.size(), 2u);
        EXPECT_EQ(user.messages[1].title, kIssueExtendTitle);
        EXPECT_EQ(user.messages[1].text, kIssueExtendQuestion);
        // The open issue's header and its totals from its lines: 2 x 3.
        EXPECT_EQ(d.text(kIssueRemarkId), "régi");
        EXPECT_EQ(d.text(kIssueCentreNameId), "Műhely");
        EXPECT_EQ(d.text(kIssueBearerNameId), "Projekt");
        EXPECT_EQ(d.text(kIssueNetId), "6.00");
        // 7.62 is 6.00 plus 27% VAT.
        EXPECT_EQ(d.text(kIssueGrossId), "7.62");
        d.click(kIssueNextId);
        // One left of the first receipt at 3, two of the second at 5.
        EXPECT_EQ(d.text(kIssueNetId), "19.00");
    });
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // The list starts with the open issue's one existing line.
        EXPECT_EQ(d.rowCount(kLineListId), 1);
        d.type("CSAVAR");
        // Three more pieces: 1 at 3 and 2 at 5 (3 + 10 = 13), stored as two lines, which makes
        // three rows.
        d.setText(kLineQuantityId, "3");
        d.click(kLineSaveId);
        EXPECT_EQ(d.rowCount(kLineListId), 3);
        d.click(kLineExitId);
    });
    EXPECT_EQ(issueHeaderDialog(*db, *locks, parameters, kFormAppend, {}), 1);
    // Still two issues: the open one was extended, and no new one was written.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010 WHERE BF_01 = '04'"), 2);
    EXPECT_EQ(
        number("SELECT COUNT(*) FROM t011 WHERE BT_01 = '04' AND BT_02 = '" + open.number + "'"),
        3);
    // 6 + 13 = 19.
    EXPECT_EQ(number("SELECT BF_13 FROM t010 WHERE BF_01 = '04' AND BF_02 = '" + open.number + "'"),
              19);
}

// The modify mode writes the header and moves its lines' date; the storno mode writes nothing.
TEST_P(IssueDialogTest, ModifySavesTheHeaderAndTheDateOfItsLines) {
    twoReceipts();
    const PostedLine issued = postIssue("10");
    // Ten pieces span both receipts, so the issue has two lines.
    ASSERT_EQ(issued.positions.size(), 2u);
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Kiadás - Módosítás");
        EXPECT_EQ(d.text(kIssueNextId), "&Tovább");
        EXPECT_EQ(d.text(kIssueNumberId), issued.number);
        EXPECT_EQ(d.text(kIssueNetId), "42.00");
        EXPECT_EQ(d.text(kIssueBearerNameId), "Projekt");
        // Only the date, bearer and remark change; the centre and the net must stay as they were.
        d.setText(kIssueDateId, displayDate("2024-06-03"));
        d.setText(kIssueBearerId, "KV2");
        d.setText(kIssueRemarkId, "javított");
        d.click(kIssueNextId);
        // Next saves and closes the modify form without opening the line entry.
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(changeIssueDialog(*db, *locks, parameters, issued.number), 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(value("SELECT BF_16 FROM t010 WHERE BF_01 = '04'"), "javított");
    EXPECT_EQ(value("SELECT BF_08 FROM t010 WHERE BF_01 = '04'"), "KV2");
    EXPECT_EQ(value("SELECT BF_06 FROM t010 WHERE BF_01 = '04'"), "KH1");
    EXPECT_EQ(value("SELECT BF_04 FROM t010 WHERE BF_01 = '04'").substr(0, 10), "2024-06-03");
    EXPECT_EQ(number("SELECT BF_13 FROM t010 WHERE BF_01 = '04'"), 42);
    // The date (BT_16) of every issue line moved with the header, while the receipt lines ('01')
    // keep 2024-05-02.
    for (const char* edge : {"MIN", "MAX"}) {
        EXPECT_EQ(value(std::string("SELECT ") + edge + "(BT_16) FROM t011 WHERE BT_01 = '04'")
                      .substr(0, 10),
                  "2024-06-03");
        EXPECT_EQ(value(std::string("SELECT ") + edge + "(BT_16) FROM t011 WHERE BT_01 = '01'")
                      .substr(0, 10),
                  "2024-05-02");
    }

    // The snapshot taken here shows that the storno mode writes nothing.
    const std::string before = snapshot();
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Kiadás - Stornó");
        EXPECT_EQ(d.text(kIssueNextId), "&Tovább");
        // The storno form disables the header fields.
        EXPECT_FALSE(d.isEnabled(kIssueRemarkId));
        d.click(kIssueNextId);
        EXPECT_TRUE(d.ended());
    });
    // kFormDelete returns 0 here and leaves the data exactly as it was.
    EXPECT_EQ(issueHeaderDialog(*db, *locks, parameters, kFormDelete, issued.number), 0);
    EXPECT_EQ(snapshot(), before);
}

// The reference-number form asks before using a reference again; its first line writes the
// header, the next ones extend the same issue; its modify form saves the header fields.
TEST_P(IssueDialogTest, ReferenceFormAsksAboutAUsedReference) {
    // With DAVADUD "1" the new issue opens straight on the reference form.
    useParameters({{"DAVADUD", "1"}});
    twoReceipts();
    // Giving the receipt headers the reference R-1 makes that reference count as used.
    run({"UPDATE t010 SET BF_18 = 'R-1' WHERE BF_01 = '01'"});
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kIssueLineCaption);
        EXPECT_EQ(d.focusedControl(), kIssueReferenceId);
        EXPECT_EQ(d.text(kReferenceDateId), displayDate("2024-05-10"));
        d.type("R-1");
        d.key(kKeyTab);
        // The used reference is questioned; user.answers is empty at this point, and the focus is
        // put back on the reference field.
        EXPECT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].text, kMsgReferenceExists);
        EXPECT_EQ(d.focusedControl(), kIssueReferenceId);
        EXPECT_EQ(user.statusLine, "");
        // A save with the refused reference asks once more and posts nothing.
        d.setText(kLineItemId, "CSAVAR");
        d.setText(kLineQuantityId, "1");
        d.click(kLineSaveId);
        EXPECT_EQ(user.messages.size(), 2u);
        EXPECT_EQ(d.focusedControl(), kIssueReferenceId);
        // From here on the question is answered yes.
        user.answers = {true};
        d.setFocus(kReferenceBearerId);
        // Leaving the reference field asks a third time, and the yes accepts R-1.
        EXPECT_EQ(user.messages.size(), 3u);
        d.type("KV1");
        d.key(kKeyTab);
        EXPECT_EQ(d.text(kIssueBearerNameId), "Projekt");
        d.setFocus(kLineItemId);
        d.setText(kLineItemId, "CSAVAR");
        d.setFocus(kLineQuantityId);
        EXPECT_EQ(d.text(kLineNameId), "Csavar");
        d.setText(kLineQuantityId, "5");
        // The first save writes the header with R-1 and KV1 and asks nothing more.
        d.click(kLineSaveId);
        EXPECT_EQ(user.messages.size(), 3u);
        // After the first line the reference is locked, so each further line goes to the same
        // issue.
        EXPECT_TRUE(d.control(kIssueReferenceId)->readOnly);
        EXPECT_EQ(d.focusedControl(), kLineItemId);
        d.type("CSAVAR");
        d.setText(kLineQuantityId, "2");
        // Two more pieces go to the same issue, 5 + 2 = 7 in all.
        d.click(kLineSaveId);
        d.click(kLineExitId);
    });
    EXPECT_EQ(newIssueDialog(*db, *locks, parameters), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010 WHERE BF_01 = '04'"), 1);
    EXPECT_EQ(value("SELECT BF_18 FROM t010 WHERE BF_01 = '04'"), "R-1");
    EXPECT_EQ(value("SELECT BF_08 FROM t010 WHERE BF_01 = '04'"), "KV1");
    EXPECT_EQ(number("SELECT SUM(BT_05) FROM t011 WHERE BT_01 = '04'"), 7);
    EXPECT_EQ(number("SELECT COUNT(DISTINCT BT_02) FROM t011 WHERE BT_01 = '04'"), 1);
    // Three questions in all: the tab, the refused save and the accepted one.
    EXPECT_EQ(messages(), Texts(3, kMsgReferenceExists));

    const std::string issue = value("SELECT BF_02 FROM t010 WHERE BF_01 = '04'");
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Kiadás - Módosítás");
        EXPECT_EQ(d.text(kReferenceNumberId), issue);
        EXPECT_EQ(d.text(kIssueBearerNameId), "Projekt");
        // The number is shown, but the focus starts on an editable field.
        EXPECT_NE(d.focusedControl(), kReferenceNumberId);
        d.setText(kIssueReferenceId, "R-2");
        d.setText(kReferenceBearerId, "KV2");
        d.click(kIssueNextId);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(changeIssueDialog(*db, *locks, parameters, issue), 1);
    EXPECT_EQ(value("SELECT BF_18 FROM t010 WHERE BF_01 = '04'"), "R-2");
    EXPECT_EQ(value("SELECT BF_08 FROM t010 WHERE BF_01 = '04'"), "KV2");
    // An issue written through the reference form is modified on the reference-modify template,
    // not on the header form.
    EXPECT_EQ(dialogs.lastRun().name, kIssueReferenceModifyTemplate);
}

}  // namespace
}  // namespace kerto::test
