/*
 * Implements the plain `valid` hooks. Each finds the form's current field through currentField and
 * tests its value without changing it. A rejection stores one message in form->message through
 * reject and returns 0; an accepted value returns 1. checkDate compares the text with the date
 * format from the settings one character at a time. Both texts are split into characters first, so
 * multi-byte characters line up. It then lets storageDate turn the text into a date.
 */
#include "forms/field_checks.h"

#include <cstdlib>

#include "forms/form.h"
#include "rtl/format.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// Null when there is no form or `current` lies outside the named fields; every hook then returns 0
// without setting a message.
FormField* currentField(Form* form) {
    if (!form || form->current < 0 || form->current >= form->fieldCount()) return nullptr;
    return &form->fields[static_cast<std::size_t>(form->current)];
}

int reject(Form* form, const std::string& message) {
    form->message = message;
    return 0;
}

// Takes one character as splitChars yields it. A multi-byte character is longer than one byte, so
// it never counts as a digit.
bool isDigit(std::string_view character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

}  // namespace

int checkRequired(Form* form) {
    const FormField* f = currentField(form);
    if (!f) return 0;
    // An 'N' field's shown text is first made a plain number by storageNumber, so any value that
    // reads as 0 counts as not given. A memo field ('M') is judged by its memo text, not by its
    // value.
    const bool given = f->type == 'N' ? std::strtold(storageNumber(f->value).c_str(), nullptr) != 0
                                      : !(f->type == 'M' ? f->memo : f->value).empty();
    if (given) return 1;
    return reject(form, f->label + ":" + kRequiredMessage);
}

int checkYesNo(Form* form) {
    const FormField* f = currentField(form);
    if (!f) return 0;
    if (f->value == "I" || f->value == "N") return 1;
    return reject(form, kYesNoMessage);
}

int checkYear(Form* form) {
    const FormField* f = currentField(form);
    if (!f) return 0;
    // Trimming comes before the length test. " 12345 " has five characters and gets the length
    // message; " 12a4 " has four and gets the digits message.
    const std::string year = trim(f->value);
    const auto characters = splitChars(year);
    if (characters.size() != 4) return reject(form, kYearLengthMessage);
    for (std::string_view c : characters)
        if (!isDigit(c)) return reject(form, kYearDigitsMessage);
    return 1;
}

int checkDate(Form* form) {
    const FormField* f = currentField(form);
    if (!f) return 0;
    if (f->value.empty()) return 1;
    const std::string format = setting(kSetDateFormat);
    const auto pattern = splitChars(format);
    const auto text = splitChars(f->value);
    // Lengths are counted in characters. With the format "YYYY.MM.DD", the text must be exactly 10
    // characters long.
    if (text.size() != pattern.size())
        return reject(form, std::string(kDateFormatMessage) + " : " + format);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digitPlace = pattern[i] == "Y" || pattern[i] == "M" || pattern[i] == "D";
        // Y, M and D places need a digit, and every other place must repeat the format's own
        // character. With "YYYY.MM.DD", the text "1234-56-78" fails at the first '-'.
        if (digitPlace ? !isDigit(text[i]) : text[i] != pattern[i])
            return reject(form, kBadDateMessage);
    }
    // The pattern only proves the shape. The text is also rejected when storageDate cannot build a
    // date from it and returns an empty text.
    if (storageDate(f->value).empty()) return reject(form, kBadDateMessage);
    return 1;
}

int checkRequiredDate(Form* form) {
    // && stops at the first rejection, so an empty required date gets only the required message,
    // never a date message.
    return checkRequired(form) && checkDate(form);
}

int checkDirection(Form* form) {
    const FormField* f = currentField(form);
    if (!f) return 0;
    if (f->value == "0" || f->value == "1" || f->value == "2") return 1;
    return reject(form, kDirectionMessage);
}

}  // namespace kerto
