/*
 * Runs the preview dialogs of finished print jobs. PreviewEvents binds a PreviewModel over the
 * job's page files and forwards the toolbar and keys to it, while it handles print, mail, PDF and
 * exit itself. TextPreviewEvents does the same for a TextPreviewModel built from the job's text
 * file. The show functions use a static slot per kind, so only one preview of each kind can be
 * open at a time. installWindowPresenter makes presentInWindow what PrintDevice::finish calls for
 * a finished job.
 */
#include "print/preview_window.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/dialog.h"
#include "platform/grid.h"
#include "platform/page_area.h"
#include "platform/paths.h"
#include "platform/user_io.h"
#include "print/mail.h"
#include "print/page_output.h"
#include "print/pdf_output.h"
#include "print/port_output.h"
#include "print/preview_model.h"
#include "print/print_device.h"
#include "print/text_preview_model.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "rtl/settings.h"

namespace kerto {
namespace {

constexpr int kToolbarSize = 32;

// The device of the preview on screen; one preview at a time.
PrintDevice* shownPreview = nullptr;
PrintDevice* shownTextPreview = nullptr;

class Showing {
  public:
    // The slot points at the device only for as long as this object lives, so the slot is cleared
    // again however the show function returns.
    Showing(PrintDevice*& slot, PrintDevice& device) : slot_(slot) { slot_ = &device; }
    ~Showing() { slot_ = nullptr; }
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

  private:
    PrintDevice*& slot_;
};

// The working directory as it was: the print and save dialogs may wander.
class KeepDirectory {
  public:
    // When the current directory cannot be read, error_ is set and the destructor leaves the
    // directory as it finds it.
    KeepDirectory() { saved_ = std::filesystem::current_path(error_); }
    ~KeepDirectory() {
        std::error_code ignored;
        if (!error_) std::filesystem::current_path(saved_, ignored);
    }
    KeepDirectory(const KeepDirectory&) = delete;
    KeepDirectory& operator=(const KeepDirectory&) = delete;

  private:
    std::filesystem::path saved_;
    std::error_code error_;
};

int runTemplate(const std::string& name, DialogEvents& events) {
    const int rc = runDialog(name, events);
    // A negative result means the template could not be run; its name is added to the message.
    if (rc < 0) userIo().message(kMessageTitle, kTemplateMissing + name);
    return rc;
}

std::string withValue(const char* format, const std::string& value) {
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

void savePdf(const PrintDevice& device) {
    // The chooser offers a name made from the job's title, as a mail attachment gets.
    std::string path =
        fileSaveDialog(homeDirectory() + "/" + mailFileName(device.title()), kPdfSaveTitle);
    if (path.empty()) return;
    // The last four characters are compared without regard to case: "report.PDF" is kept and
    // "report" becomes "report.pdf".
    std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".pdf") path += ".pdf";
    if (!writePdf(device, path)) userIo().message(kMessageTitle, withValue(kPdfWriteFailed, path));
}

class PreviewEvents : public DialogEvents {
  public:
    explicit PreviewEvents(PrintDevice& device)
        : device_(device),
          model_(device.pages(), device.printableWidth(), device.printableHeight()) {}

    void onInit(Dialog& dialog) override {
        dialog.setToolbar(previewButtons(), kToolbarSize, previewStyleDirectory());
        // With no pages the dialog ends at once; runTemplate still returns a non-negative result,
        // so showPreview reports 1.
        if (model_.empty()) {
            userIo().message(kMessageTitle, kNothingToPrint);
            dialog.end(0);
            return;
        }
        const std::string style = previewStyleDirectory();
        if (!style.empty()) model_.setCursorFile(style + "arrow.cur");
        bindArea(dialog, kPreviewArea, &model_);
        dialog.setTitle(model_.title());
        dialog.setFocus(kPreviewArea);
    }

    bool onCommand(Dialog& dialog, int id) override {
        // Navigation and zoom go to the model first; each of them can change the page number in
        // the title.
        if (model_.command(id)) {
            dialog.setTitle(model_.title());
            return true;
        }
        switch (id) {
            case kPreviewPrint:
                printPages(device_);
                return true;
            case kPreviewEmail:
                showMailDialog(device_);
                return true;
            case kPreviewPdf:
                savePdf(device_);
                return true;
            case kPreviewExit:
                dialog.end(0);
                return true;
            default:
                return false;
        }
    }

