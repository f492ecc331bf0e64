// The program's connection to its database: one ODBC environment and connection, the
// driver's identity and the cursors opened through it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/cursor_column.h"
#include "db/odbc_api.h"
#include "db/odbc_error.h"

namespace kerto {

class Cursor;

// Kinds of database, from the driver's product name.
enum Dialect : int {
    kDialectUnknown = 0,
    kDialectExcel = 1,
    kDialectAccess = 2,
    kDialectDbase = 3,
    kDialectMysql = 4,  // MySQL and MariaDB
    kDialectSqlServer = 5,
    kDialectInterbase = 6,
    kDialectSap = 7,
    kDialectText = 8,
    kDialectSqlite = 9,
};

class Connection {
  public:
    Connection(std::string dataSource, std::string user, std::string password, int manualCommit);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects; a non-empty user or password replaces the stored one. ODBC return code. A quiet
    // connect shows no error (the caller decides what a refusal means).
    int connect(const std::string& user = {}, const std::string& password = {}, bool quiet = false);
    int disconnect();
    // Closes every cursor's statement, connects again and reopens the cursors.
    int reconnect();

    // Opens a cursor owned by the connection; an empty name gets "temp%d". The cursor is
    // returned whatever happened: its status tells.
    Cursor* openCursor(const std::string& sqlText, const std::string& name = {});
    Cursor* openScratchCursor(const std::string& sqlText);
    // An empty cursor over a table, for a writer to fill its fields (null when the table
    // cannot be read). The table's columns are asked for once and kept until the connection is
    // made again or a statement of this connection changes the schema.
    Cursor* openWriter(const std::string& table);
    int closeCursor(Cursor* cursor);
    int closeCursor(const std::string& name);
    Cursor* findCursor(const std::string& name) const;

    // A statement without a result set; commits afterwards when asked and it succeeded. A
    // failure is logged and, unless quiet, shown. The rows it changed go to `rows` when given
    // (-1 when the driver does not tell).
    int execute(const std::string& sql, int commitAfter, bool quiet = false, long* rows = nullptr);
    // The first column of the first row of a query as text (empty for NULL); the return code
    // of the query, no data when it has no row. A failure is logged but not shown.
    int queryValue(const std::string& sql, std::string& value);
    // The rows of a query, at most `limit` of them (0: all), each column as text (empty for
    // NULL); the return code as queryValue's. For the short reads of postings and checks: the
    // comparison literals travel as parameters of a kept statement, so a query of the same
    // shape is parsed once.
    int queryRows(const std::string& sql, std::vector<std::vector<std::string>>& rows,
                  size_t limit = 0);
    // A statement whose text holds a secret (an account's password as a quoted literal): run
    // and committed like execute, but a failure logs `shownText` instead and shows the
    // driver's message only unless quiet.
    int executeSecret(const std::string& sql, const std::string& shownText, bool quiet);
    // Rows of a table matching a condition, or the negative return code of a failed query.
    long count(const std::string& table, const std::string& condition);

    // Ends the transaction and re-opens every cursor. A commit that fails is shown and logged,
    // and the transaction is rolled back, so a failure means that none of it was kept.
    int commit();
    int rollback();

    // Called before a statement that changes data. On SQLite a transaction that has only read
    // so far still sees the database as it was at its first read, and could not write after
    // another workstation's commit; such a transaction is ended first so that the write (and
    // whatever follows) sees the latest data.
    void beginWrite();
    // Ends a transaction that has not written anything yet, so that the next read sees what
    // other workstations committed meanwhile. Postings call it after taking their lock regions.
    // Cursors keep their rows and read on from the new state.
    void refreshSnapshot();

    // A number that moves on whenever what the connection's reads see may have changed: a
    // write, the end of a transaction, a new snapshot. What a cursor learnt about its rows
    // holds while the number stays.
    long changes() const { return changes_; }

