// The print of a browser's grid: every row of its cursor as a columnar list through the print
// device, with a page header, and totals of the columns that carry the sum flag.
#pragma once

namespace kerto {

class TableBrowser;
struct PrinterSettings;

// The job's name and the text file's stem ("O100.prn" in TMP_DIR).
inline constexpr const char* kGridJobName = "O100";

// Prints the grid with the current user's printer settings (the user row of "USERID"): a
// graphic job for the print mode "DC", else a text job. One print at a time: a request while
// one runs is ignored. The browser shows the same rows afterwards. 1 when the job was handed
// on, 0 when nothing was printed.
int printGrid(TableBrowser& browser);
// The same with given settings (kertoctl chooses the kind of job itself).
int printGrid(TableBrowser& browser, const PrinterSettings& settings);

// The line width of a grid whose columns (each with one blank after it) take `used`
// characters: 80 up to 80, 132 up to 132, else 200.
int gridLineWidth(int used);

// Binds "ODBCTORZSLIST" and puts the print into browserDialogs() (Ctrl+F11, the pop-up menu).
void registerPrintGrid();

}  // namespace kerto
