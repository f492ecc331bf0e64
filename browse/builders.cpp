/*
 * Builds generic browsers over dictionary tables and supplies the setup that other builders reuse:
 * font, colours, action captions, and the find and exit actions. buildTableBrowser reads the
 * table's definition and turns its handlers and the given rights into actions and its fields into
 * columns. It orders the rows by the primary key and applies the look. Unless told not to, it then
 * opens the cursor and counts the rows.
 */
#include "browse/builders.h"

#include <cstdlib>
#include <string_view>

#include "browse/browser_select.h"
#include "db/connection.h"
#include "db/parameters.h"
#include "rtl/named_values.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// An empty named value gives the fallback; any other text is parsed with atol, so non-numeric text
// gives 0.
Color colorValue(const char* name, Color fallback) {
    std::string text = textValue(name);
    return text.empty() ? fallback : static_cast<Color>(std::atol(text.c_str()));
}

}  // namespace

// The find dialog hook is optional. The action reports 1 whether or not it ran.
int findDialogHandler(TableBrowser* b) {
    if (browserDialogs().find) browserDialogs().find(*b, b->value(b->currentColumn));
    return 1;
}

int exitDialogHandler(TableBrowser* b) {
    b->endDialog(0);
    return 1;
}

// For example, ("&Felvisz", "Insert") gives "&Felvisz\t- Insert", with the text cut to 43
// characters.
std::string actionCaption(const std::string& caption, const char* key) {
    return std::string(cutChars(caption, 43)) + "\t- " + key;
}

void setUpLook(TableBrowser& b, Connection& connection) {
    b.font.family = textValue("TBL_FONT");
    if (b.font.family.empty() || b.font.family == "Terminal") b.font.family = "DejaVu Sans Mono";
    // A weight of 0 or one that does not parse means 400. A size of 0 means 13, and a negative
    // size counts by its magnitude, so -16 gives 16.
    int weight = std::atoi(parameterValue(connection, "TBL_FONTT").c_str());
    b.font.weight = weight == 0 ? 400 : weight;
    int size = std::atoi(parameterValue(connection, "TBL_SIZE").c_str());
    b.font.pixelHeight = size == 0 ? 13 : std::abs(size);
    // Tooltips are on only when the parameter is exactly "2".
    b.tooltipsOn = parameterValue(connection, "TOOLTIP") == "2";
    b.currentText = colorValue("TBL_CURWR", 16777215);
    b.currentBack = colorValue("TBL_CURB", 8421440);
    b.gridLines = true;
    b.builderOwned = true;
}

void setUpHeaderColors(BrowseColumn& c) {
    c.headerText = colorValue("TBLH_WRITE", 0);
    c.headerBack = colorValue("TBLH_BACK", 12632256);
    c.headerLight = colorValue("TBLH_LIGHT", 16777215);
}

std::unique_ptr<TableBrowser> buildTableBrowser(Connection& connection, int table,
                                                std::string rights, bool open) {
    Connection* db = &connection;
    const TableDef* def = tableDef(table);
    // An unknown table gives null.
    if (!def) return nullptr;
    // The rights string is forced to exactly 5 characters: a short one is padded with 'N' and a
    // long one is truncated.
    rights.resize(5, 'N');
    auto b = std::make_unique<TableBrowser>();
    b->connection = db;
    b->table = table;
    struct Entry {
        int key;
        int right;
        TableHandler handler;
        const char* caption;
        const char* keyName;
    } entries[] = {
        {kKeyInsert, kRightAppend, def->onAppend, "&Felvisz", "Insert"},
        {kKeyEnter, kRightModify, def->onModify, "&Módosít", "Enter"},
        {kKeyDelete, kRightDelete, def->onDelete, "&Töröl", "Delete"},
        {kKeyF9, kRightPrint, def->onList, "&Nyomtat", "F9"},
    };
    for (const Entry& e : entries) {
        // A right whose handler is missing is forced to 'N', so BrowseDialog::onInit also disables
        // its button.
        if (!e.handler) {
            rights[static_cast<size_t>(e.right)] = 'N';
            continue;
        }
        if (rights[static_cast<size_t>(e.right)] == 'I')
            b->actions.push_back({e.key, actionCaption(e.caption, e.keyName), e.handler});
    }
    // Find and exit are added whatever the rights say.
    b->actions.push_back({kKeyF3, actionCaption("&Keres", "F3"), findDialogHandler});
    b->actions.push_back({kKeyEscape, actionCaption("K&ilép", "Esc"), exitDialogHandler});
    b->rights = rights;
    b->caption = def->caption;
    b->findAllowed = b->exitAllowed = true;

    // The field list ends at an entry whose type is 0.
    for (const FieldDef* f = def->fields; f->type != 0; ++f) {
        // The password hash never enters a browser: what a browser reads, its print and export
        // could write out.
        if (std::string_view(def->name) == "sys03" && std::string_view(f->name) == "SYS03_02")
            continue;
        BrowseColumn col;
        // For example, a field of length 8 gets a column 90 pixels wide.
        col.width = static_cast<int>(fieldLength(*f)) * 10 + 10;
        col.fetchName = col.expression = f->name;
        col.caption = f->caption;
        col.mask = f->picture;
        col.type = f->type;
        col.rightAlign = f->type == 'N';
        // Only fields with inForm equal to 1 are shown.
        col.visible = f->inForm == 1;
        setUpHeaderColors(col);
        b->columns.push_back(std::move(col));
    }
    // Names are written in back-quotes, which composeSelect rewrites to the connection's quote.
    b->tableList = std::string("`") + def->name + "`";
    // The rows come in the order of the primary key, also after a filter.
    for (const std::uint32_t* k = def->primaryKey; k && *k != kPrimaryKeyEnd; ++k)
        b->orderKey += (b->orderKey.empty() ? "`" : ",`") + std::string(def->fields[*k].name) + "`";
    setUpLook(*b, *db);
    if (open) {
        // With open false, no cursor is opened and the rows are not counted.
        b->cursor = db->openCursor(composeSelect(selectOf(*b), db->quoteChar()));
        b->countRows();
    }
    return b;
}

}  // namespace kerto
