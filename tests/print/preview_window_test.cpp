// The preview windows as the program opens them from a finished job, driven through scripted
// dialogs: the empty job, one preview at a time, paging, the e-mail dialog with a fake
// xdg-email, the text preview's toolbar size and its print button.
#include "print/preview_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/paths.h"
#include "platform/printer_port.h"
#include "print/mail.h"
#include "print/port_output.h"
#include "print/preview_model.h"
#include "print/print_device.h"
#include "print/text_preview_model.h"
#include "rtl/settings.h"
#include "tests/print/print_test_support.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

namespace fs = std::filesystem;

// PATH holds a fake xdg-email that writes its arguments into a file and exits with the code.
class FakeXdgEmail {
  public:
    // The script prints each argument on its own line into bin_/arguments and exits with exitCode.
    // PATH is replaced by the bin directory first, then /bin and /usr/bin, so this script is found
    // ahead of any other xdg-email, and sh and printf still resolve.
    explicit FakeXdgEmail(int exitCode = 0) {
        const char* path = std::getenv("PATH");
        // An unset PATH is saved as an empty string, which is what the destructor then restores.
        oldPath_ = path ? path : "";
        // bin_.path() is joined directly with file names, so it ends with a separator.
        const std::string script = bin_.path() + "xdg-email";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << bin_.path() << "arguments'\nexit " << exitCode << "\n";
        // Mode 0755 makes the script executable; without it the lookup through PATH would not run
        // it.
        chmod(script.c_str(), 0755);
        setenv("PATH", (bin_.path() + ":/bin:/usr/bin").c_str(), 1);
    }
    ~FakeXdgEmail() { setenv("PATH", oldPath_.c_str(), 1); }
    std::string arguments() const { return readWholeFile(bin_.path() + "arguments"); }

  private:
    TempDir bin_;
    std::string oldPath_;
};

// Counts page objects in the PDF bytes. Every "/Type /Page" is found, searching again from at + 1
// so that each match is counted once. Matches that continue as "/Type /Pages", the page-tree node,
// are skipped by comparing 12 bytes.
int pdfPages(const std::string& pdf) {
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

class PreviewWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Unknown templates are accepted, so the preview dialogs run without declared controls.
        // The mail template declares its list and buttons so that a script can read the
        // attachments and click Send or Exit.
        dialogs.acceptUnknownTemplates = true;
        dialogs.addTemplate(kMailTemplate, {{kMailGroup, ControlKind::Label, "Csatolások"},
                                            {kMailAttachments, ControlKind::List, ""},
                                            {kMailSend, ControlKind::Button, "&Levélküldés"},
                                            {kMailExit, ControlKind::Button, "&Kilép"}});
    }
    // Settings changed by a test, such as the toolbar size or the printer port, are reset so they
    // do not reach the next test.
    void TearDown() override { resetSettings(); }

    PrintScratch scratch;
    ScriptedUserIo user;
    ScriptedDialogSystem dialogs;
};

// A job started with no pages still returns 1 from showPreview. It shows one message, and its
// single dialog run has already ended.
TEST_F(PreviewWindowTest, AJobWithoutPagesSaysSoAndShowsNothing) {
    PrintDevice device;
    ASSERT_EQ(device.create("Üres", true, 80, true, "", 0), 1);
    ASSERT_EQ(device.startDoc("Üres"), 1);
    EXPECT_EQ(showPreview(device), 1);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "A lekérdezésnek egy tétel sem felelt meg.");
    ASSERT_EQ(dialogs.runs.size(), 1u);
    EXPECT_TRUE(dialogs.lastRun().dialog->ended());
}

// installWindowPresenter makes finish, called inside recordPages, open the preview. The script
// records the title on opening, then sends three Next commands on three pages, which stop on the
// last page.
TEST_F(PreviewWindowTest, FinishOpensThePreviewOnTheScreenSizedTemplate) {
    installWindowPresenter();
    std::string title;
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents& e) {
        title = d.title();
        e.onCommand(d, kPreviewNext);
        e.onCommand(d, kPreviewNext);
        e.onCommand(d, kPreviewNext);  // stays on the last page
        e.onCommand(d, kPreviewExit);
    });
    PrintDevice device;
    recordPages(device, 3, false, scratch.settings());
    ASSERT_EQ(dialogs.runs.size(), 1u);
    EXPECT_EQ(dialogs.lastRun().name, "EMF_PREVIEW_1024");
    EXPECT_EQ(title, "Nyomtatási kép - 1/3.oldal");
    EXPECT_EQ(dialogs.lastRun().dialog->title(), "Nyomtatási kép - 3/3.oldal");
    EXPECT_TRUE(user.messages.empty());
}

