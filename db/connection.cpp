/*
 * Wraps one ODBC connection. It builds a connection string from the data source's suffix,
 * connects, identifies the driver to pick a dialect and session settings, and owns every cursor
 * opened on it. Writes go through execute and reads through startQuery and queryRows, with up to
 * 64 prepared statements kept in least-recently-used order. Transaction state is shared across
 * calls: beginWrite marks writes pending, and commit, rollback or endQuietly release cursor
 * statements, end the transaction and reopen cursors. A lost connection is rebuilt, and a unit
 * that lost writes with it is then refused at commit.
 */
#include "db/connection.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "db/cursor.h"
#include "db/odbc_error.h"
#include "db/sql_text.h"
#include "platform/executable.h"
#include "platform/log_sink.h"
#include "platform/user_io.h"

namespace kerto {
namespace {

// True for a statement that may change a table's columns.
bool changesSchema(std::string_view sql) {
    // Leading blanks and opening parentheses are skipped, and only the next six characters are
    // lower-cased, so "  (CREATE TABLE" and "drop index" both count.
    size_t start = sql.find_first_not_of(" \t\r\n(");
    if (start == std::string_view::npos) return false;
    std::string word = asciiLower(sql.substr(start, 6));
    // rfind with position 0 tests for a prefix; six characters are enough because the longest
    // words, "create" and "rename", have six.
    return word.rfind("alter", 0) == 0 || word.rfind("create", 0) == 0 ||
           word.rfind("drop", 0) == 0 || word.rfind("rename", 0) == 0;
}

// Counters for generated cursor names: "temp" names for unnamed cursors and "tem2" names for
// scratch cursors. They only grow, so generated names do not repeat.
long tempCounter = 0;
long scratchCounter = 0;

// The name of the next cursor the program opens for its own short reads and writes.
std::string scratchName() {
    return "tem2" + std::to_string(scratchCounter++);
}

// How long an SQLite connection waits for another workstation's write lock.
constexpr int kSqliteBusyMs = 3000;

bool contains(const std::string& haystack, const char* needle) {
    return haystack.find(needle) != std::string::npos;
}

bool endsWith(const std::string& s, const char* suffix) {
    std::string_view v(suffix);
    return s.size() >= v.size() && s.compare(s.size() - v.size(), v.size(), v) == 0;
}

SQLCHAR* sqlChars(const std::string& s) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
}

// The buffer has one byte beyond size for the terminator. The reported length is clamped to
// 0..size because ODBC reports the full length of a text longer than the buffer, and the final
// c_str copy cuts at the first NUL.
std::string infoText(SQLHDBC dbc, SQLUSMALLINT type, SQLSMALLINT size) {
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    SQLSMALLINT length = 0;
    if (!odbcOk(odbc.SQLGetInfo(dbc, type, buffer.data(), size, &length))) return {};
    buffer.resize(std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), size));
    return std::string(buffer.c_str());
}

}  // namespace

// Only A-Z change; every other byte, including those of multi-byte UTF-8 characters, is kept, so
// the length never changes.
std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

Connection::Connection(std::string dataSource, std::string user, std::string password,
                       int manualCommit)
    : dataSource_(std::move(dataSource)),
      password_(std::move(password)),
      user_(std::move(user)),
      manualCommit_(manualCommit) {}

// Cursors are destroyed before disconnect, which then has none to close; the environment is freed
// last because the connection handle came from it.
Connection::~Connection() {
    cursors_.clear();
    disconnect();
    if (env_ && odbc.SQLFreeEnv) odbc.SQLFreeEnv(env_);
    env_ = nullptr;
}

std::string Connection::sqliteExtensionPath() {
    // The environment variable overrides the extension's path whenever it is set, even to an empty
    // string.
    if (const char* env = std::getenv("KERTO_SQLITE_EXT")) return env;
    return executableDirectory() + "libkerto_sqlite.so";
}

