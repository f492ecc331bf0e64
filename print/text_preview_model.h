// The preview of a text job: the ".prn" file (CP1250 with the printer's control bytes) line by
// line in the page area, moved by the keys and the toolbar. Qt-free.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/page_area.h"

namespace kerto {

inline constexpr const char* kTextPreviewTemplate = "PREVIEW";
inline constexpr int kTextPreviewArea = 201;

// Commands of the text preview toolbar.
inline constexpr int kTextFirst = 101;
inline constexpr int kTextPrev = 102;
inline constexpr int kTextNext = 103;
inline constexpr int kTextLast = 104;
inline constexpr int kTextLeftTop = 105;
inline constexpr int kTextPrint = 106;
inline constexpr int kTextExit = 107;

std::vector<DialogToolButton> textPreviewButtons();

class TextPreviewModel : public AreaSource {
  public:
    static constexpr int kLineHeight = 18;
    static constexpr int kSideStep = 10;
    static constexpr int kEndColumn = 80;

    // The file's bytes, the report's column count and the face of PRINT_FONT.
    TextPreviewModel(std::string bytes, int columns, std::string fontFace);

    bool empty() const { return bytes_.empty(); }
    long lineCount() const { return static_cast<long>(starts_.size()); }
    long topLine() const { return top_; }
    long column() const { return column_; }
    // The top line's byte offset in the file.
    long position() const;
    // position × 100 ÷ file size, what the vertical scroll bar shows.
    int percent() const;
    // Lines that show at once (area height ÷ 18 + 2) and the lines of one screen (÷ 18).
    int visibleLines() const { return height_ / kLineHeight + 2; }
    int screenLines() const { return std::max(1, height_ / kLineHeight); }
    // The shown texts, decoded and without control bytes, from the column offset on.
    std::vector<std::string> shownLines() const;
    FontSpec font() const;

    // FIRST, PREV, NEXT, LAST and LEFTTOP; true when the command was one of them.
    bool command(int id);

    // AreaSource
    void attach(AreaHost* host) override { host_ = host; }
    void resize(int width, int height) override;
    AreaPaint paint() override;
    bool key(int key, Modifiers modifiers) override;
    void scroll(bool horizontal, int position) override;
    void doubleClick(int, int) override {}

  private:
    void moveTo(long top);
    long lastTop() const;
    std::string lineBytes(long line) const;
    void changed();

    std::string bytes_;
    std::vector<size_t> starts_;  // byte offset of every line
    size_t longest_ = 0;
    int columns_;
    std::string fontFace_;
    long top_ = 0;
    long column_ = 0;
    int width_ = 0, height_ = 0;
    AreaHost* host_ = nullptr;
};

}  // namespace kerto
