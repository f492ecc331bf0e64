/*
 * Maps font face names to installed fixed-pitch faces, matching after trimming spaces and tabs and
 * ignoring letter case.
 */
#include "platform/font_faces.h"

#include <cctype>

namespace kerto {
namespace {

// The cast to unsigned char keeps tolower defined for bytes above 127.
bool sameFace(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string substituteFontFace(std::string_view face) {
    const auto first = face.find_first_not_of(" \t");
    // A blank or whitespace-only face gives an empty name.
    if (first == std::string_view::npos) return {};
    // Cuts both ends, so " Courier " becomes "Courier" before the comparisons.
    face = face.substr(first, face.find_last_not_of(" \t") - first + 1);
    // Both are fixed-pitch, as the faces they replace.
    if (sameFace(face, "Terminal")) return "DejaVu Sans Mono";
    if (sameFace(face, "Courier New") || sameFace(face, "Courier")) return "Liberation Mono";
    return std::string(face);
}

}  // namespace kerto