std::string Connection::connectionStringFor(const std::string& dataSource) {
    std::string lower = asciiLower(dataSource);
    // An embedded SQLite file gets its driver options and a busy timeout of kSqliteBusyMs. LoadExt
    // is added only when the extension's file exists, so a missing library just leaves it out.
    if (endsWith(lower, ".db") || endsWith(lower, ".sqlite")) {
        std::string s = "Driver=SQLite3;Database=" + dataSource +
                        ";JournalMode=WAL;SyncPragma=FULL;StepAPI=1;NoTXN=0;Timeout=" +
                        std::to_string(kSqliteBusyMs) + ";";
        std::string ext = sqliteExtensionPath();
        if (std::filesystem::exists(ext)) s += "LoadExt=" + ext + ";";
        return s;
    }
    // Access, Excel and dBASE are matched anywhere in the name, not only at the end. An empty
    // result makes connectHandle use SQLConnect with the name as a data source name.
    if (contains(lower, ".mdb"))
        return "Driver={Microsoft Access Driver (*.mdb)};DBQ=" + dataSource;
    if (contains(lower, ".xls"))
        return "Driver={Microsoft Excel Driver (*.xls)};READONLY=FALSE;DBQ=" + dataSource +
               ";DriverID=790";
    if (contains(lower, "*.dbf"))
        return "Driver={Microsoft dBASE Driver (*.dbf)};DBQ=" +
               dataSource.substr(0, dataSource.size() >= 5 ? dataSource.size() - 5 : 0) +
               ";DriverID=277";
    return {};
}

int Connection::connect(const std::string& user, const std::string& password, bool quiet) {
    // An empty user or password keeps the one given earlier to the constructor or to connect.
    if (!user.empty()) user_ = user;
    if (!password.empty()) password_ = password;
    if (!odbcBound()) {
        reportOdbcError(nullptr, nullptr, nullptr);
        return SQL_ERROR;
    }
    // The environment is allocated once and kept across reconnects. connectHandle frees it when an
    // attempt fails, and reconnect then comes back through this path.
    if (!env_) {
        SQLRETURN rc = odbc.SQLAllocEnv(&env_);
        if (!odbcOk(rc)) {
            reportOdbcError(env_, nullptr, nullptr);
            env_ = nullptr;
            return rc;
        }
        // Both drivers of this platform are ODBC 3 drivers; ask for its behaviour.
        odbc.SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                           0);
    }
    return connectHandle(quiet);
}

int Connection::connectHandle(bool quiet) {
    SQLRETURN rc = odbc.SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    if (!odbcOk(rc)) {
        reportOdbcError(env_, nullptr, nullptr);
        dbc_ = nullptr;
        return rc;
    }
    std::string connectionString = connectionStringFor(dataSource_);
    // With no connection string, the data source is taken as a DSN, and the three lengths are
    // passed as counts rather than SQL_NTS.
    if (connectionString.empty()) {
        rc = odbc.SQLConnect(dbc_, sqlChars(dataSource_),
                             static_cast<SQLSMALLINT>(dataSource_.size()), sqlChars(user_),
                             static_cast<SQLSMALLINT>(user_.size()), sqlChars(password_),
                             static_cast<SQLSMALLINT>(password_.size()));
    } else {
        std::string out(2048, '\0');
        SQLSMALLINT outLength = 0;
        rc = odbc.SQLDriverConnect(dbc_, nullptr, sqlChars(connectionString), SQL_NTS,
                                   reinterpret_cast<SQLCHAR*>(out.data()), 2047, &outLength,
                                   SQL_DRIVER_NOPROMPT);
        // The completed connection string is kept; its buffer holds at most 2047 bytes and the
        // copy is cut at the first NUL.
        outConnectionString_ = out.c_str();
    }
    // The diagnostic is read before the handles go. Both the connection and the environment handle
    // are freed, so the next connect allocates a new environment.
    if (!odbcOk(rc)) {
        lastError_ = odbcDiagnostic(env_, dbc_, nullptr);
        if (!quiet) reportOdbcError(lastError_);
        odbc.SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = nullptr;
        odbc.SQLFreeEnv(env_);
        env_ = nullptr;
        return rc;
    }
    // The order matters: identifyDriver sets the dialect that prepareSession checks, and table
    // names are loaded only for a session that was set up.
    identifyDriver();
    if (!odbcOk(prepareSession())) {
        disconnect();
        return SQL_ERROR;
    }
    loadTableNames();
    return rc;
}

