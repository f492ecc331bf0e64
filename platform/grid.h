// The grid control of the browsers ("ODBCTbl") as business code sees it: the browser model
// says what to paint and hears the input; the widget on Qt only draws and forwards.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/keys.h"

namespace kerto {

class Dialog;

// One painted cell, in pixels of the grid's client area.
struct GridCell {
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
    Color textColor = 0;
    Color background = rgb(255, 255, 255);
    bool header = false;  // header cells are drawn in shaded bands of their background
    bool rightAlign = false;
    bool italic = false;
    std::string bitmap;  // a named image shown instead of the text
    std::string marker;  // header cells: drawn once more in red at the start of the caption
};

struct GridFont {
    std::string family;
    int weight = 400;
    int pixelHeight = 13;
};

struct GridPaint {
    std::vector<GridCell> cells;  // header cells first
    Color gridLine = rgb(230, 230, 230);
    GridFont font;
    // Scroll bars: ranges and thumb positions.
    int verticalMax = 2, verticalPosition = 1;
    int horizontalMax = 0, horizontalPosition = 0;
};

enum class ScrollCode {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    ThumbPosition,
    ThumbTrack,
    Top,
    Bottom,
    EndScroll
};
enum class MouseAction { Press, Release, DoubleClick, RightPress, Move };
enum class PointerShape { Arrow, ResizeColumn };

// What the grid widget offers the model.
class GridHost {
  public:
    virtual ~GridHost() = default;
    virtual void repaint() = 0;
    virtual void setPointer(PointerShape shape) = 0;
    virtual void copyToClipboard(const std::string& text) = 0;
    // Focus to the next (or previous) control of the dialog that holds the grid.
    virtual void focusNextControl(bool backwards) = 0;
    virtual void takeFocus() = 0;
    // Shows a pop-up menu of (id, caption, bitmap name) at the point; an id of 0 is a
    // separator. Returns the chosen id, 0 when none was chosen.
    virtual int popupMenu(int x, int y, const std::vector<std::pair<int, std::string>>& items,
                          const std::vector<std::string>& bitmaps) = 0;
    // The dialog that holds the grid.
    virtual Dialog* dialog() = 0;
    // The width in pixels the text takes in the font.
    virtual int textWidth(const std::string& text, const GridFont& font) = 0;
};

// The model behind a grid.
class GridSource {
  public:
    virtual ~GridSource() = default;
    virtual void attach(GridHost* host) = 0;  // null when the widget goes away
    // The client size, on showing and on every resize.
    virtual void resize(int width, int height) = 0;
    virtual GridPaint paint(int width, int height) = 0;
    virtual void key(int key, Modifiers modifiers) = 0;
    virtual void character(const std::string& utf8) = 0;
    virtual void scroll(bool horizontal, ScrollCode code, int position) = 0;
    virtual void wheel(bool awayFromUser) = 0;
    virtual void mouse(MouseAction action, int x, int y, Modifiers modifiers) = 0;
    virtual void focus(bool in) = 0;
    // The tooltip text at a point, empty for none (shown for four seconds).
    virtual std::string toolTip(int x, int y) = 0;
};

// Puts a model behind the grid control of a running dialog (a control of class "ODBCTbl").
// Returns false when the dialog has no grid with that id (or there is no dialog system).
bool bindGrid(Dialog& dialog, int controlId, GridSource* source);

// The screen width in pixels (0 without a screen); dialogs choose their "_1024" variant by it.
int screenWidth();

}  // namespace kerto
