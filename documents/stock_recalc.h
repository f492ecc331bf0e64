// The maintenance functions that rebuild what the postings keep up to date incrementally:
// the stock and the items' totals by replaying every line, the header totals from their
// lines, and the stock rows from the sums of the documents.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;

inline constexpr const char* kMsgRecalcTitle = "Készletek újraszámolása";
inline constexpr const char* kMsgRecalcQuestion =
    "Biztos, hogy át akarja számolni a raktárkészleteket?";
inline constexpr const char* kMsgRecalcBusy = "Sikertelen zárolás!";
inline constexpr const char* kMsgRecalcOpening = "rkeszlet nyitó -> cikktörzs";
inline constexpr const char* kMsgRecalcDone = "A készletek átszámolása lefutott!";
inline constexpr const char* kMsgRecalcFailed = "A készletek átszámolása sikertelen!";
inline constexpr const char* kMsgRecalcSkipped = "\r\nKihagyott tételek: %d";

inline constexpr const char* kMsgHeadersTitle = "Nettó, bruttó összeg újraszámolása";
inline constexpr const char* kMsgHeadersQuestion =
    "Biztos, hogy át akarja számoltatni a bizonylat fejléceket?";
inline constexpr const char* kMsgHeadersBusy =
    "A táblázat zárolása sikertelen, kérem próbálja később.";
inline constexpr const char* kMsgHeadersNone = "Nincs karbantartható bizonylat!";
inline constexpr const char* kMsgHeadersReading = "Bizonylat fejlécek beolvasása...";
inline constexpr const char* kMsgHeadersDone = "A bizonylatok karbantartása lefutott!";
inline constexpr const char* kMsgHeadersFailed = "A bizonylatok karbantartása sikertelen!";

inline constexpr const char* kMsgRepairTitle = "Készlet helyreállítás";
inline constexpr const char* kMsgRepairQuestion = "A módosítás indulhat";
inline constexpr const char* kMsgRepairStatus = "Raktár : %s --- Termék : %s";
inline constexpr const char* kMsgRepairFailed = "A készlet sikertelen!";
inline constexpr const char* kMsgRepairDone = "A készlet helyreállítás rendben lefutott!";

struct RecalcOutcome {
    long lines = 0;                    // lines read
    std::vector<std::string> skipped;  // "kind-number-position" of the refused movements
};

// Rebuilds every stock row's T021_03 and every item's T110_05, _07, _08 and _11 from the
// opening stock and the lines that move stock, in the order of entry, as one transaction.
// The count columns and the date of the last movement stay. Asks first; 1 when committed.
int recalculateStock(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                     RecalcOutcome* outcome = nullptr);

// Rebuilds BF_13 and BF_14 of every header with lines from its lines, valued as postings value
// them (the column "ELSZAR" names, each line's VAT rounded), as one transaction. Asks first;
// 1 when committed.
int recalculateHeaderTotals(Connection& connection, LockFile& locks,
                            const SystemParameters& parameters);

// Recomputes every stock row and its item's total stock from the opening stock and the
// moving lines' sums, as one transaction. Asks first; 1 when committed.
int repairStock(Connection& connection, LockFile& locks, const SystemParameters& parameters);

}  // namespace kerto
