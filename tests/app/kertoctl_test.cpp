// kertoctl as a user runs it: bad arguments are refused with a message that names what is
// wrong and a failure status, and only init ever creates a database file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/return_codes.h"
#include "db/schema.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

// Result of one kertoctl run. The status stays -1 when the pipe cannot be opened or the process
// did not exit normally.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs kertoctl with the arguments (already quoted for the shell) and its data directory in
// the temporary directory.
Outcome kertoctl(const TempDir& dir, const std::string& arguments) {
    // 2>&1 merges standard error into the pipe, so a refusal message is searched in the same text
    // as the normal output. The data directory lies under the temporary directory, and standard
    // input is /dev/null so the program cannot wait on a question.
    std::string command = "XDG_DATA_HOME='" + dir.path() + "xdg' ASAN_OPTIONS=detect_leaks=0 '" +
                          KERTOCTL + "' " + arguments + " 2>&1 </dev/null";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out.output += buffer;
    int raw = pclose(pipe);
    // A process ended by a signal gets -1.
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

TEST(Kertoctl, BadArgumentsNameWhatIsWrongAndCreateNothing) {
    TempDir dir;
    const std::string d = dir.path();
    // An empty password file, for the case that refuses it.
    std::ofstream(d + "empty.txt").close();
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"info '" + d + "nincs/a.db'", 1, d + "nincs/a.db"},
        {"check '" + d + "b.db'", 1, d + "b.db"},
        {"sql '" + d + "b.db' 'select 1'", 1, d + "b.db"},
        {"sql '" + d + "b.db'", 2, "Hiányzik az SQL utasítás"},
        {"sql", 2, "Hiányzik az SQL utasítás"},
        {"init '" + d + "c.db' --password-file '" + d + "nincs.txt'", 1, d + "nincs.txt"},
        {"init '" + d + "c.db' --password-file '" + d + "empty.txt'", 1, d + "empty.txt"},
        {"init '" + d + "c.db' --password-file", 2, "jelszófájl"},
        {"init '" + d + "c.db' --jelszo x", 2, "--jelszo"},
        {"info a.db b.db", 2, "legfeljebb egy"},
        {"export", 2, "export"},
    };
    for (const Case& c : cases) {
        Outcome out = kertoctl(dir, c.arguments);
        EXPECT_EQ(out.status, c.status) << c.arguments << "\n" << out.output;
        EXPECT_NE(out.output.find(c.says), std::string::npos) << c.arguments << "\n" << out.output;
    }
    // Checks that no refused run created a database, its directory, or the default database under
    // the temporary data directory.
    for (const char* file : {"nincs", "b.db", "c.db", "xdg/kerto/Kerto.db"})
        EXPECT_FALSE(std::filesystem::exists(d + file)) << file;
}

TEST(Kertoctl, InitThenStatementsThroughTheProgramsConnection) {
    TempDir dir;
    const std::string db = "'" + dir.path() + "k.db'";
    // The trailing newline is part of the file, so init must end the password at the line end for
    // the ADMIN login at other tests to work.
    std::ofstream(dir.path() + "pw.txt") << "titkos-jelszo\n";
    Outcome init = kertoctl(dir, "init " + db + " --password-file '" + dir.path() + "pw.txt'");
    ASSERT_EQ(init.status, 0) << init.output;
    EXPECT_NE(init.output.find("ADMIN"), std::string::npos);

    Outcome rows = kertoctl(
        dir, "sql " + db + " \"select SYS03_01, SYS03_03 from sys03 where SYS03_01 = 'ADMIN'\"");
    EXPECT_EQ(rows.status, 0) << rows.output;
    // The sql command prints the column names, then one tab-separated line per row.
    EXPECT_EQ(rows.output, "SYS03_01\tSYS03_03\nADMIN\tRendszergazda\n");

    Outcome changed = kertoctl(dir, "sql " + db + " \"update sys10 set HUMOR = HUMOR\"");
    EXPECT_EQ(changed.status, 0) << changed.output;
    // A self-assignment of HUMOR still reports 35 affected rows, the count of sys10 rows init
    // wrote.
    EXPECT_NE(changed.output.find("Érintett sorok: 35"), std::string::npos) << changed.output;

    Outcome bad = kertoctl(dir, "sql " + db + " \"select nincs from sys10\"");
    // A failing statement gives status 1 and the database's error text, not an empty result.
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("ODBC error"), std::string::npos) << bad.output;
}

