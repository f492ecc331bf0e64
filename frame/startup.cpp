/*
 * Runs the program from the command-line alias to the exit status. runProgram checks and resolves
 * the alias, seeds the named values, registers the browse, list and document handlers and the two
 * dialog hooks, binds ODBC and creates the one connection. runSession then sets up an empty
 * database, runs the login, loads parameters and display settings, creates the main frame, opens
 * the lock regions and enters the message loop. Process-wide state lives in the named-value store,
 * whose object entries (LOCKFILE, MYCONNECT) are removed before the objects themselves are
 * destroyed; release goes named values, connection, ODBC, in that order.
 */
#include "frame/startup.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "browse/document_actions.h"
#include "browse/export.h"
#include "browse/find_filter_sort.h"
#include "browse/issue_dialog_hook.h"
#include "browse/print_grid.h"
#include "browse/record_actions.h"
#include "browse/table_browser.h"
#include "db/alias.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/odbc_api.h"
#include "db/parameters.h"
#include "documents/order_takeover_dialog.h"
#include "documents/receipt_dialogs.h"
#include "forms/form.h"
#include "frame/activity_log.h"
#include "frame/database_setup.h"
#include "frame/dictionary_hooks.h"
#include "frame/dispatcher.h"
#include "frame/login.h"
#include "frame/main_frame.h"
#include "lists/list_handlers.h"
#include "platform/paths.h"
#include "platform/shared_file.h"
#include "platform/user_io.h"
#include "print/print_device.h"
#include "reports/document_print.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

constexpr const char* kHelpLine = "F1 : Törzs, Shift+F1 : Felvitel, Crtl+F1 : Leírás";
constexpr const char* kConnectFailed = "A kapcsolodás sikertelen.";

// The directory of the log and the lock file until the login names the user's: beside an
// embedded database file, else the program's data directory.
std::string initialDatabaseDirectory(const std::string& path) {
    // Keeps the part up to and including the last slash; a path without one gives npos + 1 = 0, an
    // empty directory.
    if (isEmbeddedAlias(path)) return path.substr(0, path.rfind('/') + 1);
    return dataDirectory();
}

bool databaseIsNew(Connection& connection) {
    // Either table missing, or sys03 without rows, means the database is new.
    return !connection.tableExists("sys03") || !connection.tableExists("sys07") ||
           connection.count("sys03", "") <= 0;
}

constexpr int kExitFailed = 1;

// The start after ODBC is bound: connection, login, main window, message loop. The process's
// exit status: the window's, or kExitFailed when no session could be had.
int runSession(Connection& connection, const std::string& databaseDirectory) {
    setting(kSetDeleted, "1");
    setting(kSetOemToAnsi, "0");

    // The first start on an empty database makes it usable before anyone can log in. A server
    // whose data source carries no account of its own is reached through the login alone.
    const bool embedded = isEmbeddedAlias(connection.dataSource());
    if (odbcOk(connection.connect({}, {}, !embedded))) {
        if (databaseIsNew(connection) && !prepareNewDatabase(connection)) return kExitFailed;
        // This first connection only checks for and prepares a new database, and it is closed
        // again before the login dialog runs.
        connection.disconnect();
    } else if (embedded) {
        userIo().message(kMessageTitle, kConnectFailed);
        return kExitFailed;
    }

    std::string user;
    // An empty user name counts as a failed login.
    if (!runLoginDialog(connection, user) || user.empty()) {
        logLine("Hibás belépés.");
        return kExitFailed;
    }
    setText("USERID", user);
    // Parameters are read after the login. User and work directory are filled in by hand, the same
    // two fields MainFrame::onCommand carries over on every reread.
    SystemParameters parameters = loadSystemParameters(connection);
    parameters.user = user;
    parameters.workDirectory = textValue("TMP_DIR");
    setting(kSetGetFont, parameterValue(connection, "GETFONT"));
    setting(kSetGetColor,
            std::atoi(parameterValue(connection, "GETCOLOR").c_str()) != 0 ? "TRUE" : "FALSE");
    setting(kSetSearchMode, parameterValue(connection, "SET_SEARCH"));
    setText("TEXTHELP", kHelpLine);
    setValue("TRANSLATE", NamedValue());

    MainFrame frame(connection, parameters);
    std::string caption = std::string(kProductCaption) + " - " + textValue("ALIAS");
    // The caption is cut to 127 characters.
    if (!frame.create(std::string(cutChars(caption, 127)))) return kExitFailed;

    // Its result is not checked: a missing folder or log is shown to the user and the session goes
    // on.
    prepareDataFolder();
    // The regions must exclude every workstation of the database: beside the embedded file,
    // on the server otherwise.
    auto lockFile = openLockRegions(connection, databaseDirectory);
    // An unusable lock file is reported, yet the session continues.
    if (!lockFile->usable()) userIo().message(kMessageTitle, lockFile->failure());
    setValue("LOCKFILE", NamedValue::ofObject(lockFile.get()));
    removeStaleTempFiles(textValue("TMP_DIR"));
    removeStalePreviewDirectories(textValue("TMP_DIR"));
    int code = frame.run();
    removeNamedValues();
    return code;
}

}  // namespace

