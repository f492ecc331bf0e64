// Issues: a line typed into the issue dialog posted as one entry, its pieces taken from the
// incoming lines first in, first out.
#pragma once

#include <string>

#include "documents/receipt.h"

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;

inline constexpr const char* kMsgIssueTablesBusy = "A táblázatok zárolása sikertelen!";
inline constexpr const char* kMsgSimplifiedRecords =
    "Egyszerüsített nyilvántartásban nem elérhető!";

inline constexpr const char* kMsgIssueChangeTitle = "Kiadási tétel módosítása";
inline constexpr const char* kMsgIssueChangeQuestion =
    "Figyelem az igenlő válasz után, a program módosítani fogja bizonylat nélkül, a kiválaszott "
    "tételhez tartozó bevét bizonylatot és pillanatnyi készletet. Ez a módosítás visszamenőleg "
    "módosíthatja a főkönyvhöz tartozó listákat is. Egészen biztos, hogy folytatni akarja a "
    "módosítást?";
inline constexpr const char* kMsgIssueNotSmaller =
    "A módosított mennyiség kisebb kell legyen mint az eredeti!";
inline constexpr const char* kMsgIssueChangeFailed = "A kiadás mennyiség módosítása sikertelen!";
inline constexpr const char* kMsgIssueSourceMissing = "A kiadáshoz tartozó bevét nem elérhető!";
inline constexpr const char* kMsgIssueSourceShort =
    "A kiadáshoz tartozó bevétre nem lehet visszatenni a felhasznált mennyiséget!";
inline constexpr const char* kMsgIssueSourceFailed =
    "A kiadáshoz tartozó bevét mennyiség módosítása sikertelen!";

// What the issue dialogs collect for one line.
struct IssueInput {
    std::string number;     // empty: a new issue; else an open issue to extend
    std::string date;       // BF_04; empty: today
    std::string centre;     // BF_06, cost centre
    std::string type;       // BF_07, cost type
    std::string bearer;     // BF_08, cost bearer
    std::string remark;     // BF_16
    std::string reference;  // BF_18
    std::string warehouse;  // BT_03
    std::string item;       // BT_04
    std::string quantity;   // BT_05
};

// The dialog's checks of an issue line, without showing: empty when it passes, else the
// message. Values are written back as they will be stored. withStock: the stock row too (the
// posting asks it inside its bracket instead).
std::string checkIssueLine(Connection& connection, const SystemParameters& parameters,
                           IssueInput& input, bool withStock = true);

// Posts one issue line: the checks above, then the entry in the issue's lock set, the pieces
// before the header, the stock asked again inside. 1 with `posted` filled; 0 after the
// message.
int postIssueLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                  const IssueInput& input, PostedLine& posted);

// Lowers the quantity of a stored issue piece after asking: its source line gets the
// difference back, the stock is recomputed from the documents, the activity log records it.
// The header totals stay. One transaction; 1 when changed.
int changeIssueQuantity(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                        const std::string& number, const std::string& position,
                        const std::string& quantity);

}  // namespace kerto
