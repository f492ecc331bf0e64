/*
 * Builds and runs the issue import form. It has three typed fields (reference, warehouse, cost
 * bearer) and a start action that asks for a file and passes it, with the trimmed field values, to
 * importIssueFile. The action sets the captured posted flag only after a successful import.
 * formRun returns only when the form closes, so the result tells whether an issue was posted. The
 * warehouse and bearer fields take their validation from codeCheckHook and their F1 lookups from
 * the dictionary.
 */
#include "documents/issue_import_dialog.h"

#include <string>

#include "db/parameters.h"
#include "dict/dictionary.h"
#include "documents/issue.h"
#include "documents/issue_import.h"
#include "documents/posting.h"
#include "forms/code_checks.h"
#include "forms/form.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// The F1 lookup the dictionary gives a column, none when it has none.
FormHook lookupOf(int table, const char* column) {
    const TableDef* def = tableDef(table);
    const int index = fieldIndex(table, column);
    // A missing table definition, an unknown column or a column without help text each give an
    // empty hook, so the field then has no lookup.
    if (!def || index < 0 || !def->fields[index].help) return {};
    return FormHook(def->fields[index].help);
}

}  // namespace

int issueImportDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters) {
    // Issues are not kept in simplified records: say so before anything is typed.
    if (parameters.simplifiedRecords) {
        userIo().message(kMessageTitle, kMsgSimplifiedRecords);
        return 0;
    }
    int posted = 0;
    Form form;
    formCreate(
        form, kIssueImportCaption,
        [&](Form* f) {
            const std::string& folder = parameters.issueImportFolder;
            // When no import folder is set, the chooser opens in the home directory; the trailing
            // slash makes it open inside that directory.
            const std::string path = fileOpenDialog(folder.empty() ? homeDirectory() + "/" : folder,
                                                    kImportTitle, kImportFilter);
            // Returning 1 keeps the form open, so after a cancelled chooser or a refused import
            // the user can correct the fields and start again.
            if (path.empty()) return 1;
            PostedLine line;
            if (!importIssueFile(connection, locks, parameters, path,
                                 trim(f->field("BF_18")->value), trim(f->field("BT_03")->value),
                                 trim(f->field("BF_08")->value), line))
                return 1;
            posted = 1;
            userIo().message(kMessageTitle, kMsgImportDone + line.number);
            return 0;
        },
        nullptr, nullptr, nullptr, nullptr, -1, 3);
    form.mode = kFormAppend;
    form.connection = &connection;
    const FieldHook warehouse = codeCheckHook("BT_03");
    const FieldHook bearer = codeCheckHook("BF_08");
    auto always = [](Form*) { return 1; };
    formAddField(form, "BF_18", kImportReferenceId - 100, "Hivatkozási szám", kImportReferenceId,
                 "", 'C', 20, "", always, nullptr, nullptr, 0, "");
    formAddField(form, "BT_03", kImportWarehouseId - 100, "Raktár", kImportWarehouseId,
                 parameters.defaultWarehouse, 'C', 4, "", always, FormHook(warehouse),
                 lookupOf(kT011, "BT_03"), 1, "");
    // The cost bearer may be left empty, as the import takes it; a code given must exist.
    formAddField(
        form, "BF_08", kImportBearerId - 100, "Költségviselő", kImportBearerId, "", 'C', 8, "",
        always,
        [bearer](Form* f) {
            // An empty bearer passes without any lookup, and so does any value when codeCheckHook
            // returned no hook; otherwise the bearer hook decides.
            return trim(f->field("BF_08")->value).empty() || !bearer ? 1 : bearer(f);
        },
        lookupOf(kT010, "BF_08"), 2, "");
    formRun(form, kIssueImportTemplate);
    return posted;
}

}  // namespace kerto
