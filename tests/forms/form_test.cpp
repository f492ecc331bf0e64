/*
 * Tests the form engine, which builds a form from fields, converts values by field type and
 * picture, and runs the form as a dialog. The first half drives forms through fake dialogs. Each
 * test registers a template and queues a script on ScriptedDialogSystem, then calls formRun. The
 * script types, presses keys and clicks buttons while the dialog is open, and checks focus,
 * enabled state and texts. The test then checks the order in which hooks were called and the
 * values left on the form. The second half uses a database fixture. TableSource adapts a cursor to
 * RecordSource, and the tests check which rows recordForm and recordSave write, update or refuse.
 */
#include "forms/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/odbc_api.h"
#include "db/schema.h"
#include "dict/dictionary.h"
#include "forms/picture.h"
#include "forms/record_form.h"
#include "rtl/settings.h"
#include "tests/support/db_fixture.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/scripted_user_io.h"

namespace kerto::test {
namespace {

using Log = std::vector<std::string>;

// A template with a label and an edit control per id (label id = edit id - 100), the two
// buttons and the message line.
std::vector<FakeControlDef> formTemplate(const std::vector<std::pair<int, ControlKind>>& edits,
                                         const std::string& confirmText = "&Rendben") {
    // Each (id, kind) pair adds its label at id - 100 first, then the control itself, so {201,
    // Edit} yields label 101 and edit 201. The two buttons and the message line are appended after
    // all pairs, so every template built here carries them.
    std::vector<FakeControlDef> out;
    for (const auto& [id, kind] : edits) {
        out.push_back({id - 100, ControlKind::Label, {}});
        out.push_back({id, kind, {}});
    }
    out.push_back({kConfirmButton, ControlKind::Button, confirmText});
    out.push_back({kCancelButton, ControlKind::Button, "&Mégse"});
    out.push_back({kMessageLine, ControlKind::Label, {}});
    return out;
}

// A field added with the usual ids for position `index`.
void addField(Form& form, int index, const std::string& name, char type, FormHook when,
              FormHook valid = nullptr, const std::string& picture = "",
              const std::string& value = "", const std::string& hint = "") {
    // The ids follow from index: index 0 gives label 101 and edit 201, and index 2 gives 103 and
    // 203, matching formTemplate's label = edit - 100. Width is fixed at 10 and the caption is
    // prefixed with "Mező ". Because this helper returns void, a failing ASSERT_EQ here leaves
    // only the helper, not the calling test.
    ASSERT_EQ(formAddField(form, name, 101 + index, "Mező " + name, 201 + index, value, type, 10,
                           picture, std::move(when), std::move(valid), nullptr, index, hint),
              1);
}

// The returned hook logs "what=value" for the field at the form's current index and returns
// result. With "valid A" as what and current 0 holding "xy", it logs "valid A=xy". The log is
// captured by reference, so it must outlive the form holding the hook.
FormHook recording(Log& log, const std::string& what, int result = 1) {
    return [&log, what, result](Form* f) {
        log.push_back(what + "=" + f->fields[static_cast<std::size_t>(f->current)].value);
        return result;
    };
}

// Each case gets a fresh form and checks the shown value and the width the engine settles on, not
// the width passed. For example, 'N' "1234.5" under "@N 999,999.99" shows "  1,234.50" with width
// 10, the length of "999,999.99", although 12 was passed. Zero numbers under a decimal picture
// show empty, while "00" under "@N 99" shows "0". Dates widen to 10. A memo's value is blanked and
// its width becomes kMemoWidth.
TEST(FormAddField, InitialValuesAreConvertedByType) {
    resetSettings();
    struct Case {
        char type;
        std::string value;
        std::string picture;
        int width;  // as the caller passes it
        std::string shown;
        int expectedWidth;
    };
    const std::vector<Case> cases = {
        {'N', "1234.5", "@N 999,999.99", 12, "  1,234.50", 10},
        {'N', "0", "@N 999.99", 12, "", 6},
        {'N', "0.0000", "@N 999.99", 12, "", 6},
        {'N', "00", "@N 99", 2, "0", 2},
        {'N', "", "@N 99", 2, "", 2},
        {'D', "2024-05-01", "@D", 8, "2024.05.01", 10},
        {'D', "", "@D", 8, "", 10},
        {'C', "abc", "@S10", 10, "abc", 10},
        {'M', "never shown", "", 10, "", kMemoWidth},
    };
    for (const auto& c : cases) {
        Form form;
        // The last argument matches the number of fields the test adds, here one per case.
        formCreate(form, "Teszt", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 1);
        formAddField(form, "F", 101, "F", 201, c.value, c.type, c.width, c.picture, nullptr,
                     nullptr, nullptr, 0, "");
        EXPECT_EQ(form.fields[0].value, c.shown) << c.type << " " << c.value << " " << c.picture;
        EXPECT_EQ(form.fields[0].width, c.expectedWidth) << c.type << " " << c.picture;
    }

    Form form;
    formCreate(form, "Teszt", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 2);
    // The 'O' field's choices come from the list built by choiceList, and its initial value
    // "Kettő" is kept as the entry's text, not as an index.
    formAddField(form, "O", 101, "Kettő", 201, choiceList({"Egy", "Kettő", "Három"}), 'O', 0, "",
                 nullptr, nullptr, nullptr, 0, "");
    EXPECT_EQ(form.fields[0].choices, (std::vector<std::string>{"Egy", "Kettő", "Három"}));
    EXPECT_EQ(form.fields[0].value, "Kettő");
    // An empty name ends the list.
    formAddField(form, "", 0, "", 0, "", 0, 0, "", nullptr, nullptr, nullptr, 1, "");
    // formCreate was given room for 2 fields, but the empty-name call adds nothing, so the count
    // stays at 1.
    EXPECT_EQ(form.fieldCount(), 1);
}

// displayDate turns the stored ISO form into the format the setting names, and storageDate turns
// it back. ScopedSetting lasts one loop iteration, so each case sees only its own format. The
// closing checks run after those settings are gone: a day that does not exist, a date missing its
// day and an empty string all store as empty.
TEST(FormDates, DisplayAndStorageFollowTheDateFormat) {
    struct Case {
        std::string format;
        std::string stored;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"YYYY.MM.DD", "2024-05-01", "2024.05.01"},
        {"DD.MM.YYYY", "2024-05-01", "01.05.2024"},
        {"MM/DD/YYYY", "1999-12-31", "12/31/1999"},
    };
    for (const auto& c : cases) {
        ScopedSetting format(kSetDateFormat, c.format);
        EXPECT_EQ(displayDate(c.stored), c.shown) << c.format;
        EXPECT_EQ(storageDate(c.shown), c.stored) << c.format;
    }
    EXPECT_EQ(storageDate("2024.02.30"), "");
    EXPECT_EQ(storageDate("2024.05"), "");
    EXPECT_EQ(storageDate(""), "");
}

// Settings are reset before each test, so date formats, colours and fonts changed by one test do
// not reach the next. user records the status line and messages; dialogs holds templates and the
// queued scripts.
class FormEngineTest : public testing::Test {
  protected:
    void SetUp() override { resetSettings(); }
    ScriptedUserIo user;
    ScriptedDialogSystem dialogs;
};

TEST_F(FormEngineTest, HooksRunInOrderOnEnteringLeavingAndConfirming) {
    Log log;
    Form form;
    // The comma operator runs push_back, which returns void, and yields 0 or 1 as the hook's
    // result. This save hook returns 0, and the dialog still ends after saving. The next-record
    // test returns 1 from its save hook to keep the dialog open instead.
    formCreate(
        form, "Sorrend", [&](Form*) { return log.push_back("save"), 0; },
        [&](Form* f) {
            // Called before the fields are filled.
            return log.push_back("init text=" + f->dialog->text(201)), 1;
        },
        [&](Form*) { return log.push_back("close"), 1; }, nullptr, nullptr, -1, 3);
    // A's when hook runs on entering A. By then the status line already shows A's hint, and the
    // value is still the initial "régi".
    addField(
        form, 0, "A", 'C',
        [&](Form* f) {
            log.push_back("when A status=" + user.statusLine + " value=" + f->fields[0].value);
            return 1;
        },
        recording(log, "valid A"), "", "régi", "Az A mező");
    addField(form, 1, "B", 'C', nullptr, recording(log, "valid B"));  // can't be entered
    addField(form, 2, "C", 'C', recording(log, "when C"), recording(log, "valid C"));

    dialogs.addTemplate("SORREND", formTemplate({{201, ControlKind::Edit},
                                                 {202, ControlKind::Edit},
                                                 {203, ControlKind::Edit}}));
    // Scripts run while formRun has the dialog open, so the hooks logged inside them interleave
    // with the checks here.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Sorrend");
        EXPECT_EQ(d.text(101), "Mező A");
        // Focus starts on the first field that can be entered, with its whole text selected.
        EXPECT_EQ(d.focusedControl(), 201);
        // The whole text is selected, so typing replaces it.
        d.type("xy");
        EXPECT_EQ(d.text(201), "xy");
        // Tab leaves A and runs its valid hook. B has no when hook, so it is disabled and skipped,
        // and focus lands on C.
        d.key(kKeyTab);
        // B refuses the focus, is disabled and hands the focus on.
        EXPECT_FALSE(d.isEnabled(202));
        EXPECT_EQ(d.focusedControl(), 203);
        // The status line is empty once focus reaches C, because C has no hint.
        EXPECT_EQ(user.statusLine, "");
        d.type("z");
        // Confirming runs C's valid hook as it is left, then every enterable field's valid hook
        // again (A and C, not B), then save, then close.
        d.click(kConfirmButton);
    });
    EXPECT_EQ(formRun(form, "SORREND"), 1);

    // Trace: init runs before the fields are filled (empty text), "when A" on entry, "valid A" on
    // Tab, "when C" on reaching C, "valid C" on leaving it for the button, then A and C are
    // rechecked before "save" and "close".
    EXPECT_EQ(log, (Log{"init text=", "when A status=Az A mező value=régi", "valid A=xy",
                        "when C=", "valid C=z", "valid A=xy", "valid C=z", "save", "close"}));
    // oldValue takes the confirmed value, so "régi" is replaced by what was typed.
    EXPECT_EQ(form.fields[0].oldValue, "xy");
    // After formRun returns, closing is set and the dialog pointer is reset to null.
    EXPECT_EQ(form.closing, 1);
    EXPECT_EQ(form.dialog, nullptr);
}

