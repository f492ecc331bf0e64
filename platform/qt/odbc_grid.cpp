/*
 * A scroll-area widget that shows a table owned by a GridSource model and holds no table state of
 * its own. The model attaches to the widget, receives its size, keys, typed characters, mouse,
 * wheel, focus and scroll-bar actions, and hands back a GridPaint list of cells and bar positions
 * on each paint. The widget draws that list and sets its bars from it. The painting_ flag marks
 * the span of a paint, so that repaint requests and bar signals arising inside it do not start
 * another round. Every event handler checks source_ because the model may detach during any call
 * into it.
 */
#include "platform/qt/odbc_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

#include "platform/font_faces.h"
#include "platform/qt/key_map.h"
#include "platform/qt/named_bitmap.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_text.h"

namespace kerto {
namespace {

// How long a tooltip stays on screen, in milliseconds.
constexpr int kToolTipMilliseconds = 4000;

// Header bands: the upper part lighter and the lower part darker by these amounts.
constexpr int kShadeRed = 11, kShadeGreen = 8, kShadeBlue = 4;

// direction is +1 for lighter and -1 for darker. For example, background (200,200,200) becomes
// (211,208,204) at +1 and (189,192,196) at -1, each channel clamped to 0..255.
QColor shaded(Color color, int direction) {
    return QColor(std::clamp(red(color) + direction * kShadeRed, 0, 255),
                  std::clamp(green(color) + direction * kShadeGreen, 0, 255),
                  std::clamp(blue(color) + direction * kShadeBlue, 0, 255));
}

QFont gridFont(const GridFont& spec, const QFont& base) {
    QFont font = base;
    if (!spec.family.empty()) font.setFamily(toQString(substituteFontFace(spec.family)));
    // A size of zero or less falls back to 13 pixels.
    font.setPixelSize(spec.pixelHeight > 0 ? spec.pixelHeight : 13);
    // Weights are clamped to the 100..900 range that QFont::Weight covers.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight, 100, 900)));
    return font;
}

void drawHeaderCell(QPainter& painter, const GridCell& cell, const QFont& font) {
    // For height 20, half is 10: rows 0-8 are lighter, rows 9-10 are plain background, and rows
    // 11-18 are darker. The last row and the column at cell.x stay unpainted.
    const int half = cell.height / 2;
    const int left = cell.x + 1;
    const int width = cell.width - 1;
    if (width > 0) {
        painter.fillRect(QRect(left, cell.y, width, half - 1), shaded(cell.background, 1));
        painter.fillRect(QRect(left, cell.y + half - 1, width, 2), toQColor(cell.background));
        painter.fillRect(QRect(left, cell.y + half + 1, width, cell.height - half - 2),
                         shaded(cell.background, -1));
    }
    const QRect textRect(cell.x + 4, cell.y + 2, cell.width - 5, cell.height - 5);
    if (textRect.width() <= 0) return;
    const QString text = toQString(cell.text);
    const int align =
        Qt::AlignVCenter | Qt::TextSingleLine | (cell.rightAlign ? Qt::AlignRight : Qt::AlignLeft);
    painter.setFont(font);
    painter.setPen(toQColor(cell.textColor));
    painter.drawText(textRect, align, text);
    if (!cell.marker.empty()) {
        // The filter and sort marks once more in red, over the start of the caption.
        const QFontMetrics metrics(font);
        // Where a right-aligned caption begins. For a text box with left 4 and right 99 and a
        // caption 40 pixels wide, that is 60. It is clamped to the box when the caption is wider.
        const int start = cell.rightAlign ? textRect.right() + 1 - metrics.horizontalAdvance(text)
                                          : textRect.left();
        QRect markerRect = textRect;
        markerRect.setLeft(std::max(start, textRect.left()));
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(markerRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         toQString(cell.marker));
    }
}

void drawDataCell(QPainter& painter, const GridCell& cell, Color gridLine, const QFont& font,
                  const QFont& italic) {
    // One pixel wider and taller, so the fill also covers the right and bottom edges where the
    // grid lines are drawn.
    painter.fillRect(QRect(cell.x, cell.y, cell.width + 1, cell.height + 1),
                     toQColor(cell.background));
    painter.setPen(QPen(toQColor(gridLine), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(cell.x, cell.y, cell.width, cell.height));
    const QRect inner(cell.x + 1, cell.y + 1, cell.width - 1, cell.height - 1);
    // A cell with a bitmap shows only the bitmap; its text is not drawn.
    if (!cell.bitmap.empty()) {
        const QPixmap pixmap = namedBitmap(cell.bitmap);
        if (!pixmap.isNull()) {
            painter.save();
            // Clipped so a pixmap larger than the cell does not spill over its neighbours or the
            // grid lines.
            painter.setClipRect(inner);
            painter.drawPixmap(inner.x() + 1, inner.y() + 1, pixmap);
            painter.restore();
        }
        return;
    }
    // One pixel in from the left edge; right-aligned numbers keep off the grid line too.
    const QRect textRect = inner.adjusted(1, 0, cell.rightAlign ? -2 : 0, 0);
    if (textRect.width() <= 0) return;
    painter.setFont(cell.italic ? italic : font);
    painter.setPen(toQColor(cell.textColor));
    painter.drawText(
        textRect,
        Qt::AlignVCenter | Qt::TextSingleLine | (cell.rightAlign ? Qt::AlignRight : Qt::AlignLeft),
        toQString(cell.text));
}

// Maps a scroll-bar action to the model's code. Actions with no counterpart, such as
// SliderNoAction, set `known` false, and the returned EndScroll is then ignored.
ScrollCode scrollCodeOf(int action, bool& known) {
    known = true;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            return ScrollCode::LineDown;
        case QAbstractSlider::SliderSingleStepSub:
            return ScrollCode::LineUp;
        case QAbstractSlider::SliderPageStepAdd:
            return ScrollCode::PageDown;
        case QAbstractSlider::SliderPageStepSub:
            return ScrollCode::PageUp;
        case QAbstractSlider::SliderToMinimum:
            return ScrollCode::Top;
        case QAbstractSlider::SliderToMaximum:
            return ScrollCode::Bottom;
        case QAbstractSlider::SliderMove:
            return ScrollCode::ThumbTrack;
        default:
            known = false;
            return ScrollCode::EndScroll;
    }
}

}  // namespace

OdbcGrid::OdbcGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Both bars stay, so their ranges can change while painting without a new layout.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // These ranges are only starting values; the model's own values replace them at the first
    // paint in applyScrollBars.
    for (bool horizontal : {false, true}) {
        QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
        bar->setRange(0, horizontal ? 0 : 2);
        bar->setValue(horizontal ? 0 : 1);
        bar->setPageStep(1);
        // actionTriggered comes before the value changes, when sliderPosition already holds the
        // position the action leads to.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, horizontal](int action) { scrollAction(horizontal, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, horizontal] { thumbReleased(horizontal); });
    }
}

