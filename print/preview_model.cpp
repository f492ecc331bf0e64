/*
 * Models the preview of a graphic job's recorded page files, one page at a time or two portrait
 * pages side by side. Toolbar commands and keys change the page index, the zoom and the scroll
 * positions; showPage then reloads the views, and changed asks the attached host to repaint. paint
 * turns that state plus the area size from resize into page rectangles and scroll bar ranges.
 * Scroll positions are kept in reference-page units from 0 to the reference width or height, and
 * paint maps them onto the pixel overflow.
 */
#include "print/preview_model.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "rtl/utf8.h"

namespace kerto {
namespace {

// An empty path never counts as present, and a filesystem error counts as absent.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A view shows the file when it is there, and hides itself when it is not.
void load(PreviewModel::View& view, const std::string& path) {
    view.file = fileExists(path) ? path : std::string();
    view.visible = !view.file.empty();
}

}  // namespace

// Each button is copied so that its tooltip can be cut to 63 characters without changing the
// table.
std::vector<DialogToolButton> previewButtons() {
    const DialogToolButton buttons[] = {
        {kPreviewFirst, "FIRST", "Első oldal"},
        {kPreviewPrev, "PREV", "Előző oldal"},
        {kPreviewNext, "NEXT", "Következő oldal"},
        {kPreviewLast, "LAST", "Utolsó oldal"},
        {kPreviewLeftTop, "LEFTTOP", "Kiindulópont"},
        {kPreviewZoom, "ZOOM", "Nagyítás/Kicsinyítés"},
        {kPreviewPrint, "PRINT", "Nyomtat"},
        {kPreviewEmail, "EMAIL", "Küldés levélben"},
        {kPreviewPdf, "PDF", "Mentés PDF-be"},
        {kPreviewExit, "EXIT", "Kilép"},
    };
    std::vector<DialogToolButton> result;
    for (DialogToolButton b : buttons) {
        b.tooltip = std::string(cutChars(b.tooltip, 63));
        result.push_back(std::move(b));
    }
    return result;
}

// For example, 800 wide gives EMF_PREVIEW; 1024×768 and 1280×800 give EMF_PREVIEW_1024; 1280×1024
// gives EMF_PREVIEW_1280.
std::string previewTemplate(int width, int height) {
    if (width == 800) return "EMF_PREVIEW";
    if (width < 1280) return "EMF_PREVIEW_1024";
    if (height >= 950) return "EMF_PREVIEW_1280";
    return "EMF_PREVIEW_1024";
}

std::string previewTitle(long index, long count) {
    char buffer[160];
    // The index is zero-based, so index 0 of 5 reads as page 1/5.
    std::snprintf(buffer, sizeof buffer, "%s - %ld/%ld.oldal", kPreviewCaption, index + 1, count);
    return buffer;
}

// Both reference sides are raised to at least 1, so the divisions in paint and key never divide by
// zero.
PreviewModel::PreviewModel(std::vector<std::string> pages, int referenceWidth, int referenceHeight)
    : pages_(std::move(pages)),
      referenceWidth_(std::max(1, referenceWidth)),
      referenceHeight_(std::max(1, referenceHeight)) {
    if (pages_.empty()) return;
    load(first_, pages_[0]);
    // Side by side only suits portrait pages.
    hasSecond_ = pages_.size() >= 2 && fileExists(pages_[1]) && !landscape();
    if (hasSecond_) {
        load(second_, pages_[1]);
        // The second page starts hidden because the model starts unzoomed, and it shows only in
        // the side-by-side layout.
        second_.visible = false;
    }
}

void PreviewModel::showPage() {
    // The index must already be valid: command only calls this when pages_ is not empty and keeps
    // index_ between 0 and count() - 1.
    load(first_, pages_[static_cast<size_t>(index_)]);
    const size_t next = static_cast<size_t>(index_) + 1;
    if (hasSecond_ && next < pages_.size() && fileExists(pages_[next])) {
        load(second_, pages_[next]);
        second_.visible = zoomed_;
    } else {
        // Past the last page, or when the next file is gone, the second view is cleared so that no
        // stale page stays.
        second_ = View{};
    }
}

bool PreviewModel::command(int id) {
    if (pages_.empty()) return false;
    switch (id) {
        case kPreviewFirst:
            index_ = 0;
            break;
        case kPreviewPrev:
            if (index_ > 0) --index_;
            break;
        case kPreviewNext:
            if (index_ < count() - 1) ++index_;
            break;
        case kPreviewLast:
            index_ = count() - 1;
            break;
        // LEFTTOP only scrolls back to the corner and keeps the page, so nothing needs reloading.
        case kPreviewLeftTop:
            verticalPosition_ = horizontalPosition_ = 0;
            changed();
            return true;
        case kPreviewZoom:
            zoomed_ = !zoomed_;
            // Changing the layout resets both positions, because they mean different things in
            // each layout.
            verticalPosition_ = horizontalPosition_ = 0;
            break;
        default:
            return false;
    }
    showPage();
    changed();
    return true;
}

void PreviewModel::changed() {
    if (host_) host_->repaint();
}

void PreviewModel::resize(int width, int height) {
    width_ = width;
    height_ = height;
}

PagePicture PreviewModel::place(const View& view, int x, int y, int width, int height) const {
    return PagePicture{view.file, x, y, width, height, referenceWidth_, referenceHeight_};
}

AreaPaint PreviewModel::paint() {
    AreaPaint paint;
    paint.cursorFile = cursorFile_;
    // Until resize has given a positive size, nothing is drawn except the cursor.
    if (pages_.empty() || width_ <= 0 || height_ <= 0) return paint;
    const int m = kMargin;
    const int fitWidth = std::max(1, width_ - 2 * m);
    if (!zoomed_ || landscape()) {
        // One page across the area; zoomed landscape pages are half as wide again.
        const int pageWidth = zoomed_ ? fitWidth * 3 / 2 : fitWidth;
        const int pageHeight = static_cast<int>(static_cast<long long>(pageWidth) *
                                                referenceHeight_ / referenceWidth_);
        const int overflowY = std::max(0, pageHeight + 2 * m - height_);
        const int overflowX = std::max(0, pageWidth + 2 * m - width_);
        // The position maps onto the overflow: reference height 1000, overflow 400 and position
        // 500 give a shift of 200 pixels.
        const int dy = static_cast<int>(static_cast<long long>(verticalPosition_) * overflowY /
                                        referenceHeight_);
        const int dx = zoomed_ ? static_cast<int>(static_cast<long long>(horizontalPosition_) *
                                                  overflowX / referenceWidth_)
                               : 0;
        if (first_.visible)
            paint.pages.push_back(place(first_, m - dx, m - dy, pageWidth, pageHeight));
        paint.verticalBar = true;
        paint.verticalMax = referenceHeight_;
        paint.verticalPosition = verticalPosition_;
        paint.horizontalBar = zoomed_;
        paint.horizontalMax = zoomed_ ? referenceWidth_ : 0;
        paint.horizontalPosition = zoomed_ ? horizontalPosition_ : 0;
        return paint;
    }
    // Two portrait pages side by side, each as high as the area allows and centred in its half.
    const int half = width_ / 2;
    int pageHeight = std::max(1, height_ - 2 * m);
    int pageWidth =
        static_cast<int>(static_cast<long long>(pageHeight) * referenceWidth_ / referenceHeight_);
    if (pageWidth > half - 2 * m) {
        pageWidth = std::max(1, half - 2 * m);
        pageHeight = static_cast<int>(static_cast<long long>(pageWidth) * referenceHeight_ /
                                      referenceWidth_);
    }
    // No scroll bars are set here, because both pages fit the area whole.
    const int y = (height_ - pageHeight) / 2;
    if (first_.visible)
        paint.pages.push_back(place(first_, (half - pageWidth) / 2, y, pageWidth, pageHeight));
    if (second_.visible)
        paint.pages.push_back(
            place(second_, half + (half - pageWidth) / 2, y, pageWidth, pageHeight));
    return paint;
}

bool PreviewModel::key(int key, Modifiers modifiers) {
    switch (key) {
        case kKeyHome:
            return command(modifiers.ctrl ? kPreviewFirst : kPreviewLeftTop);
        case kKeyEnd:
            // End without Ctrl is not handled, so the host receives it.
            return modifiers.ctrl && command(kPreviewLast);
        case kKeyPageUp:
            return command(kPreviewPrev);
        case kKeyPageDown:
            return command(kPreviewNext);
        case kKeyUp:
        case kKeyDown: {
            // A twentieth of the page a key, where the page is taller than the area.
            if (pages_.empty() || (zoomed_ && !landscape())) return false;
            // A reference height of 2800 gives a step of 140; scroll clamps the result to 0
            // through the reference height.
            const int step = referenceHeight_ / 20 * (key == kKeyUp ? -1 : 1);
            scroll(false, verticalPosition_ + step);
            return true;
        }
        default:
            return false;
    }
}

void PreviewModel::scroll(bool horizontal, int position) {
    position = std::max(0, position);
    if (horizontal)
        horizontalPosition_ = std::min(position, referenceWidth_);
    else
        verticalPosition_ = std::min(position, referenceHeight_);
    changed();
}

void PreviewModel::doubleClick(int, int) {
    // Either page toggles the layout the pair shares.
    command(kPreviewZoom);
}

}  // namespace kerto
