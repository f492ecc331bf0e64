// The books check themselves: every stored total, stock and counter compared with what the
// documents make of it, in one consistent read and without writing anything.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;
struct SystemParameters;

// The names of the checks, as the report prints them.
inline constexpr const char* kCheckStock = "KESZLET";                // T021_03 against the lines
inline constexpr const char* kCheckItemStock = "CIKK_KESZLET";       // T110_05 against the lines
inline constexpr const char* kCheckAverage = "ATLAGAR";              // T110_07 against the replay
inline constexpr const char* kCheckNegative = "NEGATIV_KESZLET";     // stock below 0
inline constexpr const char* kCheckRefused = "ELUTASITOTT_MOZGAS";   // a line the stock refuses
inline constexpr const char* kCheckConsumed = "FELHASZNALT";         // BT_20 against its pieces
inline constexpr const char* kCheckConsumedRange = "FELHASZNALT_HATAR";  // 0 <= BT_20 <= BT_05
inline constexpr const char* kCheckFifo = "FIFO";                    // an older source left open
inline constexpr const char* kCheckHeaderNet = "FEJ_NETTO";          // BF_13 against the lines
inline constexpr const char* kCheckHeaderVat = "FEJ_AFA";            // BF_14 against the lines
inline constexpr const char* kCheckOrphanLine = "ARVA_TETEL";        // a line without its header
inline constexpr const char* kCheckEmptyHeader = "URES_FEJ";         // a posting header, no line
inline constexpr const char* kCheckCounter = "SORSZAMLALO";          // t107 behind its numbers
inline constexpr const char* kCheckDuplicatePosition = "DUPLA_TETELSZAM";  // BT_17 twice
inline constexpr const char* kCheckStornoPair = "STORNO_PAR";        // cancelled, no counterpart

inline constexpr const char* kMsgVerifyTitle = "Adatbázis ellenőrzés";
inline constexpr const char* kMsgVerifyFailed =
    "Az adatbázis ellenőrzése nem sikerült, az adatok nem olvashatók.";
inline constexpr const char* kMsgVerifyClean = "Az adatbázisban nincs eltérés.";
inline constexpr const char* kMsgVerifyFound = "Eltérések száma : %ld";

struct Violation {
    std::string check;     // one of the names above
    std::string key;       // what it is about: "warehouse/item", "kind-number", ...
    std::string stored;    // the value as stored
    std::string expected;  // the value the documents make
};

// Reads the whole database in one snapshot (the connection's transaction, rolled back at the
// end) and lists every violation. 1 when everything was read, 0 when a read failed (then the
// list is not whole).
int verifyBooks(Connection& connection, const SystemParameters& parameters,
                std::vector<Violation>& violations);

// "Az adatbázisban nincs eltérés." or "Eltérések száma : N".
std::string violationCount(const std::vector<Violation>& violations);

// One line per violation, "CHECK\tKEY\tSTORED\tEXPECTED", then the count in words.
std::string violationReport(const std::vector<Violation>& violations);

// The same rows as CSV for a spreadsheet: a header line, ";" between the fields.
std::string violationCsv(const std::vector<Violation>& violations);

}  // namespace kerto
