/*
 * Runs the program functions that menu entries name, through a fixed table from upper-case names
 * to functions of one common signature. runMenuCommand reads the command's rights again, takes the
 * menu item's call text, splits it with parseFunctionCall, finds the function with
 * findProgramFunction and calls it with the connection, a lock file and the parameters. While the
 * function runs, the named text "STACK" holds a description of the call; it is emptied before and
 * after. The small wrappers here fit dialogs and rebuild routines to that signature and ignore the
 * arguments they do not use.
 */
#include "frame/dispatcher.h"

#include <memory>

#include "browse/action_table.h"
#include "browse/description.h"
#include "browse/master_data.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "db/sql_text.h"
#include "documents/inventory.h"
#include "documents/inventory_dialogs.h"
#include "documents/issue_import_dialog.h"
#include "documents/receipt_dialogs.h"
#include "documents/stock_recalc.h"
#include "forms/form.h"
#include "frame/database_setup.h"
#include "frame/user_settings_dialog.h"
#include "frame/users.h"
#include "lists/list_functions.h"
#include "lists/list_lookup.h"
#include "lists/starter_lists.h"
#include "platform/user_io.h"
#include "reports/document_print.h"
#include "reports/report_registry.h"
#include "reports/verify_report.h"
#include "rtl/clock.h"
#include "rtl/format.h"
#include "rtl/named_values.h"