void Connection::identifyDriver() {
    dbmsName_ = infoText(dbc_, SQL_DBMS_NAME, 255);
    quoteChar_ = infoText(dbc_, SQL_IDENTIFIER_QUOTE_CHAR, 4);
    // ODBC reports a single space when identifiers cannot be quoted. It becomes an empty string,
    // so count() and sql() add no quote marks.
    if (quoteChar_ == " ") quoteChar_.clear();
    // Only manualCommit_ == 1 turns autocommit off; with any other value each statement is
    // committed by itself.
    odbc.SQLSetConnectAttr(
        dbc_, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(manualCommit_ == 1 ? SQL_AUTOCOMMIT_OFF : SQL_AUTOCOMMIT_ON),
        0);
    std::string lower = asciiLower(dbmsName_);
    // firstFetchOffset_ is passed to every cursor's open. It is reset to 1 and set to 0 only for
    // SAP and MySQL/MariaDB.
    firstFetchOffset_ = 1;
    if (contains(lower, "excel"))
        odbc.SQLSetConnectAttr(dbc_, SQL_ATTR_ACCESS_MODE,
                               reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_WRITE), 0);
    // The tests run in this order and the first match wins, so a name that contains two of these
    // words takes the earlier dialect. Excel's read-write mode is set above, before this chain.
    if (contains(lower, "sql server")) {
        dialect_ = kDialectSqlServer;
    } else if (contains(lower, "interbase")) {
        dialect_ = kDialectInterbase;
    } else if (contains(lower, "sap")) {
        dialect_ = kDialectSap;
        firstFetchOffset_ = 0;
    } else if (contains(lower, "mysql") || contains(lower, "mariadb")) {
        dialect_ = kDialectMysql;
        firstFetchOffset_ = 0;
        // Read committed lets refreshSnapshot skip ending the transaction for MySQL.
        isolation_ = SQL_TXN_READ_COMMITTED;
        odbc.SQLSetConnectAttr(dbc_, SQL_ATTR_TXN_ISOLATION,
                               reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(isolation_)), 0);
    } else if (contains(lower, "access")) {
        dialect_ = kDialectAccess;
    } else if (contains(lower, "excel")) {
        dialect_ = kDialectExcel;
    } else if (contains(lower, "text")) {
        dialect_ = kDialectText;
    } else if (contains(lower, "dbf") || contains(lower, "dbase")) {
        dialect_ = kDialectDbase;
    } else if (contains(lower, "sqlite")) {
        dialect_ = kDialectSqlite;
        // SQLite reads run outside units of work only in manual-commit mode; setUnitOpen(false)
        // then switches autocommit on at once.
        readsOutsideUnits_ = manualCommit_ == 1;
        setUnitOpen(false);
    }
}

// The SQLite driver streams the rows of a query only outside a transaction; inside one it
// loads the whole result before the first row. So there reads between units of work run
// without a transaction (each sees what is committed when it starts), and the first write of
// a unit opens the transaction that the unit's commit or rollback ends.
void Connection::setUnitOpen(bool open) {
    // Does nothing unless SQLite reads outside units were enabled and a connection handle exists.
    if (!readsOutsideUnits_ || !dbc_) return;
    odbc.SQLSetConnectAttr(
        dbc_, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(open ? SQL_AUTOCOMMIT_OFF : SQL_AUTOCOMMIT_ON), 0);
}

// Session settings the program's SQL texts rely on. A session that cannot be set up is no
// connection: quoting would not be safe in it.
int Connection::prepareSession() {
    // Only MySQL needs session settings; every other dialect succeeds at once.
    if (dialect_ != kDialectMysql) return SQL_SUCCESS;
    // A backslash inside a literal is an ordinary character, so that the quoting helper's
    // doubled delimiter is the only escape there is. (The Unicode driver talks utf8mb4 with
    // the server by itself and refuses SET NAMES.)
    int rc = execute("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')",
                     0, true);
    std::string mode;
    // The SET succeeding is not enough: the mode is read back and must contain
    // NO_BACKSLASH_ESCAPES, or the connection is refused.
    if (odbcOk(rc)) rc = queryValue("SELECT @@SESSION.sql_mode", mode);
    if (odbcOk(rc) && mode.find("NO_BACKSLASH_ESCAPES") == std::string::npos) rc = SQL_ERROR;
    // The SET and the check may have opened a transaction under manual commit, and it is committed
    // here. writesPending_ is cleared because execute's beginWrite set it.
    if (manualCommit_ == 1) odbc.SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT);
    writesPending_ = false;
    if (!odbcOk(rc)) {
        userIo().waitCursor(false);
        userIo().message(kMessageTitle,
                         "Az adatbázis munkamenetét nem sikerült beállítani "
                         "(NO_BACKSLASH_ESCAPES), a kapcsolat megszakad.");
        return SQL_ERROR;
    }
    return SQL_SUCCESS;
}

int Connection::disconnect() {
    writesPending_ = false;
    ++changes_;
    // Prepared statements and cached column lists belong to this connection handle and are dropped
    // with it. Cursors are closed but stay in cursors_, so reconnect can reopen them.
    clearPreparedStatements();
    tableColumns_.clear();
    if (dbc_) {
        for (auto& c : cursors_) c->close();
        // A driver refuses to disconnect in the middle of a transaction.
        if (manualCommit_ == 1) odbc.SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        odbc.SQLDisconnect(dbc_);
        odbc.SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = nullptr;
    }
    return 1;
}

