/*
 * Tests the menu layer, from the static starter tables to commands run against a database: the
 * starter menu and list tables, parsing and resolving of function calls, start-up handling of the
 * data folder, the message helpers, the menu tree and access keys built from rights, and the
 * set-up that brings new entries to existing databases. The pure tests feed hand-made MenuItem
 * rows to buildMenuTree, buildToolbar and giveMnemonics. The MenuDbTest fixture rebuilds the
 * database with setUpDatabase, reads rows with loadMenuItems and drives runMenuCommand.
 * ScriptedDialogSystem scripts play the dialogs, and the fixture's user collects the messages.
 */
#include "frame/menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "browse/action_table.h"
#include "browse/description.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/sql_text.h"
#include "frame/activity_log.h"
#include "frame/database_setup.h"
#include "frame/dispatcher.h"
#include "frame/login.h"
#include "frame/messages.h"
#include "frame/startup.h"
#include "lists/starter_lists.h"
#include "rtl/named_values.h"
#include "platform/log_sink.h"
#include "platform/user_io.h"
#include "tests/support/db_fixture.h"
#include "tests/support/scripted_user_io.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// The inventory entries open the starter lists of the count and of its documents; no two
// entries share a command number or a place.
TEST(StarterMenu, InventoryEntriesOpenTheirLists) {
    // Maps caption to call for the entries placed under 0102000000, so the checks below can look
    // an entry up by its caption.
    std::map<std::string, std::string> calls;
    std::set<int> commands;
    std::set<std::string> places;
    for (const StarterMenuEntry& e : starterMenu()) {
        // set::insert returns false in .second for a value already present, so a repeated command
        // number fails and names the entry's caption.
        EXPECT_TRUE(commands.insert(e.command).second) << e.caption;
        // The place is code and position joined as text, so two entries in the same slot of the
        // same popup collide here.
        EXPECT_TRUE(places.insert(std::string(e.code) + e.position).second) << e.caption;
        if (std::string(e.code) == "0102000000") calls[e.caption] = e.call;
    }
    // A missing caption reads as an empty call through map::operator[], so a renamed entry fails
    // here instead of throwing.
    EXPECT_EQ(calls["Leltár"], "LISTA_BR1(150,TORZS)");
    EXPECT_EQ(calls["Leltártöbblet"], "LISTA_BR2(151,152)");
    EXPECT_EQ(calls["Leltárhiány"], "LISTA_BR2(153,154)");
    EXPECT_EQ(calls["Leltár zárás"], "LELTARZARAS()");
    std::set<std::string> lists;
    for (const StarterList& list : starterLists()) lists.insert(list.header.code);
    for (const char* code : {"150", "151", "152", "153", "154"}) EXPECT_TRUE(lists.count(code));
    // Each function named by these calls must be registered, or the entry would resolve to
    // nothing.
    for (const char* name : {"LISTA_BR1", "LISTA_BR2", "LELTARZARAS"})
        EXPECT_NE(findProgramFunction(name), nullptr) << name;
}