TEST_F(FormEngineTest, RejectedFieldCanBeLeftButConfirmationStopsOnIt) {
    const std::string required = "Azonosító:A mező kitöltése kötelező!";
    int saves = 0;
    Form form;
    formCreate(
        form, "Kötelező", [&](Form*) { return ++saves, 0; }, nullptr, nullptr, nullptr, nullptr, -1,
        2);
    // The valid hook rejects an empty value by setting f->message, which the engine puts on the
    // message line.
    addField(form, 0, "A", 'C', hookAlwaysTrue, [&](Form* f) {
        if (!f->fields[0].value.empty()) return 1;
        f->message = required;
        return 0;
    });
    addField(form, 1, "B", 'C', hookAlwaysTrue);

    dialogs.addTemplate("KOTELEZO",
                        formTemplate({{201, ControlKind::Edit}, {202, ControlKind::Edit}}));
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // Leaving a rejected field is allowed: focus moves on and the complaint stays shown.
        d.key(kKeyTab);
        EXPECT_EQ(d.focusedControl(), 202);
        EXPECT_EQ(d.text(kMessageLine), required);
        d.type("név");
        // On confirm the recheck of A fails, so the dialog stays open, focus returns to A, the
        // message is kept, and save is not called.
        d.click(kConfirmButton);
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(d.focusedControl(), 201);
        EXPECT_EQ(d.text(kMessageLine), required);
        EXPECT_EQ(saves, 0);

        // With A filled, the recheck passes, so the second confirm saves once and ends the dialog.
        d.type("7");
        d.click(kConfirmButton);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(formRun(form, "KOTELEZO"), 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(form.fields[0].value, "7");
    EXPECT_EQ(form.fields[1].value, "név");
}

// After a save that keeps the form open for the next record, going back to the first field is
// no leave of the field the save emptied: its check does not complain about the empty value, and
// the name shown beside a code goes with the saved record.
TEST_F(FormEngineTest, TheNextRecordStartsWithoutAComplaint) {
    int saves = 0;
    Form form;
    // The save hook empties every field and returns 1, which keeps the dialog open for the next
    // record.
    formCreate(
        form, "Következő",
        [&](Form* f) {
            ++saves;
            for (int i = 0; i < f->fieldCount(); ++i)
                f->fields[static_cast<std::size_t>(i)].value.clear();
            return 1;
        },
        nullptr, nullptr, nullptr, nullptr, -1, 2);
    // A's valid hook writes a name into label 301 through showName, beside control 401.
    addField(form, 0, "A", 'C', hookAlwaysTrue, [](Form* f) {
        f->showName(301, "Hetes");
        return 1;
    });
    addField(form, 1, "B", 'C', hookAlwaysTrue, [](Form* f) {
        // B accepts only "I" or "N", so an emptied B would be refused if it were checked on the
        // move back to A.
        if (f->fields[1].value == "I" || f->fields[1].value == "N") return 1;
        f->message = "Csak \"I\" vagy \"N\" adható meg!";
        return 0;
    });
    // The label beside 401 is 301, where the name goes.
    dialogs.addTemplate("KOVETKEZO", formTemplate({{201, ControlKind::Edit},
                                                   {202, ControlKind::Edit},
                                                   {401, ControlKind::Label}}));
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents& events) {
        d.type("7");
        d.key(kKeyTab);
        d.type("N");
        EXPECT_EQ(d.text(301), "Hetes");
        // Alt with the button's letter presses it without taking the focus from the field.
        events.onCommand(d, kConfirmButton);
        EXPECT_FALSE(d.ended());
        // The save cleared the name shown beside the code together with the record.
        EXPECT_EQ(d.text(301), "");
        EXPECT_EQ(saves, 1);
        // Focus is back on A with an empty message line, although B was emptied by the save and
        // its check would refuse "".
        EXPECT_EQ(d.focusedControl(), 201);
        EXPECT_EQ(d.text(kMessageLine), "");
        d.click(kCancelButton);
    });
    // The result is not checked; the cancel only ends the run.
    formRun(form, "KOVETKEZO");
}

