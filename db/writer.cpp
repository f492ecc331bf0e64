#include "db/writer.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/sql_text.h"
#include "platform/log_sink.h"
#include "platform/user_io.h"
#include "rtl/dates.h"

namespace kerto {
namespace {

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

bool isNumericType(int t) {
    return t == SQL_NUMERIC || t == SQL_DECIMAL || t == SQL_INTEGER || t == SQL_SMALLINT ||
           t == SQL_FLOAT || t == SQL_REAL || t == SQL_DOUBLE || t == SQL_BIGINT ||
           t == SQL_TINYINT;
}

bool isDateType(int t) {
    return t == SQL_TYPE_DATE || t == SQL_DATE;
}

// One parameter of the statement: its column and the text it carries (or NULL).
struct Parameter {
    int column;
    std::string text;
    bool null;
};

// Checks and normalises a value for its column; false (after a message) when it does not fit.
bool prepareValue(const CursorColumn& column, const std::string& value, std::string& out) {
    if (isNumericType(column.sqlType)) {
        out = trimmed(value);
        if (isNumberText(out)) return true;
        userIo().message(kMessageTitle, "A(z) " + column.name + " mezőbe írt érték nem szám: \"" +
                                            value + "\".\nA sor nem került az adatbázisba.");
        return false;
    }
    if (isDateType(column.sqlType)) {
        out = isoDate(value);
        if (!out.empty()) return true;
        userIo().message(kMessageTitle, "A(z) " + column.name +
                                            " mezőbe írt érték nem érvényes dátum: \"" + value +
                                            "\".\nA sor nem került az adatbázisba.");
        return false;
    }
    out = value;
    return true;
}

// Binds the parameters in order: the fields' values for their columns, then the literals of
// the condition as text.
SQLRETURN bindAll(SQLHSTMT stmt, Cursor& cursor, std::vector<Parameter>& parameters,
                  std::vector<std::string>& conditionValues, std::vector<SQLLEN>& indicators) {
    indicators.assign(parameters.size() + conditionValues.size(), 0);
    SQLRETURN rc = SQL_SUCCESS;
    for (size_t i = 0; i < parameters.size() && odbcOk(rc); ++i) {
        Parameter& p = parameters[i];
        const CursorColumn* c = cursor.column(p.column);
        indicators[i] = p.null ? SQL_NULL_DATA : static_cast<SQLLEN>(p.text.size());
        SQLULEN size = std::max<SQLULEN>(c->size, p.text.size());
        rc = odbc.SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                   SQL_C_CHAR, c->sqlType, size, c->decimals, p.text.data(),
                                   static_cast<SQLLEN>(p.text.size()), &indicators[i]);
    }
    for (size_t k = 0; k < conditionValues.size() && odbcOk(rc); ++k) {
        const size_t i = parameters.size() + k;
        std::string& value = conditionValues[k];
        indicators[i] = static_cast<SQLLEN>(value.size());
        rc = odbc.SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                   SQL_C_CHAR, SQL_VARCHAR, std::max<SQLULEN>(1, value.size()), 0,
                                   value.data(), indicators[i], &indicators[i]);
    }
    return rc;
}

// Prepares, binds and runs the statement; the failing text goes to the log. The condition's
// literals travel as parameters too, so that the statement is prepared once for every row
// it is written for.
int run(Cursor& cursor, const std::string& sql, std::vector<Parameter>& parameters, long& rows) {
    Connection& connection = cursor.connection();
    rows = -1;
    connection.beginWrite();
    const std::string adapted = adaptSql(sql, cursor.dialect());
    std::vector<std::string> conditionValues;
    std::string text = literalsAsMarkers(adapted, conditionValues);
    SQLHSTMT stmt = connection.preparedStatement(text);
    if (!stmt && !conditionValues.empty()) {
        conditionValues.clear();
        text = adapted;
        stmt = connection.preparedStatement(text);
    }
    if (!stmt) {
        // A statement the database cannot prepare cannot run either: one message is enough.
        logText(sql);
        userIo().waitCursor(false);
        connection.reportError(connection.failedStatement());
        return SQL_ERROR;
    }
    std::vector<SQLLEN> indicators;
    SQLRETURN rc = bindAll(stmt, cursor, parameters, conditionValues, indicators);
    if (!odbcOk(rc)) {
        // Executed anyway, the statement would run with what an earlier row left bound.
        logText(sql);
        userIo().waitCursor(false);
        connection.reportError(stmt);
        connection.dropPreparedStatement(text);
        return rc;
    }
    rc = odbc.SQLExecute(stmt);
    if (rc == SQL_NO_DATA) rc = SQL_SUCCESS;  // an update or delete that touched no row
    if (odbcOk(rc)) {
        SQLLEN count = -1;
        if (odbcOk(odbc.SQLRowCount(stmt, &count))) rows = count;
        odbc.SQLFreeStmt(stmt, SQL_CLOSE);
    } else {
        logText(sql);
        userIo().waitCursor(false);
        connection.reportError(stmt);
        connection.dropPreparedStatement(text);
    }
    return rc;
}

