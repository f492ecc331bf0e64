// kertoctl: the program's functions without a screen.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/posting_commands.h"
#include "browse/builders.h"
#include "browse/export.h"
#include "browse/print_grid.h"
#include "db/alias.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "documents/stock_recalc.h"
#include "documents/storno.h"
#include "documents/verify.h"
#include "forms/form.h"
#include "frame/activity_log.h"
#include "frame/database_setup.h"
#include "frame/dispatcher.h"
#include "frame/login.h"
#include "frame/users.h"
#include "lists/list_browser.h"
#include "platform/log_sink.h"
#include "platform/paths.h"
#include "platform/qt/gui.h"
#include "platform/terminal.h"
#include "platform/user_io.h"
#include "print/pdf_output.h"
#include "print/print_device.h"
#include "reports/document_print.h"
#include "reports/report_frame.h"
#include "reports/report_registry.h"
#include "rtl/format.h"
#include "rtl/named_values.h"

namespace {

using namespace kerto;

// Zeroes through a volatile pointer so the compiler cannot drop the stores as dead writes to a
// buffer that is about to go out of scope. Here it clears the stack line that held the password
// file's first line.
void wipeSecretBuffer(char* buffer, size_t size) {
    volatile char* p = buffer;
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

// Exit codes of the commands handled here: success, refused or failed, and wrong usage. main also
// returns kExitUsage when it is given no command. The posting commands return their own codes
// through runPostingCommand.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Writes the command summary to stderr, with kDefaultAlias filling the single %s. It runs with no
// arguments, on -h/--help, after every refusal, and when a posting command answers kPostUsage.
void usage() {
    std::fprintf(
        stderr,
        "Használat: kertoctl <parancs> [adatbázis] ...\n"
        "  info  [adatbázis]              a kapcsolat és a táblák adatai\n"
        "  init  [adatbázis] [--password-file FÁJL]\n"
        "                                 új adatbázis: táblák, paraméterek, alapadatok és\n"
        "                                 a rendszergazda (ADMIN); a jelszava a fájl első\n"
        "                                 sora, vagy a terminálon kétszer beírva\n"
        "  check [adatbázis]              táblák és rendszerparaméterek ellenőrzése\n"
        "  sql   [adatbázis] \"utasítás\"   egy SQL utasítás futtatása (véglegesítéssel)\n"
        "  export adatbázis TÁBLA|LISTAKÓD --pdf|--csv|--html|--prn FÁJL\n"
        "                                 egy tábla vagy lista nyomtatása PDF-be vagy\n"
        "                                 szövegfájlba (.prn), exportja CSV-be vagy HTML-be\n"
        "  document adatbázis FAJTA SZÁM --pdf|--prn FÁJL\n"
        "                                 egy bizonylat nyomtatása PDF-be vagy szövegfájlba;\n"
        "                                 a bizonylat nem lesz nyomtatottnak jelölve\n"
        "  receipt adatbázis --warehouse R --item T --qty M --price Á [--date ÉÉÉÉ-HH-NN]\n"
        "          [--doc SZÁM] [--partner P] [--payment F] [--invoiced M] [--lock-dir KVT]\n"
        "                                 egy bevét tétel könyvelése; kiírja: SZÁM<TAB>POZÍCIÓ\n"
        "  issue adatbázis --warehouse R --item T --qty M [--date ÉÉÉÉ-HH-NN] [--doc SZÁM]\n"
        "          [--centre K] [--type K] [--bearer K] [--lock-dir KVT]\n"
        "                                 egy kiadás tétel könyvelése; kiírja:\n"
        "                                 SZÁM<TAB>POZÍCIÓ[,POZÍCIÓ...]\n"
        "  import adatbázis FÁJL --warehouse R [--reference H] [--bearer K] [--lock-dir KVT]\n"
        "                                 kiadás import Excel (.xls, .xlsx) vagy CSV fájlból,\n"
        "                                 egy bizonylatba; kiírja: SZÁM<TAB>POZÍCIÓ[,...]\n"
        "  post adatbázis FÁJL|- [--lock-dir KVT]\n"
        "                                 soronként egy receipt/issue művelet (adatbázis nélkül)\n"
        "  Kilépési kód: 0 siker, 1 elutasítva, 2 hibás használat, 3 foglalt zárolás.\n"
        "  recalc adatbázis [--headers|--repair] [--yes]\n"
        "                                 készletek újraszámolása (--headers: a bizonylat-\n"
        "                                 fejlécek összegei, --repair: készlet helyreállítás)\n"
        "  storno adatbázis FAJTA SZÁM [--yes]\n"
        "                                 egy bizonylat stornózása\n"
        "  A --yes a kérdésre igennel felel.\n"
        "  verify adatbázis [--csv FÁJL]\n"
        "                                 a könyvek ellenőrzése, semmit sem ír; soronként\n"
        "                                 ELLENŐRZÉS<TAB>KULCS<TAB>TÁROLT<TAB>ELVÁRT, a végén\n"
        "                                 a darabszám. Kilépési kód: 0 hibátlan, 1 eltérés\n"
        "                                 vagy olvasási hiba, 2 hibás használat\n"
        "  report adatbázis MENÜKULCS [azonosító=érték ...] [--user AZONOSÍTÓ]\n"
        "         --pdf FÁJL | --txt FÁJL\n"
        "                                 egy lista a menü kulcsa szerint (P2A_KESZLETERT,\n"
        "                                 P26_KESZLETERT), a mezők a képernyő formájában\n"
        "Az adatbázis egy ODBC adatforrás neve, vagy egy .db fájl\n"
        "(alapértelmezés: %s a program adatkönyvtárában).\n",
        kDefaultAlias);
}

// Turns the numeric dialect of a connection into the name that info prints. Any code not listed
// falls to the default name.
const char* dialectName(int dialect) {
    switch (dialect) {
        case kDialectExcel:
            return "Excel";
        case kDialectAccess:
            return "Access";
        case kDialectDbase:
            return "dBase";
        case kDialectMysql:
            return "MySQL";
        case kDialectSqlServer:
            return "SQL Server";
        case kDialectInterbase:
            return "InterBase";
        case kDialectSap:
            return "SAP";
        case kDialectText:
            return "text";
        case kDialectSqlite:
            return "SQLite";
        default:
            return "ismeretlen";
    }
}

// The directory of the log and the lock file: beside an embedded database, else the
// program's data directory (until a user's own directory is known).
std::string databaseDirectory(const std::string& path) {
    // For an embedded alias, keeps everything up to and including the last '/', so
    // "/data/kerto.db" gives "/data/". With no '/' at all, rfind gives npos, npos + 1 wraps to 0
    // and the result is an empty string.
    if (isEmbeddedAlias(path)) return path.substr(0, path.rfind('/') + 1);
    return dataDirectory();
}

// Binds ODBC and connects to the alias; null (after a message) when that fails. Only `init`
// creates a database: every other command needs one that exists.
std::unique_ptr<Connection> openDatabase(const std::string& alias, bool create) {
    std::string reason;
    // init checks with checkAlias, so a database that does not exist yet can pass. Every other
    // command goes through checkExistingAlias and is refused before anything is created.
    if (!(create ? checkAlias(alias, reason) : checkExistingAlias(alias, reason))) {
        // The hint about "kertoctl init" is added only when the resolved alias is an embedded
        // database file. For an ODBC source name the reason is shown unchanged.
        if (!create && isEmbeddedAlias(resolveAlias(alias)))
            reason += "\nÚj adatbázist a \"kertoctl init\" parancs hoz létre.";
        userIo().message(kMessageTitle, reason);
        return nullptr;
    }
    std::string path = resolveAlias(alias);
    // The named values ALIAS (an empty alias recorded as kDefaultAlias) and DBF (the log and lock
    // directory) are set before the activity log is installed and ODBC is bound.
    setText("ALIAS", alias.empty() ? kDefaultAlias : alias);
    setText("DBF", databaseDirectory(path));
    installActivityLog();
    if (!bindOdbc()) {
        userIo().message(kMessageTitle, "A kapcsolodás sikertelen.");
        return nullptr;
    }
    // Must be decided before connect(), because afterwards the file may exist. The flag only
    // selects the "Database file create" log line.
    bool newFile = isEmbeddedAlias(path) && !std::filesystem::exists(path);
    auto connection = std::make_unique<Connection>(path, "", "", 1);
    // Any non-OK status from connect() is a failure here. The caller then gets null, just as for a
    // bad alias or a failed bindOdbc.
    if (!odbcOk(connection->connect())) {
        userIo().message(kMessageTitle, "A kapcsolodás sikertelen: " + path);
        return nullptr;
    }
    if (newFile) logLine("Database file create : " + path);
    return connection;
}

int info(const std::string& alias) {
    // info never creates a database. It prints the data source, DBMS, identifier quote, dialect
    // and every table name, and fails with 1 only when opening fails.
    auto connection = openDatabase(alias, false);
    if (!connection) return kExitFailed;
    std::printf("Adatbázis: %s\n", connection->dataSource().c_str());
    std::printf("DBMS: %s\n", connection->dbmsName().c_str());
    std::printf("Azonosító idézőjel: %s\n", connection->quoteChar().c_str());
    std::printf("Dialektus: %d (%s)\n", connection->dialect(), dialectName(connection->dialect()));
    std::printf("Táblák (%zu):\n", connection->tableNames().size());
    for (const auto& name : connection->tableNames()) std::printf("  %s\n", name.c_str());
    return kExitOk;
}

void printList(const char* title, const std::vector<std::string>& items) {
    // Prints nothing for an empty list, so setUp reports only the tables and indexes that were
    // actually created.
    if (items.empty()) return;
    std::printf("%s (%zu):", title, items.size());
    for (const auto& item : items) std::printf(" %s", item.c_str());
    std::printf("\n");
}

// The administrator's password from the file's first line, or typed twice at the terminal.
bool administratorPassword(const std::string& passwordFile, std::string& password) {
    // A password file, when given, wins over the terminal. An unreadable file or an empty first
    // line ends with a message and false.
    if (!passwordFile.empty()) {
        std::FILE* f = std::fopen(passwordFile.c_str(), "r");
        if (!f) {
            std::fprintf(stderr, "A jelszófájl nem olvasható: %s (%s)\n", passwordFile.c_str(),
                         std::strerror(errno));
            return false;
        }
        // Only the first fgets is used, so a line longer than 255 characters is cut at that
        // length. Anything after the first line is ignored.
        char line[256] = {0};
        bool read = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        password = read ? line : "";
        // Strips trailing CR and LF, so a file saved with Windows line endings gives the same
        // password as one with Unix endings.
        while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
            password.pop_back();
        wipeSecretBuffer(line, sizeof line);
        if (password.empty()) {
            std::fprintf(stderr, "A jelszófájl első sora üres: %s\n", passwordFile.c_str());
            return false;
        }
    } else {
        std::string again;
        // Both prompts must succeed. The second copy is wiped as soon as it has been compared, and
        // the first is also wiped on a mismatch.
        if (!readSecret("Az ADMIN felhasználó jelszava: ", password) ||
            !readSecret("A jelszó még egyszer: ", again))
            return false;
        bool same = password == again;
        wipeSecret(again);
        if (!same) {
            std::fprintf(stderr, "A két jelszó nem egyezik.\n");
            wipeSecret(password);
            return false;
        }
    }
    // Applies to both sources: an empty password, or one containing an apostrophe, is refused and
    // wiped.
    if (password.empty() || password.find('\'') != std::string::npos) {
        std::fprintf(stderr, "A jelszó nem lehet üres, és nem tartalmazhat aposztrófot.\n");
        wipeSecret(password);
        return false;
    }
    return true;
}

int setUp(const std::string& alias, bool check, const std::string& passwordFile = {}) {
    // A password file that cannot be read stops init before the database is touched.
    std::string filePassword;
    // Only init reads a password file, and it reads it before openDatabase. So an unreadable or
    // empty file stops the command with 1 before a database file can be created.
    if (!check && !passwordFile.empty() && !administratorPassword(passwordFile, filePassword))
        return kExitFailed;
    // check opens an existing database only (create false). init may create a new embedded file.
    auto connection = openDatabase(alias, !check);
    if (!connection) return kExitFailed;
    SetupReport report = setUpDatabase(*connection);
    // The administrator is created only by init, only when setup reported no error, and only while
    // the user table counts zero rows. Rerunning init on a populated database therefore asks for
    // no password.
    if (!check && report.ok() && userCount(*connection) == 0) {
        std::string password = filePassword;
        // Without a password file, the terminal prompt happens only here, after the tables exist
        // and no user was found.
        if (password.empty() && !administratorPassword({}, password)) return kExitFailed;
        std::string statements;
        int created = createAdministrator(*connection, password, &statements);
        wipeSecret(password);
        // On failure createAdministrator may hand back statement text. It is printed after
        // kAccountNeeded so the account can be added by hand.
        if (!created) {
            if (!statements.empty())
                std::fprintf(stderr, "%s\n\n%s", kAccountNeeded, statements.c_str());
            std::fprintf(stderr, "A rendszergazda (ADMIN) felhasználó felvétele sikertelen.\n");
            return kExitFailed;
        }
        std::printf("A rendszergazda (ADMIN) felhasználó létrejött.\n");
    }
    wipeSecret(filePassword);
    std::printf("Adatbázis: %s\n", connection->dataSource().c_str());
    printList("Létrehozott táblák", report.schema.tables);
    printList("Létrehozott indexek", report.schema.indexes);
    if (report.parameters) std::printf("Felvett rendszerparaméterek: %d\n", report.parameters);
    if (report.starterRows)
        std::printf(
            "Felvett alapadatok (bizonylatfajták, számlálók, menü, idézetek, súgószövegek): %d\n",
            report.starterRows);
    // "Nothing needed" is printed only when setup both succeeded and created no tables, indexes,
    // parameters or starter rows.
    if (report.createdNothing() && report.ok())
        std::printf("Az adatbázis teljes, nem kellett semmit létrehozni.\n");
    if (!report.ok()) std::printf("Hiba történt, részletek a naplóban (Kerto.log).\n");
    if (check) std::printf("%s\n", kCheckDoneMessage);
    // The exit code follows report.ok() alone. A successful administrator creation does not change
    // it.
    return report.ok() ? kExitOk : kExitFailed;
}

// True for the statements that answer with rows.
bool returnsRows(const std::string& sql) {
    // Collects the first word of letters, upper-cased, skipping leading whitespace and '('. It
    // stops at the first non-letter after the word, or at any other character before it. "
    // (select 1)" gives SELECT, while "-- x\nselect 1" stops at '-' with an empty word and is
    // executed, not printed.
    std::string word;
    for (char c : sql) {
        if (std::isalpha(static_cast<unsigned char>(c)))
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (!word.empty() || (!std::isspace(static_cast<unsigned char>(c)) && c != '('))
            break;
    }
    if (word == "PRAGMA") return sql.find('=') == std::string::npos;
    return word == "SELECT" || word == "WITH" || word == "SHOW" || word == "DESCRIBE" ||
           word == "DESC" || word == "EXPLAIN" || word == "VALUES";
}

// Prints the rows of a query as tab-separated lines, a header line first.
int printRows(Connection& connection, const std::string& sql) {
    // The scratch cursor opened on the statement is held by a CursorGuard for the rest of the
    // function.
    CursorGuard guard{connection, connection.openScratchCursor(sql)};
    Cursor& c = *guard.cursor;
    // A result with no columns, or a status that is neither OK nor no-data, fails before anything
    // is printed. A no-data status still prints the header line.
    if (c.columnCount() == 0 || !(odbcOk(c.status()) || odbcNoData(c.status()))) return kExitFailed;
    for (int i = 1; i <= c.columnCount(); ++i)
        std::printf("%s%s", i > 1 ? "\t" : "", c.column(i)->name.c_str());
    std::printf("\n");
    // The status after opening already stands for the first row, so the loop prints it before the
    // first skip(1).
    int rc = c.status();
    for (; odbcOk(rc); rc = c.skip(1)) {
        for (int i = 1; i <= c.columnCount(); ++i)
            std::printf("%s%s", i > 1 ? "\t" : "", c.field(i).c_str());
        std::printf("\n");
    }
    // The loop ends on the first non-OK status. Only running out of rows counts as success; any
    // other status returns 1 after the rows printed so far.
    return odbcNoData(rc) ? kExitOk : kExitFailed;
}

int runSql(const std::string& alias, const std::string& sql) {
    auto connection = openDatabase(alias, false);
    if (!connection) return kExitFailed;
    int result = kExitOk;
    if (returnsRows(sql)) {
        result = printRows(*connection, sql);
    } else {
        // Starts at -1 so the affected-row line is printed only when execute reports a count of
        // zero or more.
        long rows = -1;
        if (!odbcOk(connection->execute(sql, 0, false, &rows)))
            result = kExitFailed;
        else if (rows >= 0)
            std::printf("Érintett sorok: %ld\n", rows);
    }
    // Any failure rolls back. Otherwise the work is committed, even for a row query, and a failed
    // commit also gives 1.
    if (result != kExitOk) {
        connection->rollback();
        return result;
    }
    return odbcOk(connection->commit()) ? kExitOk : kExitFailed;
}

// The table of the name (its SQL name or its alias), or -1.
int tableOfName(const std::string& name) {
    // The SQL table name is tried first. Then each table's alias is compared without regard to
    // ASCII case, and the lowest table number that matches wins.
    const int byName = tableNumber(name);
    if (byName >= 0) return byName;
    for (int t = 0; t < kTableCount; ++t)
        if (const TableDef* def = tableDef(t); def && asciiLower(def->alias) == asciiLower(name))
            return t;
    return -1;
}

// A browser over a dictionary table or else a stored list; null after a message.
std::unique_ptr<TableBrowser> exportedBrowser(Connection& connection, const std::string& name) {
    std::unique_ptr<TableBrowser> browser;
    // A name that resolves to a dictionary table never falls back to a stored list. If that table
    // is missing from the database, the command fails with a message.
    if (const int table = tableOfName(name); table >= 0) {
        if (!connection.tableExists(tableName(table))) {
            userIo().message(kMessageTitle, std::string("A(z) ") + tableName(table) +
                                                " tábla nincs meg az adatbázisban.");
            return nullptr;
        }
        browser = buildTableBrowser(connection, table, "IIIII");
    } else {
        std::string rights = "IIIII";
        // Names that are not tables are tried as stored list codes. A null browser means no such
        // list.
        browser = openListBrowser(connection, rights, name, false, nullptr, true);
        if (!browser) {
            userIo().message(kMessageTitle, "Nincs ilyen tábla vagy lista: " + name);
            return nullptr;
        }
    }
    // Checked for both paths: a browser whose cursor did not open is treated as a failed query.
    if (!browser || !browser->cursor || !browser->cursor->isOpen()) {
        userIo().message(kMessageTitle, "A(z) " + name + " lekérdezése sikertelen.");
        return nullptr;
    }
    return browser;
}

// A directory of this run's own for a print job's files, removed with everything in it at the
// end; a PDF also needs the headless graphic side for that long.
class PrintRun {
  public:
    // PrintRun prepares a temporary work directory for one print job and, for a PDF, the headless
    // printing side.
    explicit PrintRun(bool pdf) : pdf_(pdf) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "kertoctl-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, and std::string::data() is writable
        // since C++17. On failure directory_ stays empty and ready_ false, so the destructor
        // removes nothing.
        if (ec || !mkdtemp(pattern.data())) {
            userIo().message(kMessageTitle, "Az ideiglenes könyvtár nem hozható létre.");
            return;
        }
        directory_ = pattern + "/";
        // Headless printing is started only for a PDF. If it fails, pdf_ is cleared so the
        // destructor does not stop it, but the directory made above is still removed.
        if (pdf_ && !startHeadlessPrinting()) {
            userIo().message(kMessageTitle,
                             "PDF nem készíthető: a grafikus nyomtatás nem érhető el.");
            pdf_ = false;
            return;
        }
        ready_ = true;
    }
    ~PrintRun() {
        // Clears whatever presenter the caller installed after constructing the run. No lambda
        // capturing the caller's locals then stays registered after the call returns.
        setPrintPresenter(nullptr);
        if (ready_ && pdf_) stopHeadlessPrinting();
        std::error_code ec;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ec);
    }
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    bool ready() const { return ready_; }
    const std::string& directory() const { return directory_; }
    // The printer settings of the job: graphic for a PDF, a text job otherwise, its files here.
    PrinterSettings settings() const {
        PrinterSettings settings;
        // The mode string "DC" for a PDF, an empty mode for a text job. The job's files go into
        // the run's directory.
        settings.mode = pdf_ ? "DC" : "";
        settings.workDirectory = directory_;
        return settings;
    }

