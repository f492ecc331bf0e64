// The bitmaps of the program by name ("PRINT1", "TBL_FIND"): ":/images/<NAME>.png".
#pragma once

#include <QPixmap>
#include <string>

namespace kerto {

// Registers the compiled-in dialog templates and images; safe to call more than once.
void initResources();

// The named bitmap; a null pixmap when there is no such image.
QPixmap namedBitmap(const std::string& name);

// The bitmap of the name from the style directory (a file "<name>.bmp" or "<name>.png", the
// name and extension in any letter case), else the built-in one; null when neither exists.
QPixmap styleBitmap(const std::string& styleDirectory, const std::string& name);

}  // namespace kerto
