// What kind of value a result column holds, from its SQL type, for the layers above db/ that
// format values (exports, prints) without the ODBC names.
#pragma once

namespace kerto {

enum class ColumnKind {
    Text,     // character and every type not named below
    Numeric,  // NUMERIC, DECIMAL, INTEGER, SMALLINT, FLOAT, REAL, DOUBLE, BIGINT, TINYINT
    Date,     // DATE and TIMESTAMP, both the ODBC 2 and 3 codes
    Long,     // long texts and byte strings: memo and binary columns
};

ColumnKind columnKind(int sqlType);

}  // namespace kerto
