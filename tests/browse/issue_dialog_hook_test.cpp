// The issue browser's actions reaching their dialogs through the document dialog hook, as the
// program binds it: the form the row and the reference-number switch call for, the refusals
// before any dialog, and the storno mode that changes nothing.
#include "browse/issue_dialog_hook.h"

#include <string>
#include <vector>

#include "browse/action_table.h"
#include "browse/builders.h"
#include "browse/document_actions.h"
#include "browse/table_browser.h"
#include "documents/document_model.h"
#include "documents/issue.h"
#include "documents/issue_dialogs.h"
#include "rtl/format.h"
#include "tests/documents/documents_fixture.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

class IssueDialogHookTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // DAVADUD is the switch between the issue number form and the reference-number form; the
        // tests below change it to 1 to get the other form.
        useParameters({{"DAVADUD", "0"}});
        useParameters({{"KID_START", "20240101"}});
        // The issue posted below is dated 2024-05-03, inside this period; narrowing KID_END to
        // 20240430 later puts that date outside it.
        useParameters({{"KID_END", "20241231"}});
        registerDocumentActions();
        setDocumentDialogHook([](const std::string& action, TableBrowser* b) {
            // A refusal (-1) and a closed dialog (0) both come back as 0, so the action results
            // below cannot tell them apart; the test checks messages and dialog runs instead.
            return openIssueDialog(action, b) > 0 ? 1 : 0;
        });
        // Both forms get the same controls, so a script can read the number or reference field
        // whichever form opens.
        for (const char* name : {kIssueHeaderTemplate, kIssueReferenceModifyTemplate})
            dialogs.addTemplate(name, {{kIssueNumberId, ControlKind::Edit, ""},
                                       {kReferenceNumberId, ControlKind::Edit, ""},
                                       {kIssueNextId, ControlKind::Button, "&Tovább"},
                                       {kIssueExitId, ControlKind::Button, "&Kilép"}});
        receive("CSAVAR", "5", "2");
        IssueInput in;
        in.date = "2024-05-03";
        in.warehouse = "0001";
        in.item = "CSAVAR";
        in.quantity = "2";
        PostedLine posted;
        // The posted number is kept because every dialog title checked below ends with it.
        EXPECT_EQ(postIssueLine(*db, *locks, parameters, in, posted), 1);
        issue = posted.number;
        // Clears the setup's messages, so each test's messages() sees only its own.
        user.clear();
    }
    void TearDown() override {
        // Resets the hook so it does not outlive this fixture.
        setDocumentDialogHook(nullptr);
        DocumentsTest::TearDown();
    }
    // A browser over the table on its first row of kind "04".
    std::unique_ptr<TableBrowser> issueRow(int table) {
        auto b = buildTableBrowser(*db, table, "IIIII");
        b->locks = locks.get();
        b->parameters = &parameters;
        b->visibleRows = 10;
        b->fetchPage();
        const char* kind = table == kT010 ? "BF_01" : "BT_01";
        // The scan starts at row 1 and stops at 10; if no row of the kind is found, the EXPECT
        // below fails on whatever row 9 holds.
        for (b->currentRow = 1; b->currentRow < 10; ++b->currentRow)
            if (trim(b->value(kind)) == kKindIssue) break;
        EXPECT_EQ(trim(b->value(kind)), kKindIssue);
        return b;
    }
    // Defining run here hides the base class's SQL run; the using declaration brings it back.
    int run(const char* action, TableBrowser* b) { return findAction(action)->handler(b); }
    using DocumentsTest::run;
    // A script that notes the dialog's title and number and leaves.
    void leaveNoting(int numberId) {
        dialogs.scripts.push_back([this, numberId](FakeDialog& d, DialogEvents&) {
            seen.push_back(d.title() + " " + d.text(numberId));
            d.click(kIssueExitId);
        });
    }
    ScriptedDialogSystem dialogs;
    std::string issue;
    std::vector<std::string> seen;
};
KERTO_DB_TEST_SUITE(IssueDialogHookTest);

