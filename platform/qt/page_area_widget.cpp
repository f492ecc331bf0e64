/*
 * Shows an AreaSource's pages or text lines in a scroll area and passes user input back to it.
 * Attaching a source sends it the viewport size; each repaint() asks the source for a fresh paint,
 * which sets the cursor and the scroll bars before the viewport is redrawn. Page files are loaded
 * through a cache keyed by path that lives until the source changes. Bar changes made from a paint
 * run with applying_ set, so scrollContentsBy reports to the source only the positions the user
 * chose.
 */
#include "platform/qt/page_area_widget.h"

#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/font_faces.h"
#include "platform/qt/key_map.h"
#include "platform/qt/qt_text.h"

namespace kerto {

PageAreaWidget::PageAreaWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    // Both bars start hidden; from then on, only the source's paint decides whether they show.
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

PageAreaWidget::~PageAreaWidget() {
    // Detaching stops the source from calling back into a widget that is being destroyed.
    if (source_) source_->attach(nullptr);
}

void PageAreaWidget::setSource(AreaSource* source) {
    if (source_) source_->attach(nullptr);
    source_ = source;
    // Cached pictures belong to the old source's files, so they are dropped before the new source
    // paints.
    pictures_.clear();
    if (source_) {
        source_->attach(this);
        sendSize();
    }
    repaint();
}

void PageAreaWidget::repaint() {
    if (source_) applyScrollBars(source_->paint());
    viewport()->update();
}

void PageAreaWidget::sendSize() {
    if (source_) source_->resize(viewport()->width(), viewport()->height());
}

void PageAreaWidget::applyScrollBars(const AreaPaint& paint) {
    const QString cursorFile = toQString(paint.cursorFile);
    // The pixmap is loaded only when the file name changes. A name that loads nothing, such as an
    // empty one, falls back to the viewport's default cursor, with the hotspot at the top left.
    if (cursorFile != cursorFile_) {
        cursorFile_ = cursorFile;
        const QPixmap shape(cursorFile);
        if (shape.isNull())
            viewport()->unsetCursor();
        else
            viewport()->setCursor(QCursor(shape, 0, 0));
    }
    // Setting the range or value below calls scrollContentsBy; this flag makes it ignore those
    // calls.
    applying_ = true;
    // The policies before the change are kept so that a bar that appears or disappears can be
    // detected afterwards.
    const bool verticalBefore = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const bool horizontalBefore = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    setVerticalScrollBarPolicy(paint.verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(paint.horizontalBar ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setRange(0, paint.verticalMax);
    // Steps scale with the range: verticalMax 500 gives a page step of 50 and a single step of 10,
    // while verticalMax 0 gives 1 for both.
    verticalScrollBar()->setPageStep(std::max(1, paint.verticalMax / 10));
    verticalScrollBar()->setSingleStep(std::max(1, paint.verticalMax / 50));
    verticalScrollBar()->setValue(paint.verticalPosition);
    horizontalScrollBar()->setRange(0, paint.horizontalMax);
    horizontalScrollBar()->setPageStep(std::max(1, paint.horizontalMax / 10));
    horizontalScrollBar()->setSingleStep(std::max(1, paint.horizontalMax / 50));
    horizontalScrollBar()->setValue(paint.horizontalPosition);
    applying_ = false;
    // A bar that came or went changed the room the pages have.
    if (verticalBefore != paint.verticalBar || horizontalBefore != paint.horizontalBar) sendSize();
}

void PageAreaWidget::drawPaint(QPainter& painter, const AreaPaint& paint, const QRect& area,
                               QHash<QString, QPicture>* cache) {
    // Pages are shown on grey; text lines, or an empty paint, are shown on white.
    painter.fillRect(area, paint.lines.empty() && !paint.pages.empty() ? QColor(128, 128, 128)
                                                                       : QColor(255, 255, 255));
    for (const PagePicture& page : paint.pages) {
        const QRect rect(page.x, page.y, page.width, page.height);
        // A dark copy offset by 3 pixels down and right draws a drop shadow under each page.
        painter.fillRect(rect.translated(3, 3), QColor(64, 64, 64));
        painter.fillRect(rect, Qt::white);
        QPicture local;
        QPicture* picture = &local;
        const QString path = toQString(page.file);
        if (cache) {
            auto it = cache->find(path);
            // A file that fails to load is still cached, as a null picture, so it is not read
            // again on every paint and is skipped below.
            if (it == cache->end()) {
                QPicture loaded;
                loaded.load(path);
                it = cache->insert(path, loaded);
            }
            picture = &it.value();
        } else {
            local.load(path);
        }
        if (picture->isNull() || page.referenceWidth <= 0 || page.referenceHeight <= 0) continue;
        painter.save();
        painter.setClipRect(rect);
        painter.translate(rect.topLeft());
        // Maps the recorded page size onto the on-screen rectangle: a width of 400 against a
        // reference width of 800 scales x by 0.5.
        painter.scale(static_cast<double>(page.width) / page.referenceWidth,
                      static_cast<double>(page.height) / page.referenceHeight);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.drawPicture(0, 0, *picture);
        painter.restore();
    }
    if (!paint.lines.empty()) {
        QFont font(toQString(substituteFontFace(paint.font.family)));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        font.setPixelSize(std::max(1, paint.font.pixelHeight));
        // Only two weights are used: 700 and above is bold, anything else is normal.
        font.setWeight(paint.font.weight >= 700 ? QFont::Bold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetrics metrics(font);
        // The first baseline sits 2 pixels below the font's ascent; each further line is
        // lineHeight lower, whatever the font's own height.
        int y = area.top() + metrics.ascent() + 2;
        for (const std::string& line : paint.lines) {
            painter.drawText(area.left() + 4, y, toQString(line));
            y += paint.lineHeight;
        }
    }
}

void PageAreaWidget::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!source_) {
        painter.fillRect(viewport()->rect(), QColor(128, 128, 128));
        return;
    }
    drawPaint(painter, source_->paint(), viewport()->rect(), &pictures_);
}

void PageAreaWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    sendSize();
    repaint();
}

void PageAreaWidget::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    sendSize();
    repaint();
}

void PageAreaWidget::keyPressEvent(QKeyEvent* event) {
    const int key = virtualKey(*event);
    // Keys with no virtual-key number, or ones the source declines, go to the scroll area's
    // default key handling.
    if (source_ && key && source_->key(key, modifiersOf(event->modifiers()))) return;
    QAbstractScrollArea::keyPressEvent(event);
}

void PageAreaWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (source_) {
        const QPoint at = event->position().toPoint();
        source_->doubleClick(at.x(), at.y());
    }
}

void PageAreaWidget::scrollContentsBy(int, int) {
    if (applying_ || !source_) return;
    // The user moved a bar (thumb, arrows, wheel): the model places the pages anew. Both
    // positions are read first, as the model's answer to one sets both bars again.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    // A hidden horizontal bar means the source gets no horizontal position.
    const bool both = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    source_->scroll(false, vertical);
    if (both) source_->scroll(true, horizontal);
    viewport()->update();
}

}  // namespace kerto
