// Maintenance of the master tables through "TORZS" on a real database: the buttons the rights
// and handlers leave, the template by screen, the record forms driven as a user drives them,
// the item's own save, and the starter menu that reaches every table.
#include "browse/master_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "browse/action_table.h"
#include "browse/lookup.h"
#include "browse/record_actions.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "dict/dictionary.h"
#include "forms/form.h"
#include "frame/database_setup.h"
#include "frame/dictionary_hooks.h"
#include "frame/dispatcher.h"
#include "frame/login.h"
#include "frame/menu.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"
#include "tests/support/dictionary_guard.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// Tests the master-table browse that masterDataFunction opens, against a real database, through a
// scripted fake dialog system. SetUp rebuilds the dictionary tables, runs the database setup,
// keeps the registered list handler, registers record actions, binds dictionary hooks, opens the
// lock regions and adds the "TORZS" browse template. Each test then queues one script per dialog
// in dialogs.scripts, in the order the dialogs open: the browse script first, then the record
// forms or lookups that its clicks and keys open while it runs. Afterwards a test checks the
// return of open(), the table rows through rows(), the dialog names through opened() and
// user.messages. TearDown restores the handler and drops the named values before the database
// fixture goes.
constexpr int kInsertButton = 102;
constexpr int kEnterButton = 103;
constexpr int kDeleteButton = 104;
constexpr int kListButton = 105;
constexpr int kFindButton = 106;
constexpr int kExitButton = 107;

// Builds the browse template: the grid under id 101, which browserOf looks up, and one button for
// each id from kInsertButton to kExitButton; the loops here and in the buttons test rely on 102 to
// 107 being contiguous.
std::vector<FakeControlDef> browseControls() {
    std::vector<FakeControlDef> controls = {{101, ControlKind::List, {}}};
    for (int id = kInsertButton; id <= kExitButton; ++id)
        controls.push_back({id, ControlKind::Button, {}});
    return controls;
}

// The controls of a record template as the form engine finds them: label and editor of every
// field the form shows, by the dictionary's ids.
std::vector<FakeControlDef> recordControls(int table) {
    std::vector<FakeControlDef> controls;
    for (int n = 0; n < fieldCount(table); ++n) {
        const FieldDef& f = tableDef(table)->fields[n];
        // Only fields whose inForm is exactly 1 get a label and an editor. Any other value leaves
        // the field without controls, which lets a test check that a field is kept off the form,
        // as the item test does with hasControl(228).
        if (f.inForm != 1) continue;
        controls.push_back({static_cast<int>(f.labelId), ControlKind::Label, f.caption});
        // Fields of type 'M' get a memo editor and every other type a single-line edit; the
        // editor's id is the field's editId, the id the scripts pass to setFocus, text and
        // setText.
        controls.push_back({static_cast<int>(f.editId),
                            f.type == 'M' ? ControlKind::Memo : ControlKind::Edit,
                            {}});
    }
    // After the field controls come the confirm and cancel buttons and the message line that the
    // item tests read after a confirm; the delete form relabels the confirm button, as the remarks
    // test checks.
    controls.push_back({kConfirmButton, ControlKind::Button, "&Rendben"});
    controls.push_back({kCancelButton, ControlKind::Button, "&Mégse"});
    controls.push_back({kMessageLine, ControlKind::Label, {}});
    return controls;
}

// Returns null when the dialog has no control 101 or when its grid is not a TableBrowser; scripts
// that need the browser ASSERT_NE on it before use.
TableBrowser* browserOf(FakeDialog& d) {
    const FakeControl* grid = d.control(101);
    return grid ? dynamic_cast<TableBrowser*>(grid->grid) : nullptr;
}

// Formats the local date as YYYY-MM-DD, for example "2024-03-05", which is what the item tests
// compare with the first ten characters of the stored date; the 16-byte buffer holds those 10
// characters and the terminator.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Counts the calls that reach standInList; each case of the buttons test resets it to 0 before its
// browse opens.
int listed = 0;
// Stands in for the ODBCTORZSLIST handler and only records that the browser reached it.
int standInList(TableBrowser*) {
    ++listed;
    return 1;
}

