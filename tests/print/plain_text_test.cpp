// Plain texts (help and descriptions) as print jobs: a graphic job for "DC" users, the
// character printer's text job for the others, at most 60,000 characters.
#include "print/plain_text.h"

#include <gtest/gtest.h>

#include "print/print_device.h"
#include "rtl/code_pages.h"
#include "tests/print/print_test_support.h"

namespace kerto::test {
namespace {

// One entry per job handed to the presenter; bytes is read while the presenter runs, so the text
// file is still there.
struct Job {
    bool text = false;
    std::string title;
    int columns = 0;
    long pages = 0;
    std::string bytes;  // of a text job's file
};

class PlainTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The presenter stands in for printing and reports success with 1, so only the job the
        // plain text became is checked.
        setPrintPresenter([this](PrintDevice& device) {
            jobs.push_back({device.isText(), device.title(), device.columns(), device.pageCount(),
                            device.isText() ? readWholeFile(device.textPath()) : std::string()});
            return 1;
        });
    }
    PrintScratch scratch;
    ScriptedUserIo user;
    std::vector<Job> jobs;
};

TEST_F(PlainTextTest, PageUsersGetAGraphicJobOfEightyColumns) {
    PrinterSettings settings = scratch.settings();
    // Only settings.mode exactly "DC" chooses the graphic job, and it always has 80 columns.
    settings.mode = "DC";
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Sor " + std::to_string(i) + "\r\n";
    EXPECT_EQ(printPlainText(settings, "Súgó - Kerto", text), 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_FALSE(jobs[0].text);
    EXPECT_EQ(jobs[0].title, "Súgó - Kerto");
    EXPECT_EQ(jobs[0].columns, 80);
    EXPECT_GT(jobs[0].pages, 1);  // 200 lines do not fit on one page
}

TEST_F(PlainTextTest, OthersGetATextJobWithThePrinterCodesBeforeTheHeading) {
    PrinterSettings settings = scratch.settings();
    settings.mode = "dc";  // only exactly "DC" is graphic
    settings.pageStart = "\x1b@";
    settings.lines = 66;
    EXPECT_EQ(printPlainText(settings, "Leírás", "Első sor\nMásodik sor\r\n"), 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].text);
    // pageStart's codes come first, then the title, an empty line and the lines joined by "\r\n";
    // a bare "\n" also ends a line, there is no end after the last line, and every text is in
    // CP1250.
    EXPECT_EQ(jobs[0].bytes, "\x1b@" + utf8ToCp1250("Leírás") + "\r\n\r\n" +
                                 utf8ToCp1250("Első sor") + "\r\n" + utf8ToCp1250("Második sor"));
}

TEST_F(PlainTextTest, LongLinesWrapAndTheTextStopsAtSixtyThousandCharacters) {
    PrinterSettings settings = scratch.settings();
    // 70,000 characters with no line break: only 60,000 are kept, and wrapping leaves no run
    // longer than 80.
    const std::string text(70000, 'a');
    EXPECT_EQ(printPlainText(settings, "Hosszú", text), 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(std::count(jobs[0].bytes.begin(), jobs[0].bytes.end(), 'a'), 60000);
    size_t longest = 0, run = 0;
    for (char c : jobs[0].bytes) {
        run = c == 'a' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_EQ(longest, 80u);
}

}  // namespace
}  // namespace kerto::test
