// Printing a plain text (the help and description windows): a graphic job with its preview for
// users who print on the page printer ("DC"), a text job for the character printer otherwise.
#pragma once

#include <string>

namespace kerto {

struct PrinterSettings;

inline constexpr std::size_t kPlainTextLimit = 60000;

// The text (at most kPlainTextLimit characters, CR LF or LF line ends) under the title, one line
// a row, 80 columns, a new page when a page is full. 1 when the job ran.
int printPlainText(const PrinterSettings& settings, const std::string& title,
                   const std::string& text);
}  // namespace kerto