    int tableExists(const std::string& name) const;
    int indexExists(const std::string& table, const std::string& index);
    // Reloads the list of the database's own tables; returns how many there are.
    int loadTableNames();
    const std::vector<std::string>& tableNames() const { return tableNames_; }
    const char* firstTableName();
    const char* nextTableName();

    // A new statement handle on this connection, or null (no message).
    SQLHSTMT allocStatement();
    // A statement prepared with the text, kept for the next use of the same text (servers
    // that prepare on their side would otherwise pay a round trip for every row). Null when
    // it cannot be prepared; the failed statement is then in failedStatement() until the next
    // call, for the error report.
    SQLHSTMT preparedStatement(const std::string& text);
    SQLHSTMT failedStatement() const { return failedPrepare_; }
    // Forgets a prepared statement (after a failure, for instance).
    void dropPreparedStatement(const std::string& text);
    static void freeStatement(SQLHSTMT stmt);
    // Shows the diagnostic of a statement (or of the connection when stmt is null) and keeps
    // it as the last error.
    std::string reportError(SQLHSTMT stmt) const;
    // The diagnostic of the last failure reported or kept by this connection.
    const OdbcDiagnostic& lastError() const { return lastError_; }
    // True while the open transaction has changed data.
    bool writesPending() const { return writesPending_; }

    bool isConnected() const { return dbc_ != nullptr; }
    const std::string& quoteChar() const { return quoteChar_; }
    int dialect() const { return dialect_; }
    const std::string& dbmsName() const { return dbmsName_; }
    const std::string& dataSource() const { return dataSource_; }
    int firstFetchOffset() const { return firstFetchOffset_; }
    int manualCommit() const { return manualCommit_; }
    const std::string& outConnectionString() const { return outConnectionString_; }
    SQLHENV environment() const { return env_; }
    SQLHDBC handle() const { return dbc_; }
    const std::vector<std::unique_ptr<Cursor>>& cursors() const { return cursors_; }

    // The connection string used for an alias that names a file, or empty for a data source
    // name that goes to SQLConnect.
    static std::string connectionStringFor(const std::string& dataSource);
    // Where the SQLite extension with the program's SQL functions lives.
    static std::string sqliteExtensionPath();

  private:
    int connectHandle(bool quiet = false);
    void identifyDriver();
    int prepareSession();
    void recoverLostConnection();
    void endQuietly(int completion);
    Cursor* addCursor(const std::string& sqlText, const std::string& name);
    void reopenCursors();
    void clearPreparedStatements();
    void setUnitOpen(bool open);
    SQLHSTMT startQuery(const std::string& sql, SQLRETURN& rc, bool& kept);
    void endQuery(SQLHSTMT stmt, bool kept);

    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;
    std::string quoteChar_ = "`";
    std::string dataSource_;
    std::string password_;
    std::string user_;
    int dialect_ = kDialectUnknown;
    std::string dbmsName_;
    std::vector<std::string> tableNames_;
    size_t tableNameIndex_ = 0;
    std::vector<std::unique_ptr<Cursor>> cursors_;
    std::string outConnectionString_;
    int isolation_ = 0;
    int firstFetchOffset_ = 1;
    int manualCommit_ = 1;
    bool writesPending_ = false;  // the open transaction has changed data
    bool readsOutsideUnits_ = false;  // auto-commit between units of work (SQLite)
    // The connection was lost with writes pending: they are gone, so nothing written since may
    // be committed as if it were the whole unit; the next commit refuses and rolls back.
    bool unitLost_ = false;
    mutable OdbcDiagnostic lastError_;
    long changes_ = 0;
    std::vector<std::pair<std::string, SQLHSTMT>> prepared_;  // most recently used last
    SQLHSTMT failedPrepare_ = nullptr;
    std::vector<std::pair<std::string, std::vector<CursorColumn>>> tableColumns_;
};

// A statement written with back-quoted names, in the identifier quotes of the connection.
std::string sql(const Connection& connection, std::string_view text);

// Lower-cased copy, ASCII only (names and aliases).
std::string asciiLower(std::string_view s);
std::string asciiUpper(std::string_view s);

}  // namespace kerto
