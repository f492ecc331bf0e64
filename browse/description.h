// The windows that show an explanatory text of the help-text table sys09: "DESC" for plain
// texts (the description of a lookup, the help of a menu entry) and "DESC_RTF" for formatted
// ones.
#pragma once

#include <string>

namespace kerto {

class Connection;
struct SystemParameters;

inline constexpr const char* kDescriptionTemplate = "DESC";
inline constexpr const char* kRichDescriptionTemplate = "DESC_RTF";
// Controls of both: the text, the print button and the closing button.
inline constexpr int kDescriptionText = 101;
inline constexpr int kDescriptionPrint = 102;
inline constexpr int kDescriptionClose = 1;

inline constexpr const char* kPrintQuestion = "A leírás elküldhető a nyomtatóra?";
inline constexpr const char* kPrintTitle = "Nyomtatás";
inline constexpr const char* kPrintFailed = "A leírás nyomtatása nem sikerült.";

// A row of sys09.
struct HelpText {
    std::string title;
    std::string text;
};

// The sys09 row whose key is the trimmed name: 1 with its title (trimmed) and text, 0 when
// there is none.
int readHelpText(Connection& connection, const std::string& name, HelpText& out);

// The text kept under the name: a text that begins with "<" is HTML and shows formatted
// (showRichDescription); any other shows in "DESC", one kept in the old rich-text form
// ("{\rtf") without its markup, in the font of the parameter "HELP_FONT"; its "&Nyomtat"
// prints the text through printPlainText with the printer settings of the session's user (the
// defaults without parameters). Without a row nothing shows and nothing is said. 1 when the
// text was shown, 0 otherwise.
int showDescription(Connection& connection, const SystemParameters* parameters,
                    const std::string& name);

// The job title of a printed plain description: the window title (at most 31 characters),
// " - " and the main window's caption.
std::string plainTextJobTitle(const std::string& windowTitle);

// "DESC_RTF": the HTML text formatted, read-only; "&Nyomtat" asks kPrintQuestion and prints
// it on the default printer. 1 when it was shown.
int showRichDescription(const std::string& title, const std::string& html);

}  // namespace kerto
