/*
 * Reads the first diagnostic record of a failed ODBC call and either shows it to the user or,
 * while a DeferredOdbcErrors lives, logs it and keeps the first one for a later take. Nested
 * deferrals share one counter and one kept text, so only the outermost constructor and destructor
 * clear it.
 */
#include "db/odbc_error.h"

#include <utility>

#include "platform/log_sink.h"
#include "platform/user_io.h"

namespace kerto {

OdbcDiagnostic odbcDiagnostic(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt) {
    OdbcDiagnostic d;
    if (!odbc.SQLError) return d;
    // Six bytes hold the five-character SQLSTATE and its terminator.
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT length = 0;
    SQLRETURN rc = odbc.SQLError(env, dbc, stmt, state, &native, text, sizeof text, &length);
    // A failed read leaves all fields empty, which reportOdbcError turns into its generic message.
    if (!odbcOk(rc)) return d;
    d.state = reinterpret_cast<const char*>(state);
    d.native = native;
    d.text = reinterpret_cast<const char*>(text);
    return d;
}

std::string odbcErrorText(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt) {
    return odbcDiagnostic(env, dbc, stmt).text;
}

bool connectionLost(const OdbcDiagnostic& diagnostic) {
    // 2006 and 2013 are the MySQL client's "gone away" and "lost connection"; its ODBC driver
    // reports some of them under a general state.
    return diagnostic.state.rfind("08", 0) == 0 || diagnostic.native == 2006 ||
           diagnostic.native == 2013;
}

std::string reportOdbcError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt) {
    return reportOdbcError(odbcDiagnostic(env, dbc, stmt));
}

namespace {

int deferralDepth = 0;
std::string deferredText;

}  // namespace

DeferredOdbcErrors::DeferredOdbcErrors() {
    if (deferralDepth++ == 0) deferredText.clear();
}

DeferredOdbcErrors::~DeferredOdbcErrors() {
    if (--deferralDepth == 0) deferredText.clear();
}

std::string DeferredOdbcErrors::take() {
    return std::exchange(deferredText, std::string());
}

std::string reportOdbcError(const OdbcDiagnostic& diagnostic) {
    std::string text = diagnostic.text;
    if (text.empty()) text = "Ismeretlen adatbázis hiba.";
    if (deferralDepth > 0) {
        logText(std::string(kOdbcErrorTitle) + ": " + text);
        // Later errors are logged but not kept, so take returns the first.
        if (deferredText.empty()) deferredText = text;
        return text;
    }
    userIo().waitCursor(false);
    userIo().message(kOdbcErrorTitle, text);
    return text;
}

}  // namespace kerto
