/*
 * Scans SQL text into a flat list of pieces, each a literal, quoted name, word, blank, parenthesis
 * or single other character with its parenthesis depth, and builds most other helpers on that
 * scan. Quoting helpers write values with the configured string delimiter and requote names;
 * condition helpers fill placeholders, build LIKE tests and join conditions with AND. Shape
 * helpers find top-level words, a SELECT's ORDER BY and FROM list, and rewrite statements. Each
 * scan reads the delimiter setting again, so changing it changes which quotes open literals.
 */
#include "db/sql_text.h"

#include <cctype>

#include "db/connection.h"
#include "rtl/settings.h"

namespace kerto {
namespace {

bool isWordChar(char c) {
    // Bytes with the high bit set count as word characters, so non-ASCII names stay one word.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80);
}

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string stringDelimiter() {
    // An empty delimiter setting means the single quote.
    std::string delimiter = setting(kSetCharDelimiter, "");
    return delimiter.empty() ? "'" : delimiter;
}

// Index just past the literal or quoted name that starts at i, or the end of the text when
// it is never closed.
size_t closingEnd(std::string_view s, size_t i) {
    // A doubled delimiter is part of the text, so 'it''s' ends after its last quote, not at the
    // quote after "it".
    const char q = s[i];
    for (size_t j = i + 1; j < s.size(); ++j) {
        if (s[j] != q) continue;
        if (j + 1 < s.size() && s[j + 1] == q) {
            ++j;  // a doubled delimiter
            continue;
        }
        return j + 1;
    }
    return s.size();
}

std::string_view textOf(std::string_view s, const SqlPiece& p) {
    return s.substr(p.begin, p.end - p.begin);
}

bool isChar(std::string_view s, const SqlPiece& p, char c) {
    return p.kind == SqlPiece::kOther && s[p.begin] == c;
}

// A quoted name between the quote character: the name's own delimiters taken off (doubled
// ones undone) and the new quote character doubled inside. An empty quote character leaves
// the name bare.
std::string requoted(std::string_view piece, std::string_view quoteChar) {
    // Doubled old delimiters are undone and the new quote is doubled: "a""b" in double quotes,
    // requoted with a backtick, becomes `a"b`.
    const char d = piece[0];
    std::string out(quoteChar);
    bool closed = false;
    for (size_t j = 1; j < piece.size(); ++j) {
        char c = piece[j];
        if (c == d) {
            if (j + 1 < piece.size() && piece[j + 1] == d) {
                ++j;
            } else {
                closed = true;
                break;
            }
        }
        // Only a one-character quote is doubled; an unclosed name gets no closing quote.
        if (quoteChar.size() == 1 && c == quoteChar[0]) out += c;
        out += c;
    }
    if (closed) out += quoteChar;
    return out;
}

// The text with the names between the given delimiters requoted.
std::string requoteNames(std::string_view sql, std::string_view quoteChar,
                         std::string_view delimiters) {
    std::string out;
    out.reserve(sql.size());
    for (const SqlPiece& p : scanSql(sql)) {
        std::string_view text = textOf(sql, p);
        // Only quoted names opened by one of the delimiters are rewritten; literals and other text
        // are copied unchanged.
        if (p.kind == SqlPiece::kQuotedName && delimiters.find(text[0]) != std::string_view::npos)
            out += requoted(text, quoteChar);
        else
            out += text;
    }
    return out;
}

std::string trimmed(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && isBlank(s[a])) ++a;
    while (b > a && isBlank(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

// The pieces of the text without the blanks around it.
std::vector<SqlPiece> innerPieces(std::string_view text) {
    std::vector<SqlPiece> pieces = scanSql(text);
    while (!pieces.empty() && pieces.back().kind == SqlPiece::kBlank) pieces.pop_back();
    if (!pieces.empty() && pieces.front().kind == SqlPiece::kBlank) pieces.erase(pieces.begin());
    return pieces;
}

bool isNamePiece(std::string_view s, const SqlPiece& p) {
    if (p.kind == SqlPiece::kWord) return !std::isdigit(static_cast<unsigned char>(s[p.begin]));
    // A name that is never closed is no name.
    return p.kind == SqlPiece::kQuotedName && p.end - p.begin >= 3 && s[p.end - 1] == s[p.begin];
}

// Whether a condition joined to others by AND must be put in parentheses.
bool hasTopLevelOr(std::string_view condition) {
    // An OR inside parentheses is already grouped and does not count; a top-level "||" counts as
    // OR too.
    for (const SqlWord& w : topLevelWords(condition))
        if (w.upper == "OR" || w.upper == "XOR") return true;
    std::vector<SqlPiece> pieces = scanSql(condition);
    for (size_t k = 0; k + 1 < pieces.size(); ++k)
        if (pieces[k].depth == 0 && isChar(condition, pieces[k], '|') &&
            isChar(condition, pieces[k + 1], '|'))
            return true;
    return false;
}

}  // namespace

// Doubles each occurrence of the delimiter and wraps the value in it: with the single quote, it's
// becomes 'it''s'. A delimiter of several characters is matched and doubled as a whole.
std::string quoteValue(std::string_view value) {
    const std::string delimiter = stringDelimiter();
    std::string out = delimiter;
    for (size_t i = 0; i < value.size();) {
        if (value.compare(i, delimiter.size(), delimiter) == 0) {
            out += delimiter;
            out += delimiter;
            i += delimiter.size();
        } else {
            out += value[i++];
        }
    }
    out += delimiter;
    return out;
}

// Fills each %s in order with the next value, quoted; a placeholder written inside a literal
// ('%s') is replaced whole, so the value is not quoted twice. Placeholders beyond the values get
// an empty literal.
std::string fillCondition(std::string_view conditionTemplate,
                          const std::vector<std::string>& values, std::string_view quoteChar) {
    // Backtick names are requoted first, so the scan below sees the text as it will be sent.
    const std::string text = rewriteQuotes(conditionTemplate, quoteChar);
    std::size_t next = 0;
    auto value = [&]() {
        return quoteValue(next < values.size() ? std::string_view(values[next++]) : "");
    };
    std::string out;
    // Bare text is filled at each literal, so a %s inside another literal, such as 'a%sb', stays
    // as written.
    std::string outside;  // text between literals, its bare placeholders filled when it ends
    auto flush = [&]() {
        for (std::size_t at = 0; at < outside.size();) {
            const std::size_t found = outside.find("%s", at);
            out += outside.substr(at, found == std::string::npos ? std::string::npos : found - at);
            if (found == std::string::npos) break;
            out += value();
            at = found + 2;
        }
        outside.clear();
    };
    for (const SqlPiece& p : scanSql(text)) {
        const std::string_view piece = textOf(text, p);
        if (p.kind != SqlPiece::kLiteral) {
            outside += piece;
            continue;
        }
        flush();
        // A placeholder literal is four characters with matching ends, like '%s'.
        const bool placeholder =
            piece.size() == 4 && piece.substr(1, 2) == "%s" && piece.front() == piece.back();
        if (placeholder)
            out += value();
        else
            out += piece;
    }
    flush();
    return out;
}

std::string likeLiteral(std::string_view value) {
    std::string out;
    for (char c : value) {
        // Escapes %, _ and the escape character itself so each matches only itself.
        if (c == '%' || c == '_' || c == kLikeEscape) out += kLikeEscape;
        out += c;
    }
    return out;
}

// The escaped value is wrapped in % on both sides and quoted, and the ESCAPE clause names the
// escape character, so the value matches anywhere in the expression.
std::string likeContains(std::string_view expression, std::string_view value) {
    return std::string(expression) + " like (" + quoteValue("%" + likeLiteral(value) + "%") +
           ") escape " + quoteValue(std::string(1, kLikeEscape));
}

// Pieces cover the text in order with no gaps, so joining their texts gives it back. A piece's
// depth counts the open parentheses before it; a ')' gets the depth left after it closes, so it
// shares the depth of its '('. Unclosed literals and names run to the end.
std::vector<SqlPiece> scanSql(std::string_view sql) {
    const std::string delimiter = stringDelimiter();
    const char literalQuote = delimiter.size() == 1 ? delimiter[0] : '\'';
    std::vector<SqlPiece> pieces;
    int depth = 0;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        SqlPiece piece{SqlPiece::kOther, i, i + 1, depth};
        // The single quote always opens a literal, and so does a one-character delimiter setting;
        // a double-quote setting makes double quotes literals, since this test comes first.
        if (c == '\'' || c == literalQuote) {
            piece.kind = SqlPiece::kLiteral;
            piece.end = closingEnd(sql, i);
        } else if (c == '`' || c == '"') {
            piece.kind = SqlPiece::kQuotedName;
            piece.end = closingEnd(sql, i);
        } else if (isWordChar(c)) {
            piece.kind = SqlPiece::kWord;
            while (piece.end < sql.size() && isWordChar(sql[piece.end])) ++piece.end;
        } else if (isBlank(c)) {
            piece.kind = SqlPiece::kBlank;
            while (piece.end < sql.size() && isBlank(sql[piece.end])) ++piece.end;
        } else if (c == '(') {
            piece.kind = SqlPiece::kOpen;
            ++depth;
        } else if (c == ')') {
            piece.kind = SqlPiece::kClose;
            piece.depth = --depth;
        }
        // Any other character, such as a comma or operator, stays a one-character kOther piece.
        pieces.push_back(piece);
        i = piece.end;
    }
    return pieces;
}

std::vector<SqlWord> topLevelWords(std::string_view sql) {
    std::vector<SqlWord> words;
    for (const SqlPiece& p : scanSql(sql))
        if (p.kind == SqlPiece::kWord && p.depth == 0)
            words.push_back({p.begin, asciiUpper(textOf(sql, p))});
    return words;
}

bool hasStatementSeparator(std::string_view sql) {
    for (const SqlPiece& p : scanSql(sql))
        if (isChar(sql, p, ';')) return true;
    return false;
}

// Splits only at separators outside parentheses and literals and trims each part: with ',', "a,
// f(b, c)" gives "a" and "f(b, c)"; an empty text gives one empty part.
std::vector<std::string> splitTopLevel(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (const SqlPiece& p : scanSql(text)) {
        if (p.depth == 0 && isChar(text, p, separator)) {
            parts.push_back(trimmed(text.substr(start, p.begin - start)));
            start = p.end;
        }
    }
    parts.push_back(trimmed(text.substr(start)));
    return parts;
}

std::string rewriteQuotes(std::string_view sql, std::string_view quoteChar) {
    // Only backtick names are rewritten; an empty quote character leaves them in backticks.
    return requoteNames(sql, quoteChar.empty() ? std::string_view("`") : quoteChar, "`");
}

std::string rewriteNameQuotes(std::string_view sql, std::string_view quoteChar) {
    // Backtick and double-quoted names are rewritten; an empty quote character leaves them bare.
    return requoteNames(sql, quoteChar, "`\"");
}

bool isColumnReference(std::string_view text) {
    std::vector<SqlPiece> pieces = innerPieces(text);
    // name, table.name or database.table.name
    if (pieces.empty() || pieces.size() > 5 || pieces.size() % 2 == 0) return false;
    for (size_t k = 0; k < pieces.size(); ++k) {
        bool ok = k % 2 == 0 ? isNamePiece(text, pieces[k]) : isChar(text, pieces[k], '.');
        if (!ok) return false;
    }
    return true;
}

std::string quoteColumn(std::string_view text, std::string_view quoteChar) {
    // A plain reference has each part quoted, e.g. t.a becomes `t`.`a` with the backtick; any
    // other text only has its quoted names requoted, then is trimmed.
    if (!isColumnReference(text)) return trimmed(rewriteNameQuotes(text, quoteChar));
    std::string out;
    for (const SqlPiece& p : innerPieces(text)) {
        std::string_view piece = textOf(text, p);
        if (p.kind == SqlPiece::kWord)
            out += std::string(quoteChar) + std::string(piece) + std::string(quoteChar);
        else if (p.kind == SqlPiece::kQuotedName)
            out += requoted(piece, quoteChar);
        else
            out += piece;
    }
    return out;
}

std::string andConditions(const std::vector<std::string>& conditions) {
    std::vector<std::string> parts;
    for (const std::string& c : conditions)
        if (std::string t = trimmed(c); !t.empty()) parts.push_back(std::move(t));
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += " and ";
        // Blank conditions are dropped; a part with a top-level OR is parenthesized only when
        // others join it: "a or b" and "c" give "(a or b) and c".
        out += parts.size() > 1 && hasTopLevelOr(part) ? "(" + part + ")" : part;
    }
    return out;
}

std::string adaptSql(std::string_view sql, int dialect) {
    // Only SQLite is changed: a call to LEFT or RIGHT, even with a blank before its parenthesis,
    // becomes a quoted lower-case name such as "left"(, while t.left( is left alone.
    if (dialect != kDialectSqlite) return std::string(sql);
    std::vector<SqlPiece> pieces = scanSql(sql);
    std::string out;
    out.reserve(sql.size() + 8);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const SqlPiece& p = pieces[k];
        std::string_view text = textOf(sql, p);
        if (p.kind == SqlPiece::kWord) {
            const std::string upper = asciiUpper(text);
            size_t next = k + 1;
            if (next < pieces.size() && pieces[next].kind == SqlPiece::kBlank) ++next;
            const bool call = next < pieces.size() && pieces[next].kind == SqlPiece::kOpen &&
                              !(k > 0 && isChar(sql, pieces[k - 1], '.'));
            if (call && (upper == "LEFT" || upper == "RIGHT")) {
                out += "\"" + asciiLower(text) + "\"";
                continue;
            }
        }
        out += text;
    }
    return out;
}

