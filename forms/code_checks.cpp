#include "forms/code_checks.h"

#include <array>
#include <string_view>
#include <utility>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "forms/form.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

FormField* currentField(Form* form) {
    if (!form || form->current < 0 || form->current >= form->fieldCount()) return nullptr;
    return &form->fields[static_cast<std::size_t>(form->current)];
}

int reject(Form* form, std::string message) {
    form->message = std::move(message);
    return 0;
}

bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Rows of the table under the filled condition; negative when the count failed (the
// connection has shown why) or there is no connection to ask.
long countCodes(Form* form, int table, std::string_view whereTemplate,
                const std::vector<std::string>& values) {
    Connection* connection = form->connection;
    if (!connection || !tableDef(table)) return -1;
    return connection->count(tableName(table),
                             fillCondition(whereTemplate, values, connection->quoteChar()));
}

// The normalised code of the current field, or a rejection.
bool normalisedField(Form* form, std::string_view what, int width, int padMode, bool existing,
                     std::string& code) {
    FormField* f = currentField(form);
    if (!f) return false;
    code = f->value;
    if (!normaliseCode(code, width, padMode, existing)) {
        reject(form, digitsOnlyMessage(what));
        return false;
    }
    f->value = code;
    return true;
}

// What a field of a dictionary table is checked for.
enum class Family { kNew, kExisting, kNewPair, kExistingPair };

struct CodeRule {
    const char* fields;  // the columns that take the rule, separated by blanks
    Family family;
    const char* what;
    int width;
    int padMode;
    int table;
    const char* condition;
    const char* mainGroup;  // pairs: the column of the same form that holds the main group
    int nameColumn;         // existing codes: column shown beside the field, -1 for none
    int nameControl;
};

constexpr CodeRule code(const char* fields, Family family, const char* what, int width, int padMode,
                        int table, const char* condition, int nameColumn = -1,
                        int nameControl = 0) {
    return {fields, family,    what,    width,      padMode,
            table,  condition, nullptr, nameColumn, nameControl};
}

constexpr CodeRule subgroupPair(const char* field, Family family, const char* mainGroup) {
    return {
        field, family, "alcsoport", 4, 1, kT115, "`T115_01` = '%s' and `T115_02` = '%s'", mainGroup,
        -1,    0};
}

constexpr CodeRule kRules[] = {
    // New codes: the key of a record being appended.
    code("T107_01", Family::kNew, "bizonylat azonosító", 2, 1, kT107, "`T107_01` = '%s'"),
    code("T101_01", Family::kNew, "költségnem", 8, 2, kT101, "`T101_01` = '%s'"),
    code("T102_01", Family::kNew, "költséghely", 8, 3, kT102, "`T102_01` = '%s'"),
    code("T104_01", Family::kNew, "költségviselő", 8, 3, kT104, "`T104_01` = '%s'"),
    code("T004_01", Family::kNew, "főkönyvi szám", 8, 2, kT004, "`T004_01` = '%s'"),
    code("T117_01", Family::kNew, "kártya típus", 10, 3, kT117, "`T117_01` = '%s'"),
    code("T109_01", Family::kNew, "VTSZ/SZJ", 10, 3, kT109, "`T109_01` = '%s'"),
    code("T106_01", Family::kNew, "ÁFA kód", 1, 3, kT106, "`T106_01` = '%s'"),
    code("T111_01", Family::kNew, "vevő azonosító", 5, 1, kT111, "`T111_01` = '%s'"),
    code("T112_01", Family::kNew, "fizetési mód", 2, 1, kT112, "`T112_01` = '%s'"),
    code("T108_01", Family::kNew, "raktár", 4, 1, kT108, "`T108_01` = '%s'"),
    code("T114_01", Family::kNew, "főcsoport", 4, 1, kT114, "`T114_01` = '%s'"),
    code("T113_01", Family::kNew, "megjegyzés", 10, 3, kT113, "`T113_01` = '%s'"),
    code("T110_01", Family::kNew, "termék azonosító", 20, 3, kT110, "`T110_01` = '%s'"),
    // Existing codes: a reference to a master record.
    code("BF_07 T110_25", Family::kExisting, "költségnem", 8, 2, kT101, "`T101_01` = '%s'"),
    code("BF_06 T110_26", Family::kExisting, "költséghely", 8, 3, kT102, "`T102_01` = '%s'"),
    code("BF_08", Family::kExisting, "költségviselő", 8, 3, kT104, "`T104_01` = '%s'"),
    code("T110_27", Family::kExisting, "kártya típus", 10, 3, kT117, "`T117_01` = '%s'"),
    code("T110_03", Family::kExisting, "VTSZ/SZJ", 10, 3, kT109, "`T109_01` = '%s'"),
    code("T109_03", Family::kExisting, "ÁFA kód", 1, 3, kT106, "`T106_01` = '%s'", 2,
         kVatNameControl),
    code("T110_16 T115_01 T116_01", Family::kExisting, "főcsoport", 4, 1, kT114,
         "`T114_01` = '%s'"),
    code("BF_05", Family::kExisting, "partner", 5, 1, kT111, "`T111_01` = '%s'"),
    code("BT_03 T021_01", Family::kExisting, "raktár", 4, 1, kT108, "`T108_01` = '%s'"),
    code("T021_02", Family::kExisting, "termék", 20, 3, kT110, "`T110_01` = '%s'"),
    code("BF_12", Family::kExisting, "fizetési mód", 2, 1, kT112, "`T112_01` = '%s'"),
    // Subgroups exist only under their main group.
    subgroupPair("T115_02", Family::kNewPair, "T115_01"),
    subgroupPair("T110_17", Family::kExistingPair, "T110_16"),
    subgroupPair("T116_02", Family::kExistingPair, "T116_01"),
};

// The column names of a rule.
std::vector<std::string> fieldsOf(const CodeRule& rule) {
    std::vector<std::string> names;
    std::string_view list = rule.fields;
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        if (blank != 0) names.emplace_back(list.substr(0, blank));
        if (blank == std::string_view::npos) break;
        list.remove_prefix(blank + 1);
    }
    return names;
}

