// The F1 hook of a system parameter's value (SYS07_03): the chooser that fits the parameter's
// type (SYS07_02) puts its choice into the field.
#pragma once

namespace kerto {

struct Form;

// "Color": the colour chooser, the value a decimal 0x00BBGGRR number (red in the low byte);
// "Font": the font chooser, the face name; "File": the file chooser; "Dir": the folder
// chooser; "Dátum": the calendar, the day as "YYYYMMDD". Other types ("Char") choose nothing.
// A chooser that is closed leaves the value. Returns 1.
int chooseParameterValue(Form* form);

}  // namespace kerto