// Each test gets a freshly built dictionary and starter data, the TORZS template and a usable lock
// file. The user message sink is emptied, so a test can expect no messages at all.
class MasterDataTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The dictionary tables are dropped so that setUpDatabase builds them again for every
        // test; if its report is not ok() the test stops here.
        dropDictionaryTables();
        ASSERT_TRUE(setUpDatabase(*db).ok());
        // The registered list handler is kept so that TearDown can put it back after the buttons
        // test replaces it with standInList or with null.
        savedList = findAction("ODBCTORZSLIST")->handler;
        registerRecordActions();
        bindDictionaryHooks();
        // The lock regions go under the fixture's directory when there is one, otherwise under an
        // empty path. Every open() passes this lock file on, so it has to be usable before any
        // test runs.
        locks = openLockRegions(*db, dir ? dir->path() : std::string());
        ASSERT_TRUE(locks->usable()) << locks->failure();
        dialogs.addTemplate("TORZS", browseControls());
        parameters = sessionParameters(*db);
        user.clear();
    }
    // The LOCKFILE value, which the starter-menu test points at locks, is removed before
    // locks.reset(), so no named value is left holding the freed lock file.
    void TearDown() override {
        setActionHandler("ODBCTORZSLIST", savedList);
        removeValue("LOCKFILE", 'P');
        locks.reset();
        removeValue("", 'C');
        DbTest::TearDown();
    }
    int open(const std::string& alias, const std::string& rights,
             const std::string& templateName = "TORZS") {
        // Opens the browse as user ADMIN with the given alias and rights. Going by the tests, it
        // returns 1 when the browse ran and 0 when it refused: for a bad alias, a missing query
        // right or an unknown template.
        return masterDataFunction(*db, *locks, parameters, "ADMIN", rights, alias, templateName, 0);
    }
    // The rows of a query, columns joined by "|", trimmed.
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        Cursor* c = db->openScratchCursor(sql);
        // Reads from the first row for as long as status() and then skip(1) return 0; columns are
        // 1-based. A query with no rows gives an empty vector.
        for (int rc = c->status(); rc == 0; rc = c->skip(1)) {
            std::string row;
            for (int i = 1; i <= c->columnCount(); ++i)
                row += (i > 1 ? "|" : "") + trim(c->field(i));
            out.push_back(row);
        }
        db->closeCursor(c);
        return out;
    }
    // Lists the dialogs in the order dialogs.runs holds them. As the remarks test shows, a record
    // form comes before the browse that opened it. Tests clear runs so that only one open() is
    // seen.
    std::vector<std::string> opened() const {
        std::vector<std::string> names;
        for (const auto& run : dialogs.runs) names.push_back(run.name);
        return names;
    }

    DictionaryGuard unbound;
    BrowseHandler savedList = nullptr;
    ScriptedDialogSystem dialogs;
    SystemParameters parameters;
    std::unique_ptr<LockFile> locks;
};
KERTO_DB_TEST_SUITE(MasterDataTest);

TEST_P(MasterDataTest, RightsAndHandlersDecideTheButtons) {
    // Going by the case names, the rights string reads append, modify, delete, query, list.
    // "INNII" leaves only insert (102), list (105) and find (106) enabled; the query right alone
    // does not light 103 or 104.
    const struct {
        const char* what;
        const char* alias;
        const char* rights;
        bool listHandler;
        std::vector<int> enabled;  // among 102 .. 106
    } cases[] = {
        {"append, query and list", "t108", "INNII", true, {102, 105, 106}},
        {"every right", "t108", "IIIII", true, {102, 103, 104, 105, 106}},
        {"a list without its handler drops the right",
         "t108",
         "IIIII",
         false,
         {102, 103, 104, 106}},
        {"the user table has no modify handler", "user", "IIIII", true, {102, 104, 105, 106}},
        {"the item master's own handlers", "t110", "IIIII", true, {102, 103, 104, 105, 106}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler is set before bindMasterDataHandlers runs. The third case shows that with no
        // ODBCTORZSLIST handler the list button stays off even with every right.
        setActionHandler("ODBCTORZSLIST", c.listHandler ? standInList : nullptr);
        bindMasterDataHandlers();
        listed = 0;
        // The script captures c by reference; that is safe here because it runs inside open()
        // below, while c is still alive.
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            for (int id = kInsertButton; id <= kFindButton; ++id) {
                const bool on = std::count(c.enabled.begin(), c.enabled.end(), id) > 0;
                EXPECT_EQ(d.isEnabled(id), on) << id;
            }
            // F9 reaches the list handler only where the right stands.
            browserOf(d)->key(kKeyF9, {});
            d.click(kExitButton);
        });
        EXPECT_EQ(open(c.alias, c.rights), 1);
        // listed becomes 1 only in the cases that installed standInList, so F9 does nothing at all
        // when the handler is missing.
        EXPECT_EQ(listed, c.listHandler ? 1 : 0);
        EXPECT_TRUE(user.messages.empty());
    }
}

