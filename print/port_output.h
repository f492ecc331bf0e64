// Text reports straight to the character printer's port, byte for byte, the way the text
// preview's print button sends them.
#pragma once

#include <string>

namespace kerto {

class PrintDevice;

inline constexpr const char* kPortCaption = "Nyomtatás";
inline constexpr const char* kPortQuestion =
    "Kérem állítsa a nyomtatót \"online\" állapotba.\n"
    "Előfordulhat, hogy a nyomtató nem válaszol a programnak,\n"
    "ebben az esetben kérem ellenőrizze a nyomtatóval a kapcsolatot és ha rendben van,\n"
    "akkor indítsa újból a nyomtatást.\n"
    "Nyomtatás indulhat?";
inline constexpr const char* kPortOpenFailed =
    "Az %s porton keresett nyomtatót nem lehet megnyitni.";
inline constexpr const char* kPortStalled =
    "Kérem értesítse a program karbantartóját,\r\na nyomtató puffer beállítása miatt.";
inline constexpr const char* kPortFileUnreadable = "A nyomtatási fájl nem olvasható: %s";
// A port that takes nothing this many times in a row is given up.
inline constexpr int kPortFailureLimit = 201;

// The bytes of a text line as the port gets them when SET_TXT_KONVERT is not zero: CP1250 to
// CP852, then the Hungarian letters the printers lack to their nearest ones.
std::string portBytes(const std::string& line);

// Sends the text file to the port line by line (CR LF after each line), converted when
// SET_TXT_KONVERT is a non-zero number, with the percentage done in the status line. 1 once
// every byte reached the port; 0 after a message (port not opened, port stalled).
int sendTextFileToPort(const std::string& textPath, const std::string& portName);

// The print button of the text preview: asks first; on Yes sends the device's text file to its
// port and marks the job printed when all of it got there. 1 when printed.
int printTextToPort(PrintDevice& device);

}  // namespace kerto