// The receipt and issue entries open their starter lists, whose keys name actions of the
// action table and whose pictures are drawn by its hooks.
TEST(StarterMenu, DocumentEntriesOpenTheirLists) {
    std::map<std::string, std::string> calls;
    for (const StarterMenuEntry& e : starterMenu())
        if (std::string(e.code) == "0102000000") calls[e.caption] = e.call;
    EXPECT_EQ(calls["Bevét bizonylatok"], "LISTA_BR3(200;201;202,LISTA_BR3)");
    EXPECT_EQ(calls["Kiadások"], "LISTA_BR2(210,211)");
    EXPECT_EQ(calls["Bevét tétel módosítás"], "T010_BEVETUP()");
    EXPECT_EQ(calls["Kiadás import"], "T010_KIIMP()");
    EXPECT_NE(findProgramFunction("T010_BEVETUP"), nullptr);
    std::set<std::string> codes;
    for (const StarterList& list : starterLists()) {
        const ListHeader& h = list.header;
        codes.insert(h.code);
        // std::string compares with the literals as text, so the checks cover every list whose
        // code sorts between 200 and 211, the five document lists among them.
        if (h.code < "200" || h.code > "211") continue;
        // Empty handler names are allowed; each one that is set must name an entry of the action
        // table.
        for (const std::string& handler :
             {h.appendHandler, h.modifyHandler, h.deleteHandler, h.listHandler})
            if (!handler.empty()) {
                EXPECT_NE(findAction(handler), nullptr) << h.code << handler;
            }
        for (const ListColumnRow& column : list.columns)
            if (column.expression[0] == '*') {
                EXPECT_NE(findAction(column.expression), nullptr) << column.expression;
            }
    }
    for (const char* code : {"200", "201", "202", "210", "211"}) EXPECT_TRUE(codes.count(code));
}

TEST(Dispatcher, FunctionCalls) {
    // Each raw call is paired with the expected name and two arguments: the name is upper-cased,
    // accented letters included, blanks around the parts are trimmed, quotes are stripped from
    // arguments, and a missing argument or parenthesis reads as empty.
    struct Case {
        std::string call;
        FunctionCall expected;
    } cases[] = {
        {"P22_KARTON('X', 2)", {"P22_KARTON", "X", "2"}},
        {"p22_karton", {"P22_KARTON", "", ""}},
        {" torzs ( \"t110\" , TORZS ) ", {"TORZS", "t110", "TORZS"}},
        {"lista_br1(ITM)", {"LISTA_BR1", "ITM", ""}},
        {"árvíz(1)", {"ÁRVÍZ", "1", ""}},
        {"PASSWORD()", {"PASSWORD", "", ""}},
    };
    for (const Case& c : cases) {
        FunctionCall f = parseFunctionCall(c.call);
        EXPECT_EQ(f.name, c.expected.name) << c.call;
        EXPECT_EQ(f.arg1, c.expected.arg1) << c.call;
        EXPECT_EQ(f.arg2, c.expected.arg2) << c.call;
    }
    EXPECT_NE(findProgramFunction("PASSWORD"), nullptr);
    EXPECT_NE(findProgramFunction("SYSPARELL"), nullptr);
    EXPECT_EQ(findProgramFunction("P22_KARTON"), nullptr);  // not built yet
}

// Every entry of the starter menu runs its function, and every name of the action table binds
// a handler: its own, or one that says the function is not in this version and logs its name.
TEST(Dispatcher, EveryNameOfBothTablesResolves) {
    for (const StarterMenuEntry& e : starterMenu()) {
        // Entries with an empty call are skipped; in the tree test below, such rows act as popups.
        if (!*e.call) continue;
        EXPECT_NE(findProgramFunction(parseFunctionCall(e.call).name), nullptr) << e.call;
    }
    std::vector<std::string> logged;
    // The sink records each logged line, so the single log entry of each fallback can be checked;
    // it is reset to nullptr after the loop.
    setLogSink([&](const std::string& text) { logged.push_back(text); });
    int unbuilt = 0;
    for (const NamedAction& a : actionTable()) {
        SCOPED_TRACE(a.name);
        const BrowseHandler handler = boundHandler(a);
        ASSERT_NE(handler, nullptr);
        // Actions with a handler of their own are not called; only the fallback path is exercised.
        if (a.handler) continue;
        ++unbuilt;
        // A fresh ScriptedUserIo for each action keeps one fallback's message apart from the
        // previous one.
        ScriptedUserIo user;
        logged.clear();
        // The fallback is called with a null argument and answers 0 after showing the
        // not-available message.
        EXPECT_EQ(handler(nullptr), 0);
        EXPECT_EQ(user.textsTitled(kMessageTitle),
                  std::vector<std::string>{kMsgFunctionNotAvailable});
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(a.name), std::string::npos) << logged[0];
    }
    setLogSink(nullptr);
    // At least one action must lack a handler, or the fallback checks in the loop never ran.
    EXPECT_GT(unbuilt, 0);
}

