/*
 * Splits a text job's bytes into lines once, at construction, then keeps a top line and a column
 * offset that keys, toolbar commands and the vertical scroll bar move. `starts_` holds each line's
 * byte offset, so `position`, `percent` and `scroll` translate between line numbers and file
 * bytes. Every move goes through `moveTo`, or sets `column_` and calls `changed`, which asks the
 * attached host to repaint. `resize` only clamps the top line and does not repaint. `paint` hands
 * the host the visible slice, decoded from CP1250, with the bar's percentage.
 */
#include "print/text_preview_model.h"

#include <algorithm>

#include "rtl/code_pages.h"

namespace kerto {

std::vector<DialogToolButton> textPreviewButtons() {
    return {{kTextFirst, "FIRST", "Első oldal"},
            {kTextPrev, "PREV", "Előző oldal"},
            {kTextNext, "NEXT", "Következő oldal"},
            {kTextLast, "LAST", "Utolsó oldal"},
            {kTextLeftTop, "LEFTTOP", "Első oszlop"},
            {kTextPrint, "PRINT", "Nyomtat"},
            {kTextExit, "EXIT", "Kilép"}};
}

TextPreviewModel::TextPreviewModel(std::string bytes, int columns, std::string fontFace)
    : bytes_(std::move(bytes)), columns_(columns), fontFace_(std::move(fontFace)) {
    // An empty file leaves `starts_` empty, so `lineCount` is 0 and `key` and `scroll` do nothing.
    // A trailing newline ends the scan without an extra empty line: "ab\nc\n" gives starts 0 and 3
    // and `longest_` 2.
    if (bytes_.empty()) return;
    size_t start = 0;
    while (start < bytes_.size()) {
        starts_.push_back(start);
        const size_t end = bytes_.find('\n', start);
        const size_t stop = end == std::string::npos ? bytes_.size() : end;
        longest_ = std::max(longest_, stop - start);
        start = end == std::string::npos ? bytes_.size() : end + 1;
    }
}

long TextPreviewModel::position() const {
    // `top_` indexes `starts_` directly; `moveTo` and `resize` keep it within 0..`lastTop`.
    return starts_.empty() ? 0 : static_cast<long>(starts_[static_cast<size_t>(top_)]);
}

int TextPreviewModel::percent() const {
    if (bytes_.empty()) return 0;
    // The top line's byte offset as a share of the file: a top line at byte 500 of a 2000-byte
    // file gives 25.
    return static_cast<int>(static_cast<long long>(position()) * 100 /
                            static_cast<long long>(bytes_.size()));
}

FontSpec TextPreviewModel::font() const {
    // Bold, with height 15 for reports up to 80 columns and 9 for wider ones.
    return FontSpec{fontFace_, 700, columns_ <= 80 ? 15 : 9, false};
}

std::string TextPreviewModel::lineBytes(long line) const {
    // `line` must be a valid index. The line's bytes before control bytes are removed are what
    // `longest_` measured.
    const size_t start = starts_[static_cast<size_t>(line)];
    const size_t end = bytes_.find('\n', start);
    std::string text =
        bytes_.substr(start, (end == std::string::npos ? bytes_.size() : end) - start);
    // The printer's control bytes (ESC FF, CR, the page start codes) are not for the screen.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
               text.end());
    return text;
}

std::vector<std::string> TextPreviewModel::shownLines() const {
    std::vector<std::string> lines;
    // Up to `visibleLines`, two more than a screen, so a partly shown line at the bottom is still
    // drawn.
    for (long line = top_; line < lineCount() && line < top_ + visibleLines(); ++line) {
        const std::string text = lineBytes(line);
        // A line shorter than the column offset shows empty instead of making `substr` throw.
        const size_t from = std::min(text.size(), static_cast<size_t>(column_));
        lines.push_back(cp1250ToUtf8(std::string_view(text).substr(from)));
    }
    return lines;
}

long TextPreviewModel::lastTop() const {
    // Keeps the last screen full: 100 lines with 30 per screen give 70; fewer lines than a screen
    // give 0.
    return std::max(0L, lineCount() - screenLines());
}

void TextPreviewModel::moveTo(long top) {
    top_ = std::clamp(top, 0L, lastTop());
    changed();
}

void TextPreviewModel::changed() {
    if (host_) host_->repaint();
}

bool TextPreviewModel::command(int id) {
    switch (id) {
        case kTextFirst:
            // FIRST and LAST are the Ctrl variants of Home and End. PRINT and EXIT fall to
            // `default` and return false, so the caller handles them.
            return key(kKeyHome, Modifiers{false, true, false});
        case kTextPrev:
            return key(kKeyPageUp, {});
        case kTextNext:
            return key(kKeyPageDown, {});
        case kTextLast:
            return key(kKeyEnd, Modifiers{false, true, false});
        case kTextLeftTop:
            return key(kKeyHome, {});
        default:
            return false;
    }
}

bool TextPreviewModel::key(int key, Modifiers modifiers) {
    if (bytes_.empty()) return false;
    switch (key) {
        case kKeyUp:
            moveTo(top_ - 1);
            return true;
        case kKeyDown:
            moveTo(top_ + 1);
            return true;
        case kKeyPageUp:
            moveTo(top_ - screenLines());
            return true;
        case kKeyPageDown:
            moveTo(top_ + screenLines());
            return true;
        case kKeyLeft:
            column_ = std::max(0L, column_ - kSideStep);
            changed();
            return true;
        case kKeyRight:
            // Right scrolling stops at the longest line's byte length.
            column_ = std::min(column_ + kSideStep, static_cast<long>(longest_));
            changed();
            return true;
        case kKeyHome:
            if (modifiers.ctrl) {
                moveTo(0);
            } else {
                column_ = 0;
                changed();
            }
            return true;
        case kKeyEnd:
            if (modifiers.ctrl) {
                moveTo(lastTop());
            } else {
                // End without Ctrl jumps to the fixed column 80, whatever the longest line is.
                column_ = kEndColumn;
                changed();
            }
            return true;
        default:
            return false;
    }
}

void TextPreviewModel::resize(int width, int height) {
    width_ = width;
    height_ = height;
    top_ = std::clamp(top_, 0L, lastTop());
}

AreaPaint TextPreviewModel::paint() {
    AreaPaint paint;
    paint.lines = shownLines();
    paint.font = font();
    paint.lineHeight = kLineHeight;
    paint.verticalBar = !bytes_.empty();
    paint.verticalMax = 100;
    paint.verticalPosition = percent();
    return paint;
}

void TextPreviewModel::scroll(bool horizontal, int position) {
    if (horizontal || bytes_.empty()) return;
    // The bar is a percentage of the file: the line holding that byte comes to the top.
    const size_t offset = static_cast<size_t>(std::clamp(position, 0, 100)) * bytes_.size() / 100;
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    moveTo(static_cast<long>(it - starts_.begin()) - 1);
}

}  // namespace kerto
