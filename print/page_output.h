// Printing the recorded pages of a finished graphic job on a printer the user chooses.
#pragma once

namespace kerto {

class PrintDevice;

// The print dialog (pages 1 to 9999 preset, no selection, no print to file), then one job
// "Nyomtatás" per copy in the device's orientation with the chosen pages that exist; a missing
// or unreadable page file is skipped. The device's printed flag is set once a job went out. A
// job that cannot start is named in a box titled "GetLastError" and the next copy is tried.
// 1 when at least one job went out; 0 when cancelled or nothing could be printed.
int printPages(PrintDevice& device);

}  // namespace kerto
