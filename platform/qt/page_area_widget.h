// The page area of the preview windows (class "PageArea" in the templates): it draws what its
// AreaSource paints (recorded page files scaled into their rectangles, or text lines) and
// forwards keys, scroll-bar positions, the wheel and double clicks to it.
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QPicture>

#include "platform/page_area.h"

namespace kerto {

class PageAreaWidget : public QAbstractScrollArea, public AreaHost {
  public:
    explicit PageAreaWidget(QWidget* parent = nullptr);
    ~PageAreaWidget() override;

    void setSource(AreaSource* source);
    AreaSource* source() const { return source_; }

    // Draws a paint as the area does, for the widget and for pictures of it.
    static void drawPaint(QPainter& painter, const AreaPaint& paint, const QRect& area,
                          QHash<QString, QPicture>* cache = nullptr);

    // AreaHost
    void repaint() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void applyScrollBars(const AreaPaint& paint);
    void sendSize();

    AreaSource* source_ = nullptr;
    QHash<QString, QPicture> pictures_;  // loaded page files by path
    QString cursorFile_;                 // the cursor in force, empty for the arrow
    bool applying_ = false;              // the model sets the bars: no user scroll
};

}  // namespace kerto
