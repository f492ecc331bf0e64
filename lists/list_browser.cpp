/*
 * Builds a TableBrowser from a list definition: the user's stored rights in sys04 are read first,
 * then the lista_f header and its lista_a column rows. The column rows go through
 * composeListSelect to make the statement, and that statement is checked before any browser
 * exists. Then the header's named handlers become key actions, the column rows become browse
 * columns, and the header's tables, filter, grouping, order and relation are stored on the
 * browser. The rights buffer is shared with the caller: stored rights overwrite it, it is padded
 * or cut to five flags, and it loses the flag of any action whose handler column is empty.
 */
#include "lists/list_browser.h"

#include <algorithm>
#include <cstdlib>

#include "browse/action_table.h"
#include "browse/browser_select.h"
#include "browse/builders.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/sql_text.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// A number of a definition's text, 0 when it is none, at most `limit`.
long boundedNumber(const std::string& text, std::size_t limit) {
    // strtol stops at the first non-digit, so "12px" reads as 12 and text with no leading number
    // reads as 0; the clamp then maps negatives to 0 and caps at limit, e.g. "-5" gives 0 and
    // "900" with limit 500 gives 500.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return std::clamp(value, 0L, static_cast<long>(limit));
}

// Empty parts are kept: "a;;b" gives {"a", "", "b"} and an empty text gives one empty part, so
// callers can index the parts by position.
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

// The result column an expression gives: its alias after a top-level AS, else the expression.
std::string fetchNameOf(const std::string& expression) {
    const std::vector<SqlWord> words = topLevelWords(expression);
    // The scan runs from the last top-level word, so the final AS wins: "SUM(x) AS total" yields
    // "total"; pos + 2 skips the two letters of the keyword.
    for (size_t k = words.size(); k-- > 0;)
        if (words[k].upper == "AS") return trim(expression.substr(words[k].pos + 2));
    return expression;
}

// The rows of a definition cursor as (column name → value) lookups.
std::string fieldOf(Cursor* c, const char* name) {
    return trim(c->field(name));
}

