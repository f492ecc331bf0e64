// kertoctl receipt, issue and post: the posting functions run without a screen, their output,
// their refusals and exit statuses, and many processes posting into the same stock at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/lock_file.h"
#include "db/return_codes.h"
#include "db/schema.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

// Result of one kertoctl run. The status stays -1 when the pipe cannot be opened or the process
// did not exit normally, so such a run never matches an expected status.
struct Outcome {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Reads the whole file byte for byte, with no newline translation. A file that cannot be opened
// yields an empty string, so a search in it simply fails.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Outcome kertoctl(const TempDir& dir, const std::string& arguments) {
    // Standard error goes to a file in the temporary directory rather than into the pipe, so out
    // holds only standard output and the two can be checked apart. Each run overwrites the file.
    const std::string err = dir.path() + "stderr.txt";
    // XDG_DATA_HOME points the program's data directory into the temporary directory.
    // detect_leaks=0 stops AddressSanitizer leak reports from changing the exit status. The
    // /dev/null on standard input means the program cannot wait on a question.
    std::string command = "XDG_DATA_HOME='" + dir.path() + "xdg' ASAN_OPTIONS=detect_leaks=0 '" +
                          KERTOCTL + "' " + arguments + " 2>'" + err + "' </dev/null";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out.out += buffer;
    // The file is read only after pclose has waited for the process, so everything written to
    // standard error is already there.
    int raw = pclose(pipe);
    // A process ended by a signal gets -1, not a status the program could have chosen.
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    out.err = slurp(err);
    return out;
}