TEST_P(MasterDataTest, TemplateByScreenWidthAndAMissingTemplateIsNamed) {
    // Only TORZS has a wide variant: with a width of 1024, "TORZS" and the empty name both show
    // "TORZS_1024", while "TORZS2", which has no "TORZS2_1024", is shown as it is.
    dialogs.addTemplate("TORZS_1024", browseControls());
    dialogs.addTemplate("TORZS2", browseControls());
    const struct {
        int width;
        const char* templateName;
        const char* shown;
    } cases[] = {
        {1024, "TORZS", "TORZS_1024"},
        {800, "TORZS", "TORZS"},
        {1024, "", "TORZS_1024"},    // the menu named none
        {1024, "TORZS2", "TORZS2"},  // no wide variant: the template itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.templateName);
        // The fake screen width is what picks the variant. At 800 the plain "TORZS" is shown, even
        // though "TORZS_1024" exists.
        dialogs.width = c.width;
        dialogs.runs.clear();
        dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
            EXPECT_EQ(d.title(), "Raktár");
            d.click(kExitButton);
        });
        EXPECT_EQ(open("t108", "IIIII", c.templateName), 1);
        EXPECT_EQ(opened(), std::vector<std::string>{c.shown});
    }

    dialogs.runs.clear();
    // A template that exists in neither form makes open() return 0 before any dialog runs, and the
    // user gets exactly one message that names the missing template.
    EXPECT_EQ(open("t108", "IIIII", "NINCS"), 0);
    EXPECT_TRUE(dialogs.runs.empty());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "A párbeszédablak nem található: NINCS");
}