// A statement over the length limit is refused whole rather than cut.
bool fitsLimit(const std::string& sql) {
    if (sql.size() <= kMaxStatementLength) return true;
    userIo().message(kMessageTitle, "Az SQL utasítás túl hosszú (" + std::to_string(sql.size()) +
                                        " karakter, legfeljebb " +
                                        std::to_string(kMaxStatementLength) +
                                        "), nem hajtható végre.");
    return false;
}

int insertRow(Cursor& cursor, const std::string& table) {
    const std::string& q = cursor.quoteChar();
    std::string sql = "insert into " + table + " (";
    std::string markers;
    std::vector<Parameter> parameters;
    for (int i = 1; i <= cursor.columnCount(); ++i) {
        const std::string& value = cursor.field(i);
        if (value.empty()) continue;
        Parameter p{i, {}, false};
        if (!prepareValue(*cursor.column(i), value, p.text)) return SQL_ERROR;
        parameters.push_back(std::move(p));
        sql += q + cursor.column(i)->name + q + ",";
        markers += "?,";
    }
    // An insert without any value is left for the database to refuse, as any other error.
    if (!parameters.empty()) sql.pop_back();
    if (!markers.empty()) markers.pop_back();
    sql += ") values (" + markers + ")";
    if (!fitsLimit(sql)) return SQL_ERROR;
    long rows = -1;
    int rc = run(cursor, sql, parameters, rows);
    if (odbcOk(rc) && rows == 0) {
        // Some drivers drop a row they cannot convert and still answer with success.
        logText(sql);
        userIo().message(kMessageTitle, "Az adatbázis nem vette fel a sort (" + table + ").");
        return SQL_ERROR;
    }
    return rc;
}

int updateRows(Cursor& cursor, const std::string& table, const std::string& condition) {
    const std::string& q = cursor.quoteChar();
    std::string sql = rewriteQuotes("update `" + table + "` set ", q);
    std::vector<Parameter> parameters;
    for (int i = 1; i <= cursor.columnCount(); ++i) {
        const CursorColumn* c = cursor.column(i);
        const std::string& value = cursor.field(i);
        if (value.empty() && !c->nullFlag) continue;
        Parameter p{i, {}, c->nullFlag};
        if (!p.null && !prepareValue(*c, value, p.text)) return SQL_ERROR;
        parameters.push_back(std::move(p));
        sql += q + c->name + q + "=?,";
    }
    if (!parameters.empty()) sql.pop_back();
    sql += " where " + condition;
    if (!fitsLimit(sql)) return SQL_ERROR;
    long rows = -1;
    int rc = run(cursor, sql, parameters, rows);
    // A server may count only the rows whose values changed; a row that matched but already
    // held the values is no failure.
    if (odbcOk(rc) && rows == 0 && cursor.connection().count(table, condition) <= 0) {
        logText(sql);
        userIo().message(kMessageTitle, "A módosítandó sor nem található (" + table + ").");
        return SQL_ERROR;
    }
    return rc;
}

int deleteRows(Cursor& cursor, const std::string& table, const std::string& condition) {
    std::string sql =
        rewriteQuotes("delete from `" + table + "` where ", cursor.quoteChar()) + condition;
    if (!fitsLimit(sql)) return SQL_ERROR;
    std::vector<Parameter> none;
    long rows = -1;
    return run(cursor, sql, none, rows);
}

}  // namespace

bool isNumberText(const std::string& text) {
    std::string t = trimmed(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i])))
            digits = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

std::string isoDate(const std::string& text) {
    std::string t = trimmed(text);
    auto digitsAt = [&](size_t from, size_t n) {
        for (size_t i = from; i < from + n; ++i)
            if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        return true;
    };
    auto separator = [&](size_t i) { return t[i] == '-' || t[i] == '.' || t[i] == '/'; };
    std::string compact;
    if (t.size() == 8 && digitsAt(0, 8))
        compact = t;
    else if (t.size() == 10 && digitsAt(0, 4) && separator(4) && digitsAt(5, 2) && separator(7) &&
             digitsAt(8, 2))
        compact = t.substr(0, 4) + t.substr(5, 2) + t.substr(8, 2);
    else
        return {};
    return dateIso(dayFromCompact(compact));
}

int write(Cursor& cursor, const std::string& table, int mode, const std::string* condition) {
    const std::string& where = condition ? *condition : cursor.where();
    int rc = SQL_SUCCESS;
    switch (mode) {
        case kWriteInsert:
            rc = insertRow(cursor, table);
            break;
        case kWriteUpdate:
            rc = updateRows(cursor, table, where);
            break;
        case kWriteDelete:
            rc = deleteRows(cursor, table, where);
            break;
        default:
            return rc;
    }
    cursor.setStatus(rc);
    return rc;
}

}  // namespace kerto