// Replaces each literal right after '=', '<' or '>' with ? and collects its value with doubled
// delimiters undone; other literals stay. E.g. a = 'x''y' and b like 'z' gives a = ? and b like
// 'z' with the value x'y.
std::string literalsAsMarkers(std::string_view sql, std::vector<std::string>& values) {
    values.clear();
    const std::vector<SqlPiece> pieces = scanSql(sql);
    std::string out;
    out.reserve(sql.size());
    const SqlPiece* before = nullptr;  // the last piece that is not blank
    for (const SqlPiece& p : pieces) {
        std::string_view text = textOf(sql, p);
        const bool compared = before && before->kind == SqlPiece::kOther &&
                              std::string_view("=<>").find(sql[before->begin]) !=
                                  std::string_view::npos;
        if (p.kind == SqlPiece::kLiteral && compared) {
            const char delimiter = text.front();
            std::string value;
            bool closed = false;
            for (size_t i = 1; i < text.size(); ++i) {
                if (text[i] != delimiter) {
                    value += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == delimiter) {
                    value += delimiter;  // a doubled delimiter stands for one
                    ++i;
                } else {
                    closed = i + 1 == text.size();
                    break;
                }
            }
            // An unclosed compared literal gives back the whole text unchanged with no values.
            if (!closed) {
                values.clear();
                return std::string(sql);
            }
            values.push_back(std::move(value));
            out += '?';
        } else {
            out += text;
        }
        if (p.kind != SqlPiece::kBlank) before = &p;
    }
    return out;
}

