/*
 * Checks how the recorded pages of a print device reach a printer, a PDF file or a plain file.
 * Each test of the fixture records pages into a scratch folder with test::recordPages.
 * useRecordingPrinter points printing at a script that answers the print dialog and records each
 * job's name and page files, while ScriptedUserIo collects the messages shown. PDFs are checked in
 * two ways: regular expressions over their bytes for the header, page count and media boxes, and
 * pdftotext's word boxes for where text lands. Positions are measured against the 5 mm border and
 * the device's cell width, converted from 600 units per inch into points.
 */
#include "print/page_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "print/pdf_output.h"
#include "tests/print/print_test_support.h"

namespace kerto {
namespace {

namespace fs = std::filesystem;
using test::PrinterScript;
using test::readWholeFile;

// Builds the expected page-file names, zero-padded to four digits: pageNames(3, 5) gives
// BT0003.pic, BT0004.pic and BT0005.pic, and a from past to gives an empty list.
std::vector<std::string> pageNames(int from, int to) {
    std::vector<std::string> names;
    for (int page = from; page <= to; ++page) {
        char name[16];
        std::snprintf(name, sizeof name, "BT%04d.pic", page);
        names.push_back(name);
    }
    return names;
}

class PageOutputTest : public ::testing::Test {
  protected:
    // Done in SetUp so the recording printer writes into this test's own script member.
    void SetUp() override { test::useRecordingPrinter(script); }

    test::PrintScratch scratch;
    test::ScriptedUserIo user;
    PrinterScript script;
};

TEST_F(PageOutputTest, ChosenRangeAndCopies) {
    PrintDevice device;
    test::recordPages(device, 5, false, scratch.settings());
    // 9999 stands for the end: 3-9999 of five pages prints pages 3 to 5, two copies make two
    // separate jobs, and a start past the last page still makes one job, with no pages.
    const struct {
        int from;
        int to;
        int copies;
        std::vector<std::vector<std::string>> jobs;
    } cases[] = {
        {3, 9999, 1, {pageNames(3, 5)}},
        {1, 9999, 2, {pageNames(1, 5), pageNames(1, 5)}},
        {2, 2, 1, {pageNames(2, 2)}},
        {6, 9999, 1, {{}}},
    };
    for (const auto& c : cases) {
        script.jobs.clear();
        // The dialog's answer is set for each case, and the jobs are cleared so each case counts
        // only its own.
        script.answer = PrintChoice{c.from, c.to, c.copies};
        EXPECT_EQ(printPages(device), 1);
        ASSERT_EQ(script.jobs.size(), c.jobs.size()) << c.from << "-" << c.to;
        for (std::size_t j = 0; j < c.jobs.size(); ++j) {
            EXPECT_EQ(script.jobs[j].name, "Nyomtatás");
            EXPECT_EQ(script.jobs[j].pages, c.jobs[j]) << c.from << "-" << c.to << " job " << j;
        }
    }
    // The dialog must open with the full range preset, whatever range the user then picks.
    EXPECT_TRUE(script.presetWasFullRange);
    EXPECT_TRUE(device.printed());
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(PageOutputTest, CancelPrintsNothing) {
    PrintDevice device;
    test::recordPages(device, 2, true, scratch.settings());
    script.cancel = true;
    EXPECT_EQ(printPages(device), 0);
    EXPECT_TRUE(script.jobs.empty());
    EXPECT_FALSE(device.printed());
    // Even when cancelled, the dialog is shown in landscape because the pages were recorded with
    // landscape true.
    EXPECT_EQ(script.landscapes, std::vector<bool>{true});  // the device's orientation
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(PageOutputTest, AJobThatCannotStartIsNamedAndTheNextCopyGoes) {
    PrintDevice device;
    test::recordPages(device, 2, false, scratch.settings());
    script.answer = PrintChoice{1, 9999, 2};
    // Only the first job fails to start: with two copies the second copy still prints, so the
    // result is 1, one job is recorded and one message names the failure.
    script.jobsThatFail = 1;
    EXPECT_EQ(printPages(device), 1);
    ASSERT_EQ(script.jobs.size(), 1u);
    EXPECT_EQ(script.jobs[0].pages, pageNames(1, 2));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, "GetLastError");
    EXPECT_EQ(user.messages[0].text, "A nyomtató nem válaszol.");
    EXPECT_TRUE(device.printed());

    PrintDevice other;
    test::recordPages(other, 1, false, scratch.settings());
    script.answer = PrintChoice{1, 9999, 1};
    script.jobsThatFail = 1;
    // With one copy and that copy failing, nothing reaches the printer, so the result is 0 and the
    // device stays unprinted.
    EXPECT_EQ(printPages(other), 0);
    EXPECT_FALSE(other.printed());
}

struct PdfFacts {
    bool valid = false;
    int pages = 0;
    std::vector<std::pair<double, double>> sizes;  // media boxes in points
};

// What a PDF reader needs first: the header, the trailer, the page tree's count and each page's
// media box.
PdfFacts readPdf(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    PdfFacts facts;
    // rfind from position 0 matches the header only at the very start of the file.
    facts.valid = bytes.rfind("%PDF-1.", 0) == 0 && bytes.find("%%EOF") != std::string::npos &&
                  bytes.find("startxref") != std::string::npos;
    std::smatch m;
    // Only the first /Type /Pages dictionary is read; [^>] cannot cross the dictionary's closing
    // ">>", so the /Count of another object is never taken.
    if (std::regex_search(bytes, m, std::regex(R"(/Type\s*/Pages\b[^>]*?/Count\s+(\d+))")))
        facts.pages = std::stoi(m[1]);
    // Only boxes starting at 0 0 are read, giving width then height, so a landscape page has the
    // larger first value.
    const std::regex box(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), box);
         it != std::sregex_iterator(); ++it)
        facts.sizes.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return facts;
}

TEST_F(PageOutputTest, PdfOfAJob) {
    PrintDevice portrait;
    test::recordPages(portrait, 2, false, scratch.settings());
    const std::string path = scratch.dir.path() + "lista.pdf";
    ASSERT_EQ(writePdf(portrait, path), 1);
    PdfFacts facts = readPdf(path);
    EXPECT_TRUE(facts.valid);
    EXPECT_EQ(facts.pages, 2);
    ASSERT_FALSE(facts.sizes.empty());
    // A4 is 210 by 297 mm: 210 / 25.4 * 72 = 595.3 and 297 / 25.4 * 72 = 841.9 points.
    EXPECT_NEAR(facts.sizes[0].first, 595.3, 1.0);  // A4
    EXPECT_NEAR(facts.sizes[0].second, 841.9, 1.0);

    PrintDevice landscape;
    test::recordPages(landscape, 1, true, scratch.settings());
    ASSERT_EQ(writePdf(landscape, path), 1);
    facts = readPdf(path);
    EXPECT_EQ(facts.pages, 1);
    ASSERT_FALSE(facts.sizes.empty());
    EXPECT_GT(facts.sizes[0].first, facts.sizes[0].second);
    EXPECT_TRUE(user.messages.empty());
}

// Where a PDF reader finds each word of the first page, in points from the top left.
struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
// The paths are quoted for the shell; if pdftotext fails the list is empty, and the callers then
// fail on words they cannot find.
std::vector<PdfWord> pdfWords(const std::string& pdf, const std::string& html) {
    const std::string command = "pdftotext -bbox -f 1 -l 1 '" + pdf + "' '" + html + "'";
    std::vector<PdfWord> words;
    if (std::system(command.c_str()) != 0) return words;
    const std::string page = readWholeFile(html);
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), word);
         it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4])});
    return words;
}

