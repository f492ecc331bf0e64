// Writing a cursor's fields into a table as an insert, an update or a delete. The values
// travel as parameters; only names and the caller's condition are part of the text.
#pragma once

#include <string>

namespace kerto {

class Cursor;

enum WriteMode : int { kWriteInsert = 0, kWriteUpdate = 1, kWriteDelete = 2 };

// The longest statement the builder makes.
inline constexpr size_t kMaxStatementLength = 8191;

// mode 0 inserts a row from the non-empty fields; mode 1 updates the rows matching the
// condition with the non-empty fields and writes NULL where a null flag is set; mode 2
// deletes the matching rows. A null condition means the cursor's where text. Returns the
// ODBC return code, also left in the cursor's status. Numbers and dates are checked before
// anything is sent; an insert or update that reaches no row is a failure.
int write(Cursor& cursor, const std::string& table, int mode, const std::string* condition);

// True when the text (blanks around it allowed) is a decimal number.
bool isNumberText(const std::string& text);
// A date in any of the program's forms ("YYYYMMDD", "YYYY-MM-DD", "YYYY.MM.DD") as
// "YYYY-MM-DD"; empty when it is not a valid date.
std::string isoDate(const std::string& text);

}  // namespace kerto