SelectShape selectShape(std::string_view sql) {
    SelectShape shape;
    std::string head;
    for (const SqlPiece& p : scanSql(sql)) {
        // The first word after blanks and opening parentheses decides, so "(SELECT" and "WITH"
        // both count.
        if (p.kind == SqlPiece::kBlank || p.kind == SqlPiece::kOpen) continue;
        if (p.kind == SqlPiece::kWord) head = asciiUpper(textOf(sql, p));
        break;
    }
    shape.isSelect = head == "SELECT" || head == "WITH";
    if (!shape.isSelect) return shape;
    std::vector<SqlWord> words = topLevelWords(sql);
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k].upper;
        if (w == "LIMIT" || w == "OFFSET" || w == "FETCH" || w == "INTO" || w == "FOR" ||
            w == "LOCK" || w == "PROCEDURE")
            shape.hasLimit = true;
        // The last top-level ORDER BY is kept; its list is all the text after the two letters of
        // BY.
        if (w == "ORDER" && k + 1 < words.size() && words[k + 1].upper == "BY") {
            shape.orderBy = words[k].pos;
            size_t listStart = words[k + 1].pos + 2;
            shape.orderList = trimmed(sql.substr(listStart));
        }
        // A later set operation or clause makes an earlier ORDER BY an inner one.
        if (w == "UNION" || w == "EXCEPT" || w == "INTERSECT") {
            shape.orderBy = std::string::npos;
            shape.orderList.clear();
        }
    }
    // An ORDER BY inside a statement with a top-level clause after it is not ours to turn.
    if (shape.hasLimit) {
        shape.orderBy = std::string::npos;
        shape.orderList.clear();
    }
    return shape;
}