// A column the statement reads: neither computed by its hook nor the DISTINCT keyword row.
bool hasReadableColumn(const std::vector<ListColumn>& columns) {
    // composeListSelect leaves '*' columns out of the statement, and a DISTINCT row only adds the
    // keyword, so without some other column the SELECT would have nothing to read.
    for (const ListColumn& c : columns) {
        const std::string e = trim(c.expression);
        if (!e.empty() && e[0] != '*' && e != "DISTINCT") return true;
    }
    return false;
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
    // When no plain text column reference exists, an empty detail falls back to "1 = 0", which is
    // false for every row; the placeholder is built even when emptyDetail is false but is only
    // used when it is set.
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
                                              const std::string* extraFilter, bool open,
                                              const std::string& user) {
    Connection* db = &connection;
    const std::string& q = db->quoteChar();

    // A sys04 row for this list and user replaces the caller's rights with its SYS04_03 flags;
    // when no row exists or the flags are blank, the caller's rights stay.
    Cursor* stored = db->openScratchCursor(
        rewriteQuotes("select * from `sys04` where `SYS04_01` = ", q) + quoteValue(code) +
        rewriteQuotes(" and `SYS04_02` = ", q) + quoteValue(user));
    if (stored->status() == 0 && !trim(stored->field("SYS04_03")).empty())
        rights = trim(stored->field("SYS04_03"));
    db->closeCursor(stored);
    // Exactly five flags are kept: a shorter buffer is padded with 'N', which denies the missing
    // rights, and a longer one is cut.
    rights.resize(5, 'N');
    // No message here: the callers check the query flag in the rights buffer and name the missing
    // right themselves.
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

    // The statement is known before anything else is built: a definition that cannot give a
    // sound one is refused with a word, and nothing of it runs.
    ListQuery query{header->field("LI1_05"), header->field("LI1_06"), header->field("LI1_04"),
                    header->field("LI1_28")};
    const std::string relation = trim(header->field("LI1_26"));
    const std::string sql = composeListSelect(definition, query, q, emptyDetail, extraFilter);
    std::string refusal;
    // The relation template is checked on its own because it is stored on the browser rather than
    // being part of sql.
    if (!hasReadableColumn(definition))
        refusal = "A(z) " + code + " lista definíciójában nincs lekérdezhető oszlop.";
    else if (hasStatementSeparator(sql) || hasStatementSeparator(relation))
        refusal =
            "A(z) " + code + " lista lekérdezése pontosvesszőt tartalmaz, ezért nem futtatható.";
    if (!refusal.empty()) {
        db->closeCursor(header);
        userIo().message(kMessageTitle, refusal);
        return nullptr;
    }

    auto b = std::make_unique<TableBrowser>();
    b->connection = db;
    b->caption = std::string(cutChars(trim(header->field("LI1_02")), 127));
    b->findAllowed = definitionTruth(fieldOf(header, "LI1_21"));
    b->exitAllowed = definitionTruth(fieldOf(header, "LI1_22"));
    // The header's alias is compared lowercased with each dictionary entry; with no match b->table
    // keeps its default, and with several matches the last one wins.
    std::string alias = asciiLower(fieldOf(header, "LI1_03"));
    for (int n = 0; n < kTableCount; ++n)
        if (alias == tableDef(n)->alias) b->table = n;
    b->listCode = fieldOf(header, "LI1_01");

    // Actions in key order, each only when the rights allow it and a handler is named.
    std::vector<std::string> parts = split(header->field("LI1_07"), ';');
    // resize(5) gives every action index a caption slot, empty when the header has fewer captions;
    // an empty caption falls back to the entry's default.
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
    // An empty handler column clears the action's right in the rights buffer, so both b->rights
    // and the caller see that right as denied. A named handler missing from the action table, or a
    // denied right, only leaves the action out and keeps the flag.
    for (const Entry& e : entries) {
        std::string name = fieldOf(header, e.column);
        if (name.empty()) {
            rights[static_cast<size_t>(e.right)] = 'N';
            continue;
        }
        const NamedAction* named = findAction(name);
        if (rights[static_cast<size_t>(e.right)] != 'I' || !named) continue;
        // The print action reads the fifth caption whatever its right index is; the other actions
        // read the caption at their right's index.
        std::string caption =
            trim(parts[static_cast<size_t>(e.right == kRightPrint ? 4 : e.right)]);
        b->actions.push_back({e.key,
                              actionCaption(caption.empty() ? e.fallback : caption, e.keyName),
                              boundHandler(*named)});
    }
    // F3 and Esc need no handler column: only the header's LI1_21 and LI1_22 flags decide them.
    if (b->findAllowed)
        b->actions.push_back({kKeyF3, actionCaption("&Keres", "F3"), findDialogHandler});
    if (b->exitAllowed)
        b->actions.push_back({kKeyEscape, actionCaption("K&ilép", "Esc"), exitDialogHandler});
    b->rights = rights;

    for (const ListColumn& c : definition) {
        // A DISTINCT row becomes the browser's flag rather than a column, the same way
        // composeListSelect treats it.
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
        // An empty type counts as 'C'; only 'N' columns are right aligned.
        col.type = c.type.empty() ? 'C' : c.type[0];
        col.rightAlign = col.type == 'N';
        col.mask = c.mask;
        col.visible = definitionTruth(c.visible);
        col.sum = definitionTruth(c.sum);
        col.orderKey = c.orderKey;
        // The hook is looked up by the untrimmed expression; when the action table has no such
        // name, the column gets no cell hook.
        const NamedAction* hook = findAction(c.expression);
        col.cellHook = hook ? hook->cellHook : nullptr;
        setUpHeaderColors(col);
        b->columns.push_back(std::move(col));
    }

    b->orderKey = trim(query.orderKey);
    b->tableList = trim(query.tables);
    b->groupKey = trim(query.groupKey);
    // baseFilter keeps the header filter and the extra filter but not the empty-detail
    // placeholder, which exists only in sql.
    b->baseFilter = andConditions({query.filter, extraFilter ? *extraFilter : std::string()});
    b->relationTemplate = relation;
    if (const NamedAction* a = findAction(fieldOf(header, "LI1_23"))) b->rowChangeHook = a->handler;
    if (const NamedAction* a = findAction(fieldOf(header, "LI1_25"))) b->colorHook = a->colorHook;
    b->bitmaps = {"PRINT1", "PRINT2", "ON", "OFF", "OK1", "NOT", "OK2"};
    setUpLook(*b, *db);
    // The header cursor stays open until every header field has been read, and on the success path
    // it is closed only here.
    db->closeCursor(header);

    // With open false, the browser is returned without a cursor or row count, and the sql composed
    // above is not kept on it.
    if (open) {
        b->cursor = db->openCursor(sql);
        b->countRows();
    }
    return b;
}

}  // namespace kerto
