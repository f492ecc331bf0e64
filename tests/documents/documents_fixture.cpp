/*
 * Sets up the database fixture for the document tests and gives them helpers. SetUp builds the
 * schema, pins today to 2024-05-10 and seeds document kinds, a VAT rate, tariffs, warehouse 0001
 * and four items. It then opens a lock file in the test's own directory and reads the session
 * parameters. The helpers read single values, snapshot whole tables for "nothing changed" checks,
 * and strip the driver's text off failure messages. They also post receipt and issue lines through
 * enterDocumentLine with the fixture's locks and parameters, so they are usable only after SetUp
 * has created both.
 */
#include "tests/documents/documents_fixture.h"

#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/return_codes.h"
#include "db/schema.h"
#include "documents/amounts.h"
#include "rtl/clock.h"
#include "rtl/dates.h"
#include "rtl/settings.h"

namespace kerto::test {

// Formats through BF_13, a four-decimal column. The result starts empty, and columnText leaves the
// text untouched for a value that does not fit, so such a value comes back as "".
std::string four(long double v) {
    std::string out;
    columnText(kT010, "BF_13", v, out);
    return out;
}

void DocumentsTest::SetUp() {
    DbTest::SetUp();
    dropDictionaryTables();
    checkSchema(*db);
    resetSettings();
    // A fixed day makes any posting that depends on today give the same result on every run.
    // TearDown unpins it with nullptr.
    setTodayClock([] { return dayNumber(2024, 5, 10); });
    // URES and NOTARIFF are given only their first four columns. NOTARIFF names tariff XX, which
    // has no row in t109, while the other three items use the seeded tariffs T1 and SZ.
    run(
        {"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('01', 'Bevét bizonylat', "
         "'1', 0)",
         "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadás', '2', 0)",
         "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('06', 'Visszavét', '1', 0)",
         "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('12', 'Megrendelés', '0', "
         "0)",
         "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('91', 'Rekord pozíció', "
         "'0', 100)",
         "INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('5', 'Általános', 27)",
         "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('T1', 'Áru', '5', 'N')",
         "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('SZ', 'Munka', '5', 'I')",
         "INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Központi raktár')",
         "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, T110_07, "
         "T110_08) VALUES ('CSAVAR', 'Csavar', 'T1', 'db', 0, 1.5, 0, 0)",
         "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, T110_07, "
         "T110_08) VALUES ('SZERELES', 'Szerelés', 'SZ', 'óra', 0, 0, 0, 0)",
         "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04) VALUES ('URES', 'Üres', 'T1', "
         "'db')",
         "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04) VALUES ('NOTARIFF', 'Nincs', "
         "'XX', 'db')"});
    // The lock file lives in this test's temporary directory, so parallel tests never share it.
    // TearDown releases it before the base fixture tears the database down.
    locks = std::make_unique<LockFile>(lockDir.path() + kLockFileName);
    useParameters({{"ELSZAR", "BT_10"}, {"EGYSZERU", "0"}});
    user.clear();
}

// Replaces the whole parameter set with what sessionParameters returns. receive, postReceipt and
// issue read `parameters` when they are called, so only later postings see the change.
void DocumentsTest::useParameters(const ParameterValues& changed) {
    parameters = sessionParameters(*db, changed);
}

void DocumentsTest::TearDown() {
    locks.reset();
    setTodayClock(nullptr);
    DbTest::TearDown();
}

std::string DocumentsTest::value(const std::string& sql) {
    std::string v;
    // The return code is ignored: when the query yields no row, v stays "".
    db->queryValue(sql, v);
    return v;
}

// Goes through amountValue, so "" (no row) and unreadable text both read as 0.
long double DocumentsTest::number(const std::string& sql) {
    return amountValue(value(sql));
}

// Each query's text heads its block, followed by every row as its fields each ending in "|". The
// ORDER BY keys make equal table contents give equal strings whatever order the rows were written
// in.
std::string DocumentsTest::snapshot() {
    std::string all;
    for (const char* query :
         {"SELECT * FROM t010 ORDER BY BF_01, BF_02", "SELECT * FROM t011 ORDER BY BT_01, BT_17",
          "SELECT * FROM t021 ORDER BY T021_01, T021_02", "SELECT * FROM t110 ORDER BY T110_01",
          "SELECT * FROM t107 ORDER BY T107_01", "SELECT * FROM t121 ORDER BY T121_01"}) {
        CursorGuard c(*db, db->openScratchCursor(query));
        all += std::string(query) + "\n";
        // The walk stops at the first return code that is not OK, or when the cursor has no
        // current row.
        for (int rc = c->goTop(); odbcOk(rc) && c->onRow(); rc = c->skip(1)) {
            for (int i = 1; i <= c->columnCount(); ++i) all += c->field(i) + "|";
            all += "\n";
        }
    }
    db->commit();
    return all;
}

// Cuts each message at its last CRLF when the tail starts with "[" or is the generic unknown-error
// text. For example "Hiba\r\n[SQLite] constraint" becomes "Hiba". A message without a CRLF, or
// with another tail, is kept whole.
std::vector<std::string> DocumentsTest::ownMessages() const {
    std::vector<std::string> own = messages();
    for (std::string& text : own) {
        // The driver's text comes last, on a line of its own: "[SQLite]...", "[ma-...]...".
        const std::size_t at = text.rfind("\r\n");
        if (at == std::string::npos) continue;
        const std::string tail = text.substr(at + 2);
        if (tail.rfind("[", 0) == 0 || tail == "Ismeretlen adatbázis hiba.") text.erase(at);
    }
    return own;
}

// Posts a line of kind 01 dated 2024.05.02 into warehouse 0001. An empty number starts a new
// receipt. When ok is given, the result goes to the caller instead of being expected to be 1, so a
// test can check a refusal. The outcome's number is returned either way.
std::string DocumentsTest::receive(const std::string& item, const std::string& quantity,
                              const std::string& price, const std::string& number, int* ok) {
    LineEntry entry;
    entry.header.set("BF_01", "01");
    entry.header.set("BF_02", number);
    entry.header.set("BF_04", "2024.05.02");
    entry.line.set("BT_03", "0001");
    entry.line.set("BT_04", item);
    entry.line.set("BT_05", quantity);
    entry.line.set("BT_10", price);
    entry.regions = lockSetReceipt();
    EntryOutcome outcome;
    const int done = enterDocumentLine(*db, *locks, parameters, entry, outcome);
    if (ok)
        *ok = done;
    else
        EXPECT_EQ(done, 1) << "receipt " << item << " " << quantity;
    return outcome.number;
}

// Unlike receive, this passes warehouse "1" and an ISO date to postReceiptLine, so those inputs go
// through the receipt posting's own checks.
int DocumentsTest::postReceipt(const std::string& quantity, const std::string& price,
                          PostedLine& posted) {
    ReceiptInput in;
    in.date = "2024-05-02";
    in.warehouse = "1";
    in.item = "CSAVAR";
    in.quantity = quantity;
    in.price = price;
    return postReceiptLine(*db, *locks, parameters, in, posted);
}

// Issues are dated 2024.05.03, a day after receive's receipts. BT_15 is set only when a serial is
// given, so by default the line carries no value for it.
EntryOutcome DocumentsTest::issue(const std::string& item, const std::string& quantity,
                             const std::string& number, int* ok, const std::string& serial) {
    LineEntry entry;
    if (!serial.empty()) entry.line.set("BT_15", serial);
    entry.header.set("BF_01", "04");
    entry.header.set("BF_02", number);
    entry.header.set("BF_04", "2024.05.03");
    entry.header.set("BF_06", "KH1");
    entry.line.set("BT_03", "0001");
    entry.line.set("BT_04", item);
    entry.line.set("BT_05", quantity);
    entry.regions = lockSetIssue();
    EntryOutcome outcome;
    const int done = enterDocumentLine(*db, *locks, parameters, entry, outcome);
    if (ok)
        *ok = done;
    else
        EXPECT_EQ(done, 1) << "issue " << item << " " << quantity;
    return outcome;
}

}  // namespace kerto::test