std::vector<std::string> fromTableList(std::string_view sql) {
    std::vector<SqlWord> words = topLevelWords(sql);
    size_t from = std::string::npos, end = sql.size();
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k].upper;
        // The list runs from after FROM to the first of WHERE, GROUP, ORDER, HAVING, LIMIT or
        // UNION; JOIN, ON, USING or AS give no list.
        if (from == std::string::npos) {
            if (w == "FROM") from = words[k].pos + 4;
        } else if (w == "WHERE" || w == "GROUP" || w == "ORDER" || w == "HAVING" || w == "LIMIT" ||
                   w == "UNION" || w == "JOIN" || w == "ON" || w == "USING" || w == "AS") {
            if (w == "JOIN" || w == "ON" || w == "USING" || w == "AS") return {};
            end = words[k].pos;
            break;
        }
    }
    if (from == std::string::npos) return {};
    std::vector<std::string> tables;
    for (std::string part : splitTopLevel(sql.substr(from, end - from))) {
        // One pair of surrounding quotes comes off: "`a`, b" gives a and b.
        if (part.size() >= 2 && (part.front() == '`' || part.front() == '"') &&
            part.back() == part.front())
            part = part.substr(1, part.size() - 2);
        if (part.empty()) return {};
        for (char c : part)
            if (!isWordChar(c)) return {};  // an alias, a subquery or an expression
        tables.push_back(part);
    }
    return tables;
}

