/*
 * Loads the ODBC installer and driver manager libraries at run time and fills the shared `odbc`
 * table of function pointers from them. `bindOdbc` first unbinds, then opens both libraries and
 * checks that the installer can list its drivers. It then binds the required manager functions,
 * stopping at the first missing one, and binds the optional ones, which may stay null.
 * `unbindOdbc` closes both libraries and empties the table. `failFetchAfter` lets tests make a
 * later fetch fail by swapping the table's two fetch entries for counting wrappers, which put the
 * real functions back when the failure fires.
 */
#include "db/odbc_api.h"

#include <vector>

#include "platform/dynamic_library.h"

namespace kerto {

static_assert(kOdbcSuccess == SQL_SUCCESS && kOdbcSuccessWithInfo == SQL_SUCCESS_WITH_INFO &&
                  kOdbcNoData == SQL_NO_DATA && kOdbcError == SQL_ERROR,
              "the codes the layers above test are the driver manager's");

// Every call into ODBC goes through this table; its slots are null until `bindOdbc` fills them and
// again after `unbindOdbc`.
OdbcApi odbc;

namespace {

void* installerHandle = nullptr;
void* managerHandle = nullptr;
// Set only once every required function is bound.
bool bound = false;

template <class F>
bool lookUp(void* lib, const char* name, F& slot) {
    // A name the library lacks leaves the slot null, so the slot itself records the failure.
    slot = reinterpret_cast<F>(librarySymbol(lib, name));
    return slot != nullptr;
}

// The required names in the order they are looked up; the first missing one ends binding.
bool bindRequired(void* lib) {
#define KERTO_BIND(name) \
    if (!lookUp(lib, #name, odbc.name)) return false;
    KERTO_BIND(SQLAllocConnect)
    KERTO_BIND(SQLAllocEnv)
    KERTO_BIND(SQLAllocStmt)
    KERTO_BIND(SQLAllocHandle)
    KERTO_BIND(SQLBindCol)
    KERTO_BIND(SQLCancel)
    KERTO_BIND(SQLColAttributes)
    KERTO_BIND(SQLColumns)
    KERTO_BIND(SQLConnect)
    KERTO_BIND(SQLDescribeCol)
    KERTO_BIND(SQLDisconnect)
    KERTO_BIND(SQLError)
    KERTO_BIND(SQLExecDirect)
    KERTO_BIND(SQLExecute)
    KERTO_BIND(SQLFetch)
    KERTO_BIND(SQLFreeConnect)
    KERTO_BIND(SQLFreeEnv)
    KERTO_BIND(SQLFreeStmt)
    KERTO_BIND(SQLFreeHandle)
    KERTO_BIND(SQLGetCursorName)
    KERTO_BIND(SQLNumResultCols)
    KERTO_BIND(SQLPrepare)
    KERTO_BIND(SQLRowCount)
    KERTO_BIND(SQLSetCursorName)
    KERTO_BIND(SQLTransact)
    KERTO_BIND(SQLDataSourcesW)
    KERTO_BIND(SQLGetInfo)
    KERTO_BIND(SQLGetConnectOption)
    KERTO_BIND(SQLGetData)
    KERTO_BIND(SQLTables)
    KERTO_BIND(SQLFetchScroll)
    KERTO_BIND(SQLSetPos)
    KERTO_BIND(SQLSetStmtAttr)
    KERTO_BIND(SQLBindParameter)
    KERTO_BIND(SQLEndTran)
    KERTO_BIND(SQLSetConnectAttr)
    KERTO_BIND(SQLBulkOperations)
    KERTO_BIND(SQLStatistics)
    KERTO_BIND(SQLSetEnvAttr)
    KERTO_BIND(SQLCloseCursor)
#undef KERTO_BIND
    return true;
}

// A function missing here leaves its slot null, so callers must test the slot before calling it.
void bindOptional(void* lib) {
    lookUp(lib, "SQLPrimaryKeys", odbc.SQLPrimaryKeys);
    lookUp(lib, "SQLForeignKeys", odbc.SQLForeignKeys);
    lookUp(lib, "SQLProcedures", odbc.SQLProcedures);
    lookUp(lib, "SQLProcedureColumns", odbc.SQLProcedureColumns);
    lookUp(lib, "SQLGetFunctions", odbc.SQLGetFunctions);
    lookUp(lib, "SQLDriverConnect", odbc.SQLDriverConnect);
}

// The test switch of failFetchAfter: the real functions stay bound, the table points at these
// while a failure is pending.
long fetchesBeforeFailure = 0;
// The real fetch functions, held while the wrappers sit in the table; null when no failure is
// pending.
SQLRETURN (*boundFetch)(SQLHSTMT) = nullptr;
SQLRETURN (*boundFetchScroll)(SQLHSTMT, SQLSMALLINT, SQLLEN) = nullptr;

void restoreFetch() {
    if (boundFetch) odbc.SQLFetch = boundFetch;
    if (boundFetchScroll) odbc.SQLFetchScroll = boundFetchScroll;
    boundFetch = nullptr;
    boundFetchScroll = nullptr;
    fetchesBeforeFailure = 0;
}

bool failThisFetch() {
    // The count is shared by both fetch kinds. With n = 3, the first two fetches count down to 2
    // and 1 and pass; the third reaches 0, restores the real functions and fails.
    if (fetchesBeforeFailure <= 0 || --fetchesBeforeFailure > 0) return false;
    restoreFetch();
    return true;
}

SQLRETURN countedFetch(SQLHSTMT statement) {
    // The real pointer is copied first because `restoreFetch` inside `failThisFetch` nulls
    // `boundFetch`.
    SQLRETURN (*fetch)(SQLHSTMT) = boundFetch;
    return failThisFetch() ? SQL_ERROR : fetch(statement);
}

SQLRETURN countedFetchScroll(SQLHSTMT statement, SQLSMALLINT orientation, SQLLEN offset) {
    SQLRETURN (*fetch)(SQLHSTMT, SQLSMALLINT, SQLLEN) = boundFetchScroll;
    return failThisFetch() ? SQL_ERROR : fetch(statement, orientation, offset);
}

}  // namespace

void failFetchAfter(long n) {
    restoreFetch();
    // An n of 0 or less only cancels a pending failure.
    if (n <= 0 || !odbc.SQLFetch || !odbc.SQLFetchScroll) return;
    boundFetch = odbc.SQLFetch;
    boundFetchScroll = odbc.SQLFetchScroll;
    odbc.SQLFetch = countedFetch;
    odbc.SQLFetchScroll = countedFetchScroll;
    fetchesBeforeFailure = n;
}

int bindOdbc(const char* installerLibrary, const char* driverManagerLibrary) {
    // If a later step fails, `bound` stays false; the next `bindOdbc` or `unbindOdbc` closes
    // whatever was opened.
    unbindOdbc();
    installerHandle = openLibrary(installerLibrary);
    if (!installerHandle) return 0;
    managerHandle = openLibrary(driverManagerLibrary);
    if (!managerHandle) {
        closeLibrary(installerHandle);
        installerHandle = nullptr;
        return 0;
    }
    lookUp(installerHandle, "SQLConfigDataSource", odbc.SQLConfigDataSource);
    lookUp(installerHandle, "SQLGetInstalledDrivers", odbc.SQLGetInstalledDrivers);
    lookUp(installerHandle, "SQLRemoveDSNFromIni", odbc.SQLRemoveDSNFromIni);
    // The configuration function is never called, but an installer without it is not one
    // the program can work with.
    if (!odbc.SQLGetInstalledDrivers || !odbc.SQLConfigDataSource) return 0;
    std::vector<char> drivers(8192);
    WORD used = 0;
    // The list itself is not used; the call only shows that the installer answers.
    if (!odbc.SQLGetInstalledDrivers(drivers.data(), static_cast<WORD>(drivers.size()), &used))
        return 0;
    if (!bindRequired(managerHandle)) return 0;
    bindOptional(managerHandle);
    bound = true;
    return 1;
}

void unbindOdbc() {
    restoreFetch();
    bound = false;
    closeLibrary(managerHandle);
    closeLibrary(installerHandle);
    managerHandle = installerHandle = nullptr;
    // `restoreFetch` runs first so that no saved real pointer outlives the emptied table.
    odbc = OdbcApi{};
}

bool odbcBound() {
    return bound;
}

}  // namespace kerto
