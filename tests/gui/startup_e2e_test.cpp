// The window program as a new user meets it, on the real widgets offscreen: the first start on an
// empty database, the administrator's password, the login, the password change from the menu,
// and a second start that takes the new password and refuses the old one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "db/odbc_api.h"
#include "frame/database_setup.h"
#include "frame/login.h"
#include "frame/startup.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "tests/gui/e2e_player.h"
#include "tests/gui/mnemonics.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

TEST(StartupEndToEnd, FirstStartPasswordChangeAndLoginAgain) {
    TempDir dir;
    std::string alias = dir.path() + "uj.db";
    // The quotes of start and close are answered wherever they come.
    Player first;
    first.add(answerBox("&Igen"));  // the database is empty: create it
    first.add(fillDialog({{103, "elso-jelszo"}, {104, "elso-jelszo"}}, 501));
    first.add(fillDialog({{103, "admin"}, {104, "elso-jelszo"}}, 501));
    first.add(answerBox());  // the start-up quote
    bool firstLogin = false;
    first.add(inMainWindow([&](QMainWindow* w) {
        firstLogin = true;
        EXPECT_NE(w->windowTitle().toStdString().find("Kertonyilvántartás - 1.62"),
                  std::string::npos);
        // The administrator sees the whole menu: each entry with an access key of its own.
        std::vector<std::string> problems;
        menuKeyProblems(w->menuBar()->actions(), "menü", problems);
        for (const std::string& problem : problems) ADD_FAILURE() << problem;
        runMenu(w, "&Jelszó változtatás");
    }));
    first.add(
        fillDialog({{202, "elso-jelszo"}, {203, "masodik-jelszo"}, {204, "masodik-jelszo"}}, 501));
    first.add(answerBox());  // "A jelszó megváltozott."
    first.add(inMainWindow([](QMainWindow* w) { w->close(); }));
    first.add(answerBox());  // the quote on closing
    first.start();
    EXPECT_EQ(runKerto(alias), 0);
    EXPECT_TRUE(first.finished());
    EXPECT_TRUE(firstLogin);
    // The change reached the user's row: the new password opens it, the old one no more.
    {
        ensureOdbcBound();  // the program unbound it on leaving
        Connection db(alias, "", "", 1);
        ASSERT_TRUE(odbcOk(db.connect()));
        std::string hash;
        ASSERT_EQ(db.queryValue("select SYS03_02 from sys03 where SYS03_01 = 'ADMIN'", hash), 0);
        EXPECT_TRUE(verifyPassword("masodik-jelszo", trim(hash)));
        EXPECT_FALSE(verifyPassword("elso-jelszo", trim(hash)));
    }
    unbindOdbc();

    Player second;
    second.add(fillDialog({{103, "ADMIN"}, {104, "elso-jelszo"}}, 501));
    // The old password keeps the login open; the new one lets the user in.
    second.add([] {
        QWidget* dialog = modal();
        if (!dialog || !controlOf<QLineEdit>(dialog, 104)) return false;
        EXPECT_TRUE(dialog->isVisible());
        controlOf<QLineEdit>(dialog, 104)->setText("masodik-jelszo");
        QAbstractButton* b = controlOf<QAbstractButton>(dialog, 501);
        later([b] { QTest::mouseClick(b, Qt::LeftButton); });
        return true;
    });
    second.add(answerBox());
    bool reachedMainWindow = false;
    second.add(inMainWindow([&](QMainWindow* w) {
        reachedMainWindow = true;
        w->close();
    }));
    second.add(answerBox());
    second.start();
    EXPECT_EQ(runKerto(alias), 0);
    EXPECT_TRUE(reachedMainWindow);
    EXPECT_TRUE(second.finished());
}

// A start that never reaches a session ends with a failure status: the user declines to set up
// an empty database, or the alias cannot be used.
TEST(StartupEndToEnd, NoSessionIsAFailure) {
    TempDir dir;
    Player declined;
    declined.add(answerBox("&Nem"));
    declined.start();
    EXPECT_EQ(runKerto(dir.path() + "ures.db"), 1);
    EXPECT_TRUE(declined.finished());

    Player badAlias;
    badAlias.add(answerBox());
    badAlias.start();
    EXPECT_EQ(runKerto("/proc/nincs/ilyen/Kerto.db"), 1);
    EXPECT_TRUE(badAlias.finished());
}

// A shared database on the server, made ready as `kertoctl init` makes it: the administrator's
// database account exists, and the login typed in lower case reaches the main window.
TEST(StartupEndToEnd, ServerDatabaseAfterInitTakesTheAdministratorsLogin) {
    const char* source = std::getenv("KERTO_TEST_MYSQL");
    if (!source || !*source) GTEST_SKIP() << "no MariaDB data source";
    ensureOdbcBound();
    UserIo* screen = &userIo();
    auto quiet = std::make_unique<ScriptedUserIo>();  // the set-up talks to nobody
    Connection server(source, "", "", 1);
    ASSERT_TRUE(odbcOk(server.connect()));
    server.execute("DROP USER IF EXISTS 'ADMIN'@'%'", 1);
    {
        PrivateMariaDb shared(server, "kerto_e2e");
        {
            Connection init(shared.dsn, "", "", 1);
            ASSERT_TRUE(odbcOk(init.connect()));
            ASSERT_TRUE(setUpDatabase(init).ok());
            ASSERT_EQ(createAdministrator(init, "szerver-jelszo"), 1);
        }
        quiet.reset();
        setUserIo(screen);

        Player player;
        player.add(fillDialog({{103, "admin"}, {104, "szerver-jelszo"}}, 501));
        player.add(answerBox());  // the start-up quote
        bool reachedMainWindow = false;
        player.add(inMainWindow([&](QMainWindow* w) {
            reachedMainWindow = true;
            w->close();
        }));
        player.add(answerBox());
        player.start();
        EXPECT_EQ(runKerto(shared.dsn), 0);
        EXPECT_TRUE(reachedMainWindow);
        EXPECT_TRUE(player.finished());
        ensureOdbcBound();
        quiet = std::make_unique<ScriptedUserIo>();
    }
    server.execute("DROP USER IF EXISTS 'ADMIN'@'%'", 1);
    quiet.reset();
    setUserIo(screen);
}

}  // namespace
}  // namespace kerto::test
