#include "browse/builders.h"

#include <cstdlib>

#include "browse/action_table.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/parameters.h"
#include "db/sql_text.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

Color colorValue(const char* name, Color fallback) {
    std::string text = textValue(name);
    return text.empty() ? fallback : static_cast<Color>(std::atol(text.c_str()));
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

int findHandler(TableBrowser* b) {
    if (browserDialogs().find) browserDialogs().find(*b, b->value(b->currentColumn));
    return 1;
}

int exitHandler(TableBrowser* b) {
    b->endDialog(0);
    return 1;
}

// Captions of the buttons and menu items, cut to the room the menus have.
std::string actionCaption(const std::string& caption, const char* key) {
    return std::string(cutChars(caption, 43)) + "\t- " + key;
}

// Fonts, colours and tooltips of a browser from the parameters and named values.
void setUpLook(TableBrowser& b, Connection& connection) {
    b.font.family = textValue("TBL_FONT");
    if (b.font.family.empty() || b.font.family == "Terminal") b.font.family = "DejaVu Sans Mono";
    int weight = std::atoi(parameterValue(connection, "TBL_FONTT").c_str());
    b.font.weight = weight == 0 ? 400 : weight;
    int size = std::atoi(parameterValue(connection, "TBL_SIZE").c_str());
    b.font.pixelHeight = size == 0 ? 13 : std::abs(size);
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

std::string fetchNameOf(const std::string& expression) {
    std::string upper = asciiUpper(expression);
    size_t as = upper.rfind(" AS ");
    if (as == std::string::npos) return expression;
    return trim(expression.substr(as + 4));
}

// The rows of a definition cursor as (column name → value) lookups.
std::string fieldOf(Cursor* c, const char* name) {
    return trim(c->field(name));
}

}  // namespace

std::string identifierQuotes(const std::string& text, const std::string& quote) {
    std::string out;
    bool literal = false;
    for (char ch : text) {
        if (ch == '\'') literal = !literal;
        if (!literal && (ch == '"' || ch == '`'))
            out += quote;
        else
            out += ch;
    }
    return out;
}

std::string composeListSelect(const std::vector<ListColumn>& columns, const ListQuery& query,
                              const std::string& quote, bool emptyDetail,
                              const std::string* extraFilter) {
    std::string sql = "select ";
    std::string placeholder;
    for (const ListColumn& c : columns) {
        if (!c.expression.empty() && c.expression[0] == '*') continue;
        std::string e = identifierQuotes(trim(c.expression), quote);
        bool distinct = e == "DISTINCT";
        if (!distinct && e.compare(0, quote.size(), quote) != 0 && (e.empty() || e[0] != '('))
            e = quote + e + quote;
        sql += e + (distinct ? " " : ",");
        if (placeholder.empty() && !distinct && trim(c.type) == "C") placeholder = e + " = '__'";
    }
    sql.pop_back();
    sql += " from " + trim(query.tables);
    std::string filter = trim(identifierQuotes(query.filter, quote));
    if (filter.empty() && !extraFilter) {
        if (emptyDetail) sql += " where " + placeholder;
    } else {
        sql += " where " + filter;
        if (extraFilter) sql += (filter.empty() ? "" : " and ") + *extraFilter;
        if (emptyDetail) sql += " and " + placeholder;
    }
    if (!trim(query.groupKey).empty())
        sql += " group by " + identifierQuotes(trim(query.groupKey), quote);
    if (!trim(query.orderKey).empty())
        sql += " order by " + identifierQuotes(trim(query.orderKey), quote);
    return sql;
}

std::unique_ptr<TableBrowser> openListBrowser(Connection& connection, std::string& rights,
                                              const std::string& code, bool emptyDetail,
                                              const std::string* extraFilter, bool open) {
    Connection* db = &connection;
    const std::string& q = db->quoteChar();
    std::string user = textValue("USERID");

    Cursor* stored = db->openScratchCursor(
        rewriteQuotes("select * from `sys04` where `SYS04_01` = ", q) + quoteValue(code) +
        rewriteQuotes(" and `SYS04_02` = ", q) + quoteValue(user));
    if (stored->status() == 0 && !trim(stored->field("SYS04_03")).empty())
        rights = trim(stored->field("SYS04_03"));
    db->closeCursor(stored);
    rights.resize(5, 'N');
    if (rights[kRightQuery] != 'I') return nullptr;

    Cursor* header = db->openScratchCursor("select * from lista_f where " + q + "LI1_01" + q +
                                           " = " + quoteValue(code));
    if (header->status() != 0) {
        db->closeCursor(header);
        userIo().message(kMessageTitle, "A lista definíciója nem található: " + code);
        return nullptr;
    }
    Cursor* rows = db->openScratchCursor("select * from lista_a where " + q + "LI2_01" + q + " = " +
                                         quoteValue(code) + " order by " + q + "LI2_01" + q + ", " +
                                         q + "LI2_14" + q);
    std::vector<ListColumn> definition;
    if (rows->status() == 0) {
        do {
            definition.push_back(
                {rows->field("LI2_03"), fieldOf(rows, "LI2_04"), fieldOf(rows, "LI2_05"),
                 fieldOf(rows, "LI2_06"), rows->field("LI2_07"), fieldOf(rows, "LI2_08"),
                 fieldOf(rows, "LI2_11"), fieldOf(rows, "LI2_14"), fieldOf(rows, "LI2_16")});
        } while (rows->skip(1) == 0);
    }
    db->closeCursor(rows);

    auto b = std::make_unique<TableBrowser>();
    b->connection = db;
    b->caption = std::string(cutChars(trim(header->field("LI1_02")), 127));
    b->findAllowed = definitionTruth(fieldOf(header, "LI1_21"));
    b->exitAllowed = definitionTruth(fieldOf(header, "LI1_22"));
    std::string alias = asciiLower(fieldOf(header, "LI1_03"));
    for (int n = 0; n < kTableCount; ++n)
        if (alias == tableDef(n)->alias) b->table = n;
    b->listCode = fieldOf(header, "LI1_01");

    // Actions in key order, each only when the rights allow it and a handler is named.
    std::vector<std::string> parts = split(header->field("LI1_07"), ';');
    parts.resize(5);
    struct Entry {
        int key;
        int right;
        const char* column;
        std::string fallback;
        const char* keyName;
    } entries[] = {
        {kKeyInsert, kRightAppend, "LI1_20", "&Felvitel", "Insert"},
        {kKeyEnter, kRightModify, "LI1_27", extraFilter ? "&Kiválaszt" : "&Módosít", "Enter"},
        {kKeyDelete, kRightDelete, "LI1_18", "&Töröl", "Delete"},
        {kKeyF9, kRightPrint, "LI1_19", "N&yomtat", "F9"},
    };
    for (const Entry& e : entries) {
        std::string name = fieldOf(header, e.column);
        if (name.empty()) {
            rights[static_cast<size_t>(e.right)] = 'N';
            continue;
        }
        const NamedAction* named = findAction(name);
        if (rights[static_cast<size_t>(e.right)] != 'I' || !named) continue;
        std::string caption =
            trim(parts[static_cast<size_t>(e.right == kRightPrint ? 4 : e.right)]);
        b->actions.push_back({e.key,
                              actionCaption(caption.empty() ? e.fallback : caption, e.keyName),
                              named->handler});
    }
    if (b->findAllowed) b->actions.push_back({kKeyF3, actionCaption("&Keres", "F3"), findHandler});
    if (b->exitAllowed)
        b->actions.push_back({kKeyEscape, actionCaption("K&ilép", "Esc"), exitHandler});
    b->rights = rights;

    for (const ListColumn& c : definition) {
        if (trim(c.expression) == "DISTINCT") continue;
        BrowseColumn col;
        int pixels = std::atoi(c.pixelWidth.c_str());
        col.width = pixels >= 1 ? pixels : std::atoi(c.width.c_str()) * 10 + 10;
        col.expression = identifierQuotes(c.expression, "`");
        col.fetchName = fetchNameOf(col.expression);
        col.caption = std::string(cutChars(trim(c.caption), 127));
        col.type = c.type.empty() ? 'C' : c.type[0];
        col.rightAlign = col.type == 'N';
        col.mask = c.mask;
        col.visible = definitionTruth(c.visible);
        col.sum = definitionTruth(c.sum);
        col.orderKey = c.orderKey;
        const NamedAction* hook = findAction(c.expression);
        col.cellHook = hook ? hook->cellHook : nullptr;
        setUpHeaderColors(col);
        b->columns.push_back(std::move(col));
    }

    ListQuery query{header->field("LI1_05"), header->field("LI1_06"), header->field("LI1_04"),
                    header->field("LI1_28")};
    b->orderKey = trim(query.orderKey);
    b->tableList = trim(query.tables);
    b->groupKey = trim(query.groupKey);
    b->baseFilter = trim(query.filter);
    if (extraFilter)
        b->baseFilter =
            b->baseFilter.empty() ? *extraFilter : b->baseFilter + " and " + *extraFilter;
    b->relationTemplate = trim(header->field("LI1_26"));
    if (const NamedAction* a = findAction(fieldOf(header, "LI1_23"))) b->rowChangeHook = a->handler;
    if (const NamedAction* a = findAction(fieldOf(header, "LI1_25"))) b->colorHook = a->colorHook;
    b->bitmaps = {"PRINT1", "PRINT2", "ON", "OFF", "OK1", "NOT", "OK2"};
    setUpLook(*b, *db);
    db->closeCursor(header);

    if (open) {
        b->cursor =
            db->openCursor(composeListSelect(definition, query, q, emptyDetail, extraFilter));
        b->countRows();
    }
    return b;
}

std::unique_ptr<TableBrowser> buildTableBrowser(Connection& connection, int table,
                                                std::string rights) {
    Connection* db = &connection;
    const TableDef* def = tableDef(table);
    if (!def) return nullptr;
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
        if (!e.handler) {
            rights[static_cast<size_t>(e.right)] = 'N';
            continue;
        }
        if (rights[static_cast<size_t>(e.right)] == 'I')
            b->actions.push_back({e.key, actionCaption(e.caption, e.keyName), e.handler});
    }
    b->actions.push_back({kKeyF3, actionCaption("&Keres", "F3"), findHandler});
    b->actions.push_back({kKeyEscape, actionCaption("K&ilép", "Esc"), exitHandler});
    b->rights = rights;
    b->caption = def->caption;
    b->findAllowed = b->exitAllowed = true;

    const std::string& q = db->quoteChar();
    std::string sql = "SELECT ";
    for (const FieldDef* f = def->fields; f->type != 0; ++f) {
        BrowseColumn col;
        col.width = static_cast<int>(fieldLength(*f)) * 10 + 10;
        col.fetchName = col.expression = f->name;
        col.caption = f->caption;
        col.mask = f->picture;
        col.type = f->type;
        col.rightAlign = f->type == 'N';
        col.visible = f->inForm == 1;
        setUpHeaderColors(col);
        b->columns.push_back(std::move(col));
        sql += q + f->name + q + ",";
    }
    sql.pop_back();
    sql += std::string(" FROM ") + q + def->name + q;
    std::string keys;
    for (const std::uint32_t* k = def->primaryKey; k && *k != kPrimaryKeyEnd; ++k)
        keys += (keys.empty() ? "" : ",") + q + def->fields[*k].name + q;
    if (!keys.empty()) sql += " ORDER BY " + keys;
    setUpLook(*b, *db);
    b->cursor = db->openCursor(sql);
    b->countRows();
    return b;
}

