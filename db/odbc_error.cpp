#include "db/odbc_error.h"

#include "platform/user_io.h"

namespace kerto {

std::string odbcErrorText(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt) {
    if (!odbc.SQLError) return {};
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT length = 0;
    SQLRETURN rc = odbc.SQLError(env, dbc, stmt, state, &native, text, sizeof text, &length);
    if (!odbcOk(rc)) return {};
    return reinterpret_cast<const char*>(text);
}

std::string reportOdbcError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt) {
    std::string text = odbcErrorText(env, dbc, stmt);
    if (text.empty()) text = "Ismeretlen adatbázis hiba.";
    userIo().waitCursor(false);
    userIo().message(kOdbcErrorTitle, text);
    return text;
}

}  // namespace kerto