// The mode decides which fields are enabled, where focus starts and the confirm caption. Append
// keeps the template's "&Rendben", while modify replaces it with "Mó&dosít" but leaves a "»Tovább"
// caption unchanged. Delete and query disable every field and focus the confirm button. editable 0
// disables the first field in every mode.
TEST_F(FormEngineTest, InitialisationByMode) {
    struct Case {
        int mode;
        std::string templateText;
        std::string confirmText;
        bool firstEnabled;  // the first field has editable 0
        bool secondEnabled;
        int focused;
    };
    const std::vector<Case> cases = {
        {kFormAppend, "&Rendben", "&Rendben", false, true, 202},
        {kFormModify, "&Rendben", "Mó&dosít", false, true, 202},
        {kFormModify, "»Tovább", "»Tovább", false, true, 202},
        {kFormDelete, "&Rendben", "&Töröl", false, false, kConfirmButton},
        {kFormQuery, "&Rendben", "&Bezár", false, false, kConfirmButton},
    };
    for (const auto& c : cases) {
        Form form;
        formCreate(form, "Mód", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 2);
        form.mode = c.mode;
        addField(form, 0, "A", 'C', hookAlwaysTrue, nullptr, "", "egy");
        addField(form, 1, "B", 'C', hookAlwaysTrue, nullptr, "", "kettő");
        form.fields[0].editable = 0;
        dialogs.addTemplate(
            "MOD",
            formTemplate({{201, ControlKind::Edit}, {202, ControlKind::Edit}}, c.templateText));
        // The script captures c by reference, which holds because formRun runs the script within
        // the same loop iteration.
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            EXPECT_EQ(d.text(kConfirmButton), c.confirmText) << c.mode;
            EXPECT_EQ(d.isEnabled(201), c.firstEnabled) << c.mode;
            EXPECT_EQ(d.isEnabled(202), c.secondEnabled) << c.mode;
            EXPECT_EQ(d.focusedControl(), c.focused) << c.mode;
            EXPECT_EQ(d.text(201), "egy");
            // maxLength comes from the width 10 that addField passes.
            EXPECT_EQ(d.control(201)->maxLength, 10);
        });
        formRun(form, "MOD");
    }
}

// Colouring needs the colour setting TRUE, and transparency needs both that and TRANSPARENT. With
// colour off, the TRANSPARENT case still gives an uncoloured, opaque field. The message line keeps
// its own colour, transparency and heavier font in every case, and memos are never coloured.
TEST_F(FormEngineTest, ColoursAndFontsFollowTheSettings) {
    struct Case {
        std::string color;
        std::string bkMode;
        bool colored;
        bool transparent;
    };
    const std::vector<Case> cases = {
        {"TRUE", "TRANSPARENT", true, true},
        {"TRUE", "OPAQUE", true, false},
        {"FALSE", "TRANSPARENT", false, false},
    };
    for (const auto& c : cases) {
        ScopedSetting color(kSetGetColor, c.color);
        ScopedSetting bkMode(kSetGetBkMode, c.bkMode);
        ScopedSetting fontType(kSetGetFontType, "BOLD");
        Form form;
        formCreate(form, "Színek", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 3);
        addField(form, 0, "A", 'C', hookAlwaysTrue);
        addField(form, 1, "B", 'C', hookAlwaysTrue);
        addField(form, 2, "M", 'M', hookAlwaysTrue);
        dialogs.addTemplate("SZIN", formTemplate({{201, ControlKind::Edit},
                                                  {202, ControlKind::Edit},
                                                  {203, ControlKind::Memo}}));
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            const FakeControl* current = d.control(201);
            const FakeControl* other = d.control(202);
            // In a void lambda, a failing ASSERT_EQ returns from the script only, so the colour
            // checks below are skipped for that case.
            ASSERT_EQ(current->colored, c.colored) << c.color;
            EXPECT_FALSE(d.control(203)->colored);  // memos keep the system colours
            EXPECT_EQ(d.control(kMessageLine)->textColor, Color{255});
            EXPECT_TRUE(d.control(kMessageLine)->transparent);
            EXPECT_EQ(current->font->family, "Courier New");
            EXPECT_EQ(current->font->weight, 700);
            EXPECT_EQ(d.control(kMessageLine)->font->weight, 800);
            if (!c.colored) return;
            EXPECT_EQ(current->textColor, Color{255});
            EXPECT_EQ(current->background, Color{65535});
            EXPECT_EQ(current->transparent, c.transparent);
            EXPECT_EQ(other->textColor, Color{1});
            EXPECT_EQ(other->background, Color{16777215});
            // The colours move with the focus.
            d.key(kKeyTab);
            EXPECT_EQ(d.control(201)->textColor, Color{1});
            EXPECT_EQ(d.control(202)->textColor, Color{255});
        });
        formRun(form, "SZIN");
    }
}