int Connection::reconnect() {
    // The open flags are matched to cursors_ by index, so the list must not change between here
    // and the reopening loop.
    std::vector<bool> wasOpen;
    for (auto& c : cursors_) wasOpen.push_back(c->isOpen());
    disconnect();
    // When a failed attempt freed the environment, the full connect path allocates it again;
    // cursors are then not reopened.
    if (!env_) return connect();
    int rc = connectHandle();
    if (!odbcOk(rc)) return rc;
    for (size_t i = 0; i < cursors_.size(); ++i)
        if (wasOpen[i]) cursors_[i]->open(firstFetchOffset_);
    return rc;
}

Cursor* Connection::addCursor(const std::string& sqlText, const std::string& name) {
    cursors_.push_back(std::make_unique<Cursor>(*this, sqlText, name));
    Cursor* cursor = cursors_.back().get();
    // lastError_ is cleared first, so a diagnostic left by an earlier call is not taken for this
    // open's.
    lastError_ = {};
    int rc = cursor->open(firstFetchOffset_);
    // A query that failed leaves the transaction to the caller, who rolls back or goes on:
    // only a connection that is gone is made again.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA &&
        connectionLost(lastError_))
        recoverLostConnection();
    // The cursor is returned even when its open failed; callers check isOpen, as openWriter does.
    return cursor;
}

void Connection::recoverLostConnection() {
    // The pending flag is read before reconnect, because disconnect clears writesPending_. Only a
    // unit that had writes is marked lost, which makes the next commit roll back and fail.
    bool lostWrites = writesPending_;
    logText("Megszakadt az adatbázis kapcsolat: " + lastError_.text);
    reconnect();
    if (!lostWrites) return;
    unitLost_ = true;
    userIo().waitCursor(false);
    userIo().message(kMessageTitle,
                     "Megszakadt a kapcsolat az adatbázissal, a még nem véglegesített "
                     "módosítások elvesztek.");
}

Cursor* Connection::openCursor(const std::string& sqlText, const std::string& name) {
    return addCursor(sqlText, name.empty() ? "temp" + std::to_string(tempCounter++) : name);
}

Cursor* Connection::openScratchCursor(const std::string& sqlText) {
    return addCursor(sqlText, scratchName());
}

Cursor* Connection::openWriter(const std::string& table) {
    // A condition that matches no row gives the table's columns without reading data. The column
    // list is cached per table name, so later writers for the table open an empty cursor without a
    // query.
    const std::string text = sql(*this, "select * from `" + table + "` where 1 = 0");
    // A linear search of the cache, which execute clears on statements changesSchema matches and
    // which disconnect clears.
    for (const auto& [name, columns] : tableColumns_) {
        if (name != table) continue;
        cursors_.push_back(std::make_unique<Cursor>(*this, text, scratchName()));
        cursors_.back()->openEmpty(columns);
        return cursors_.back().get();
    }
    Cursor* cursor = openScratchCursor(text);
    // A table that cannot be opened gives null, and its cursor is removed.
    if (!cursor->isOpen()) {
        closeCursor(cursor);
        return nullptr;
    }
    std::vector<CursorColumn> columns;
    // Cursor columns are numbered from 1.
    for (int i = 1; i <= cursor->columnCount(); ++i) columns.push_back(*cursor->column(i));
    tableColumns_.emplace_back(table, std::move(columns));
    return cursor;
}

int Connection::closeCursor(Cursor* cursor) {
    auto it = std::find_if(cursors_.begin(), cursors_.end(),
                           [cursor](const auto& c) { return c.get() == cursor; });
    // An unknown pointer, null included, returns 0. Erasing the owning unique_ptr destroys the
    // cursor.
    if (it == cursors_.end()) return 0;
    cursors_.erase(it);
    return 1;
}

int Connection::closeCursor(const std::string& name) {
    // findCursor gives null for an unknown name, which closeCursor answers with 0.
    return closeCursor(findCursor(name));
}

Cursor* Connection::findCursor(const std::string& name) const {
    for (const auto& c : cursors_)
        if (c->name() == name) return c.get();
    return nullptr;
}

SQLHSTMT Connection::allocStatement() {
    if (!dbc_) return nullptr;
    SQLHSTMT stmt = nullptr;
    if (!odbcOk(odbc.SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt))) return nullptr;
    return stmt;
}

// How many prepared statements are kept.
constexpr size_t kPreparedStatements = 64;