// The maintenance functions and the reports without a screen: the same functions as the menu,
// "--yes" for their question, a report as the bytes of its text job.
TEST(Kertoctl, RecalcStornoAndReportsWithoutAScreen) {
    TempDir dir;
    const std::string db = "'" + dir.path() + "k.db'";
    std::ofstream(dir.path() + "pw.txt") << "titkos-jelszo\n";
    ASSERT_EQ(kertoctl(dir, "init " + db + " --password-file '" + dir.path() + "pw.txt'").status,
              0);
    for (const char* statement :
         {"INSERT INTO t106 (T106_01, T106_03) VALUES ('Q', 27)",
          "INSERT INTO t109 (T109_01, T109_03, T109_04) VALUES ('T1', 'Q', 'N')",
          "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_07, T110_08, "
          "T110_11) VALUES ('A', 'Alma', 'T1', 'kg', 0, 0, 0, 0)",
          "UPDATE t107 SET T107_04 = 1 WHERE T107_01 IN ('01', '91')",
          "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09, BF_13, BF_14) VALUES "
          "('01', '000001', '1', '2024-05-02', '00000', 'N', 30, 8.1)",
          "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_06, BT_07, BT_10, BT_16, BT_17, "
          "BT_20) VALUES ('01', '000001', '0001', 'A', 10, 0, 27, 3, '2024-05-02', '0000001', "
          "0)"}) {
        Outcome out = kertoctl(dir, "sql " + db + " \"" + statement + "\"");
        ASSERT_EQ(out.status, 0) << statement << "\n" << out.output;
    }
    // --yes answers the program's question in advance, and standard input is /dev/null anyway.
    Outcome recalc = kertoctl(dir, "recalc " + db + " --yes");
    EXPECT_EQ(recalc.status, 0) << recalc.output;
    EXPECT_NE(recalc.output.find("A készletek átszámolása lefutott!"), std::string::npos);
    // Recalculated from the single line, 10 at 3: stock 10.0, price 3.0.
    EXPECT_EQ(kertoctl(dir, "sql " + db + " \"select T110_05, T110_07 from t110\"").output,
              "T110_05\tT110_07\n10.0\t3.0\n");

    const std::string prn = dir.path() + "p26.txt";
    Outcome report =
        kertoctl(dir, "report " + db + " P26_KESZLETERT 203=A 204=A --txt '" + prn + "'");
    EXPECT_EQ(report.status, 0) << report.output;
    std::ifstream in(prn, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("0001.LAP"), std::string::npos);
    // The item's value is 10 × 3 = 30.00.
    EXPECT_NE(bytes.find("30.00"), std::string::npos) << bytes;
    // --pdf makes the graphic job, whatever the user's print mode says.
    const std::string pdf = dir.path() + "p26.pdf";
    Outcome graphic =
        kertoctl(dir, "report " + db + " P26_KESZLETERT 203=A 204=A --pdf '" + pdf + "'");
    EXPECT_EQ(graphic.status, 0) << graphic.output;
    std::ifstream pdfIn(pdf, std::ios::binary);
    std::string head(5, '\0');
    pdfIn.read(head.data(), 5);
    // Only the first five bytes are compared, the PDF file signature.
    EXPECT_EQ(head, "%PDF-");

    Outcome storno = kertoctl(dir, "storno " + db + " 01 000001 --yes");
    EXPECT_EQ(storno.status, 0) << storno.output;
    // The counter for '01' was 1, so the storno document is 01-000002.
    EXPECT_NE(storno.output.find("01-000002"), std::string::npos) << storno.output;
    Outcome again = kertoctl(dir, "storno " + db + " 01 000001 --yes");
    // A document already stornoed is refused with status 1.
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("Már stornózott bizonylat!"), std::string::npos) << again.output;

    struct Case {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"report " + db + " NINCS --txt x.txt", 2, "Ismeretlen lista: NINCS"},
        {"report " + db + " P26_KESZLETERT 999=A --txt x.txt", 2, "999=A"},
        {"report " + db + " P26_KESZLETERT --txt a.txt --pdf b.pdf", 2, "Egy kimenet"},
        {"report " + db + " P26_KESZLETERT --user NINCS --txt '" + dir.path() + "x.txt'", 1,
         "Nincs jogosultság"},
        {"report " + db + " P26_KESZLETERT 203=Z 204=Z --txt '" + dir.path() + "x.txt'", 1,
         "Nincs leválogatott tétel!"},
        {"report " + db + " P2A_KESZLETERT --txt '" + dir.path() + "x.txt'", 1,
         "nincsenek főkönyvi szám"},
        {"report " + db + " P2A_KESZLETERT 203=2024.13.45 --txt '" + dir.path() + "x.txt'", 1,
         "Hibás dátum!"},
        {"recalc " + db + " --headers --repair", 2, "--repair"},
        {"storno " + db + " 01", 2, "storno"},
        // A quote in a range or a storno key is a value like any other.
        {"report " + db + " P26_KESZLETERT \"203=A' OR '1'='1\" 204=Z --txt '" + dir.path() +
             "x.txt'",
         1, "Nincs leválogatott tétel!"},
        {"storno " + db + " \"0' OR '1'='1\" 000001 --yes", 1, "Nem létező bizonylat"},
    };
    for (const Case& c : cases) {
        Outcome out = kertoctl(dir, c.arguments);
        EXPECT_EQ(out.status, c.status) << c.arguments << "\n" << out.output;
        EXPECT_NE(out.output.find(c.says), std::string::npos) << c.arguments << "\n" << out.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "x.txt"));

    // A query that fails is the database's error, not an empty selection.
    ASSERT_EQ(kertoctl(dir, "sql " + db + " \"ALTER TABLE t110 RENAME TO t110x\"").status, 0);
    // With t110 renamed, the report's query fails. The expected output is the ODBC error and
    // status 1, not the message for an empty selection, and no file is written.
    Outcome failed =
        kertoctl(dir, "report " + db + " P26_KESZLETERT --txt '" + dir.path() + "x.txt'");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.output.find("ODBC error"), std::string::npos) << failed.output;
    EXPECT_EQ(failed.output.find("Nincs leválogatott tétel!"), std::string::npos) << failed.output;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "x.txt"));
}