std::string fillRelation(const std::string& relation, const TableBrowser& master) {
    std::string out;
    bool literal = false;
    for (size_t i = 0; i < relation.size(); ++i) {
        char ch = relation[i];
        if (ch == '\'') literal = !literal;
        bool operatorSign = i > 0 && relation[i - 1] == ' ';
        size_t close = relation.find('>', i + 1);
        if (ch != '<' || operatorSign || close == std::string::npos || close == i + 1) {
            out += ch;
            continue;
        }
        std::string name = relation.substr(i + 1, close - i - 1);
        std::string value;
        for (size_t c = 0; c < master.columns.size(); ++c) {
            std::string e = master.columns[c].expression;
            std::string bare =
                e.size() > 2 && e.front() == '`' && e.back() == '`' ? e.substr(1, e.size() - 2) : e;
            if (e == name || bare == name) value = master.value(static_cast<int>(c));
        }
        if (master.columns.size() && value.size() > 10 && value[4] == '-' && value[10] == ' ')
            value.resize(10);  // dates lose any time part
        if (literal) {
            std::string quoted = quoteValue(value);
            out += quoted.substr(1, quoted.size() - 2);
        } else {
            out += quoteValue(value);
        }
        i = close;
    }
    return out;
}

int requeryDetail(TableBrowser* master) {
    TableBrowser* detail = master->next;
    if (!detail || !detail->cursor || !detail->connection) return 0;
    if (master->currentRowEmpty()) {
        detail->clearPage();
        if (detail->host()) detail->host()->repaint();
        return 1;
    }
    const std::string& q = detail->connection->quoteChar();
    std::string sql = "select ";
    for (const BrowseColumn& c : detail->columns) {
        if (!c.expression.empty() && c.expression[0] == '*') continue;
        std::string e = identifierQuotes(c.expression, q);
        if (e.compare(0, q.size(), q) != 0 && e[0] != '(') e = q + e + q;
        sql += e + ",";
    }
    sql.pop_back();
    sql += " from " + detail->tableList;
    bool where = false;
    if (!detail->relationTemplate.empty()) {
        sql += " where " + detail->baseFilter;
        detail->relationFilled = fillRelation(detail->relationTemplate, *master);
        sql += (detail->baseFilter.empty() ? "" : " and ") + detail->relationFilled;
        where = true;
    }
    if (!detail->userFilter.empty())
        sql += (where ? " and (" + detail->userFilter + ")" : " where " + detail->userFilter);
    if (!detail->groupKey.empty()) {
        sql += " group by " + detail->groupKey;
        if (detail->orderKey.empty()) sql += " order by " + detail->groupKey;
    }
    if (!detail->userSort.empty())
        sql += " order by " + detail->userSort;
    else if (!detail->orderKey.empty())
        sql += " order by " + detail->orderKey;
    detail->requery(sql);
    return 1;
}

void linkBrowsers(const std::vector<TableBrowser*>& browsers) {
    for (size_t i = 0; i + 1 < browsers.size(); ++i) {
        browsers[i]->next = browsers[i + 1];
        browsers[i + 1]->previous = browsers[i];
        if (!browsers[i]->rowChangeHook) browsers[i]->rowChangeHook = requeryDetail;
    }
}

}  // namespace kerto
