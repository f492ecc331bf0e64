/*
 * Builds the control layouts of the list dialogs and prepares each lists test on top of the
 * database fixture. The dictionary tables are dropped and checked again, the starter lists are
 * seeded, the session parameters read, the list handlers registered and every dialog template
 * added to a fresh scripted dialog system. TearDown releases that dialog system before the base
 * fixture's teardown. gridBrowser and columnTexts let tests read what a grid of a dialog shows.
 */
#include "tests/lists/lists_fixture.h"

#include "db/schema.h"
#include "lists/column_editor.h"
#include "lists/linked_lists.h"
#include "lists/list_generator.h"
#include "lists/list_handlers.h"
#include "lists/starter_lists.h"
#include "platform/grid.h"
#include "rtl/named_values.h"

namespace kerto::test {

// Pairs each list's label box with its grid from kLinkedBoxes and kLinkedGrids, so lists must stay
// within those arrays. The six buttons 102 to 107 follow.
std::vector<FakeControlDef> linkedTemplate(int lists) {
    std::vector<FakeControlDef> controls;
    for (int i = 0; i < lists; ++i) {
        controls.push_back({kLinkedBoxes[i], ControlKind::Label, {}});
        controls.push_back({kLinkedGrids[i], ControlKind::List, {}});
    }
    for (int id = 102; id <= 107; ++id) controls.push_back({id, ControlKind::Button, {}});
    return controls;
}

std::vector<FakeControlDef> generatorTemplate() {
    std::vector<FakeControlDef> controls = {
        {kGenTables, ControlKind::List, {}},
        {kGenFields, ControlKind::List, {}},
        {kGenSelected, ControlKind::List, {}},
        {kGenFieldInfo, ControlKind::Label, {}},
    };
    // The generator's text-entry controls, each an Edit with no starting text.
    for (int id :
         {kGenRelation, kGenFilter, kGenOrder, kGenGroup, kGenTableList, kGenName, kGenAppend,
          kGenModify, kGenDelete, kGenList, kGenRowChange, kGenColor, kGenCaptions, kGenCode})
        controls.push_back({id, ControlKind::Edit, {}});
    controls.push_back({kGenFind, ControlKind::Check, "Keres"});
    controls.push_back({kGenExit, ControlKind::Check, "Kilép"});
    controls.push_back({kGenSave, ControlKind::Button, "&Ment"});
    return controls;
}

std::vector<FakeControlDef> columnTemplate() {
    std::vector<FakeControlDef> controls;
    // Relies on the column dialog's edit ids running without a gap from kColCode to kColHelp.
    for (int id = kColCode; id <= kColHelp; ++id) controls.push_back({id, ControlKind::Edit, {}});
    controls.push_back({kColOk, ControlKind::Button, "&Ok"});
    return controls;
}

TableBrowser* gridBrowser(FakeDialog& dialog, int id) {
    FakeControl* c = dialog.control(id);
    // Null when the dialog has no control of that id or its grid is not a TableBrowser.
    return c ? dynamic_cast<TableBrowser*>(c->grid) : nullptr;
}

std::vector<std::string> columnTexts(const TableBrowser& browser, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < browser.visibleRows; ++row) {
        const std::string& text = browser.pageText(row, column);
        // Stops at the first empty text, so an empty cell mid-page also ends the list; at most
        // visibleRows texts come back.
        if (text.empty()) break;
        texts.push_back(text);
    }
    return texts;
}

void ListsTest::SetUp() {
    DbTest::SetUp();
    // Dropping first means the schema check and the seeding start from no dictionary tables,
    // whatever an earlier test left.
    dropDictionaryTables();
    checkSchema(*db);
    // A positive count means rows were added; the starter list tests rely on every definition
    // being present.
    ASSERT_GT(seedStarterLists(*db), 0);
    parameters = sessionParameters(*db);
    registerListHandlers();
    dialogs = std::make_unique<ScriptedDialogSystem>();
    // One linked template for two, three and four lists, named LISTA_BR2 to LISTA_BR4.
    for (int n : {2, 3, 4}) dialogs->addTemplate("LISTA_BR" + std::to_string(n), linkedTemplate(n));
    // The plain browse template: grid 101 and the same six buttons.
    std::vector<FakeControlDef> browse = {{101, ControlKind::List, {}}};
    for (int id = 102; id <= 107; ++id) browse.push_back({id, ControlKind::Button, {}});
    dialogs->addTemplate("TORZS", browse);
    dialogs->addTemplate(kGeneratorTemplate, generatorTemplate());
    dialogs->addTemplate(kColumnTemplate, columnTemplate());
    // Clears the recorded texts so odbcErrors and messages count only this test's.
    user.clear();
}

void ListsTest::TearDown() {
    // The dialog system is released before the base fixture's teardown runs.
    dialogs.reset();
    removeValue("", 'C');
    DbTest::TearDown();
}

}  // namespace kerto::test
