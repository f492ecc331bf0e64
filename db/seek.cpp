#include "db/seek.h"

#include <cctype>

#include "db/sql_text.h"

namespace kerto {
namespace {

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80);
}

// The bare name of a column reference ("a", "`a`", "\"a\"", "t.a", "`t`.`a`"), or empty.
std::string bareColumn(std::string_view expr) {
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
    return numeric && isPlainNumber(value) ? value : quoteValue(value);
}

}  // namespace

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
    for (size_t n = keys.size(); n-- > 0;) {
        bool descending = keys[n].descending != reverse;
        std::string column = std::string(quote) + keys[n].column + std::string(quote);
        std::string value = literal(values[n], numeric[n]);
        // NULLs sort first, so going down the order they come after every value.
        std::string nulls = descending ? " OR " + column + " IS NULL" : "";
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

}  // namespace kerto
