// The ODBC driver manager and installer, loaded at run time. Every database call of the
// program goes through the function table filled here.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include "db/odbc_binding.h"
#include "db/return_codes.h"

namespace kerto {

// A table of function pointers into the ODBC installer and driver manager, all null until bindOdbc
// fills them, through which the program makes its database calls instead of linking the libraries.
// The global odbc instance is the one table, and callers must not call an entry that is still
// null. Entries fall into three groups: three installer calls, a required group of 40
// driver-manager calls (the same number as kRequiredOdbcFunctions), and an optional group. Each
// pointer type repeats the standard signature from sql.h and sqlext.h, so a call reads as the
// plain ODBC call prefixed with odbc.
struct OdbcApi {
    // installer
    BOOL (*SQLConfigDataSource)(HWND, WORD, LPCSTR, LPCSTR) = nullptr;
    // Besides listing drivers, this call serves as the probe whose answer bindOdbc needs before it
    // returns 1.
    BOOL (*SQLGetInstalledDrivers)(LPSTR, WORD, WORD*) = nullptr;
    BOOL (*SQLRemoveDSNFromIni)(LPCSTR) = nullptr;
    // driver manager, required
    SQLRETURN (*SQLAllocConnect)(SQLHENV, SQLHDBC*) = nullptr;
    // The ODBC 2 calls for environments, connections and transactions (SQLAllocEnv,
    // SQLAllocConnect, SQLFreeEnv, SQLFreeConnect, SQLTransact) stand beside their ODBC 3 forms
    // SQLAllocHandle, SQLFreeHandle and SQLEndTran, and the driver manager maps either form onto
    // the driver.
    SQLRETURN (*SQLAllocEnv)(SQLHENV*) = nullptr;
    SQLRETURN (*SQLAllocStmt)(SQLHDBC, SQLHSTMT*) = nullptr;
    SQLRETURN (*SQLAllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*) = nullptr;
    SQLRETURN(*SQLBindCol)
    (SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) = nullptr;
    SQLRETURN (*SQLCancel)(SQLHSTMT) = nullptr;
    SQLRETURN(*SQLColAttributes)
    (SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*,
     SQLLEN*) = nullptr;
    SQLRETURN(*SQLColumns)
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
     SQLSMALLINT) = nullptr;
    SQLRETURN(*SQLConnect)
    (SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) = nullptr;
    SQLRETURN(*SQLDescribeCol)
    (SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
     SQLSMALLINT*, SQLSMALLINT*) = nullptr;
    SQLRETURN (*SQLDisconnect)(SQLHDBC) = nullptr;
    // odbcDiagnostic reads only the first record through this entry, and it returns an empty
    // diagnostic while the entry is null.
    SQLRETURN(*SQLError)
    (SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
     SQLSMALLINT*) = nullptr;
    // The text length may be SQL_NTS when the statement is zero-terminated.
    SQLRETURN (*SQLExecDirect)(SQLHSTMT, SQLCHAR*, SQLINTEGER) = nullptr;
    SQLRETURN (*SQLExecute)(SQLHSTMT) = nullptr;
    SQLRETURN (*SQLFetch)(SQLHSTMT) = nullptr;
    SQLRETURN (*SQLFreeConnect)(SQLHDBC) = nullptr;
    SQLRETURN (*SQLFreeEnv)(SQLHENV) = nullptr;
    SQLRETURN (*SQLFreeStmt)(SQLHSTMT, SQLUSMALLINT) = nullptr;
    SQLRETURN (*SQLFreeHandle)(SQLSMALLINT, SQLHANDLE) = nullptr;
    SQLRETURN (*SQLGetCursorName)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN (*SQLNumResultCols)(SQLHSTMT, SQLSMALLINT*) = nullptr;
    SQLRETURN (*SQLPrepare)(SQLHSTMT, SQLCHAR*, SQLINTEGER) = nullptr;
    SQLRETURN (*SQLRowCount)(SQLHSTMT, SQLLEN*) = nullptr;
    SQLRETURN (*SQLSetCursorName)(SQLHSTMT, SQLCHAR*, SQLSMALLINT) = nullptr;
    SQLRETURN (*SQLTransact)(SQLHENV, SQLHDBC, SQLUSMALLINT) = nullptr;
    // This is the only wide-character entry: names come back as SQLWCHAR, with buffer lengths
    // counted in characters.
    SQLRETURN(*SQLDataSourcesW)
    (SQLHENV, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLWCHAR*, SQLSMALLINT,
     SQLSMALLINT*) = nullptr;
    SQLRETURN (*SQLGetInfo)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN (*SQLGetConnectOption)(SQLHDBC, SQLUSMALLINT, SQLPOINTER) = nullptr;
    SQLRETURN(*SQLGetData)
    (SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) = nullptr;
    SQLRETURN(*SQLTables)
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
     SQLSMALLINT) = nullptr;
    SQLRETURN (*SQLFetchScroll)(SQLHSTMT, SQLSMALLINT, SQLLEN) = nullptr;
    SQLRETURN (*SQLSetPos)(SQLHSTMT, SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT) = nullptr;
    SQLRETURN (*SQLSetStmtAttr)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER) = nullptr;
    SQLRETURN(*SQLBindParameter)
    (SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT,
     SQLPOINTER, SQLLEN, SQLLEN*) = nullptr;
    SQLRETURN (*SQLEndTran)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) = nullptr;
    SQLRETURN (*SQLSetConnectAttr)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) = nullptr;
    SQLRETURN (*SQLBulkOperations)(SQLHSTMT, SQLSMALLINT) = nullptr;
    SQLRETURN(*SQLStatistics)
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLUSMALLINT,
     SQLUSMALLINT) = nullptr;
    SQLRETURN (*SQLSetEnvAttr)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) = nullptr;
    SQLRETURN (*SQLCloseCursor)(SQLHSTMT) = nullptr;
    // driver manager, optional
    SQLRETURN(*SQLPrimaryKeys)
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) = nullptr;
    // This entry and the rest of the optional group may stay null after bindOdbc returns 1, since
    // only the required names decide that result, so test the pointer before calling.
    SQLRETURN(*SQLForeignKeys)
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
     SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) = nullptr;
    SQLRETURN(*SQLProcedures)
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) = nullptr;
    SQLRETURN(*SQLProcedureColumns)
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
     SQLSMALLINT) = nullptr;
    // Tells whether the driver behind a connection supports a given function, so a caller can
    // check before using an optional call.
    SQLRETURN (*SQLGetFunctions)(SQLHDBC, SQLUSMALLINT, SQLUSMALLINT*) = nullptr;
    SQLRETURN(*SQLDriverConnect)
    (SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
     SQLUSMALLINT) = nullptr;
};

// The process-wide table; null entries until bindOdbc succeeds.
extern OdbcApi odbc;

// For tests: the nth row fetch from now on, of any statement or cursor, fails as a read error
// would (SQL_ERROR); later fetches work again. 0 turns it off.
void failFetchAfter(long n);

}  // namespace kerto
