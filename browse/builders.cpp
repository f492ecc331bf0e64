#include "browse/builders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "browse/action_table.h"
#include "browse/browser_select.h"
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

// A number of a definition's text, 0 when it is none, at most `limit`.
long boundedNumber(const std::string& text, std::size_t limit) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return std::clamp(value, 0L, static_cast<long>(limit));
}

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

// The result column an expression gives: its alias after a top-level AS, else the expression.
std::string fetchNameOf(const std::string& expression) {
    const std::vector<SqlWord> words = topLevelWords(expression);
    for (size_t k = words.size(); k-- > 0;)
        if (words[k].upper == "AS") return trim(expression.substr(words[k].pos + 2));
    return expression;
}

// The rows of a definition cursor as (column name → value) lookups.
std::string fieldOf(Cursor* c, const char* name) {
    return trim(c->field(name));
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || (c & 0x80);
}

// The placeholders "<NAME>" of a piece of a relation, NAME a column name of the master,
// replaced by the master's values: inside a literal with their delimiters doubled, elsewhere
// as literals of their own. A "<" that is not followed by a name and ">" is an operator.
template <typename ValueOf>
std::string fillPlaceholders(const std::string& text, const ValueOf& valueOf, bool inLiteral) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t close = i + 1;
        if (text[i] == '<')
            while (close < text.size() && isNameChar(text[close])) ++close;
        if (text[i] != '<' || close == i + 1 || close >= text.size() || text[close] != '>') {
            out += text[i];
            continue;
        }
        std::string quoted = quoteValue(valueOf(text.substr(i + 1, close - i - 1)));
        if (inLiteral) {
            const size_t delimiter = quoteValue("").size() / 2;
            quoted = quoted.substr(delimiter, quoted.size() - 2 * delimiter);
        }
        out += quoted;
        i = close;
    }
    return out;
}

}  // namespace

std::string composeListSelect(const std::vector<ListColumn>& columns, const ListQuery& query,
                              const std::string& quote, bool emptyDetail,
                              const std::string* extraFilter) {
    BrowserSelect parts;
    std::string placeholder;
    for (const ListColumn& c : columns) {
        const std::string e = trim(c.expression);
        if (!e.empty() && e[0] == '*') continue;
        if (e == "DISTINCT") {
            parts.distinct = true;
            continue;
        }
        parts.columns.push_back(e);
        // A detail without its master's row yet shows nothing: a condition no stored text meets
        // on its first plain text column.
        if (placeholder.empty() && trim(c.type) == "C" && isColumnReference(e))
            placeholder = quoteColumn(e, "`") + " = " + quoteValue("__");
    }
    if (emptyDetail && placeholder.empty()) placeholder = "1 = 0";
    parts.tables = query.tables;
    parts.conditions = {query.filter, extraFilter ? *extraFilter : std::string(),
                        emptyDetail ? placeholder : std::string()};
    parts.groupKey = query.groupKey;
    parts.orderKey = query.orderKey;
    return composeSelect(parts, quote);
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
        if (trim(c.expression) == "DISTINCT") {
            b->distinct = true;
            continue;
        }
        BrowseColumn col;
        // Widths are user data: read within the widest field there can be.
        const long pixels = boundedNumber(c.pixelWidth, 10 * kMaxPictureWidth);
        col.width = static_cast<int>(
            pixels >= 1 ? pixels : boundedNumber(c.width, kMaxPictureWidth) * 10 + 10);
        col.expression = trim(rewriteNameQuotes(c.expression, "`"));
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
    b->baseFilter = andConditions({query.filter, extraFilter ? *extraFilter : std::string()});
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
                                                std::string rights, bool open) {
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
    }
    b->tableList = std::string("`") + def->name + "`";
    // The rows come in the order of the primary key, also after a filter.
    for (const std::uint32_t* k = def->primaryKey; k && *k != kPrimaryKeyEnd; ++k)
        b->orderKey += (b->orderKey.empty() ? "`" : ",`") + std::string(def->fields[*k].name) + "`";
    setUpLook(*b, *db);
    if (open) {
        b->cursor = db->openCursor(composeSelect(selectOf(*b), db->quoteChar()));
        b->countRows();
    }
    return b;
}

std::string fillRelation(const std::string& relation, const TableBrowser& master) {
    auto valueOf = [&](const std::string& name) {
        std::string value;
        for (size_t c = 0; c < master.columns.size(); ++c) {
            const std::string& e = master.columns[c].expression;
            std::string bare =
                e.size() > 2 && e.front() == '`' && e.back() == '`' ? e.substr(1, e.size() - 2) : e;
            if (e == name || bare == name) value = master.value(static_cast<int>(c));
        }
        if (value.size() > 10 && value[4] == '-' && value[10] == ' ')
            value.resize(10);  // dates lose any time part
        return value;
    };
    std::string out;
    std::string outside;  // text between literals and quoted names, filled when it ends
    for (const SqlPiece& p : scanSql(relation)) {
        const std::string text = relation.substr(p.begin, p.end - p.begin);
        if (p.kind != SqlPiece::kLiteral && p.kind != SqlPiece::kQuotedName) {
            outside += text;
            continue;
        }
        out += fillPlaceholders(outside, valueOf, false);
        outside.clear();
        out += p.kind == SqlPiece::kLiteral ? fillPlaceholders(text, valueOf, true) : text;
    }
    return out + fillPlaceholders(outside, valueOf, false);
}

int requeryDetail(TableBrowser* master) {
    TableBrowser* detail = master->next;
    if (!detail || !detail->cursor) return 0;
    if (master->currentRowEmpty()) {
        detail->clearPage();
        if (detail->host()) detail->host()->repaint();
        return 1;
    }
    if (!detail->relationTemplate.empty())
        detail->relationFilled = fillRelation(detail->relationTemplate, *master);
    detail->requery(composeRequery(*detail));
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
