// The import of issues from a spreadsheet as the user starts it: reference, warehouse and cost
// bearer typed in, then the file chosen and posted as one issue.
#pragma once

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;

inline constexpr const char* kIssueImportTemplate = "KIAD_IMPORT";
inline constexpr const char* kIssueImportCaption = "Navision - Kiadás import";
inline constexpr int kImportReferenceId = 218;
inline constexpr int kImportWarehouseId = 203;
inline constexpr int kImportBearerId = 208;
inline constexpr int kImportStartId = 501;  // choose the file and import it
inline constexpr int kImportExitId = 502;
inline constexpr const char* kMsgImportDone = "Az import elkészült. A kiadás bizonylat száma: ";

// Runs the dialog, the warehouse preset from "EGYRAKTAR". The warehouse and the cost bearer
// (when given) must exist. "&Import" asks for the file ("Navision import kiválasztása", in
// the folder of the system parameter "KI_IMP") and imports it (importIssueFile); a
// chooser left without a file or a refused import keeps the dialog open, a posted issue
// shows its number and closes it. 1 when an issue was posted.
int issueImportDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters);

}  // namespace kerto