// The first Modifiers member is shift: Enter and Down move forward, while shift+Tab and Up move
// back. In the memo, Enter alone and Down leave focus and text as they are. Enter with the second
// modifier inserts a line break at the caret.
TEST_F(FormEngineTest, NavigationKeys) {
    struct Case {
        int from;
        int key;
        Modifiers modifiers;
        int focused;
        std::string memo;
    };
    const std::vector<Case> cases = {
        {201, kKeyEnter, {}, 202, ""},
        {202, kKeyTab, {true, false, false}, 201, ""},
        {202, kKeyUp, {}, 201, ""},
        {201, kKeyDown, {}, 202, ""},
        {203, kKeyEnter, {}, 203, "ab"},  // Enter alone does nothing in a memo
        {203, kKeyEnter, {false, true, false}, 203, "a\nb"},
        {203, kKeyDown, {}, 203, "ab"},  // the memo moves its own caret
    };
    for (const auto& c : cases) {
        Form form;
        formCreate(form, "Billentyűk", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 3);
        addField(form, 0, "A", 'C', hookAlwaysTrue);
        addField(form, 1, "B", 'C', hookAlwaysTrue);
        addField(form, 2, "M", 'M', hookAlwaysTrue);
        dialogs.addTemplate("BILL", formTemplate({{201, ControlKind::Edit},
                                                  {202, ControlKind::Edit},
                                                  {203, ControlKind::Memo}}));
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            d.setFocus(c.from);
            d.type("ab");
            // With the caret put after "a", an inserted line break turns "ab" into "a\nb".
            d.setCaret(c.from, 1);
            // Edits must report the key as handled; the memo may report either, since it keeps
            // some keys for itself.
            EXPECT_TRUE(d.key(c.key, c.modifiers) || c.from == 203) << c.from << " " << c.key;
            EXPECT_EQ(d.focusedControl(), c.focused) << c.from << " " << c.key;
            d.click(kConfirmButton);
        });
        formRun(form, "BILL");
        EXPECT_EQ(form.fields[2].memo, c.memo) << c.from << " " << c.key;
    }

    // Esc ends the dialog only when the form allows it.
    for (int escCloses : {1, 0}) {
        Form form;
        formCreate(form, "Esc", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 1);
        addField(form, 0, "A", 'C', hookAlwaysTrue);
        form.escCloses = escCloses;
        dialogs.addTemplate("ESC", formTemplate({{201, ControlKind::Edit}}));
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            d.key(kKeyEscape);
            EXPECT_EQ(d.ended(), escCloses == 1);
            // Closing the window follows the same rule as Esc: with escCloses 0, the dialog stays
            // open after both.
            d.close();
            EXPECT_EQ(d.ended(), escCloses == 1);
        });
        formRun(form, "ESC");
    }
}

TEST_F(FormEngineTest, FunctionKeysCallTheirHooksAndF6DoesNothing) {
    Log log;
    Form form;
    formCreate(form, "Funkció", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 2);
    addField(form, 0, "D", 'D', hookAlwaysTrue, nullptr, "@D");
    addField(form, 1, "C", 'C', hookAlwaysTrue);
    const std::vector<std::pair<int, std::string>> keys = {
        {kKeyF1, "F1"}, {kKeyF2, "F2"}, {kKeyF3, "F3"}, {kKeyF4, "F4"},
        {kKeyF5, "F5"}, {kKeyF7, "F7"}, {kKeyF8, "F8"}};
    // Hooks go into slots by their position in keys, so F1 to F5 take slots 0 to 4, F7 slot 5 and
    // F8 slot 6, and F6 gets none.
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
        const std::string name = keys[slot].second;
        form.fields[1].keyHooks[slot] = [&log, name](Form* f) {
            FormField& field = f->fields[static_cast<std::size_t>(f->current)];
            // Each hook logs the current value and then appends "!", so the number of "!" in a log
            // entry counts the hooks that ran before it.
            log.push_back(name + ":" + field.value + (f->keyModifiers.shift ? " shift" : ""));
            field.value += "!";
            return 1;
        };
    }
    // A hook on the date field's F1 is not called: F1 opens the date chooser there.
    form.fields[0].keyHooks[kHookF1] = [&log](Form*) { return log.push_back("date hook"), 1; };

    // Date chooser answers are queued: the first returns 2024-05-17 and the second is closed
    // without a choice.
    dialogs.dates = {"2024-05-17", std::nullopt};
    dialogs.addTemplate("FUNKCIO",
                        formTemplate({{201, ControlKind::Edit}, {202, ControlKind::Edit}}));
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_TRUE(d.key(kKeyF1));
        // The chosen day is shown in display form.
        EXPECT_EQ(d.text(201), "2024.05.17");
        // A closed chooser changes nothing; it opened on the day the field shows.
        EXPECT_TRUE(d.key(kKeyF1));
        EXPECT_EQ(d.text(201), "2024.05.17");

        d.key(kKeyTab);
        d.type("a");
        // F6 is reported as handled but calls no hook and leaves the text alone.
        EXPECT_TRUE(d.key(kKeyF6));
        EXPECT_EQ(d.text(202), "a");
        EXPECT_TRUE(log.empty());
        // Only F1 is pressed with shift, which the F1 hook logs as " shift".
        for (const auto& [key, name] : keys) d.key(key, Modifiers{key == kKeyF1, false, false});
        // Seven hooks ran, each adding one "!".
        EXPECT_EQ(d.text(202), "a!!!!!!!");
        d.click(kConfirmButton);
    });
    formRun(form, "FUNKCIO");

    // The chooser first opened on the empty field, then on the stored form of the day the field
    // showed.
    EXPECT_EQ(dialogs.dateRequests, (std::vector<std::string>{"", "2024-05-17"}));
    // The field value stays in display form; conversion to storage form happens only where values
    // are saved.
    EXPECT_EQ(form.fields[0].value, "2024.05.17");
    EXPECT_EQ(log, (Log{"F1:a shift", "F2:a!", "F3:a!!", "F4:a!!!", "F5:a!!!!", "F7:a!!!!!",
                        "F8:a!!!!!!"}));
}

