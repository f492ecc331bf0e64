/*
 * Owns the Qt application and the Qt-side services for the program's lifetime in a single
 * GuiSession held by a file-level unique_ptr. startGui creates the session, shutdownGui destroys
 * it, and the other functions act on it only while it exists.
 */
#include "platform/qt/gui.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "platform/dialog.h"
#include "platform/printer_queues.h"
#include "platform/qt/named_bitmap.h"
#include "platform/qt/qt_dialog_system.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_page_graphics.h"
#include "platform/qt/qt_printer_queues.h"
#include "platform/qt/qt_user_io.h"

namespace kerto {
namespace {

struct GuiSession {
    // The application is constructed first because it is declared first. It is also destroyed
    // last, after the translator and services that need it.
    GuiSession(int& argc, char** argv) : application(argc, argv) {
        QApplication::setApplicationName(QStringLiteral("Kerto"));
        // Qt's own windows (file choosers, standard buttons) in Hungarian too, where the
        // translations are installed; without them they stay English.
        if (qtTexts.load(QLocale(QLocale::Hungarian, QLocale::Hungary), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&qtTexts);
        // Each hook is installed only after the application exists.
        initResources();
        setUserIo(&userIo);
        setDialogSystem(&dialogs);
        installQtMainWindow();
        setPrinterQueueSource(qtPrinterQueues);
        installQtPageGraphics();
    }
    // The hooks are cleared before the members are destroyed, so nothing is left pointing at
    // userIo or dialogs once they are gone.
    ~GuiSession() {
        removeQtPageGraphics();
        setPrinterQueueSource(nullptr);
        setMainWindowFactory(nullptr);
        setDialogSystem(nullptr);
        setUserIo(nullptr);
    }
    QApplication application;
    QTranslator qtTexts;
    QtUserIo userIo;
    QtDialogSystem dialogs;
};

std::unique_ptr<GuiSession> session;

}  // namespace

int startGui(int& argc, char** argv) {
    // Any other application object already present also makes this return 0 without creating a
    // session.
    if (session || QCoreApplication::instance()) return 0;
    session = std::make_unique<GuiSession>(argc, argv);
    return 1;
}

int runGuiLoop() {
    // Without a session there is no loop to run, and the result is 0.
    return session ? QApplication::exec() : 0;
}

void shutdownGui() {
    session.reset();
}

bool guiRunning() {
    return session != nullptr;
}

void setStatusLineSink(std::function<void(const std::string&)> sink) {
    // Without a session the sink is dropped, not stored for later.
    if (session) session->userIo.setStatusLineSink(std::move(sink));
}

void setProgressSink(std::function<void(long, long)> sink) {
    if (session) session->userIo.setProgressSink(std::move(sink));
}

int startHeadlessPrinting() {
    return startPageGraphics();
}

void stopHeadlessPrinting() {
    stopPageGraphics();
}

}  // namespace kerto