TEST_P(MasterDataTest, BadAliasIsToldAndWithoutTheQueryRightNothingOpens) {
    // "T108" fails where "t108" opens, so the alias must match in case. "t10" fails although it
    // begins "t108", so a prefix is not enough. Each bad alias gives the same single message.
    for (const char* alias : {"T108", "nincs", "", "t10"}) {
        SCOPED_TRACE(alias);
        user.clear();
        EXPECT_EQ(open(alias, "IIIII"), 0);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].title, "Üzenet");
        EXPECT_EQ(user.messages[0].text, "Hibás alias!");
    }
    user.clear();
    // Without the query right in the fourth place ("IIINI"), with a string too short to hold the
    // list right ("IIIN"), or with no rights at all, open() returns 0 without a dialog and without
    // a message.
    for (const char* rights : {"IIINI", "IIIN", ""}) {
        SCOPED_TRACE(rights);
        EXPECT_EQ(open("t108", rights), 0);
    }
    EXPECT_TRUE(dialogs.runs.empty());
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(MasterDataTest, EnterOnAnEmptyRowAndOnTheUserTableDoesNothing) {
    dialogs.addTemplate("T108", recordControls(kT108));
    // t108 is emptied so the first browse sits on an empty row. The added user becomes the current
    // row that the second script reads from the user table.
    run({"DELETE FROM t108",
         "INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('KOVACS', 'Kovács Anna')"});
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        TableBrowser* b = browserOf(d);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->currentRowEmpty());
        // Enter, the modify button and the delete button on the empty row open no form and give no
        // message; the final opened() check of two TORZS runs proves that no record form ran.
        b->key(kKeyEnter, {});
        d.click(kEnterButton);
        d.click(kDeleteButton);
        d.click(kExitButton);
    });
    EXPECT_EQ(open("t108", "IIIII"), 1);

    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        TableBrowser* b = browserOf(d);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(trim(b->value("SYS03_01")), "KOVACS");
        // The user table has no modify handler, so its modify button stays off even with every
        // right, as in the buttons test.
        EXPECT_FALSE(d.isEnabled(kEnterButton));
        b->key(kKeyEnter, {});
        // The generic append has no form for a table without a record template.
        d.click(kInsertButton);
        d.click(kExitButton);
    });
    EXPECT_EQ(open("user", "IIIII"), 1);
    EXPECT_EQ(opened(), (std::vector<std::string>{"TORZS", "TORZS"}));
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(MasterDataTest, RemarksAreAppendedModifiedAndDeletedThroughTheRecordForm) {
    dialogs.addTemplate("T113", recordControls(kT113));
    // The insert click runs the second script, which appends ELSO and MASODIK, and the browse
    // script then continues. currentRow is 1-based while pageText rows are 0-based, so currentRow
    // 2 modifies MASODIK (page row 1) and currentRow 1 deletes ELSO (page row 0).
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        d.click(kInsertButton);
        TableBrowser* b = browserOf(d);
        ASSERT_NE(b, nullptr);
        // Home with these modifiers brings the list back to its top, so that page row 0 is ELSO
        // before the rows are checked.
        b->key(kKeyHome, Modifiers{false, true, false});
        EXPECT_EQ(trim(b->pageText(0, 0)), "ELSO");
        EXPECT_EQ(trim(b->pageText(1, 0)), "MASODIK");
        b->currentRow = 2;
        d.click(kEnterButton);
        b->currentRow = 1;
        d.click(kDeleteButton);
        // After the delete the rows move up: MASODIK is now page row 0 and page row 1 is blank.
        EXPECT_EQ(trim(b->pageText(0, 0)), "MASODIK");
        EXPECT_TRUE(trim(b->pageText(1, 0)).empty());
        d.click(kExitButton);
    });
    // Two remarks one after the other in one append form.
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        // The append form starts with the focus on the key field 201, and Tab moves on to 202.
        EXPECT_EQ(d.title(), "Megjegyzések - Felvitel");
        EXPECT_EQ(d.focusedControl(), 201);
        d.type("ELSO");
        d.key(kKeyTab);
        d.type("Első megjegyzés");
        d.click(kConfirmButton);
        // A confirm in the append form saves the record but leaves the form open with both fields
        // cleared, ready for the next record; only cancel closes it.
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(d.text(201), "");
        EXPECT_EQ(d.text(202), "");
        d.type("MASODIK");
        d.key(kKeyTab);
        d.type("Második");
        d.click(kConfirmButton);
        d.click(kCancelButton);
    });
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Megjegyzések - Módosítás");
        EXPECT_EQ(d.text(201), "MASODIK");
        // In the modify form the key field is disabled and the focus starts on the text field. A
        // confirm saves the record and ends the form.
        EXPECT_FALSE(d.isEnabled(201));
        EXPECT_EQ(d.focusedControl(), 202);
        d.setText(202, "Átírt szöveg");
        d.click(kConfirmButton);
        EXPECT_TRUE(d.ended());
    });
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Megjegyzések - Törlés");
        EXPECT_EQ(d.text(201), "ELSO");
        // The delete form shows the record read-only and relabels the confirm button; a confirm
        // deletes the record and ends the form.
        EXPECT_EQ(d.text(kConfirmButton), "&Töröl");
        d.click(kConfirmButton);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(open("t113", "IIIII"), 1);
    // Only the modified remark is left, with its new text, which proves that the append, the
    // modify and the delete all reached the table.
    EXPECT_EQ(rows("select T113_01, T113_02 from t113 order by T113_01"),
              std::vector<std::string>{"MASODIK|Átírt szöveg"});
    EXPECT_EQ(opened(), (std::vector<std::string>{"T113", "T113", "T113", "TORZS"}));
    EXPECT_TRUE(user.messages.empty());
}

