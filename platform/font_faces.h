// Font faces named by the program's parameters ("HELP_FONT", "TBL_FONT", ...) are faces of the
// system the data came from; these are the faces installed here that stand in for them.
#pragma once

#include <string>
#include <string_view>

namespace kerto {

// "Terminal" becomes "DejaVu Sans Mono", "Courier New" and "Courier" become "Liberation Mono"
// (letter case ignored); any other face is kept as it is, trimmed.
std::string substituteFontFace(std::string_view face);

}  // namespace kerto
