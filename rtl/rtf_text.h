// Help texts written in an old rich-text form ("{\rtf1 ...}") shown as plain text.
#pragma once

#include <string>
#include <string_view>

namespace kerto {

// True when the text begins with "{\rtf" (after leading blanks).
bool isRtfText(std::string_view text);

// The words of a rich text without its markup: control words and symbols are left out, groups
// that hold no text of the document (font and colour tables, style sheets, document info,
// pictures, "\*" destinations) are left out whole, "\par" and "\line" end lines, "\tab" is a
// tab, "\'hh" is the Windows-1250 character of that byte and "\uN" the Unicode character N.
// Line breaks of the source itself mean nothing; bytes of other characters are kept as they
// are. Blank lines at the end are dropped.
std::string rtfToPlainText(std::string_view rtf);

}  // namespace kerto
