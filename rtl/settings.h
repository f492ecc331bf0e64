// The SET settings: 53 numbered, named text settings with built-in defaults (formats,
// separators, case tables, colours and fonts of input fields, company data). Read by passing an
// empty new value; never persisted here. Used from the user-interface thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kerto {

inline constexpr int kSetDecimal = 0;
inline constexpr int kSetDateFormat = 1;
inline constexpr int kSetUser = 2;
inline constexpr int kSetNumLen = 3;
inline constexpr int kSetSoftSeek = 4;
inline constexpr int kSetDeleted = 5;
inline constexpr int kSetHunLower = 6;
inline constexpr int kSetHunUpper = 7;
inline constexpr int kSetHunCmp = 8;
inline constexpr int kSetCegnev = 9;
inline constexpr int kSetVaros = 10;
inline constexpr int kSetUtca = 11;
inline constexpr int kSetIrsz = 12;
inline constexpr int kSetTelefon = 13;
inline constexpr int kSetTelefax = 14;
inline constexpr int kSetAdoszam = 15;
inline constexpr int kSetBankszam = 16;
inline constexpr int kSetPrinterTo = 17;
inline constexpr int kSetToolbarX = 18;
inline constexpr int kSetToolbarY = 19;
inline constexpr int kSetTizedesjel = 20;
inline constexpr int kSetEzressep = 21;
inline constexpr int kSetOemToAnsi = 22;
inline constexpr int kSet852To437 = 23;
inline constexpr int kSetFieldSep = 24;
inline constexpr int kSetCharDelimiter = 25;
inline constexpr int kSetDate = 26;
inline constexpr int kSetEv = 27;
inline constexpr int kSetTbtor = 28;
inline constexpr int kSetAdojel = 29;
inline constexpr int kSetKsh = 30;
inline constexpr int kSetLandWidthZoom = 31;
inline constexpr int kSetLandHeightZoom = 32;
inline constexpr int kSetLandWidthUnzoom = 33;
inline constexpr int kSetLandHeightUnzoom = 34;
inline constexpr int kSetPortWidthZoom = 35;
inline constexpr int kSetPortHeightZoom = 36;
inline constexpr int kSetPortWidthUnzoom = 37;
inline constexpr int kSetPortHeightUnzoom = 38;
inline constexpr int kSetGetWrite = 39;
inline constexpr int kSetGetBack = 40;
inline constexpr int kSetGetCurrentWrite = 41;
inline constexpr int kSetGetCurrentBack = 42;
inline constexpr int kSetGetBkMode = 43;
inline constexpr int kSetGetColor = 44;
inline constexpr int kSetGetFont = 45;
inline constexpr int kSetGetSayFont = 46;
inline constexpr int kSetGetFontType = 47;
inline constexpr int kSetSearchMode = 48;
inline constexpr int kSetGetStFont = 49;
inline constexpr int kSetGetStType = 50;
inline constexpr int kSetGetStColor = 51;
inline constexpr int kSetTxtKonvert = 52;

inline constexpr int kSettingCount = 53;
// Longer values are cut to this many characters.
inline constexpr std::size_t kSettingMaxLength = 255;

// Returns the previous value of setting `index` and, when `newValue` is not empty, replaces it.
// An index outside 0..52 gives an empty text and changes nothing.
std::string setting(int index, std::string_view newValue = {});
// The same by the setting's exact name ("SET_DATEFORMAT"); an unknown name gives an empty text.
std::string settingByName(std::string_view name, std::string_view newValue = {});
// The name of setting `index`; empty outside 0..52.
std::string_view settingName(int index);
// Puts every setting back to its default.
void resetSettings();

// Sets a setting for the lifetime of the object and puts the old value back afterwards, the way
// SQL writers switch the date format around date literals.
class ScopedSetting {
  public:
    ScopedSetting(int index, std::string_view value) : index_(index), old_(setting(index, value)) {}
    ~ScopedSetting() { setting(index_, old_); }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

  private:
    int index_;
    std::string old_;
};

}  // namespace kerto
