#include "lists/relation.h"

#include <cctype>
#include <optional>

#include "browse/table_browser.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "rtl/format.h"

namespace kerto {
namespace {

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || (c & 0x80);
}

std::string withoutBackQuotes(const std::string& name) {
    if (name.size() > 2 && name.front() == '`' && name.back() == '`')
        return name.substr(1, name.size() - 2);
    return name;
}

// The value of the master's current row in the column the name stands for; none when no
// column has that expression.
std::optional<std::string> masterValue(const TableBrowser& master, const std::string& name) {
    for (size_t c = 0; c < master.columns.size(); ++c) {
        const std::string& e = master.columns[c].expression;
        if (e != name && withoutBackQuotes(e) != name) continue;
        std::string value = master.value(static_cast<int>(c));
        if (value.size() > 10 && value[4] == '-' && value[7] == '-' && value[10] == ' ')
            value.resize(10);  // a date loses its time
        return value;
    }
    return std::nullopt;
}

class Filler {
  public:
    explicit Filler(const TableBrowser& master)
        : master_(master), delimiter_(quoteValue("").substr(0, quoteValue("").size() / 2)) {}

    bool refused() const { return refused_; }

    // A piece of the template: a string literal (delimiters included) or text between them.
    std::string fill(const std::string& text, bool literal) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            size_t close = i + 1;
            if (text[i] == '<')
                while (close < text.size() && isNameChar(text[close])) ++close;
            if (text[i] != '<' || close == i + 1 || close >= text.size() || text[close] != '>') {
                out += text[i];
                continue;
            }
            out += value(text.substr(i + 1, close - i - 1), literal ? text[0] : 0);
            i = close;
        }
        return out;
    }

  private:
    // The text that stands for the placeholder; `literalQuote` is the delimiter of the literal
    // it stands in, 0 outside literals.
    std::string value(const std::string& name, char literalQuote) {
        const std::optional<std::string> found = masterValue(master_, name);
        if (!found) return refuse();
        if (!literalQuote) return isNumberText(*found) ? trim(*found) : refuse();
        // Doubling the settings' delimiter keeps a value inside a literal of that delimiter
        // only; in a literal of the other quote a value holding either one is refused.
        if (std::string(1, literalQuote) != delimiter_ &&
            (found->find(literalQuote) != std::string::npos ||
             found->find(delimiter_) != std::string::npos))
            return refuse();
        const std::string quoted = quoteValue(*found);
        return quoted.substr(delimiter_.size(), quoted.size() - 2 * delimiter_.size());
    }

    std::string refuse() {
        refused_ = true;
        return {};
    }

    const TableBrowser& master_;
    std::string delimiter_;
    bool refused_ = false;
};

}  // namespace

std::string fillRelation(const std::string& relation, const TableBrowser& master) {
    Filler filler(master);
    std::string out;
    std::string outside;  // text between literals and quoted names, filled when it ends
    for (const SqlPiece& p : scanSql(relation)) {
        const std::string text = relation.substr(p.begin, p.end - p.begin);
        if (p.kind != SqlPiece::kLiteral && p.kind != SqlPiece::kQuotedName) {
            outside += text;
            continue;
        }
        out += filler.fill(outside, false);
        outside.clear();
        out += p.kind == SqlPiece::kLiteral ? filler.fill(text, true) : text;
    }
    out += filler.fill(outside, false);
    return filler.refused() ? kNoRowCondition : out;
}

}  // namespace kerto
