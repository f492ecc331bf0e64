// Reading and writing list definitions: a header row in lista_f with its column rows in
// lista_a. Every change is one transaction, committed whole or rolled back whole, and a failure
// is told in the message of its kind.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;

inline constexpr const char* kInsertFailed = "A felvitel sikertelen!";
inline constexpr const char* kUpdateFailed = "A módosítás sikertelen!";
inline constexpr const char* kDeleteFailed = "A törlés sikertelen!";
inline constexpr const char* kColumnDeleteFailed = "A listatételek törlése sikertelen.";

// The captions of a new header's actions, in rights order.
inline constexpr const char* kDefaultActionCaptions = "Felvisz;Módosít;Töröl;Lekérdez;Nyomtat";
// The columns a new definition may take from the field list: their order keys 3i+1 must fit in
// the two characters of LI2_14.
inline constexpr size_t kMaxGeneratedColumns = 33;

struct ListHeader {
    std::string code;           // LI1_01
    std::string name;           // LI1_02
    std::string table;          // LI1_03: the dictionary alias of the list's table
    std::string orderKey;       // LI1_04
    std::string tables;         // LI1_05
    std::string filter;         // LI1_06
    std::string captions;       // LI1_07
    std::string deleteHandler;  // LI1_18
    std::string listHandler;    // LI1_19
    std::string appendHandler;  // LI1_20
    bool find = true;           // LI1_21
    bool exit = true;           // LI1_22
    std::string rowChangeHook;  // LI1_23
    std::string colorHook;      // LI1_25
    std::string relation;       // LI1_26
    std::string modifyHandler;  // LI1_27
    std::string groupKey;       // LI1_28
};

struct ListColumnRow {
    std::string code;        // LI2_01
    std::string orderKey;    // LI2_14
    std::string caption;     // LI2_03
    std::string mask;        // LI2_04
    std::string expression;  // LI2_07
    std::string type;        // LI2_05
    std::string width;       // LI2_06 and LI2_13
    bool sum = false;        // LI2_08
    bool visible = true;     // LI2_11
    bool range = false;      // LI2_12
    std::string help;        // LI2_18
};

// What LI1_03 holds for a table of the database: its dictionary alias, or its own name when the
// dictionary does not know it (empty when the name does not fit the column).
std::string listTableAlias(const std::string& table);

// The header of a code; false when there is none.
bool readListHeader(Connection& connection, const std::string& code, ListHeader& header);
// The expressions (LI2_07) of a list's columns in their order.
std::vector<std::string> listColumnExpressions(Connection& connection, const std::string& code);
// One column row; false when there is none.
bool readListColumn(Connection& connection, const std::string& code, const std::string& orderKey,
                    ListColumnRow& row);

// A new definition: the header, then one column per field item ("`table`.`column`") in order,
// with the order keys "01", "04", "07", ..., the column name alone as expression and caption,
// mask, type and width from the data dictionary. Committed when every row went in; otherwise
// rolled back whole and "A felvitel sikertelen!" is shown. 1 on success.
int insertListDefinition(Connection& connection, const ListHeader& header,
                         const std::vector<std::string>& fieldItems);
// The header's fields written over the row of its code. 1 on success.
int updateListHeader(Connection& connection, const ListHeader& header);
// The header and its columns, in one transaction. 1 on success.
int deleteListDefinition(Connection& connection, const std::string& code);

// One header or column row written into the open transaction, without a commit; false when the
// database refused it (its ODBC error has been shown). For callers that make a unit of several.
bool insertHeaderRow(Connection& connection, const ListHeader& header);
bool insertColumnRow(Connection& connection, const ListColumnRow& row);

// A column row added, changed (found by its former code and order key) or deleted. 1 on
// success.
int insertListColumn(Connection& connection, const ListColumnRow& row);
int updateListColumn(Connection& connection, const ListColumnRow& row,
                     const std::string& formerCode, const std::string& formerOrderKey);
int deleteListColumn(Connection& connection, const std::string& code, const std::string& orderKey);

}  // namespace kerto
