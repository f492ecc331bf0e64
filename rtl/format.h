// Number texts and pictures: the conversions every form, browser and report uses between
// stored values and what the user sees.
#pragma once

#include <string>
#include <string_view>

#include "rtl/dates.h"
#include "rtl/hun_text.h"

namespace kerto {

// printf's "%<width>.<decimals>Lf", always with "." as the decimal sign whatever the locale.
// Decimals 0 or -1 give a whole number. With decimals, a text longer than the width is replaced
// by "0." and `decimals` zeros: an overflowing value reads as zero. A negative width
// left-aligns, as in printf; a width of 0 is as wide as the number needs.
std::string numberText(long double value, int width, int decimals);
// True for a text of one or more of the digits 0-9 and nothing else.
bool isDigits(std::string_view text);
// printf's "%<width>ld".
std::string numberText(long value, int width);
// "%<SET_NUMLEN>.<SET_DECIMAL>Lf": 19 wide with 4 decimals by default.
std::string numberTextDefault(long double value);

// Applies a picture to `source`. To display (toStorage 0): "@D" lays the digits of a compact
// date (or of a stored "YYYY-MM-DD") into the SET_DATEFORMAT pattern, "@N <template>" shows a
// number through its template,
// "@L" turns "T" into "I" and anything else into "N", "@S<width>[functions][ <template>]" fits a
// text; any other picture copies the source. To storage (toStorage 1): "@N" keeps a leading
// "-", the digits and the decimal sign, "@D" the first eight digits, "@S" the source as it is.
// Returns 1 when the destination was written; 0 when a to-storage picture has no storage form,
// and the destination is left as it was.
//
// "@N" reads the decimal sign from SET_TIZEDESJEL, in the template and in the source alike, and
// copies the thousands separators as the template has them. Decimals fill the template's
// places: more are rounded, fewer are completed with zeros. A value whose digits or sign find
// no position in the template is shown as a row of "#" as wide as the template (leading zeros
// may be left out).
int transform(std::string& destination, std::string_view source, std::string_view picture,
              int toStorage);
// With a std::string source, argument-dependent lookup also finds std::transform, which would
// win over the conversions to std::string_view; these exact overloads keep the call here.
inline int transform(std::string& destination, const std::string& source, std::string_view picture,
                     int toStorage) {
    return transform(destination, std::string_view(source), picture, toStorage);
}
inline int transform(std::string& destination, const std::string& source, const char* picture,
                     int toStorage) {
    return transform(destination, std::string_view(source), std::string_view(picture), toStorage);
}
inline int transform(std::string& destination, const std::string& source,
                     const std::string& picture, int toStorage) {
    return transform(destination, std::string_view(source), std::string_view(picture), toStorage);
}
// The same, returning the result; to storage, a picture without a storage form gives the source.
std::string transform(std::string_view source, std::string_view picture, int toStorage = 0);

// The widest field a picture may ask for, in characters (the longest statement's length): a
// picture is user data, and a width beyond this is read as this.
inline constexpr std::size_t kMaxPictureWidth = 8191;
// The width written in a picture from position i on (its digits, "@S<width>"), capped at
// kMaxPictureWidth; i is left after the digits. 0 when there are none.
std::size_t pictureWidth(std::string_view picture, std::size_t& i);

// Blanks only, not other white space.
std::string trimLeft(std::string_view text);
std::string trimRight(std::string_view text);
std::string trim(std::string_view text);

}  // namespace kerto
