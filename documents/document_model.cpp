/*
 * Implements the shared document helpers: flipping a stock direction, the digit width of a number
 * by its code, the incoming-kind test, the printed and storno checks on a header, and showing a
 * message to the user.
 */
#include "documents/document_model.h"

#include <cstdlib>

#include "db/connection.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {

std::string invertedDirection(std::string_view direction) {
    if (direction == kDirectionIn) return kDirectionOut;
    if (direction == kDirectionOut) return kDirectionIn;
    return std::string(direction);
}

int numberWidth(std::string_view code) {
    // Only the leading digits of the code count, so "91" parses to 91 and gives 7, while "04"
    // parses to 4 and gives 6; text that starts with no digit parses to 0 and gives 6.
    return std::atoi(std::string(code).c_str()) > 90 ? 7 : 6;
}

bool isIncomingKind(std::string_view kind) {
    return kind == kKindReceipt || kind == kKindReturn || kind == kKindInventorySurplus;
}

int isDocumentLocked(Connection& connection, const std::string& kind, const std::string& number,
                     std::string* direction) {
    const std::string sql =
        rewriteQuotes("select `BF_09`, `BF_03` from `t010` where `BF_01` = " + quoteValue(kind) +
                          " and `BF_02` = " + quoteValue(number),
                      connection.quoteChar());
    std::vector<std::vector<std::string>> rows;
    // The kind and number are quoted as values, and the whole statement is rewritten for the
    // connection's quote character before it runs.
    const int rc = connection.queryRows(sql, rows, 1);
    if (!odbcOk(rc)) return 1;
    if (direction) *direction = trim(rows[0][1]);
    // Both columns are trimmed first, so padded values still compare against "I" and return a
    // clean direction.
    return trim(rows[0][0]) == "I" ? 1 : 0;
}

bool isDocumentStorned(std::string_view bf23, std::string_view bf17) {
    return !trim(bf23).empty() || trim(bf17) == "I";
}

void tell(const std::string& text) {
    userIo().waitCursor(false);
    userIo().message(kMessageTitle, text);
}

}  // namespace kerto