// A subgroup against its main group, which is read from the same form and padded the same way.
int checkPair(Form* form, const CodeRule& rule) {
    std::string subgroup;
    if (!normalisedField(form, rule.what, rule.width, rule.padMode, true, subgroup)) return 0;
    const FormField* main = form->field(rule.mainGroup);
    std::string group = main ? main->value : std::string();
    if (!normaliseCode(group, rule.width, rule.padMode, true)) group = trim(group);
    const long rows = countCodes(form, rule.table, rule.condition, {group, subgroup});
    if (rows < 0) return reject(form, lookupFailedMessage(rule.what));
    if (rule.family == Family::kNewPair && rows > 0) return reject(form, kExistingSubgroup);
    if (rule.family == Family::kExistingPair && rows == 0) return reject(form, kMissingSubgroup);
    return 1;
}

int runRule(Form* form, const CodeRule& rule) {
    switch (rule.family) {
        case Family::kNew:
            if (rule.table == kT110) {
                const FormField* f = currentField(form);
                if (f && trim(f->value).empty()) return reject(form, kItemCodeRequired);
            }
            return checkNewCode(form, rule.what, rule.width, rule.padMode, rule.table,
                                rule.condition);
        case Family::kExisting: {
            if (rule.nameColumn < 0)
                return checkExistingCode(form, rule.what, rule.width, rule.padMode, rule.table,
                                         rule.condition);
            std::string name;
            const int accepted =
                checkExistingCode(form, rule.what, rule.width, rule.padMode, rule.table,
                                  rule.condition, rule.nameColumn, &name);
            if (form) form->showName(rule.nameControl, name);
            return accepted;
        }
        case Family::kNewPair:
        case Family::kExistingPair:
            return checkPair(form, rule);
    }
    return 0;
}

// One plain function per rule, as the dictionary's slots take them.
template <std::size_t N>
int ruleHook(Form* form) {
    return runRule(form, kRules[N]);
}