// After an append the list shows the page around the new row, the new row current, and the
// rows before it still there.
TEST_P(MasterDataTest, AfterAnAppendTheListShowsThePageAroundTheNewRow) {
    std::vector<std::string> fill;
    for (int i = 1; i <= 25; ++i) {
        // The prefix pads the codes to two digits, K01 to K25, so that text order matches number
        // order: i = 9 gives "K09" and i = 10 gives "K10".
        const std::string code = (i < 10 ? "K0" : "K") + std::to_string(i);
        fill.push_back("INSERT INTO t113 (T113_01, T113_02) VALUES ('" + code + "', 'Megjegyzés " +
                       std::to_string(i) + "')");
    }
    run(fill);
    dialogs.addTemplate("T113", recordControls(kT113));
    // Reads the codes of every visible row; the expected pages hold ten codes, the number of rows
    // the browse shows here.
    const auto page = [](TableBrowser* b) {
        std::vector<std::string> codes;
        for (int r = 0; r < b->visibleRows; ++r) codes.push_back(trim(b->pageText(r, 0)));
        return codes;
    };
    const struct {
        const char* what;
        const char* code;
        std::vector<std::string> page;
        const char* current;
    } cases[] = {
        {"a row in the middle",
         "K13A",
         {"K09", "K10", "K11", "K12", "K13", "K13A", "K14", "K15", "K16", "K17"},
         "K13A"},
        {"a row at the end",
         "K99",
         {"K17", "K18", "K19", "K20", "K21", "K22", "K23", "K24", "K25", "K99"},
         "K99"},
        {"a row at the start",
         "K00",
         {"K00", "K01", "K02", "K03", "K04", "K05", "K06", "K07", "K08", "K09"},
         "K00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The browse script is queued before its form script, because the insert click opens the
        // form while the browse script is running. Both capture c by reference, which is safe
        // while open() runs in this iteration.
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            TableBrowser* b = browserOf(d);
            ASSERT_NE(b, nullptr);
            d.click(kInsertButton);
            EXPECT_EQ(page(b), c.page);
            EXPECT_EQ(trim(b->value("T113_01")), c.current);
            d.click(kExitButton);
        });
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            d.type(c.code);
            d.key(kKeyTab);
            d.type("Új megjegyzés");
            d.click(kConfirmButton);
            d.click(kCancelButton);
        });
        EXPECT_EQ(open("t113", "IIIII"), 1);
    }
    EXPECT_TRUE(user.messages.empty());
}

// Records appended into an empty list one after the other all show, the last one current; a
// second append form adds to them.
TEST_P(MasterDataTest, RecordsAppendedIntoAnEmptyListAllShow) {
    dialogs.addTemplate("T113", recordControls(kT113));
    // Keeps only the non-blank codes, because an almost empty list pads its page with blank rows.
    const auto filled = [](TableBrowser* b) {
        std::vector<std::string> codes;
        for (int r = 0; r < b->visibleRows; ++r)
            if (!trim(b->pageText(r, 0)).empty()) codes.push_back(trim(b->pageText(r, 0)));
        return codes;
    };
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        TableBrowser* b = browserOf(d);
        ASSERT_NE(b, nullptr);
        // The first form typed B and then A, and the list shows them sorted as A, B with A
        // current, the last one appended. The second form typed E, D and C, giving A to E with C
        // current.
        d.click(kInsertButton);
        EXPECT_EQ(filled(b), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(trim(b->value("T113_01")), "A");
        d.click(kInsertButton);
        EXPECT_EQ(filled(b), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
        EXPECT_EQ(trim(b->value("T113_01")), "C");
        d.click(kExitButton);
    });
    // codes is captured by value because the lambdas only run inside open() after the loop has
    // ended, when the initializer list and its vectors are gone.
    for (const std::vector<const char*>& codes :
         {std::vector<const char*>{"B", "A"}, std::vector<const char*>{"E", "D", "C"}}) {
        dialogs.scripts.push_back([codes](FakeDialog& d, DialogEvents&) {
            for (const char* code : codes) {
                d.type(code);
                d.key(kKeyTab);
                d.type("Megjegyzés");
                d.click(kConfirmButton);
            }
            d.click(kCancelButton);
        });
    }
    EXPECT_EQ(open("t113", "IIIII"), 1);
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(MasterDataTest, ANewItemIsActiveAndEverySaveDatesTheItem) {
    // Seeds the rows that the typed item refers to: the VTSZ number 7318 in t109 and the groups
    // 0001 and 0002 in t114 and t115.
    run({"INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('C', 'Általános', 27)",
         "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES "
         "('7318', 'Csavarok', 'C', 'N')",
         "INSERT INTO t114 (T114_01, T114_02) VALUES ('0001', 'Vasáru')",
         "INSERT INTO t115 (T115_01, T115_02, T115_03) VALUES ('0001', '0002', 'Csavar')"});
    dialogs.addTemplate("T110", recordControls(kT110));
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        d.click(kInsertButton);
        d.click(kExitButton);
    });
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Terméktörzs - Felvitel");
        // The active flag is not among the controls.
        EXPECT_FALSE(d.hasControl(228));
        const std::pair<int, const char*> typed[] = {{201, "CSAV-M6"}, {202, "Csavar M6"},
                                                     {203, "7318"},    {204, "DB"},
                                                     {216, "0001"},    {217, "0002"}};
        // Each field is reached with setFocus rather than Tab, so the order of the typed fields
        // does not depend on the form's tab order.
        for (const auto& [id, text] : typed) {
            d.setFocus(id);
            d.type(text);
        }
        d.click(kConfirmButton);
        // The message line stays empty after the confirm, and the form stays open because an
        // append form takes the next record; cancel then closes it.
        EXPECT_EQ(d.text(kMessageLine), "");
        EXPECT_FALSE(d.ended());
        d.click(kCancelButton);
    });
    EXPECT_EQ(open("t110", "IIIII"), 1);
    // The new item is stored with T110_28 set to 'I', although the form had no control for that
    // field.
    EXPECT_EQ(rows("select T110_01, T110_02, T110_28 from t110"),
              std::vector<std::string>{"CSAV-M6|Csavar M6|I"});
    ASSERT_EQ(rows("select T110_18 from t110").size(), 1u);
    // Only the first ten characters of T110_18 are compared, because the stored value may be
    // longer than the YYYY-MM-DD that today() gives.
    EXPECT_EQ(rows("select T110_18 from t110")[0].substr(0, 10), today());

    // A modify dates the item again and leaves its flag as it is.
    run({"UPDATE t110 SET T110_18 = {d'2020-01-02'}, T110_28 = 'N'"});
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        d.click(kEnterButton);
        d.click(kExitButton);
    });
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Terméktörzs - Módosítás");
        EXPECT_FALSE(d.isEnabled(201));
        d.setText(202, "Csavar M6x40");
        d.click(kConfirmButton);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(open("t110", "IIIII"), 1);
    EXPECT_EQ(rows("select T110_02, T110_28 from t110"),
              std::vector<std::string>{"Csavar M6x40|N"});
    EXPECT_EQ(rows("select T110_18 from t110")[0].substr(0, 10), today());
    EXPECT_TRUE(user.messages.empty());
}

