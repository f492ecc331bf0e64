// Making a database usable: its tables and indexes, the system parameters and the rows every
// new database needs (document kinds and counters).
#pragma once

#include <string>
#include <vector>

#include "db/schema.h"

namespace kerto {

class Connection;

struct StarterKind {
    const char* code;
    const char* name;
    const char* direction;  // "0" none, "1" into stock, "2" out of stock
};

// The document kinds and counters of a new database, in t107.
const std::vector<StarterKind>& starterKinds();

// Inserts the starter t107 rows that are missing; returns how many it inserted, -1 when the
// table cannot be read. Rows the database refused are counted in failures.
int seedStarterRows(Connection& connection, int* failures = nullptr);

// A row a new master table starts with: the values of its first columns, in order (a key and a
// name; a VAT rate's percentage after its name; a subgroup's main group before its key).
struct StarterMasterRow {
    int table;
    std::vector<const char*> values;
};
// The warehouse "0001" (the default of "EGYRAKTAR"), the two payment methods, the VAT rates and
// the main group and subgroup "0000" that a new item's empty groups stand for.
const std::vector<StarterMasterRow>& starterMasterRows();
// Inserts the starter rows of the master tables that have no rows at all (rows the user
// deleted from a table in use stay deleted); returns how many, -1 when a table cannot be read
// or the commit failed.
int seedMasterRows(Connection& connection, int* failures = nullptr);

// One row of the starter menu (sys01).
struct StarterMenuEntry {
    const char* code;
    const char* caption;
    const char* position;
    const char* call;
    int command;
    const char* bitmap;  // menu and toolbar picture, empty for none
};

// The menu bar of a new database: the popups of the whole program and the entries whose
// functions exist.
const std::vector<StarterMenuEntry>& starterMenu();
// Inserts the starter menu rows and start-up quotes that are missing, with the administrator's
// rights rows for the entries inserted when the administrator exists; returns how many rows.
int seedStarterMenu(Connection& connection, int* failures = nullptr);
const std::vector<const char*>& starterQuotes();

// A printer of sys05: its id, name, the control sequences SYS05_03 .. SYS05_13 as written, and
// the lines of a page.
struct StarterPrinter {
    const char* id;
    const char* name;
    std::vector<const char*> codes;
    int lines;
};
const std::vector<StarterPrinter>& starterPrinters();
// Inserts the starter printers that are missing; returns how many, -1 when sys05 cannot be read
// or the commit failed.
int seedPrinters(Connection& connection, int* failures = nullptr);

// One help text of sys09.
struct StarterHelpText {
    const char* key;  // SYS09_01: a menu's help key or the name of a lookup layout
    const char* title;
    const char* text;
};

// The help texts of a new database: how to use the program ("KERTO") and the description of
// every lookup layout.
const std::vector<StarterHelpText>& starterHelpTexts();
// Inserts the starter help texts whose key has no row; returns how many, -1 when sys09 cannot
// be read.
int seedHelpTexts(Connection& connection, int* failures = nullptr);

struct SetupReport {
    SchemaReport schema;
    int parameters = 0;   // parameter rows inserted
    int starterRows = 0;  // t107, master, menu, rights, quote, printer, list and help text rows
    int failures = 0;     // statements the database refused
    bool ok() const { return failures == 0; }
    bool createdNothing() const {
        return schema.tables.empty() && schema.indexes.empty() && parameters == 0 &&
               starterRows == 0;
    }
};

// The schema check, then the parameter and starter-row seeds (document kinds, master rows,
// menu, quotes, list definitions).
SetupReport setUpDatabase(Connection& connection);

// The message of the check menu function.
inline constexpr const char* kCheckDoneMessage =
    "A rendszerparaméterek és táblák ellenőrzése lefutott.";

}  // namespace kerto