TEST(Startup, StaleTemporaryFilesGoAtStart) {
    TempDir dir;
    // fclose(fopen(...)) leaves an empty file. Going by the expectations, the three names of temp,
    // digits and .tmp in any letter case go; tempfile.txt has no digits, and mytemp1.tmp does not
    // start with temp.
    for (const char* name : {"TEMP0.TMP", "temp12.tmp", "Temp3.Tmp", "tempfile.txt", "mytemp1.tmp"})
        std::fclose(std::fopen((dir.path() + name).c_str(), "w"));
    EXPECT_EQ(removeStaleTempFiles(dir.path()), 3);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "tempfile.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "mytemp1.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "TEMP0.TMP"));
    // A folder that does not exist yields a count of 0 rather than an error.
    EXPECT_EQ(removeStaleTempFiles(dir.path() + "nincs/"), 0);
}

// The data folder of a new workstation is made with its parents, and the log and the lock file
// in it are open to every user of the folder (as the umask allows); a folder that cannot be
// made is named to the user.
TEST(Startup, DataFolderIsMadeAndSharedOrNamed) {
    TempDir dir;
    ScriptedUserIo user;
    const std::string folder = dir.path() + "a/b/kerto/";
    // prepareDataFolder reads the folder from the DBF named value; this path has two parent levels
    // that do not exist yet.
    setText("DBF", folder);
    // With umask 0 the created files keep the mode the code asks for, so the check sees rw for
    // owner, group and others. The lock file is opened before the old umask returns, so it is made
    // under the same mask.
    const mode_t previous = umask(0);
    EXPECT_EQ(prepareDataFolder(), 1);
    LockFile locks(folder + kLockFileName);
    umask(previous);
    EXPECT_TRUE(user.messages.empty());
    for (const char* file : {kActivityLogName, kLockFileName}) {
        // Masking with perms::all drops the set-id and sticky bits before comparing.
        const auto perms = std::filesystem::status(folder + file).permissions();
        EXPECT_EQ(perms & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                      std::filesystem::perms::others_read | std::filesystem::perms::others_write)
            << file;
    }

    // No folder can be made under /proc, so set-up answers 0 and names the path in one message.
    setText("DBF", "/proc/nincs/kerto/");
    EXPECT_EQ(prepareDataFolder(), 0);
    EXPECT_EQ(user.textsTitled(kMessageTitle),
              (std::vector<std::string>{
                  "Az adatkönyvtár nem hozható létre vagy nem írható: /proc/nincs/kerto/"}));
    // Clears the DBF value so that later tests do not pick up the failing path.
    removeValue("DBF", 'C');
}

TEST(Messages, BoxStatusLineAndTranslation) {
    ScriptedUserIo user;
    messageBox("Jogosultság visszavonva !");
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, "Üzenet");
    std::string longText;
    // ő is two bytes in UTF-8, so 70 of them are 140 bytes; the stored status text is the first
    // 126 bytes, that is 63 whole characters.
    for (int i = 0; i < 70; ++i) longText += "ő";
    statusMessage(longText);
    EXPECT_EQ(textValue("STATUSBARMSG"), longText.substr(0, 63 * 2));
    // The status line shown to the user and the STATUSBARMSG value hold the same cut text.
    EXPECT_EQ(user.statusLine, textValue("STATUSBARMSG"));
    EXPECT_EQ(translate("szöveg"), "szöveg");
    removeValue("", 'C');
}

// Builds one menu row. As the tree test reads them, code names the popup the row sits in and
// position its slot there.
MenuItem item(const char* code, const char* position, const char* call, int command,
              const char* rights, const char* caption = "x") {
    MenuItem m;
    m.code = code;
    m.position = position;
    m.call = call;
    m.command = command;
    m.rights = rights;
    m.caption = caption;
    return m;
}

