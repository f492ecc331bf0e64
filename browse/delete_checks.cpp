/*
 * Deletes a master row only when no row of its referencing table names it. Each rule in kRules
 * gives the master table, its key columns and condition, and the referencing table with its
 * condition. One compile-time handler per rule reads the keys from the current row and calls
 * deleteUnlessReferenced, which asks, locks both tables, counts the references, deletes and
 * commits. bindDeleteChecks installs each handler as its table definition's onDelete and, where
 * the rule names one, in the action table.
 */
#include "browse/delete_checks.h"

#include <array>
#include <utility>

#include "browse/action_table.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// Both conditions hold one %s per key column, filled in the order of keys.
struct DeleteRule {
    int table;
    std::array<const char*, 2> keys;  // the key columns; the second null for one
    const char* where;
    int refTable;
    const char* refWhere;
    const char* actionName;  // null where the action table has no name for it
};

// For example, deleting item "X" of T110 first counts the t011 rows whose BT_04 is 'X'.
constexpr DeleteRule kRules[] = {
    {kT004, {"T004_01", nullptr}, "`T004_01` = '%s'", kT110, "`T110_22` = '%s'", nullptr},
    {kT101, {"T101_01", nullptr}, "`T101_01` = '%s'", kT010, "`BF_07` = '%s'", "T101DELETE"},
    {kT102, {"T102_01", nullptr}, "`T102_01` = '%s'", kT010, "`BF_06` = '%s'", "T102DELETE"},
    {kT104, {"T104_01", nullptr}, "`T104_01` = '%s'", kT010, "`BF_08` = '%s'", nullptr},
    {kT106, {"T106_01", nullptr}, "`T106_01` = '%s'", kT109, "`T109_03` = '%s'", "T106DELETE"},
    {kT107, {"T107_01", nullptr}, "`T107_01` = '%s'", kT010, "`BF_01` = '%s'", "T107DELETE"},
    {kT108, {"T108_01", nullptr}, "`T108_01` = '%s'", kT011, "`BT_03` = '%s'", "T108DELETE"},
    {kT109, {"T109_01", nullptr}, "`T109_01` = '%s'", kT110, "`T110_03` = '%s'", "T109DELETE"},
    {kT110, {"T110_01", nullptr}, "`T110_01` = '%s'", kT011, "`BT_04` = '%s'", "T110DELETE"},
    {kT111, {"T111_01", nullptr}, "`T111_01` = '%s'", kT010, "`BF_05` = '%s'", "T111DELETE"},
    {kT112, {"T112_01", nullptr}, "`T112_01` = '%s'", kT010, "`BF_12` = '%s'", "T112DELETE"},
    {kT114, {"T114_01", nullptr}, "`T114_01` = '%s'", kT115, "`T115_01` = '%s'", "T114DELETE"},
    {kT117, {"T117_01", nullptr}, "`T117_01` = '%s'", kT110, "`T110_27` = '%s'", nullptr},
    // A subgroup is named by its main group and its own code together.
    {kT115,
     {"T115_01", "T115_02"},
     "`T115_01` = '%s' and `T115_02` = '%s'",
     kT110,
     "`T110_16` = '%s' and `T110_17` = '%s'",
     "T115DELETE"},
};

constexpr std::size_t kRuleCount = sizeof kRules / sizeof kRules[0];

int runRule(TableBrowser* browser, const DeleteRule& rule) {
    // Without a browser, or on an empty current row, nothing is done and 0 is returned.
    if (!browser || browser->currentRowEmpty()) return 0;
    std::vector<std::string> keys;
    for (const char* column : rule.keys)
        if (column) keys.push_back(browser->value(column));
    return deleteUnlessReferenced(browser, rule.refTable, rule.refWhere, rule.table, rule.where,
                                  keys);
}

// The handler for rule N, so the handler needs no state of its own.
template <std::size_t N>
int ruleHandler(TableBrowser* browser) {
    return runRule(browser, kRules[N]);
}

template <std::size_t... I>
constexpr std::array<DeleteHandler, sizeof...(I)> makeHandlers(std::index_sequence<I...>) {
    return {&ruleHandler<I>...};
}

constexpr auto kHandlers = makeHandlers(std::make_index_sequence<kRuleCount>{});

// Takes both regions or neither.
bool lockBoth(LockFile* locks, int first, int second) {
    // With no lock file the failure message is shown here. The same region given twice is taken
    // once, and the first region is unlocked if the second cannot be taken.
    if (!locks || !takeRegion(*locks, first, kLockFailedMessage)) {
        if (!locks) userIo().message(kMessageTitle, kLockFailedMessage);
        return false;
    }
    if (second != first && !takeRegion(*locks, second, kLockFailedMessage)) {
        locks->unlockRegion(first);
        return false;
    }
    return true;
}

}  // namespace

int deleteUnlessReferenced(TableBrowser* browser, int refTable, std::string_view refWhere,
                           int table, std::string_view where,
                           const std::vector<std::string>& keyValues) {
    // These checks return 0 before the user is asked anything.
    if (!browser || !browser->connection || !tableDef(table) || !tableDef(refTable)) return 0;
    if (!userIo().askYesNo(kDeleteTitle, kDeleteQuestion)) return 0;
    Connection& connection = *browser->connection;
    // Nobody may start using the row between the count and the delete: both tables are held.
    if (!lockBoth(browser->locks, table, refTable)) return 0;
    RegionGuard masterRegion{*browser->locks, table};
    RegionGuard refRegion{*browser->locks, refTable};
    // The snapshot is refreshed only once both regions are held.
    connection.refreshSnapshot();

    const std::string& q = connection.quoteChar();
    const long uses = connection.count(tableName(refTable), fillCondition(refWhere, keyValues, q));
    // A negative count means the check itself failed, so nothing is deleted.
    if (uses < 0) {
        userIo().message(kMessageTitle, kReferenceCheckFailed);
        return 0;
    }
    if (uses > 0) {
        userIo().message(kMessageTitle, kInUseMessage);
        return 0;
    }
    const std::string sql =
        "DELETE FROM " + q + tableName(table) + q + " WHERE " + fillCondition(where, keyValues, q);
    // A failed delete is rolled back, and the row stays.
    if (!odbcOk(connection.execute(sql, 0))) {
        connection.rollback();
        return 0;
    }
    // A failed commit has been shown and rolled back.
    if (!odbcOk(connection.commit())) return 0;
    // The recount lets the browser reflect the removed row.
    browser->countRows();
    return 1;
}

// Null for a table without a rule.
DeleteHandler deleteHandler(int table) {
    for (std::size_t r = 0; r < kRuleCount; ++r)
        if (kRules[r].table == table) return kHandlers[r];
    return nullptr;
}

// One entry per rule, in the rules' order.
std::vector<int> tablesWithDeleteChecks() {
    std::vector<int> tables;
    for (const DeleteRule& rule : kRules) tables.push_back(rule.table);
    return tables;
}

void bindDeleteChecks() {
    for (std::size_t r = 0; r < kRuleCount; ++r) {
        // A rule whose table has no definition still gets its action name bound.
        if (TableDef* def = mutableTableDef(kRules[r].table)) def->onDelete = kHandlers[r];
        if (kRules[r].actionName) setActionHandler(kRules[r].actionName, kHandlers[r]);
    }
}

}  // namespace kerto