// The page files hold fonts at the resolution they were recorded at; a PDF at another
// resolution once drew every text six times too large, past the page's edge.
TEST_F(PageOutputTest, PdfTextKeepsItsSizeAndCells) {
    PrintDevice device;
    ASSERT_EQ(device.create("Széles lista", true, 132, true, "", 0), 1);
    ASSERT_EQ(device.startDoc("Széles lista"), 1);
    ASSERT_EQ(device.newPage(), 1);
    device.say(5, 0, "BAL");
    device.say(5, 128, "JOBB");
    device.say(7, 0, std::string(100, 'M') + std::string(20, 'i'));
    ASSERT_EQ(device.endPage(), 1);
    const std::string path = scratch.dir.path() + "szeles.pdf";
    ASSERT_EQ(writePdf(device, path), 1);

    const std::vector<PdfWord> words = pdfWords(path, scratch.dir.path() + "szeles.html");
    // 5 / 25.4 * 72 is about 14.17 points.
    const double border = 5 / 25.4 * 72;     // 5 mm in points
    // 4725 units at 600 per inch are 7.875 inches, or 567 points.
    const double width = 4725.0 / 600 * 72;  // the printable width in points
    // cellWidth is in the device's 600-per-inch units and is turned into points here; one cell is
    // the slack each position allows.
    const double cell = device.cellWidth() * 72.0 / 600;
    bool left = false, right = false, long_ = false;
    for (const PdfWord& w : words) {
        // 7 points a line beyond 80 columns.
        EXPECT_LT(w.yMax - w.yMin, 10.0) << w.text;
        if (w.text == "BAL") {
            left = true;
            EXPECT_NEAR(w.xMin, border, cell);
        }
        if (w.text == "JOBB") {
            right = true;
            EXPECT_NEAR(w.xMin, border + 128 * cell, cell);
            // JOBB starts at column 128 of 132 and must still end within one cell past the
            // printable width.
            EXPECT_LT(w.xMax, border + width + cell);
        }
        // M and i differ greatly in width in most fonts, so a 120-character word ending 120 cells
        // from the border shows that text is laid on the cell grid.
        if (w.text.size() == 120) {  // the end of a long word lies on its cell
            long_ = true;
            EXPECT_NEAR(w.xMax, border + 120 * cell, cell);
        }
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
    EXPECT_TRUE(long_);
}

// Says of one line gather into runs whatever order they come in; each lands on its own cells.
TEST_F(PageOutputTest, SaysOfALineInAnyOrderKeepTheirCells) {
    PrintDevice device;
    ASSERT_EQ(device.create("Lista", true, 132, true, "", 0), 1);
    ASSERT_EQ(device.startDoc("Lista"), 1);
    ASSERT_EQ(device.newPage(), 1);
    const std::vector<std::pair<long, std::string>> says = {
        {90, "VÉGE"}, {40, "KÖZÉP"}, {0, "ELEJE"}, {60, "HATVAN"}, {110, "UTÁNA"}};
    for (const auto& [column, text] : says) device.say(3, column, text);
    ASSERT_EQ(device.endPage(), 1);
    const std::string path = scratch.dir.path() + "sorrend.pdf";
    ASSERT_EQ(writePdf(device, path), 1);

    const std::vector<PdfWord> words = pdfWords(path, scratch.dir.path() + "sorrend.html");
    const double border = 5 / 25.4 * 72;
    const double cell = device.cellWidth() * 72.0 / 600;
    for (const auto& [column, text] : says) {
        const auto found = std::find_if(words.begin(), words.end(),
                                        [&](const PdfWord& w) { return w.text == text; });
        ASSERT_NE(found, words.end()) << text;
        // The slack is half a cell here, tighter than in the test above.
        EXPECT_NEAR(found->xMin, border + column * cell, cell / 2) << text;
    }
}

TEST_F(PageOutputTest, LostPagesAreSkipped) {
    PrintDevice device;
    test::recordPages(device, 4, false, scratch.settings());
    // Page two is overwritten with text that is no page file, page three is cut in half and page
    // four is removed, so only page one reaches the PDF; writePdf still returns 1.
    std::ofstream(device.pages()[1], std::ios::trunc) << "QPIC nem oldal";
    {
        // Cut short: the file's own checksum no longer holds.
        const std::string bytes = readWholeFile(device.pages()[2]);
        std::ofstream(device.pages()[2], std::ios::binary | std::ios::trunc)
            << bytes.substr(0, bytes.size() / 2);
    }
    fs::remove(device.pages()[3]);
    const std::string path = scratch.dir.path() + "lista.pdf";
    ASSERT_EQ(writePdf(device, path), 1);
    EXPECT_EQ(readPdf(path).pages, 1);
}

TEST_F(PageOutputTest, PdfThatCannotBeWritten) {
    PrintDevice device;
    test::recordPages(device, 1, false, scratch.settings());
    // The folder "nincs" does not exist; both calls fail, only one message is shown across them,
    // and neither call creates the folder.
    EXPECT_EQ(writePdf(device, scratch.dir.path() + "nincs/lista.pdf"), 0);
    EXPECT_EQ(presentToFile(device, scratch.dir.path() + "nincs/lista.pdf"), 0);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text,
              "A PDF fájl nem írható: " + scratch.dir.path() + "nincs/lista.pdf");
    EXPECT_FALSE(fs::exists(scratch.dir.path() + "nincs"));
}