TEST(Menu, TreeFollowsRights) {
    // Codes nest by pairs of digits: 0101000000 holds the children of position 01 under
    // 0100000000, and 0101020000 those of its position 02. In these rows an entry stays when its
    // fourth or fifth rights letter is I. NNNNN and blank rights drop an entry, and Rejtett goes
    // with its parent Titkos.
    std::vector<MenuItem> items = {
        item("0100000000", "01", "", 1, "NNNII", "Törzs"),
        item("0100000000", "02", "", 2, "NNNNN", "Titkos"),
        item("0100000000", "03", "SYSPARELL()", 3, "NNNIN", "Ellenőrzés"),
        item("0101000000", "01", "TORZS(t110)", 11, "IIIII", "Cikkek"),
        item("0101000000", "02", "", 12, "IIIII", "Almenü"),
        item("0101020000", "01", "TORZS(t111)", 121, "NNNNI", "Vevők"),
        item("0101020000", "02", "TORZS(t112)", 122, "     ", "Fizetés"),
        item("0102000000", "01", "TORZS(t113)", 21, "IIIII", "Rejtett"),
    };
    std::vector<MenuNode> bar = buildMenuTree(items);
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].caption, "Törzs");
    ASSERT_EQ(bar[0].children.size(), 2u);
    EXPECT_EQ(bar[0].children[0].command, 11);
    ASSERT_EQ(bar[0].children[1].children.size(), 1u);  // "Fizetés" has no rights
    EXPECT_EQ(bar[0].children[1].children[0].command, 121);
    // The popup without query and listing rights hides its child although the child has them.
    EXPECT_EQ(bar[1].caption, "Ellenőrzés");
    // A top-level row with a call becomes a command of the bar itself, not a popup.
    EXPECT_EQ(bar[1].command, 3);

    // With every rights field blank, nothing survives in the tree or in the toolbar.
    for (MenuItem& m : items) m.rights = "     ";
    EXPECT_TRUE(buildMenuTree(items).empty());
    EXPECT_TRUE(buildToolbar(items).empty());
}