class KertoctlPost : public DbTest {
  protected:
    // Rebuilds the dictionary tables and fills them with the rows every test here needs. These are
    // the kinds '01', '04' and '91' with counters at 0, warehouses 0001 and 0002, partner 00001,
    // payment 01, centre KH1, and a t109 group T1 whose '1' refers to the t106 row with 27.
    void SetUp() override {
        DbTest::SetUp();
        dropDictionaryTables();
        checkSchema(*db);
        run({"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('01', 'Bevét', '1', 0)",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadás', '2', "
             "0)",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('91', 'Pozíció', '0', "
             "0)",
             "INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('1', 'Általános', 27)",
             "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('T1', 'Áru', '1', 'N')",
             "INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Egyes raktár')",
             "INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Kettes raktár')",
             "INSERT INTO t111 (T111_01, T111_02) VALUES ('00001', 'Szállító')",
             "INSERT INTO t112 (T112_01, T112_02) VALUES ('01', 'Készpénz')",
             "INSERT INTO t102 (T102_01, T102_02) VALUES ('KH1', 'Műhely')"});
        // Twenty items, I100 to I119, each starting at 0 in T110_05, T110_07 and T110_08.
        for (int i = 0; i < 20; ++i)
            run(
                {"INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, T110_07, "
                 "T110_08) VALUES ('" +
                 item(i) + "', 'Termék', 'T1', 'db', 0, 1, 0, 0)"});
        // Every posting command takes this string, so all of them share lockDir's lock regions.
        target = "'" + alias + "' --lock-dir '" + lockDir.path() + "'";
    }
    static std::string item(int i) { return "I" + std::to_string(100 + i); }
    // Commits after the query so the next one does not run inside the same transaction.
    std::string value(const std::string& sql) {
        std::string v;
        db->queryValue(sql, v);
        db->commit();
        return v;
    }
    // A value that is not a number reads as 0.
    double number(const std::string& sql) { return std::atof(value(sql).c_str()); }
    Outcome post(const std::string& words) { return kertoctl(files, words); }

    // Many kertoctl processes at once, the lock regions placed as named; checks the database.
    void postConcurrently(const std::string& placement);

    // files holds the scripts, outputs and standard-error files. lockDir is only ever the lock
    // directory.
    TempDir files, lockDir;
    std::string target;  // the alias and the lock directory, quoted
};
KERTO_DB_TEST_SUITE(KertoctlPost);

TEST_P(KertoctlPost, PostsLinesAndMovesTheAveragePrice) {
    const std::string w = " --warehouse 1 --item I100 ";
    Outcome a = post("receipt " + target + w + "--qty 10 --price 3 --partner 1 --payment 01");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, "000001\t0000001\n");
    // With no --doc, this receipt opens document 000002. The receipt at 103 extends it.
    ASSERT_EQ(post("receipt " + target + w + "--qty 10 --price 5 --date 2024-05-02").status, 0);
    Outcome issued = post("issue " + target + w + "--qty 15 --centre KH1");
    ASSERT_EQ(issued.status, 0) << issued.err;
    // Stock is 10 + 10. The two line numbers after the receipts' 0000001 and 0000002 fit an issue
    // of 15 drawn over both receipt lines of 10.
    EXPECT_EQ(issued.out, "000001\t0000003,0000004\n");
    ASSERT_EQ(post("receipt " + target + w + "--qty 5 --price 10 --doc 000002").status, 0);
    Outcome dump = post("sql '" + alias +
                        "' \"select T110_05, T110_07 from t110 where T110_01 "
                        "= 'I100'\"");
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find("\t7"), std::string::npos) << dump.out;
    // A weighted average gives 7. 10 at 3 and 10 at 5 make 20 at 4. Issuing 15 leaves 5 at 4.
    // Adding 5 at 10 gives (20 + 50) / 10 = 7.
    EXPECT_EQ(number("SELECT T110_07 FROM t110 WHERE T110_01 = 'I100'"), 7.0);
    EXPECT_EQ(number("SELECT BF_13 FROM t010 WHERE BF_01 = '01' AND BF_02 = '000002'"), 100.0);
    // 38.1 is 30 (10 × 3) × 1.27, the 27 being the t106 value that the item's group T1 refers to.
    EXPECT_EQ(number("SELECT BF_15 FROM t010 WHERE BF_01 = '01' AND BF_02 = '000001'"), 38.1);

    // The books check clean; a stock row off by one is named, also in the CSV.
    const std::string quoted = "'" + alias + "'";
    Outcome clean = post("verify " + quoted);
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_EQ(clean.out, "Az adatbázisban nincs eltérés.\n");
    // Adds one to I100's t021 rows behind the program's back, so verify must find exactly one
    // difference.
    run({"UPDATE t021 SET T021_03 = T021_03 + 1 WHERE T021_02 = 'I100'"});
    const std::string csv = files.path() + "eltetesek.csv";
    Outcome off = post("verify " + quoted + " --csv '" + csv + "'");
    // verify exits 1 when it finds differences. It exits 2, as at 126 and 127, when the database
    // or the CSV file name is missing.
    EXPECT_EQ(off.status, 1) << off.err;
    EXPECT_EQ(off.out.rfind("KESZLET\t", 0), 0u) << off.out;
    EXPECT_NE(off.out.find("\nEltérések száma : 1\n"), std::string::npos) << off.out;
    EXPECT_EQ(slurp(csv).rfind("\xEF\xBB\xBFSor;Ellenőrzés;Kulcs;Tárolt;Elvárt\r\n1;KESZLET;", 0),
              0u);
    EXPECT_EQ(post("verify").status, 2);
    EXPECT_EQ(post("verify " + quoted + " --csv").status, 2);
}

