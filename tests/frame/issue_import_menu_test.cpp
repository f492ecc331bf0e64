// The menu function of the issue import runs its dialog, and what the dialog imports is posted.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "documents/issue_import_dialog.h"
#include "documents/receipt.h"
#include "forms/form.h"
#include "frame/database_setup.h"
#include "frame/dispatcher.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// The fixture rebuilds the dictionary tables with setUpDatabase and inserts the t106, t109, t104
// and t110 rows the import refers to: item CSAVAR of type T1 and the bearer KV1 that the dialog
// script types.
class IssueImportMenuTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        dropDictionaryTables();
        setUpDatabase(*db);
        run({"INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('5', 'Általános', 27)",
             "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('T1', 'Áru', '5', "
             "'N')",
             "INSERT INTO t104 (T104_01, T104_02) VALUES ('KV1', 'Projekt')",
             "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04) VALUES ('CSAVAR', 'Csavar', "
             "'T1', 'db')"});
        // The lock file lives in its own temporary directory, which also receives the CSV written
        // by the test.
        locks = std::make_unique<LockFile>(lockDir.path() + kLockFileName);
        parameters = sessionParameters(*db);
        // Clears messages recorded during set-up, so the test's single-message check sees only the
        // import's.
        user.clear();
    }
    void TearDown() override {
        // Released before the base fixture tears the database down.
        locks.reset();
        removeValue("", 'C');
        DbTest::TearDown();
    }
    TempDir lockDir;
    std::unique_ptr<LockFile> locks;
    SystemParameters parameters;
};
KERTO_DB_TEST_SUITE(IssueImportMenuTest);

TEST_P(IssueImportMenuTest, MenuFunctionPostsTheChosenFile) {
    // A receipt of 10 CSAVAR into warehouse 1 on 2024-05-02, the day before the issues in the CSV.
    ReceiptInput in;
    in.date = "2024-05-02";
    in.warehouse = "1";
    in.item = "CSAVAR";
    in.quantity = "10";
    in.price = "2";
    PostedLine posted;
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, in, posted), 1);
    const std::string csv = lockDir.path() + "nav.csv";
    // A header row and two issue lines with negative quantities, -2 and -3, dated 2024.05.03.
    std::ofstream(csv) << "Item Number;Description;Posting Date;Qty\n"
                          "CSAVAR;Csavar;2024.05.03;-2\n"
                          "CSAVAR;Csavar;2024.05.03;-3\n";

    ScriptedDialogSystem dialogs;
    // The fake template supplies the controls the import dialog addresses by id; the script fills
    // reference, warehouse and bearer, then presses Import.
    dialogs.addTemplate(kIssueImportTemplate, {{kImportReferenceId, ControlKind::Edit, ""},
                                               {kImportWarehouseId, ControlKind::Edit, ""},
                                               {kImportBearerId, ControlKind::Edit, ""},
                                               {kMessageLine, ControlKind::Label, ""},
                                               {kImportStartId, ControlKind::Button, "&Import"},
                                               {kImportExitId, ControlKind::Button, "&Kilép"}});
    // files is what the fake file chooser returns, so the import opens this CSV.
    dialogs.files = {csv};
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.setText(kImportReferenceId, "NAV-1");
        d.setText(kImportWarehouseId, "1");
        d.setText(kImportBearerId, "KV1");
        d.click(kImportStartId);
    });
    // The import is reached through its menu function name, the way the dispatcher finds it.
    ProgramFunction function = findProgramFunction("T010_KIIMP");
    ASSERT_NE(function, nullptr);
    // Called with full rights IIIII; 1 means the import ran.
    EXPECT_EQ(function(*db, *locks, parameters, "ADMIN", "IIIII", "", "", 0), 1);
    ASSERT_EQ(dialogs.runs.size(), 1u);
    EXPECT_EQ(dialogs.runs[0].name, "KIAD_IMPORT");
    // The chooser opens in the import folder of the system parameters.
    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    EXPECT_EQ(dialogs.openRequests[0].directory, parameters.issueImportFolder);
    // One issue header (type 04) carrying the typed reference and bearer, and one line per CSV
    // row, two in all.
    EXPECT_EQ(db->count("t010", "BF_01 = '04' AND BF_18 = 'NAV-1' AND BF_08 = 'KV1'"), 1);
    EXPECT_EQ(db->count("t011", "BT_01 = '04'"), 2);
    ASSERT_EQ(user.messages.size(), 1u);
    // rfind at position 0 tests that the single message starts with kMsgImportDone.
    EXPECT_EQ(user.messages[0].text.rfind(kMsgImportDone, 0), 0u);
}

}  // namespace
}  // namespace kerto::test
