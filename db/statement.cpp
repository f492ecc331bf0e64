/*
 * Wraps one ODBC statement handle taken from the Connection and freed through it, for direct texts
 * and for prepared statements with text parameters. execute and prepare classify the text with
 * selectShape: anything not a SELECT or WITH is a write, and execute or run opens the connection's
 * unit of work before sending it. fetch and text set failed_ on driver errors so callers can tell
 * the end of rows from a broken read; execute and run clear it. Parameters need the order prepare,
 * bindText once per number, then setText and run per row.
 */
#include "db/statement.h"

#include <algorithm>

#include "db/connection.h"
#include "db/sql_text.h"

namespace kerto {

Statement::Statement(Connection& connection)
    : connection_(connection), stmt_(connection.allocStatement()) {}

Statement::~Statement() {
    Connection::freeStatement(stmt_);
}

bool Statement::execute(const std::string& sql) {
    if (!stmt_) return false;
    // Closes the previous text's open cursor so the handle can take a new one.
    odbc.SQLFreeStmt(stmt_, SQL_CLOSE);
    failed_ = false;
    writes_ = !selectShape(sql).isSelect;
    if (writes_) connection_.beginWrite();
    // SQLExecDirect takes a non-const pointer, hence the copy.
    std::string text = sql;
    return odbcOk(odbc.SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS));
}

int Statement::columnCount() {
    SQLSMALLINT count = 0;
    if (!stmt_ || !odbcOk(odbc.SQLNumResultCols(stmt_, &count))) return 0;
    return count;
}

bool Statement::fetch() {
    if (!stmt_ || failed_) return false;
    const SQLRETURN rc = odbc.SQLFetch(stmt_);
    if (odbcOk(rc)) return true;
    // SQL_NO_DATA is the normal end; any other failure marks what was read as incomplete.
    if (rc != SQL_NO_DATA) failed_ = true;
    return false;
}

long Statement::text(int column, char* buffer, long size) {
    SQLLEN indicator = 0;
    if (!odbcOk(odbc.SQLGetData(stmt_, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer,
                                static_cast<SQLLEN>(size), &indicator))) {
        failed_ = true;
        return -1;
    }
    if (indicator == SQL_NULL_DATA) return -1;
    // The full value's length, which exceeds size when the buffer was too small.
    return static_cast<long>(indicator);
}

bool Statement::prepare(const std::string& sql) {
    if (!stmt_) return false;
    writes_ = !selectShape(sql).isSelect;
    std::string text = sql;
    return odbcOk(odbc.SQLPrepare(stmt_, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS));
}

bool Statement::bindText(int number, char fieldType, long capacity) {
    if (!stmt_ || number < 1) return false;
    size_t n = static_cast<size_t>(number);
    while (buffers_.size() < n) buffers_.emplace_back();
    while (lengths_.size() < n) lengths_.push_back(0);
    std::vector<char>& buffer = buffers_[n - 1];
    // Rebinding a number refills its buffer with capacity zero bytes.
    buffer.assign(static_cast<size_t>(capacity), 0);
    SQLSMALLINT type = fieldType == 'N'   ? SQL_DOUBLE
                       : fieldType == 'D' ? SQL_TYPE_DATE
                                          : SQL_VARCHAR;
    return odbcOk(odbc.SQLBindParameter(stmt_, static_cast<SQLUSMALLINT>(number), SQL_PARAM_INPUT,
                                        SQL_C_CHAR, type, static_cast<SQLULEN>(capacity), 4,
                                        buffer.data(), static_cast<SQLLEN>(capacity),
                                        &lengths_[n - 1]));
}

void Statement::setText(int number, std::string_view value) {
    std::vector<char>& buffer = buffers_[static_cast<size_t>(number - 1)];
    // setText needs bindText for the same number first; a 12-byte value with capacity 10 sends 10
    // bytes.
    size_t length = std::min(value.size(), buffer.size());
    std::copy_n(value.begin(), length, buffer.begin());
    lengths_[static_cast<size_t>(number - 1)] = static_cast<SQLLEN>(length);
}

bool Statement::run() {
    if (!stmt_) return false;
    failed_ = false;
    // writes_ was set by prepare, so each run of a write reopens the unit of work.
    if (writes_) connection_.beginWrite();
    return odbcOk(odbc.SQLExecute(stmt_));
}

}  // namespace kerto