namespace kerto {
namespace {

// "SYSPARELL": the tables and the system parameters are checked and completed.
int checkTablesAndParameters(Connection& connection, LockFile&, const SystemParameters&,
                             const std::string&, const std::string&, const std::string&,
                             const std::string&, int) {
    userIo().waitCursor(true);
    setUpDatabase(connection);
    userIo().waitCursor(false);
    userIo().message(kMessageTitle, kCheckDoneMessage);
    // The outcome of setUpDatabase is not passed on: the done message is shown and 1 returned
    // after the call.
    return 1;
}

// "HELPTXT": the help text kept in sys09 under arg1.
int helpText(Connection& connection, LockFile&, const SystemParameters& parameters,
             const std::string&, const std::string&, const std::string& arg1, const std::string&,
             int) {
    return showDescription(connection, &parameters, arg1);
}

// The receipts and their lines as the starter lists show them, for F1 in the line change.
ReceiptLineLookups receiptLineLookups(Connection& connection) {
    // Both lookups capture the connection by reference, so the returned object must not outlive
    // it.
    ReceiptLineLookups lookups;
    lookups.receipt = [&connection] {
        return trim(openListLookup(connection, kReceiptList, "BF_02", true, ""));
    };
    lookups.line = [&connection](const std::string& number) {
        std::string filter = "`BT_01` = '01'";
        // Only lines with `BT_01` = '01' are offered; a typed number narrows them further, e.g. "
        // 123 " adds " and `BT_02` = " followed by the quoted "123".
        if (!trim(number).empty()) filter += " and `BT_02` = " + quoteValue(trim(number));
        const std::string chosen =
            openListLookup(connection, kReceiptLineList, "BT_02;BT_17", true, filter);
        // The chosen text carries BT_02 and BT_17 separated by ';'; without a ';' (e.g. nothing
        // chosen) both parts come back empty.
        const std::size_t split = chosen.find(';');
        if (split == std::string::npos) return std::pair<std::string, std::string>{};
        // For "77 ;3;" the split is at 3, the first part is "77" and the second is the one
        // character between the two ';', "3". Without a second ';' the subtraction wraps around
        // and substr takes everything after the first ';'.
        return std::pair{trim(chosen.substr(0, split)),
                         trim(chosen.substr(split + 1, chosen.find(';', split + 1) - split - 1))};
    };
    return lookups;
}

// "T010_BEVETUP": the receipt line change with the number and the position typed in, or
// chosen with F1.
int receiptLineChange(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      const std::string&, const std::string&, const std::string&,
                      const std::string&, int) {
    return receiptLineChangeDialog(connection, locks, parameters, {}, {}, {}, {},
                                   receiptLineLookups(connection));
}

// "T010_KIIMP": issues imported from a spreadsheet.
int issueImportFunction(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                        const std::string&, const std::string&, const std::string&,
                        const std::string&, int) {
    return issueImportDialog(connection, locks, parameters);
}

// "T010_RECALC", "T010_RECALCH", "KESZLET_REPAIR": the rebuilds of stock and totals.
int recalcFunction(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                   const std::string&, const std::string&, const std::string&, const std::string&,
                   int) {
    return recalculateStock(connection, locks, parameters);
}
int recalcHeadersFunction(Connection& connection, LockFile& locks,
                          const SystemParameters& parameters, const std::string&,
                          const std::string&, const std::string&, const std::string&, int) {
    return recalculateHeaderTotals(connection, locks, parameters);
}
int repairFunction(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                   const std::string&, const std::string&, const std::string&, const std::string&,
                   int) {
    return repairStock(connection, locks, parameters);
}

// "LELTARZARAS": the inventory closing of a warehouse (and a ledger account) on a date.
int inventoryClosingFunction(Connection& connection, LockFile& locks,
                             const SystemParameters& parameters, const std::string&,
                             const std::string&, const std::string&, const std::string&, int) {
    return inventoryClosingDialog(connection, locks, parameters);
}

// "ZARAS": the year-end closing of simplified records.
int yearEndFunction(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                    const std::string&, const std::string&, const std::string&, const std::string&,
                    int) {
    return yearEndClosing(connection, locks, parameters);
}

// name is compared exactly with the parsed, upper-cased call name, so the table's names must be
// upper case to be found.
struct Entry {
    const char* name;
    ProgramFunction function;
};

// Only the functions that are built have an entry; other names do nothing.
const std::vector<Entry>& table() {
    // Built once, on the first call; its order is the order programFunctionNames returns.
    static const std::vector<Entry> entries = {
        {"USERDEF", userSettingsFunction},
        {"PASSWORD", passwordFunction},
        {"SYSPARELL", checkTablesAndParameters},
        {"LISTA_BR1", listBrowse1},
        {"LISTA_BR2", listBrowse2},
        {"LISTA_BR2C", listBrowse2c},
        {"LISTA_BR3", listBrowse3},
        {"LISTA_BR4", listBrowse4},
        {"HELPTXT", helpText},
        {"TORZS", masterDataFunction},
        {"P21_BIZONYLAT", documentPrintFunction},
        {"T010_BEVETUP", receiptLineChange},
        {"T010_KIIMP", issueImportFunction},
        {"T010_RECALC", recalcFunction},
        {"T010_RECALCH", recalcHeadersFunction},
        {"KESZLET_REPAIR", repairFunction},
        {"LELTARZARAS", inventoryClosingFunction},
        {"ZARAS", yearEndFunction},
        {"P2A_KESZLETERT", stockLedgerMenuFunction},
        {"P26_KESZLETERT", stockAverageMenuFunction},
        {"KONYV_ELLENOR", verifyFunction},
    };
    return entries;
}

// Only a matching pair comes off: "'abc'" gives abc, while "'abc\"" and a lone quote stay as they
// are.
std::string unquoted(std::string text) {
    text = trim(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return text;
}

// The report actions of the browsers run the parameter dialog without the rights test.
int reportAction(const char* name, TableBrowser* browser) {
    // 0 when the browser has no connection or parameters, or when no report is registered under
    // the name.
    if (!browser || !browser->connection || !browser->parameters) return 0;
    const ReportDefinition* report = findReport(name);
    return report ? runReportDialog(*browser->connection, *browser->parameters, *report) : 0;
}

}  // namespace

void registerReportActions() {
    // The action names have no underscore; each maps to the report of the same name with one.
    setActionHandler("P2AKESZLETERTEK",
                     [](TableBrowser* b) { return reportAction("P2A_KESZLETERT", b); });
    setActionHandler("P26KESZLETERTEK",
                     [](TableBrowser* b) { return reportAction("P26_KESZLETERT", b); });
}

FunctionCall parseFunctionCall(const std::string& call) {
    FunctionCall out;
    size_t open = call.find('(');
    // Without "(" the whole trimmed text becomes the name and both arguments stay empty.
    out.name = upperHu(trim(call.substr(0, open)));
    if (open == std::string::npos) return out;
    // Quotes do not protect commas: "F('a,b')" gives arg1 "'a", because that text has no matching
    // pair of quotes.
    size_t end1 = call.find_first_of("),", open + 1);
    out.arg1 = unquoted(
        call.substr(open + 1, end1 == std::string::npos ? std::string::npos : end1 - open - 1));
    if (end1 != std::string::npos && call[end1] == ',') {
        // arg2 ends at the next ")" or ","; anything after it, such as a third argument, is
        // dropped.
        size_t end2 = call.find_first_of("),", end1 + 1);
        out.arg2 = unquoted(
            call.substr(end1 + 1, end2 == std::string::npos ? std::string::npos : end2 - end1 - 1));
    }
    return out;
}

ProgramFunction findProgramFunction(std::string_view name) {
    // Linear, case-sensitive search; an empty or unknown name gives null.
    for (const Entry& e : table())
        if (name == e.name) return e.function;
    return nullptr;
}

std::vector<std::string> programFunctionNames() {
    std::vector<std::string> names;
    for (const Entry& e : table()) names.push_back(e.name);
    return names;
}

int runMenuCommand(Connection& connection, const SystemParameters& parameters,
                   const std::string& user, const std::vector<MenuItem>& items, int command) {
    // Emptied first, so that a return before the function runs leaves no call text from an earlier
    // command.
    setText("STACK", "");
    // Read from the database at each command, so rights withdrawn since the login take effect at
    // once.
    std::string rights = commandRights(connection, user, command);
    if (!menuAllowed(rights)) {
        userIo().message(kMessageTitle, "Jogosultság visszavonva !");
        return 0;
    }
    const MenuItem* item = nullptr;
    // When several items carry the command, the last one with a non-empty call wins.
    for (const MenuItem& i : items)
        if (i.command == command && !i.call.empty()) item = &i;
    if (!item) return 0;
    FunctionCall call = parseFunctionCall(item->call);
    ProgramFunction function = findProgramFunction(call.name);
    // An unknown name returns whatever functionNotAvailable returns, and "STACK" stays empty.
    if (!function) return functionNotAvailable(call.name);
    // E.g. user ADMIN with rights IIIII running HELPTXT(x) records "Abort function :
    // HELPTXT(ADMIN, IIIII, x, )".
    setText("STACK", "Abort function : " + call.name + "(" + user + ", " + rights + ", " +
                         call.arg1 + ", " + call.arg2 + ")");
    // The one place that reads the program's lock file by its name: functions are handed it.
    // Without one, a lock file that opens nothing refuses every region.
    LockFile* registered = objectValue<LockFile>("LOCKFILE");
    // none owns the fallback lock file and lives until the return, so locks stays valid for the
    // whole call.
    std::unique_ptr<LockFile> none;
    if (!registered) none = std::make_unique<LockFile>(std::string());
    LockFile& locks = registered ? *registered : *none;
    int result =
        function(connection, locks, parameters, user, rights, call.arg1, call.arg2, command);
    // Emptied after the function returns normally, so "STACK" holds the call text only while the
    // function runs.
    setText("STACK", "");
    return result;
}

}  // namespace kerto