OdbcGrid::~OdbcGrid() {
    // Detached so that the model cannot call back into a widget that is gone.
    if (source_) source_->attach(nullptr);
}

void OdbcGrid::setSource(GridSource* source, Dialog* dialog) {
    // Re-setting the same source does not detach it first.
    if (source_ && source_ != source) source_->attach(nullptr);
    source_ = source;
    dialog_ = dialog;
    // Cleared so that sendSize always reports the size to the new source, even when the viewport
    // has not changed.
    sentSize_ = QSize();
    if (source_) {
        source_->attach(this);
        sendSize();
    }
    viewport()->update();
}

void OdbcGrid::drawPaint(QPainter& painter, const GridPaint& paint, const QFont& baseFont) {
    const QFont font = gridFont(paint.font, baseFont);
    QFont italic = font;
    italic.setItalic(true);
    for (const GridCell& cell : paint.cells) {
        // Cells with no area are skipped.
        if (cell.width <= 0 || cell.height <= 0) continue;
        if (cell.header) {
            drawHeaderCell(painter, cell, font);
        } else {
            drawDataCell(painter, cell, paint.gridLine, font, italic);
        }
    }
}

void OdbcGrid::repaint() {
    // A model that asks for a repaint while it paints would start an endless round.
    if (!painting_) viewport()->update();
}

