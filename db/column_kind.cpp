/*
 * Maps an ODBC SQL type code to the coarse kind the formatting layers use. Every code not listed
 * falls to Text, the character types included.
 */
#include "db/column_kind.h"

#include "db/odbc_api.h"

namespace kerto {

ColumnKind columnKind(int sqlType) {
    switch (sqlType) {
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
        case SQL_BIGINT:
        case SQL_TINYINT:
            return ColumnKind::Numeric;
        case SQL_DATE:
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
            return ColumnKind::Date;
        // Short binary and varbinary columns join the long kinds, so they are handled like memos
        // and long binaries.
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR:
        case SQL_LONGVARBINARY:
        case SQL_BINARY:
        case SQL_VARBINARY:
            return ColumnKind::Long;
        default:
            return ColumnKind::Text;
    }
}

}  // namespace kerto
