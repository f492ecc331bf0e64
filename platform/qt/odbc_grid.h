// The grid control of the browsers (class "ODBCTbl" in the templates). It draws what its
// GridSource paints and forwards every input to it: keys as virtual-key numbers, typed
// characters, the wheel, the mouse in client coordinates, scroll-bar actions, focus and size.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QSize>
#include <QString>

#include "platform/grid.h"

namespace kerto {

class OdbcGrid : public QAbstractScrollArea, public GridHost {
  public:
    explicit OdbcGrid(QWidget* parent = nullptr);
    ~OdbcGrid() override;

    // Puts a model behind the grid (null takes it away); the dialog is what dialog() answers.
    void setSource(GridSource* source, Dialog* dialog = nullptr);
    GridSource* source() const { return source_; }

    // Draws a paint as the grid does, for the widget and for pictures of it.
    static void drawPaint(QPainter& painter, const GridPaint& paint, const QFont& baseFont);

    // GridHost
    void repaint() override;
    void setPointer(PointerShape shape) override;
    void copyToClipboard(const std::string& text) override;
    void focusNextControl(bool backwards) override;
    void takeFocus() override;
    int popupMenu(int x, int y, const std::vector<std::pair<int, std::string>>& items,
                  const std::vector<std::string>& bitmaps) override;
    Dialog* dialog() override;
    int textWidth(const std::string& text, const GridFont& font) override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void scrollAction(bool horizontal, int action);
    void thumbReleased(bool horizontal);
    void applyScrollBars(const GridPaint& paint);
    void sendSize();
    void showToolTip(const QPoint& local, const QPoint& global);

    GridSource* source_ = nullptr;
    Dialog* dialog_ = nullptr;
    QSize sentSize_;
    QString toolTip_;
    bool painting_ = false;
};

}  // namespace kerto
