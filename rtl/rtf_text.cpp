/*
 * Turns rich text into plain UTF-8 text in a single left-to-right scan. A stack of group states
 * tracks whether the current group is skipped and how many fallback characters follow a Unicode
 * escape. Each opening brace pushes a copy of the enclosing state, and each closing brace pops it.
 * All document text reaches the output through one emitter that honours both settings. isRtfText
 * is a separate, cheap check of the leading signature.
 */
#include "rtl/rtf_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "rtl/utf8.h"

namespace kerto {
namespace {

// Destinations whose contents are not text of the document.
constexpr std::string_view kSkippedGroups[] = {
    "fonttbl",
    "colortbl",
    "stylesheet",
    "info",
    "pict",
    "header",
    "footer",
    "headerl",
    "headerr",
    "footerl",
    "footerr",
    "listtable",
    "rsidtbl",
    "generator",
    "xmlnstbl",
    "themedata",
    "filetbl",
    "revtbl",
    "datastore",
    "latentstyles",
    "colorschememapping",
    "listoverridetable",
    "object",
};

// A linear scan is enough for these few names; the match is exact and case-sensitive.
bool skippedGroup(std::string_view word) {
    for (std::string_view name : kSkippedGroups)
        if (word == name) return true;
    return false;
}

// Gives the value of one hexadecimal digit in either case, or -1. The caller uses -1 to tell a
// complete \'hh escape from a cut-off one.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Group {
    bool skip = false;
    int unicodeFallback = 1;  // characters after "\uN" that stand in for it ("\ucN")
};

}  // namespace

bool isRtfText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // substr clamps at the end of the text, so a short tail such as "{\rt" compares unequal
    // instead of throwing.
    return first != std::string_view::npos && text.substr(first, 5) == "{\\rtf";
}

std::string rtfToPlainText(std::string_view rtf) {
    std::string out;
    // The bottom group is never popped, so groups.back() stays valid even when closing braces are
    // unbalanced.
    std::vector<Group> groups{Group{}};
    int fallbackLeft = 0;  // fallback characters of the last "\uN" still to be passed over
    auto emit = [&](std::string_view text) {
        if (groups.back().skip) return;
        if (fallbackLeft > 0) {
            --fallbackLeft;
            return;
        }
        out += text;
    };

    std::size_t i = 0;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            groups.push_back(groups.back());
            fallbackLeft = 0;
            ++i;
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1) groups.pop_back();
            fallbackLeft = 0;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            // Plain text is copied one whole UTF-8 character at a time, so a multibyte character
            // is never split between emits.
            const std::size_t length = std::max<std::size_t>(charLength(rtf, i), 1);
            emit(rtf.substr(i, length));
            i += length;
            continue;
        }
        // A control word or symbol.
        if (i + 1 >= rtf.size()) break;
        const char next = rtf[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            emit(rtf.substr(i + 1, 1));
            i += 2;
            continue;
        }
        if (next == '\'') {
            // For "\'e9", high is 14 and low is 9, giving the byte 14*16+9 = 233. That byte goes
            // through the Windows-1250 table, not straight to the output.
            const int high = i + 2 < rtf.size() ? hexDigit(rtf[i + 2]) : -1;
            const int low = i + 3 < rtf.size() ? hexDigit(rtf[i + 3]) : -1;
            if (high >= 0 && low >= 0) {
                const char byte = static_cast<char>(high * 16 + low);
                emit(cp1250ToUtf8(std::string_view(&byte, 1)));
                i += 4;
            } else {
                i += high >= 0 ? 3 : 2;  // a cut-off byte is dropped
            }
            continue;
        }
        if (next == '*') {
            // "\*" marks the current group as an ignorable destination, so the rest of it is
            // skipped.
            groups.back().skip = true;
            i += 2;
            continue;
        }
        if (next == '\r' || next == '\n') {
            emit("\n");
            i += 2;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            if (next == '~') emit(" ");
            if (next == '_') emit("-");
            i += 2;  // other symbols (the optional hyphen "\-" among them) stand for nothing
            continue;
        }
        std::size_t end = i + 1;
        while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end]))) ++end;
        const std::string_view word = rtf.substr(i + 1, end - i - 1);
        std::size_t numberEnd = end;
        if (numberEnd < rtf.size() && rtf[numberEnd] == '-') ++numberEnd;
        while (numberEnd < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[numberEnd])))
            ++numberEnd;
        // A lone '-' with no digits is not a parameter. numberEnd then falls back to end, so the
        // '-' is read again as ordinary text.
        const bool hasNumber = numberEnd > end && rtf[numberEnd - 1] != '-';
        const long number =
            hasNumber
                ? std::strtol(std::string(rtf.substr(end, numberEnd - end)).c_str(), nullptr, 10)
                : 0;
        if (!hasNumber) numberEnd = end;
        i = numberEnd;
        if (i < rtf.size() && rtf[i] == ' ') ++i;  // the space that ends a control word

        if (skippedGroup(word)) {
            groups.back().skip = true;
        } else if (word == "par" || word == "line") {
            emit("\n");
        } else if (word == "tab") {
            emit("\t");
        } else if (word == "uc" && hasNumber) {
            // Sets the fallback count for this group and the groups it opens; a negative value
            // counts as 0.
            groups.back().unicodeFallback = static_cast<int>(std::max(number, 0L));
        } else if (word == "u" && hasNumber) {
            const long code = number < 0 ? number + 65536 : number;
            std::string character;
            appendUtf8(character, static_cast<char32_t>(code));
            emit(character);
            // The count is set after emitting, so the character itself is kept and only the next
            // unicodeFallback units are passed over.
            fallbackLeft = groups.back().unicodeFallback;
        } else if (word == "emdash") {
            emit("\u2014");
        } else if (word == "endash") {
            emit("\u2013");
        } else if (word == "bullet") {
            emit("\u2022");
        } else if (word == "lquote" || word == "rquote") {
            emit("'");
        } else if (word == "ldblquote" || word == "rdblquote") {
            emit("\"");
        }
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

}  // namespace kerto