// On a new database an item goes in with its groups left empty; its VTSZ number, which no
// table holds yet, is added from the VTSZ field's lookup with Insert, the typed number carried.
TEST_P(MasterDataTest, ANewDatabaseTakesAnItemWithoutTouchingTheGroupTables) {
    run({"INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('ADMIN', 'Rendszergazda')"});
    // The administrator row and its rights are written before the lookup's Insert runs;
    // grantAllRights has to report a positive count for the test to go on.
    ASSERT_GT(grantAllRights(*db, kAdministrator), 0);
    dialogs.addTemplate("T110", recordControls(kT110));
    dialogs.addTemplate(kLookupTemplate, {{kLookupGrid, ControlKind::List, {}},
                                          {kLookupOk, ControlKind::Button, "&Kiválaszt"},
                                          {kLookupCancel, ControlKind::Button, "&Mégse"}});
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        d.click(kInsertButton);
        d.click(kExitButton);
    });
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        const std::pair<int, const char*> typed[] = {
            {201, "CSAV-M6"}, {202, "Csavar M6"}, {203, "7318"}, {204, "DB"}};
        for (const auto& [id, text] : typed) {
            d.setFocus(id);
            d.type(text);
            // F1 in the VTSZ field opens the lookup (the third script). Its Insert ends the lookup
            // and opens the t109 append form (the fourth script), which is why four scripts are
            // queued for one open().
            if (id == 203) d.key(kKeyF1);
        }
        // After the lookup and its append form close, the VTSZ field still holds the number that
        // was typed.
        EXPECT_EQ(d.text(203), "7318");
        d.click(kConfirmButton);
        EXPECT_EQ(d.text(kMessageLine), "");
        EXPECT_FALSE(d.ended());
        d.click(kCancelButton);
    });
    // The lookup of t109 is empty: Insert.
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "VTSZ/SZJ");
        auto* grid = dynamic_cast<TableBrowser*>(d.control(kLookupGrid)->grid);
        ASSERT_NE(grid, nullptr);
        grid->resize(400, 220);
        EXPECT_TRUE(grid->currentRowEmpty());
        grid->key(kKeyInsert, {});
        EXPECT_TRUE(d.ended());
    });
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "VTSZ/SZJ - Felvitel");
        // The t109 append form starts with the number typed in the item form already in its key
        // field.
        EXPECT_EQ(d.text(201), "7318");
        d.setFocus(202);
        d.type("Csavarok");
        d.setFocus(203);
        d.type("1");
        d.setFocus(204);
        d.type("N");
        d.click(kConfirmButton);
        d.click(kCancelButton);
    });
    EXPECT_EQ(open("t110", "IIIII"), 1);
    // The group fields left empty are stored as 0000, the starter groups that the starter-data
    // test finds in t114 and t115.
    EXPECT_EQ(rows("select T110_01, T110_03, T110_16, T110_17 from t110"),
              std::vector<std::string>{"CSAV-M6|7318|0000|0000"});
    EXPECT_EQ(rows("select T109_01, T109_02, T109_03 from t109"),
              std::vector<std::string>{"7318|Csavarok|1"});
    EXPECT_TRUE(user.messages.empty());
}