// Every entry of a menu level gets an access key of its own: kept where the caption has a free
// one, else the first free letter, the first letters of words first.
TEST(Menu, EveryEntryOfALevelGetsAnAccessKeyOfItsOwn) {
    // Traced: Beállítások finds B held by Bizonylatok and takes its next letter e. Termék
    // főcsoportok finds T taken and moves to the first letter of its second word. Raktárak loses R
    // to the marked &Rendszertáblák although that comes second. Á and á count as one key, && is a
    // literal ampersand, and a caption with no free letter stays unmarked.
    const struct {
        const char* what;
        std::vector<std::string> captions;
        std::vector<std::string> shown;
    } cases[] = {
        {"a key taken twice", {"&Bizonylatok", "&Beállítások"}, {"&Bizonylatok", "B&eállítások"}},
        {"captions without a key",
         {"Raktárak", "Terméktörzs", "Termék főcsoportok", "Termék alcsoportok"},
         {"&Raktárak", "&Terméktörzs", "Termék &főcsoportok", "Termék &alcsoportok"}},
        {"a marked key stays, however late",
         {"Raktárak", "&Rendszertáblák"},
         {"R&aktárak", "&Rendszertáblák"}},
        {"accented letters in either case",
         {"Árak", "ÁFA kulcsok", "árfolyam"},
         {"&Árak", "ÁFA &kulcsok", "á&rfolyam"}},
        {"a plain ampersand", {"A && B", "Adók"}, {"&A && B", "A&dók"}},
        {"no letter left", {"&A", "A"}, {"&A", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MenuNode> level;
        for (const std::string& caption : c.captions) level.push_back({caption, 1, "", {}});
        // The entries of a popup are a level of their own.
        std::vector<MenuNode> bar = {{"&Menü", 0, "", level}, {"Más", 2, "", {}}};
        giveMnemonics(bar);
        EXPECT_EQ(bar[1].caption, "M&ás");
        std::vector<std::string> shown;
        for (const MenuNode& node : bar[0].children) shown.push_back(node.caption);
        EXPECT_EQ(shown, c.shown);
    }
}

class MenuDbTest : public DbTest {
  protected:
    // Drops the dictionary tables before setUpDatabase, so each test starts from a database that
    // set-up has just built; the session parameters are read afterwards and set-up's messages are
    // cleared.
    void SetUp() override {
        DbTest::SetUp();
        dropDictionaryTables();
        setUpDatabase(*db);
        parameters = sessionParameters(*db);
        user.clear();
    }
    void TearDown() override {
        // Removes the named values a test left behind before the base fixture tears down.
        removeValue("", 'C');
        DbTest::TearDown();
    }
    SystemParameters parameters;  // the administrator's session
};
KERTO_DB_TEST_SUITE(MenuDbTest);

TEST_P(MenuDbTest, UserWithoutRightsGetsAnEmptyMenu) {
    // SENKI has no rights rows, yet every starter entry is still loaded; only buildMenuTree and
    // buildToolbar drop them.
    std::vector<MenuItem> items = loadMenuItems(*db, "SENKI", "");
    EXPECT_EQ(items.size(), starterMenu().size());
    EXPECT_TRUE(buildMenuTree(items).empty());
    EXPECT_TRUE(buildToolbar(items).empty());
}

TEST_P(MenuDbTest, CommandsRunWithRightsReadAgain) {
    // Gives ADMIN full rights to a popup and to command 41 beneath it. Only this popup reaches the
    // bar, with the access key its caption already carries.
    run(
        {"INSERT INTO sys04 (SYS04_01, SYS04_02, SYS04_03, SYS04_04) VALUES ('0104000000', "
         "'ADMIN', "
         "'IIIII', 4)",
         "INSERT INTO sys04 (SYS04_01, SYS04_02, SYS04_03, SYS04_04) VALUES ('0104000001', "
         "'ADMIN', "
         "'IIIII', 41)"});
    std::vector<MenuItem> items = loadMenuItems(*db, "ADMIN", "");
    std::vector<MenuNode> bar = buildMenuTree(items);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].caption, "&Karbantartás");
    // The function works on the connection it is given; nothing is registered under a name.
    dropTable("sys10");
    db->loadTableNames();
    EXPECT_EQ(runMenuCommand(*db, parameters, "ADMIN", items, 41), 1);
    EXPECT_EQ(user.messages.back().text, kCheckDoneMessage);
    EXPECT_GT(db->count("sys10", ""), 0);
    EXPECT_EQ(textValue("STACK"), "");  // cleared after the function returned

    // Rights withdrawn while the program runs stop the command.
    run({"UPDATE sys04 SET SYS04_03 = 'IIINN' WHERE SYS04_04 = 41"});
    user.clear();
    EXPECT_EQ(runMenuCommand(*db, parameters, "ADMIN", items, 41), 0);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "Jogosultság visszavonva !");
}