TEST_F(FormEngineTest, CharacterRefusedByThePictureNeverReachesTheValue) {
    Form form;
    formCreate(form, "Kép", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 2);
    // The "@S6 999999" picture takes digits only, so the 'a' in "12a3" is dropped before it
    // reaches the field.
    addField(form, 0, "A", 'C', hookAlwaysTrue, nullptr, "@S6 999999");
    addField(form, 1, "O", 'O', hookAlwaysTrue);
    dialogs.addTemplate("KEP", formTemplate({{201, ControlKind::Edit}, {202, ControlKind::List}}));
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents& events) {
        d.type("12a3");
        EXPECT_EQ(d.text(201), "123");
        // Choice lists take their keys unfiltered.
        EXPECT_FALSE(events.onChar(d, 202, "x", {}));
        d.click(kConfirmButton);
    });
    formRun(form, "KEP");
    EXPECT_EQ(form.fields[0].value, "123");
}

// A letter typed where the picture takes digits only is said on the message line until the next
// key the field takes, and what was typed before stays.
TEST_F(FormEngineTest, ALetterInADigitsOnlyFieldIsSaid) {
    const struct {
        const char* picture;
        const char* typed;
        const char* shown;
        const char* message;
    } cases[] = {
        {"@S5 99999", "SZ", "", kRefusedDigitPlace},
        {"@S4 9999", "1x", "1", kRefusedDigitPlace},
        {"@S5 ##999", "1 a", "1 ", kRefusedDigitPlace},
        {"@S5 99999", "SZ01", "01", ""},
        {"@S5 99999", "0123", "0123", ""},
        {"@S2 99", "123", "12", "Ebbe a mezőbe legfeljebb 2 karakter írható."},
        {"@S5!", "ab", "AB", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.typed);
        Form form;
        formCreate(form, "Kód", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 2);
        addField(form, 0, "KOD", 'C', hookAlwaysTrue, nullptr, c.picture);
        addField(form, 1, "NEV", 'C', hookAlwaysTrue);
        dialogs.addTemplate("KOD",
                            formTemplate({{201, ControlKind::Edit}, {202, ControlKind::Edit}}));
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            d.type(c.typed);
            EXPECT_EQ(d.text(201), c.shown);
            EXPECT_EQ(d.text(kMessageLine), c.message);
            // Tab clears the message, whether or not the last key was taken.
            d.key(kKeyTab);
            EXPECT_EQ(d.text(kMessageLine), "");
            d.click(kCancelButton);
        });
        formRun(form, "KOD");
    }
}

// A key the field refuses says why on the message line, and the next key it takes clears the
// reason again; Delete and Backspace close a number up around the caret.
TEST_F(FormEngineTest, ARefusedKeySaysWhyOnTheMessageLine) {
    const struct {
        const char* what;
        char type;
        const char* picture;
        const char* typed;
        const char* text;
        const char* message;
    } cases[] = {
        {"a text at its width", 'C', "", "abcdefghijk", "abcdefghij",
         "Ebbe a mezőbe legfeljebb 10 karakter írható."},
        {"a letter in a number", 'N', "@N 999,999,999.99", "1x", "          1.00",
         kRefusedNumberCharacter},
        {"a key taken after a refused one", 'N', "@N 999,999,999.99", "1x2", "         12.00", ""},
        {"a letter in a digit template", 'C', "@S6 999999", "12a", "12", kRefusedDigitPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form form;
        formCreate(form, "Ok", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 1);
        addField(form, 0, "A", c.type, hookAlwaysTrue, nullptr, c.picture);
        dialogs.addTemplate("OK", formTemplate({{201, ControlKind::Edit}}));
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            d.type(c.typed);
            EXPECT_EQ(d.text(201), c.text);
            EXPECT_EQ(d.text(kMessageLine), c.message);
            d.click(kConfirmButton);
        });
        EXPECT_EQ(formRun(form, "OK"), 1);
    }

    Form form;
    formCreate(form, "Törlés", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 1);
    addField(form, 0, "A", 'N', hookAlwaysTrue, nullptr, "@N 999,999,999.99");
    dialogs.addTemplate("TORLES", formTemplate({{201, ControlKind::Edit}}));
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // Typing fills the number from the right, so "12345.67" shows as "     12,345.67", with
        // five leading spaces.
        d.type("12345.67");
        EXPECT_EQ(d.text(201), "     12,345.67");
        // Caret 5 sits just before '1', so Delete removes it and the rest closes up as "2,345.67".
        d.setCaret(201, 5);
        EXPECT_TRUE(d.key(kKeyDelete));
        EXPECT_EQ(d.text(201), "      2,345.67");
        // At caret 12 the character before is the decimal point, so Backspace only steps the caret
        // to 11 and leaves the text alone. The next Backspace removes '5', leaving 234.67.
        d.setCaret(201, 12);
        d.type("\b");
        EXPECT_EQ(d.text(201), "      2,345.67");
        EXPECT_EQ(d.caret(201), 11);
        d.type("\b");
        EXPECT_EQ(d.text(201), "        234.67");
        d.click(kConfirmButton);
    });
    EXPECT_EQ(formRun(form, "TORLES"), 1);
    // storageNumber drops the padding and separators from the shown text.
    EXPECT_EQ(storageNumber(form.fields[0].value), "234.67");
}