template <std::size_t... I>
constexpr std::array<FieldHook, sizeof...(I)> makeRuleHooks(std::index_sequence<I...>) {
    return {&ruleHook<I>...};
}

constexpr std::size_t kRuleCount = sizeof kRules / sizeof kRules[0];
constexpr auto kRuleHooks = makeRuleHooks(std::make_index_sequence<kRuleCount>{});

}  // namespace

bool normaliseCode(std::string& value, int width, int padMode, bool existing) {
    const std::size_t room = width > 0 ? static_cast<std::size_t>(width) : 0;
    std::string code;
    switch (padMode) {
        case 1: {
            code = trim(value);
            const std::size_t length = charCount(code);
            if (length > room)
                code = std::string(cutChars(code, room));
            else
                code.insert(0, room - length, '0');
            break;
        }
        case 2: {
            code = trim(value);
            const std::size_t length = charCount(code);
            if (length > room)
                code = std::string(cutChars(code, room));
            else
                code.append(room - length, '0');
            break;
        }
        default:
            value = existing ? trim(value) : value;
            return true;
    }
    if (!allDigits(code)) return false;
    value = code;
    return true;
}

std::string digitsOnlyMessage(std::string_view what) {
    return "A(z) " + std::string(what) + " csak számjegyeket tartalmazhat!";
}

std::string existingCodeMessage(std::string_view what) {
    return "Már létező " + std::string(what) + "!";
}

std::string missingCodeMessage(std::string_view what) {
    return "Nem létező " + std::string(what) + "!";
}

std::string lookupFailedMessage(std::string_view what) {
    return "A(z) " + std::string(what) + " ellenőrzése nem sikerült, kérem próbálja újra!";
}

int checkNewCode(Form* form, std::string_view what, int width, int padMode, int table,
                 std::string_view whereTemplate) {
    std::string code;
    if (!normalisedField(form, what, width, padMode, false, code)) return 0;
    const long rows = countCodes(form, table, whereTemplate, {code});
    // A count that failed proves nothing: the code is not taken on trust.
    if (rows < 0) return reject(form, lookupFailedMessage(what));
    if (rows > 0) return reject(form, existingCodeMessage(what));
    return 1;
}

int checkExistingCode(Form* form, std::string_view what, int width, int padMode, int table,
                      std::string_view whereTemplate, int nameColumn, std::string* nameOut) {
    if (nameOut) nameOut->clear();
    std::string code;
    if (!normalisedField(form, what, width, padMode, true, code)) return 0;
    const long rows = countCodes(form, table, whereTemplate, {code});
    if (rows < 0) return reject(form, lookupFailedMessage(what));
    if (rows == 0) return reject(form, missingCodeMessage(what));
    if (nameColumn != -1 && nameOut) {
        Connection& connection = *form->connection;
        const std::string& q = connection.quoteChar();
        CursorGuard row{connection, connection.openScratchCursor(
                                        "select * from " + q + tableName(table) + q + " where " +
                                        fillCondition(whereTemplate, {code}, q))};
        if (row->status() == kOdbcSuccess) *nameOut = trim(row->field(nameColumn));
    }
    return 1;
}

FieldHook codeCheckHook(std::string_view field) {
    for (std::size_t r = 0; r < kRuleCount; ++r)
        for (const std::string& name : fieldsOf(kRules[r]))
            if (field == name) return kRuleHooks[r];
    return nullptr;
}

const std::vector<std::string>& codeCheckedFields() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const CodeRule& rule : kRules)
            for (std::string& name : fieldsOf(rule)) out.push_back(std::move(name));
        return out;
    }();
    return names;
}

int checkExistingLedgerAccount(Form* form) {
    return checkExistingCode(form, "főkönyvi szám", 8, 2, kT004, "`T004_01` = '%s'");
}

int checkExistingLineItem(Form* form) {
    std::string name;
    const int accepted =
        checkExistingCode(form, "termék", 20, 3, kT110, "`T110_01` = '%s'", 2, &name);
    if (form) form->showName(kItemNameControl, name);
    return accepted;
}

}  // namespace kerto