// A database made by an older program gets the new menu entries and list definitions from the
// check; the administrator may use the entries, other users get no rights, and rights the
// administrator already had are left as they were.
TEST_P(MenuDbTest, NewEntriesAndListsReachTheAdministratorOfAnExistingDatabase) {
    // Builds a database from before these entries: ADMIN holds a hand-set NNNIN right on 41, and
    // the rows of popup 0103000000 and of lists 900 and 901 are gone.
    run({"INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('ADMIN', 'Rendszergazda')",
         "INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('KTESZT', 'Teszt')",
         "INSERT INTO sys04 (SYS04_01, SYS04_02, SYS04_03, SYS04_04) VALUES ('0104010000', "
         "'ADMIN', 'NNNIN', 41)",
         "DELETE FROM sys01 WHERE SYS01_01 = '0103000000'",
         "DELETE FROM lista_a WHERE LI2_01 IN ('900', '901')",
         "DELETE FROM lista_f WHERE LI1_01 IN ('900', '901')"});
    // Set-up puts back the eight rows under 0103000000, grants ADMIN IIIII on commands 31 to 36,
    // gives KTESZT nothing and leaves the NNNIN row for 41 as it was.
    const SetupReport report = setUpDatabase(*db);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(db->count("sys01", "SYS01_01 = '0103000000'"), 8);
    EXPECT_EQ(db->count("sys04",
                        "SYS04_02 = 'ADMIN' and SYS04_03 = 'IIIII' and SYS04_04 >= 31 "
                        "and SYS04_04 <= 36"),
              6);
    EXPECT_EQ(db->count("sys04", "SYS04_01 = '0103010000' and SYS04_04 = 31"), 1);
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'KTESZT'"), 0);
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'ADMIN' and SYS04_04 = 41 and SYS04_03 = 'NNNIN'"), 1);
    EXPECT_EQ(db->count("lista_f", "LI1_01 IN ('900', '901')"), 2);
    // A second run on the repaired database adds nothing.
    EXPECT_TRUE(setUpDatabase(*db).createdNothing());

    // The list generator's entry opens its two lists in the linked-list dialog.
    ScriptedDialogSystem dialogs;
    std::vector<FakeControlDef> linked;
    // The LISTA_BR2 template needs labels 113 and 112 for the two captions and lists 115 and 116
    // for the grids.
    for (int id : {113, 112}) linked.push_back({id, ControlKind::Label, {}});
    for (int id : {115, 116}) linked.push_back({id, ControlKind::List, {}});
    dialogs.addTemplate("LISTA_BR2", linked);
    std::vector<MenuItem> items = loadMenuItems(*db, "ADMIN", "");
    EXPECT_EQ(runMenuCommand(*db, parameters, "ADMIN", items, 31), 1);
    ASSERT_EQ(dialogs.runs.size(), 1u);
    EXPECT_EQ(dialogs.runs[0].name, "LISTA_BR2");
    EXPECT_EQ(dialogs.runs[0].dialog->text(113), "Listadefiníciók");
    EXPECT_EQ(dialogs.runs[0].dialog->text(112), "Lista oszlopai");
}

