/*
 * Keeps the settings as one process-wide array of strings, filled on first use from a constant
 * table of names and defaults. The same table serves lookup by name. Reads and writes go through
 * setting(); settingByName reaches it after a linear search of the names. resetSettings copies the
 * defaults back over the live array.
 */
#include "rtl/settings.h"

#include <array>

#include "rtl/utf8.h"

namespace kerto {

namespace {

struct SettingDefault {
    const char* name;
    const char* value;
};

// Entry i must be the setting whose kSet constant in the header is i, because indexes and names
// are matched by position only.
constexpr std::array<SettingDefault, kSettingCount> kDefaults = {{
    {"SET_DECIMAL", "4"},
    {"SET_DATEFORMAT", "YYYY.MM.DD"},
    {"SET_USER", ""},
    {"SET_NUMLEN", "19"},
    {"SET_SOFTSEEK", "0"},
    {"SET_DELETED", "0"},
    {"SET_HUN_LOWER", "öüóőúéáűí"},
    {"SET_HUN_UPPER", "ÖÜÓŐÚÉÁŰÍ"},
    {"SET_HUN_CMP", "1"},
    {"SET_CEGNEV", ""},
    {"SET_VAROS", ""},
    {"SET_UTCA", ""},
    {"SET_IRSZ", ""},
    {"SET_TELEFON", ""},
    {"SET_TELEFAX", ""},
    {"SET_ADOSZAM", ""},
    {"SET_BANKSZAM", ""},
    {"SET_PRINTER_TO", "LPT1"},
    {"SET_TOOLBARX", "42"},
    {"SET_TOOLBARY", "42"},
    {"SET_TIZEDESJEL", "."},
    {"SET_EZRESSEP", ","},
    {"SET_OEMTOANSI", "1"},
    {"SET_852TO437", "1"},
    {"SET_FIELDSEP", "`"},
    {"SET_CHAR_DELIMITER", "'"},
    {"SET_DATE", ""},
    {"SET_EV", ""},
    {"SET_TBTOR", ""},
    {"SET_ADOJEL", ""},
    {"SET_KSH", ""},
    {"SET_LAND_WIDTH_ZOOM", "0.8"},
    {"SET_LAND_HEIGHT_ZOOM", "1.4"},
    {"SET_LAND_WIDTH_UNZOOM", "1.8"},
    {"SET_LAND_HEIGHT_UNZOOM", "1.0"},
    {"SET_PORT_WIDTH_ZOOM", "1.4"},
    {"SET_PORT_HEIGHT_ZOOM", "1.4"},
    {"SET_PORT_WIDTH_UNZOOM", "1.4"},
    {"SET_PORT_HEIGHT_UNZOOM", "1.65"},
    {"SET_GET_WRITE", "1"},
    {"SET_GET_BACK", "16777215"},
    {"SET_GET_CURRENT_WRITE", "255"},
    {"SET_GET_CURRENT_BACK", "65535"},
    {"SET_GET_BKMODE", "TRANSPARENT"},
    {"SET_GET_COLOR", "TRUE"},
    {"SET_GET_FONT", "Courier New"},
    {"SET_GET_SAY_FONT", "Courier New"},
    {"SET_GET_FONT_TYPE", "BOLD"},
    {"SET_SEARCH_MODE", "FIRST"},
    {"SET_GET_ST_FONT", "Courier New"},
    {"SET_GET_ST_TYPE", "800"},
    {"SET_GET_ST_COLOR", "255"},
    {"SET_TXT_KONVERT", "1"},
}};
// A shorter initialiser list leaves the trailing entries zeroed. A null name in the last slot
// therefore means an entry was left out, and compilation fails.
static_assert(kDefaults[kSettingCount - 1].name != nullptr, "a setting is missing its default");

std::array<std::string, kSettingCount> defaultValues() {
    std::array<std::string, kSettingCount> values;
    for (int i = 0; i < kSettingCount; ++i) values[i] = kDefaults[i].value;
    return values;
}

std::array<std::string, kSettingCount>& values() {
    // As a function-local static, the array is built from the defaults on first use, whatever the
    // order of static initialisation.
    static std::array<std::string, kSettingCount> current = defaultValues();
    return current;
}

}  // namespace

std::string setting(int index, std::string_view newValue) {
    if (index < 0 || index >= kSettingCount) return {};
    std::string& value = values()[index];
    // Copied before the write, because value refers into the array slot that the assignment
    // replaces.
    std::string previous = value;
    // An empty value only reads: a setting can never become empty.
    if (!newValue.empty()) value = cutChars(newValue, kSettingMaxLength);
    return previous;
}

std::string settingByName(std::string_view name, std::string_view newValue) {
    for (int i = 0; i < kSettingCount; ++i) {
        // Exact, case-sensitive comparison with the table's names; the first match wins.
        if (name == kDefaults[i].name) return setting(i, newValue);
    }
    return {};
}

std::string_view settingName(int index) {
    if (index < 0 || index >= kSettingCount) return {};
    return kDefaults[index].name;
}

void resetSettings() {
    values() = defaultValues();
}

}  // namespace kerto