TEST_P(KertoctlPost, RefusalsSayWhyAndWriteNothing) {
    // I101 gets 2 in warehouse 1 and nothing in warehouse 2. The shortage case (qty 3) and the
    // missing-item case (warehouse 2) rely on this.
    ASSERT_EQ(post("receipt " + target + " --warehouse 1 --item I101 --qty 2 --price 1").status, 0);
    const double lines = number("SELECT COUNT(*) FROM t011");
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"receipt " + target + " --warehouse 1 --item I101 --qty 1", 2, "--price"},
        {"receipt " + target + " --warehouse 1 --item I101 --qty 1 --price", 2, "--price"},
        {"issue " + target + " --warehouse 1 --item I101 --qty 1 --colour red", 2, "--colour"},
        {"issue --warehouse 1", 2, "adatbázis"},
        {"receipt " + target + " --warehouse 1 --item I101 --qty abc --price 1", 1,
         "Hibás mennyiség!"},
        {"receipt " + target + " --warehouse 1 --item I101 --qty 1.001 --price 1", 1,
         "Hibás mennyiség!"},
        {"receipt " + target + " --warehouse 1 --item I101 --qty 1 --price 1 --date 2024-13-01", 1,
         "Hibás dátum!"},
        {"receipt " + target + " --warehouse 7 --item I101 --qty 1 --price 1", 1,
         "Nem létező raktár!"},
        {"receipt " + target + " --warehouse 1 --item X --qty 1 --price 1", 1,
         "Nem léterző termék azonosító!"},
        {"receipt " + target + " --warehouse 1 --item I101 --qty 1 --price 1 --partner 9", 1,
         "Nem létező partner!"},
        {"receipt " + target + " --warehouse 1 --item I101 --qty 0 --price 1", 1,
         "A mennyiség > 0 kell legyen!"},
        {"issue " + target + " --warehouse 1 --item I101 --qty 1 --centre NINCS", 1,
         "Nem létező költséghely!"},
        {"issue " + target + " --warehouse 1 --item I101 --qty 3", 1, "Nincs ekkora készlet!"},
        {"issue " + target + " --warehouse 2 --item I101 --qty 1", 1,
         "Nem létező termék a raktárban!"},
        {"issue " + target + " --warehouse 1 --item I101 --qty 1 --doc 12a", 1,
         "A számlaszám csak számjegyeket tartalmazhat!"},
    };
    for (const Case& c : cases) {
        Outcome out = post(c.arguments);
        EXPECT_EQ(out.status, c.status) << c.arguments << "\n" << out.err;
        EXPECT_NE(out.err.find(c.says), std::string::npos) << c.arguments << "\n" << out.err;
        EXPECT_TRUE(out.out.empty()) << c.arguments;
    }
    // The t011 line count taken before the refusals must be unchanged, so no refused case wrote a
    // line.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011"), lines);

    // A region held by another workstation.
    LockFile elsewhere(lockDir.path() +
                       (isMaria() ? std::string(kLockFileName) : lockFileName(alias)));
    // Region 24 is held through this handle until the end of the test. The name of the lock file
    // depends on the database kind, as the program chooses it. lockRegion returning 1 means the
    // region was taken.
    ASSERT_EQ(elsewhere.lockRegion(24), 1);
    Outcome busy = post("issue " + target + " --warehouse 1 --item I101 --qty 1");
    // A lock that cannot be taken gives status 3 and writes nothing.
    EXPECT_EQ(busy.status, 3) << busy.err;
    EXPECT_NE(busy.err.find("A táblázatok zárolása sikertelen!"), std::string::npos) << busy.err;
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011"), lines);
}

TEST_P(KertoctlPost, FilePostsEachLineAndNamesTheRefusedOnes) {
    // Line by line: 1 posts 4. 2 is blank and is skipped. 3 asks for 9 of 4 and is refused. 4
    // posts 3 with a quoted two-word remark. 5 is an unknown command. 6 has an unclosed quote.
    // This gives 2 posted and 3 refused, with 4 - 3 = 1 left.
    std::ofstream(files.path() + "ops.txt")
        << "receipt --warehouse 1 --item I102 --qty 4 --price 2\n"
           "\n"
           "issue --warehouse 1 --item I102 --qty 9\n"
           "issue --warehouse 1 --item I102 --qty 3 --remark \"két szó\"\n"
           "transfer --warehouse 1\n"
           "receipt --warehouse 1 --item I102 --qty \"1\n";
    // The script's lines carry no database or lock directory; these come once from the post
    // command line.
    Outcome out = post("post " + target + " '" + files.path() + "ops.txt'");
    // One refused line is enough for status 1, even though the others were posted.
    EXPECT_EQ(out.status, 1);
    // Each posted line prints its line number in the file before the document and line. The
    // summary line comes last on standard output.
    EXPECT_EQ(out.out, "1\t000001\t0000001\n4\t000001\t0000002\nKönyvelve: 2, elutasítva: 3\n");
    EXPECT_NE(out.err.find("3\tNincs ekkora készlet!"), std::string::npos) << out.err;
    EXPECT_NE(out.err.find("5\tHibás sor"), std::string::npos) << out.err;
    EXPECT_NE(out.err.find("6\tHibás sor"), std::string::npos) << out.err;
    // The quotes are removed and the space inside them is kept.
    EXPECT_EQ(value("SELECT BF_16 FROM t010 WHERE BF_01 = '04'"), "két szó");
    EXPECT_EQ(number("SELECT T021_03 FROM t021 WHERE T021_02 = 'I102'"), 1.0);
}

