/*
 * Implements the report frame: a shared print-mode override, the rights test, the page and date
 * texts, and ReportJob's lifecycle. A job reads the user's printer settings when constructed, then
 * start() creates the device and fonts. Callers call checkPage() before each row, which opens
 * pages and runs the heading callback. finish() closes the last page and presents the job.
 */
#include "reports/report_frame.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "db/connection.h"
#include "platform/paths.h"
#include "rtl/clock.h"
#include "rtl/format.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {

namespace {
// One static shared by every job, and read only in the constructor, so the override must be set
// before a job is built.
std::optional<std::string>& modeOverride() {
    static std::optional<std::string> mode;
    return mode;
}
}  // namespace

void overrideReportMode(const std::string* mode) {
    if (mode)
        modeOverride() = *mode;
    else
        modeOverride().reset();
}

bool reportAllowed(const std::string& rights) {
    // Positions 4 and 5 are indices 3 and 4; a rights text shorter than 5 is refused.
    return rights.size() >= 5 && rights[3] == 'I' && rights[4] == 'I';
}

std::string pageNumberText(long page) {
    char text[32];
    // Page 7 gives "0007.LAP".
    std::snprintf(text, sizeof text, "%04ld%s", page, ".LAP");
    return text;
}

std::string reportDateText() {
    std::string compact = todayIso();
    compact.erase(std::remove(compact.begin(), compact.end(), '-'), compact.end());
    return transform(compact, "@D");
}

ReportJob::ReportJob(Connection& connection, const SystemParameters& parameters, std::string title,
                     int columns, int reserve, std::string fileName)
    : title_(std::move(title)),
      columns_(columns),
      reserve_(reserve),
      settings_(readPrinterSettings(connection, parameters)) {
    // Applied before the graphic() test because that test decides whether a text path is set.
    if (modeOverride()) settings_.mode = *modeOverride();
    if (!settings_.graphic()) textPath_ = scratchDirectory(settings_.workDirectory) + fileName;
}

ReportJob::~ReportJob() {
    device_.destroy();
}

bool ReportJob::start(double points) {
    if (!device_.create(title_, true, columns_, true, textPath_, settings_.lines, settings_))
        return false;
    if (columns_ > 132) device_.setLandscape();
    if (!device_.startDoc(title_)) return false;
    normal_.face = settings_.font;
    normal_.pixelHeight = fontPixels(points, device_.pixelsPerInchX());
    normal_.weight = 400;
    bold_ = normal_;
    bold_.weight = 700;
    return true;
}

void ReportJob::checkPage() {
    // row_ starts at 1<<30, so the first call always opens page 1. With 60 lines and reserve 3,
    // rows up to 57 stay on the page and row 58 starts a new one.
    if (row_ <= device_.linesPerPage() - reserve_) return;
    // No page is open before the first call, so nothing is ended then.
    if (pageOpen_) device_.endPage();
    device_.newPage();
    pageOpen_ = true;
    ++page_;
    row_ = 0;
    if (heading) heading(*this);
}

void ReportJob::sayAt(long row, int column, const std::string& text, bool bold) {
    device_.say(row, column, text, "", bold ? &bold_ : &normal_);
}

void ReportJob::standardHeading(const std::string& code, const std::string& title, bool boldTitle) {
    if (!settings_.graphic()) sayAt(0, 0, settings_.pageStart);
    const std::string company = setting(kSetCegnev);
    sayAt(1, 0, company);
    // charCount counts characters, not bytes, so accented company names place the code correctly.
    if (!code.empty()) sayAt(1, static_cast<int>(charCount(company)) + 1, code);
    sayAt(1, columns_ - 10, reportDateText());
    const int length = static_cast<int>(charCount(title));
    // With 132 columns and a 20-character title, the title starts at column 56.
    sayAt(2, length < columns_ ? (columns_ - length) / 2 : 0, title, boldTitle);
    sayAt(2, columns_ - 8, pageNumberText(page_));
    row_ = 3;
}

void ReportJob::rule() {
    say(0, std::string(static_cast<std::size_t>(columns_), '-'));
    ++row_;
}

int ReportJob::finish() {
    if (pageOpen_) device_.endPage();
    pageOpen_ = false;
    return device_.finish() ? 1 : 0;
}

}  // namespace kerto