void OdbcGrid::setPointer(PointerShape shape) {
    viewport()->setCursor(shape == PointerShape::ResizeColumn ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void OdbcGrid::copyToClipboard(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(toQString(text));
}

void OdbcGrid::focusNextControl(bool backwards) {
    // true asks Qt for the next control and false for the previous one.
    QWidget::focusNextPrevChild(!backwards);
}

void OdbcGrid::takeFocus() {
    setFocus(Qt::OtherFocusReason);
}

int OdbcGrid::popupMenu(int x, int y, const std::vector<std::pair<int, std::string>>& items,
                        const std::vector<std::string>& bitmaps) {
    QMenu menu(this);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An id of 0 marks a separator, so real items need non-zero ids. The 0 returned when the
        // menu is dismissed cannot then be mistaken for a choice.
        if (items[i].first == 0) {
            menu.addSeparator();
            continue;
        }
        // A tab in the caption puts the key name into the shortcut column.
        QAction* action = menu.addAction(toQString(items[i].second));
        action->setData(items[i].first);
        // bitmaps runs in step with items and may be shorter; a missing or empty entry leaves the
        // item without an icon.
        if (i < bitmaps.size() && !bitmaps[i].empty()) {
            const QPixmap pixmap = namedBitmap(bitmaps[i]);
            if (!pixmap.isNull()) action->setIcon(QIcon(pixmap));
        }
    }
    QAction* chosen = menu.exec(viewport()->mapToGlobal(QPoint(x, y)));
    // exec blocks until the menu closes.
    return chosen ? chosen->data().toInt() : 0;
}

Dialog* OdbcGrid::dialog() {
    // An explicitly set dialog wins; otherwise it is the owner of a top-level DialogWindow.
    if (dialog_) return dialog_;
    if (auto* window = dynamic_cast<DialogWindow*>(this->window())) return &window->owner();
    return nullptr;
}

int OdbcGrid::textWidth(const std::string& text, const GridFont& font) {
    // Uses the same font construction as painting, so the measured widths match the drawn text.
    return QFontMetrics(gridFont(font, this->font())).horizontalAdvance(toQString(text));
}

bool OdbcGrid::event(QEvent* event) {
    if (source_) {
        if (event->type() == QEvent::ShortcutOverride) {
            // Every key belongs to the model; Alt combinations stay the dialog's mnemonics.
            auto* key = static_cast<QKeyEvent*>(event);
            // Accepting the override keeps the key from firing a shortcut and has it delivered as
            // a key press instead.
            if (!key->modifiers().testFlag(Qt::AltModifier)) {
                event->accept();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress) {
            // Tab and Shift+Tab too: the model moves the focus itself.
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void OdbcGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // Cleared to white even without a source, since the viewport does not fill its own background.
    painter.fillRect(viewport()->rect(), Qt::white);
    if (!source_) return;
    // Bar changes and repaint requests during paint and applyScrollBars are ignored while this
    // flag is set.
    painting_ = true;
    const GridPaint paint = source_->paint(viewport()->width(), viewport()->height());
    applyScrollBars(paint);
    drawPaint(painter, paint, font());
    painting_ = false;
}

void OdbcGrid::applyScrollBars(const GridPaint& paint) {
    const struct {
        QScrollBar* bar;
        int max, position;
    } bars[] = {{verticalScrollBar(), paint.verticalMax, paint.verticalPosition},
                {horizontalScrollBar(), paint.horizontalMax, paint.horizontalPosition}};
    for (const auto& b : bars) {
        // Blocks the bar's signals while the range and value are set, so these changes are not
        // reported to the model as user actions.
        const QSignalBlocker blocker(b.bar);
        // A negative maximum becomes an empty range of 0..0.
        b.bar->setRange(0, std::max(b.max, 0));
        // A thumb the user is dragging stays under the pointer.
        if (!b.bar->isSliderDown()) b.bar->setValue(b.position);
    }
}

void OdbcGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    sendSize();
}

void OdbcGrid::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    sendSize();
}

void OdbcGrid::sendSize() {
    if (!source_) return;
    const QSize size = viewport()->size();
    // Resize and show events can both fire at one size; the model hears of each size only once.
    if (size == sentSize_) return;
    sentSize_ = size;
    source_->resize(size.width(), size.height());
    viewport()->update();
}

void OdbcGrid::keyPressEvent(QKeyEvent* event) {
    if (!source_) {
        event->ignore();
        return;
    }
    event->accept();
    // A key is sent both as its virtual key and as typed text, for example A as 'A' followed by
    // "a".
    if (const int key = virtualKey(*event)) source_->key(key, modifiersOf(event->modifiers()));
    const std::string character = typedCharacter(*event, false);
    // source_ is read again because the key call may have changed it. Backspace has already gone
    // as a key, so it is not sent as a character as well.
    if (source_ && !character.empty() && character != "\b") source_->character(character);
    viewport()->update();
}

void OdbcGrid::wheelEvent(QWheelEvent* event) {
    // Accepted even without a source, so the wheel does not pass on to the parent. The model
    // receives only the direction.
    event->accept();
    const int delta = event->angleDelta().y();
    if (!source_ || delta == 0) return;
    source_->wheel(delta > 0);
    viewport()->update();
}

void OdbcGrid::mousePressEvent(QMouseEvent* event) {
    if (!source_) return;
    // Only the left and right buttons reach the model.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    // The focus is taken before the press is passed on, so the model gets focus(true) before the
    // mouse event.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    source_->mouse(event->button() == Qt::LeftButton ? MouseAction::Press : MouseAction::RightPress,
                   at.x(), at.y(), modifiersOf(event->modifiers()));
    viewport()->update();
}

void OdbcGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (!source_ || event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    source_->mouse(MouseAction::Release, at.x(), at.y(), modifiersOf(event->modifiers()));
    viewport()->update();
}

void OdbcGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!source_ || event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    source_->mouse(MouseAction::DoubleClick, at.x(), at.y(), modifiersOf(event->modifiers()));
    viewport()->update();
}

