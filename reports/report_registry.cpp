/*
 * Holds the two stock value reports as a list built once on first use, each with its parameter
 * fields and a generator, and lets callers find a report by name or list the names.
 * runReportDialog builds a form from a definition and binds each field's F1 lookup to a dictionary
 * column. On each run from the form it gathers the values by control id and calls the generator.
 * Because the list is static, the default dates (today and the start of its year) are taken at the
 * first call and kept for the rest of the process.
 */
#include "reports/report_registry.h"

#include "forms/form.h"
#include "platform/user_io.h"
#include "reports/report_frame.h"
#include "reports/stock_value.h"
#include "rtl/clock.h"
#include "rtl/format.h"
#include "rtl/named_values.h"

namespace kerto {
namespace {

// A missing id reads like an empty field, so the generators need not tell an absent value from a
// blank one.
std::string valueOf(const std::map<int, std::string>& values, int id) {
    auto it = values.find(id);
    return it == values.end() ? std::string() : it->second;
}

// The stock row's columns carry the warehouse and the item lookups.
constexpr const char* kWarehouseLookup = "t021.T021_01";
constexpr const char* kItemLookup = "t021.T021_02";

int generateStockLedger(Connection& connection, const SystemParameters& parameters,
                        const std::map<int, std::string>& values) {
    const std::string shownStart = trim(valueOf(values, 203));
    const std::string shownEnd = trim(valueOf(values, 204));
    // The entered texts are kept next to the converted ones because the report heading shows the
    // dates as the user typed them.
    const std::string start = storageDate(shownStart);
    const std::string end = storageDate(shownEnd);
    // A date that is not one selects nothing sensible: refused before any query.
    if (start.empty() || end.empty()) {
        userIo().message(kMessageTitle, "Hibás dátum!");
        return 0;
    }
    // Fields 201 and 202 are the warehouse bounds, trimmed but otherwise as typed; with the
    // defaults the range runs from "" to "9999".
    return printStockLedger(connection, parameters, trim(valueOf(values, 201)),
                            trim(valueOf(values, 202)), start, end, shownStart, shownEnd);
}

int generateStockAverage(Connection& connection, const SystemParameters& parameters,
                         const std::map<int, std::string>& values) {
    // An empty end is the end of the item codes. The field starts empty rather than with that
    // end, so that F1 in it offers every item instead of those matching "ZZZ...".
    std::string to = trim(valueOf(values, 204));
    // Twenty 'Z's match the field's width of 20 and the sentinel test in itemRangeText, so the
    // heading says "az utolsóig" rather than the Z's.
    if (to.empty()) to = std::string(20, 'Z');
    return printStockAtAverage(connection, parameters, trim(valueOf(values, 203)), to);
}

const std::vector<ReportDefinition>& reports() {
    // The lambda runs once; yearStart is the first four characters of today's ISO date followed by
    // "-01-01".
    static const std::vector<ReportDefinition> all = [] {
        const std::string today = todayIso();
        const std::string yearStart = today.substr(0, 4) + "-01-01";
        std::vector<ReportDefinition> list;
        // Each field is id, label id, label, type, width, picture, initial value and lookup; the
        // second field of a range has label id 0 and no label text of its own.
        list.push_back({"P2A_KESZLETERT",
                        "T011KESZLETERTEK",
                        kStockLedgerCaption,
                        {{201, 101, "Raktár", 'C', 4, "@S4 9999", "", kWarehouseLookup},
                         {202, 0, "", 'C', 4, "@S4 9999", "9999", kWarehouseLookup},
                         {203, 103, "Feldolgozandó időszak", 'D', 10, "", yearStart, ""},
                         {204, 0, "", 'D', 10, "", today, ""}},
                        generateStockLedger});
        list.push_back({"P26_KESZLETERT",
                        "P26KESZLETERTEK",
                        kStockAverageCaption,
                        {{203, 103, "Termék", 'C', 20, "@S20!", "", kItemLookup},
                         {204, 0, "", 'C', 20, "@S20!", "", kItemLookup}},
                        generateStockAverage});
        return list;
    }();
    return all;
}

}  // namespace

// The lookup is split at its first dot: "t021.T021_01" gives the table "t021" and the column
// "T021_01". No dot or an unknown column gives a null hook, and the field then gets no F1 help
// text.
FieldHook reportLookup(const ReportField& field) {
    const std::size_t dot = field.lookup.find('.');
    if (dot == std::string::npos) return nullptr;
    const int table = tableNumber(field.lookup.substr(0, dot));
    const int index = fieldIndex(table, field.lookup.substr(dot + 1));
    if (index < 0) return nullptr;
    return tableDef(table)->fields[index].help;
}

// A linear search; the pointer refers into the static list and stays valid for the rest of the
// process.
const ReportDefinition* findReport(const std::string& name) {
    for (const ReportDefinition& r : reports())
        if (r.name == name) return &r;
    return nullptr;
}

std::vector<std::string> reportNames() {
    std::vector<std::string> names;
    for (const ReportDefinition& r : reports()) names.push_back(r.name);
    return names;
}

int runReportDialog(Connection& connection, const SystemParameters& parameters,
                    const ReportDefinition& report) {
    Form form;
    formCreate(
        form, report.caption,
        [&](Form* f) {
            // Form field i is matched to report.fields[i] by position, which holds because the
            // loop below adds the fields in that order with index++. The generator's result is not
            // used.
            std::map<int, std::string> values;
            for (int i = 0; i < f->fieldCount(); ++i)
                values[report.fields[static_cast<std::size_t>(i)].id] = f->fields[i].value;
            report.generate(connection, parameters, values);
            return 1;  // the dialog stays open for another run
        },
        nullptr, nullptr, nullptr, nullptr, -1, static_cast<int>(report.fields.size()));
    form.connection = &connection;
    form.messageControl = kMessageLine;
    int index = 0;
    for (const ReportField& field : report.fields) {
        // Bound when the form is made: the hooks are put into the dictionary at start-up.
        const FieldHook lookup = reportLookup(field);
        formAddField(form, "F" + std::to_string(field.id), field.labelId, field.label, field.id,
                     field.initial, field.type, field.width, field.picture, hookAlwaysTrue, nullptr,
                     lookup ? FormHook(lookup) : FormHook(), index++,
                     lookup ? textValue("TEXTHELP") : std::string());
    }
    // A negative result from the template run falls back to the generated form; only a positive
    // final result counts as 1.
    int result = formRun(form, report.templateName);
    if (result < 0) result = formRunGenerated(form);
    return result > 0 ? 1 : 0;
}

int stockLedgerMenuFunction(Connection& connection, LockFile&, const SystemParameters& parameters,
                            const std::string&, const std::string& rights, const std::string&,
                            const std::string&, int) {
    if (!reportAllowed(rights)) return 0;
    // The name is one of those in reports(), so findReport does not return null here.
    return runReportDialog(connection, parameters, *findReport("P2A_KESZLETERT"));
}

int stockAverageMenuFunction(Connection& connection, LockFile&, const SystemParameters& parameters,
                             const std::string&, const std::string& rights, const std::string&,
                             const std::string&, int) {
    if (!reportAllowed(rights)) return 0;
    return runReportDialog(connection, parameters, *findReport("P26_KESZLETERT"));
}

}  // namespace kerto
