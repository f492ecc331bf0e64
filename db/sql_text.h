// Small helpers for composing SQL texts, and the one scanner that knows where the literals,
// quoted names and parentheses of a text begin and end. Everything that walks SQL text goes
// through scanSql, so that no two readers of the same text can disagree about it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kerto {

// A value as a string literal: between the string delimiter of the settings, with every
// delimiter inside doubled. This is the one way a value enters SQL text.
std::string quoteValue(std::string_view value);

// A condition template with its values put in: back-quoted names in the quote character (as
// rewriteQuotes does), then each placeholder, a literal '%s' or a bare %s, replaced in turn by
// the next value as a literal (quoteValue). Placeholders without a value get the empty text;
// a "%s" inside a longer literal is left alone.
std::string fillCondition(std::string_view conditionTemplate,
                          const std::vector<std::string>& values, std::string_view quoteChar);

// The escape character of the LIKE patterns the program writes. Not the backslash: with it
// the statement would depend on the server's backslash mode.
inline constexpr char kLikeEscape = '!';
// A value inside a LIKE pattern that matches only itself: wildcards and the escape escaped.
std::string likeLiteral(std::string_view value);
// "<expression> like (<'%value%'>) escape '!'": the expression contains the value.
std::string likeContains(std::string_view expression, std::string_view value);

// --- scanning ---

// One piece of SQL text.
struct SqlPiece {
    enum Kind {
        kLiteral,     // a string literal, delimiters included
        kQuotedName,  // a name between back-quotes or double quotes, delimiters included
        kWord,        // letters, digits, '_' and the bytes of UTF-8 letters
        kOpen,        // "("
        kClose,       // ")"
        kBlank,       // a run of white space
        kOther,       // any other single character
    };
    Kind kind;
    size_t begin;  // first byte
    size_t end;    // one past the last byte
    int depth;     // parentheses open around the piece; a parenthesis counts outside itself
};

// The text cut into pieces, in order, covering every byte. String literals are delimited by
// ' and by the string delimiter of the settings (the one quoteValue writes); names by ` and ",
// unless " is the string delimiter. A doubled delimiter belongs to its literal or name; one
// that is never closed runs to the end of the text.
std::vector<SqlPiece> scanSql(std::string_view sql);

// A word outside literals, quoted names and parentheses, upper-cased, with its position.
struct SqlWord {
    size_t pos;
    std::string upper;
};
std::vector<SqlWord> topLevelWords(std::string_view sql);

// True when the text holds ";" outside its literals and quoted names, that is, where a second
// statement could begin.
bool hasStatementSeparator(std::string_view sql);

// Splits at top-level commas (outside parentheses and literals).
std::vector<std::string> splitTopLevel(std::string_view text, char separator = ',');

// --- rewriting ---

// Turns the back-quotes around identifiers into the driver's quote character; quotes inside
// string literals are left alone.
std::string rewriteQuotes(std::string_view sql, std::string_view quoteChar);
// Like rewriteQuotes, for texts that users write (list definitions), where a name may also
// stand between double quotes: both kinds become the driver's quote character.
std::string rewriteNameQuotes(std::string_view sql, std::string_view quoteChar);

// True when the text is a plain column name, perhaps qualified by its table ("BT_01",
// "`t011`.BT_01"), rather than an expression, a number or a keyword phrase.
bool isColumnReference(std::string_view text);
// A column reference with every part between the driver's quote character
// ("t011.`BT_01`" -> "`t011`.`BT_01`"); other texts go through rewriteNameQuotes.
std::string quoteColumn(std::string_view text, std::string_view quoteChar);

// The conditions joined by AND, empty ones left out. A condition that has OR, XOR or || at
// its top level is put in parentheses, so that it stays one condition beside the others.
std::string andConditions(const std::vector<std::string>& conditions);

// The statement in the form the driver of the dialect understands. For SQLite the MySQL
// functions LEFT() and RIGHT(), whose names are keywords there, are called by their quoted
// names (the program's SQLite extension defines them). Other dialects get the text as it is.
std::string adaptSql(std::string_view sql, int dialect);

// The statement with each string literal that follows a comparison operator ("=", "<", ">",
// "<>", "!=", "<=", ">=") turned into a parameter marker, and the literals' values (delimiters
// off, doubled delimiters single) in the order of the markers: the same statement with other
// values then has the same text. A text whose literal never closes comes back unchanged.
std::string literalsAsMarkers(std::string_view sql, std::vector<std::string>& values);

// --- reading statements ---

// A top-level view of a SELECT text, used to read it in slices.
struct SelectShape {
    bool isSelect = false;               // begins with SELECT or WITH
    bool hasLimit = false;               // has LIMIT, FOR UPDATE, INTO or similar at the top level
    size_t orderBy = std::string::npos;  // where the top-level ORDER BY begins
    std::string orderList;               // the text after ORDER BY
};
SelectShape selectShape(std::string_view sql);

// The tables of a top-level FROM that is a plain comma list of names ("t011, t110"), without
// their quotes; empty for anything else (joins, subqueries, aliases).
std::vector<std::string> fromTableList(std::string_view sql);
// The statement with STRAIGHT_JOIN after its SELECT (and DISTINCT), so that MariaDB joins the
// tables in the order written.
std::string withStraightJoin(std::string_view sql);

// The ORDER BY list with each key's direction turned round; empty when it cannot be done
// safely (NULLS FIRST/LAST, for instance).
std::string reverseOrderList(std::string_view orderList);

}  // namespace kerto
