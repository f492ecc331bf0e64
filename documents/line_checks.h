// The checks the receipt and issue line dialogs make on what was typed, shared by the dialogs,
// the postings and kertoctl: numbers that fit their column, codes that exist, the document
// to extend, the item's stock row. Each answers with the refusal's message, empty when the
// value passes.
#pragma once

#include <string>

namespace kerto {

class Connection;

inline constexpr const char* kMsgQuantityPositive = "A mennyiség > 0 kell legyen!";
inline constexpr const char* kMsgBadQuantity = "Hibás mennyiség!";
inline constexpr const char* kMsgBadPrice = "Hibás ár!";
inline constexpr const char* kMsgUnknownItem = "Nem léterző termék azonosító!";
inline constexpr const char* kMsgItemCounted = "Leltár alatt álló termék, nem módosítható!";
inline constexpr const char* kMsgNoStockRow = "Nem létező termék a raktárban!";

// A decimal number that the column (of the dictionary table) stores without losing a digit;
// `out` receives it as stored. positive: it must also be above 0.
std::string checkNumber(int table, const char* column, const std::string& text, bool positive,
                        const char* badMessage, std::string& out);

// A code of a master table, padded by the rules of the field that holds it ("BT_03",
// "BF_05", "BF_06", ...), that must exist. code is written back padded.
std::string checkExistingField(Connection& connection, const char* field, std::string& code);

// The item must exist in t110.
std::string checkItem(Connection& connection, const std::string& item);

// The documents' own wording of the number checks of the append mode.
struct NumberTexts {
    std::string digitsOnly;
    std::string missing;
    std::string printed;
};
NumberTexts receiptNumberTexts();
NumberTexts issueNumberTexts();
// An entered number names an existing, not printed document of the kind (digits only);
// empty passes (a new document). number is written back trimmed.
std::string checkExtendNumber(Connection& connection, const std::string& kind, std::string& number,
                              const NumberTexts& texts);

struct StockRow {
    bool exists = false;
    bool counted = false;  // T021_06 "I": under inventory
    long double quantity = 0;
};
// The item's stock row in the warehouse. 0 when the read failed.
int readStockRow(Connection& connection, const std::string& warehouse, const std::string& item,
                 StockRow& row);

}  // namespace kerto