    bool onKey(Dialog& dialog, int id, int key, Modifiers modifiers) override {
        // Only keys in the page area are offered to the model; anything the model does not take
        // goes back to the dialog.
        if (id != kPreviewArea || !model_.key(key, modifiers)) return false;
        dialog.setTitle(model_.title());
        return true;
    }

    // The area is unbound before the events object, and the model inside it, go away.
    void onClose(Dialog& dialog) override { bindArea(dialog, kPreviewArea, nullptr); }

    const PreviewModel& model() const { return model_; }

  private:
    PrintDevice& device_;
    PreviewModel model_;
};

std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A missing file gives an empty string, which leaves the text model empty.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class TextPreviewEvents : public DialogEvents {
  public:
    TextPreviewEvents(PrintDevice& device, int columns)
        : device_(device), model_(readWhole(device.textPath()), columns, device.fontFace()) {}

    void onInit(Dialog& dialog) override {
        dialog.setToolbar(textPreviewButtons(), kToolbarSize, previewStyleDirectory());
        dialog.setTitle(kPreviewCaption);
        // The window stays, empty, so that the user sees why nothing printed.
        if (model_.empty()) {
            userIo().message(kMessageTitle, kNothingToPrint);
            return;
        }
        bindArea(dialog, kTextPreviewArea, &model_);
        dialog.setFocus(kTextPreviewArea);
    }

    bool onCommand(Dialog& dialog, int id) override {
        if (model_.command(id)) return true;
        if (id == kTextPrint) {
            // With nothing to print, the print button does nothing but still counts as handled.
            if (!model_.empty()) printTextToPort(device_);
            return true;
        }
        if (id == kTextExit) {
            dialog.end(0);
            return true;
        }
        return false;
    }

    bool onKey(Dialog&, int id, int key, Modifiers modifiers) override {
        return id == kTextPreviewArea && model_.key(key, modifiers);
    }

    void onClose(Dialog& dialog) override { bindArea(dialog, kTextPreviewArea, nullptr); }

  private:
    PrintDevice& device_;
    TextPreviewModel model_;
};

}  // namespace

// For example, STILUS_DIR "/opt/styles" and STILUS "blue" give "/opt/styles/blue/"; with no
// STILUS_DIR this is "blue/".
std::string previewStyleDirectory() {
    std::string directory = trim(textValue("STILUS_DIR"));
    if (!directory.empty() && directory.back() != '/') directory += '/';
    const std::string style = trim(textValue("STILUS"));
    if (!style.empty()) directory += style + "/";
    return directory;
}

int showPreview(PrintDevice& device) {
    // A second graphic preview while one is open is refused with 0.
    if (shownPreview) return 0;
    Showing showing(shownPreview, device);
    KeepDirectory keep;
    PreviewEvents events(device);
    return runTemplate(previewTemplate(screenWidth(), screenHeight()), events) < 0 ? 0 : 1;
}

int showTextPreview(PrintDevice& device, int columns) {
    if (shownTextPreview) return 0;
    Showing showing(shownTextPreview, device);
    // The toolbar's buttons are 32 pixels while the window is open.
    const std::string toolbarX = setting(kSetToolbarX, "32");
    const std::string toolbarY = setting(kSetToolbarY, "32");
    TextPreviewEvents events(device, columns);
    const int rc = runTemplate(kTextPreviewTemplate, events);
    setting(kSetToolbarX, toolbarX);
    setting(kSetToolbarY, toolbarY);
    return rc < 0 ? 0 : 1;
}

int presentInWindow(PrintDevice& device) {
    return device.isText() ? showTextPreview(device, device.columns()) : showPreview(device);
}

void installWindowPresenter() {
    // After this, every job that finishes to preview or to a text file ends in one of the two
    // windows.
    setPrintPresenter(presentInWindow);
}

}  // namespace kerto
