/*
 * Returns the names of the print system's queues as Qt's print support lists them, converted to
 * UTF-8 strings.
 */
#include "platform/qt/qt_printer_queues.h"

#include <QPrinterInfo>

#include "platform/qt/qt_text.h"

namespace kerto {

std::vector<std::string> qtPrinterQueues() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(toStdString(name));
    return names;
}

}  // namespace kerto
