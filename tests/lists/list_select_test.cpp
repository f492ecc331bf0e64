/*
 * Checks, through a table of cases, the select text composeListSelect builds from a list's
 * columns, its query parts, the connection's quote character, the empty-detail switch and an
 * optional extra filter. The expected texts show the rules. Backticks and double quotes around
 * names become the given quote, and a DISTINCT column turns into the keyword. The *PRINTED* column
 * is dropped, and expressions stay as written. An empty detail gets a last condition comparing a
 * text column with '__'.
 */
#include <gtest/gtest.h>

#include "lists/list_browser.h"

namespace kerto {
namespace {

// Builds a column with only its expression and type set; the type defaults to "C", and numeric
// columns pass "N".
ListColumn column(const char* expression, const char* type = "C") {
    ListColumn c;
    c.expression = expression;
    c.type = type;
    return c;
}

TEST(ListSelect, Composition) {
    // Written with backticks so the double-quote case shows the caller's filter rewritten too; two
    // cases share it through a pointer.
    const std::string extra = "`BT_03` = '0001'";
    struct Case {
        const char* what;
        std::vector<ListColumn> columns;
        // Table, filter and order, then the group part. The table's spaces are trimmed, as " t011
        // " shows.
        ListQuery query;
        // When set, the '__' condition goes last, after the definition's filter and the extra
        // filter, all joined with and. In the three-column case, the numeric BT_05 is passed over
        // for BT_01.
        bool emptyDetail;
        // Null when the caller gives no extra filter; the extra alone still opens a where clause.
        const std::string* extra;
        std::string quote;
        std::string expected;
    } cases[] = {
        {"plain",
         {column("BT_01"), column("BT_05", "N")},
         {"t011", "", "BT_17", ""},
         false,
         nullptr,
         "`",
         "select `BT_01`,`BT_05` from t011 order by BT_17"},
        {"empty detail without filter",
         {column("BT_05", "N"), column("BT_01"), column("BT_02")},
         {"t011", "", "", ""},
         true,
         nullptr,
         "`",
         "select `BT_05`,`BT_01`,`BT_02` from t011 where `BT_01` = '__'"},
        {"empty detail with filter and extra",
         {column("BT_01")},
         {"t011", "`BT_05` > 0", "", ""},
         true,
         &extra,
         "\"",
         // The caller's extra filter gets the connection's quote like the definition's texts.
         "select \"BT_01\" from t011 where \"BT_05\" > 0 and \"BT_03\" = '0001' and \"BT_01\" = "
         "'__'"},
        {"extra filter alone",
         {column("BT_01")},
         {"t011", "", "", ""},
         false,
         &extra,
         "`",
         "select `BT_01` from t011 where `BT_03` = '0001'"},
        {"distinct and computed columns",
         {column("DISTINCT"), column("T110_01"), column("*PRINTED*"), column("T110_02"),
          column("(T110_05 * 2) AS DUPLA", "N")},
         {"t110", "", "", ""},
         false,
         nullptr,
         "`",
         "select DISTINCT `T110_01`,`T110_02`,(T110_05 * 2) AS DUPLA from t110"},
        {"quoted names, group and order with double quotes",
         {column("\"BT_04\""), column("sum(BT_05) AS OSSZ", "N")},
         {" t011 ", "", "\"BT_04\"", "\"BT_04\""},
         false,
         nullptr,
         "`",
         // An expression is not a name: it stays as written.
         "select `BT_04`,sum(BT_05) AS OSSZ from t011 group by `BT_04` order by `BT_04`"},
        {"quotes in a literal stay",
         {column("BT_01")},
         {"t011", "`BT_15` = 'a\"b'", "", ""},
         false,
         nullptr,
         "`",
         "select `BT_01` from t011 where `BT_15` = 'a\"b'"},
    };
    // Every case runs even after a failure, and the streamed name tells which one broke.
    for (const Case& c : cases)
        EXPECT_EQ(composeListSelect(c.columns, c.query, c.quote, c.emptyDetail, c.extra),
                  c.expected)
            << c.what;
}

}  // namespace
}  // namespace kerto