TEST_P(IssueDialogHookTest, ModifyOpensTheFormOfTheSwitchAndTheRow) {
    auto headers = issueRow(kT010);
    leaveNoting(kIssueNumberId);
    // With the switch at 0 the header template opens and its number field holds the issue.
    EXPECT_EQ(run("T010KI_MODIFY", headers.get()), 0);
    useParameters({{"DAVADUD", "1"}});
    leaveNoting(kReferenceNumberId);
    // With the switch at 1 the same row opens the reference-modify template, so the script reads
    // the reference field.
    EXPECT_EQ(run("T010KI_MODIFY", headers.get()), 0);
    // From a line row away from the quantity column: the line's issue.
    auto lines = issueRow(kT011);
    // Column 0 is used so the line row opens its issue's form rather than anything tied to the
    // quantity column.
    lines->currentColumn = 0;
    leaveNoting(kReferenceNumberId);
    EXPECT_EQ(run("T010KI_MODIFY", lines.get()), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"Kiadás - Módosítás " + issue,
                                              "Kiadás - Módosítás " + issue,
                                              "Kiadás - Módosítás " + issue}));
    EXPECT_EQ(dialogs.runs.at(0).name, kIssueHeaderTemplate);
    EXPECT_EQ(dialogs.runs.at(2).name, kIssueReferenceModifyTemplate);
    EXPECT_TRUE(messages().empty());

    // A printed issue or a date outside the period stops before any dialog.
    run({"UPDATE t010 SET BF_09 = 'I' WHERE BF_01 = '04'"});
    headers = issueRow(kT010);
    // Once the issue is printed, the action shows the printed message and opens nothing.
    EXPECT_EQ(run("T010KI_MODIFY", headers.get()), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgPrintedNoChange});
    useParameters({{"KID_END", "20240430"}});
    user.clear();
    EXPECT_EQ(run("T010KI_MODIFY", headers.get()), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Könyvelési időszakon kívüli dátum!"});
    // The run count is still 3, so neither refusal reached a dialog.
    EXPECT_EQ(dialogs.runs.size(), 3u);
}

TEST_P(IssueDialogHookTest, StornoModeClosesAndChangesNothing) {
    auto headers = issueRow(kT010);
    const std::string before = snapshot();
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Kiadás - Stornó");
        EXPECT_EQ(d.text(kIssueNextId), "&Tovább");
        d.click(kIssueNextId);
        // Next ends the storno dialog at once; the snapshot below shows the database is unchanged.
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(run("T010KI_DELETE", headers.get()), 0);
    EXPECT_EQ(dialogs.runs.size(), 1u);
    EXPECT_EQ(snapshot(), before);
    // An action that is not an issue action gets -1 straight from openIssueDialog.
    EXPECT_EQ(openIssueDialog("T010BEVET_APPEND", headers.get()), -1);
}

TEST_P(IssueDialogHookTest, AppendOpensTheFormOfTheSwitch) {
    auto headers = issueRow(kT010);
    // The plain reference template is never registered, so unknown templates must be accepted for
    // the switched form to run.
    dialogs.acceptUnknownTemplates = true;
    EXPECT_EQ(run("T010KI_APPEND", headers.get()), 0);
    useParameters({{"DAVADUD", "1"}});
    EXPECT_EQ(run("T010KI_APPEND", headers.get()), 0);
    useParameters({{"EGYSZERU", "1"}});
    EXPECT_EQ(run("T010KI_APPEND", headers.get()), 0);
    // EGYSZERU set to 1 refuses with a message before any dialog, which is why only two runs
    // appear.
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgSimplifiedRecords});
    ASSERT_EQ(dialogs.runs.size(), 2u);
    EXPECT_EQ(dialogs.runs[0].name, kIssueHeaderTemplate);
    EXPECT_EQ(dialogs.runs[1].name, kIssueReferenceTemplate);
}

}  // namespace
}  // namespace kerto::test