int prepareDataFolder() {
    const std::string dir = textValue("DBF");
    // Without a DBF value there is nothing to prepare, and the result is 1.
    if (dir.empty()) return 1;
    if (!makeDirectories(dir) || !directoryWritable(dir)) {
        userIo().message(kMessageTitle,
                         "Az adatkönyvtár nem hozható létre vagy nem írható: " + dir);
        return 0;
    }
    // Appending nothing creates the log if it is absent and leaves an existing one as it is.
    if (!appendToFile(dir + kActivityLogName, "")) {
        userIo().message(kMessageTitle, "A napló nem nyitható meg: " + dir + kActivityLogName);
        return 0;
    }
    return 1;
}

int removeStaleTempFiles(const std::string& directory) {
    if (directory.empty()) return 0;
    std::error_code ec;
    int removed = 0;
    // An unreadable or missing directory sets ec and yields no entries, so 0 is returned.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        std::string name = asciiLower(entry.path().filename().string());
        // Names are lower-cased first, so TEMP1.TMP matches. Eight is the length of temp.tmp, the
        // shortest name with both ends.
        if (name.size() >= 8 && name.rfind("temp", 0) == 0 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0 && entry.is_regular_file(ec)) {
            if (std::filesystem::remove(entry.path(), ec)) ++removed;
        }
    }
    return removed;
}

int prepareNewDatabase(Connection& connection) {
    if (!userIo().askYesNo(kMessageTitle,
                           "Az adatbázis még üres.\nLétrehozzam most a táblákat és a "
                           "rendszergazda (ADMIN) felhasználót?"))
        return 0;
    userIo().waitCursor(true);
    // The details of a failed set-up go to the log, and only a short notice goes to the screen.
    SetupReport report = setUpDatabase(connection);
    userIo().waitCursor(false);
    if (!report.ok()) {
        userIo().message(kMessageTitle,
                         "Az adatbázis létrehozása nem sikerült, részletek a "
                         "naplóban (Kerto.log).");
        return 0;
    }
    Secret password;
    if (!askAdministratorPassword(password.text)) return 0;
    std::string statements;
    const int ok = createAdministrator(connection, password.text, &statements);
    // When the account cannot be made here, the statements a database administrator must run are
    // shown.
    if (!ok && !statements.empty())
        userIo().message(kMessageTitle, std::string(kAccountNeeded) + "\n\n" + statements);
    return ok;
}

void removeNamedValues() {
    // In the order the owners registered them, the owned texts freed with them.
    const std::pair<const char*, char> order[] = {
        {"HATTER", 'O'},     {"STACK", 'C'},      {"USERID", 'C'},     {"TBLH_WRITE", 'C'},
        {"TBLH_BACK", 'C'},  {"TBLH_LIGHT", 'C'}, {"TBL_CURWR", 'C'},  {"TBL_CURB", 'C'},
        {"HELP_FONT", 'C'},  {"TBL_FONT", 'C'},   {"PRINT_FONT", 'C'}, {"HUMOR", 'C'},
        {"SZLPLD", 'C'},     {"SZAMLAPLD", 'C'},  {"KTGPLD", 'C'},     {"EGYRAKTAR", 'C'},
        {"EGYSZERU", 'C'},   {"AUTO", 'C'},       {"PENZTARBIZ", 'C'}, {"ONLINEAPP", 'C'},
        {"ELSZAR", 'C'},     {"ALIAS", 'C'},      {"HATTER_FN", 'P'},  {"STATUSBAR", 'P'},
        {"STATUSBARM", 'P'}, {"TEXTHELP", 'P'},   {"HINSTANCE", 'P'},  {"TMP_DIR", 'P'},
        {"SAVE_DBF", 'P'},   {"DBF", 'P'},        {"FELAD_DIR", 'P'},  {"STILUS_DIR", 'P'},
        {"STILUS", 'P'},     {"OS", 'P'},         {"HWND", 'P'},       {"LOCKFILE", 'P'},
        {"MYCONNECT", 'P'}};
    for (const auto& [name, mode] : order) removeValue(name, mode);
    // Whatever the list did not name goes with this final call on the empty name.
    removeValue("", 'C');
}

