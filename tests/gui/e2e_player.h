// The whole program driven as a user drives it, offscreen: a player of steps that each wait
// for their window, and the steps a session is made of (answering a message box, typing into a
// dialog, a menu entry, a key in a list).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/parameters.h"
#include "frame/database_setup.h"
#include "frame/login.h"
#include "frame/startup.h"
#include "platform/user_io.h"
#include "print/preview_window.h"
#include "tests/gui/gui_steps.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {

inline QWidget* modal() {
    return QApplication::activeModalWidget();
}

inline QMainWindow* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
}

// The control of the open dialog, or null when there is no dialog or no such control.
template <class T = QWidget>
T* controlOf(QWidget* dialog, int id) {
    return dialog ? control<T>(dialog, id) : nullptr;
}

// Runs an action after the current event, so that a modal dialog it opens runs its own loop
// while the player keeps ticking.
// A caption as the user reads it: the access-key marks taken out ("&&" stays one "&").
inline QString plainCaption(QString text) {
    text.replace("&&", QChar(0x1));
    text.remove('&');
    text.replace(QChar(0x1), '&');
    return text;
}

// True when the control's caption reads as the text given with or without its access key.
inline bool captionIs(const QString& caption, const QString& text) {
    return caption == text || plainCaption(caption) == plainCaption(text);
}

inline void later(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

// Plays steps against whatever the program shows, each waiting for its window to appear.
class Player {
  public:
    using Step = std::function<bool()>;  // true when it found its window and acted
    void add(Step step) { steps_.push_back(std::move(step)); }
    // Steps played right after the one now playing, before the rest.
    void insertNext(std::vector<Step> steps) {
        for (Step& s : steps) inserted_.push_back(std::move(s));
    }
    void start() {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(30);
    }
    bool finished() const { return steps_.empty(); }

  private:
    static bool tracing() { return std::getenv("KERTO_E2E_TRACE") != nullptr; }
    void tick() {
        if (closing_) {
            // Whatever the program still asks on its way out is answered.
            if (modal()) closeAll();
            return;
        }
        if (steps_.empty()) return;
        if (steps_.front()()) {
            steps_.pop_front();
            steps_.insert(steps_.begin(), inserted_.begin(), inserted_.end());
            inserted_.clear();
            if (tracing()) std::fprintf(stderr, "step done, %zu left\n", steps_.size());
            clock_.restart();
        } else if (tracing() && clock_.elapsed() % 3000 < 30) {
            QWidget* m = modal();
            std::fprintf(
                stderr, "waiting: modal %s '%s', main %p\n", m ? m->metaObject()->className() : "-",
                m ? m->windowTitle().toStdString().c_str() : "", static_cast<void*>(mainWindow()));
            if (auto* box = qobject_cast<QMessageBox*>(m))
                std::fprintf(stderr, "  box: %s\n", box->text().toStdString().c_str());
        }
        if (!steps_.empty() && clock_.elapsed() > 20000) {
            // A step that never finds its window: end the program rather than hang.
            ADD_FAILURE() << steps_.size() << " steps left unplayed; on the screen: " << onScreen();
            steps_.clear();
            closing_ = true;
            closeAll();
        }
    }
    static std::string onScreen() {
        QWidget* m = modal();
        if (!m) return mainWindow() ? "the main window" : "nothing";
        std::string shown = "\"" + m->windowTitle().toStdString() + "\"";
        if (auto* box = qobject_cast<QMessageBox*>(m)) shown += " " + box->text().toStdString();
        return shown;
    }
    static void closeAll() {
        // Closing the main window ends the program's loop; every open dialog's loop is left
        // as its window goes.
        for (int i = 0; i < 20 && modal(); ++i) {
            QWidget* m = modal();
            if (auto* box = qobject_cast<QMessageBox*>(m))
                box->done(0);
            else if (auto* dialog = qobject_cast<QDialog*>(m))
                dialog->done(-99);
            else
                m->close();
            QApplication::processEvents();
        }
        later([] {
            if (QMainWindow* w = mainWindow()) w->close();
        });
    }
    std::deque<Step> steps_;
    std::vector<Step> inserted_;
    bool closing_ = false;
    QTimer timer_;
    QElapsedTimer clock_;
};

inline QAbstractButton* buttonTitled(QWidget* window, const QString& text) {
    if (!window) return nullptr;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (captionIs(b->text(), text) && b->isVisible()) return b;
    return nullptr;
}

// Answers a message box with the button whose text is given ("" for the first one).
inline Player::Step answerBox(const QString& button = {}) {
    return [button] {
        auto* box = qobject_cast<QMessageBox*>(modal());
        if (!box) return false;
        for (QAbstractButton* b : box->buttons())
            if (button.isEmpty() || captionIs(b->text(), button)) {
                later([b] { b->click(); });
                return true;
            }
        return false;
    };
}

// The same, and the text of the box is kept for the test to compare.
inline Player::Step readBox(std::string& text, const QString& button = {}) {
    return [&text, answer = answerBox(button)] {
        auto* box = qobject_cast<QMessageBox*>(modal());
        if (!box) return false;
        text = box->text().toStdString();
        return answer();
    };
}

// Fills line edits of the open dialog (it must have the first id) and clicks a button. For
// steps that are not about typing: the values are set, not typed.
inline Player::Step fillDialog(std::vector<std::pair<int, QString>> texts, int button) {
    return [texts, button] {
        QWidget* dialog = modal();
        if (!controlOf<QLineEdit>(dialog, texts.front().first)) return false;
        for (const auto& [id, text] : texts) controlOf<QLineEdit>(dialog, id)->setText(text);
        QAbstractButton* b = controlOf<QAbstractButton>(dialog, button);
        later([b] { QTest::mouseClick(b, Qt::LeftButton); });
        return true;
    };
}

// A window the user waits for: its title ("*" at the end: any title that begins so) and, where
// the title does not tell it apart, its template (a size variant such as "_1024" included).
struct Window {
    Window(const char* title) : title(QString::fromUtf8(title)) {}
    Window(QString title, QString templateName = {})
        : title(std::move(title)), templateName(std::move(templateName)) {}
    QString title;
    QString templateName;

    bool matches(QWidget* w) const {
        if (!w || !w->isVisible()) return false;
        if (!templateName.isEmpty() && !w->objectName().startsWith(templateName)) return false;
        if (title.endsWith('*')) return w->windowTitle().startsWith(title.chopped(1));
        return w->windowTitle() == title;
    }
    // The open dialog when it is this window.
    QWidget* open() const { return matches(modal()) ? modal() : nullptr; }
};

// Types into a line edit with keys, whatever it held before replaced.
inline void typeInto(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    if (edit->hasSelectedText()) QTest::keyClick(edit, Qt::Key_Delete);
    // One key event per character, as a keyboard types them; QTest knows no key of an accented
    // letter, so those come as the text of an unnamed key.
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (c < 0x80) {
            QTest::keyClicks(edit, one);
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, one, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, one, Qt::NoModifier);
    }
}

