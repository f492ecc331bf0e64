// A database with the program's tables and starter lists, the list handlers bound, and the
// templates of the list dialogs for the scripted dialog system.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browse/table_browser.h"
#include "tests/support/db_fixture.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {

// "LISTA_BR2", "LISTA_BR3", "LISTA_BR4": grids, their boxes and the buttons 102 to 107.
std::vector<FakeControlDef> linkedTemplate(int lists);
std::vector<FakeControlDef> generatorTemplate();
std::vector<FakeControlDef> columnTemplate();

// The browser behind a grid of a dialog.
TableBrowser* gridBrowser(FakeDialog& dialog, int id);
// Page texts of a column from the top of the page down to the first empty row.
std::vector<std::string> columnTexts(const TableBrowser& browser, int column);

class ListsTest : public DbTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    size_t odbcErrors() const { return user.textsTitled("ODBC error").size(); }
    std::vector<std::string> messages() const { return user.textsTitled("Üzenet"); }
    // Rows of lista_f / lista_a matching a condition.
    long headers(const std::string& condition) { return db->count("lista_f", condition); }
    long columns(const std::string& condition) { return db->count("lista_a", condition); }

    std::unique_ptr<ScriptedDialogSystem> dialogs;
    SystemParameters parameters;  // the administrator's session
};

}  // namespace kerto::test