// Processes post mixed receipts and issues over the same items at once, one of them killed
// mid-way; afterwards the database must agree with itself. The lock regions are shared through
// one directory, lie where the program keeps them, or each process has its own (then the
// database alone orders the postings).
TEST_P(KertoctlPost, ConcurrentPostersKeepTheStockConsistent) {
    // Each placement starts from the database state left by the reset at 209.
    for (const char* placement : {"shared", "default", "own"}) {
        SCOPED_TRACE(placement);
        postConcurrently(placement);
        // A failed ASSERT inside postConcurrently returns only from it, so the loop is stopped
        // here.
        if (HasFatalFailure()) return;
        // Empties the documents, lines and stock, and zeroes the counters and item totals, so the
        // next placement seeds from scratch.
        run({"DELETE FROM t010", "DELETE FROM t011", "DELETE FROM t012", "DELETE FROM t021",
             "DELETE FROM t121", "UPDATE t107 SET T107_04 = 0",
             "UPDATE t110 SET T110_05 = 0, "
             "T110_07 = 0, T110_08 = 0"});
    }
}

void KertoctlPost::postConcurrently(const std::string& placement) {
    constexpr int kProcesses = 6;
    constexpr int kLines = 50;
    // Stock in both warehouses for every item, and one open receipt and issue to extend.
    std::string seed;
    // 20 of every item in both warehouses gives room for many issues. The last issue creates issue
    // document 000001, which process 1 extends.
    for (int i = 0; i < 20; ++i)
        for (const char* wh : {"1", "2"})
            seed += "receipt --warehouse " + std::string(wh) + " --item " + item(i) +
                    " --qty 20 --price " + std::to_string(1 + i % 5) + "\n";
    seed += "issue --warehouse 1 --item I100 --qty 1\n";
    std::ofstream(files.path() + "seed.txt") << seed;
    ASSERT_EQ(post("post " + target + " '" + files.path() + "seed.txt'").status, 0);

    std::vector<std::string> scripts;
    for (int p = 0; p < kProcesses; ++p) {
        // Fixed seeds make each process's script the same on every run.
        std::mt19937 random(p * 7919 + 1);
        std::string ops;
        for (int n = 0; n < kLines; ++n) {
            const std::string wh = std::to_string(1 + random() % 2);
            const std::string it = item(random() % 20);
            const std::string qty = std::to_string(1 + random() % 9);
            if (random() % 2)
                ops += "receipt --warehouse " + wh + " --item " + it + " --qty " + qty +
                       " --price " + std::to_string(1 + random() % 9) +
                       (p == 0 && n % 8 == 0 ? " --doc 000001" : "") + "\n";
            else
                ops += "issue --warehouse " + wh + " --item " + it + " --qty " + qty +
                       (p == 1 && n % 8 == 0 ? " --doc 000001" : "") + "\n";
        }
        const std::string file = files.path() + "ops" + std::to_string(p) + ".txt";
        std::ofstream(file) << ops;
        scripts.push_back(file);
    }
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The output name includes the placement, so a later placement never reads files left
            // by an earlier one.
            const std::string out = files.path() + "out" + placement + std::to_string(p) + ".txt";
            const std::string xdg = "XDG_DATA_HOME=" + files.path() + "xdg";
            // The environment is changed only in the child, so the parent keeps its own.
            putenv(const_cast<char*>(xdg.c_str()));
            putenv(const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"));
            // Standard output and error are redirected before execl, so the program inherits files
            // the parent can read later.
            FILE* f = std::freopen(out.c_str(), "w", stdout);
            (void)f;
            FILE* e = std::freopen((out + ".err").c_str(), "w", stderr);
            (void)e;
            const std::string own = files.path() + "locks" + std::to_string(p);
            // "default" passes no --lock-dir, so the program uses its own lock location. "own"
            // gives each process a new directory. If mkdir fails, the child falls back to the
            // shared lockDir.
            if (placement == "default")
                execl(KERTOCTL, KERTOCTL, "post", alias.c_str(), scripts[p].c_str(),
                      static_cast<char*>(nullptr));
            else if (placement == "own" && mkdir(own.c_str(), 0700) == 0)
                execl(KERTOCTL, KERTOCTL, "post", alias.c_str(), scripts[p].c_str(), "--lock-dir",
                      own.c_str(), static_cast<char*>(nullptr));
            else
                execl(KERTOCTL, KERTOCTL, "post", alias.c_str(), scripts[p].c_str(), "--lock-dir",
                      lockDir.path().c_str(), static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit ends the child without running the parent's exit
            // handlers or flushing its stdio buffers.
            _exit(127);
        }
        children.push_back(pid);
    }
    // The last one dies without a word once it has posted something.
    for (int wait = 0; wait < 600; ++wait) {
        // Waits up to 600 × 50 ms = 30 s for the last process to write more than 40 bytes, that
        // is, to post something. It is then killed whether or not that happened.
        if (slurp(files.path() + "out" + placement + std::to_string(kProcesses - 1) + ".txt")
                .size() > 40)
            break;
        usleep(50000);
    }
    kill(children.back(), SIGKILL);
    for (pid_t pid : children) {
        // Every child is reaped, the killed one included, before any file is read or the database
        // checked.
        int status = -1;
        waitpid(pid, &status, 0);
    }
    int refusedOther = 0;
    // The killed process is left out, because its files may end anywhere.
    for (int p = 0; p + 1 < kProcesses; ++p) {
        const std::string err =
            slurp(files.path() + "out" + placement + std::to_string(p) + ".txt.err");
        // Shortages are the only refusals a well-ordered run may give.
        std::string::size_type at = 0;
        for (std::string::size_type nl; (nl = err.find('\n', at)) != std::string::npos;
             at = nl + 1) {
            const std::string line = err.substr(at, nl - at);
            // Only the two shortage messages are allowed. Any other refusal line counts against
            // the run.
            if (line.find("Nincs ekkora készlet!") == std::string::npos &&
                line.find("Nem létező termék a raktárban!") == std::string::npos)
                ++refusedOther;
        }
        // Each surviving process ran through its whole script and printed the summary.
        EXPECT_NE(
            slurp(files.path() + "out" + placement + std::to_string(p) + ".txt").find("Könyvelve"),
            std::string::npos);
    }
    EXPECT_EQ(refusedOther, 0);

    // The checks below run on this new connection.
    db = std::make_unique<Connection>(alias, "", "", 1);
    ASSERT_TRUE(odbcOk(db->connect()));
    // The signed sum of a stock row's lines: kind '01' adds BT_05, every other kind subtracts it.
    // COALESCE makes a row with no lines sum to 0.
    const std::string lineSum =
        "SELECT COALESCE(SUM(CASE WHEN BT_01 = '01' THEN BT_05 ELSE -BT_05 END), 0) FROM t011 "
        "WHERE BT_03 = T021_01 AND BT_04 = T021_02";
    // Every t021 row's T021_03 must equal its line sum to 0.0001.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t021 WHERE ABS(T021_03 - (" + lineSum + ")) > 0.0001"),
              0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t021 WHERE T021_03 < 0"), 0);
    // T110_05 must be the sum of the item's t021 rows over both warehouses.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t110 WHERE ABS(T110_05 - (SELECT COALESCE(SUM(T021_03), "
                     "0) FROM t021 WHERE T021_02 = T110_01)) > 0.0001"),
              0);
    // Each '01' line's BT_20 must equal the BT_05 total of the '04' lines whose BT_21 is '01' and
    // whose BT_23 names its BT_17.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011 s WHERE s.BT_01 = '01' AND ABS(s.BT_20 - (SELECT "
                     "COALESCE(SUM(p.BT_05), 0) FROM t011 p WHERE p.BT_01 = '04' AND p.BT_21 = "
                     "'01' AND p.BT_23 = s.BT_17)) > 0.0001"),
              0);
    // No document number may be handed out twice within a kind, and at 324 no BT_17 twice, even
    // with the processes racing.
    EXPECT_EQ(number("SELECT COUNT(*) FROM (SELECT BF_01, BF_02 FROM t010 GROUP BY BF_01, BF_02 "
                     "HAVING COUNT(*) > 1) d"),
              0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM (SELECT BT_17 FROM t011 GROUP BY BT_17 HAVING "
                     "COUNT(*) > 1) d"),
              0);
    // The counters must never lag behind the highest number in use, or a later posting would reuse
    // one.
    EXPECT_GE(number("SELECT T107_04 FROM t107 WHERE T107_01 = '91'"),
              number("SELECT MAX(BT_17) FROM t011"));
    for (const char* kind : {"01", "04"})
        EXPECT_GE(number(std::string("SELECT T107_04 FROM t107 WHERE T107_01 = '") + kind + "'"),
                  number(std::string("SELECT MAX(BF_02) FROM t010 WHERE BF_01 = '") + kind + "'"));
    // Headers and lines must match both ways, so the killed process left no header without lines
    // and no lines without a header.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010 h WHERE NOT EXISTS (SELECT 1 FROM t011 l WHERE "
                     "l.BT_01 = h.BF_01 AND l.BT_02 = h.BF_02)"),
              0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011 l WHERE NOT EXISTS (SELECT 1 FROM t010 h WHERE "
                     "l.BT_01 = h.BF_01 AND l.BT_02 = h.BF_02)"),
              0);
    // BF_13 must equal the sum of BT_05 × BT_10 over the document's lines.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010 h WHERE ABS(h.BF_13 - (SELECT SUM(l.BT_05 * "
                     "l.BT_10) FROM t011 l WHERE l.BT_01 = h.BF_01 AND l.BT_02 = h.BF_02)) > "
                     "0.001"),
              0);
    // The books' own check agrees.
    const Outcome verified = post("verify '" + alias + "'");
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    // A posting through the shared lock directory still succeeds after one process was killed
    // mid-way.
    Outcome after = post("receipt " + target + " --warehouse 1 --item I100 --qty 1 --price 1");
    EXPECT_EQ(after.status, 0) << after.err;
}