SQLHSTMT Connection::preparedStatement(const std::string& text) {
    // A statement whose prepare failed is held in failedPrepare_ and freed at the next call or by
    // clearPreparedStatements.
    freeStatement(failedPrepare_);
    failedPrepare_ = nullptr;
    // A hit moves the entry to the back, so the front is always the least recently used. With A, B
    // and C kept, using A gives B, C, A.
    for (size_t i = 0; i < prepared_.size(); ++i) {
        if (prepared_[i].first != text) continue;
        auto entry = prepared_[i];
        prepared_.erase(prepared_.begin() + static_cast<long>(i));
        prepared_.push_back(entry);
        return entry.second;
    }
    SQLHSTMT stmt = allocStatement();
    if (!stmt) return nullptr;
    if (!odbcOk(odbc.SQLPrepare(stmt, sqlChars(text), SQL_NTS))) {
        failedPrepare_ = stmt;
        return nullptr;
    }
    // At 64 entries the front one is freed before the new one is added, so no more than 64 are
    // kept.
    if (prepared_.size() >= kPreparedStatements) {
        freeStatement(prepared_.front().second);
        prepared_.erase(prepared_.begin());
    }
    prepared_.emplace_back(text, stmt);
    return stmt;
}

void Connection::dropPreparedStatement(const std::string& text) {
    for (size_t i = 0; i < prepared_.size(); ++i) {
        if (prepared_[i].first != text) continue;
        freeStatement(prepared_[i].second);
        prepared_.erase(prepared_.begin() + static_cast<long>(i));
        return;
    }
}

void Connection::clearPreparedStatements() {
    for (auto& entry : prepared_) freeStatement(entry.second);
    prepared_.clear();
    freeStatement(failedPrepare_);
    failedPrepare_ = nullptr;
}

void Connection::freeStatement(SQLHSTMT stmt) {
    if (stmt) odbc.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

std::string Connection::reportError(SQLHSTMT stmt) const {
    lastError_ = odbcDiagnostic(env_, dbc_, stmt);
    return reportOdbcError(lastError_);
}

int Connection::execute(const std::string& sql, int commitAfter, bool quiet, long* rows) {
    // rows stays -1 unless the statement succeeds and the driver reports a count.
    if (rows) *rows = -1;
    SQLHSTMT stmt = allocStatement();
    if (!stmt) {
        logText(sql);
        reportError(nullptr);
        return SQL_ERROR;
    }
    // beginWrite runs before the statement, even one that fails, so the connection counts as
    // having pending writes until the next commit or rollback.
    beginWrite();
    // Cached writer column lists are dropped before any statement that may change a table's
    // columns runs.
    if (changesSchema(sql)) tableColumns_.clear();
    std::string text = adaptSql(sql, dialect_);
    SQLRETURN rc = odbc.SQLExecDirect(stmt, sqlChars(text), SQL_NTS);
    // A statement that changes no row answers "no data"; that is not a failure.
    if (rc == SQL_NO_DATA) rc = SQL_SUCCESS;
    if (odbcOk(rc)) {
        SQLLEN count = -1;
        if (rows && odbcOk(odbc.SQLRowCount(stmt, &count))) *rows = static_cast<long>(count);
        freeStatement(stmt);
        // With commitAfter, a failed commit's code is returned in place of the statement's
        // success.
        if (commitAfter) {
            int committed = commit();
            if (!odbcOk(committed)) return committed;
        }
        return rc;
    }
    logText(sql);
    // quiet suppresses only the message; the text has already gone to the log.
    if (!quiet) reportError(stmt);
    freeStatement(stmt);
    return rc;
}

// Runs a text that must not be logged or shown: only shownText reaches the log, the text is not
// adapted to the dialect, and a statement that succeeds is always followed by a commit.
int Connection::executeSecret(const std::string& sql, const std::string& shownText, bool quiet) {
    SQLHSTMT stmt = allocStatement();
    if (!stmt) {
        logText(shownText);
        if (!quiet) reportError(nullptr);
        return SQL_ERROR;
    }
    beginWrite();
    SQLRETURN rc = odbc.SQLExecDirect(stmt, sqlChars(sql), SQL_NTS);
    if (rc == SQL_NO_DATA) rc = SQL_SUCCESS;
    if (!odbcOk(rc)) {
        logText(shownText);
        lastError_ = odbcDiagnostic(env_, dbc_, stmt);
        if (!quiet) reportOdbcError(lastError_);
        freeStatement(stmt);
        return rc;
    }
    freeStatement(stmt);
    return commit();
}

SQLHSTMT Connection::startQuery(const std::string& sql, SQLRETURN& rc, bool& kept) {
    // The adapted text's literals become parameter markers with their values in values, so texts
    // that differ only in literals share one prepared statement.
    const std::string adapted = adaptSql(sql, dialect_);
    std::vector<std::string> values;
    const std::string text = literalsAsMarkers(adapted, values);
    // The SQLite driver streams the rows of a query without parameters, and such a statement
    // run again may answer from its old state: there only queries with parameters (whose
    // results it always loads whole) are kept.
    SQLHSTMT stmt =
        dialect_ == kDialectSqlite && values.empty() ? nullptr : preparedStatement(text);
    kept = stmt != nullptr;
    if (kept) {
        // SQLBindParameter keeps pointers to values and lengths for SQLExecute to read, so both
        // locals must live until the execute below.
        std::vector<SQLLEN> lengths(values.size());
        rc = SQL_SUCCESS;
        for (size_t i = 0; i < values.size() && odbcOk(rc); ++i) {
            lengths[i] = static_cast<SQLLEN>(values[i].size());
            rc = odbc.SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                       SQL_C_CHAR, SQL_VARCHAR,
                                       std::max<SQLULEN>(1, values[i].size()), 0,
                                       values[i].data(), lengths[i], &lengths[i]);
        }
        if (odbcOk(rc)) rc = odbc.SQLExecute(stmt);
        if (odbcOk(rc)) return stmt;
        lastError_ = odbcDiagnostic(env_, dbc_, stmt);
        // A failed execute drops the statement from the cache, so the next run prepares it again.
        dropPreparedStatement(text);
        return nullptr;
    }
    // A text the driver will not prepare with markers is run as it stands.
    stmt = allocStatement();
    if (!stmt) {
        rc = SQL_ERROR;
        lastError_ = odbcDiagnostic(env_, dbc_, nullptr);
        return nullptr;
    }
    rc = odbc.SQLExecDirect(stmt, sqlChars(adapted), SQL_NTS);
    if (odbcOk(rc)) return stmt;
    lastError_ = odbcDiagnostic(env_, dbc_, stmt);
    freeStatement(stmt);
    return nullptr;
}