// A field takes as many characters as it is wide, however many bytes each takes, and the
// value read holds all of them; the picture's width counts characters too.
TEST_F(FormEngineTest, WidthsCountCharactersNotBytes) {
    const auto times = [](const std::string& text, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += text;
        return out;
    };
    const struct {
        const char* what;
        int width;
        const char* picture;
        std::string typed;
        std::string value;
    } cases[] = {
        {"two-byte letters, as many bytes as the width", 64, "", times("ő", 33), times("ő", 33)},
        {"two-byte letters, as many as the width", 64, "", times("ő", 64), times("ő", 64)},
        {"one letter more than the width", 64, "", times("ő", 65), times("ő", 64)},
        {"four-byte characters", 64, "", times("😀", 65), times("😀", 64)},
        {"a field wider than the read limit", 200, "", times("ű", 201), times("ű", 200)},
        {"a picture narrower than the field", 64, "@S5", times("é", 6), times("é", 5)},
        {"upper case by the picture", 8, "@S8!", "árvíztűrő", "ÁRVÍZTŰR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form form;
        formCreate(form, "Szélesség", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 1);
        ASSERT_EQ(formAddField(form, "A", 101, "A", 201, "", 'C', c.width, c.picture,
                               hookAlwaysTrue, nullptr, nullptr, 0, ""),
                  1);
        dialogs.addTemplate("SZELES", formTemplate({{201, ControlKind::Edit}}));
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            // maxLength follows the width passed even when the picture is narrower.
            EXPECT_EQ(d.control(201)->maxLength, c.width);
            d.type(c.typed);
            EXPECT_EQ(d.text(201), c.value);
            // Enter on the focused button confirms.
            d.setFocus(kConfirmButton);
            d.key(kKeyEnter);
        });
        EXPECT_EQ(formRun(form, "SZELES"), 1);
        EXPECT_EQ(form.fields[0].value, c.value);
    }
}

// --- against a database ---------------------------------------------------------------------

// The table browser as the record form sees it: a cursor over the table, on its first row
// or on the row given.
class TableSource : public RecordSource {
  public:
    // The cursor orders the table by order. Skipping row - 1 rows puts row 2 on the table's second
    // row, and the default of 1 stays on the first.
    TableSource(Connection& db, int table, const std::string& order, long row = 1) : table_(table) {
        cursor_ =
            db.openCursor("select * from " + std::string(tableName(table)) + " order by " + order);
        if (row > 1) cursor_->skip(row - 1);
    }
    int tableNumber() const override { return table_; }
    Cursor* cursor() override { return cursor_; }
    // A non-zero cursor status means no current row, for example on an empty table, and then
    // recordForm refuses modify and delete.
    bool hasCurrentRow() const override { return cursor_->status() == 0; }
    std::string columnValue(const std::string& column) const override {
        return cursor_->field(column);
    }
    // Records the last key and each result that recordForm reports, so tests can check them after
    // the dialog is gone.
    void afterForm(Form& form, int result) override {
        lastKey = form.lastKey;
        results.push_back(result);
    }

    std::string lastKey;
    std::vector<int> results;

  private:
    int table_;
    Cursor* cursor_ = nullptr;
};

class RecordFormTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        resetSettings();
    }
    // The table is dropped and rebuilt from its definition, then committed, so each test starts
    // from an empty table.
    void freshTable(int table) {
        dropTable(tableName(table));
        ASSERT_TRUE(odbcOk(createTable(*db, *tableDef(table))));
        db->commit();
    }
    // The rows of a query, columns joined by "|".
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        Cursor* c = db->openScratchCursor(sql);
        // Rows are read while the status is 0. Columns are numbered from 1, and the scratch cursor
        // is closed before returning.
        for (int rc = c->status(); rc == 0; rc = c->skip(1)) {
            std::string row;
            for (int i = 1; i <= c->columnCount(); ++i) row += (i > 1 ? "|" : "") + c->field(i);
            out.push_back(row);
        }
        db->closeCursor(c);
        return out;
    }
    ScriptedDialogSystem dialogs;
};
KERTO_DB_TEST_SUITE(RecordFormTest);

TEST_P(RecordFormTest, AppendModeTakesTwoRecordsInARow) {
    freshTable(kT108);
    TableSource source(*db, kT108, "T108_01");
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Raktár - Felvitel");
        EXPECT_EQ(d.text(101), "Azonosító");
        EXPECT_EQ(d.focusedControl(), 201);
        d.type("0001");
        d.key(kKeyTab);
        d.type("Központi raktár");
        // In append mode the confirm saves, then empties the form and keeps it open with focus on
        // the first field.
        d.click(kConfirmButton);

        // Still open, emptied, ready for the next record.
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(d.text(201), "");
        EXPECT_EQ(d.text(202), "");
        EXPECT_EQ(d.focusedControl(), 201);
        d.type("0002");
        d.key(kKeyEnter);
        d.type("Bolt");
        d.click(kConfirmButton);
        d.click(kCancelButton);
    });
    // Cancel ends the append session, and recordForm returns 0 even though two rows were stored.
    EXPECT_EQ(recordForm(source, kFormAppend), 0);

    EXPECT_EQ(rows("select T108_01, T108_02 from t108 order by T108_01"),
              (std::vector<std::string>{"0001|Központi raktár", "0002|Bolt"}));
    // lastKey holds the key of the last appended record.
    EXPECT_EQ(source.lastKey, "0002");
    // No hand-drawn template for the table: the dialog was laid out from the fields.
    ASSERT_EQ(dialogs.runs.size(), 2u);
    EXPECT_EQ(dialogs.runs[0].result, -1);
    EXPECT_TRUE(dialogs.runs[1].generated);
    EXPECT_TRUE(user.messages.empty());
}

// An empty key is named on the form's message line before the database could refuse it; the
// form keeps what was typed, and the record is stored once the key is there.
TEST_P(RecordFormTest, AnEmptyKeyIsNamedBeforeTheDatabaseSeesIt) {
    freshTable(kT109);
    TableSource source(*db, kT109, "T109_01");
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.key(kKeyTab);
        d.type("Csavarok");
        d.click(kConfirmButton);
        EXPECT_FALSE(d.ended());
        // The message names the key field's caption, and it appears before anything reaches the
        // database.
        EXPECT_EQ(d.text(kMessageLine), "A(z) „VTSZ/SZJ” mező kitöltése kötelező!");
        EXPECT_EQ(d.text(202), "Csavarok");
        EXPECT_EQ(d.focusedControl(), 201);
        d.type("7318");
        d.click(kConfirmButton);
        d.click(kCancelButton);
    });
    EXPECT_EQ(recordForm(source, kFormAppend), 0);
    EXPECT_EQ(rows("select T109_01, T109_02 from t109"), std::vector<std::string>{"7318|Csavarok"});
    // gtest evaluates the streamed text only on failure, so front() is read only when messages is
    // not empty.
    EXPECT_TRUE(user.messages.empty()) << user.messages.front().text;
}

