#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/sql_text.h"
#include "rtl/settings.h"

namespace kerto {
namespace {

TEST(SqlText, QuoteValueDoublesTheDelimiterOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", "''"},
        {"Kovács", "'Kovács'"},
        {"O'Brien", "'O''Brien'"},
        {"''", "''''''"},
        {"a\\b%_", "'a\\b%_'"},  // backslash and wildcards are plain characters
    };
    for (const Case& c : cases) EXPECT_EQ(quoteValue(c.in), c.out) << c.in;
}

TEST(SqlText, QuoteValueFollowsTheDelimiterSetting) {
    std::string old = setting(kSetCharDelimiter, "\"");
    EXPECT_EQ(quoteValue("a\"b'c"), "\"a\"\"b'c\"");
    setting(kSetCharDelimiter, old);
}

TEST(SqlText, RewriteQuotesLeavesLiteralsAlone) {
    EXPECT_EQ(rewriteQuotes("select `a` from `t` where `b` = 'x`y'", "\""),
              "select \"a\" from \"t\" where \"b\" = 'x`y'");
    EXPECT_EQ(rewriteQuotes("`a` = 'it''s `q`'", "`"), "`a` = 'it''s `q`'");
}

TEST(SqlText, AdaptsMysqlFunctionsForSqlite) {
    std::string sql =
        "select left(`a`, 3), RIGHT (b,2) from t left join u on t.x = u.left(1) "
        "where c = 'left(x)'";
    EXPECT_EQ(adaptSql(sql, kDialectSqlite),
              "select \"left\"(`a`, 3), \"right\" (b,2) from t left join u on t.x = u.left(1) "
              "where c = 'left(x)'");
    EXPECT_EQ(adaptSql(sql, kDialectMysql), sql);
}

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

}  // namespace
}  // namespace kerto
