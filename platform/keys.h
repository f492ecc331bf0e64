// Key codes and colours as the program's tables and settings write them: keys by their
// Windows virtual-key numbers (0x2D Insert, 0x78 F9, ...), colours as 0x00BBGGRR numbers.
#pragma once

#include <cstdint>

namespace kerto {

enum KeyCode : int {
    kKeyBackspace = 0x08,
    kKeyTab = 0x09,
    kKeyLineFeed = 0x0A,
    kKeyEnter = 0x0D,
    kKeyEscape = 0x1B,
    kKeyPageUp = 0x21,
    kKeyPageDown = 0x22,
    kKeyEnd = 0x23,
    kKeyHome = 0x24,
    kKeyLeft = 0x25,
    kKeyUp = 0x26,
    kKeyRight = 0x27,
    kKeyDown = 0x28,
    kKeyInsert = 0x2D,
    kKeyDelete = 0x2E,
    kKeyC = 0x43,
    kKeyF1 = 0x70,
    kKeyF2 = 0x71,
    kKeyF3 = 0x72,
    kKeyF4 = 0x73,
    kKeyF5 = 0x74,
    kKeyF6 = 0x75,
    kKeyF7 = 0x76,
    kKeyF8 = 0x77,
    kKeyF9 = 0x78,
    kKeyF10 = 0x79,
    kKeyF11 = 0x7A,
    kKeyF12 = 0x7B,
};

// Modifier keys are passed along with every key; nothing reads a global keyboard state.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// A colour as 0x00BBGGRR, the form the settings store.
using Color = std::uint32_t;
constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int red(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int green(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace kerto
