/*
 * Tests the activity log: how a computer name is derived from a host name, the exact layout of one
 * log line, and how logLine appends to Kerto.log in the directory registered as the DBF named
 * value. The ActivityLog fixture registers DBF as a fresh temporary directory and USERID as ADMIN,
 * and pins the log clock to 2026.03.05 07:04:09 so written lines can be compared byte for byte.
 * Its TearDown restores the default clock and sink and removes both values, so no later test
 * inherits them. The remaining tests cover entries that must be dropped without creating any file,
 * the sink that installActivityLog connects for lower layers, and stamping with the real local
 * time.
 */
#include "frame/activity_log.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/computer_name.h"
#include "platform/log_sink.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"

namespace kerto {
namespace {

// Builds a broken-down time from calendar numbers: tm_year counts from 1900 and tm_mon from 0, so
// timeOf(2026, 3, 5, 7, 4, 9) holds tm_year 126 and tm_mon 2. Fields not set here, such as
// tm_wday, stay zero from the value initialisation.
std::tm timeOf(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Reads in binary mode so the \r\n line ends reach the comparison unchanged; a file that cannot be
// opened yields an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ComputerName, FirstLabelUpperCasedAndCut) {
    struct Case {
        const char* host;
        const char* expected;
    };
    // Each case expects the first dot-separated label, upper-cased and cut to fifteen characters;
    // a name that starts with a dot, or an empty one, gives an empty result.
    const Case cases[] = {
        {"pc1", "PC1"},
        {"raktar-2.ceg.example.hu", "RAKTAR-2"},
        {"Konyveles_Gep", "KONYVELES_GEP"},
        {"abcdefghijklmnopqrst", "ABCDEFGHIJKLMNO"},
        {"abcdefghijklmnopqrst.local", "ABCDEFGHIJKLMNO"},
        {".local", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(computerNameOf(c.host), c.expected) << c.host;

    // The real machine's name must already be in derived form: within the length limit, without a
    // dot, and unchanged when derived again.
    const std::string here = computerName();
    EXPECT_LE(here.size(), kComputerNameLength);
    EXPECT_EQ(here.find('.'), std::string::npos);
    EXPECT_EQ(computerNameOf(here), here);
}

TEST(ActivityLogLine, Format) {
    struct Case {
        std::tm time;
        const char* computer;
        const char* user;
        const char* text;
        const char* expected;
    };
    // The layout is dotted date, time, computer, user and text, separated by single blanks and
    // always ended by \r\n, even when the text already ends with one, so the last case ends in two
    // \r\n pairs.
    const Case cases[] = {
        {timeOf(2026, 3, 5, 7, 4, 9), "PC1", "ADMIN", "X", "2026.03.05 07:04:09 PC1 ADMIN X\r\n"},
        // Before the login fills the user: two blanks between computer and text.
        {timeOf(2026, 3, 5, 7, 4, 9), "PC1", "", "Hibás belépés.",
         "2026.03.05 07:04:09 PC1  Hibás belépés.\r\n"},
        {timeOf(1999, 12, 31, 23, 59, 59), "RAKTAR", "KOVACS", "",
         "1999.12.31 23:59:59 RAKTAR KOVACS \r\n"},
        {timeOf(2026, 1, 1, 0, 0, 0), "PC1", "ADMIN",
         "Bizonylat import paraméterek :\r\nDátum : 2026.01.01\r\n",
         "2026.01.01 00:00:00 PC1 ADMIN Bizonylat import paraméterek :\r\nDátum : "
         "2026.01.01\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatLogLine(c.time, c.computer, c.user, c.text), c.expected) << c.text;
}

class ActivityLog : public testing::Test {
  protected:
    void SetUp() override {
        setText("DBF", dir.path());
        setText("USERID", "ADMIN");
        // The fixed clock is what lets entry() hard-code the time stamp.
        setLogClock([] { return timeOf(2026, 3, 5, 7, 4, 9); });
    }
    void TearDown() override {
        // Null restores the default clock and sink.
        setLogClock(nullptr);
        setLogSink(nullptr);
        removeValue("DBF", 'C');
        removeValue("USERID", 'C');
    }
    // Kerto.log directly inside the directory registered as DBF.
    std::string logPath() const { return dir.path() + "Kerto.log"; }
    // The line this machine writes at the fixed test time.
    static std::string entry(const std::string& user, const std::string& text) {
        // Uses this machine's computer name so the expectation holds on any host.
        return "2026.03.05 07:04:09 " + computerName() + " " + user + " " + text + "\r\n";
    }

    test::TempDir dir;
};

TEST_F(ActivityLog, FirstEntryCreatesTheFile) {
    // Checked first so that the test proves logLine creates the file rather than appending to one
    // left behind.
    ASSERT_FALSE(std::filesystem::exists(logPath()));
    logLine("X");
    EXPECT_EQ(readFile(logPath()), entry("ADMIN", "X"));
}

TEST_F(ActivityLog, EntriesAreAppendedUnchanged) {
    {
        // A line from another workstation, written in its own scope so the stream is flushed and
        // closed before logLine opens the same file.
        std::ofstream earlier(logPath(), std::ios::binary);
        earlier << "2026.03.04 18:00:00 PC2 KOVACS Menü felépítése.\r\n";
    }
    logLine("Termék azonosító átnevezés : Régi : A1 >> Új : B1 sikeres.");
    // Without USERID the next entry's user field is empty, giving two blanks between computer and
    // text.
    removeValue("USERID", 'C');
    // Multi-line text goes in as it is, with one more \r\n appended after it.
    logLine("Bizonylat import paraméterek :\r\nDátum : 2026.03.05\r\nSzállító : 0001\r\n");

    EXPECT_EQ(
        readFile(logPath()),
        "2026.03.04 18:00:00 PC2 KOVACS Menü felépítése.\r\n" +
            entry("ADMIN", "Termék azonosító átnevezés : Régi : A1 >> Új : B1 sikeres.") +
            entry("",
                  "Bizonylat import paraméterek :\r\nDátum : 2026.03.05\r\nSzállító : 0001\r\n"));
}

TEST_F(ActivityLog, UnwritableDirectoryLosesTheEntrySilently) {
    const std::string missing = dir.path() + "nincs/";
    // One path runs through a regular file, the other through a directory that does not exist;
    // logLine must not throw, and neither case may create the log.
    const std::string cases[] = {"/etc/passwd/x/", missing};
    for (const auto& dbf : cases) {
        setText("DBF", dbf);
        logLine("SELECT 1");
        EXPECT_FALSE(std::filesystem::exists(dbf + "Kerto.log")) << dbf;
    }
    // The log does not create a missing directory.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ActivityLog, NoDatabaseDirectoryDropsTheEntry) {
    // Before the login knows the directory nothing may land in the working directory.
    const auto previous = std::filesystem::current_path();
    // With the working directory switched here, an entry written to a relative path would land in
    // this directory, which is_empty below would catch.
    std::filesystem::current_path(dir.path());
    removeValue("DBF", 'C');
    logLine("Hibás belépés.");
    // Restored before the assertion so the rest of the run keeps its working directory.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ActivityLog, LowerLayersReachTheLogOnceInstalled) {
    // Before installActivityLog, text from the lower layers has nowhere to go, so this line must
    // not appear in the file.
    logText("dropped before installation");
    installActivityLog();
    logText("SELECT * FROM `t999`");
    EXPECT_EQ(readFile(logPath()), entry("ADMIN", "SELECT * FROM `t999`"));
}

TEST_F(ActivityLog, StampedWithLocalTimeByDefault) {
    setLogClock(nullptr);
    const auto stamp = [] {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return formatLogLine(local, computerName(), "ADMIN", "X");
    };
    // The expected line is formatted both before and after the call; if the second ticks over
    // during logLine, the written line still matches one of the two.
    const std::string before = stamp();
    logLine("X");
    const std::string after = stamp();
    const std::string written = readFile(logPath());
    EXPECT_TRUE(written == before || written == after) << written;
}

}  // namespace
}  // namespace kerto