// A kept statement is only closed, so it can be executed again; one that was run directly is
// freed.
void Connection::endQuery(SQLHSTMT stmt, bool kept) {
    if (kept)
        odbc.SQLFreeStmt(stmt, SQL_CLOSE);
    else
        freeStatement(stmt);
}

namespace {

// One column of the current row as text; true when it is NULL (the text is then empty).
bool readColumn(SQLHSTMT stmt, SQLUSMALLINT column, std::string& out, SQLRETURN& rc) {
    // Reads in 1 KB pieces. While the driver reports no total or more than the 1023 bytes that fit
    // beside the terminator, the piece is appended and SQLGetData is called again. A 2500-byte
    // value arrives as 1023 + 1023 + 454.
    out.clear();
    char buffer[1024];
    for (;;) {
        SQLLEN indicator = 0;
        rc = odbc.SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (!odbcOk(rc)) return false;
        if (indicator == SQL_NULL_DATA) return true;
        const size_t room = sizeof buffer - 1;
        if (indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > room) {
            out.append(buffer, room);
            if (rc == SQL_SUCCESS) return false;
            continue;
        }
        out.append(buffer, static_cast<size_t>(indicator));
        return false;
    }
}

}  // namespace

// Only the first column of the first row is read. An empty result gives an empty value and returns
// SQL_NO_DATA.
int Connection::queryValue(const std::string& sql, std::string& value) {
    std::vector<std::vector<std::string>> rows;
    const int rc = queryRows(sql, rows, 1);
    value = rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
    return rc;
}

int Connection::queryRows(const std::string& sql, std::vector<std::vector<std::string>>& rows,
                          size_t limit) {
    rows.clear();
    SQLRETURN rc = SQL_ERROR;
    bool kept = false;
    SQLHSTMT stmt = startQuery(sql, rc, kept);
    if (!stmt) {
        logText(sql);
        return rc;
    }
    SQLSMALLINT columns = 0;
    if (!odbcOk(odbc.SQLNumResultCols(stmt, &columns))) columns = 0;
    // A limit of 0 means no limit.
    while (limit == 0 || rows.size() < limit) {
        rc = odbc.SQLFetch(stmt);
        if (!odbcOk(rc)) break;
        std::vector<std::string> row(static_cast<size_t>(columns));
        for (SQLSMALLINT c = 0; c < columns && odbcOk(rc); ++c)
            readColumn(stmt, static_cast<SQLUSMALLINT>(c + 1), row[static_cast<size_t>(c)], rc);
        if (!odbcOk(rc)) break;
        rows.push_back(std::move(row));
    }
    // Running out of rows after at least one row counts as success. SQL_NO_DATA is returned only
    // for an empty result, and it is neither diagnosed nor logged.
    if (odbcOk(rc) || (rc == SQL_NO_DATA && !rows.empty())) rc = SQL_SUCCESS;
    if (!odbcOk(rc) && rc != SQL_NO_DATA) {
        lastError_ = odbcDiagnostic(env_, dbc_, stmt);
        logText(sql);
    }
    endQuery(stmt, kept);
    return rc;
}