// While the first preview is running, a nested showPreview returns 0 and opens no dialog. Once the
// first one closes, the same call opens a second run.
TEST_F(PreviewWindowTest, OnlyOnePreviewAtATime) {
    PrintDevice first, second;
    recordPages(first, 1, false, scratch.settings());
    recordPages(second, 1, false, scratch.settings());
    int nested = -1;
    dialogs.scripts.push_back([&](FakeDialog&, DialogEvents&) { nested = showPreview(second); });
    EXPECT_EQ(showPreview(first), 1);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(dialogs.runs.size(), 1u);
    // Closed, the next one may open.
    EXPECT_EQ(showPreview(second), 1);
    EXPECT_EQ(dialogs.runs.size(), 2u);
}

// The first script presses e-mail in the preview, and the second one, run for the mail dialog,
// reads its attachment list and sends. The device lives in the inner block, so the file checks
// below run after it is destroyed and show that the PDF stays. The fake xdg-email receives
// "--attach" and the path, and the PDF holds all three pages.
TEST_F(PreviewWindowTest, MailSendsOnePdfOfAllPagesThatOutlivesThePreview) {
    FakeXdgEmail mail;
    std::vector<std::string> listed;
    dialogs.scripts.push_back(
        [](FakeDialog& d, DialogEvents& e) { e.onCommand(d, kPreviewEmail); });
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        listed = d.control(kMailAttachments)->items;
        d.click(kMailSend);
    });
    std::string path;
    {
        PrintDevice device;
        recordPages(device, 3, false, scratch.settings());
        EXPECT_EQ(showPreview(device), 1);
        ASSERT_EQ(listed.size(), 1u);
        path = listed[0];
    }
    EXPECT_EQ(path, scratch.dir.path() + "kerto-mail/Proba_lista.pdf");
    EXPECT_EQ(mail.arguments(), "--attach\n" + path + "\n");
    ASSERT_TRUE(fs::exists(path));
    const std::string pdf = readWholeFile(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(pdfPages(pdf), 3);
    ASSERT_GE(dialogs.runs.size(), 2u);
    // runs lists the mail dialog first, ahead of the preview that opened it.
    EXPECT_EQ(dialogs.runs[0].name, "EMAIL");
    EXPECT_TRUE(user.messages.empty());
}

// The fake exits with 1, so sending fails: one message with the "Mapi" title appears, the mail
// dialog is still open after Send, and only Exit closes it.
TEST_F(PreviewWindowTest, ARefusedMailLeavesTheMailDialogOpen) {
    FakeXdgEmail mail(1);
    bool endedAfterSend = true;
    dialogs.scripts.push_back(
        [](FakeDialog& d, DialogEvents& e) { e.onCommand(d, kPreviewEmail); });
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.click(kMailSend);
        endedAfterSend = d.ended();
        d.click(kMailExit);
    });
    PrintDevice device;
    recordPages(device, 1, false, scratch.settings());
    showPreview(device);
    EXPECT_FALSE(endedAfterSend);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, "Mapi");
    EXPECT_EQ(user.messages[0].text, "A levelező programba a bejelentkezés sikertelen.");
}

// A second attachment from the same title gets a -2 suffix instead of replacing the first file.
TEST_F(PreviewWindowTest, TheSameTitleNeverOverwritesAWaitingAttachment) {
    PrintDevice device;
    recordPages(device, 1, false, scratch.settings());
    const std::string first = writeMailAttachment(device);
    const std::string second = writeMailAttachment(device);
    EXPECT_EQ(fs::path(first).filename(), "Proba_lista.pdf");
    EXPECT_EQ(fs::path(second).filename(), "Proba_lista-2.pdf");
}

