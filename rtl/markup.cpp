/*
 * Escapes text for HTML or XML byte by byte, swapping each of the four markup characters for its
 * entity; markupEscaped builds a new string through the appending form.
 */
#include "rtl/markup.h"

namespace kerto {

void appendMarkupEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

std::string markupEscaped(std::string_view text) {
    std::string out;
    appendMarkupEscaped(out, text);
    return out;
}

}  // namespace kerto
