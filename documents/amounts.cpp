/*
 * Converts between stored decimal text and long double: parsing through strtold, rounding half
 * away from zero, and formatting to a dictionary column's width and decimals. It also builds the
 * allocation's loop text and normalizes a posting date.
 */
#include "documents/amounts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "db/writer.h"
#include "dict/dictionary.h"
#include "forms/form.h"
#include "rtl/format.h"
#include "rtl/settings.h"

namespace kerto {

bool parseAmount(std::string_view text, long double& value) {
    const std::string t = trim(text);
    // value is zeroed first, so a rejected text also leaves 0 behind.
    value = 0;
    if (t.empty()) return true;
    // Drivers may write a stored double with an exponent ("1e+06"); that is a number too.
    char* end = nullptr;
    const long double v = std::strtold(t.c_str(), &end);
    // strtold also reads hex forms, infinity and nan; the x/X/n/N check and isfinite refuse them,
    // while an exponent such as "1e+06" is accepted.
    if (end != t.c_str() + t.size() || !std::isfinite(v) ||
        t.find_first_of("xXnN") != std::string::npos)
        return false;
    value = v;
    return true;
}

long double amountValue(std::string_view text) {
    long double value = 0;
    return parseAmount(text, value) ? value : 0;
}

long double roundTo(long double value, int decimals) {
    const long double scale = std::pow(10.0L, decimals);
    // std::round goes half away from zero: -1.5 with 0 decimals gives -2.
    return std::round(value * scale) / scale;
}

long double roundDivision(long double value) {
    const std::string decimals = trim(setting(kSetDecimal));
    // An empty setting means 4 decimals.
    return roundTo(value, decimals.empty() ? 4 : std::atoi(decimals.c_str()));
}

bool columnText(int table, std::string_view column, long double value, std::string& out) {
    const int index = fieldIndex(table, column);
    if (index < 0) return false;
    const FieldDef& field = tableDef(table)->fields[index];
    if (field.type != 'N') return false;
    const int width = static_cast<int>(fieldLength(field));
    const int decimals = static_cast<int>(fieldDecimals(field));
    char buffer[64];
    long double rounded = roundTo(value, decimals);
    if (rounded == 0) rounded = 0;  // no "-0.00"
    const int length = std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, rounded);
    // Example: in a column of width 8 with 2 decimals, 1234.567 becomes "1234.57" (7 characters)
    // and fits, while 123456.789 gives "123456.79" (9 characters) and is refused.
    if (length < 0 || length > width) return false;
    out.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

std::string loopText(long double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%15.4Lf", value);
    return trim(buffer);
}

std::string postingDate(std::string_view text) {
    const std::string t = trim(text);
    if (t.empty()) return {};
    // Ten characters with dashes at positions 4 and 7 go through isoDate; any other text is read
    // in the settings' date format.
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') return isoDate(t);
    return storageDate(t);
}

}  // namespace kerto