// A line of a text report as its columns place the texts: each text at its column (negative:
// right-aligned to end before the column's absolute value).
std::string placed(const std::vector<std::pair<int, std::string>>& texts) {
    std::string line;
    for (const auto& [column, text] : texts) {
        // For a negative column the text starts at |column| - size. For example, {-86, "10.00"}
        // starts at 81 and ends before 86.
        const std::size_t at = column >= 0 ? static_cast<std::size_t>(column)
                                           : static_cast<std::size_t>(-column) - text.size();
        // Gaps are padded with spaces. A text whose start lies inside what is already written is
        // appended at the end instead.
        if (line.size() < at) line.resize(at, ' ');
        line += text;
    }
    return line;
}

std::vector<std::string> textLines(const std::string& path) {
    // Binary mode keeps the report's bytes as written. Only a trailing carriage return is dropped,
    // so CRLF and LF lines compare the same.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Both stock value reports as their text jobs, line for line (CP1250 bytes, one per character;
// the date of the heading is today's).
TEST(Kertoctl, StockValueReportsAsText) {
    TempDir dir;
    const std::string db = "'" + dir.path() + "k.db'";
    std::ofstream(dir.path() + "pw.txt") << "titkos-jelszo\n";
    ASSERT_EQ(kertoctl(dir, "init " + db + " --password-file '" + dir.path() + "pw.txt'").status,
              0);
    std::vector<std::string> statements = {
        "INSERT INTO t106 (T106_01, T106_03) VALUES ('Q', 27)",
        "INSERT INTO t109 (T109_01, T109_03, T109_04) VALUES ('T1', 'Q', 'N')",
        "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_11, T110_22) VALUES "
        "('A', 'Alma', 'T1', 'kg', 10, 3, '261')",
        "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_11, T110_22) VALUES "
        "('K', 'K\xc3\xb6rte', 'T1', 'db', 2.5, 1.2, '262')"};
    // Before the period, on its first day, and in two months; kinds 01 in and 04 out.
    const char* lines[][6] = {{"01", "000001", "2024-04-30", "A", "10", "3"},
                              {"01", "000002", "2024-05-01", "K", "4", "250"},
                              {"04", "000001", "2024-05-20", "A", "2", "3"},
                              {"04", "000002", "2024-06-03", "K", "1", "250"}};
    // Numbers BT_17 as 0000001 to 0000004. The '000000' prefix makes seven digits only while
    // position stays below 10.
    int position = 0;
    for (const auto& l : lines) {
        const std::string kind = l[0], number = l[1], day = l[2];
        statements.push_back(
            "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES ('" + kind +
            "', '" + number + "', '" + (kind == "01" ? "1" : "2") + "', '" + day +
            "', '00000', 'N')");
        statements.push_back(
            "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_06, BT_07, BT_10, BT_16, "
            "BT_17, BT_20) VALUES ('" +
            kind + "', '" + number + "', '0001', '" + l[3] + "', " + l[4] + ", 0, 27, " + l[5] +
            ", '" + day + "', '000000" + std::to_string(++position) + "', 0)");
    }
    for (const std::string& statement : statements) {
        Outcome out = kertoctl(dir, "sql " + db + " \"" + statement + "\"");
        ASSERT_EQ(out.status, 0) << statement << "\n" << out.output;
    }

    // P26 values each item from T110_05 × T110_11: A gives 10 × 3 = 30.00, K gives 2.5 × 1.2 =
    // 3.00, and the total is 33.00.
    const std::string p26 = dir.path() + "p26.txt";
    ASSERT_EQ(kertoctl(dir, "report " + db + " P26_KESZLETERT --txt '" + p26 + "'").status, 0);
    const std::string rule132(132, '-');
    const std::vector<std::string> expected26 = {
        "\x1b@\x0f",
        "",  // today at 122
        placed({{51, "K\xe9szlet \xe9rt\xe9k a term\xe9kt\xf6rzsb\xf5l"}, {124, "0001.LAP"}}),
        "",
        "Term\xe9k : mind",
        rule132,
        placed({{0, "Term\xe9k"},
                {21, "Megnevez\xe9s"},
                {72, "K\xe9szlet menny."},
                {87, "M.E."},
                {-107, "Ut.Besz.\xe1r"},
                {-122, "K\xe9szlet \xe9rt\xe9k"}}),
        rule132,
        placed(
            {{0, "A"}, {21, "Alma"}, {-86, "10.00"}, {87, "kg"}, {-107, "3.00"}, {-122, "30.00"}}),
        placed({{0, "K"},
                {21, "K\xf6rte"},
                {-86, "2.50"},
                {87, "db"},
                {-107, "1.20"},
                {-122, "3.00"}}),
        "",
        placed({{0, "K\xe9szlet\xe9rt\xe9k :"}, {-122, "33.00"}})};
    std::vector<std::string> got = textLines(p26);
    ASSERT_EQ(got.size(), expected26.size());
    // The date line is as wide as the page, with the date starting at 122. It is blanked before
    // the comparison because the date changes each day.
    EXPECT_EQ(got[1].size(), 132u);
    EXPECT_EQ(got[1].find_first_not_of(' '), 122u);
    got[1].clear();
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected26[i]) << "P26 " << i;

    const std::string p2a = dir.path() + "p2a.txt";
    // P2A for warehouse 0001 from 2024.05.01 to 2024.06.30, with columns 261 and 262 taken from
    // T110_22. The 04-30 receipt of A, 10 × 3, is before the period and opens it at 30. In May: K
    // 4 × 250 = 1,000 and A -2 × 3 = -6, giving 24, 1,000 and 1,024. In June: K -250, giving 24,
    // 750 and 774.
    ASSERT_EQ(kertoctl(dir, "report " + db +
                                " P2A_KESZLETERT 201=0001 202=0001 203=2024.05.01 204=2024.06.30 "
                                "--txt '" +
                                p2a + "'")
                  .status,
              0);
    const std::string rule81(81, '-');
    const std::vector<std::string> expected2a = {
        "\x1b@\x0f",
        "",  // " P2A" and today at 71
        placed({{27, "K\xc9SZLET\xc9RT\xc9K NYILV\xc1NTART\xc1S"}, {73, "0001.LAP"}}),
        placed({{0, "Rakt\xe1r               :"}, {23, "K\xf6zponti rakt\xe1r"}}),
        placed({{0, "Feldolgozott id\xf5szak :"}, {23, "2024.05.01-2024.06.30"}}),
        rule81,
        placed({{0, "\xc9v-h\xf3nap Bizonylat"}, {-53, "261"}, {-67, "262"}}),
        rule81,
        placed({{0, "Nyit\xf3 ->"}, {-53, "30"}, {-67, "0"}, {-81, "30"}}),
        rule81,
        placed({{0, "2024.05 Bev\xe9t bizonylat"}, {-53, "0"}, {-67, "1,000"}, {-81, "1,000"}}),
        placed({{0, "2024.05 Kiad\xe1s"}, {-53, "-6"}, {-67, "0"}, {-81, "-6"}}),
        "",
        placed({{0, "2024.05 Egyenleg ->"}, {-53, "24"}, {-67, "1,000"}, {-81, "1,024"}}),
        "",
        placed({{0, "2024.06 Kiad\xe1s"}, {-53, "0"}, {-67, "-250"}, {-81, "-250"}}),
        "",
        placed({{0, "2024.06 Egyenleg ->"}, {-53, "24"}, {-67, "750"}, {-81, "774"}})};
    got = textLines(p2a);
    ASSERT_EQ(got.size(), expected2a.size());
    // " P2A" padded with spaces to column 71, where the date begins.
    EXPECT_EQ(got[1].substr(0, 71), placed({{1, "P2A"}, {71, ""}}));
    EXPECT_EQ(got[1].size(), 81u);
    got[1].clear();
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected2a[i]) << "P2A " << i;

    // A warehouse range without warehouses prints nothing: an empty job, written.
    const std::string none = dir.path() + "none.txt";
    // No warehouse lies between 5000 and 6000, so the report has nothing to print, yet it exits 0
    // and leaves a file of 0 bytes.
    Outcome empty =
        kertoctl(dir, "report " + db + " P2A_KESZLETERT 201=5000 202=6000 --txt '" + none + "'");
    EXPECT_EQ(empty.status, 0) << empty.output;
    EXPECT_TRUE(std::filesystem::exists(none));
    EXPECT_EQ(std::filesystem::file_size(none), 0u);
}

