/*
 * Unit tests of the SQL text helpers that build and inspect statements as plain strings. They
 * cover quoting values and names, filling condition templates and escaping LIKE patterns. They
 * also cover a single scanner that splits text into literals, quoted names, words and parentheses.
 * The rest test the parsers for select shape, order lists, FROM lists and seek conditions. Most
 * tests are tables of input and expected output, checked case by case. The string delimiter is a
 * global setting, and the tests that change it set it back.
 */
#include "db/sql_text.h"

#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/seek.h"
#include "rtl/settings.h"

namespace kerto {
namespace {

// Only the delimiter is doubled inside the wrapped value, so O'Brien becomes 'O''Brien'.
// Backslash, % and _ pass through unchanged.
TEST(SqlText, QuoteValueDoublesTheDelimiterOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", "''"},       {"Kovács", "'Kovács'"}, {"O'Brien", "'O''Brien'"},
        {"''", "''''''"}, {"a\\b%_", "'a\\b%_'"},  // backslash and wildcards are plain characters
    };
    for (const Case& c : cases) EXPECT_EQ(quoteValue(c.in), c.out) << c.in;
}

TEST(SqlText, QuoteValueFollowsTheDelimiterSetting) {
    // setting returns the previous value, which is written back at the end. The EXPECT between is
    // non-fatal, so the restore runs even if it fails.
    std::string old = setting(kSetCharDelimiter, "\"");
    EXPECT_EQ(quoteValue("a\"b'c"), "\"a\"\"b'c\"");
    setting(kSetCharDelimiter, old);
}

// Back-quoted names switch to the given quote. Back-quotes inside single-quoted literals,
// including one after a doubled '', stay as written.
TEST(SqlText, RewriteQuotesLeavesLiteralsAlone) {
    EXPECT_EQ(rewriteQuotes("select `a` from `t` where `b` = 'x`y'", "\""),
              "select \"a\" from \"t\" where \"b\" = 'x`y'");
    EXPECT_EQ(rewriteQuotes("`a` = 'it''s `q`'", "`"), "`a` = 'it''s `q`'");
}

// Each %s takes the next value, quoted as quoteValue does, and names switch to the given quote. In
// the injection case every single quote is doubled, so the whole value stays one literal. A %s
// inside another literal of the template is left as text.
TEST(SqlText, FillConditionQuotesEveryValue) {
    struct Case {
        std::string pattern;
        std::vector<std::string> values;
        std::string quote, sql;
    } cases[] = {
        {"`T111_01` = '%s'", {"00012"}, "`", "`T111_01` = '00012'"},
        {"`T111_01` = '%s'", {"O'Hara"}, "\"", "\"T111_01\" = 'O''Hara'"},
        // A value cannot close its literal and add a condition of its own.
        {"`T115_01` = '%s' and `T115_02` = '%s'",
         {"1' or '1' = '1", "0002"},
         "`",
         "`T115_01` = '1'' or ''1'' = ''1' and `T115_02` = '0002'"},
        // A bare placeholder becomes a literal as well; a missing value is empty.
        {"`A` = %s and `B` = '%s'", {"x"}, "`", "`A` = 'x' and `B` = ''"},
        // Back-quotes inside a value and inside the template's other literals stay.
        {"`A` = '%s' and `B` <> 'a%sb`'", {"`c`"}, "\"", "\"A\" = '`c`' and \"B\" <> 'a%sb`'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillCondition(c.pattern, c.values, c.quote), c.sql) << c.pattern;
}

// likeLiteral puts ! before %, _ and ! itself. likeContains wraps the result in % on both sides,
// quotes it and adds escape '!'. For example, "csavar 5%" becomes '%csavar 5!%%'.
TEST(SqlText, LikeContainsMatchesTheValueItself) {
    EXPECT_EQ(likeLiteral("50%_a!b"), "50!%!_a!!b");
    EXPECT_EQ(likeContains("`T110_02`", "csavar 5%"), "`T110_02` like ('%csavar 5!%%') escape '!'");
    EXPECT_EQ(likeContains("x", "O'B"), "x like ('%O''B%') escape '!'");
}

// The pieces as text, each marked with its kind and depth: L literal, N quoted name, W word,
// ( ) parentheses, _ blanks, O other.
std::string pieces(std::string_view sql) {
    std::string out;
    for (const SqlPiece& p : scanSql(sql)) {
        // p.kind indexes this string, so the kinds must be numbered 0 to 6 in the order L N W ( )
        // _ O.
        static const char kinds[] = "LNW()_O";
        out += std::string(1, kinds[p.kind]) + std::to_string(p.depth) + "[" +
               std::string(sql.substr(p.begin, p.end - p.begin)) + "]";
    }
    return out;
}

// A doubled quote stays inside its piece, and the other kind of quote inside a literal or name is
// plain text. A parenthesis piece has the depth outside it, and the pieces within are one deeper.
// An unclosed literal runs to the end. A stray ) drops the depth to -1 for the rest of the text.
TEST(SqlText, OneScannerForLiteralsNamesAndParentheses) {
    struct Case {
        std::string sql, pieces;
    } cases[] = {
        {"a='x'", "W0[a]O0[=]L0['x']"},
        {"'it''s' or", "L0['it''s']_0[ ]W0[or]"},
        {"`a``b`.\"c\"\"d\"", "N0[`a``b`]O0[.]N0[\"c\"\"d\"]"},
        {"'a`b\"c' `d'e`", "L0['a`b\"c']_0[ ]N0[`d'e`]"},
        {"f(g(1), ')')", "W0[f](0[(]W1[g](1[(]W2[1])1[)]O1[,]_1[ ]L1[')'])0[)]"},
        {"Árvíz_1  \t+", "W0[Árvíz_1]_0[  \t]O0[+]"},
        {"'never closed ) where", "L0['never closed ) where]"},
        {"a)b", "W0[a])-1[)]W-1[b]"},
    };
    for (const Case& c : cases) EXPECT_EQ(pieces(c.sql), c.pieces) << c.sql;

    // With the double quote as the string delimiter, what quoteValue writes is a literal.
    ScopedSetting delimiter(kSetCharDelimiter, "\"");
    EXPECT_EQ(pieces(quoteValue("a\"b")), "L0[\"a\"\"b\"]");
    EXPECT_EQ(rewriteNameQuotes("`x` = \"y\"", "`"), "`x` = \"y\"");
}

// rewriteQuotes converts only back-quoted names, while rewriteNameQuotes also converts
// double-quoted ones. A quote character inside a name is doubled in the new quote: a``b holds two
// back-quotes, which become four. An empty quote gives bare names.
TEST(SqlText, NameQuotesOutsideLiterals) {
    struct Case {
        std::string in, quote, rewritten, names;
    } cases[] = {
        {"`a` = 'x`y\"z'", "\"", "\"a\" = 'x`y\"z'", "\"a\" = 'x`y\"z'"},
        {"\"a\" = `b`", "`", "\"a\" = `b`", "`a` = `b`"},
        {"`a\"b` = 1", "\"", "\"a\"\"b\" = 1", "\"a\"\"b\" = 1"},  // the new quote doubled
        {"\"a``b\"", "`", "\"a``b\"", "`a````b`"},
        {"`t`.`c`", "", "`t`.`c`", "t.c"},  // a driver without quotes gets bare names
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rewriteQuotes(c.in, c.quote), c.rewritten) << c.in;
        EXPECT_EQ(rewriteNameQuotes(c.in, c.quote), c.names) << c.in;
    }
}

// isColumnReference accepts one to three dot-joined identifiers, bare or quoted, with surrounding
// blanks ignored, and quoteColumn requotes each part. In any other text only names already quoted
// get the new quote, and bare words stay as written.
TEST(SqlText, ColumnNamesAreQuotedAndExpressionsStayAsWritten) {
    struct Case {
        std::string in;
        bool name;
        std::string quoted;
    } cases[] = {
        {"BT_01", true, "`BT_01`"},
        {" \"BT_01\" ", true, "`BT_01`"},
        {"t011.BT_01", true, "`t011`.`BT_01`"},
        {"`t011`.\"BT_01\"", true, "`t011`.`BT_01`"},
        {"kerto.t011.BT_01", true, "`kerto`.`t011`.`BT_01`"},
        {"sum(BT_05) AS OSSZ", false, "sum(BT_05) AS OSSZ"},
        {"sum(\"BT_05\") AS \"OSSZ\"", false, "sum(`BT_05`) AS `OSSZ`"},
        {"left(T110_02,3)", false, "left(T110_02,3)"},
        {"BT_05*2", false, "BT_05*2"},
        {"BT_01 AS K", false, "BT_01 AS K"},
        {"'BT_01'", false, "'BT_01'"},
        {"12", false, "12"},
        {"t011.", false, "t011."},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isColumnReference(c.in), c.name) << c.in;
        EXPECT_EQ(quoteColumn(c.in, "`"), c.quoted) << c.in;
    }
}

// Only a ; outside literals and quoted names counts, a trailing one included.
TEST(SqlText, StatementSeparatorOutsideLiteralsAndNames) {
    const struct {
        const char* sql;
        bool separated;
    } cases[] = {
        {"select a from t where b = 1", false},
        {"select a from t where b = ';'", false},
        {"select `a;b` from t where \"c;\" = 'x''; y'", false},
        {"select a from t where b = 1; delete from t", true},
        {"select a from t where b = 'x';", true},
        {"select a from t where b = 'it''s'; drop table t", true},
    };
    for (const auto& c : cases) EXPECT_EQ(hasStatementSeparator(c.sql), c.separated) << c.sql;
}

// Blank conditions are dropped and the rest are trimmed and joined by and. A condition is put in
// parentheses only if others join it and it has or, OR, xor or || outside literals, names and
// parentheses. A lone condition is kept as it is.
TEST(SqlText, ConditionsJoinedByAnd) {
    struct Case {
        std::vector<std::string> in;
        std::string out;
    } cases[] = {
        {{"a = 1", "", " b = 2 "}, "a = 1 and b = 2"},
        {{"a = 1 or b = 2"}, "a = 1 or b = 2"},
        {{"a = 1 OR b = 2", "c = 3"}, "(a = 1 OR b = 2) and c = 3"},
        {{"a xor b", "c"}, "(a xor b) and c"},
        {{"a || b", "c"}, "(a || b) and c"},
        {{"(a or b)", "c in ('x or y')", "`or` = 1"}, "(a or b) and c in ('x or y') and `or` = 1"},
        {{"", " "}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(andConditions(c.in), c.out) << c.out;
}

// For SQLite, left and right before a ( become quoted, lower-case function names. A left join, a
// left after a dot, and a left inside a literal stay; MySQL text is unchanged.
TEST(SqlText, AdaptsMysqlFunctionsForSqlite) {
    std::string sql =
        "select left(`a`, 3), RIGHT (b,2) from t left join u on t.x = u.left(1) "
        "where c = 'left(x)'";
    EXPECT_EQ(adaptSql(sql, kDialectSqlite),
              "select \"left\"(`a`, 3), \"right\" (b,2) from t left join u on t.x = u.left(1) "
              "where c = 'left(x)'");
    EXPECT_EQ(adaptSql(sql, kDialectMysql), sql);
}

TEST(SqlText, ComparedLiteralsBecomeMarkers) {
    struct Case {
        std::string in, out;
        std::vector<std::string> values;
    } cases[] = {
        {"a = 'x' and b >= '2024-01-01'", "a = ? and b >= ?", {"x", "2024-01-01"}},
        {"a<>'it''s' or b!='' or c<'1'", "a<>? or b!=? or c<?", {"it's", "", "1"}},
        {"select 'x' as k from t where a like 'y%'", "select 'x' as k from t where a like 'y%'", {}},
        {"a = 'q' and b = ?x", "a = ? and b = ?x", {"q"}},
        {"a = 'open", "a = 'open", {}},
        {"a = 'x' and b = 'ends''", "a = 'x' and b = 'ends''", {}},
        {"`a=` = 'v'", "`a=` = ?", {"v"}},
    };
    for (const Case& c : cases) {
        // Starts non-empty to show that literalsAsMarkers replaces the values rather than
        // appending. Only literals after a comparison operator become markers, stored unescaped.
        // An unclosed literal anywhere leaves the text unchanged and the list empty.
        std::vector<std::string> values{"left over"};
        EXPECT_EQ(literalsAsMarkers(c.in, values), c.out) << c.in;
        EXPECT_EQ(values, c.values) << c.in;
    }
}

// Plain, parenthesised and with-led selects count as selects. Only an ORDER BY at the top level
// and at the end gives an order list, and a limit after it yields hasLimit with no list.
// reverseOrderList flips each direction, adding DESC where none is written, and gives nothing for
// nulls first.
TEST(SqlText, SelectShapes) {
    struct Case {
        std::string sql;
        bool isSelect, hasLimit;
        std::string orderList, reversed;
    } cases[] = {
        {"select * from t", true, false, "", ""},
        {"SELECT a FROM t ORDER BY a", true, false, "a", "a DESC"},
        {"select a from t order by a desc, `b` asc, c", true, false, "a desc, `b` asc, c",
         "a ASC, `b` DESC, c DESC"},
        {"select a from t order by left(a, 3), b DESC", true, false, "left(a, 3), b DESC",
         "left(a, 3) DESC, b ASC"},
        {"select a from (select b from u order by b) x", true, false, "", ""},
        {"select a from t where a = 'order by x'", true, false, "", ""},
        {"select a from t order by a limit 10", true, true, "", ""},
        {"select a from t order by a nulls first", true, false, "a nulls first", ""},
        {"select a from t union select b from u order by 1", true, false, "1", "1 DESC"},
        {"select a from t order by a union select b from u", true, false, "", ""},
        {"  (select a from t)", true, false, "", ""},
        {"with x as (select 1) select * from x", true, false, "", ""},
        {"delete from t", false, false, "", ""},
        {"pragma table_info(t)", false, false, "", ""},
    };
    for (const Case& c : cases) {
        SelectShape s = selectShape(c.sql);
        EXPECT_EQ(s.isSelect, c.isSelect) << c.sql;
        EXPECT_EQ(s.hasLimit, c.hasLimit) << c.sql;
        EXPECT_EQ(s.orderList, c.orderList) << c.sql;
        EXPECT_EQ(reverseOrderList(s.orderList), c.reversed) << c.sql;
    }
}

// A table list comes back only for a plain comma list without aliases, joins or subqueries.
// STRAIGHT_JOIN goes after select and after DISTINCT.
TEST(SqlText, JoinOrderHints) {
    struct Case {
        std::string sql;
        std::vector<std::string> tables;
    } cases[] = {
        {"select a from t011, t110 where BT_04 = T110_01 order by BT_01", {"t011", "t110"}},
        {"select a from `t011`,`t110`", {"t011", "t110"}},
        {"select a from t011", {"t011"}},
        {"select a from t011 x, t110 y", {}},
        {"select a from t011 join t110 on BT_04 = T110_01", {}},
        {"select a from (select * from t011) q, t110", {}},
        {"delete from t011", {"t011"}},
    };
    for (const Case& c : cases) EXPECT_EQ(fromTableList(c.sql), c.tables) << c.sql;
    EXPECT_EQ(withStraightJoin("select a from t1, t2"), "select STRAIGHT_JOIN a from t1, t2");
    EXPECT_EQ(withStraightJoin("SELECT DISTINCT a from t1, t2"),
              "SELECT DISTINCT STRAIGHT_JOIN a from t1, t2");
}

// Qualifiers and quotes are stripped from each key. Any expression, number or nulls clause empties
// the whole list.
TEST(SqlText, OrderKeysForSeeking) {
    struct Case {
        std::string list;
        std::vector<std::string> columns;
        std::vector<bool> descending;
    } cases[] = {
        {"BT_01, `BT_02` desc, t.BT_17 ASC", {"BT_01", "BT_02", "BT_17"}, {false, true, false}},
        {"`t011`.`BT_01`", {"BT_01"}, {false}},
        {"\"T110_02\" DESC", {"T110_02"}, {true}},
        {"left(a, 2)", {}, {}},
        {"a + b", {}, {}},
        {"1", {}, {}},
        {"a nulls first", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<OrderKey> keys = parseOrderKeys(c.list);
        ASSERT_EQ(keys.size(), c.columns.size()) << c.list;
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].column, c.columns[i]) << c.list;
            EXPECT_EQ(keys[i].descending, c.descending[i]) << c.list;
        }
    }
}

// With a ascending and b descending, the first call gives the rows from the key onward and the
// second the rows before it. A NULL branch is added on the side where NULLs fall. Numeric values
// go unquoted only when isPlainNumber accepts them.
TEST(SqlText, SeekConditions) {
    std::vector<OrderKey> keys = {{"a", false}, {"b", true}};
    std::vector<std::string> values = {"O'Neil", "12.50"};
    std::vector<bool> numeric = {false, true};
    EXPECT_EQ(seekCondition(keys, values, numeric, false, true, "`"),
              "(`a` > 'O''Neil' OR (`a` = 'O''Neil' AND (`b` <= 12.50 OR `b` IS NULL)))");
    EXPECT_EQ(seekCondition(keys, values, numeric, true, false, "`"),
              "(`a` < 'O''Neil' OR `a` IS NULL OR (`a` = 'O''Neil' AND (`b` > 12.50)))");
    EXPECT_EQ(keyEquals(keys, values, numeric, "`"), "`a` = 'O''Neil' AND `b` = 12.50");
    EXPECT_EQ(orderByColumns(keys, true, "`"), "`a` DESC, `b` ASC");
    // A numeric column whose text is not a plain number is still quoted.
    EXPECT_EQ(seekCondition({{"n", false}}, {"1; drop table x"}, {true}, false, true, "`"),
              "(`n` >= '1; drop table x')");
    // The row-value form, for SQLite's index, quotes the same way.
    EXPECT_EQ(seekRowCondition({{"a", false}, {"b", false}}, values, numeric, true, "\""),
              "(\"a\", \"b\") >= ('O''Neil', 12.50)");
    EXPECT_EQ(seekRowCondition({{"n", false}}, {"1) OR (1"}, {true}, false, "\""),
              "\"n\" > '1) OR (1'");
    // An optional sign and digits, with at most one dot that may end the text. Exponents, blanks,
    // empty text and a lone sign are refused.
    for (std::string_view ok : {"0", "-12.5", "+3", "10."}) EXPECT_TRUE(isPlainNumber(ok)) << ok;
    for (std::string_view bad : {"", "-", "1e5", "1.2.3", "1 "})
        EXPECT_FALSE(isPlainNumber(bad)) << bad;
}

}  // namespace
}  // namespace kerto
