// The page area of the preview windows as business code sees it: the preview model says where
// recorded page files or text lines go and which scroll bars show; the widget on Qt only draws
// and forwards keys, scroll-bar positions and double clicks.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/keys.h"

namespace kerto {

// A recorded page file drawn into a rectangle of the area (pixels, may reach past its edges):
// the file's reference page (referenceWidth × referenceHeight device units) maps onto it.
struct PagePicture {
    std::string file;
    int x = 0, y = 0, width = 0, height = 0;
    int referenceWidth = 0, referenceHeight = 0;
};

struct AreaPaint {
    std::vector<PagePicture> pages;
    // Text lines drawn from the top left, lineHeight pixels apart, in the font.
    std::vector<std::string> lines;
    FontSpec font;
    // A cursor file (".cur") for the area; the arrow when empty or unreadable.
    std::string cursorFile;
    int lineHeight = 18;
    // Scroll bars: shown or not, their ranges and thumb positions.
    bool verticalBar = false, horizontalBar = false;
    int verticalMax = 0, verticalPosition = 0;
    int horizontalMax = 0, horizontalPosition = 0;
};

class AreaHost {
  public:
    virtual ~AreaHost() = default;
    virtual void repaint() = 0;
};

// The model behind a page area.
class AreaSource {
  public:
    virtual ~AreaSource() = default;
    virtual void attach(AreaHost* host) = 0;  // null when the widget goes away
    // The client size, on showing and on every resize.
    virtual void resize(int width, int height) = 0;
    virtual AreaPaint paint() = 0;
    // A key pressed in the area; true when handled.
    virtual bool key(int key, Modifiers modifiers) = 0;
    // The user moved a scroll bar's thumb to the position.
    virtual void scroll(bool horizontal, int position) = 0;
    virtual void doubleClick(int x, int y) = 0;
};

// Puts a model behind the page area control of a running dialog. False when the dialog has no
// such control (or there is no dialog system).
bool bindArea(Dialog& dialog, int controlId, AreaSource* source);

// The screen height in pixels (0 without a screen).
int screenHeight();

}  // namespace kerto
