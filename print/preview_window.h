// The preview windows of finished print jobs: the pages of a graphic job ("EMF_PREVIEW" and
// its screen-size variants) and the ".prn" text of a text job ("PREVIEW"). Qt-free: they run
// as template dialogs whose page area is bound to the preview models.
#pragma once

#include <string>

namespace kerto {

class PrintDevice;

inline constexpr const char* kPdfSaveTitle = "Mentés PDF-be";
inline constexpr const char* kPdfWriteFailed = "A PDF fájl írása sikertelen: %s";
inline constexpr const char* kTemplateMissing = "A párbeszédablak nem található: ";

// Shows the pages of a graphic job until the user closes the window; nothing when a preview
// is already open. 1 when the window showed (or said there was nothing to show).
int showPreview(PrintDevice& device);
// Shows the text file of a text job, in the font size its column count asks for; nothing when
// a text preview is already open. 1 when the window showed.
int showTextPreview(PrintDevice& device, int columns);
// What the window program does with a finished job: a graphic job opens the preview, a text
// job the text preview.
int presentInWindow(PrintDevice& device);
// Puts presentInWindow in force as the print presenter.
void installWindowPresenter();

// The user's style directory (STILUS_DIR and STILUS), with a trailing "/"; empty for none.
std::string previewStyleDirectory();

}  // namespace kerto