// Acts on the window once it is the open dialog.
inline Player::Step inDialog(Window window, std::function<void(QWidget*)> act) {
    return [window, act] {
        QWidget* dialog = window.open();
        if (!dialog) return false;
        act(dialog);
        return true;
    };
}

// Types the texts into the fields of the window, each followed by Tab, then clicks the button
// (none when 0).
inline Player::Step typeDialog(Window window, std::vector<std::pair<int, QString>> texts,
                               int button = 0) {
    return [window, texts, button] {
        QWidget* dialog = window.open();
        if (!controlOf<QLineEdit>(dialog, texts.front().first)) return false;
        for (const auto& [id, text] : texts) {
            QLineEdit* edit = controlOf<QLineEdit>(dialog, id);
            typeInto(edit, text);
            if (edit) QTest::keyClick(edit, Qt::Key_Tab);
        }
        if (button) {
            QPointer<QWidget> b = controlOf(dialog, button);
            EXPECT_TRUE(b) << "no button " << button;
            later([b] {
                if (b) QTest::mouseClick(b, Qt::LeftButton);
            });
        }
        return true;
    };
}

// Clicks a control of the window with the mouse.
inline Player::Step clickIn(Window window, int id) {
    return inDialog(window, [id](QWidget* dialog) {
        QPointer<QWidget> w = controlOf(dialog, id);
        ASSERT_TRUE(w) << "no control " << id << " in " << dialog->windowTitle().toStdString();
        later([w] {
            if (w) QTest::mouseClick(w, Qt::LeftButton);
        });
    });
}

// Clicks the button of the window's toolbar that stands for the command id.
inline Player::Step clickTool(Window window, int id) {
    return inDialog(window, [id](QWidget* dialog) {
        QAction* action = dialog->findChild<QAction*>(QString("c%1").arg(id));
        auto* bar = dialog->findChild<QToolBar*>();
        QPointer<QWidget> button = action && bar ? bar->widgetForAction(action) : nullptr;
        ASSERT_TRUE(button) << "no tool " << id << " in " << dialog->windowTitle().toStdString();
        later([button] {
            if (button) QTest::mouseClick(button, Qt::LeftButton);
        });
    });
}