long Connection::count(const std::string& table, const std::string& condition) {
    // quoteChar_ may be empty, and the table name is then written bare.
    std::string sql = "select count(*) from " + quoteChar_ + table + quoteChar_;
    if (!condition.empty()) sql += " where " + condition;
    std::string value;
    const int rc = queryValue(sql, value);
    if (odbcOk(rc)) return std::atol(value.c_str());
    userIo().waitCursor(false);
    // No row is not reported to the user; any other failure shows lastError_, which the query path
    // filled.
    if (rc != SQL_NO_DATA) reportOdbcError(lastError_);
    // Failure is a negative number: -SQL_NO_DATA for no row, the driver's code when it is already
    // negative, otherwise its negation. A real count is never negative, so callers can tell the
    // cases apart.
    return rc == SQL_NO_DATA ? -SQL_NO_DATA : (rc < 0 ? rc : -rc);
}

void Connection::reopenCursors() {
    for (auto& c : cursors_)
        if (c->isOpen()) c->reopen();
}

void Connection::refreshSnapshot() {
    ++changes_;
    // The read transaction is ended so that later reads see other sessions' commits. This happens
    // only in manual-commit mode, with a connection, and never while writes are pending, since it
    // would commit them.
    if (writesPending_ || manualCommit_ != 1 || !dbc_) return;
    for (auto& c : cursors_) c->releaseStatement();
    // At read committed every read of the server sees the latest commits already.
    if (dialect_ == kDialectMysql && isolation_ == SQL_TXN_READ_COMMITTED) return;
    // Kept statements are closed before the commit, so none keeps an open result across it.
    for (auto& entry : prepared_) odbc.SQLFreeStmt(entry.second, SQL_CLOSE);
    odbc.SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT);
}

void Connection::beginWrite() {
    ++changes_;
    // On SQLite the first write of a unit first ends the read transaction and then turns
    // autocommit off, so the unit's writes share one transaction; later writes in the same unit
    // skip this.
    if (!writesPending_ && dialect_ == kDialectSqlite) {
        refreshSnapshot();
        setUnitOpen(true);
    }
    writesPending_ = true;
}

int Connection::commit() {
    ++changes_;
    if (unitLost_) {
        // The first part of this unit went with the lost connection; the rest alone is not
        // the unit the caller meant to commit.
        endQuietly(SQL_ROLLBACK);
        logText("COMMIT (elutasítva: a kapcsolat megszakadt)");
        userIo().waitCursor(false);
        userIo().message(kMessageTitle,
                         "A módosítások nem véglegesíthetők, mert közben megszakadt a "
                         "kapcsolat az adatbázissal. Kérem ismételje meg a műveletet!");
        return SQL_ERROR;
    }
    int rc = SQL_SUCCESS;
    // Under autocommit there is no transaction to end; only the pending flag and the unit state
    // are reset, and the cursors are reopened.
    if (manualCommit_ == 1) {
        for (auto& c : cursors_) c->releaseStatement();
        rc = dbc_ ? odbc.SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT) : SQL_ERROR;
        if (!odbcOk(rc)) {
            // Nothing of the unit is kept: left pending, it could be committed later by a
            // caller who never meant to.
            logText("COMMIT");
            reportError(nullptr);
            OdbcDiagnostic failure = lastError_;
            endQuietly(SQL_ROLLBACK);
            // A commit that failed because the connection is gone rebuilds the connection after
            // the rollback.
            if (connectionLost(failure)) reconnect();
            return rc;
        }
    }
    writesPending_ = false;
    setUnitOpen(false);
    // Cursors are reopened because their statements were released before the commit.
    reopenCursors();
    return rc;
}

// Ends the transaction without a word (after a failure that was shown already).
void Connection::endQuietly(int completion) {
    ++changes_;
    writesPending_ = false;
    unitLost_ = false;
    // The flags are reset even without a connection or under autocommit, where there is no
    // transaction to end.
    if (!dbc_ || manualCommit_ != 1) return;
    for (auto& c : cursors_) c->releaseStatement();
    const bool ended =
        odbcOk(odbc.SQLEndTran(SQL_HANDLE_DBC, dbc_, static_cast<SQLSMALLINT>(completion)));
    setUnitOpen(false);
    // Cursors are reopened only when the transaction ended; after a failed end their statements
    // stay released.
    if (ended) reopenCursors();
}