// "Kiadások" shows the issues newest first and the lines of the current one, "Bevét
// bizonylatok" the receipts with theirs; a new database has the VAT rates the items need.
TEST_P(MenuDbTest, IssuesEntryShowsTheIssuesAndTheirLines) {
    EXPECT_EQ(db->count("t106", ""), 4);
    EXPECT_EQ(db->count("t106", "T106_01 = '1' and T106_03 = 27"), 1);
    run({"INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('ADMIN', 'Rendszergazda')",
         "INSERT INTO t110 (T110_01, T110_02, T110_04) VALUES ('CSAVAR', 'Csavar', 'db')",
         "INSERT INTO t110 (T110_01, T110_02, T110_04) VALUES ('ANYA', 'Anya', 'db')"});
    // The first field is the document kind: one header of kind 01 numbered 000007, and two of kind
    // 04 numbered 000001 and 000002.
    for (const char* row : {"'01', '000007', '1'", "'04', '000001', '2'", "'04', '000002', '2'"})
        run({std::string("INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES (") +
             row + ", '2024-05-03', '00000', 'N')"});
    // Line rows: 000002 holds CSAVAR and ANYA, 000001 holds ANYA, and receipt 000007 holds CSAVAR.
    const char* lines[] = {"'04', '000002', 'CSAVAR', '0000101'",
                           "'04', '000002', 'ANYA', '0000102'", "'04', '000001', 'ANYA', '0000103'",
                           "'01', '000007', 'CSAVAR', '0000104'"};
    for (const char* line : lines)
        run({std::string("INSERT INTO t011 (BT_01, BT_02, BT_04, BT_17, BT_03, BT_05, BT_20) "
                         "VALUES (") +
             line + ", '0001', 1, 0)"});
    // Gives the administrator every right; the call answers 1 here.
    ASSERT_EQ(grantAllRights(*db, kAdministrator), 1);
    ScriptedDialogSystem dialogs;
    std::vector<FakeControlDef> linked;
    for (int id : {113, 112}) linked.push_back({id, ControlKind::Label, {}});
    for (int id : {115, 116}) linked.push_back({id, ControlKind::List, {}});
    // Buttons 102 to 107 are added so that the scripts can press 107 to end the run.
    for (int id = 102; id <= 107; ++id) linked.push_back({id, ControlKind::Button, {}});
    dialogs.addTemplate("LISTA_BR2", linked);
    // Reads one column of a grid's visible page, stopping at visibleRows or at the first empty
    // cell. A control whose grid is not a TableBrowser gives an empty list.
    auto texts = [](FakeDialog& d, int grid, int column) {
        std::vector<std::string> out;
        auto* b = dynamic_cast<TableBrowser*>(d.control(grid)->grid);
        if (!b) return out;
        for (int row = 0; row < b->visibleRows && !b->pageText(row, column).empty(); ++row)
            out.push_back(b->pageText(row, column));
        return out;
    };
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // Delivers the messages the dialog posted to itself, so the checks see the dialog after
        // that posted work.
        d.deliverPosted();
        EXPECT_EQ(d.text(113), "Kiadások");
        EXPECT_EQ(d.text(112), "Kiadás tételek");
        // Grid 115 shows only the kind 04 issues, 000002 before 000001. Grid 116 shows the lines
        // of the current issue, 000002, with codes in column 4 and item names from t110 in column
        // 5.
        EXPECT_EQ(texts(d, 115, 1), (std::vector<std::string>{"000002", "000001"}));
        EXPECT_EQ(texts(d, 116, 4), (std::vector<std::string>{"CSAVAR", "ANYA"}));
        EXPECT_EQ(texts(d, 116, 5), (std::vector<std::string>{"Csavar", "Anya"}));
        d.click(107);
    });
    const std::vector<MenuItem> items = loadMenuItems(*db, kAdministrator, "");
    // Command 21 is the Kiadások entry, whose call LISTA_BR2(210,211) opens this dialog.
    EXPECT_EQ(runMenuCommand(*db, parameters, kAdministrator, items, 21), 1);
    ASSERT_EQ(dialogs.runs.size(), 1u);

    // The receipts, their lines and the lines' payment entries.
    for (int id : {193, 183})
        linked.push_back({id, id == 193 ? ControlKind::Label : ControlKind::List, {}});
    dialogs.addTemplate("LISTA_BR3", linked);
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.deliverPosted();
        EXPECT_EQ(d.text(113), "Bevét bizonylatok");
        EXPECT_EQ(d.text(193), "Bevét teljesítések");
        // Only receipt 000007 is of kind 01. Its line is CSAVAR, and no payment rows were
        // inserted, so grid 183 stays empty.
        EXPECT_EQ(texts(d, 115, 1), std::vector<std::string>{"000007"});
        EXPECT_EQ(texts(d, 116, 4), std::vector<std::string>{"CSAVAR"});
        EXPECT_EQ(texts(d, 183, 2), std::vector<std::string>{});
        d.click(107);
    });
    // Command 20 is Bevét bizonylatok, opened by LISTA_BR3 with the list codes 200, 201 and 202.
    EXPECT_EQ(runMenuCommand(*db, parameters, kAdministrator, items, 20), 1);
    ASSERT_EQ(dialogs.runs.size(), 2u);
    // The streamed text is evaluated only when the expectation fails, that is when a message
    // exists, so front() is read only then.
    EXPECT_TRUE(user.messages.empty()) << user.messages.front().text;
}