// init on a database server: the administrator's database account is made when the data
// source's account may; otherwise the statements a database administrator must run are printed
// (without the password) and nothing of the administrator is written.
class KertoctlServer : public DbTest {
  protected:
    void TearDown() override {
        // Both accounts are dropped even when the test failed midway, so a later run starts
        // without them.
        if (db) db->execute("DROP USER IF EXISTS 'ADMIN'@'%', 'kerto_limited'@'%'", 1);
        DbTest::TearDown();
    }
};
KERTO_DB_TEST_SUITE(KertoctlServer);

TEST_P(KertoctlServer, InitMakesTheAdministratorsAccountOrSaysWhatToRun) {
    // Only the server kind has accounts to create.
    if (!isMaria()) GTEST_SKIP() << "the embedded database has no accounts";
    TempDir dir;
    // A backslash is an ordinary character of the password, on its way to the server too.
    const std::string password = "Adm\\in-jelszo";
    std::ofstream(dir.path() + "pw.txt") << password << "\n";
    const std::string passwordFile = " --password-file '" + dir.path() + "pw.txt'";
    // The account must not exist beforehand, so init has to create it.
    db->execute("DROP USER IF EXISTS 'ADMIN'@'%'", 1);
    {
        // Scoped so this server is released before the second one is made.
        PrivateMariaDb server(*db, "kerto_init_ok");
        Outcome init = kertoctl(dir, "init " + server.dsn + passwordFile);
        ASSERT_EQ(init.status, 0) << init.output;
        // The ADMIN login with the backslash password proves the password reached the server
        // unchanged.
        Connection admin(server.dsn, "ADMIN", password, 1);
        ASSERT_TRUE(odbcOk(admin.connect({}, {}, true)));
        EXPECT_EQ(admin.count("sys03", "SYS03_01 = 'ADMIN'"), 1);
    }

    db->execute("DROP USER IF EXISTS 'ADMIN'@'%'", 1);
    const std::string limited = "Korlatozott-1";
    // This account gets rights on its own database only, at 743, and none to create accounts. init
    // therefore cannot make ADMIN and must print the statements instead.
    ASSERT_TRUE(odbcOk(db->execute(
        "CREATE OR REPLACE USER 'kerto_limited'@'%' IDENTIFIED BY '" + limited + "'", 1)));
    PrivateMariaDb server(*db, "kerto_init_lim", "kerto_limited", limited);
    ASSERT_TRUE(odbcOk(db->execute("GRANT ALL ON `kerto_init_lim`.* TO 'kerto_limited'@'%'", 1)));
    Outcome init = kertoctl(dir, "init " + server.dsn + passwordFile);
    // Status 1 while the statements are printed, each with a placeholder in place of the password.
    EXPECT_EQ(init.status, 1) << init.output;
    for (const char* statement :
         {"CREATE USER IF NOT EXISTS 'ADMIN'@'%' IDENTIFIED BY '<jelszó>';",
          "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, INDEX, DROP, LOCK TABLES ON "
          "`kerto_init_lim`.* TO 'ADMIN'@'%' WITH GRANT OPTION;",
          "GRANT CREATE USER ON *.* TO 'ADMIN'@'%';"})
        EXPECT_NE(init.output.find(statement), std::string::npos) << init.output;
    // The password itself must appear nowhere in the output.
    EXPECT_EQ(init.output.find(password), std::string::npos);
    Connection reader(server.dsn, "", "", 1);
    ASSERT_TRUE(odbcOk(reader.connect()));
    // Nothing of the administrator was written to sys03.
    EXPECT_EQ(reader.count("sys03", ""), 0);
}

