// The program's file dialog browsing the folder of the open database: the dialog must not open
// the database file, for closing it would drop the locks SQLite holds on it, and another
// workstation finishing its work would then delete the write-ahead log under this one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/connection.h"
#include "db/return_codes.h"
#include "platform/dialog.h"
#include "tests/gui/gui_steps.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

TEST(FileDialogGui, BrowsingTheDatabaseFolderKeepsTheDatabaseLocked) {
    TempDir dir;
    const std::string alias = dir.path() + "ceg.db";
    ensureOdbcBound();
    Connection db(alias, "", "", 1);
    ASSERT_TRUE(odbcOk(db.connect()));
    ASSERT_TRUE(odbcOk(db.execute("CREATE TABLE kt_fd (K VARCHAR(4))", 1)));
    ASSERT_TRUE(std::filesystem::exists(alias + "-wal"));

    whenDialogShows([](QWidget* dialog) {
        // Long enough for the folder's files to be listed with their types.
        QTest::qWait(1500);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(fileSaveDialog(dir.path() + "lista.pdf", "Mentés PDF-be"), "");

    // Another workstation opens the database and leaves it.
    const std::string other = std::string("ASAN_OPTIONS=detect_leaks=0 '") + KERTOCTL + "' sql '" +
                              alias + "' \"select COUNT(*) from kt_fd\" >/dev/null 2>&1";
    EXPECT_EQ(std::system(other.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(alias + "-wal"));

    // What this workstation commits afterwards is what the others read.
    ASSERT_TRUE(odbcOk(db.execute("INSERT INTO kt_fd VALUES ('0001')", 1)));
    Connection again(alias, "", "", 1);
    ASSERT_TRUE(odbcOk(again.connect()));
    EXPECT_EQ(again.count("kt_fd", ""), 1);
}

}  // namespace
}  // namespace kerto::test
