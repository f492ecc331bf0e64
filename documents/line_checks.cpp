/*
 * Validates typed line values against the dictionary and the database, answering with a refusal
 * message where an empty string means accepted. Numbers are tested against how their column stores
 * them. Codes are padded by the rules in kCodes and counted in their master table. Items are
 * looked up in t110, documents to extend in t010, and stock rows in t021. checkNumber and
 * checkExistingField write the normalised value back only when it passes.
 */
#include "documents/line_checks.h"

#include <cmath>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "forms/code_checks.h"
#include "rtl/format.h"

namespace kerto {
namespace {


// One code field's rule: width and padMode go to normaliseCode, what names the code in the
// messages, and table and key give the master table and column to count.
struct FieldCode {
    const char* field;
    const char* what;
    int width;
    int padMode;
    const char* table;
    const char* key;
};

// The same padding and wording as the code checks of the forms.
constexpr FieldCode kCodes[] = {
    {"BT_03", "raktár", 4, 1, "t108", "T108_01"},
    {"BF_05", "partner", 5, 1, "t111", "T111_01"},
    {"BF_12", "fizetési mód", 2, 1, "t112", "T112_01"},
    {"BF_06", "költséghely", 8, 3, "t102", "T102_01"},
    {"BF_07", "költségnem", 8, 2, "t101", "T101_01"},
    {"BF_08", "költségviselő", 8, 3, "t104", "T104_01"},
};

}  // namespace

std::string checkNumber(int table, const char* column, const std::string& text, bool positive,
                        const char* badMessage, std::string& out) {
    if (!isNumberText(text)) return badMessage;
    const long double value = amountValue(text);
    std::string stored;
    // A value that columnText cannot render for the column is refused with the caller's own
    // message.
    if (!columnText(table, column, value, stored)) return badMessage;
    // A digit the column cannot keep would change the posting behind the user's back.
    if (std::fabs(static_cast<double>(amountValue(stored) - value)) > 1e-9) return badMessage;
    // Zero or a negative value gets the quantity message rather than badMessage, because the text
    // itself was a valid number.
    if (positive && amountValue(stored) <= 0) return kMsgQuantityPositive;
    out = stored;
    return {};
}

std::string checkExistingField(Connection& connection, const char* field, std::string& code) {
    for (const FieldCode& rule : kCodes) {
        // Only the first matching rule is used; a field with no rule in kCodes is not checked and
        // passes with an empty message.
        if (std::string(rule.field) != field) continue;
        std::string value = code;
        // The code is normalised on a copy, so after any refusal the caller's code stays as typed.
        if (!normaliseCode(value, rule.width, rule.padMode, true))
            return digitsOnlyMessage(rule.what);
        std::string count;
        const int rc = connection.queryValue(
            sql(connection, std::string("SELECT COUNT(*) FROM `") + rule.table + "` WHERE `" +
                                rule.key + "` = " + quoteValue(value)),
            count);
        if (!odbcOk(rc)) return lookupFailedMessage(rule.what);
        if (amountValue(count) <= 0) return missingCodeMessage(rule.what);
        code = value;
        return {};
    }
    return {};
}

std::string checkItem(Connection& connection, const std::string& item) {
    std::string count;
    if (trim(item).empty()) return kMsgUnknownItem;
    const int rc = connection.queryValue(
        sql(connection, "select COUNT(*) from `t110` where `T110_01` = " + quoteValue(trim(item))),
        count);
    // A failed query is reported the same way as an unknown item.
    if (!odbcOk(rc) || amountValue(count) <= 0) return kMsgUnknownItem;
    return {};
}

NumberTexts receiptNumberTexts() {
    return {"A bizonylatszám csak számjegyeket tartalmazhat!", "Nem létező bizonylatszám.",
            "Már nyomtatott bizonylat! Nem módosítható."};
}

NumberTexts issueNumberTexts() {
    return {"A számlaszám csak számjegyeket tartalmazhat!", "Nem létező számlaszám.",
            "Már nyomtatott számla! Nem módosítható."};
}

std::string checkExtendNumber(Connection& connection, const std::string& kind, std::string& number,
                              const NumberTexts& texts) {
    number = trim(number);
    if (number.empty()) return {};
    if (!isDigits(number)) return texts.digitsOnly;
    // One read tells both: no row is a missing document, "I" a printed one.
    std::string printed;
    const int rc = connection.queryValue(
        sql(connection, "SELECT COALESCE(`BF_09`, 'N') FROM `t010` WHERE `BF_01` = " +
                            quoteValue(kind) + " AND `BF_02` = " + quoteValue(number)),
        printed);
    // A read error, no matching row and an empty value all count as a missing document; COALESCE
    // turns a NULL flag into 'N', so such a row reads as existing and not printed.
    if (!odbcOk(rc) || trim(printed).empty()) return texts.missing;
    if (trim(printed) == "I") return texts.printed;
    return {};
}

int readStockRow(Connection& connection, const std::string& warehouse, const std::string& item,
                 StockRow& row) {
    // Resetting first means that a warehouse without a row for the item leaves exists and counted
    // false and quantity 0.
    row = {};
    std::vector<std::vector<std::string>> rows;
    const int rc = connection.queryRows(
        sql(connection, "select `T021_03`, `T021_06` from `t021` where `T021_01` = " +
                            quoteValue(trim(warehouse)) + " and `T021_02` = " +
                            quoteValue(trim(item))),
        rows, 1);
    // No data is not a failure: the function still returns 1, with exists left false.
    if (!odbcOk(rc) && !odbcNoData(rc)) return 0;
    if (!rows.empty()) {
        row.exists = true;
        row.quantity = amountValue(rows[0][0]);
        row.counted = trim(rows[0][1]) == "I";
    }
    return 1;
}

}  // namespace kerto
