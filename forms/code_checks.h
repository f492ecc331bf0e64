// The two families of code checks: a code typed into a field is zero-padded by the rules of its
// master table and looked up there. The new-code family (the key of a record being appended)
// wants the code not to exist yet, the existing-code family wants it to exist. Both are `valid`
// hooks on the form's current field and count rows through the form's connection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dict/dictionary.h"

namespace kerto {

struct Form;

inline constexpr const char* kItemCodeRequired = "A termékazonosító kitöltése kötelező!";
inline constexpr const char* kExistingSubgroup = "Már létező alcsoport!";
inline constexpr const char* kMissingSubgroup = "Nem létező alcsoport!";

// Control beside the VAT code of a VTSZ/SZJ record that shows the name of the VAT rate, and
// the one beside the item of a document line that shows the item's name.
inline constexpr int kVatNameControl = 105;
inline constexpr int kItemNameControl = 250;

// Code normalisation. padMode 1: trimmed and right-justified to `width` characters with "0"
// on the left (a longer code keeps its first `width` characters), digits only; 2: trimmed and
// left-justified with "0" on the right (a longer code is cut), digits only; 3: no padding and
// no digit test, trimmed for an existing code and left as typed for a new one. False when the
// digit test fails; the value is left as it was then.
bool normaliseCode(std::string& value, int width, int padMode, bool existing);

// Messages of the families; `what` is the noun of the code ("partner", "raktár").
std::string digitsOnlyMessage(std::string_view what);
std::string existingCodeMessage(std::string_view what);  // "Már létező <what>!"
std::string missingCodeMessage(std::string_view what);   // "Nem létező <what>!"
// The code could not be looked up (the database refused the count).
std::string lookupFailedMessage(std::string_view what);

// The current field's code, normalised and written back, must not exist in the table under
// the condition (back-quoted names, "%s" for the code: "`T111_01` = '%s'"). A count that
// fails rejects as well.
int checkNewCode(Form* form, std::string_view what, int width, int padMode, int table,
                 std::string_view whereTemplate);
// The current field's code, normalised and written back, must exist. With nameColumn (1-based)
// other than -1, nameOut receives that column of the row found; empty otherwise.
int checkExistingCode(Form* form, std::string_view what, int width, int padMode, int table,
                      std::string_view whereTemplate, int nameColumn = -1,
                      std::string* nameOut = nullptr);

// The hook of a dictionary column that one of the families checks (T108_01, BF_05, T115_02,
// ...); null for other columns.
FieldHook codeCheckHook(std::string_view field);
// The names of the columns codeCheckHook has a hook for.
const std::vector<std::string>& codeCheckedFields();

// For forms built in code: a ledger account that must exist in t004, and the item of a
// document line that must exist in t110, its name shown in kItemNameControl.
int checkExistingLedgerAccount(Form* form);
int checkExistingLineItem(Form* form);

}  // namespace kerto
