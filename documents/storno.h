// Cancelling a whole document by a counter-document: a copy of its header marked as a storno
// and a copy of each line with the quantity negated, written as one posting; the cancelled
// document gets the day of its cancellation.
#pragma once

#include <string>

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;

inline constexpr const char* kMsgStornoTitle = "Stornó";
inline constexpr const char* kMsgStornoQuestion = "Biztos, hogy stornózni akarja a bizonylatot?";
inline constexpr const char* kMsgStornoBusy = "Sikertelen zárolás!";
inline constexpr const char* kMsgStornoMissing =
    "Nem létező bizonylat, vagy nincsenek tételei.\r\nA bizonylat stornó nem futott le.";
inline constexpr const char* kMsgStornoAlready = "Már stornózott bizonylat!";
inline constexpr const char* kMsgStornoOfStorno = "Stornó bizonylat már nem stornózható.";
inline constexpr const char* kMsgStornoReturn = "Visszavét nem stornózható!";
inline constexpr const char* kMsgStornoConsumed =
    "A bizonylat tételeit már felhasználták, nem stornózható!";
inline constexpr const char* kMsgStornoCounted = "Leltár alatt álló termék, nem módosítható!";
inline constexpr const char* kMsgStornoFailed = "A bizonylat stornó nem futott le.";
inline constexpr const char* kMsgStornoLog = "Számla stornó : %s -> %s";

// Cancels the document (kind, number) after asking: the counter-document with a new number,
// its lines with negated quantities (stock moved back where the kind moves stock, consumed
// quantities given back to the lines they were taken from), BF_23 of the cancelled header set
// to today. All or nothing; the counter-document's number in `stornoNumber`. 1 when committed.
int stornoDocument(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                   const std::string& kind, const std::string& number,
                   std::string* stornoNumber = nullptr);

}  // namespace kerto