int runProgram(const std::string& alias) {
    std::string reason;
    // A bad alias stops the run before anything is registered or bound.
    if (!checkAlias(alias, reason)) {
        userIo().message(kMessageTitle, reason);
        return kExitFailed;
    }
    // The shown name falls back to the default, while resolveAlias gets the alias as given.
    std::string shownAlias = alias.empty() ? kDefaultAlias : alias;
    std::string path = resolveAlias(alias);
    setText("ALIAS", shownAlias);
    setText("DBF", initialDatabaseDirectory(path));
    // STACK starts empty, so the exception handler logs empty text when nothing has set it.
    setText("STACK", "");
    installActivityLog();
    registerRecordActions();
    registerFindFilterSort();
    registerExport();
    registerPrintGrid();
    registerReportActions();
    registerListHandlers();
    registerDocumentActions();
    // The document browsers' print actions open the print dialog on the current document.
    setDocumentPrintHook([](TableBrowser* b, const std::string& kind, const std::string& number,
                            int mode) {
        // A browser without a connection, locks or parameters gets 0; otherwise the result is 1
        // when the print dialog produced anything but Nothing.
        if (!b || !b->connection || !b->locks || !b->parameters) return 0;
        return printDocumentDialog(*b->connection, *b->locks, *b->parameters, kind, number, mode) !=
                       PrintOutcome::Nothing
                   ? 1
                   : 0;
    });
    // The receipt entry dialogs; the rows are shown again when something was posted.
    setDocumentDialogHook([](const std::string& action, TableBrowser* b) {
        if (!b || !b->connection || !b->locks || !b->parameters) return 0;
        const SystemParameters& parameters = *b->parameters;
        int done = 0;
        // The actions are tested one after another, and each match overwrites done.
        if (action == "T010BEVET_APPEND")
            done = appendReceiptDialog(*b->connection, *b->locks, parameters);
        if (action == "T010BEVETTELJ_APP") {
            // The entries' browser follows the receipt lines' browser; the line is its row.
            TableBrowser* line = b->previous ? b->previous : b;
            if (!line->currentRowEmpty())
                done = paymentEntryDialog(*b->connection, *b->locks, trim(line->value("BT_02")),
                                          trim(line->value("BT_17")), trim(line->value("BT_04")),
                                          trim(line->value("BT_05")), trim(line->value("BT_12")));
        }
        if ((action == "T010BEVET_MODIFY" || action == "T010BEVET_DELETE") && !b->currentRowEmpty())
            done = receiptHeaderDialog(*b->connection, *b->locks, parameters,
                                       action == "T010BEVET_MODIFY" ? kFormModify : kFormDelete,
                                       trim(b->value("BF_02")));
        // The issue dialogs: the new issue, the modify form and the storno mode.
        if (const int issue = openIssueDialog(action, b); issue >= 0) done = issue;
        // The rows are shown again on any non-zero result, while only a positive one returns 1.
        if (done) showRowsAgain(b);
        return done > 0 ? 1 : 0;
    });
    bindDictionaryHooks();
    // ODBC is unbound even when binding failed.
    if (!bindOdbc()) {
        userIo().message(kMessageTitle, kConnectFailed);
        unbindOdbc();
        return kExitFailed;
    }
    auto connection = std::make_unique<Connection>(path, "", "", 1);
    // MYCONNECT holds only the address; removeNamedValues runs before the connection is destroyed.
    setValue("MYCONNECT", NamedValue::ofObject(connection.get()));
    int code = kExitFailed;
    try {
        // Any exception out of the session becomes exit status 1 after the restart message.
        code = runSession(*connection, initialDatabaseDirectory(path));
    } catch (...) {
        // Whatever escaped a program function: the function's name goes to the log.
        logLine(textValue("STACK"));
        userIo().message(kMessageTitle, "Kérem indítsa újból a programot!");
        code = kExitFailed;
    }
    removeNamedValues();
    connection.reset();
    unbindOdbc();
    return code;
}

}  // namespace kerto