  private:
    bool pdf_;
    bool ready_ = false;
    std::string directory_;
};

// The grid print of the browser into a PDF or a text file.
int printToFile(TableBrowser& browser, bool pdf, const std::string& file) {
    PrintRun run(pdf);
    // A run that is not ready has already shown its message, so only 0 is returned.
    if (!run.ready()) return 0;
    // Each page device the print produces is handed to presentToFile with the target file name.
    setPrintPresenter([&](PrintDevice& device) { return presentToFile(device, file); });
    PrinterSettings settings = run.settings();
    // The grid font comes from the system parameters that exportTable attaches to the browser;
    // without them the settings' own font stays.
    if (browser.parameters) settings.font = browser.parameters->printFont;
    const int ok = printGrid(browser, settings);
    if (!ok) userIo().message(kMessageTitle, "A nyomtatás sikertelen: " + file);
    return ok;
}

// One document's print into a PDF or a text file. A file is no printer: the document stays
// unprinted (the presenter never reports a printed job).
int printDocumentToFile(const std::string& alias, const std::string& kind,
                        const std::string& typedNumber, bool pdf, const std::string& file) {
    auto connection = openDatabase(alias, false);
    if (!connection) return kExitFailed;
    const SystemParameters parameters = loadSystemParameters(*connection);
    // The typed number is passed through documentNumberText before the lookup. Both the existence
    // check and the print use that form.
    const std::string number = documentNumberText(typedNumber);
    const std::string& q = connection->quoteChar();
    // Counts t010 rows whose BF_01 is the kind and BF_02 the number. rewriteQuotes puts the
    // connection's quote character in place of the backticks. A count of zero or an error ends
    // with kNoSuchDocument before any print directory is made.
    if (connection->count("t010", rewriteQuotes("`BF_01` = ", q) + quoteValue(kind) +
                                      rewriteQuotes(" and `BF_02` = ", q) + quoteValue(number)) <=
        0) {
        userIo().message(kMessageTitle, kNoSuchDocument);
        return kExitFailed;
    }
    PrintRun run(pdf);
    if (!run.ready()) return kExitFailed;
    int presented = 0;
    setPrintPresenter([&](PrintDevice& device) {
        presented = presentToFile(device, file);
        return presented;
    });
    PrinterSettings settings = run.settings();
    settings.font = parameters.printFont;
    // printDocument is given a LockFile built from an empty name, not lock regions opened as
    // maintain does.
    LockFile noLocks{std::string()};
    const PrintOutcome outcome =
        printDocument(*connection, noLocks, parameters, settings, kind, number, kPrintDocument);
    // Success needs both a print outcome other than Nothing and a presenter call that returned
    // non-zero. A print that never reached the file still fails.
    if (outcome == PrintOutcome::Nothing || !presented) {
        userIo().message(kMessageTitle, "A nyomtatás sikertelen: " + file);
        return kExitFailed;
    }
    std::printf("A nyomtatás elkészült: %s\n", file.c_str());
    return kExitOk;
}