TEST_P(RecordFormTest, DeleteModeShowsEveryFieldDisabledAndDeletesTheRow) {
    freshTable(kT108);
    run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Első')",
         "INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Második')"});
    // Row 2 puts the cursor on "0002", the record to delete.
    TableSource source(*db, kT108, "T108_01", 2);
    dialogs.addTemplate("T108", formTemplate({{201, ControlKind::Edit}, {202, ControlKind::Edit}}));
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Raktár - Törlés");
        EXPECT_EQ(d.text(kConfirmButton), "&Töröl");
        EXPECT_EQ(d.text(201), "0002");
        EXPECT_EQ(d.text(202), "Második");
        EXPECT_FALSE(d.isEnabled(201));
        EXPECT_FALSE(d.isEnabled(202));
        EXPECT_EQ(d.focusedControl(), kConfirmButton);
        d.click(kConfirmButton);
        EXPECT_TRUE(d.ended());
    });
    // The delete confirm ends the dialog with 1, and afterForm receives that same 1.
    EXPECT_EQ(recordForm(source, kFormDelete), 1);
    EXPECT_EQ(rows("select T108_01 from t108"), (std::vector<std::string>{"0001"}));
    EXPECT_EQ(source.results, (std::vector<int>{1}));
}

TEST_P(RecordFormTest, ModifyModeKeepsKeyFieldsReadOnly) {
    freshTable(kT108);
    run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Régi név')",
         "INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Másik')"});
    TableSource source(*db, kT108, "T108_01");
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Raktár - Módosítás");
        EXPECT_EQ(d.text(kConfirmButton), "Mó&dosít");
        // Key fields are disabled in modify mode, so focus starts on the first other field, with
        // its text selected for replacing.
        EXPECT_FALSE(d.isEnabled(201));
        EXPECT_EQ(d.text(201), "0001");
        EXPECT_EQ(d.focusedControl(), 202);
        d.type("Új név");
        d.click(kConfirmButton);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(recordForm(source, kFormModify), 1);
    EXPECT_EQ(rows("select T108_01, T108_02 from t108 order by T108_01"),
              (std::vector<std::string>{"0001|Új név", "0002|Másik"}));
}

TEST_P(RecordFormTest, ATextEmptiedInModifyModeIsCleared) {
    freshTable(kT108);
    run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Törlendő név')"});
    TableSource source(*db, kT108, "T108_01");
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.setText(202, "");  // the user erased the name
        d.click(kConfirmButton);
    });
    EXPECT_EQ(recordForm(source, kFormModify), 1);
    // An emptied text field is stored as NULL, not as an empty string.
    EXPECT_EQ(db->count("t108", "T108_01 = '0001' and T108_02 is null"), 1);
}

TEST_P(RecordFormTest, ModifyAndDeleteNeedACurrentRowAndOnlyTablesWithADialogGetAForm) {
    freshTable(kT108);
    freshTable(kSys04);
    TableSource empty(*db, kT108, "T108_01");
    // The empty table has no current row, so modify and delete return 0 without opening a dialog.
    // The table with no dialog returns 0 even for append. afterForm is never called.
    EXPECT_EQ(recordForm(empty, kFormModify), 0);
    EXPECT_EQ(recordForm(empty, kFormDelete), 0);
    TableSource noDialog(*db, kSys04, "SYS04_01");
    EXPECT_EQ(recordForm(noDialog, kFormAppend), 0);
    EXPECT_TRUE(dialogs.runs.empty());
    EXPECT_TRUE(empty.results.empty());
}

TEST_P(RecordFormTest, SaveFindsTheRowByADateKey) {
    freshTable(kT122);
    for (const char* day : {"2024-05-01", "2024-05-02"})
        run({std::string("INSERT INTO t122 VALUES ('00001', {d'") + day +
             "'}, 'X', '01', 'régi', 'gép', {d'2024-06-01'}, '10:00')"});
    TableSource source(*db, kT122, "T122_02");
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // The date key is shown in display form. Finding the row on save needs it turned back to
        // storage form.
        EXPECT_EQ(d.text(202), "2024.05.01");
        for (int id : {201, 202, 203}) EXPECT_FALSE(d.isEnabled(id)) << id;
        // The three key fields are disabled, so focus starts on 204, and Tab moves to the field
        // that gets "új".
        EXPECT_EQ(d.focusedControl(), 204);
        d.key(kKeyTab);
        d.type("új");
        d.click(kConfirmButton);
    });
    EXPECT_EQ(recordForm(source, kFormModify), 1);
    // Only the row with the shown date changed, and the other date column kept its stored value.
    EXPECT_EQ(rows("select T122_02, T122_05, T122_07 from t122 order by T122_02"),
              (std::vector<std::string>{"2024-05-01|új|2024-06-01", "2024-05-02|régi|2024-06-01"}));
}

TEST_P(RecordFormTest, SaveFindsTheRowByANumberKey) {
    freshTable(kSys04);
    run({"INSERT INTO sys04 VALUES ('M1', 'U1', 'IIIII', 7)",
         "INSERT INTO sys04 VALUES ('M1', 'U1', 'NNNNN', 8)"});
    Cursor* cursor = db->openCursor("select * from sys04 order by SYS04_04");
    const FieldDef* fields = tableDef(kSys04)->fields;
    // The form is built by hand from the table definition, with ids 0 and values read from the
    // cursor's current row, the one ordered first, with SYS04_04 = 7.
    auto fill = [&](Form& form, int mode) {
        formCreate(form, "Jogok", recordSave, nullptr, nullptr, nullptr, cursor, kSys04, 4);
        form.mode = mode;
        for (int i = 0; i < 4; ++i)
            formAddField(form, fields[i].name, 0, fields[i].caption, 0, cursor->field(i + 1),
                         fields[i].type, static_cast<int>(fieldLength(fields[i])),
                         fields[i].picture, nullptr, nullptr, nullptr, i, "");
        form.fields[2].value = "INNNN";
    };

    // A query form saves nothing.
    Form query;
    fill(query, kFormQuery);
    // A query-mode form writes nothing, and recordSave returns 0.
    EXPECT_EQ(recordSave(&query), 0);

    Form form;
    fill(form, kFormModify);
    // The number shows padded as "  7", yet the save below still finds the row whose SYS04_04 is
    // 7.
    EXPECT_EQ(form.fields[3].value, "  7");
    EXPECT_EQ(recordSave(&form), 0);
    EXPECT_EQ(form.fields[2].value, "");  // copied values are emptied
    // Only the row with 7 took the new value; the other row and the row count are unchanged.
    EXPECT_EQ(db->count("sys04", "SYS04_04 = 7 and SYS04_03 = 'INNNN'"), 1);
    EXPECT_EQ(db->count("sys04", "SYS04_04 = 8 and SYS04_03 = 'NNNNN'"), 1);
    EXPECT_EQ(db->count("sys04", "1 = 1"), 2);
}

