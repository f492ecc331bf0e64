// Page files of graphic print jobs as QPicture files, their playback onto printers, PDF files
// and images, and the system's printers through Qt's print support.
#pragma once

#include <QImage>
#include <QRectF>
#include <string>
#include <vector>

#include "platform/page_canvas.h"

class QPainter;

namespace kerto {

// Installs the Qt page canvas, printers and PDF writer behind platform/page_canvas.
void installQtPageGraphics();
void removeQtPageGraphics();

// For programs without a window (kertoctl): an offscreen application object when there is
// none yet, and the Qt page graphics installed. 1 when both are there.
int startPageGraphics();
// Removes them again, and the application object startPageGraphics made.
void stopPageGraphics();

// Plays a page file scaled from its geometry into the target rectangle, keeping the aspect
// ratio, at the target's top left. False when the file is missing or unreadable.
bool playPageFile(QPainter& painter, const std::string& path, const PageGeometry& geometry,
                  const QRectF& target);
// A page file drawn on white, `pixelWidth` wide; a null image when the file cannot be read.
QImage renderPageFile(const std::string& path, const PageGeometry& geometry, int pixelWidth);

// The PDF writer that setPdfPageWriter receives.
int writePdfPages(const std::vector<std::string>& pages, const PageGeometry& geometry,
                  const std::string& title, const std::string& path);

}  // namespace kerto