// kertoctl export: a table or a stored list written out without a screen, on either database.
class KertoctlExport : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Drops t111 and has the schema check recreate it. The two rows give a field with a
        // semicolon and one with angle brackets.
        dropTable("t111");
        db->loadTableNames();
        checkSchema(*db);
        run({"INSERT INTO t111 (T111_01, T111_02, T111_03) VALUES ('00001', 'a;b', '<b>')",
             "INSERT INTO t111 (T111_01, T111_02, T111_03) VALUES ('00002', 'Kovács', 'Pécs')"});
    }
    std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    TempDir files;
};
KERTO_DB_TEST_SUITE(KertoctlExport);

TEST_P(KertoctlExport, WritesTheTableOrSaysWhyNot) {
    const std::string target = "'" + alias + "' ";
    Outcome csv = kertoctl(files, "export " + target + "t111 --csv '" + files.path() + "v.csv'");
    ASSERT_EQ(csv.status, 0) << csv.output;
    EXPECT_NE(csv.output.find("A táblázat exportja sikeresen lefutott!"), std::string::npos);
    const std::string text = slurp(files.path() + "v.csv");
    EXPECT_EQ(text.rfind("\xEF\xBB\xBFVevő azonosító;Vevőnév;Város;", 0), 0u) << text;
    // A field holding the separator is quoted in the CSV.
    EXPECT_NE(text.find("\r\n00001;\"a;b\";<b>;"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n00002;Kovács;Pécs;"), std::string::npos) << text;

    Outcome html = kertoctl(files, "export " + target + "t111 --html '" + files.path() + "v.html'");
    ASSERT_EQ(html.status, 0) << html.output;
    // The angle brackets are escaped in the HTML cell.
    EXPECT_NE(slurp(files.path() + "v.html").find("<TD>&lt;b&gt;</TD>"), std::string::npos);

    struct Case {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"export " + target + "nincs_ilyen --csv '" + files.path() + "x.csv'", 1,
         "Nincs ilyen tábla vagy lista: nincs_ilyen"},
        {"export " + target + "t111 --csv '" + files.path() + "nincs/x.csv'", 1,
         "A táblázat exportja sikertelen!"},
        {"export " + target + "t111 --xls '" + files.path() + "x.xls'", 2, "--xls"},
        {"export " + target + "t111 --csv", 2, "export"},
    };
    for (const Case& c : cases) {
        Outcome out = kertoctl(files, c.arguments);
        EXPECT_EQ(out.status, c.status) << c.arguments << "\n" << out.output;
        EXPECT_NE(out.output.find(c.says), std::string::npos) << c.arguments << "\n" << out.output;
    }
    // Neither the unknown table nor the missing directory left x.csv behind.
    EXPECT_FALSE(std::filesystem::exists(files.path() + "x.csv"));
}

TEST_P(KertoctlExport, PrintsATableOrAListIntoAPdfOrATextFile) {
    dropTable("lista_f");
    dropTable("lista_a");
    db->loadTableNames();
    checkSchema(*db);
    // Defines list KVV over t111 with two columns, T111_02 and T111_03. Any earlier KVV rows are
    // deleted first.
    run({"DELETE FROM lista_f WHERE LI1_01 = 'KVV'", "DELETE FROM lista_a WHERE LI2_01 = 'KVV'",
         "INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_07, LI1_20, LI1_21, "
         "LI1_22) VALUES ('KVV', 'Vevők listája', 't111', 'T111_01', 't111', ';;;;', '', 1, 1)",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14, "
         "LI2_16) VALUES ('KVV', 'Név', '', 'C', 20, 'T111_02', 1, '01', 0)",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14, "
         "LI2_16) VALUES ('KVV', 'Város', '', 'C', 20, 'T111_03', 1, '02', 0)"});
    const std::string target = "'" + alias + "' ";
    Outcome pdf = kertoctl(files, "export " + target + "t111 --pdf '" + files.path() + "v.pdf'");
    ASSERT_EQ(pdf.status, 0) << pdf.output;
    // A table name exported with --pdf gives a PDF file.
    EXPECT_EQ(slurp(files.path() + "v.pdf").rfind("%PDF", 0), 0u);

    Outcome prn = kertoctl(files, "export " + target + "KVV --prn '" + files.path() + "v.prn'");
    ASSERT_EQ(prn.status, 0) << prn.output;
    const std::string text = slurp(files.path() + "v.prn");
    // The list's caption and rows, in the character printer's code page.
    EXPECT_NE(text.find("Vev\xF5k list\xE1ja"), std::string::npos) << text;
    // The code page gives one byte per accented letter. The literal is split so that a hex escape
    // does not swallow the letter after it.
    EXPECT_NE(text.find("\r\nKov\xE1"
                        "cs P\xE9"
                        "cs"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" O100"), std::string::npos);

    Outcome csv = kertoctl(files, "export " + target + "KVV --csv '" + files.path() + "l.csv'");
    ASSERT_EQ(csv.status, 0) << csv.output;
    // The list's CSV carries only its two columns, with the list's own headings, quoting the field
    // that holds a semicolon.
    EXPECT_EQ(slurp(files.path() + "l.csv"),
              "\xEF\xBB\xBFNév;Város\r\n\"a;b\";<b>\r\nKovács;Pécs\r\n");
}

// kertoctl document: one stock document into a PDF or a text file; a file is no printer, so
// the document stays unprinted.
TEST_P(KertoctlExport, PrintsADocumentWithoutMarkingItPrinted) {
    // Empties the tables so document 04/000012 and its one line are the only ones there.
    for (const char* t : {"t010", "t011", "t107", "t110"}) run({std::string("DELETE FROM ") + t});
    run({"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadás', '2', 0)",
         "INSERT INTO t110 (T110_01, T110_02, T110_04) VALUES ('CSAVAR', 'Csavar', 'db')",
         "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES ('04', '000012', "
         "'2', '2026-12-01', '00000', 'N')",
         "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_06, BT_07, BT_10, BT_12, "
         "BT_17) VALUES ('04', '000012', '0001', 'CSAVAR', 3, 1, 27, 2, 0, '0000001')"});
    const std::string target = "'" + alias + "' ";
    // "12" finds document 000012: the number is matched without its leading zeros.
    Outcome prn = kertoctl(files, "document " + target + "04 12 --prn '" + files.path() + "b.prn'");
    ASSERT_EQ(prn.status, 0) << prn.output;
    const std::string text = slurp(files.path() + "b.prn");
    EXPECT_NE(text.find("Kiad\xE1s"), std::string::npos) << text;
    EXPECT_NE(text.find("0001 CSAVAR"), std::string::npos) << text;
    EXPECT_NE(text.find("BIZONYLATSZ\xC1M : 000012"), std::string::npos) << text;

    Outcome pdf =
        kertoctl(files, "document " + target + "04 000012 --pdf '" + files.path() + "b.pdf'");
    ASSERT_EQ(pdf.status, 0) << pdf.output;
    EXPECT_EQ(slurp(files.path() + "b.pdf").rfind("%PDF", 0), 0u);
    std::string flag;
    db->queryValue("SELECT BF_09 FROM t010 WHERE BF_02 = '000012'", flag);
    // BF_09 stays 'N' after both runs, so writing to a file does not mark the document printed.
    EXPECT_EQ(flag, "N");

    const struct {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"document " + target + "04 13 --prn '" + files.path() + "x.prn'", 1,
         "Nem létező bizonylatszám!"},
        {"document " + target + "04 12 --csv '" + files.path() + "x.csv'", 2, "document"},
        {"document " + target + "04 12", 2, "document"},
    };
    for (const auto& c : cases) {
        Outcome out = kertoctl(files, c.arguments);
        EXPECT_EQ(out.status, c.status) << c.arguments << "\n" << out.output;
        EXPECT_NE(out.output.find(c.says), std::string::npos) << c.arguments << "\n" << out.output;
    }
    // The missing document wrote no x.prn.
    EXPECT_FALSE(std::filesystem::exists(files.path() + "x.prn"));
}

}  // namespace
}  // namespace kerto::test
