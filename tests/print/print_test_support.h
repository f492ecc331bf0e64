// What the print tests share: a temporary working directory, a finished graphic job of n pages,
// files read whole, and a printer that records its jobs instead of printing.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/page_canvas.h"
#include "platform/qt/qt_page_graphics.h"
#include "print/print_device.h"
#include "tests/support/db_fixture.h"
#include "tests/support/scripted_user_io.h"

namespace kerto::test {

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh working directory while the object lives; the Qt page graphics and no presenter are in
// force afterwards.
class PrintScratch {
  public:
    ~PrintScratch() {
        installQtPageGraphics();
        setPrintPresenter(nullptr);
    }
    // Printer settings whose jobs keep their files here, in the face given.
    PrinterSettings settings(const std::string& font = {}) const {
        PrinterSettings s;
        s.workDirectory = dir.path();
        s.font = font;
        return s;
    }
    TempDir dir;
};

// A preview job of `pages` pages, each saying its number on row 0, finished.
inline void recordPages(PrintDevice& device, int pages, bool landscape = false,
                        const PrinterSettings& settings = PrinterSettings()) {
    ASSERT_EQ(device.create("Próba lista", true, 80, true, "", 0, settings), 1);
    if (landscape) device.setLandscape();
    ASSERT_EQ(device.startDoc("Próba lista"), 1);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) {
            ASSERT_EQ(device.endPage(), 1);
        }
        ASSERT_EQ(device.newPage(), 1);
        device.say(0, 0, "Oldal " + std::to_string(page));
    }
    ASSERT_EQ(device.endPage(), 1);
    ASSERT_EQ(device.finish(), 1);
}

// A printer whose dialog answers from the script and whose jobs are recorded: per job its name
// and the file names of its pages.
struct PrinterScript {
    struct Job {
        std::string name;
        std::vector<std::string> pages;
    };
    bool hasDefault = false;
    bool cancel = false;
    PrintChoice answer;
    int jobsThatFail = 0;  // the first n jobs cannot start
    std::vector<Job> jobs;
    std::vector<bool> landscapes;  // the orientation each choice was made for
    bool presetWasFullRange = false;
};

class RecordingPrinter : public PagePrinter {
  public:
    explicit RecordingPrinter(PrinterScript& script) : script_(script) {}
    bool choose(PrintChoice& choice, bool landscape) override {
        script_.landscapes.push_back(landscape);
        script_.presetWasFullRange = choice.from == 1 && choice.to == 9999;
        if (script_.cancel) return false;
        choice = script_.answer;
        return true;
    }
    bool chooseDefault(bool landscape) override {
        script_.landscapes.push_back(landscape);
        return script_.hasDefault;
    }
    int beginJob(const std::string& name) override {
        if (script_.jobsThatFail > 0) {
            --script_.jobsThatFail;
            return 0;
        }
        script_.jobs.push_back({name, {}});
        return 1;
    }
    int printPage(const std::string& pageFile, const PageGeometry&) override {
        if (script_.jobs.empty()) return 0;
        script_.jobs.back().pages.push_back(std::filesystem::path(pageFile).filename().string());
        return 1;
    }
    int endJob() override { return 1; }
    std::string lastError() const override { return "A nyomtató nem válaszol."; }

  private:
    PrinterScript& script_;
};

inline void useRecordingPrinter(PrinterScript& script) {
    setPagePrinterFactory([&script] { return std::make_unique<RecordingPrinter>(script); });
}

}  // namespace kerto::test
