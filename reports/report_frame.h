// The frame every report runs in: the rights test, the choice between a graphic job and a
// text job in the user's working directory, the report's fonts, the standard page heading and
// paging.
#pragma once

#include <functional>
#include <string>

#include "print/print_device.h"

namespace kerto {

class Connection;
struct SystemParameters;

inline constexpr const char* kMsgNoRows = "Nincs leválogatott tétel!";

// A report runs when the rights of its menu command allow query and listing (4th and 5th "I").
bool reportAllowed(const std::string& rights);
// "%04ld.LAP".
std::string pageNumberText(long page);
// Today through the picture "@D".
std::string reportDateText();

// Replaces the print mode of the user's settings for every job ("DC" graphic, "" text), for a
// program without a screen that must produce one kind of output; null puts the user's back.
void overrideReportMode(const std::string* mode);

class ReportJob {
  public:
    // A job of `columns` character columns: graphic when the user's print mode is "DC", else a
    // text job into the user's working directory + fileName. Reserve: the rows kept free at the
    // bottom of a page.
    ReportJob(Connection& connection, const SystemParameters& parameters, std::string title,
              int columns, int reserve, std::string fileName);
    ~ReportJob();
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    // Creates the device (landscape above 132 columns), starts the document and makes the
    // normal and bold fonts of PRINT_FONT at the given size. False when the device cannot
    // start (no output, no message).
    bool start(double points);
    // Writes the heading of a new page from row 0 and leaves row() at the first data row.
    std::function<void(ReportJob&)> heading;

    // Before an output row: a new page with its heading when the rows are used up.
    void checkPage();
    // The next output row starts a page.
    void forcePage() { row_ = 1L << 30; }
    void sayAt(long row, int column, const std::string& text, bool bold = false);
    void say(int column, const std::string& text, bool bold = false) {
        sayAt(row_, column, text, bold);
    }
    long row() const { return row_; }
    void setRow(long row) { row_ = row; }
    void nextRow(long rows = 1) { row_ += rows; }
    long page() const { return page_; }
    int columns() const { return columns_; }
    // Rows 0 to 2: printer codes of a text job, the company (and the report code one column
    // after it) with today's date at W - 10, the centred title with the page number at W - 8.
    void standardHeading(const std::string& code, const std::string& title, bool boldTitle = false);
    // A line of W "-" on the current row, then the next row.
    void rule();

    // Ends the last page and hands the job to the presenter. 1 when presented.
    int finish();

    const PrinterSettings& settings() const { return settings_; }
    PrintDevice& device() { return device_; }

  private:
    std::string title_;
    int columns_;
    int reserve_;
    std::string textPath_;
    PrinterSettings settings_;
    PrintDevice device_;
    PrintFont normal_, bold_;
    long row_ = 1L << 30;
    long page_ = 0;
    bool pageOpen_ = false;
};

}  // namespace kerto