TEST_P(RecordFormTest, SaveWritesStoredFormsAndNotesTheKeyOfAnAppendedRecord) {
    freshTable(kT010);
    Cursor* cursor = db->openCursor("select * from t010");
    Form form;
    // The form appends through recordSave on a cursor over t010, with eight fields of each kind
    // whose names match the table's columns.
    formCreate(form, "Fej", recordSave, nullptr, nullptr, nullptr, cursor, kT010, 8);
    auto add = [&](int index, const char* name, char type, const char* value, const char* picture) {
        formAddField(form, name, 0, name, 0, value, type, 10, picture, nullptr, nullptr, nullptr,
                     index, "");
    };
    add(0, "BF_01", 'C', "01", "@S2 99");
    add(1, "BF_02", 'C', "000001", "@S6 999999");
    add(2, "BF_04", 'D', "2024-05-01", "@D");
    add(3, "BF_10", 'D', "", "@D");
    add(4, "BF_13", 'N', "1234.5", "@N 999,999,999.9999");
    add(5, "BF_16", 'M', "", "");
    add(6, "BF_03", 'C', "1", "@S2 99");
    add(7, "BF_09", 'C', "N", "@S1!");
    form.fields[5].memo = "hosszú megjegyzés";
    form.fields[3].value = "2024.13.45";  // no such day: stored as NULL

    // The number is shown in the 16-character picture "999,999,999.9999".
    EXPECT_EQ(form.fields[4].value, "      1,234.5000");
    // In append mode recordSave returns 1, the result that keeps a dialog open for the next
    // record.
    EXPECT_EQ(recordSave(&form), 1);
    // The noted key joins BF_01 and BF_02 in field order: "01" + "000001".
    EXPECT_EQ(form.lastKey, "01000001");
    EXPECT_EQ(form.fields[2].value, "");
    EXPECT_EQ(form.fields[5].memo, "");
    // The number is stored from its shown text as 1234.5, and the impossible date as NULL.
    EXPECT_EQ(db->count("t010", "BF_10 is null and BF_13 = 1234.5"), 1);
    // The memo is stored from the field's memo member, not from its value.
    EXPECT_EQ(rows("select BF_01, BF_02, BF_04, BF_16 from t010"),
              (std::vector<std::string>{"01|000001|2024-05-01|hosszú megjegyzés"}));
    EXPECT_TRUE(user.messages.empty());
}

// The database refuses the row (a trigger raising an error): in append and in modify mode the
// dialog stays open with what the user typed, and the table is as it was.
TEST_P(RecordFormTest, AFailedSaveKeepsTheDialogAndWhatWasTyped) {
    freshTable(kT108);
    run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Régi név')"});
    for (const char* when : {"INSERT", "UPDATE"}) {
        const std::string name = std::string("t108_refuse_") + when;
        // Trigger syntax differs by database: isMaria() picks SIGNAL, and the other branch uses
        // SQLite's RAISE(ABORT). Each trigger refuses every insert or update on t108.
        run({isMaria() ? "CREATE TRIGGER " + name + " BEFORE " + when +
                             " ON t108 FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                             "'tiltott'"
                       : "CREATE TRIGGER " + name + " BEFORE " + when +
                             " ON t108 BEGIN SELECT RAISE(ABORT, 'tiltott'); END"});
    }
    // The rows before the attempts, compared after each mode to show nothing changed.
    const std::vector<std::string> before = rows("select T108_01, T108_02 from t108");
    struct Case {
        int mode;
        const char* key;
        const char* name;
    } cases[] = {{kFormAppend, "0002", "Új raktár"}, {kFormModify, "0001", "Új név"}};
    for (const Case& c : cases) {
        // Messages are cleared per case, so exactly one "ODBC error" text is expected for each
        // mode.
        user.messages.clear();
        TableSource source(*db, kT108, "T108_01");
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            // Only append sets the key; in modify the key field is disabled and keeps "0001".
            if (c.mode == kFormAppend) d.setText(201, c.key);
            d.setText(202, c.name);
            d.click(kConfirmButton);
            EXPECT_FALSE(d.ended()) << c.mode;
            EXPECT_EQ(d.text(201), c.key);
            EXPECT_EQ(d.text(202), c.name);
            d.click(kCancelButton);
        });
        EXPECT_EQ(recordForm(source, c.mode), 0);
        EXPECT_EQ(user.textsTitled("ODBC error").size(), 1u) << c.mode;
        EXPECT_EQ(rows("select T108_01, T108_02 from t108"), before) << c.mode;
        // The refused save leaves no uncommitted writes behind.
        EXPECT_FALSE(db->writesPending());
    }
}

// An amount wider than its field's picture is shown as "#" and survives a modify of another
// field exactly as stored.
TEST_P(RecordFormTest, AnAmountTooWideToShowSurvivesAModify) {
    freshTable(kT110);
    run(
        {"INSERT INTO t110 (T110_01, T110_02, T110_20, T110_21) VALUES ('A1', 'Gép', 1, "
         "1234567890)"});
    TableSource source(*db, kT110, "T110_01");
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // The stored 1234567890 is too wide for the picture, so all 14 places show "#".
        EXPECT_EQ(d.text(221), "##############");
        d.setText(220, "5");
        d.click(kConfirmButton);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(recordForm(source, kFormModify), 1);
    // The amount stayed exactly as stored, so the "#" text was not written back, while T110_20
    // took the new 5.
    EXPECT_EQ(db->count("t110", "T110_21 = 1234567890 and T110_20 = 5 and T110_02 = 'Gép'"), 1);
    EXPECT_TRUE(user.messages.empty());
}

}  // namespace
}  // namespace kerto::test