int exportTable(const std::string& alias, const std::string& name, const std::string& kind,
                const std::string& file) {
    auto connection = openDatabase(alias, false);
    if (!connection) return kExitFailed;
    const SystemParameters parameters = loadSystemParameters(*connection);
    auto browser = exportedBrowser(*connection, name);
    if (!browser) return kExitFailed;
    // Points at the local parameters, which outlive the browser's use within this function.
    browser->parameters = &parameters;
    int ok = 0;
    // --csv and --html go through exportBrowser. --pdf and --prn go through the grid print, with
    // --prn giving a text job.
    if (kind == "--csv" || kind == "--html") {
        ok = exportBrowser(*browser, kind == "--csv" ? ExportMode::Csv : ExportMode::Html, file);
        if (!ok) userIo().message(kMessageTitle, kExportFailed);
    } else {
        ok = printToFile(*browser, kind == "--pdf", file);
    }
    if (!ok) return kExitFailed;
    if (kind == "--csv" || kind == "--html")
        std::printf("%s: %s\n", kExportDone, file.c_str());
    else
        std::printf("A nyomtatás elkészült: %s\n", file.c_str());
    return kExitOk;
}

// Answers the program's question with yes without asking; everything else goes to the
// terminal.
class YesUserIo : public UserIo {
  public:
    void message(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    // Every yes/no question is answered yes without asking. Messages still go to stderr, while
    // status, wait cursor and progress are dropped.
    bool askYesNo(const std::string&, const std::string&) override { return true; }
    void status(const std::string&) override {}
    void waitCursor(bool) override {}
    void progress(long, long) override {}
};

// Checks the books as the menu's "Adatbázis ellenőrzés" does; the violations on standard output
// and, asked for, as CSV. 0 when clean, 1 with violations or when the books could not be read.
int verifyDatabase(const std::string& alias, const std::string& csvFile) {
    auto connection = openDatabase(alias, false);
    if (!connection) return kExitFailed;
    const SystemParameters parameters = loadSystemParameters(*connection);
    std::vector<Violation> violations;
    // False from verifyBooks means the books could not be read. That gives exit code 1 before any
    // report is printed.
    if (!verifyBooks(*connection, parameters, violations)) {
        std::fprintf(stderr, "%s\n", kMsgVerifyFailed);
        return kExitFailed;
    }
    // The report goes to standard output even when there are no violations.
    std::fputs(violationReport(violations).c_str(), stdout);
    if (!csvFile.empty()) {
        // Binary mode writes the CSV byte for byte, without newline translation.
        std::ofstream out(csvFile, std::ios::binary);
        out << violationCsv(violations);
        out.close();
        // Tested after close(), so a failure while flushing the buffered text is caught as well.
        if (!out) {
            std::fprintf(stderr, "A fájl nem írható: %s\n", csvFile.c_str());
            return kExitFailed;
        }
    }
    // Violations alone give exit code 1, even when the CSV was written.
    return violations.empty() ? kExitOk : kExitFailed;
}

// Runs one of the maintenance functions on the database, in the same lock regions as the
// program's menu would.
int maintain(const std::string& alias, bool yes,
             const std::function<int(Connection&, LockFile&, const SystemParameters&)>& run) {
    auto connection = openDatabase(alias, false);
    if (!connection) return kExitFailed;
    const SystemParameters parameters = loadSystemParameters(*connection);
    // Lock regions are opened in the same directory that databaseDirectory gives for this alias.
    // An unusable lock file ends the command with its failure text before any change.
    auto locks = openLockRegions(*connection, databaseDirectory(resolveAlias(alias)));
    if (!locks->usable()) {
        userIo().message(kMessageTitle, locks->failure());
        return kExitFailed;
    }
    YesUserIo answering;
    // With --yes, questions are answered by the local YesUserIo, and setUserIo(nullptr) is called
    // before that object goes out of scope. Without it, questions reach the normal user I/O.
    if (yes) setUserIo(&answering);
    const int ok = run(*connection, *locks, parameters);
    if (yes) setUserIo(nullptr);
    return ok ? kExitOk : kExitFailed;
}

// The rights of the user for the menu entry that calls the report; blanks without one.
std::string reportRights(Connection& connection, const std::string& user, const std::string& name) {
    CursorGuard menu{connection, connection.openScratchCursor(rewriteQuotes(
                                     "select * from `sys01`", connection.quoteChar()))};
    // Five blanks stand for no rights. They are returned when the menu table cannot be read and
    // when no menu row calls the report.
    if (!menu.cursor || !menu->isOpen()) return "     ";
    // The first menu row whose SYS01_04, parsed as a function call, names the report wins. Its
    // SYS01_05 is read with atoi, so a non-numeric entry gives 0.
    for (int rc = menu->goTop(); odbcOk(rc) && menu->onRow(); rc = menu->skip(1))
        if (parseFunctionCall(trim(menu->field("SYS01_04"))).name == name)
            return commandRights(connection, user,
                                 std::atoi(trim(menu->field("SYS01_05")).c_str()));
    return "     ";
}

int runReport(const std::string& alias, const ReportDefinition& report,
              const std::map<int, std::string>& given, const std::string& user, bool pdf,
              const std::string& file) {
    auto connection = openDatabase(alias, false);
    if (!connection) return kExitFailed;
    SystemParameters parameters = loadSystemParameters(*connection);
    parameters.user = user;
    // Rights are those of the chosen user (default ADMIN) for the menu entry calling the report.
    // Without a matching entry the blank rights decide the check.
    if (!reportAllowed(reportRights(*connection, user, report.name))) {
        userIo().message(kMessageTitle, "Nincs jogosultság a listához: " + report.name);
        return kExitFailed;
    }
    std::map<int, std::string> values;
    // Each field starts from its initial value, with date fields ('D') shown through displayDate.
    // Values from the command line then replace them by id; unknown ids were already refused in
    // main.
    for (const ReportField& f : report.fields)
        values[f.id] = f.type == 'D' ? displayDate(f.initial) : f.initial;
    for (const auto& [id, value] : given) values[id] = value;

    PrintRun run(pdf);
    if (!run.ready()) return kExitFailed;
    // The report's text file and page files go into the run's directory.
    parameters.workDirectory = run.directory();
    bool presented = false;
    setPrintPresenter([&](PrintDevice& device) {
        // presented is true only when presentToFile returns exactly 1.
        presented = presentToFile(device, file) == 1;
        return presented ? 1 : 0;
    });
    // The mode string must outlive generate(), since only its address is passed. It is cleared
    // right after, so later reports use their own mode again.
    const std::string mode = pdf ? "DC" : "";
    overrideReportMode(&mode);
    const int ok = report.generate(*connection, parameters, values);
    overrideReportMode(nullptr);
    if (!ok || !presented) return kExitFailed;
    std::printf("A nyomtatás elkészült: %s\n", file.c_str());
    return kExitOk;
}

}  // namespace