// Delete on the user table is the user deletion; on a master table the delete check, under
// the regions of the lock file the menu function hands the browser.
TEST_P(MasterDataTest, DeleteRunsTheUserDeletionAndTheDeleteChecks) {
    run({"INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('KOVACS', 'Kovács Anna')",
         "INSERT INTO sys04 (SYS04_01, SYS04_02, SYS04_03, SYS04_04) VALUES "
         "('0101010000', 'KOVACS', 'IIIII', 101)",
         "INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Bolt')",
         "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_17, BT_20) VALUES "
         "('01', '000001', '0001', 'X', '0000001', 0)"});
    // One true answer confirms the single question that the user deletion asks. The user's sys03
    // row and the rights row in sys04 are both removed.
    user.answers = {true};
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        d.click(kDeleteButton);
        d.click(kExitButton);
    });
    EXPECT_EQ(open("user", "IIIII"), 1);
    EXPECT_EQ(db->count("sys03", "SYS03_01 = 'KOVACS'"), 0);
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'KOVACS'"), 0);

    user.clear();
    // Two answers are queued for the two deletes on t108. Only the second and third messages are
    // checked: the in-use notice for 0001 and then the confirmation question for 0002.
    user.answers = {true, true};
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        TableBrowser* b = browserOf(d);
        ASSERT_NE(b, nullptr);
        // The t011 line inserted above is what keeps 0001 from being deleted.
        d.click(kDeleteButton);  // 0001: a document line names it
        b->currentRow = 2;
        d.click(kDeleteButton);  // 0002: free
        d.click(kExitButton);
    });
    EXPECT_EQ(open("t108", "IIIII"), 1);
    // Only the starter warehouse 0001 is left, so the delete check blocked the row still in use
    // and removed only the free one.
    EXPECT_EQ(rows("select T108_01 from t108"), std::vector<std::string>{"0001"});
    ASSERT_EQ(user.messages.size(), 3u);
    EXPECT_EQ(user.messages[1].text, "A tétel nem törölhető, mert már használatba vették!");
    EXPECT_EQ(user.messages[2].text, "A kijelölt tétel törölhető?");
}

