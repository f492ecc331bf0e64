/*
 * Turns a finished graphic job into one PDF in a mail folder under the scratch directory and hands
 * it to xdg-email. showMailDialog first writes the attachment, pruning files older than
 * kMailKeepDays and choosing a name not yet taken. It then runs the EMAIL dialog, whose Send
 * button calls sendPages and closes the dialog only when the mail program accepted the file.
 * Failures are reported through userIo and give 0 or an empty path.
 */
#include "print/mail.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/user_io.h"
#include "print/pdf_output.h"
#include "print/print_device.h"
#include "rtl/hun_text.h"

namespace kerto {
namespace {

namespace fs = std::filesystem;

// Only the first %s is filled; a format without one comes back unchanged.
std::string withValue(const char* format, const std::string& value) {
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

class MailEvents : public DialogEvents {
  public:
    explicit MailEvents(std::string attachment) : attachment_(std::move(attachment)) {}

    void onInit(Dialog& dialog) override {
        dialog.setItems(kMailAttachments, {attachment_});
        dialog.setCurrentItem(kMailAttachments, 0);
    }

    bool onCommand(Dialog& dialog, int id) override {
        if (id == kMailSend) {
            // A refused hand-over leaves the dialog open for another try.
            if (sendPages({attachment_})) {
                sent_ = true;
                dialog.end(1);
            }
            return true;
        }
        if (id == kMailExit) {
            dialog.end(0);
            return true;
        }
        return false;
    }

    bool sent() const { return sent_; }

  private:
    std::string attachment_;
    bool sent_ = false;
};

}  // namespace

std::string mailDirectory(const std::string& workDirectory) {
    return scratchDirectory(workDirectory) + "kerto-mail/";
}

std::string mailFileName(const std::string& title) {
    std::string name;
    // Example: "Q1 / 2024 report" gives "Q1_2024_report.pdf", because the run " / " collapses to a
    // single "_".
    for (char c : foldAccents(title)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        // A run of anything else is one "_"; bytes of letters folding left behind count too.
        if (plain)
            name += c;
        else if (name.empty() || name.back() != '_')
            name += '_';
    }
    while (!name.empty() && (name.back() == '_' || name.back() == '.')) name.pop_back();
    while (!name.empty() && (name.front() == '_' || name.front() == '.')) name.erase(0, 1);
    if (name.empty()) name = "nyomtatas";
    return name + ".pdf";
}

void removeOldMailFiles(const std::string& directory, std::time_t now) {
    std::error_code ec;
    // Files last written more than 24 × kMailKeepDays hours before now are removed; with 7 days
    // that is 168 hours.
    const auto limit =
        std::chrono::system_clock::from_time_t(now) - std::chrono::hours(24 * kMailKeepDays);
    // A missing or unreadable folder ends the loop at once without a message; an error on one
    // entry only skips that entry.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) continue;
        const auto written = it->last_write_time(entryError);
        if (entryError) continue;
        // The file time is converted to system_clock so that it can be compared with limit.
        const auto when = std::chrono::file_clock::to_sys(written);
        if (when < limit) fs::remove(it->path(), entryError);
    }
}

std::string writeMailAttachment(const PrintDevice& device) {
    const std::string directory = mailDirectory(device.workDirectory());
    // Pruning runs before the folder is created, so on first use it simply finds nothing.
    removeOldMailFiles(directory, std::time(nullptr));
    if (!makeDirectories(directory)) {
        userIo().message(kMessageTitle, withValue(kMailAttachmentFailed, directory));
        return {};
    }
    // Another mail of the same title may still be waiting to be read: never write over it.
    const std::string file = mailFileName(device.title());
    // Drops the four characters of ".pdf" so that a counter can go before the extension:
    // "report.pdf", then "report-2.pdf", "report-3.pdf".
    const std::string stem = file.substr(0, file.size() - 4);
    std::string path = directory + file;
    std::error_code ec;
    // exists gives false when it fails, so an error also ends the search at the current name.
    for (int n = 2; fs::exists(path, ec); ++n)
        path = directory + stem + "-" + std::to_string(n) + ".pdf";
    if (!writePdf(device, path)) {
        // Whatever writePdf left at the path is removed before the failure is reported.
        fs::remove(path, ec);
        userIo().message(kMessageTitle, withValue(kMailAttachmentFailed, path));
        return {};
    }
    return path;
}

int sendPages(const std::vector<std::string>& files) {
    std::vector<std::string> arguments{"xdg-email"};
    for (const std::string& file : files) {
        arguments.push_back("--attach");
        arguments.push_back(file);
    }
    // A zero exit code counts as accepted. kProgramNotStarted and 3 each get their own message,
    // and any other code gets the refusal text.
    const int code = runAndWait(arguments);
    if (code == 0) return 1;
    const char* text = code == kProgramNotStarted ? kMailProgramMissing
                       : code == 3                ? kMailToolMissing
                                                  : kMailRefused;
    userIo().message(kMailTitle, text);
    return 0;
}

int showMailDialog(PrintDevice& device) {
    const std::string attachment = writeMailAttachment(device);
    if (attachment.empty()) return 0;
    MailEvents events(attachment);
    // A negative result means the template could not be run; the attachment already written stays
    // in the folder until it is pruned.
    if (runDialog(kMailTemplate, events) < 0) {
        userIo().message(kMessageTitle,
                         std::string("A párbeszédablak nem található: ") + kMailTemplate);
        return 0;
    }
    return events.sent() ? 1 : 0;
}

}  // namespace kerto
