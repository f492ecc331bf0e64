/*
 * Reads a help text row from the table sys09 and shows it in one of two dialogs: an HTML text goes
 * to the rich dialog, and any other text goes to the plain dialog in the help font, with any
 * rich-text markup removed. A single DescriptionDialog class serves both dialogs. Its rich flag
 * decides how onInit fills the text control and which path the print button takes. The dialog
 * keeps only a reference to the HelpText, so the caller's HelpText must outlive runDialog, as it
 * does in both show functions.
 */
#include "browse/description.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "platform/dialog.h"
#include "platform/main_window.h"
#include "platform/user_io.h"
#include "print/plain_text.h"
#include "print/print_device.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "rtl/rtf_text.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// The face of the help windows when the parameter names none.
constexpr const char* kDefaultHelpFont = "Terminal";

// The face is the trimmed HELP_FONT parameter, or kDefaultHelpFont when that trims to empty; the
// other three fields are always 400, 15 and false.
FontSpec helpFont() {
    std::string face = trim(textValue("HELP_FONT"));
    return FontSpec{face.empty() ? kDefaultHelpFont : face, 400, 15, false};
}

// Leading spaces, tabs and line breaks are skipped, so "  \n<p>" counts as HTML, while an empty or
// all-blank text does not.
bool isHtml(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '<';
}

class DescriptionDialog : public DialogEvents {
  public:
    DescriptionDialog(const HelpText& help, bool rich, PrinterSettings settings = {})
        : help_(help), rich_(rich), settings_(std::move(settings)) {}

    void onInit(Dialog& dialog) override {
        dialog.setTitle(help_.title);
        if (rich_) {
            dialog.setRichText(kDescriptionText, help_.text);
        } else {
            const FontSpec font = helpFont();
            // Only plain mode sets the font, and it sets it on the text and both buttons; the rich
            // control keeps the formatting of its HTML.
            for (int id : {kDescriptionText, kDescriptionPrint, kDescriptionClose})
                dialog.setFont(id, font);
            dialog.setText(kDescriptionText, shownText());
        }
        dialog.setFocus(kDescriptionText);
    }

    bool onCommand(Dialog& dialog, int id) override {
        if (id == kDescriptionClose) {
            dialog.end(1);
            return true;
        }
        // A declined question prints nothing; a failed print after a yes is reported to the user.
        if (id == kDescriptionPrint && rich_) {
            if (userIo().askYesNo(kPrintTitle, kPrintQuestion) &&
                !printRichText(help_.title, help_.text))
                userIo().message(kMessageTitle, kPrintFailed);
            return true;
        }
        if (id == kDescriptionPrint) {
            // Plain texts print as a report does: the preview for the page printer, the
            // character printer's text preview otherwise.
            printPlainText(settings_, plainTextJobTitle(dialog.title()), shownText());
            return true;
        }
        return false;
    }

  private:
    // Text stored in rich-text form is shown and printed without its markup; any other text passes
    // through unchanged.
    std::string shownText() const {
        return isRtfText(help_.text) ? rtfToPlainText(help_.text) : help_.text;
    }

    // A reference, not a copy: the HelpText passed in must live as long as the dialog.
    const HelpText& help_;
    bool rich_;
    PrinterSettings settings_;
};

}  // namespace

std::string plainTextJobTitle(const std::string& windowTitle) {
    // Only the window title is cut to 31 characters; the main window caption is appended whole.
    return std::string(cutChars(windowTitle, 31)) + " - " + mainWindowCaption();
}

int readHelpText(Connection& connection, const std::string& name, HelpText& out) {
    const std::string& q = connection.quoteChar();
    CursorGuard row{connection, connection.openScratchCursor(
                                    rewriteQuotes("select * from `sys09` where `SYS09_01` = ", q) +
                                    quoteValue(trim(name)))};
    // A failed query and a row with fewer than three columns are both treated as no row, and out
    // is left untouched; column 2 holds the title and column 3 the text.
    if (row->status() != kOdbcSuccess || row->columnCount() < 3) return 0;
    out.title = trim(row->field(2));
    out.text = row->field(3);
    return 1;
}

int showDescription(Connection& connection, const SystemParameters* parameters,
                    const std::string& name) {
    HelpText help;
    if (!readHelpText(connection, name, help)) return 0;
    if (isHtml(help.text)) return showRichDescription(help.title, help.text);
    // Without parameters an empty SystemParameters stands in, so readPrinterSettings always gets
    // an object to read.
    const SystemParameters none;
    DescriptionDialog events(help, false,
                             readPrinterSettings(connection, parameters ? *parameters : none));
    // Only a negative result from runDialog counts as not shown; closing the dialog by any button
    // still returns 1.
    return runDialog(kDescriptionTemplate, events) < 0 ? 0 : 1;
}

int showRichDescription(const std::string& title, const std::string& html) {
    const HelpText help{title, html};
    DescriptionDialog events(help, true);
    return runDialog(kRichDescriptionTemplate, events) < 0 ? 0 : 1;
}

}  // namespace kerto
