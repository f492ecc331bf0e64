// The reports by their menu keys: the parameter form of each (template, caption, fields) and
// the generator that runs with the form's values. The menu functions, the browser actions and
// kertoctl all go through it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dict/dictionary.h"

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;

struct ReportField {
    int id;             // edit control
    int labelId;        // its label
    std::string label;  // label text
    char type;          // 'C' text, 'D' date
    int width;          // characters of a text field
    std::string picture;
    std::string initial;  // display format
    // The dictionary column whose F1 lookup the field offers ("t021.T021_01"); empty for none.
    std::string lookup;
};

struct ReportDefinition {
    std::string name;          // menu key
    std::string templateName;  // dialog template
    std::string caption;
    std::vector<ReportField> fields;
    // The generator with the session's parameters and the values by control id, in display
    // format. 1 when presented.
    std::function<int(Connection&, const SystemParameters&, const std::map<int, std::string>&)>
        generate;
};

// The definition of a menu key, or null.
const ReportDefinition* findReport(const std::string& name);
std::vector<std::string> reportNames();

// The F1 hook of a field: the lookup bound to its dictionary column at start-up; null for none.
FieldHook reportLookup(const ReportField& field);

// Opens the report's parameter dialog and runs its generator from button 501 while the dialog
// stays open. The menu functions test the rights first ("IIIII"-like strings: 4th and 5th "I").
int runReportDialog(Connection& connection, const SystemParameters& parameters,
                    const ReportDefinition& report);

// Program functions of the menu and actions of the browsers.
int stockLedgerMenuFunction(Connection& connection, LockFile& locks,
                            const SystemParameters& parameters, const std::string& user,
                            const std::string& rights, const std::string& arg1,
                            const std::string& arg2, int command);
int stockAverageMenuFunction(Connection& connection, LockFile& locks,
                             const SystemParameters& parameters, const std::string& user,
                             const std::string& rights, const std::string& arg1,
                             const std::string& arg2, int command);

}  // namespace kerto