std::string withStraightJoin(std::string_view sql) {
    std::vector<SqlWord> words = topLevelWords(sql);
    if (words.empty() || words[0].upper != "SELECT") return std::string(sql);
    // STRAIGHT_JOIN goes after SELECT, or after a DISTINCT, ALL or DISTINCTROW that follows it:
    // "SELECT DISTINCT a" becomes "SELECT DISTINCT STRAIGHT_JOIN a".
    size_t after = words[0].pos + 6;
    if (words.size() > 1 && (words[1].upper == "DISTINCT" || words[1].upper == "ALL" ||
                             words[1].upper == "DISTINCTROW"))
        after = words[1].pos + words[1].upper.size();
    return std::string(sql.substr(0, after)) + " STRAIGHT_JOIN" + std::string(sql.substr(after));
}

// Writes every key with the opposite direction spelled out: "a, b DESC" gives "a DESC, b ASC". A
// key with NULLS, or an empty key, gives an empty result.
std::string reverseOrderList(std::string_view orderList) {
    std::string out;
    for (const std::string& key : splitTopLevel(orderList)) {
        if (key.empty()) return {};
        std::vector<SqlWord> words = topLevelWords(key);
        if (words.empty()) return {};
        for (const SqlWord& w : words)
            if (w.upper == "NULLS") return {};
        const SqlWord& last = words.back();
        bool lastIsDirection = last.upper == "ASC" || last.upper == "DESC";
        bool descending = lastIsDirection && last.upper == "DESC";
        std::string expr =
            lastIsDirection ? trimmed(std::string_view(key).substr(0, last.pos)) : key;
        if (expr.empty()) return {};
        if (!out.empty()) out += ", ";
        out += expr;
        out += descending ? " ASC" : " DESC";
    }
    return out;
}

}  // namespace kerto
