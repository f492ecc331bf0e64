// Every entry of the starter menu as the administrator of a new database meets it: each opens
// its window or says why, and the document lists' Insert opens the entry of a new document.
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "frame/startup.h"
#include "tests/gui/e2e_player.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

constexpr const char* kPassword = "bejaras-jelszo";

// What a window shows of itself in the record of the walk.
QString describe(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w))
        return "üzenet \"" + box->text().simplified() + "\"";
    return "ablak \"" + w->windowTitle() + "\"";
}

// Closes a window without changing anything: a question is answered "Nem", a message
// acknowledged; a dialog gets Esc, then its exit button, then is closed.
void dismiss(QWidget* w, int attempt) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        QAbstractButton* b = buttonTitled(box, "&Nem");
        if (!b) b = box->escapeButton();
        if (!b && !box->buttons().isEmpty()) b = box->buttons().front();
        QPointer<QAbstractButton> button = b;
        later([button] {
            if (button) button->click();
        });
        return;
    }
    QPointer<QWidget> target = w->focusWidget() ? w->focusWidget() : w;
    QPointer<QWidget> window = w;
    if (attempt == 0) {
        later([target] {
            if (target) QTest::keyClick(target, Qt::Key_Escape);
        });
        return;
    }
    for (const char* exit : {"&Kilép", "&Mégse", "Kilép", "Mégse", "&Bezár"})
        if (QPointer<QAbstractButton> b = buttonTitled(w, QString::fromUtf8(exit));
            b && attempt == 1) {
            later([b] {
                if (b) QTest::mouseClick(b, Qt::LeftButton);
            });
            return;
        }
    later([window] {
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->reject();
        else if (window)
            window->close();
    });
}

// One menu entry run: what appeared, in order.
struct Visit {
    QString caption;
    QStringList shown;
    bool returned = false;
};

// The steps of one entry: trigger it, then close whatever it shows until it has returned.
std::vector<Player::Step> visitSteps(QPointer<QAction> entry, std::shared_ptr<Visit> visit) {
    Player::Step trigger = [entry, visit] {
        if (!mainWindow() || modal()) return false;
        later([entry, visit] {
            if (entry) entry->trigger();
            visit->returned = true;
        });
        return true;
    };
    struct Closing {
        QPointer<QWidget> window;
        int attempt = 0;
        QElapsedTimer since;
    };
    auto closing = std::make_shared<Closing>();
    Player::Step settle = [visit, closing] {
        QWidget* m = modal();
        if (!m) return visit->returned;
        if (!m->isVisible()) return false;
        if (closing->window != m) {
            closing->window = m;
            closing->attempt = 0;
            closing->since.start();
            visit->shown << describe(m);
            return false;
        }
        // Give the window a moment to settle before each attempt to close it.
        if (closing->since.elapsed() < (closing->attempt == 0 ? 150 : 1500)) return false;
        dismiss(m, closing->attempt++);
        closing->since.restart();
        return false;
    };
    return {trigger, settle};
}

// The administrator logs in to a new database and runs every entry of the menu in turn.
TEST(MenuWalk, EveryEntryOpensItsWindowOrSaysWhy) {
    TempDir dir;
    const std::string alias = dir.path() + "bejaras.db";
    ASSERT_TRUE(initDatabase(alias, kPassword));

    auto visits = std::make_shared<std::vector<std::shared_ptr<Visit>>>();
    Player player;
    logIn(player, "ADMIN", kPassword);
    player.add([&player, visits] {
        QMainWindow* w = mainWindow();
        if (!w || modal()) return false;
        std::vector<Player::Step> steps;
        for (QAction* entry : menuEntries(w)) {
            auto visit = std::make_shared<Visit>();
            visit->caption = plainCaption(entry->text());
            visits->push_back(visit);
            for (Player::Step& s : visitSteps(entry, visit)) steps.push_back(std::move(s));
        }
        player.insertNext(std::move(steps));
        return true;
    });
    leaveProgram(player);
    player.start();
    EXPECT_EQ(runKerto(alias), 0);
    EXPECT_TRUE(player.finished());

    QStringList record, silent;
    for (const auto& visit : *visits) {
        record << visit->caption + ": " + (visit->shown.isEmpty() ? "-" : visit->shown.join("; "));
        if (visit->shown.isEmpty()) silent << visit->caption;
    }
    EXPECT_GT(visits->size(), 40u);
    EXPECT_TRUE(silent.isEmpty()) << "nothing shown by: " << silent.join(", ").toStdString();
    std::printf("%s\n", record.join("\n").toStdString().c_str());
}

// Insert in the list of each kind of document opens the entry of a new one; with orders on
// receipts, the choice between a typed receipt and one taken over from an order comes first.
TEST(DocumentLists, InsertOpensTheFirstDialogOfANewDocument) {
    TempDir dir;
    const std::string alias = dir.path() + "listak.db";
    ASSERT_TRUE(initDatabase(alias, kPassword));
    struct Case {
        const char* orders;  // "MEGREND"
        const char* entry;
        Window list;
        int grid;
        Window opened;
    };
    const Case cases[] = {
        {"0",
         "Bevét bizonylatok",
         {"Bevét bizonylatok", "LISTA_BR3"},
         115,
         {"Bevét bizonylat - Felvitel", "T010BEVET"}},
        {"1",
         "Bevét bizonylatok",
         {"Bevét bizonylatok", "LISTA_BR3"},
         115,
         {"Bevét bizonylat felvitel", "T010BEVETSELECT"}},
        {"0", "Kiadások", {"Kiadások", "LISTA_BR2"}, 115, {"Kiadás - Felvitel", "T010KI"}},
        {"0", "Leltár", {"Leltár", "TORZS"}, 101, {"Leltár", "T021LELTARROG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + ", MEGREND " + c.orders);
        ASSERT_TRUE(storeParameter(alias, "MEGREND", c.orders));
        bool opened = false;
        Player player;
        logIn(player, "ADMIN", kPassword);
        player.add(menu(c.entry));
        player.add(keyIn(c.list, c.grid, Qt::Key_Insert));
        player.add(inDialog(c.opened, [&](QWidget*) { opened = true; }));
        player.add(closeWindow(c.opened));
        player.add(closeWindow(c.list));
        leaveProgram(player);
        player.start();
        EXPECT_EQ(runKerto(alias), 0);
        EXPECT_TRUE(player.finished());
        EXPECT_TRUE(opened);
    }
}

}  // namespace
}  // namespace kerto::test