namespace kerto {

// Lets other code open an existing database the same way these commands do; it never creates one.
std::unique_ptr<Connection> openExistingDatabase(const std::string& alias) {
    return openDatabase(alias, false);
}

// The log and lock directory for an alias, resolved first, as maintain uses it.
std::string databaseDirectoryOf(const std::string& alias) {
    return databaseDirectory(resolveAlias(alias));
}

}  // namespace kerto

int main(int argc, char** argv) {
    // No command at all is a usage error with exit code 2. Asking for help prints the same text
    // and exits 0.
    if (argc < 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
        usage();
        return argc < 2 ? kExitUsage : kExitOk;
    }
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    // Every refusal prints its reason, then the usage text, and returns exit code 2 straight from
    // main.
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "%s\n", why.c_str());
        usage();
        return kExitUsage;
    };
    int rc = kExitUsage;
    if (command == "info") {
        if (args.size() > 1) return refuse("Az info parancs legfeljebb egy adatbázist vár.");
        rc = info(args.empty() ? "" : args[0]);
    } else if (command == "init" || command == "check") {
        std::string passwordFile;
        std::vector<std::string> rest;
        for (size_t i = 0; i < args.size(); ++i) {
            // --password-file is recognised only for init. For check it falls to the
            // unknown-switch branch and is refused.
            if (args[i] == "--password-file" && command == "init") {
                if (i + 1 >= args.size()) return refuse("Hiányzik a jelszófájl neve.");
                passwordFile = args[++i];
            } else if (args[i].rfind("--", 0) == 0) {
                return refuse("Ismeretlen kapcsoló: " + args[i]);
            } else {
                rest.push_back(args[i]);
            }
        }
        if (rest.size() > 1)
            return refuse("A " + command + " parancs legfeljebb egy adatbázist vár.");
        rc = setUp(rest.empty() ? "" : rest[0], command == "check", passwordFile);
    } else if (command == "sql") {
        // One argument is the statement on the default database; an alias alone is no statement.
        if (args.empty() || args.size() > 2 ||
            args.back().find_first_not_of(" \t\r\n") == std::string::npos)
            return refuse("Hiányzik az SQL utasítás.");
        // A lone argument is refused when it is an embedded alias or contains no whitespace. So
        // "kertoctl sql mydb" is not run as SQL, while "kertoctl sql \"select 1\"" runs on the
        // default database.
        if (args.size() == 1 &&
            (isEmbeddedAlias(args[0]) || args[0].find_first_of(" \t\r\n") == std::string::npos))
            return refuse("Hiányzik az SQL utasítás (adatbázis: " + args[0] + ").");
        rc = args.size() == 2 ? runSql(args[0], args[1]) : runSql("", args[0]);
    } else if (command == "export") {
        static const char* kinds[] = {"--pdf", "--csv", "--html", "--prn"};
        if (args.size() != 4)
            return refuse(
                "Az export parancs: kertoctl export ADATBÁZIS TÁBLA|LISTAKÓD "
                "--pdf|--csv|--html|--prn FÁJL");
        if (std::find(std::begin(kinds), std::end(kinds), args[2]) == std::end(kinds))
            return refuse("Ismeretlen kimenet: " + args[2] + " (--pdf, --csv, --html vagy --prn)");
        if (args[3].empty() || args[1].empty())
            return refuse("Hiányzik a tábla, a lista vagy a fájl neve.");
        rc = exportTable(args[0], args[1], args[2], args[3]);
    } else if (command == "document") {
        if (args.size() != 5 || (args[3] != "--pdf" && args[3] != "--prn"))
            return refuse(
                "A document parancs: kertoctl document ADATBÁZIS FAJTA SZÁM --pdf|--prn FÁJL");
        if (args[1].empty() || args[2].empty() || args[4].empty())
            return refuse("Hiányzik a bizonylat fajtája, száma vagy a fájl neve.");
        rc = printDocumentToFile(args[0], args[1], args[2], args[3] == "--pdf", args[4]);
    } else if (command == "receipt" || command == "issue" || command == "post" ||
               command == "import") {
        // The posting commands parse their own arguments. The usage text is added only when they
        // answer kPostUsage.
        rc = runPostingCommand(command, args);
        if (rc == kPostUsage) usage();
    } else if (command == "report") {
        if (args.size() < 2)
            return refuse("A report parancs: kertoctl report ADATBÁZIS MENÜKULCS ...");
        const ReportDefinition* report = findReport(args[1]);
        if (!report) return refuse("Ismeretlen lista: " + args[1]);
        std::map<int, std::string> given;
        std::string user = "ADMIN", file;
        int outputs = 0;
        bool pdf = false;
        // --user, --pdf and --txt each take the next argument as a non-empty value. Every --pdf or
        // --txt counts as an output, and the last one sets the file and format.
        for (size_t i = 2; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--user" || a == "--pdf" || a == "--txt") {
                if (i + 1 >= args.size() || args[i + 1].empty())
                    return refuse("Hiányzik a(z) " + a + " értéke.");
                if (a == "--user") {
                    user = args[++i];
                } else {
                    ++outputs;
                    pdf = a == "--pdf";
                    file = args[++i];
                }
                continue;
            }
            // Other arguments must be ID=VALUE with a numeric ID that is one of the report's field
            // ids. For example "12=ABC" becomes given[12] = "ABC", and "12" without '=' is
            // refused.
            const size_t eq = a.find('=');
            const std::string id = eq == std::string::npos ? a : a.substr(0, eq);
            const bool digits =
                !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
            bool known = false;
            if (digits && eq != std::string::npos)
                for (const ReportField& f : report->fields)
                    if (std::to_string(f.id) == id) known = true;
            if (!known) return refuse("Ismeretlen mező vagy kapcsoló: " + a);
            given[std::atoi(id.c_str())] = a.substr(eq + 1);
        }
        if (outputs != 1) return refuse("Egy kimenet kell: --pdf FÁJL vagy --txt FÁJL.");
        rc = runReport(args[0], *report, given, user, pdf, file);
    } else if (command == "verify") {
        std::string csvFile;
        std::vector<std::string> rest;
        // verify takes exactly one database and an optional --csv with a non-empty file name. Any
        // other switch is refused.
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--csv") {
                if (i + 1 >= args.size() || args[i + 1].empty())
                    return refuse("Hiányzik a(z) --csv értéke.");
                csvFile = args[++i];
            } else if (args[i].rfind("--", 0) == 0) {
                return refuse("Ismeretlen kapcsoló: " + args[i]);
            } else {
                rest.push_back(args[i]);
            }
        }
        if (rest.size() != 1) return refuse("A verify parancs: kertoctl verify ADATBÁZIS [--csv FÁJL]");
        rc = verifyDatabase(rest[0], csvFile);
    } else if (command == "recalc" || command == "storno") {
        bool yes = false;
        std::string mode;
        std::vector<std::string> rest;
        // --yes may appear anywhere. For recalc, the first --headers or --repair sets the mode; a
        // second one is refused as an unknown switch because mode is already set.
        for (const std::string& a : args) {
            if (a == "--yes")
                yes = true;
            else if (command == "recalc" && (a == "--headers" || a == "--repair") && mode.empty())
                mode = a;
            else if (a.rfind("--", 0) == 0)
                return refuse("Ismeretlen kapcsoló: " + a);
            else
                rest.push_back(a);
        }
        if (command == "recalc") {
            if (rest.size() != 1) return refuse("A recalc parancs egy adatbázist vár.");
            // Without a mode, recalc recalculates stock. --headers recalculates the document
            // header totals, and --repair repairs stock.
            rc = maintain(rest[0], yes,
                          [&](Connection& c, LockFile& l, const SystemParameters& parameters) {
                              if (mode == "--headers")
                                  return recalculateHeaderTotals(c, l, parameters);
                              if (mode == "--repair") return repairStock(c, l, parameters);
                              return recalculateStock(c, l, parameters);
                          });
        } else {
            if (rest.size() != 3 || rest[1].empty() || rest[2].empty())
                return refuse("A storno parancs: kertoctl storno ADATBÁZIS FAJTA SZÁM [--yes]");
            // Filled by stornoDocument with the reversing document's number. It is printed as
            // KIND-NUMBER only on success.
            std::string number;
            rc = maintain(rest[0], yes,
                          [&](Connection& c, LockFile& l, const SystemParameters& parameters) {
                              return stornoDocument(c, l, parameters, rest[1], rest[2], &number);
                          });
            if (rc == kExitOk)
                std::printf("Stornó bizonylat: %s-%s\n", rest[1].c_str(), number.c_str());
        }
    } else {
        return refuse("Ismeretlen parancs: " + command);
    }
    // Reached after every dispatched command, whatever its exit code. Refusals return earlier.
    removeValue("", 'C');
    unbindOdbc();
    return rc;
}
