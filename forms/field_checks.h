// The plain checks of a field's value, as `valid` hooks of the form engine. Each works on the
// form's current field; a rejection leaves one message in the form and returns 0, an accepted
// value returns 1.
#pragma once

namespace kerto {

struct Form;

inline constexpr const char* kRequiredMessage = "A mező kitöltése kötelező!";
inline constexpr const char* kYesNoMessage = "Csak \"I\" vagy \"N\" adható meg!";
inline constexpr const char* kYearLengthMessage =
    "Az év kitöltése kötelező teljes hosszban (4-karakter)!";
inline constexpr const char* kYearDigitsMessage = "Az év csak számjegyeket tartalmazhat!";
inline constexpr const char* kDateFormatMessage = "A dátum formátuma";
inline constexpr const char* kBadDateMessage = "Hibás dátum!";
inline constexpr const char* kDirectionMessage = "A mozgásirány csak '0-1-2' értéket vehet fel!";

// A number different from 0 for 'N' fields, any text for the others; the message is the
// field's label, ":" and kRequiredMessage.
int checkRequired(Form* form);
// Exactly "I" or "N".
int checkYesNo(Form* form);
// Four characters after trimming, all of them digits.
int checkYear(Form* form);
// A date in the date format of the settings: as long as the format ("A dátum formátuma : " and
// the format otherwise), with digits where the format has its Y, M and D and its own
// characters between them, and a day of the calendar ("Hibás dátum!"). An empty date is
// accepted: a date that must be given says so with checkRequiredDate.
int checkDate(Form* form);
// checkRequired, then checkDate.
int checkRequiredDate(Form* form);
// A direction of movement: "0", "1" or "2".
int checkDirection(Form* form);

}  // namespace kerto
