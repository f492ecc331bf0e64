/*
 * Builds the SQL for reading an ordered result from a known row on. parseOrderKeys turns an ORDER
 * BY list into bare column keys, and the writers pair those keys by position with values and
 * numeric flags to give ordering clauses, equalities and past-this-row conditions. firstTableKeys
 * tokenizes with scanSql and the word helpers and places every column reference in one dictionary
 * table. It returns an empty sql as soon as any part cannot be placed.
 */
#include "db/seek.h"

#include <algorithm>
#include <cctype>

#include "db/sql_text.h"
#include "dict/dictionary.h"

namespace kerto {
namespace {

bool isNameChar(char c) {
    // Bytes with the high bit set count as name characters, so non-ASCII names stay whole.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80);
}

// The bare name of a column reference ("a", "`a`", "\"a\"", "t.a", "`t`.`a`"), or empty.
std::string bareColumn(std::string_view expr) {
    // Reads dotted parts, quoted or bare, and keeps the last: "`t`.`a`" reads t, then a, and gives
    // "a".
    std::string last;
    size_t i = 0;
    while (i < expr.size()) {
        std::string part;
        char c = expr[i];
        if (c == '`' || c == '"') {
            size_t end = expr.find(c, i + 1);
            if (end == std::string_view::npos || end == i + 1) return {};
            part = std::string(expr.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t start = i;
            while (i < expr.size() && isNameChar(expr[i])) ++i;
            // A character that is neither a quote nor a name character, such as a parenthesis,
            // refuses the text.
            if (i == start) return {};
            part = std::string(expr.substr(start, i - start));
            if (std::isdigit(static_cast<unsigned char>(part[0]))) return {};  // ORDER BY 1
        }
        last = part;
        if (i == expr.size()) break;
        if (expr[i] != '.') return {};
        ++i;
    }
    return last;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string literal(const std::string& value, bool numeric) {
    // A value flagged numeric is written bare only when isPlainNumber accepts it; anything else is
    // quoted as text.
    return numeric && isPlainNumber(value) ? value : quoteValue(value);
}

}  // namespace

// Takes one optional sign, then digits and at most one point, and needs at least one digit:
// "-12.5", ".5" and "7." pass, "1e3", "." and an empty text fail.
bool isPlainNumber(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

std::vector<OrderKey> parseOrderKeys(std::string_view orderList) {
    std::vector<OrderKey> keys;
    if (orderList.empty()) return keys;
    for (const std::string& item : splitTopLevel(orderList)) {
        std::string expr = item;
        OrderKey key;
        // Only the last blank-separated word can be a direction: "t.a DESC" gives column a
        // descending, "a" alone ascends, and "a + b" fails because B is no direction.
        size_t blank = expr.find_last_of(" \t\r\n");
        if (blank != std::string::npos) {
            std::string direction = upper(expr.substr(blank + 1));
            if (direction != "ASC" && direction != "DESC") return {};
            key.descending = direction == "DESC";
            expr = expr.substr(0, blank);
            while (!expr.empty() && std::isspace(static_cast<unsigned char>(expr.back())))
                expr.pop_back();
        }
        key.column = bareColumn(expr);
        if (key.column.empty()) return {};
        keys.push_back(key);
    }
    return keys;
}

std::string orderByColumns(const std::vector<OrderKey>& keys, bool reverse,
                           std::string_view quote) {
    std::string out;
    for (const OrderKey& k : keys) {
        if (!out.empty()) out += ", ";
        out += std::string(quote) + k.column + std::string(quote);
        out += k.descending != reverse ? " DESC" : " ASC";
    }
    return out;
}

std::string keyEquals(const std::vector<OrderKey>& keys, const std::vector<std::string>& values,
                      const std::vector<bool>& numeric, std::string_view quote) {
    std::string condition;
    // Keys, values and numeric flags are read at the same index, so values and numeric must be at
    // least as long as keys.
    for (size_t n = 0; n < keys.size(); ++n) {
        if (n) condition += " AND ";
        condition += std::string(quote) + keys[n].column + std::string(quote) + " = " +
                     literal(values[n], numeric[n]);
    }
    return condition;
}

std::string seekCondition(const std::vector<OrderKey>& keys, const std::vector<std::string>& values,
                          const std::vector<bool>& numeric, bool reverse, bool inclusive,
                          std::string_view quote) {
    // Built from the last key outwards: k_n from the value on, then for each earlier key
    // "past its value, or equal to it and the rest holds".
    std::string condition;
    // For ascending keys a, b with values 1 and 2, not inclusive: the pass for b gives "(b > 2)",
    // and the pass for a wraps it into "(a > 1 OR (a = 1 AND (b > 2)))", quotes left out.
    for (size_t n = keys.size(); n-- > 0;) {
        bool descending = keys[n].descending != reverse;
        std::string column = std::string(quote) + keys[n].column + std::string(quote);
        std::string value = literal(values[n], numeric[n]);
        // NULLs sort first, so going down the order they come after every value.
        std::string nulls = descending ? " OR " + column + " IS NULL" : "";
        // Only the last key uses inclusive; each earlier key compares strictly and leaves ties to
        // the keys after it.
        if (condition.empty()) {
            const char* op =
                descending ? (inclusive ? " <= " : " < ") : (inclusive ? " >= " : " > ");
            condition = "(" + column + op + value + nulls + ")";
        } else {
            condition = "(" + column + (descending ? " < " : " > ") + value + nulls + " OR (" +
                        column + " = " + value + " AND " + condition + "))";
        }
    }
    return condition;
}

std::string seekRowCondition(const std::vector<OrderKey>& keys,
                             const std::vector<std::string>& values,
                             const std::vector<bool>& numeric, bool inclusive,
                             std::string_view quote) {
    // Keys and literals are written as two parallel lists: for keys a, b with values 1 and x,
    // inclusive, the result is "(a, b) >= (1, 'x')", and a single key drops the parentheses.
    std::string columns, literals;
    for (size_t n = 0; n < keys.size(); ++n) {
        if (n) {
            columns += ", ";
            literals += ", ";
        }
        columns += std::string(quote) + keys[n].column + std::string(quote);
        literals += literal(values[n], numeric[n]);
    }
    const char* op = inclusive ? " >= " : " > ";
    if (keys.size() == 1) return columns + op + literals;
    return "(" + columns + ")" + op + "(" + literals + ")";
}

namespace {

std::string trimmedText(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// A name in an expression that is not called as a function: a column, perhaps qualified by
// its table, or a keyword.
struct NameRef {
    std::string qualifier;  // without quotes; empty when none
    std::string name;       // without quotes
    bool quoted = false;    // written between quotes: a name, never a keyword
};

// Only a quoted name loses its first and last characters; doubled quotes inside it are left as
// written.
std::string unquoted(std::string_view text, const SqlPiece& p) {
    std::string_view piece = text.substr(p.begin, p.end - p.begin);
    if (p.kind == SqlPiece::kQuotedName && piece.size() >= 2)
        piece = piece.substr(1, piece.size() - 2);
    return std::string(piece);
}

bool isDot(std::string_view text, const SqlPiece& p) {
    return p.kind == SqlPiece::kOther && text[p.begin] == '.';
}

// Every name of an expression, at any depth; false when one cannot be read safely.
bool nameRefs(std::string_view text, std::vector<NameRef>& out) {
    // Blanks are dropped first so that "t . a" and "f (x)" read like "t.a" and "f(x)".
    std::vector<SqlPiece> pieces;
    for (const SqlPiece& p : scanSql(text))
        if (p.kind != SqlPiece::kBlank) pieces.push_back(p);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const SqlPiece& p = pieces[k];
        bool word =
            p.kind == SqlPiece::kWord && !std::isdigit(static_cast<unsigned char>(text[p.begin]));
        if (!word && p.kind != SqlPiece::kQuotedName) continue;
        if (k + 1 < pieces.size() && pieces[k + 1].kind == SqlPiece::kOpen) {
            // A quoted name before a parenthesis refuses the text; only bare words are taken as
            // function names.
            if (!word) return false;
            continue;  // a function
        }
        NameRef r{"", unquoted(text, p), !word};
        // A name followed by a dot qualifies the name after it; a dot with no name after it, or a
        // third part as in "db.t.a", refuses the text.
        if (k + 1 < pieces.size() && isDot(text, pieces[k + 1])) {
            if (k + 2 >= pieces.size()) return false;
            const SqlPiece& q = pieces[k + 2];
            if (q.kind != SqlPiece::kWord && q.kind != SqlPiece::kQuotedName) return false;
            if (k + 3 < pieces.size() && isDot(text, pieces[k + 3])) return false;
            r = {r.name, unquoted(text, q), true};
            k += 2;
        }
        out.push_back(r);
    }
    return true;
}

// The comma-listed tables by name and by dictionary number, at the same positions; position 0 is
// the first table, the one keys must come from.
struct FromTables {
    std::vector<std::string> names;
    std::vector<int> numbers;

    // The position of the table a name's column belongs to; -1 for a word that is no column of
    // any of them (a keyword), -2 for one that cannot be placed safely.
    int owner(const NameRef& r) const {
        // A qualifier is matched without regard to case against the listed table names only; an
        // unknown qualifier, or a listed table without the column, gives -2.
        if (!r.qualifier.empty()) {
            for (size_t t = 0; t < names.size(); ++t)
                if (upper(names[t]) == upper(r.qualifier))
                    return fieldIndex(numbers[t], r.name) >= 0 ? static_cast<int>(t) : -2;
            return -2;
        }
        // An unqualified name must be a column of exactly one listed table: found in two it gives
        // -2. A bare word found in none counts as a keyword (-1), while a quoted one gives -2.
        int found = -1;
        for (size_t t = 0; t < names.size(); ++t) {
            if (fieldIndex(numbers[t], r.name) < 0) continue;
            if (found >= 0) return -2;
            found = static_cast<int>(t);
        }
        return found < 0 && r.quoted ? -2 : found;
    }
};

// The single column reference a text is, placed among the tables; false otherwise.
bool columnOf(std::string_view text, const FromTables& from, NameRef& ref, int& table) {
    // Needs the text to be a column reference by isColumnReference's rules, holding one name that
    // owner places at position 0 or above.
    std::vector<NameRef> refs;
    if (!isColumnReference(text) || !nameRefs(text, refs) || refs.size() != 1) return false;
    ref = refs[0];
    table = from.owner(ref);
    return table >= 0;
}

// The text between '=' at the top level of a condition, when it is one plain equality.
bool splitEquality(std::string_view text, std::string& left, std::string& right) {
    // Only '=' outside parentheses counts. Any top-level '<', '>' or '!' refuses the text, which
    // also rules out "<=", ">=", "<>" and "!=". A second '=', as in "a = b = c", refuses it too.
    size_t at = std::string_view::npos;
    for (const SqlPiece& p : scanSql(text)) {
        if (p.depth != 0 || p.kind != SqlPiece::kOther) continue;
        char c = text[p.begin];
        if (c == '<' || c == '>' || c == '!') return false;
        if (c != '=') continue;
        if (at != std::string_view::npos) return false;
        at = p.begin;
    }
    if (at == std::string_view::npos) return false;
    left = trimmedText(text.substr(0, at));
    right = trimmedText(text.substr(at + 1));
    return true;
}

}  // namespace

FirstTableKeys firstTableKeys(std::string_view sql, std::string_view quote) {
    FirstTableKeys none;
    SelectShape shape = selectShape(sql);
    // Needs a SELECT with a top-level ORDER BY and none of the clauses selectShape reports as
    // limiting.
    if (!shape.isSelect || shape.hasLimit || shape.orderBy == std::string::npos) return none;
    // One SELECT without subqueries, with no clause but its list, FROM, WHERE and ORDER BY.
    std::vector<SqlPiece> pieces = scanSql(sql);
    int selects = 0;
    for (const SqlPiece& p : pieces) {
        if (p.depth < 0) return none;
        if (p.kind == SqlPiece::kWord && upper(sql.substr(p.begin, p.end - p.begin)) == "SELECT")
            ++selects;
        // "||" and "&&" mean OR and AND on one server and other things elsewhere.
        if (p.kind == SqlPiece::kOther && (sql[p.begin] == '|' || sql[p.begin] == '&')) return none;
    }
    if (selects != 1) return none;
    // Words are looked up with a blank on each side so only whole names match: " ON " is found,
    // "ONLY" is not.
    static const std::string kOtherClauses =
        " DISTINCT DISTINCTROW ALL GROUP HAVING LIMIT OFFSET FETCH UNION EXCEPT INTERSECT WINDOW "
        "INTO FOR LOCK PROCEDURE JOIN ON USING WITH STRAIGHT_JOIN HIGH_PRIORITY "
        "SQL_CALC_FOUND_ROWS TOP ";
    std::vector<SqlWord> words = topLevelWords(sql);
    if (words.empty() || words[0].upper != "SELECT") return none;
    size_t fromPos = std::string::npos, wherePos = std::string::npos;
    for (const SqlWord& w : words) {
        if (w.pos >= shape.orderBy) break;
        if (kOtherClauses.find(" " + w.upper + " ") != std::string::npos) return none;
        if (w.upper == "FROM" && fromPos == std::string::npos) fromPos = w.pos;
        if (w.upper == "WHERE" && fromPos != std::string::npos && wherePos == std::string::npos)
            wherePos = w.pos;
    }
    if (fromPos == std::string::npos) return none;
    FromTables from;
    from.names = fromTableList(sql);
    if (from.names.size() < 2) return none;
    for (const std::string& name : from.names) {
        // Each listed table must be a dictionary table and appear once, so owner can tie every
        // column to one position.
        int number = tableNumber(name);
        if (number < 0) return none;
        for (int seen : from.numbers)
            if (seen == number) return none;  // a table twice
        from.numbers.push_back(number);
    }
    const int first = from.numbers[0];

    // The keys: columns of the first table, each given by the result under its own name.
    std::vector<std::string> keyNames, keyWritten;
    // Each ORDER BY item, without a trailing ASC or DESC, must be a column of the first table;
    // keyNames holds it upper case for comparing, keyWritten as spelled for the output.
    for (std::string item : splitTopLevel(shape.orderList)) {
        std::vector<SqlWord> itemWords = topLevelWords(item);
        if (!itemWords.empty() &&
            (itemWords.back().upper == "ASC" || itemWords.back().upper == "DESC"))
            item = trimmedText(std::string_view(item).substr(0, itemWords.back().pos));
        NameRef ref;
        int table = -1;
        if (!columnOf(item, from, ref, table) || table != 0) return none;
        keyNames.push_back(upper(ref.name));
        keyWritten.push_back(ref.name);
    }
    std::string selectList(sql.substr(words[0].pos + 6, fromPos - words[0].pos - 6));
    for (const std::string& key : keyNames) {
        int given = 0;
        for (const std::string& item : splitTopLevel(selectList)) {
            if (item == "*") {
                // Every column of every table: the key's name must be the first table's alone.
                if (from.owner({"", key, true}) != 0) return none;
                ++given;
                continue;
            }
            NameRef ref;
            int table = -1;
            if (columnOf(item, from, ref, table)) {
                // A column with another name is passed over; the key's name from another table
                // refuses the statement.
                if (upper(ref.name) != key) continue;
                if (table != 0) return none;
                ++given;
                continue;
            }
            // An expression: whatever name it ends in could be the name it is given.
            std::vector<SqlPiece> itemPieces = scanSql(item);
            // Only the last non-blank piece is compared: "max(x) d" ends in "d" and refuses a key
            // named D.
            for (auto p = itemPieces.rbegin(); p != itemPieces.rend(); ++p) {
                if (p->kind == SqlPiece::kBlank) continue;
                if (upper(unquoted(item, *p)) == key) return none;
                break;
            }
        }
        if (given == 0) return none;
    }

    // The conditions: the first table's own, and equalities that reach the other tables.
    std::vector<std::string> own;
    std::vector<std::vector<std::string>> reached(from.names.size()), on(from.names.size());
    if (wherePos != std::string::npos) {
        std::string where = trimmedText(sql.substr(wherePos + 5, shape.orderBy - wherePos - 5));
        std::vector<std::string> conjuncts;
        size_t start = 0;
        for (const SqlWord& w : topLevelWords(where)) {
            // BETWEEN would be split at its own AND, so it refuses the statement along with OR,
            // XOR and CASE; otherwise each top-level AND ends one conjunct.
            if (w.upper == "OR" || w.upper == "XOR" || w.upper == "BETWEEN" || w.upper == "CASE")
                return none;
            if (w.upper != "AND") continue;
            conjuncts.push_back(trimmedText(std::string_view(where).substr(start, w.pos - start)));
            start = w.pos + 3;
        }
        conjuncts.push_back(trimmedText(std::string_view(where).substr(start)));
        for (const std::string& c : conjuncts) {
            std::vector<NameRef> refs;
            // An empty conjunct, from a leading, trailing or doubled AND, refuses the statement.
            if (c.empty() || !nameRefs(c, refs)) return none;
            bool others = false;
            // A conjunct whose names all belong to the first table or are keywords stays with the
            // first table; a single name that cannot be placed refuses the statement.
            for (const NameRef& r : refs) {
                int t = from.owner(r);
                if (t == -2) return none;
                others = others || t > 0;
            }
            if (!others) {
                own.push_back(c);
                continue;
            }
            std::string left, right;
            NameRef a, b;
            int ta = -1, tb = -1;
            // A conjunct reaching another table must be one equality between a first-table column
            // and another table's column, in either order; the sides are swapped when the other
            // table's column comes first.
            if (!splitEquality(c, left, right) || !columnOf(left, from, a, ta) ||
                !columnOf(right, from, b, tb))
                return none;
            if (ta > 0) {
                std::swap(a, b);
                std::swap(ta, tb);
            }
            if (ta != 0 || tb <= 0) return none;
            // Values of different types may be equal in more than one way.
            const TableDef* firstDef = tableDef(first);
            const TableDef* otherDef = tableDef(from.numbers[static_cast<size_t>(tb)]);
            // Both indexes are found here because columnOf only succeeds for a name that
            // fieldIndex finds in its table.
            int fa = fieldIndex(first, a.name);
            int fb = fieldIndex(from.numbers[static_cast<size_t>(tb)], b.name);
            if (firstDef->fields[fa].type != otherDef->fields[fb].type) return none;
            reached[static_cast<size_t>(tb)].push_back(upper(b.name));
            on[static_cast<size_t>(tb)].push_back(c);
        }
    }
    FirstTableKeys keys;
    for (size_t t = 1; t < from.names.size(); ++t) {
        if (reached[t].empty()) return none;  // every row of it would join
        std::string equalities;
        for (const std::string& c : on[t]) equalities += (equalities.empty() ? "" : " AND ") + c;
        keys.reached.push_back({from.names[t], reached[t], equalities});
    }
    std::string list;
    // Keys keep their ORDER BY spelling and take the given quote; each own conjunct is
    // parenthesized and joined by AND.
    for (const std::string& key : keyWritten)
        list += (list.empty() ? "" : ", ") + std::string(quote) + key + std::string(quote);
    std::string condition;
    for (const std::string& c : own)
        condition += (condition.empty() ? "" : " AND ") + ("(" + c + ")");
    keys.table = from.names[0];
    keys.where = condition;
    // With keys a, b, quote "`" and own conjunct x > 1 on table T, the text is "SELECT `a`, `b`
    // FROM `T` WHERE (x > 1)".
    keys.sql = "SELECT " + list + " FROM " + std::string(quote) + from.names[0] +
               std::string(quote) + (condition.empty() ? "" : " WHERE " + condition);
    return keys;
}

}  // namespace kerto
