/* Stand-ins for the ODBC installer and driver manager, built in several variants to see
 * how binding reacts to libraries that lack something. Every function fails. */
#define STUB(name) \
    int name(void) { return -1; }

#ifdef FAKE_INSTALLER
#ifndef OMIT_CONFIG
STUB(SQLConfigDataSource)
#endif
int SQLGetInstalledDrivers(char* buffer, unsigned short size, unsigned short* used) {
    (void)buffer;
    (void)size;
    (void)used;
    return 0; /* FALSE: no drivers */
}
STUB(SQLRemoveDSNFromIni)
#endif

#ifdef FAKE_MANAGER
STUB(SQLAllocConnect) STUB(SQLAllocEnv) STUB(SQLAllocStmt) STUB(SQLAllocHandle) STUB(SQLBindCol)
STUB(SQLCancel) STUB(SQLColAttributes) STUB(SQLColumns) STUB(SQLConnect) STUB(SQLDescribeCol)
STUB(SQLDisconnect) STUB(SQLError) STUB(SQLExecDirect) STUB(SQLExecute) STUB(SQLFetch)
STUB(SQLFreeConnect) STUB(SQLFreeEnv) STUB(SQLFreeStmt) STUB(SQLFreeHandle)
STUB(SQLGetCursorName) STUB(SQLNumResultCols) STUB(SQLPrepare) STUB(SQLRowCount)
STUB(SQLSetCursorName) STUB(SQLTransact) STUB(SQLDataSourcesW) STUB(SQLGetInfo)
STUB(SQLGetConnectOption) STUB(SQLGetData) STUB(SQLTables) STUB(SQLFetchScroll) STUB(SQLSetPos)
STUB(SQLSetStmtAttr) STUB(SQLBindParameter) STUB(SQLEndTran) STUB(SQLSetConnectAttr)
STUB(SQLBulkOperations) STUB(SQLStatistics) STUB(SQLSetEnvAttr)
/* SQLCloseCursor, the last required name, is missing. */
#endif
