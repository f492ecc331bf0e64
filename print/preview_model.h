// The preview of a graphic job: which recorded pages show, one or two at a time, where they lie
// in the page area, the title and the toolbar's commands. Qt-free; the page area widget draws
// what paint() says and the preview dialog forwards the toolbar here.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/page_area.h"

namespace kerto {

inline constexpr const char* kPreviewCaption = "Nyomtatási kép";
inline constexpr const char* kNothingToPrint = "A lekérdezésnek egy tétel sem felelt meg.";
inline constexpr int kPreviewArea = 201;

// Commands of the preview toolbar.
inline constexpr int kPreviewFirst = 101;
inline constexpr int kPreviewPrev = 102;
inline constexpr int kPreviewNext = 103;
inline constexpr int kPreviewLast = 104;
inline constexpr int kPreviewLeftTop = 105;
inline constexpr int kPreviewZoom = 106;
inline constexpr int kPreviewPrint = 107;
inline constexpr int kPreviewExit = 108;
inline constexpr int kPreviewEmail = 109;
inline constexpr int kPreviewPdf = 110;

// The buttons of the preview toolbar in their order, tooltips cut to 63 characters.
std::vector<DialogToolButton> previewButtons();

// The template of the preview window for a screen of width × height pixels.
std::string previewTemplate(int width, int height);

// "Nyomtatási kép - 3/12.oldal" for page index 2 of 12.
std::string previewTitle(long index, long count);

class PreviewModel : public AreaSource {
  public:
    // One shown page: its file, or empty when it is hidden.
    struct View {
        std::string file;
        bool visible = false;
    };

    // The page files in order and the reference page (printable width and height of the job,
    // already swapped for a landscape job).
    PreviewModel(std::vector<std::string> pages, int referenceWidth, int referenceHeight);

    bool empty() const { return pages_.empty(); }
    long index() const { return index_; }
    long count() const { return static_cast<long>(pages_.size()); }
    bool landscape() const { return referenceWidth_ >= referenceHeight_; }
    bool zoomed() const { return zoomed_; }
    bool hasSecondView() const { return hasSecond_; }
    const View& firstView() const { return first_; }
    const View& secondView() const { return second_; }
    std::string title() const { return previewTitle(index_, count()); }

    // FIRST, PREV, NEXT, LAST, LEFTTOP and ZOOM; true when the command was one of them.
    bool command(int id);
    // The cursor the pages show under: "arrow.cur" of the style directory.
    void setCursorFile(std::string path) { cursorFile_ = std::move(path); }

    // AreaSource
    void attach(AreaHost* host) override { host_ = host; }
    void resize(int width, int height) override;
    AreaPaint paint() override;
    bool key(int key, Modifiers modifiers) override;
    void scroll(bool horizontal, int position) override;
    void doubleClick(int x, int y) override;

    // Gap around the pages in the area, in pixels.
    static constexpr int kMargin = 8;

  private:
    void showPage();
    void changed();
    PagePicture place(const View& view, int x, int y, int width, int height) const;

    std::vector<std::string> pages_;
    int referenceWidth_;
    int referenceHeight_;
    long index_ = 0;
    bool zoomed_ = false;
    bool hasSecond_ = false;
    View first_, second_;
    int width_ = 0, height_ = 0;
    int verticalPosition_ = 0, horizontalPosition_ = 0;
    std::string cursorFile_;
    AreaHost* host_ = nullptr;
};

}  // namespace kerto
