// System parameters: one row per named parameter in sys07, shared by all workstations, with
// built-in defaults for a new database.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kerto {

class Connection;

struct ParameterDefault {
    const char* key;
    const char* type;  // "Char", "Color", "Font", "File", "Dir", "Dátum"
    const char* value;
    const char* description;
};

// The built-in parameters in the order missing rows are created.
const std::vector<ParameterDefault>& parameterDefaults();

// The current value of a parameter (trimmed; empty when the key has no row). A non-empty new
// type, value or description is put into the row; a new value is written to sys07 and
// committed, and copied into the live buffer of the same name when one is registered. The
// value read before the change is returned.
std::string parameter(Connection& connection, const std::string& key,
                      const std::string& newType = {}, const std::string& newValue = {},
                      const std::string& newDescription = {});
// The value of a parameter, trimmed; empty when missing.
std::string parameterValue(Connection& connection, const std::string& key);
// Inserts the built-in parameters that have no row and commits; returns how many it inserted,
// or -1 when sys07 cannot be read. Rows the database refused are counted in failures.
int seedParameters(Connection& connection, int* failures = nullptr);

// What the program works with in a session: every system parameter it reads, typed, read once
// when the session starts (the login, or a kertoctl command after it connects) and handed to
// what uses it; and who works, with the user's working directory.
struct SystemParameters {
    std::string user;           // the logged-in user, upper case
    std::string workDirectory;  // the user's working directory, ending in "/"; empty: none
    // EGYRAKTAR: the warehouse a new document offers.
    std::string defaultWarehouse = "0001";
    // EGYSZERU: simplified records (invoices and delivery notes move the stock).
    bool simplifiedRecords = false;
    // ELSZAR: the column stock moves are valued by, "BT_10" (purchase) or "BT_06" (settlement).
    std::string valuationColumn = "BT_10";
    // DAVADUD: documents are entered and printed by reference number.
    bool referenceNumbers = false;
    // MEGREND: a new receipt may take over an order.
    bool ordersOnReceipts = false;
    // KID_START, KID_END: the accounting period as stored ("YYYYMMDD"); empty: open.
    std::string periodStart;
    std::string periodEnd;
    // ONLINEAPP: a code lookup offers to add a missing row.
    bool appendFromLookups = true;
    // KI_XLS, KI_IMP: the sheet and the folder of the issue import.
    std::string issueImportSheet;
    std::string issueImportFolder;
    // PRINT_FONT: the face of printed pages; empty: the print device's own.
    std::string printFont;
    // Every row of sys07 as read, by key, for the parameters without a member of their own.
    std::map<std::string, std::string> rows;

    // The value of a row, trimmed; empty when the key has no row.
    std::string value(const std::string& key) const;
    // A "0"/"1" switch: on when the row holds a number other than 0.
    bool switchOn(const std::string& key) const;
};

// Reads every row of sys07 into the typed value; missing rows keep the built-in defaults of the
// members. 1 when read, 0 when sys07 could not be read (the value then holds the defaults).
int readSystemParameters(Connection& connection, SystemParameters& out);

// The login-time load: switches and fonts into live named-value buffers of the same names, the
// company data into the SET settings; returns what readSystemParameters read.
SystemParameters loadSystemParameters(Connection& connection);

// A path of a parameter with "~" standing for the user's home directory.
std::string expandHome(const std::string& path);

}  // namespace kerto