int Connection::rollback() {
    ++changes_;
    writesPending_ = false;
    unitLost_ = false;
    if (!dbc_) return SQL_SUCCESS;  // no connection, no transaction
    int rc = SQL_SUCCESS;
    if (manualCommit_ == 1) {
        for (auto& c : cursors_) c->releaseStatement();
        rc = odbc.SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        if (!odbcOk(rc)) {
            logText("ROLLBACK");
            reportError(nullptr);
        }
        setUnitOpen(false);
    }
    // Under autocommit rc stays success, and the cursors are reopened as after a commit.
    if (odbcOk(rc)) reopenCursors();
    return rc;
}

// A case-insensitive lookup in the list loaded at connect; tables created since then are found
// only after loadTableNames runs again.
int Connection::tableExists(const std::string& name) const {
    std::string upper = asciiUpper(name);
    for (const auto& t : tableNames_)
        if (asciiUpper(t) == upper) return 1;
    return 0;
}

int Connection::indexExists(const std::string& table, const std::string& index) {
    SQLHSTMT stmt = allocStatement();
    if (!stmt) return 0;
    int found = 0;
    std::string upper = asciiUpper(index);
    // Column 6 of the SQLStatistics result is INDEX_NAME; every row is compared with the name
    // case-insensitively.
    SQLRETURN rc = odbc.SQLStatistics(stmt, nullptr, 0, nullptr, 0, sqlChars(table), SQL_NTS,
                                      SQL_INDEX_ALL, SQL_QUICK);
    if (!odbcOk(rc)) reportError(stmt);
    while (odbcOk(rc) && odbcOk(odbc.SQLFetch(stmt))) {
        char name[256] = {0};
        SQLLEN indicator = 0;
        if (odbcOk(odbc.SQLGetData(stmt, 6, SQL_C_CHAR, name, sizeof name, &indicator)) &&
            indicator != SQL_NULL_DATA && asciiUpper(name) == upper)
            found = 1;
    }
    freeStatement(stmt);
    return found;
}

int Connection::loadTableNames() {
    tableNames_.clear();
    tableNameIndex_ = 0;
    SQLHSTMT stmt = allocStatement();
    if (!stmt) return 0;
    // Without a catalog some drivers list the tables of every database on the server.
    std::string catalog = infoText(dbc_, SQL_DATABASE_NAME, 255);
    // The catalog is passed only for MySQL; for every other dialect the driver lists tables
    // without one.
    SQLCHAR* catalogArg =
        catalog.empty() || dialect_ != kDialectMysql ? nullptr : sqlChars(catalog);
    SQLRETURN rc = odbc.SQLTables(stmt, catalogArg, catalogArg ? SQL_NTS : 0, nullptr, 0, nullptr,
                                  0, nullptr, 0);
    if (!odbcOk(rc)) reportError(stmt);
    while (odbcOk(rc) && odbcOk(odbc.SQLFetch(stmt))) {
        char name[256] = {0};
        char type[64] = {0};
        SQLLEN indicator = 0;
        // Columns 3 and 4 of the SQLTables result are TABLE_NAME and TABLE_TYPE. System tables and
        // SQLite's own sqlite_ tables are left out.
        odbc.SQLGetData(stmt, 3, SQL_C_CHAR, name, sizeof name, &indicator);
        odbc.SQLGetData(stmt, 4, SQL_C_CHAR, type, sizeof type, &indicator);
        if (std::string(type) == "SYSTEM TABLE") continue;
        if (dialect_ == kDialectSqlite && asciiLower(name).rfind("sqlite_", 0) == 0) continue;
        tableNames_.emplace_back(name);
    }
    odbc.SQLFreeStmt(stmt, SQL_CLOSE);
    freeStatement(stmt);
    return static_cast<int>(tableNames_.size());
}

// firstTableName and nextTableName share one index, and null ends the walk. The pointers stay
// valid only until the list is loaded again.
const char* Connection::firstTableName() {
    tableNameIndex_ = 0;
    return nextTableName();
}

const char* Connection::nextTableName() {
    if (tableNameIndex_ >= tableNames_.size()) return nullptr;
    return tableNames_[tableNameIndex_++].c_str();
}

std::string sql(const Connection& connection, std::string_view text) {
    // rewriteQuotes is given the connection's identifier quote, which is empty when the driver
    // cannot quote identifiers.
    return rewriteQuotes(text, connection.quoteChar());
}

}  // namespace kerto