// The file chooser first returns the chosen path and then nullopt, so the second PDF command is
// cancelled and writes nothing. The saved file gets ".pdf" added to the chosen name, and it holds
// both pages.
TEST_F(PreviewWindowTest, PdfSavesEveryPageWhereTheUserChose) {
    const std::string chosen = scratch.dir.path() + "keszlet";
    dialogs.files = {chosen, std::nullopt};
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents& e) {
        e.onCommand(d, kPreviewPdf);
        e.onCommand(d, kPreviewPdf);  // cancelled
        e.onCommand(d, kPreviewExit);
    });
    PrintDevice device;
    recordPages(device, 2, false, scratch.settings());
    showPreview(device);
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[0].second, "Mentés PDF-be");
    // The chooser offers a name made from the job's title.
    EXPECT_EQ(dialogs.saveRequests[0].first, homeDirectory() + "/Proba_lista.pdf");
    EXPECT_EQ(pdfPages(readWholeFile(chosen + ".pdf")), 2);
    EXPECT_TRUE(user.messages.empty());
}

class TextPreviewTest : public PreviewWindowTest {
  protected:
    // A text job of the lines, finished through the window program's presenter.
    void runTextJob(PrintDevice& device, const std::vector<std::string>& lines) {
        // An 80-column text job written to O100.prn in the scratch directory, with 66 as the last
        // argument.
        ASSERT_EQ(device.create("Lista", true, 80, false, scratch.dir.path() + "O100.prn", 66), 1);
        ASSERT_EQ(device.startDoc("Lista"), 1);
        // Line i is said at row i, column 0, so each row feeds one line.
        for (size_t i = 0; i < lines.size(); ++i) device.say(static_cast<long>(i), 0, lines[i]);
        // The presenter is installed before finish so that finish opens the text preview window.
        installWindowPresenter();
        device.finish();
    }
};

// The stored toolbar size 24x20 is replaced by 32x32 while the text preview is open and put back
// once it closes.
TEST_F(TextPreviewTest, ToolbarSizeIsSetWhileOpenAndRestoredAfter) {
    setting(kSetToolbarX, "24");
    setting(kSetToolbarY, "20");
    std::string during;
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents& e) {
        during = setting(kSetToolbarX) + "x" + setting(kSetToolbarY);
        EXPECT_EQ(d.title(), "Nyomtatási kép");
        e.onCommand(d, kTextExit);
    });
    PrintDevice device;
    runTextJob(device, {"Első sor", "Második sor"});
    ASSERT_EQ(dialogs.runs.size(), 1u);
    EXPECT_EQ(dialogs.lastRun().name, "PREVIEW");
    EXPECT_EQ(during, "32x32");
    EXPECT_EQ(setting(kSetToolbarX), "24");
    EXPECT_EQ(setting(kSetToolbarY), "20");
}

// A job with no lines shows the same message as an empty graphic job, but the window stays open
// for the script.
TEST_F(TextPreviewTest, AnEmptyFileSaysSoAndTheWindowStays) {
    bool open = false;
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) { open = !d.ended(); });
    PrintDevice device;
    runTextJob(device, {});
    EXPECT_TRUE(open);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "A lekérdezésnek egy tétel sem felelt meg.");
}

// user.answers supplies the two replies in order. The first print prompt gets No and writes
// nothing; the second gets Yes and then fails to open LPT7 under the empty device root, so there
// are three messages: two prompts and the port error. The device root is reset before the asserts,
// so an ASSERT that fails cannot leave it set.
TEST_F(TextPreviewTest, PrintAsksFirstAndNoWritesNothing) {
    TempDir devices;
    setPortDeviceRoot(devices.path());
    setting(kSetPrinterTo, "LPT7");
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents& e) {
        e.onCommand(d, kTextPrint);  // No
        e.onCommand(d, kTextPrint);  // Yes: there is no such port
        e.onCommand(d, kTextExit);
    });
    user.answers = {false, true};
    PrintDevice device;
    runTextJob(device, {"Egy sor"});
    setPortDeviceRoot("");
    ASSERT_EQ(user.messages.size(), 3u);
    EXPECT_EQ(user.messages[0].title, "Nyomtatás");
    EXPECT_EQ(user.messages[0].text,
              "Kérem állítsa a nyomtatót \"online\" állapotba.\n"
              "Előfordulhat, hogy a nyomtató nem válaszol a programnak,\n"
              "ebben az esetben kérem ellenőrizze a nyomtatóval a kapcsolatot és ha rendben "
              "van,\nakkor indítsa újból a nyomtatást.\nNyomtatás indulhat?");
    EXPECT_EQ(user.messages[2].text, "Az LPT7 porton keresett nyomtatót nem lehet megnyitni.");
    EXPECT_FALSE(device.printed());
}

}  // namespace
}  // namespace kerto::test