// An entry new to the starter menu reaches the administrator of a database made before it, and
// runs the help text.
TEST_P(MenuDbTest, HelpEntryReachesTheAdministratorOfAnExistingDatabase) {
    // KOVACS is a second user who must gain no rights from set-up.
    run({"INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('ADMIN', 'Rendszergazda')",
         "INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('KOVACS', 'Kovács Anna')"});
    ASSERT_EQ(grantAllRights(*db, kAdministrator), 1);
    // The database as it was before the help entry: no rows for it, no rights, no texts.
    run({"DELETE FROM sys01 WHERE SYS01_05 IN (6, 61)",
         "DELETE FROM sys04 WHERE SYS04_04 IN (6, 61)", "DELETE FROM sys09"});
    const long adminRights = db->count("sys04", "SYS04_02 = 'ADMIN'");

    SetupReport report = setUpDatabase(*db);
    EXPECT_TRUE(report.ok());
    // Two menu rows, the administrator's two rights and the help texts.
    EXPECT_EQ(report.starterRows, 4 + static_cast<int>(starterHelpTexts().size()));
    // Exactly two rights were added to ADMIN: IIIII on 0106000000 with command 6, and on
    // 0106010000 with command 61.
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'ADMIN'"), adminRights + 2);
    EXPECT_EQ(db->count("sys04",
                        "SYS04_02 = 'ADMIN' and SYS04_01 = '0106000000' and "
                        "SYS04_03 = 'IIIII' and SYS04_04 = 6"),
              1);
    EXPECT_EQ(db->count("sys04",
                        "SYS04_02 = 'ADMIN' and SYS04_01 = '0106010000' and "
                        "SYS04_03 = 'IIIII' and SYS04_04 = 61"),
              1);
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'KOVACS'"), 0);
    // Running the set-up again adds nothing.
    EXPECT_TRUE(setUpDatabase(*db).createdNothing());
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'ADMIN'"), adminRights + 2);

    const std::vector<MenuItem> items = loadMenuItems(*db, kAdministrator, "");
    const std::vector<MenuNode> bar = buildMenuTree(items);
    ASSERT_FALSE(bar.empty());
    // The help popup ends the bar and holds one command, 61.
    EXPECT_EQ(bar.back().caption, "&Súgó");
    ASSERT_EQ(bar.back().children.size(), 1u);
    EXPECT_EQ(bar.back().children[0].caption, "A program használata");
    EXPECT_EQ(bar.back().children[0].command, 61);
    // KOVACS has no rights rows, so his menu is empty.
    EXPECT_TRUE(buildMenuTree(loadMenuItems(*db, "KOVACS", "")).empty());

    ScriptedDialogSystem dialogs;
    // The description dialog needs its memo, print and close controls; the script closes it at
    // once.
    dialogs.addTemplate(kDescriptionTemplate, {{kDescriptionText, ControlKind::Memo, {}},
                                               {kDescriptionPrint, ControlKind::Button, {}},
                                               {kDescriptionClose, ControlKind::Button, {}}});
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) { d.click(kDescriptionClose); });
    EXPECT_EQ(runMenuCommand(*db, parameters, kAdministrator, items, 61), 1);
    ASSERT_EQ(dialogs.runs.size(), 1u);
    EXPECT_EQ(dialogs.lastRun().name, kDescriptionTemplate);
    // The dialog is titled with the entry's caption and shows the first help text.
    EXPECT_EQ(dialogs.lastRun().dialog->title(), "A program használata");
    EXPECT_EQ(dialogs.lastRun().dialog->text(kDescriptionText), starterHelpTexts()[0].text);
    EXPECT_TRUE(user.messages.empty());
}

}  // namespace
}  // namespace kerto::test
