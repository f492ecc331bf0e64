// The return codes of database calls as the layers above db/ test them, without the ODBC
// headers. Cursor statuses, writes and statements all return these.
#pragma once

namespace kerto {

inline constexpr int kOdbcSuccess = 0;
inline constexpr int kOdbcSuccessWithInfo = 1;
inline constexpr int kOdbcNoData = 100;  // no row: an empty result, or past either end
inline constexpr int kOdbcError = -1;

inline bool odbcOk(int rc) {
    return rc == kOdbcSuccess || rc == kOdbcSuccessWithInfo;
}

inline bool odbcNoData(int rc) {
    return rc == kOdbcNoData;
}

}  // namespace kerto