TEST_P(MasterDataTest, StarterDataOpensEveryMasterTableFromTheMenu) {
    EXPECT_EQ(rows("select T108_01, T108_02 from t108"),
              std::vector<std::string>{"0001|Központi raktár"});
    // With exactly one starter warehouse, EGYRAKTAR holds that warehouse's code.
    EXPECT_EQ(parameterValue(*db, "EGYRAKTAR"), "0001");
    EXPECT_EQ(rows("select T112_01, T112_02 from t112 order by T112_01"),
              (std::vector<std::string>{"01|Készpénz", "02|Átutalás"}));
    // The groups an item's empty group fields stand for.
    EXPECT_EQ(rows("select T114_01, T114_02 from t114"),
              std::vector<std::string>{"0000|Általános"});
    EXPECT_EQ(rows("select T115_01, T115_02, T115_03 from t115"),
              std::vector<std::string>{"0000|0000|Általános"});

    // One entry per master table: the business tables under "Törzsadatok", the system tables
    // under "Karbantartás" › "Rendszertáblák".
    std::vector<int> tables;
    for (const StarterMenuEntry& e : starterMenu()) {
        const FunctionCall call = parseFunctionCall(e.call);
        // Only TORZS calls are counted. The second argument is always "TORZS", and the menu code
        // depends on the table's kind: "0101000000" for DBF tables and "0104020000" for the rest.
        if (call.name != "TORZS") continue;
        SCOPED_TRACE(e.call);
        const int table = tableByAlias(call.arg1);
        ASSERT_GE(table, 0);
        EXPECT_EQ(call.arg2, "TORZS");
        EXPECT_EQ(std::string(e.code),
                  std::string(tableDef(table)->kind) == "DBF" ? "0101000000" : "0104020000");
        tables.push_back(table);
    }
    std::vector<int> masterTables;
    for (int n = 0; n < kTableCount; ++n)
        if (masterHandlers(n)) masterTables.push_back(n);
    // masterTables is built in ascending order, so tables is sorted before the comparison; an
    // entry twice or a master table without an entry would make the two vectors differ.
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, masterTables);
    EXPECT_EQ(masterTables.size(), 27u);

    run({"INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('ADMIN', 'Rendszergazda')"});
    ASSERT_GT(grantAllRights(*db, kAdministrator), 0);
    const std::vector<MenuItem> items = loadMenuItems(*db, kAdministrator, "");
    const std::vector<MenuNode> bar = buildMenuTree(items);
    auto popup = [&bar](const std::string& caption) -> const MenuNode* {
        for (const MenuNode& node : bar)
            if (node.caption == caption) return &node;
        return nullptr;
    };
    const MenuNode* masters = popup("&Törzsadatok");
    const MenuNode* maintenance = popup("&Karbantartás");
    ASSERT_TRUE(masters && maintenance);
    // The counts add up to the master tables: 18 entries under Törzsadatok plus 9 under
    // Rendszertáblák make 27.
    EXPECT_EQ(masters->children.size(), 18u);
    // Beside the system tables, maintenance holds the checks, recalculations and closings.
    const MenuNode* systemTables = nullptr;
    for (const MenuNode& node : maintenance->children)
        if (node.caption == "&Rendszertáblák") systemTables = &node;
    ASSERT_TRUE(systemTables);
    EXPECT_EQ(systemTables->children.size(), 9u);

    // The warehouses' entry through the dispatcher, with the program's lock file.
    setValue("LOCKFILE", NamedValue::ofObject(locks.get()));
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Raktár");
        EXPECT_EQ(trim(browserOf(d)->value("T108_02")), "Központi raktár");
        d.click(kExitButton);
    });
    // The first child of Törzsadatok opens the warehouses' browse, which shows the starter
    // warehouse.
    EXPECT_EQ(runMenuCommand(*db, parameters, kAdministrator, items, masters->children[0].command),
              1);
    EXPECT_EQ(opened(), std::vector<std::string>{"TORZS"});
    EXPECT_TRUE(user.messages.empty());
}

// A database made before the maintenance entries gets them with the administrator's rights;
// master tables it already fills keep what they hold.
TEST_P(MasterDataTest, AnExistingDatabaseGetsTheEntriesAndOnlyItsEmptyTablesTheRows) {
    run({"INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('ADMIN', 'Rendszergazda')",
         "INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('KOVACS', 'Kovács Anna')"});
    ASSERT_GT(grantAllRights(*db, kAdministrator), 0);
    // Takes the database back to before the maintenance entries: the menu rows 42 and 101 and up,
    // with their rights, are removed. t108 and t115 keep rows of their own, while t112 and t114
    // are left empty.
    run({"DELETE FROM sys04 WHERE SYS04_04 = 42 OR SYS04_04 >= 101",
         "DELETE FROM sys01 WHERE SYS01_05 = 42 OR SYS01_05 >= 101", "DELETE FROM t112",
         "DELETE FROM t108", "INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Bolt')",
         "DELETE FROM t114", "DELETE FROM t115",
         "INSERT INTO t115 (T115_01, T115_02, T115_03) VALUES ('0001', '0001', 'Csavar')"});
    const SetupReport report = setUpDatabase(*db);
    EXPECT_TRUE(report.ok());
    // 28 menu rows with as many rights of the administrator, the two payment methods and the
    // main group.
    EXPECT_EQ(report.starterRows, 28 + 28 + 2 + 1);
    EXPECT_EQ(db->count("sys04",
                        "SYS04_02 = 'ADMIN' and SYS04_03 = 'IIIII' and "
                        "(SYS04_04 = 42 or SYS04_04 >= 101)"),
              28);
    // The new entries are granted only to ADMIN; the other user gets no rights.
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'KOVACS'"), 0);
    EXPECT_EQ(rows("select T108_01 from t108"), std::vector<std::string>{"0002"});
    EXPECT_EQ(db->count("t112", ""), 2);
    EXPECT_EQ(rows("select T114_01 from t114"), std::vector<std::string>{"0000"});
    EXPECT_EQ(rows("select T115_01, T115_02 from t115"), std::vector<std::string>{"0001|0001"});
    // A second run of the setup writes nothing, because every entry and starter row it would add
    // is now in place.
    EXPECT_TRUE(setUpDatabase(*db).createdNothing());
}

}  // namespace
}  // namespace kerto::test
