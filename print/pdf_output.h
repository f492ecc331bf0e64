// A finished job as a file: the pages of a graphic job as one PDF, the text of a text job as it
// was written.
#pragma once

#include <string>

namespace kerto {

class PrintDevice;

// The recorded pages, scaled from the reference area onto A4 pages (landscape when the job is),
// as one PDF. A missing or unreadable page file is skipped. 1, or 0 when the device is a text
// job, no PDF writer is installed or the file cannot be written.
int writePdf(const PrintDevice& device, const std::string& path);

// What a program without a window does with a finished job: a graphic job becomes a PDF at
// `path`, a text job's file is copied there byte for byte. 1, or 0 after a failure (named to
// the user).
int presentToFile(const PrintDevice& device, const std::string& path);

}  // namespace kerto
