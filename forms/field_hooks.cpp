#include "forms/field_hooks.h"

#include <string_view>

#include "dict/dictionary.h"
#include "forms/code_checks.h"
#include "forms/field_checks.h"
#include "forms/parameter_chooser.h"

namespace kerto {
namespace {

// The plain checks by the words the dictionary describes them with.
FieldHook plainCheck(std::string_view check) {
    if (check == "required") return checkRequired;
    if (check == "\"I\" or \"N\"") return checkYesNo;
    if (check == "4-digit year") return checkYear;
    if (check == "valid date") return checkDate;
    if (check == "valid date, required") return checkRequiredDate;
    if (check == "0, 1 or 2") return checkDirection;
    return nullptr;
}

}  // namespace

void bindFieldChecks() {
    for (int table = 0; table < kTableCount; ++table) {
        for (int n = 0; n < fieldCount(table); ++n) {
            FieldDef* field = mutableField(table, n);
            // The keys of items and customers and the item's name may always be typed into;
            // the generic form keeps the keys of a stored record out of reach itself.
            if (field->whenHook && !field->when) field->when = hookAlwaysTrue;
            if (FieldHook code = codeCheckHook(field->name))
                field->valid = code;
            else if (FieldHook plain = plainCheck(field->check ? field->check : ""))
                field->valid = plain;
        }
    }
    if (FieldDef* value = mutableField(kSys07, fieldIndex(kSys07, "SYS07_03")))
        value->help = chooseParameterValue;
}

}  // namespace kerto