// Mouse tracking was set on the viewport in the constructor, so moves arrive even with no button
// held.
void OdbcGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!source_) return;
    const QPoint at = event->position().toPoint();
    source_->mouse(MouseAction::Move, at.x(), at.y(), modifiersOf(event->modifiers()));
    if (source_) showToolTip(at, event->globalPosition().toPoint());
    viewport()->update();
}

void OdbcGrid::showToolTip(const QPoint& local, const QPoint& global) {
    const QString tip = toQString(source_->toolTip(local.x(), local.y()));
    if (tip.isEmpty()) {
        // The tooltip is hidden only if this widget put one up, so a tooltip shown by another
        // widget stays.
        if (!toolTip_.isEmpty()) QToolTip::hideText();
        toolTip_.clear();
        return;
    }
    // The same text that is still showing is not shown again, so the hiding timer does not restart
    // on every move.
    if (tip == toolTip_ && QToolTip::isVisible()) return;
    toolTip_ = tip;
    QToolTip::showText(global, tip, viewport(), QRect(), kToolTipMilliseconds);
}

void OdbcGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Focus that leaves for a popup, such as this widget's own context menu, and comes back from
    // it, is not reported to the model.
    if (source_ && event->reason() != Qt::PopupFocusReason) source_->focus(true);
    viewport()->update();
}

void OdbcGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (source_ && event->reason() != Qt::PopupFocusReason) source_->focus(false);
    viewport()->update();
}

// Left empty, so the scroll area never shifts viewport pixels on its own.
void OdbcGrid::scrollContentsBy(int, int) {
    // The model scrolls by re-reading its page; the bars only report what the user did.
}

void OdbcGrid::scrollAction(bool horizontal, int action) {
    // Actions during a paint come from applyScrollBars setting the bar, not from the user.
    if (!source_ || painting_) return;
    bool known = false;
    const ScrollCode code = scrollCodeOf(action, known);
    if (!known) return;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    source_->scroll(horizontal, code, bar->sliderPosition());
    viewport()->update();
}

void OdbcGrid::thumbReleased(bool horizontal) {
    if (!source_) return;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Sends the final thumb position, then EndScroll if the model is still attached after the
    // first call.
    source_->scroll(horizontal, ScrollCode::ThumbPosition, bar->sliderPosition());
    if (source_) source_->scroll(horizontal, ScrollCode::EndScroll, bar->sliderPosition());
    viewport()->update();
}

}  // namespace kerto