// Accepts the file dialog of the title with the name it offers, clicking its accepting button
// as the user does.
inline Player::Step acceptFileDialog(const QString& title) {
    return [title] {
        auto* dialog = qobject_cast<QFileDialog*>(modal());
        if (!dialog || !dialog->isVisible() || dialog->windowTitle() != title) return false;
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        QPointer<QAbstractButton> accept;
        if (buttons)
            for (QAbstractButton* b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b;
        EXPECT_TRUE(accept && accept->isEnabled()) << "the file dialog cannot be accepted";
        later([accept] {
            if (accept) QTest::mouseClick(accept, Qt::LeftButton);
        });
        return true;
    };
}

// A key pressed in a control of the window (in whatever has the focus when id is 0).
inline Player::Step keyIn(Window window, int id, Qt::Key key,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return inDialog(window, [id, key, modifiers](QWidget* dialog) {
        QPointer<QWidget> w = id ? controlOf(dialog, id) : dialog->focusWidget();
        if (!w) w = dialog;
        ASSERT_TRUE(w) << "no control " << id << " in " << dialog->windowTitle().toStdString();
        if (id) w->setFocus(Qt::TabFocusReason);
        later([w, key, modifiers] {
            if (w) QTest::keyClick(w, key, modifiers);
        });
    });
}

// Esc in the window, and the step done once the window has gone.
inline Player::Step closeWindow(Window window) {
    struct Pressed {
        bool sent = false;
        QPointer<QWidget> window;
    };
    auto pressed = std::make_shared<Pressed>();
    return [window, pressed] {
        if (pressed->sent) return !pressed->window || !pressed->window->isVisible();
        QWidget* dialog = window.open();
        if (!dialog) return false;
        pressed->sent = true;
        pressed->window = dialog;
        QPointer<QWidget> target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        later([target] {
            if (target) QTest::keyClick(target, Qt::Key_Escape);
        });
        return false;
    };
}

inline Player::Step inMainWindow(std::function<void(QMainWindow*)> act) {
    return [act] {
        QMainWindow* w = mainWindow();
        if (!w || modal()) return false;
        later([act, w] { act(w); });
        return true;
    };
}

// Every entry of the menu bar that runs something, popups walked depth first, in the order
// the user sees them.
inline std::vector<QAction*> menuEntries(QMainWindow* w) {
    std::vector<QAction*> entries;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->isSeparator()) continue;
            if (a->menu())
                walk(a->menu()->actions());
            else
                entries.push_back(a);
        }
    };
    walk(w->menuBar()->actions());
    return entries;
}

inline void runMenu(QMainWindow* w, const QString& caption) {
    for (QAction* a : menuEntries(w))
        if (captionIs(a->text(), caption)) {
            a->trigger();
            return;
        }
    ADD_FAILURE() << "no menu entry " << caption.toStdString();
}

// Runs the menu entry once the main window is free.
inline Player::Step menu(const QString& caption) {
    return inMainWindow([caption](QMainWindow* w) { runMenu(w, caption); });
}

// The login typed in, and the quote that greets the user answered.
inline void logIn(Player& player, const QString& user, const QString& password) {
    player.add(typeDialog(kLoginTitle, {{kLoginUserEdit, user}, {kLoginPasswordEdit, password}},
                          kLoginOk));
    player.add(answerBox());  // the start-up quote
}

// Closes the main window and answers the quote on leaving.
inline void leaveProgram(Player& player) {
    player.add(inMainWindow([](QMainWindow* w) { w->close(); }));
    player.add(answerBox());
}

// The window program as main runs it once the application exists: finished print jobs open
// their preview windows, and the session runs on the alias. The process's exit status.
inline int runKerto(const std::string& alias) {
    installWindowPresenter();
    return runProgram(alias);
}

// A new database as `kertoctl init` makes it: the tables, the starter data and the
// administrator with the given password. Nobody is asked anything meanwhile.
inline bool initDatabase(const std::string& alias, const std::string& password) {
    ensureOdbcBound();
    UserIo* screen = &userIo();
    bool ok = false;
    {
        ScriptedUserIo quiet;
        Connection db(alias, "", "", 1);
        ok = odbcOk(db.connect()) && setUpDatabase(db).ok() &&
             createAdministrator(db, password) == 1;
    }
    setUserIo(screen);
    return ok;
}

// A system parameter stored on the closed database through the program's parameter function,
// as the parameter form stores it; the next login loads it.
inline bool storeParameter(const std::string& alias, const std::string& key,
                           const std::string& value) {
    ensureOdbcBound();
    UserIo* screen = &userIo();
    bool ok = false;
    {
        ScriptedUserIo quiet;
        Connection db(alias, "", "", 1);
        if (odbcOk(db.connect())) {
            parameter(db, key, "", value);
            ok = parameterValue(db, key) == value;
        }
    }
    setUserIo(screen);
    return ok;
}

}  // namespace kerto::test