TEST_F(PageOutputTest, PresentedToFiles) {
    PrintDevice graphic;
    test::recordPages(graphic, 3, false, scratch.settings());
    ASSERT_EQ(presentToFile(graphic, scratch.dir.path() + "a.pdf"), 1);
    EXPECT_EQ(readPdf(scratch.dir.path() + "a.pdf").pages, 3);

    PrintDevice text;
    // A text job writes to the given .prn file rather than to page files.
    ASSERT_EQ(text.create("Lista", true, 80, true, scratch.dir.path() + "O100.prn", 66), 1);
    ASSERT_EQ(text.startDoc("Lista"), 1);
    text.say(0, 0, std::string("\x1b@", 2));
    text.say(0, 2, "Fejléc");
    text.say(1, 0, "Sor");
    ASSERT_EQ(text.finish(), 1);
    ASSERT_EQ(presentToFile(text, scratch.dir.path() + "lista.txt"), 1);
    // The file is copied with the escape codes untouched, each line in one-byte characters ("é"
    // becomes a single byte), lines joined by "\r\n" and nothing after the last.
    EXPECT_EQ(readWholeFile(scratch.dir.path() + "lista.txt"),
              "\x1b@Fejl\xe9"
              "c\r\nSor");
    // A text job has no pages to draw, so writePdf refuses it with 0.
    EXPECT_EQ(writePdf(text, scratch.dir.path() + "b.pdf"), 0);

    // A text job without a page is an empty file, written.
    PrintDevice empty;
    ASSERT_EQ(empty.create("Lista", true, 80, true, scratch.dir.path() + "O101.prn", 66), 1);
    ASSERT_EQ(empty.startDoc("Lista"), 1);
    ASSERT_EQ(empty.finish(), 1);
    ASSERT_EQ(presentToFile(empty, scratch.dir.path() + "ures.txt"), 1);
    EXPECT_TRUE(fs::exists(scratch.dir.path() + "ures.txt"));
    EXPECT_EQ(readWholeFile(scratch.dir.path() + "ures.txt"), "");
    EXPECT_TRUE(user.messages.empty());
}

}  // namespace
}  // namespace kerto