// The issue import of a sheet runs the dialog's own function: one document, or a refusal that
// names the shortage and writes nothing.
TEST_P(KertoctlPost, ImportPostsASheetAsOneIssue) {
    // 10 of I100 in warehouse 1 before the sheet is imported.
    ASSERT_EQ(post("receipt " + target + " --warehouse 1 --item I100 --qty 10 --price 2").status,
              0);
    const std::string sheet = files.path() + "nav.csv";
    std::ofstream(sheet) << "Item Number;Description;Posting Date;Qty\n"
                            "I100;Termék;2024.05.03;-4\n"
                            "I100;Termék;2024.05.03;3\n"
                            "I100;Termék;2024.05.04;-5\n";
    // Without a file name the import is an argument error. At 362, without --warehouse, it is one
    // as well.
    const Outcome usage = post("import " + target + " --warehouse 1");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("Hiányzik az import fájl neve."), std::string::npos) << usage.err;
    EXPECT_EQ(post("import " + target + " '" + sheet + "' --reference NAV-9").status, 2);

    const Outcome done =
        post("import " + target + " '" + sheet + "' --warehouse 1 --reference NAV-9");
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "000001\t0000002,0000003\n");
    EXPECT_EQ(value("SELECT BF_18 FROM t010 WHERE BF_01 = '04' AND BF_02 = '000001'"), "NAV-9");
    // After the first import only 1 is left. That is not enough for the same sheet a second time.
    EXPECT_EQ(number("SELECT T021_03 FROM t021"), 1.0);

    const double lines = number("SELECT COUNT(*) FROM t011");
    const Outcome shortage =
        post("import " + target + " '" + sheet + "' --warehouse 1 --reference NAV-10");
    EXPECT_EQ(shortage.status, 1);
    EXPECT_NE(shortage.err.find("Nincs elegendő készlet : I100 - Termék - 2024.05.04 - 1.00"),
              std::string::npos)
        << shortage.err;
    // The refused import wrote no line at all, not even for the rows before the one that fell
    // short.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011"), lines);
}

}  // namespace
}  // namespace kerto::test
