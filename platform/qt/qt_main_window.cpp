/*
 * Provides the Qt main window: a QMainWindow whose central widget is a background picture, with a
 * fixed toolbar and a three-part status bar. QtMainWindow wraps that window and rebuilds its menu
 * bar and toolbar from plain descriptions, turning each trigger into onCommand with the item's
 * command number. Closing asks onClose first unless the close was already agreed to, and an
 * accepted close quits the event loop that run() is waiting in. While a QtMainWindow exists, the
 * program's status-line text lands in the first status part.
 */
#include "platform/qt/qt_main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "platform/qt/gui.h"
#include "platform/qt/qt_text.h"

namespace kerto {
namespace {

// The central area: the background picture scaled into whatever room there is.
class Background : public QLabel {
  public:
    void setPicture(const QString& file) {
        picture_ = QPixmap(file);
        rescale();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        rescale();
    }

  private:
    // KeepAspectRatioByExpanding fills the whole label and crops the overflow; centring keeps the
    // middle of the picture visible. A picture that failed to load, or an empty path, leaves the
    // area blank.
    void rescale() {
        if (picture_.isNull()) {
            clear();
            return;
        }
        setAlignment(Qt::AlignCenter);
        setPixmap(
            picture_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    QPixmap picture_;
};

class Window : public QMainWindow {
  public:
    explicit Window(MainWindowEvents& events) : events_(events) {
        background_ = new Background;
        // Keeps the scaled pixmap from becoming the label's minimum size, so the window can still
        // shrink.
        background_->setMinimumSize(1, 1);
        background_->setFocusPolicy(Qt::StrongFocus);  // so that Esc reaches the window
        background_->setStyleSheet(QStringLiteral("background: white;"));
        setCentralWidget(background_);
        for (QLabel*& part : parts_) {
            part = new QLabel;
            part->setFrameStyle(QFrame::Panel | QFrame::Raised);
            part->setMargin(2);
        }
        // Part 0 stretches twice as much as part 1, and part 2 keeps its natural width.
        statusBar()->addWidget(parts_[0], 2);
        statusBar()->addPermanentWidget(parts_[1], 1);
        statusBar()->addPermanentWidget(parts_[2], 0);
        toolbar_ = addToolBar(QStringLiteral("toolbar"));
        toolbar_->setMovable(false);
    }
    Background* background_ = nullptr;
    QLabel* parts_[3] = {};
    QToolBar* toolbar_ = nullptr;
    // Set once closing has been agreed to (by Esc or close()), so closeEvent does not ask onClose
    // a second time.
    bool closing_ = false;

  protected:
    void closeEvent(QCloseEvent* event) override {
        // Quitting makes QApplication::exec in run() return; a refusal keeps the window open.
        if (closing_ || events_.onClose(false)) {
            event->accept();
            QApplication::quit();
        } else {
            event->ignore();
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Esc asks onClose(true); every other key, or a refused Esc, goes to QMainWindow.
        if (event->key() == Qt::Key_Escape && events_.onClose(true)) {
            closing_ = true;
            close();
            return;
        }
        QMainWindow::keyPressEvent(event);
    }

  private:
    MainWindowEvents& events_;
};

QIcon iconOf(const std::string& file) {
    // An empty name or a file that does not load gives a null icon, which setToolbar treats as no
    // button.
    if (file.empty()) return {};
    QPixmap pixmap(toQString(file));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

class QtMainWindow : public MainWindow {
  public:
    // events_ is declared before window_, so it is bound before the window that also uses the
    // events is constructed.
    explicit QtMainWindow(MainWindowEvents& events) : events_(events), window_(events) {
        // Status messages of the whole program land in the first part of the status bar.
        setStatusLineSink([this](const std::string& text) { setStatus(0, text); });
    }
    // Unhooks the sink so status text never reaches a destroyed window.
    ~QtMainWindow() override { setStatusLineSink(nullptr); }

    void setCaption(const std::string& caption) override {
        window_.setWindowTitle(toQString(caption));
    }

    void setMenu(const std::vector<MenuNode>& bar) override {
        window_.menuBar()->clear();
        for (const MenuNode& node : bar) addNode(window_.menuBar(), nullptr, node);
    }

    void setToolbar(const std::vector<ToolButton>& buttons, int width, int height) override {
        QToolBar* bar = window_.toolbar_;
        bar->clear();
        bar->setIconSize(QSize(width, height));
        for (const ToolButton& b : buttons) {
            QIcon icon = iconOf(b.bitmap);
            if (icon.isNull()) continue;  // a missing picture: no button
            QAction* action = bar->addAction(icon, toQString(b.tooltip));
            int command = b.command;
            QObject::connect(action, &QAction::triggered,
                             [this, command] { events_.onCommand(command); });
        }
        // When no button had a picture, the toolbar is hidden instead of showing an empty strip.
        bar->setVisible(!bar->actions().isEmpty());
    }

    void setStatus(int part, const std::string& text) override {
        // Part numbers outside 0 to 2 are ignored.
        if (part >= 0 && part < 3) window_.parts_[part]->setText(toQString(text));
    }

    void setBackground(const std::string& imageFile) override {
        window_.background_->setPicture(toQString(imageFile));
    }

    void showMaximized() override {
        // Without a window manager "maximized" means nothing: take the screen's room directly.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window_.setGeometry(screen->availableGeometry());
        window_.showMaximized();
        window_.activateWindow();
        // Gives the focusable background the focus, so Esc reaches Window::keyPressEvent straight
        // away.
        window_.background_->setFocus();
    }

    int run() override { return QApplication::exec(); }

    void close() override {
        // Skips asking onClose in closeEvent.
        window_.closing_ = true;
        window_.close();
    }

  private:
    // Exactly one of bar and menu is non-null: bar for top-level nodes, menu inside a popup. A
    // command of 0 marks a popup, whose children are added to it recursively.
    void addNode(QMenuBar* bar, QMenu* menu, const MenuNode& node) {
        QString caption = toQString(node.caption);
        if (node.command == 0) {
            QMenu* popup = bar ? bar->addMenu(caption) : menu->addMenu(caption);
            for (const MenuNode& child : node.children) addNode(nullptr, popup, child);
            return;
        }
        QAction* action = bar ? bar->addAction(caption) : menu->addAction(caption);
        action->setIcon(iconOf(node.bitmap));
        int command = node.command;
        QObject::connect(action, &QAction::triggered,
                         [this, command] { events_.onCommand(command); });
    }

    MainWindowEvents& events_;
    Window window_;
};

}  // namespace

void installQtMainWindow() {
    setMainWindowFactory([](MainWindowEvents& events) -> std::unique_ptr<MainWindow> {
        return std::make_unique<QtMainWindow>(events);
    });
}

}  // namespace kerto
