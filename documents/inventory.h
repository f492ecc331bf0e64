// The inventory count: items of a warehouse frozen with their counted quantity, the closing
// that posts the differences as surplus ("07") and shortage ("08") documents and releases the
// items, and the year-end closing of simplified records.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;

inline constexpr const char* kMsgCountNegative = "A mennyiség >= 0 kell legyen!";
inline constexpr const char* kMsgCountNoStockRow = "A megadott termékre még nem volt bevét.";
inline constexpr const char* kMsgCountBusy =
    "A készlet tábla zárolása sikertelen!\r\nKérem próbálja ismét!";
inline constexpr const char* kMsgCountRemoveQuestion =
    "Biztos, hogy törölni akarja a tételt a leltárból?";
inline constexpr const char* kMsgCountRemoveTitle = "Tétel törlés";
inline constexpr const char* kMsgCountRemoveBusy = "A tétel nem törölhető!";
inline constexpr const char* kMsgCountRemoveFailed = "A tétel törlése a leltárból sikertelen!";

inline constexpr const char* kMsgClosingBusy = "A leltárzárás nem indítható!";
inline constexpr const char* kMsgClosingFailed =
    "A leltár zárása sikertelen. Kérem értesítse a program szerzőit.";
inline constexpr const char* kMsgClosingDone =
    "A leltár zárása lefutott! A lezárt cikkek felszabadítva!";

inline constexpr const char* kMsgYearEndTitle = "Zárás";
inline constexpr const char* kMsgYearEndQuestion =
    "Zárás visszavonhatatlan folyamatokat indít el.\r\nA zárás törli az összes bizonylatot, a "
    "raktárankénti nyitó készletet beállítja.\r\nA zárás előtt kérem mentse el adatait.";
inline constexpr const char* kMsgYearEndBusy =
    "A zárás nem indítható, sikertelen táblazárolás miatt!";
inline constexpr const char* kMsgYearEndHeaders =
    "A zárás sikertelen!\r\nNem lehet a fejléceket törölni.";
inline constexpr const char* kMsgYearEndLines =
    "A zárás sikertelen!\r\nNem lehet a tételeket törölni.";
inline constexpr const char* kMsgYearEndDone = "A zárás sikeresen lefutott!";
inline constexpr const char* kMsgYearEndSimplifiedOnly =
    "A zárás csak egyszerűsített nyilvántartásban érhető el!";

// Freezes the item's stock row in the warehouse with the counted quantity and its price
// (display or stored numbers). 1 when saved.
int saveCount(Connection& connection, LockFile& locks, const std::string& warehouse,
              const std::string& item, const std::string& quantity, const std::string& price);
// An item offered for counting: its code, name, unit and the price the count proposes.
struct CountItem {
    std::string code, name, unit, price;
};
// The first item whose code begins with the prefix (of the ledger account when one is given)
// and that has a stock row in the warehouse; the price is the settlement or the purchase price
// by "ELSZAR". Tells why not and answers 0 when there is none.
int findCountItem(Connection& connection, const SystemParameters& parameters,
                  const std::string& warehouse, const std::string& account,
                  const std::string& prefix, CountItem& item);
// The next item after `after` in code order whose stock row in the warehouse is not counted
// yet; code empty when none is left.
int nextUncountedItem(Connection& connection, const SystemParameters& parameters,
                      const std::string& warehouse, const std::string& account,
                      const std::string& after, CountItem& item);
// The counted items of the warehouse (of the ledger account when given), highest code first:
// code, name, counted quantity, unit, price.
std::vector<std::vector<std::string>> countedItems(Connection& connection,
                                                   const std::string& warehouse,
                                                   const std::string& account);
// Takes the item out of the count after asking. 1 when released.
int removeFromCount(Connection& connection, LockFile& locks, const std::string& warehouse,
                    const std::string& item);

struct ClosingOutcome {
    std::string surplus;   // number of the "07" document, empty when it got no line
    std::string shortage;  // number of the "08" document, likewise
};
// Posts the differences of the frozen rows of the warehouse (only the items of the ledger
// account when one is given) on the date ("YYYY-MM-DD" or display format) and releases them,
// as one transaction. 1 when committed.
int closeInventory(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                   const std::string& warehouse, const std::string& account,
                   const std::string& date, ClosingOutcome* outcome = nullptr);

// Year-end closing in simplified records: the stock becomes the opening stock valued at the
// item's average, and every document is deleted. In normal records it only says so. 1 when
// done.
int yearEndClosing(Connection& connection, LockFile& locks, const SystemParameters& parameters);

}  // namespace kerto
