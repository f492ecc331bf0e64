/*
 * Builds, once per process, the fixed set of list definitions that a new database gets, and writes
 * the missing ones into it. The local helpers header and columns turn terse literals into
 * ListHeader and ListColumnRow values, and makeLists assembles each StarterList from one header
 * and its column rows. starterLists caches that result. seedStarterLists walks the cached lists in
 * order, skips any list whose code lista_f already holds, and inserts the rest one transaction per
 * list. The connection's identifier quote replaces the back-quotes of the lookup condition before
 * it is counted.
 */
#include "lists/starter_lists.h"

#include "db/connection.h"
#include "db/return_codes.h"
#include "db/sql_text.h"

namespace kerto {
namespace {

// Display mask for quantities and values: nine integer digits with thousands groups and two
// decimals. Shared by every quantity and money column below.
constexpr const char* kQuantity = "@N 999,999,999.99";
// Same width as kQuantity but with four decimals, used for unit and settlement prices.
constexpr const char* kPrice = "@N 999,999,999.9999";

// Fills the fields that every list has. The alias goes into table, the comma-separated table list
// into tables, and the sort columns into orderKey. An empty relation, the default, leaves the list
// without a condition on a master row; the handlers and the filter are set afterwards by the
// callers that need them.
ListHeader header(const char* code, const char* name, const char* alias, const char* tables,
                  const char* orderKey, const char* relation = "") {
    ListHeader h;
    h.code = code;
    h.name = name;
    h.table = alias;
    h.tables = tables;
    h.orderKey = orderKey;
    h.relation = relation;
    return h;
}

// Columns get the order keys 01, 04, 07, ... as the generator gives them.
std::vector<ListColumnRow> columns(const char* code, std::vector<std::vector<const char*>> specs) {
    // Each inner vector needs at least four entries, because s[0] to s[3] are read
    // unconditionally. The fifth (mask) and sixth (visibility) entries are optional.
    std::vector<ListColumnRow> rows;
    int order = 1;
    for (const auto& s : specs) {
        // expression, caption, type, width, mask, "0" for a hidden column
        ListColumnRow row;
        row.code = code;
        // The key is zero-padded below 10 only. Example: the fourth column gets order 10, so "10",
        // and the twelfth gets 34, so "34". The longest list here has twelve columns, so no key
        // reaches three digits.
        row.orderKey = (order < 10 ? "0" : "") + std::to_string(order);
        row.expression = s[0];
        row.caption = s[1];
        row.type = s[2];
        row.width = s[3];
        // A missing mask becomes an empty text. An explicit "" in the fifth position is used where
        // a sixth entry is needed to hide the column.
        row.mask = s.size() > 4 ? s[4] : "";
        // A column is visible unless a sixth entry exists and is exactly "0". Any other sixth
        // value keeps it shown.
        row.visible = s.size() <= 5 || std::string(s[5]) != "0";
        rows.push_back(row);
        order += 3;
    }
    return rows;
}

// The items of a cost type, cost centre or subgroup.
std::vector<ListColumnRow> itemColumns(const char* code) {
    // Shared by lists 111, 113 and 122, which all list rows of t110. Their header relations
    // differ, but their columns are the same.
    return columns(code, {{"`T110_01`", "Termék azonosító", "C", "20"},
                          {"`T110_02`", "Megnevezés", "C", "30"},
                          {"`T110_04`", "Mennyiségi egység", "C", "6"},
                          {"`T110_05`", "Raktárkészlet", "N", "12", kQuantity},
                          {"`T110_07`", "Átlagár", "N", "14", kPrice}});
}

// Returns the lists in the order they are pushed, which is also the order seedStarterLists inserts
// them. A detail list always follows the master list whose columns its relation names.
std::vector<StarterList> makeLists() {
    std::vector<StarterList> lists;

    // List 900 describes lista_f itself, so the definitions can be maintained through the list
    // generator. Its four handlers are named explicitly.
    ListHeader definitions = header("900", "Listadefiníciók", "lista_f", "`lista_f`", "`LI1_01`");
    definitions.appendHandler = "LISTA_F_APPEND";
    definitions.modifyHandler = "LISTA_F_MODIFY";
    definitions.deleteHandler = "LISTA_F_DELETE";
    definitions.listHandler = "LISTA_F_LIST";
    lists.push_back({definitions, columns("900", {{"`LI1_01`", "Listakód", "C", "6"},
                                                  {"`LI1_02`", "Listanév", "C", "30"},
                                                  {"`LI1_05`", "Táblanevek", "C", "25"},
                                                  {"`LI1_03`", "Fájlnév", "C", "8"}})});

    // The relation ties each column row to the LI1_01 code of the list selected in 900. The
    // two-column order key keeps a list's columns together and in their LI2_14 order.
    ListHeader definitionColumns = header("901", "Lista oszlopai", "lista_a", "`lista_a`",
                                          "`LI2_01`, `LI2_14`", "`LI2_01` = '<LI1_01>'");
    definitionColumns.appendHandler = "LISTA_A_APPEND";
    definitionColumns.modifyHandler = "LISTA_A_MODIFY";
    definitionColumns.deleteHandler = "LISTA_A_DELETE";
    definitionColumns.listHandler = "LISTA_A_LIST";
    // LI2_01 is hidden because every row shown carries the same code as the selected master row.
    lists.push_back(
        {definitionColumns, columns("901", {{"`LI2_01`", "Listakód", "C", "4", "", "0"},
                                            {"`LI2_14`", "Sorrend", "C", "5"},
                                            {"`LI2_03`", "Megnevezés", "C", "20"},
                                            {"`LI2_07`", "Mezőnév|kódblokk", "C", "25"},
                                            {"`LI2_05`", "Típus", "C", "4"},
                                            {"`LI2_06`", "Szélesség", "N", "6", "@N 999"},
                                            {"`LI2_04`", "Maszk", "C", "12"}})});

    // Master lists without a relation, like 110, 112, 120 and 130, list their whole table.
    lists.push_back({header("110", "Költségnemek", "t101", "`t101`", "`T101_01`"),
                     columns("110", {{"`T101_01`", "Költségnem", "C", "10"},
                                     {"`T101_02`", "Megnevezés", "C", "30"}})});
    // The angle-bracketed T101_01 is a column of list 110 above. This list therefore shows the
    // items whose T110_25 equals the selected cost type.
    lists.push_back({header("111", "A költségnem termékei", "t110", "`t110`", "`T110_01`",
                            "`T110_25` = '<T101_01>'"),
                     itemColumns("111")});

    lists.push_back({header("112", "Költséghelyek", "t102", "`t102`", "`T102_01`"),
                     columns("112", {{"`T102_01`", "Költséghely", "C", "10"},
                                     {"`T102_02`", "Megnevezés", "C", "30"}})});
    lists.push_back({header("113", "A költséghely termékei", "t110", "`t110`", "`T110_01`",
                            "`T110_26` = '<T102_01>'"),
                     itemColumns("113")});

    lists.push_back({header("120", "Termék főcsoportok", "t114", "`t114`", "`T114_01`"),
                     columns("120", {{"`T114_01`", "Főcsoport", "C", "8"},
                                     {"`T114_02`", "Megnevezés", "C", "30"}})});
    // T115 rows are keyed by main group and subgroup together, hence the two-column order key. The
    // relation selects the subgroups of the main group picked in list 120.
    lists.push_back({header("121", "Termék alcsoportok", "t115", "`t115`", "`T115_01`, `T115_02`",
                            "`T115_01` = '<T114_01>'"),
                     columns("121", {{"`T115_01`", "Főcsoport", "C", "8"},
                                     {"`T115_02`", "Alcsoport", "C", "8"},
                                     {"`T115_03`", "Megnevezés", "C", "30"}})});
    // A subgroup is identified by both keys of list 121, so the relation compares two columns.
    lists.push_back({header("122", "Az alcsoport termékei", "t110", "`t110`", "`T110_01`",
                            "`T110_16` = '<T115_01>' and `T110_17` = '<T115_02>'"),
                     itemColumns("122")});

    // The stock of each warehouse with its items' names; the first list names the window.
    lists.push_back({header("130", "Raktárkészlet", "t108", "`t108`", "`T108_01`"),
                     columns("130", {{"`T108_01`", "Raktár", "C", "6"},
                                     {"`T108_02`", "Megnevezés", "C", "30"}})});
    // Two tables are read, so the item name (T110_02) and unit can be shown next to each stock
    // row.
    ListHeader stock = header("131", "A raktár készlete", "t021", "`t021`, `t110`", "`T021_02`",
                              "`T021_01` = '<T108_01>'");
    // Joins each stock row to its item. Without it the two tables would be combined row by row
    // with every item.
    stock.filter = "`T021_02` = `T110_01`";
    lists.push_back({stock, columns("131", {{"`T021_01`", "Raktár", "C", "6", "", "0"},
                                            {"`T021_02`", "Termék azonosító", "C", "20"},
                                            {"`T110_02`", "Megnevezés", "C", "30"},
                                            {"`T110_04`", "Me.", "C", "6"},
                                            {"`T021_09`", "Polc", "C", "12"},
                                            {"`T021_03`", "Mennyiség", "N", "12", kQuantity}})});

    lists.push_back({header("140", "Bizonylatok", "biz_f", "`t010`", "`BF_01`, `BF_02`"),
                     columns("140", {{"`BF_01`", "Fajta", "C", "4"},
                                     {"`BF_02`", "Bizonylatszám", "C", "8"},
                                     {"`BF_04`", "Dátum", "D", "10", "@D"},
                                     {"`BF_05`", "Vevő azonosító", "C", "8"},
                                     {"`BF_09`", "Nyomtatott", "C", "4"}})});
    lists.push_back({header("141", "A bizonylat tételei", "biz_t", "`t011`", "`BT_17`",
                            "`BT_01` = '<BF_01>' and `BT_02` = '<BF_02>'"),
                     columns("141", {{"`BT_01`", "Fajta", "C", "4", "", "0"},
                                     {"`BT_02`", "Bizonylatszám", "C", "8", "", "0"},
                                     {"`BT_17`", "Pozíció", "C", "8"},
                                     {"`BT_04`", "Termék azonosító", "C", "20"},
                                     {"`BT_03`", "Raktár", "C", "6"},
                                     {"`BT_05`", "Mennyiség", "N", "12", kQuantity},
                                     {"`BT_10`", "Egységár", "N", "14", kPrice},
                                     {"`BT_07`", "ÁFA%", "N", "4", "@N 999"}})});

    // The inventory count: the frozen stock rows with their counted quantity and price.
    ListHeader count = header("150", "Leltár", "t021", "`t021`, `t110`", "`T021_01`, `T021_02`");
    // Besides the item join, keeps only the stock rows whose T021_06 is 'I'. Unlike 131, this list
    // has no relation, so it spans all warehouses.
    count.filter = "`T021_02` = `T110_01` and `T021_06` = 'I'";
    count.appendHandler = "T010LELTAR_APPEND";
    count.modifyHandler = "T010LELTAR_MODIFY";
    count.deleteHandler = "T010LELTARRECORD_DEL";
    lists.push_back({count, columns("150", {{"`T021_01`", "Raktár", "C", "6"},
                                            {"`T021_02`", "Termék azonosító", "C", "20"},
                                            {"`T110_02`", "Megnevezés", "C", "30"},
                                            {"`T110_04`", "Me.", "C", "6"},
                                            {"`T021_03`", "Készlet", "N", "12", kQuantity},
                                            {"`T021_07`", "Leltár mennyiség", "N", "12", kQuantity},
                                            {"`T021_08`", "Elszámoló ár", "N", "14", kPrice}})});

    // The surplus ("07") and shortage ("08") documents the closing wrote, with their lines.
    const struct {
        // headerCode and lineCode are the codes of the two lists made per entry. kind is the BF_01
        // value the header list filters on, and list and listLines are the two list handlers.
        const char *headerCode, *lineCode, *name, *kind, *list, *listLines;
    } differences[] = {
        {"151", "152", "Leltártöbblet", "07", "T010LELTART_LIST", "T010LELTART_LISTREC"},
        {"153", "154", "Leltárhiány", "08", "T010LELTARH_LIST", "T010LELTARH_LISTREC"},
    };
    for (const auto& d : differences) {
        // Reads t010 under the alias biz_f like list 140, but only document numbers order it,
        // because the filter fixes the kind.
        ListHeader headers = header(d.headerCode, d.name, "biz_f", "`t010`", "`BF_02`");
        // For the first entry this gives "`BF_01` = '07'".
        headers.filter = std::string("`BF_01` = '") + d.kind + "'";
        headers.listHandler = d.list;
        lists.push_back(
            {headers, columns(d.headerCode, {{"`BF_01`", "Fajta", "C", "4", "", "0"},
                                             {"`BF_02`", "Bizonylatszám", "C", "8"},
                                             {"`BF_04`", "Dátum", "D", "10", "@D"},
                                             {"`BF_13`", "Nettó érték", "N", "14", kQuantity},
                                             {"`BF_14`", "ÁFA érték", "N", "14", kQuantity},
                                             {"`BF_09`", "Nyomtatott", "C", "4"}})});
        // The name is built as a temporary std::string. Its c_str() pointer stays valid until the
        // end of the full expression, so header receives it while it still exists.
        ListHeader lines =
            header(d.lineCode, std::string(d.name).append(" tételei").c_str(), "biz_t", "`t011`",
                   "`BT_17`", "`BT_01` = '<BF_01>' and `BT_02` = '<BF_02>'");
        lines.listHandler = d.listLines;
        lists.push_back(
            {lines, columns(d.lineCode, {{"`BT_01`", "Fajta", "C", "4", "", "0"},
                                         {"`BT_02`", "Bizonylatszám", "C", "8", "", "0"},
                                         {"`BT_17`", "Pozíció", "C", "8"},
                                         {"`BT_04`", "Termék azonosító", "C", "20"},
                                         {"`BT_03`", "Raktár", "C", "6"},
                                         {"`BT_05`", "Mennyiség", "N", "12", kQuantity},
                                         {"`BT_10`", "Egységár", "N", "14", kPrice}})});
    }
    // Receipts ("01") with their lines and the lines' payment entries, and issues ("04") with
    // their lines. The hidden columns are what the actions and the drawn pictures read.
    ListHeader receipts =
        header(kReceiptList, "Bevét bizonylatok", "biz_f", "`t010`", "`BF_02` desc");
    // Receipts share t010 with the other document kinds, so only the kind value "01" separates
    // them.
    receipts.filter = "`BF_01` = '01'";
    receipts.appendHandler = "T010BEVET_APPEND";
    receipts.modifyHandler = "T010BEVET_MODIFY";
    receipts.deleteHandler = "T010BEVET_DELETE";
    receipts.listHandler = "T010BEVET_LIST";
    // Two columns carry the caption "Nyomtatott". "*PRINTED*" is shown, while the real BF_09
    // column stays hidden for the actions to read.
    lists.push_back(
        {receipts, columns(kReceiptList, {{"`BF_01`", "Fajta", "C", "4", "", "0"},
                                          {"`BF_02`", "Bizonylatszám", "C", "8"},
                                          {"`BF_04`", "Dátum", "D", "10", "@D"},
                                          {"`BF_05`", "Szállító", "C", "8"},
                                          {"`BF_13`", "Nettó érték", "N", "14", kQuantity},
                                          {"`BF_14`", "ÁFA érték", "N", "14", kQuantity},
                                          {"*PRINTED*", "Nyomtatott", "C", "4"},
                                          {"`BF_09`", "Nyomtatott", "C", "4", "", "0"}})});
    // Joined with t110 so that each line shows its item's name (T110_02).
    ListHeader receiptLines = header(kReceiptLineList, "Bevét tételek", "biz_t", "`t011`, `t110`",
                                     "`BT_17`", "`BT_01` = '<BF_01>' and `BT_02` = '<BF_02>'");
    // The join condition between the line's item code (BT_04) and the item table.
    receiptLines.filter = "`BT_04` = `T110_01`";
    receiptLines.appendHandler = "T121_BEVET_APP";
    receiptLines.modifyHandler = "T010BEVETRECORD_MOD";
    receiptLines.deleteHandler = "T010BEVETRECORD_DEL";
    receiptLines.listHandler = "T010BEVET_LISTREC";
    lists.push_back(
        {receiptLines, columns(kReceiptLineList, {{"`BT_01`", "Fajta", "C", "4", "", "0"},
                                                  {"`BT_02`", "Bizonylatszám", "C", "8", "", "0"},
                                                  {"`BT_17`", "Pozíció", "C", "8"},
                                                  {"`BT_03`", "Raktár", "C", "6"},
                                                  {"`BT_04`", "Termék azonosító", "C", "20"},
                                                  {"`T110_02`", "Megnevezés", "C", "30"},
                                                  {"`BT_05`", "Mennyiség", "N", "12", kQuantity},
                                                  {"`BT_10`", "Beszerzési ár", "N", "14", kPrice},
                                                  {"`BT_20`", "Felhasznált", "N", "12", kQuantity},
                                                  {"*TELJESITETT*", "Felhasználva", "C", "4"},
                                                  {"`BT_12`", "Teljesített", "N", "12", kQuantity},
                                                  {"*FIZETETT*", "Fizetve", "C", "4"}})});
    // The relation names BT_02 and BT_17, both columns of list 201. The entries therefore follow
    // the receipt line selected there, not a document header. There is no modify handler, only
    // append, delete and list.
    ListHeader payments = header("202", "Bevét teljesítések", "biz_b", "`t012`", "`BB_05`",
                                 "`BB_01` = '<BT_02>' and `BB_02` = '<BT_17>'");
    payments.appendHandler = "T010BEVETTELJ_APP";
    payments.deleteHandler = "T010BEVETTELJ_DEL";
    payments.listHandler = "T010BEVETTELJ_LST";
    lists.push_back({payments, columns("202", {{"`BB_01`", "Bizonylatszám", "C", "8", "", "0"},
                                               {"`BB_02`", "Pozíció", "C", "8", "", "0"},
                                               {"`BB_05`", "Sorszám", "C", "8"},
                                               {"`BB_04`", "Dátum", "D", "10", "@D"},
                                               {"`BB_03`", "Mennyiség", "N", "12", kQuantity}})});

    // Built like the receipts, with the kind value "04" and newest document numbers first.
    ListHeader issues = header("210", "Kiadások", "biz_f", "`t010`", "`BF_02` desc");
    issues.filter = "`BF_01` = '04'";
    issues.appendHandler = "T010KI_APPEND";
    issues.modifyHandler = "T010KI_MODIFY";
    issues.deleteHandler = "T010KI_DELETE";
    issues.listHandler = "T010KI_LIST";
    lists.push_back({issues, columns("210", {{"`BF_01`", "Fajta", "C", "4", "", "0"},
                                             {"`BF_02`", "Bizonylatszám", "C", "8"},
                                             {"`BF_04`", "Dátum", "D", "10", "@D"},
                                             {"`BF_06`", "Költséghely", "C", "8"},
                                             {"`BF_07`", "Költségnem", "C", "8"},
                                             {"`BF_08`", "Költségviselő", "C", "8"},
                                             {"`BF_13`", "Nettó érték", "N", "14", kQuantity},
                                             {"`BF_14`", "ÁFA érték", "N", "14", kQuantity},
                                             {"*PRINTED*", "Nyomtatott", "C", "4"},
                                             {"`BF_09`", "Nyomtatott", "C", "4", "", "0"}})});
    // Same tables, join and relation as the receipt lines (list 201). Its columns differ, and the
    // last two are hidden.
    ListHeader issueLines = header("211", "Kiadás tételek", "biz_t", "`t011`, `t110`", "`BT_17`",
                                   "`BT_01` = '<BF_01>' and `BT_02` = '<BF_02>'");
    issueLines.filter = "`BT_04` = `T110_01`";
    issueLines.appendHandler = "T121_KI_APP";
    issueLines.modifyHandler = "T010KI_MODIFY";
    issueLines.deleteHandler = "T010KIRECORD_DEL";
    issueLines.listHandler = "T010KI_LISTREC";
    lists.push_back(
        {issueLines, columns("211", {{"`BT_01`", "Fajta", "C", "4", "", "0"},
                                     {"`BT_02`", "Bizonylatszám", "C", "8", "", "0"},
                                     {"`BT_17`", "Pozíció", "C", "8"},
                                     {"`BT_03`", "Raktár", "C", "6"},
                                     {"`BT_04`", "Termék azonosító", "C", "20"},
                                     {"`T110_02`", "Megnevezés", "C", "30"},
                                     {"`BT_05`", "Mennyiség", "N", "12", kQuantity},
                                     {"`BT_10`", "Beszerzési ár", "N", "14", kPrice},
                                     {"`BT_06`", "Elszámoló ár", "N", "14", kPrice},
                                     {"`BT_22`", "Bevét", "C", "8"},
                                     {"`BT_16`", "Dátum", "D", "10", "@D", "0"},
                                     {"`BT_20`", "Felhasznált", "N", "12", kQuantity, "0"}})});
    // The vector is returned by value. starterLists keeps the only stored copy.
    return lists;
}

}  // namespace

// Every caller gets a reference to the same vector.
const std::vector<StarterList>& starterLists() {
    // A function-local static, so makeLists runs once, on the first call. C++ initializes it
    // exactly once even if several threads call at the same time.
    static const std::vector<StarterList> lists = makeLists();
    return lists;
}

// Each list is committed or rolled back on its own. A failure in one list does not stop the lists
// after it.
int seedStarterLists(Connection& connection, int* failures) {
    const std::string& q = connection.quoteChar();
    // A negative count means the table could not be read. Nothing is attempted then, and -1 is
    // returned.
    if (connection.count("lista_f", "") < 0) return -1;
    int inserted = 0;
    for (const StarterList& list : starterLists()) {
        // The back-quotes of the fixed text are rewritten to the connection's quote character. The
        // code is appended as a quoted value, e.g. for list 900 the condition compares LI1_01 with
        // '900'.
        const std::string condition =
            rewriteQuotes("`LI1_01` = ", q) + quoteValue(list.header.code);
        // Any non-zero count skips the list. This covers a list that is already present, and also
        // a count that fails for this code.
        if (connection.count("lista_f", condition) != 0) continue;
        // A list goes in whole or not at all.
        bool ok = insertHeaderRow(connection, list.header);
        for (const ListColumnRow& column : list.columns)
            ok = ok && insertColumnRow(connection, column);
        // The commit runs only after every row went in. A commit that fails is treated like a
        // failed insert and rolled back.
        if (ok && odbcOk(connection.commit())) {
            // Counts the header plus its columns. List 900, for example, adds 1 + 4 = 5.
            inserted += 1 + static_cast<int>(list.columns.size());
        } else {
            connection.rollback();
            // failures may be null. When it is given, the caller's count is added to, not reset.
            if (failures) ++*failures;
        }
    }
    return inserted;
}

}  // namespace kerto
