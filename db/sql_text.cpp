#include "db/sql_text.h"

#include <cctype>

#include "db/connection.h"
#include "rtl/settings.h"

namespace kerto {
namespace {

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80);
}

// Index just past the literal or quoted identifier that starts at i.
size_t skipQuoted(std::string_view s, size_t i) {
    char q = s[i];
    for (size_t j = i + 1; j < s.size(); ++j) {
        if (s[j] == q) {
            if (j + 1 < s.size() && s[j + 1] == q) {
                ++j;  // doubled delimiter
                continue;
            }
            return j + 1;
        }
    }
    return s.size();
}

struct Word {
    size_t pos;
    std::string upper;
};

// Words outside literals and parentheses, upper-cased, with their positions.
std::vector<Word> topLevelWords(std::string_view s) {
    std::vector<Word> words;
    int depth = 0;
    for (size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c == '\'' || c == '"' || c == '`') {
            i = skipQuoted(s, i);
        } else if (c == '(') {
            ++depth, ++i;
        } else if (c == ')') {
            --depth, ++i;
        } else if (isWordChar(c)) {
            size_t start = i;
            while (i < s.size() && isWordChar(s[i])) ++i;
            if (depth == 0) {
                std::string w(s.substr(start, i - start));
                for (char& ch : w)
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                words.push_back({start, std::move(w)});
            }
        } else {
            ++i;
        }
    }
    return words;
}

std::string trimmed(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

}  // namespace

std::string quoteValue(std::string_view value) {
    std::string delimiter = setting(kSetCharDelimiter, "");
    if (delimiter.empty()) delimiter = "'";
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

std::string rewriteQuotes(std::string_view sql, std::string_view quoteChar) {
    std::string out;
    out.reserve(sql.size());
    for (size_t i = 0; i < sql.size();) {
        char c = sql[i];
        if (c == '\'') {
            size_t end = skipQuoted(sql, i);
            out.append(sql.substr(i, end - i));
            i = end;
        } else if (c == '`') {
            out.append(quoteChar.empty() ? std::string_view("`") : quoteChar);
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string adaptSql(std::string_view sql, int dialect) {
    if (dialect != kDialectSqlite) return std::string(sql);
    std::string out;
    out.reserve(sql.size() + 8);
    for (size_t i = 0; i < sql.size();) {
        char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            size_t end = skipQuoted(sql, i);
            out.append(sql.substr(i, end - i));
            i = end;
            continue;
        }
        if (!isWordChar(c)) {
            out += c;
            ++i;
            continue;
        }
        size_t start = i;
        while (i < sql.size() && isWordChar(sql[i])) ++i;
        std::string word(sql.substr(start, i - start));
        size_t next = i;
        while (next < sql.size() && std::isspace(static_cast<unsigned char>(sql[next]))) ++next;
        bool call = next < sql.size() && sql[next] == '(' && (start == 0 || sql[start - 1] != '.');
        std::string upper = asciiUpper(word);
        if (call && (upper == "LEFT" || upper == "RIGHT"))
            out += "\"" + asciiLower(word) + "\"";
        else
            out += word;
    }
    return out;
}

SelectShape selectShape(std::string_view sql) {
    SelectShape shape;
    std::vector<Word> words = topLevelWords(sql);
    size_t first = 0;
    while (first < sql.size() &&
           (std::isspace(static_cast<unsigned char>(sql[first])) || sql[first] == '('))
        ++first;
    size_t end = first;
    while (end < sql.size() && isWordChar(sql[end])) ++end;
    std::string head(sql.substr(first, end - first));
    for (char& ch : head) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    shape.isSelect = head == "SELECT" || head == "WITH";
    if (!shape.isSelect) return shape;
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k].upper;
        if (w == "LIMIT" || w == "OFFSET" || w == "FETCH" || w == "INTO" || w == "FOR" ||
            w == "LOCK" || w == "PROCEDURE")
            shape.hasLimit = true;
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
    std::vector<Word> words = topLevelWords(sql);
    size_t from = std::string::npos, end = sql.size();
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k].upper;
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
    std::vector<Word> words = topLevelWords(sql);
    if (words.empty() || words[0].upper != "SELECT") return std::string(sql);
    size_t after = words[0].pos + 6;
    if (words.size() > 1 && (words[1].upper == "DISTINCT" || words[1].upper == "ALL" ||
                             words[1].upper == "DISTINCTROW"))
        after = words[1].pos + words[1].upper.size();
    return std::string(sql.substr(0, after)) + " STRAIGHT_JOIN" + std::string(sql.substr(after));
}

std::vector<std::string> splitTopLevel(std::string_view text, char separator) {
    std::vector<std::string> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\'' || c == '"' || c == '`') {
            i = skipQuoted(text, i);
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == separator && depth == 0) {
            parts.push_back(trimmed(text.substr(start, i - start)));
            start = i + 1;
        }
        ++i;
    }
    parts.push_back(trimmed(text.substr(start)));
    return parts;
}

std::string reverseOrderList(std::string_view orderList) {
    std::string out;
    for (const std::string& key : splitTopLevel(orderList)) {
        if (key.empty()) return {};
        std::vector<Word> words = topLevelWords(key);
        if (words.empty()) return {};
        for (const Word& w : words)
            if (w.upper == "NULLS") return {};
        const Word& last = words.back();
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
