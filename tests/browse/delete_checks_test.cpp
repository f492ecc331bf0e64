// The delete handlers of the master tables on a real database: a row in use stays, a free one
// goes, the regions of both tables are held meanwhile.
#include "browse/delete_checks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "browse/action_table.h"
#include "browse/builders.h"
#include "browse/lookup_hooks.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/schema.h"
#include "dict/dictionary.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"
#include "tests/support/dictionary_guard.h"

namespace kerto::test {
namespace {

// table is a table number from the dictionary; rows are run in order before the deletes are tried.
struct DeleteCase {
    int table;
    std::vector<std::string> rows;  // the master rows and the row that uses the first of them
    std::vector<std::string> used;  // key values of the row in use
    std::vector<std::string> free;  // key values of the row nobody names
};

// An ODBC date escape for the date column of the t010 header rows.
const std::string kDay = "{d'2024-05-01'}";

// Most cases hold two code rows, "Használt" for the key that is used and "Szabad" for the free
// one, plus one row elsewhere that names the used key. header writes a t010 row. line writes a
// t011 row: for BT_04 the value goes into BT_04; otherwise BT_04 gets 'X' and the value goes into
// the named column.
std::vector<DeleteCase> deleteCases() {
    auto header = [](const std::string& column, const std::string& value) {
        return "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_09, " + column +
               ") VALUES ('99', '000001', '0', " + kDay + ", 'N', '" + value + "')";
    };
    auto line = [](const std::string& column, const std::string& value) {
        const bool item = column == "BT_04";
        return "INSERT INTO t011 (BT_01, BT_02, BT_04, BT_17, BT_20" +
               std::string(item ? "" : ", " + column) + ") VALUES ('01', '000001', '" +
               (item ? value : std::string("X")) + "', '0000001', 0" +
               (item ? std::string() : ", '" + value + "'") + ")";
    };
    auto with = [](std::vector<std::string> rows, const std::string& use) {
        rows.push_back(use);
        return rows;
    };
    auto codeRows = [&](const char* prefix, const char* a, const char* b) {
        const std::string name = prefix;
        // The prefix names both the columns and the table, e.g. "T004" gives columns T004_01 and
        // T004_02 in table "t004".
        const std::string table = "t" + name.substr(1);
        std::vector<std::string> rows;
        rows.push_back("INSERT INTO " + table + " (" + name + "_01, " + name + "_02) VALUES ('" +
                       a + "', 'Használt')");
        rows.push_back("INSERT INTO " + table + " (" + name + "_01, " + name + "_02) VALUES ('" +
                       b + "', 'Szabad')");
        return rows;
    };
    return {
        {kT004,
         with(codeRows("T004", "11111111", "22222222"),
              "INSERT INTO t110 (T110_01, T110_22) VALUES ('A1', '11111111')"),
         {"11111111"},
         {"22222222"}},
        {kT101,
         with(codeRows("T101", "11111111", "22222222"), header("BF_07", "11111111")),
         {"11111111"},
         {"22222222"}},
        {kT102, with(codeRows("T102", "KH1", "KH2"), header("BF_06", "KH1")), {"KH1"}, {"KH2"}},
        {kT104, with(codeRows("T104", "KV1", "KV2"), header("BF_08", "KV1")), {"KV1"}, {"KV2"}},
        {kT106,
         with(codeRows("T106", "5", "6"),
              "INSERT INTO t109 (T109_01, T109_03) VALUES ('8471', '5')"),
         {"5"},
         {"6"}},
        {kT107, with(codeRows("T107", "99", "98"), header("BF_05", "00001")), {"99"}, {"98"}},
        {kT108, with(codeRows("T108", "0001", "0002"), line("BT_03", "0001")), {"0001"}, {"0002"}},
        {kT109,
         with(codeRows("T109", "8471", "8472"),
              "INSERT INTO t110 (T110_01, T110_03) VALUES ('A1', '8471')"),
         {"8471"},
         {"8472"}},
        {kT110, with(codeRows("T110", "A1", "A2"), line("BT_04", "A1")), {"A1"}, {"A2"}},
        {kT111,
         with(codeRows("T111", "00001", "00002"), header("BF_05", "00001")),
         {"00001"},
         {"00002"}},
        {kT112, with(codeRows("T112", "01", "02"), header("BF_12", "01")), {"01"}, {"02"}},
        {kT114,
         with(codeRows("T114", "0001", "0002"),
              "INSERT INTO t115 (T115_01, T115_02) VALUES ('0001', '0009')"),
         {"0001"},
         {"0002"}},
        {kT117,
         with(codeRows("T117", "VISA", "MC"),
              "INSERT INTO t110 (T110_01, T110_27) VALUES ('A1', 'VISA')"),
         {"VISA"},
         {"MC"}},
        // A subgroup is in use under its own main group only.
        {kT115,
         {"INSERT INTO t115 (T115_01, T115_02) VALUES ('0001', '0001')",
          "INSERT INTO t115 (T115_01, T115_02) VALUES ('0002', '0001')",
          "INSERT INTO t110 (T110_01, T110_16, T110_17) VALUES ('A1', '0001', '0001')"},
         {"0001", "0001"},
         {"0002", "0001"}},
    };
}

// The key columns of a table (its primary key).
std::vector<std::string> keyColumns(int table) {
    // primaryKey is a list of field indexes that ends at kPrimaryKeyEnd.
    std::vector<std::string> names;
    for (const std::uint32_t* k = tableDef(table)->primaryKey; *k != kPrimaryKeyEnd; ++k)
        names.push_back(tableDef(table)->fields[*k].name);
    return names;
}

// The row of the page with the key values; -1 when the page does not show it.
int pageRowOf(const TableBrowser& b, int table, const std::vector<std::string>& key) {
    const std::vector<std::string> names = keyColumns(table);
    for (int r = 0; r < b.visibleRows; ++r) {
        bool same = true;
        for (std::size_t k = 0; k < names.size(); ++k) {
            int column = -1;
            for (std::size_t c = 0; c < b.columns.size(); ++c)
                if (b.columns[c].fetchName == names[k]) column = static_cast<int>(c);
            if (b.pageText(r, column) != key[k]) same = false;
        }
        if (same) return r;
    }
    return -1;
}

// Joins each key column with its value, e.g. two key columns A and B with values 0001 and 0002
// give "A = '0001' and B = '0002'".
std::string keyCondition(int table, const std::vector<std::string>& key) {
    std::string condition;
    const std::vector<std::string> names = keyColumns(table);
    for (std::size_t k = 0; k < names.size(); ++k)
        condition += (k ? " and " : "") + names[k] + " = '" + key[k] + "'";
    return condition;
}

class DeleteCheckTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The dictionary tables are dropped, and checkSchema has to recreate them.
        dropDictionaryTables();
        checkSchema(*db);
        bindLookupHooks({});
        // Lock regions are opened in the fixture's directory when there is one, and the fixture
        // stops unless they are usable.
        locks = openLockRegions(*db, dir ? dir->path() : std::string());
        ASSERT_TRUE(locks->usable()) << locks->failure();
        user.clear();
    }
    void TearDown() override {
        // The lock file is closed before the base fixture tears down.
        locks.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<TableBrowser> browse(int table) {
        auto b = buildTableBrowser(*db, table, "IIIII");
        // The delete handlers take lock regions through this pointer.
        b->locks = locks.get();
        b->resize(600, 220);
        return b;
    }
    // Puts the browser on the row and presses Delete; false when the page does not show it.
    bool deleteRow(TableBrowser& b, int table, const std::vector<std::string>& key) {
        const int row = pageRowOf(b, table, key);
        if (row < 0) return false;
        // currentRow counts from 1, so page row 0 becomes 1.
        b.currentRow = row + 1;
        b.key(kKeyDelete, {});
        return true;
    }
    // Takes region n in another process (another workstation), which keeps it until it is
    // killed; its process id, or -1.
    int holdRegionElsewhere(int n) {
        // On MariaDB the region is held on the server by a helper. Otherwise a forked child locks
        // region n through its own LockFile on the same file and sends 'y' or 'n' through the
        // pipe. It then sleeps until it is killed, so the region stays taken.
        if (isMaria()) return holdServerRegionInChild(alias, n);
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            LockFile other(dir->path() + lockFileName(alias));
            const char answer = other.lockRegion(n) == 1 ? 'y' : 'n';
            // _exit leaves the child without running the copied process's exit handlers and
            // destructors.
            if (write(ready[1], &answer, 1) != 1) _exit(2);
            for (;;) pause();
        }
        close(ready[1]);
        char answer = 0;
        // The parent blocks on the child's single byte. A child that could not take the region is
        // killed and reaped, and -1 is returned.
        const bool held = pid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
        if (held) return pid;
        if (pid > 0) release(pid);
        return -1;
    }
    static void release(int pid) {
        // SIGKILL cannot be caught; waitpid then reaps the child, so no zombie is left.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // The other workstation ends with the scope, however the test leaves it.
    struct Holder {
        explicit Holder(int id) : pid(id) {}
        ~Holder() {
            if (pid > 0) release(pid);
        }
        int pid;
    };

    DictionaryGuard unbound;
    std::unique_ptr<LockFile> locks;
};
KERTO_DB_TEST_SUITE(DeleteCheckTest);

TEST_P(DeleteCheckTest, ARowInUseStaysAndAFreeOneGoes) {
    for (const DeleteCase& c : deleteCases()) {
        const std::string name = tableName(c.table);
        // Each case names its own rows only.
        run({"DELETE FROM t010", "DELETE FROM t011", "DELETE FROM t109", "DELETE FROM t110",
             "DELETE FROM t115"});
        run(c.rows);
        ASSERT_NE(tableDef(c.table)->onDelete, nullptr) << name;
        auto b = browse(c.table);

        user.clear();
        // Yes to the delete question: the used row yields the question and then the in-use
        // message, and the row stays.
        user.answers = {true};
        ASSERT_TRUE(deleteRow(*b, c.table, c.used)) << name;
        ASSERT_EQ(user.messages.size(), 2u) << name;
        EXPECT_EQ(user.messages[0].title, kDeleteTitle);
        EXPECT_EQ(user.messages[0].text, kDeleteQuestion);
        EXPECT_EQ(user.messages[1].text, kInUseMessage) << name;
        EXPECT_EQ(db->count(name, keyCondition(c.table, c.used)), 1) << name;

        // No does nothing.
        user.clear();
        // No to the question: only the question is shown.
        user.answers = {false};
        ASSERT_TRUE(deleteRow(*b, c.table, c.free)) << name;
        EXPECT_EQ(user.messages.size(), 1u) << name;
        EXPECT_EQ(db->count(name, keyCondition(c.table, c.free)), 1) << name;

        user.clear();
        user.answers = {true};
        ASSERT_TRUE(deleteRow(*b, c.table, c.free)) << name;
        EXPECT_EQ(user.messages.size(), 1u) << name;  // the question only
        EXPECT_EQ(db->count(name, keyCondition(c.table, c.free)), 0) << name;
        EXPECT_EQ(pageRowOf(*b, c.table, c.free), -1) << name;
        EXPECT_GE(pageRowOf(*b, c.table, c.used), 0) << name;
        // The regions were let go.
        EXPECT_EQ(locks->lockRegion(c.table), 1) << name;
        locks->unlockRegion(c.table);
    }
}

TEST_P(DeleteCheckTest, TheActionNamesAreBound) {
    for (const char* name :
         {"T101DELETE", "T102DELETE", "T106DELETE", "T107DELETE", "T108DELETE", "T109DELETE",
          "T110DELETE", "T111DELETE", "T112DELETE", "T114DELETE", "T115DELETE"}) {
        // The first four letters name the table, e.g. "T108DELETE" gives "T108".
        const int table = tableNumber(std::string(name).substr(0, 4));
        EXPECT_EQ(findAction(name)->handler, tableDef(table)->onDelete) << name;
        EXPECT_NE(findAction(name)->handler, nullptr) << name;
    }
    // More tables have delete checks than action names are listed here.
    EXPECT_EQ(tablesWithDeleteChecks().size(), 14u);
}

TEST_P(DeleteCheckTest, NothingIsDeletedWithoutBothRegions) {
    // Case 6 is kT108; its row 0001 is named by a t011 line.
    run(deleteCases()[6].rows);  // warehouses, 0002 free
    const std::vector<std::string> free = {"0002"};
    // The lines of documents are held at another workstation.
    {
        // Region kT011 is held elsewhere, so the handler cannot take both regions. The child is
        // killed at the end of this block, before the messages are checked.
        const Holder holder(holdRegionElsewhere(kT011));
        ASSERT_GT(holder.pid, 0);
        auto b = browse(kT108);
        user.answers = {true};
        ASSERT_TRUE(deleteRow(*b, kT108, free));
    }
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_EQ(user.messages[1].text, kLockFailedMessage);
    EXPECT_EQ(db->count("t108", "T108_01 = '0002'"), 1);
    // The warehouse region taken first was given back.
    EXPECT_EQ(locks->lockRegion(kT108), 1);
    locks->unlockRegion(kT108);

    // A browser without lock regions refuses too.
    auto b = browse(kT108);
    // Without a lock file, the handler refuses with the same message.
    b->locks = nullptr;
    user.clear();
    user.answers = {true};
    ASSERT_TRUE(deleteRow(*b, kT108, free));
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_EQ(user.messages[1].text, kLockFailedMessage);
    EXPECT_EQ(db->count("t108", "T108_01 = '0002'"), 1);
}

TEST_P(DeleteCheckTest, ACountThatFailsRefusesTheDelete) {
    // Case 4 is kT106, whose use is counted in t109. Dropping t109 makes that count fail, and the
    // delete is refused with an ODBC error.
    run(deleteCases()[4].rows);  // VAT codes, 6 free
    dropTable("t109");
    db->loadTableNames();
    auto b = browse(kT106);
    user.clear();
    user.answers = {true};
    ASSERT_TRUE(deleteRow(*b, kT106, {"6"}));
    EXPECT_EQ(user.textsTitled("ODBC error").size(), 1u);
    EXPECT_EQ(user.messages.back().text, kReferenceCheckFailed);
    EXPECT_EQ(db->count("t106", "T106_01 = '6'"), 1);
}

TEST_P(DeleteCheckTest, AKeyWithAQuoteDeletesOnlyItsOwnRow) {
    // 'A''B' stores A'B; only that row may go, and AB and X must remain, so the count is 2.
    run({"INSERT INTO t102 (T102_01, T102_02) VALUES ('A''B', 'Idézőjeles')",
         "INSERT INTO t102 (T102_01, T102_02) VALUES ('AB', 'Másik')",
         "INSERT INTO t102 (T102_01, T102_02) VALUES ('X', 'Harmadik')"});
    auto b = browse(kT102);
    user.answers = {true};
    ASSERT_TRUE(deleteRow(*b, kT102, {"A'B"}));
    EXPECT_EQ(db->count("t102", ""), 2);
    EXPECT_EQ(db->count("t102", "T102_01 = 'A''B'"), 0);
}

}  // namespace
}  // namespace kerto::test
