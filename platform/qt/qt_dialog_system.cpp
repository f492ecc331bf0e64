/*
 * Creates and runs the program's dialogs on Qt. load finds a template among the ":/dialogs/"
 * resources and builds it straight into a QtDialog's window. build lays out a generated form of
 * labelled fields, a message line and confirm and cancel buttons. Both bind the controls by their
 * "c<id>" names before the caller runs the dialog, and bindGrid and bindArea hand data sources to
 * grid and area controls after that. The date, file, folder, colour and font choosers each run a
 * modal Qt dialog over the active window while a FocusReturn is held for the call, and
 * printRichText prints HTML on the default printer.
 */
#include "platform/qt/qt_dialog_system.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QUiLoader>
#include <algorithm>

#include "platform/font_faces.h"
#include "platform/qt/focus_return.h"
#include "platform/qt/named_bitmap.h"
#include "platform/qt/odbc_grid.h"
#include "platform/qt/page_area_widget.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_text.h"

namespace kerto {
namespace {

// Screen width in pixels above which templatePath prefers the "_1024" template: a 1024-pixel
// screen picks it, an 800-pixel one does not.
constexpr int kWideScreen = 800;
// The generated form's controls get these ids through controlName ("c501", "c502", "c701"), so
// business code addresses them just as it does template controls.
constexpr int kConfirmId = 501, kCancelId = 502, kMessageId = 701;

// Builds a template into the dialog window it is given: the template's top-level widget
// becomes that window, so the controls are its direct descendants, and "ODBCTbl" becomes
// the grid control.
class TemplateLoader : public QUiLoader {
  public:
    // The window that stands in for the template's root; the loader does not own it.
    explicit TemplateLoader(QWidget* top) : top_(top) {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        // The first parentless widget is the template's root, so the given window is returned in
        // its place under the root's name, and the widgets created next become its children. Any
        // later parentless widget takes the stock path.
        if (!parent && !topTaken_) {
            topTaken_ = true;
            top_->setObjectName(name);
            return top_;
        }
        // The template's own class names map to the program's widgets; every other class goes to
        // QUiLoader's default creation.
        if (className == QLatin1String("ODBCTbl")) {
            auto* grid = new OdbcGrid(parent);
            grid->setObjectName(name);
            return grid;
        }
        if (className == QLatin1String("PageArea")) {
            auto* area = new PageAreaWidget(parent);
            area->setObjectName(name);
            return area;
        }
        return QUiLoader::createWidget(className, parent, name);
    }

  private:
    QWidget* top_;
    // Set once the root has been handed out, so only one widget is ever replaced by top_.
    bool topTaken_ = false;
};

// For example, 42 gives "c42", the name bindControls looks for.
QString controlName(int id) {
    return QStringLiteral("c%1").arg(id);
}

}  // namespace

QtDialogSystem::QtDialogSystem(std::function<int()> screenWidthProbe)
    : screenWidthProbe_(std::move(screenWidthProbe)) {
    initResources();
}

int QtDialogSystem::screenWidth() {
    // A probe given at construction overrides the real screen; with no primary screen the width is
    // 0, so the plain template is chosen.
    if (screenWidthProbe_) return screenWidthProbe_();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

// For example, "order" on a 1280-pixel screen gives ":/dialogs/order_1024.ui" when that resource
// exists, else ":/dialogs/order.ui". It returns an empty string when neither exists, which load
// and hasTemplate read as no template.
QString QtDialogSystem::templatePath(const std::string& templateName) {
    const QString base = QStringLiteral(":/dialogs/") + toQString(templateName);
    const QString wide = base + QStringLiteral("_1024.ui");
    if (screenWidth() > kWideScreen && QFile::exists(wide)) return wide;
    const QString normal = base + QStringLiteral(".ui");
    return QFile::exists(normal) ? normal : QString();
}

std::unique_ptr<QtDialog> QtDialogSystem::load(const std::string& templateName,
                                               DialogEvents& events) {
    const QString path = templatePath(templateName);
    if (path.isEmpty()) return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    // Opens over the active window, if there is one.
    auto dialog = std::make_unique<QtDialog>(events, QApplication::activeWindow());
    TemplateLoader loader(dialog->window());
    // A null parent makes the loader treat its first widget as the root, which TemplateLoader
    // replaces with the dialog's window.
    QWidget* top = loader.load(&file, nullptr);
    // Any other result means the template failed to load or its root was not taken. The stray
    // widget is deleted and no dialog is returned.
    if (top != dialog->window()) {
        qWarning("Dialog template %s: %s", qPrintable(path), qPrintable(loader.errorString()));
        delete top;
        return nullptr;
    }
    // The template's geometry would pin the dialog to the screen corner; centre it instead.
    dialog->window()->setAttribute(Qt::WA_Moved, false);
    // Runs after loading, because it needs the child widgets to exist.
    dialog->bindControls();
    return dialog;
}

std::unique_ptr<QtDialog> QtDialogSystem::build(const std::string& title,
                                                const std::vector<GeneratedField>& fields,
                                                DialogEvents& events) {
    auto dialog = std::make_unique<QtDialog>(events, QApplication::activeWindow());
    QDialog* window = dialog->window();
    window->setWindowTitle(toQString(title));
    const QFontMetrics metrics(window->font());

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const GeneratedField& field : fields) {
        auto* label = new QLabel(toQString(field.label));
        if (field.labelId) label->setObjectName(controlName(field.labelId));
        QWidget* edit = nullptr;
        // Width in characters, clamped to 1..60: 0 gives 1 and 80 gives 60. Only line edits use
        // it.
        const int columns = std::clamp(field.width, 1, 60);
        // 'M' makes a multi-line memo, 'R' a check box, and any other type a single-line edit.
        if (field.type == 'M') {
            auto* memo = new QPlainTextEdit;
            memo->setMinimumSize(metrics.averageCharWidth() * 50, metrics.lineSpacing() * 5);
            edit = memo;
        } else if (field.type == 'R') {
            edit = new QCheckBox;
        } else {
            auto* line = new QLineEdit;
            // One character more than the field plus 12 pixels: 10 columns at an average width of
            // 7 gives 7*11+12 = 89 pixels.
            line->setFixedWidth(metrics.averageCharWidth() * (columns + 1) + 12);
            edit = line;
        }
        // A field id of 0 leaves the widget unnamed, so bindControls skips it. Labels follow the
        // same rule above.
        if (field.editId) edit->setObjectName(controlName(field.editId));
        // The label's mnemonic moves the focus to its edit.
        label->setBuddy(edit);
        form->addRow(label, edit);
    }

    auto* message = new QLabel;
    message->setObjectName(controlName(kMessageId));
    message->setWordWrap(true);
    message->setMinimumHeight(metrics.lineSpacing() * 2);

    auto* confirm = new QPushButton(QStringLiteral("&Rendben"));
    confirm->setObjectName(controlName(kConfirmId));
    auto* cancel = new QPushButton(QStringLiteral("&Mégse"));
    cancel->setObjectName(controlName(kCancelId));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(window);
    layout->addLayout(form);
    layout->addWidget(message);
    layout->addLayout(buttons);
    // The window takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog->bindControls();
    return dialog;
}

int QtDialogSystem::run(const std::string& templateName, DialogEvents& events) {
    std::unique_ptr<QtDialog> dialog = load(templateName, events);
    // Returns -1 when no dialog could be loaded; otherwise the result passed to end().
    return dialog ? dialog->execute() : -1;
}

int QtDialogSystem::runGenerated(const std::string& title,
                                 const std::vector<GeneratedField>& fields, DialogEvents& events) {
    // build always returns a dialog, so no null check is needed.
    return build(title, fields, events)->execute();
}

bool QtDialogSystem::hasTemplate(const std::string& templateName) {
    return !templatePath(templateName).isEmpty();
}

bool QtDialogSystem::bindGrid(Dialog& dialog, int controlId, GridSource* source) {
    // Only a QtDialog has Qt controls. Any other Dialog, a missing control or one of another type
    // gives false, and the source is not set.
    auto* qtDialog = dynamic_cast<QtDialog*>(&dialog);
    if (!qtDialog) return false;
    auto* grid = dynamic_cast<OdbcGrid*>(qtDialog->control(controlId));
    if (!grid) return false;
    grid->setSource(source, qtDialog);
    return true;
}

bool QtDialogSystem::bindArea(Dialog& dialog, int controlId, AreaSource* source) {
    auto* qtDialog = dynamic_cast<QtDialog*>(&dialog);
    if (!qtDialog) return false;
    auto* area = dynamic_cast<PageAreaWidget*>(qtDialog->control(controlId));
    if (!area) return false;
    area->setSource(source);
    return true;
}

int QtDialogSystem::screenHeight() {
    // Same fallback as screenWidth: a probe first, then the primary screen, then 0.
    if (screenHeightProbe_) return screenHeightProbe_();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

bool QtDialogSystem::chooseDate(std::string& isoDate) {
    FocusReturn back;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("MONTHCAL"));
    dialog.setWindowTitle(QStringLiteral("Dátum kiválasztás"));
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // A string that does not parse as an ISO date, an empty one included, starts the calendar on
    // today.
    const QDate initial = QDate::fromString(toQString(isoDate), Qt::ISODate);
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    auto* choose = new QPushButton(QStringLiteral("&Kiválaszt"));
    choose->setObjectName(QStringLiteral("choose"));
    choose->setDefault(true);
    QObject::connect(choose, &QPushButton::clicked, &dialog, &QDialog::accept);
    // A double click or Enter on a day takes it as well.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(choose, 0, Qt::AlignHCenter);
    // Cancelling or closing leaves isoDate unchanged and returns false.
    if (dialog.exec() != QDialog::Accepted) return false;
    isoDate = toStdString(calendar->selectedDate().toString(QStringLiteral("yyyy-MM-dd")));
    return true;
}

}  // namespace kerto

namespace kerto {

namespace {

// Icons and type names from the file names alone. The stock providers read the first bytes of
// every file shown to guess its type; opening and closing the program's own database file that
// way drops the byte-range locks SQLite holds on it, after which another workstation's SQLite
// can take the database for unused and delete its write-ahead log under this one.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
  public:
    // The overload for a stock icon type passes straight through.
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    // Only the directory-or-file distinction picks the icon; the file itself is not opened.
    QIcon icon(const QFileInfo& info) const override {
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    // "report.pdf" gives "PDF fájl", and a name with no suffix gives "Fájl".
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Mappa");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Fájl")
                                : suffix.toUpper() + QStringLiteral(" fájl");
    }
};

// The program's file dialog: Qt's own, in-process and never a native one (which would read the
// files just as well), with the icon provider above. Empty when it was closed without a choice.
QString runFileDialog(const std::string& title, const std::string& directory,
                      QFileDialog::AcceptMode accept, QFileDialog::FileMode mode,
                      const QString& filter) {
    FocusReturn back;
    // Declared before the dialog, so it is destroyed after the dialog that points to it.
    NameOnlyIconProvider icons;
    QFileDialog dialog(QApplication::activeWindow(), toQString(title), toQString(directory),
                       filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    // In folder mode only directories are listed.
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    // Only the first selected path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

std::string QtDialogSystem::fileSave(const std::string& directory, const std::string& title) {
    return toStdString(runFileDialog(title, directory, QFileDialog::AcceptSave,
                                     QFileDialog::AnyFile, QStringLiteral("Minden fájl (*)")));
}

std::string QtDialogSystem::fileOpen(const std::string& directory, const std::string& title,
                                     const std::string& filter) {
    QString qtFilter = toQString(filter);
    // In Qt's patterns "*.*" matches only names with a dot, while "*" matches all names: "All
    // (*.*)" becomes "All (*)".
    qtFilter.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    return toStdString(runFileDialog(title, directory, QFileDialog::AcceptOpen,
                                     QFileDialog::ExistingFile, qtFilter));
}

std::string QtDialogSystem::folder(const std::string& title) {
    // An empty directory leaves the start location to QFileDialog's default.
    return toStdString(runFileDialog(title, {}, QFileDialog::AcceptOpen, QFileDialog::Directory,
                                     QString()));
}

}  // namespace kerto

namespace kerto {

bool QtDialogSystem::chooseColor(Color& color) {
    FocusReturn back;
    const QColor chosen = QColorDialog::getColor(toQColor(color), QApplication::activeWindow(),
                                                 QStringLiteral("Szín kiválasztása"));
    // getColor returns an invalid colour when the user cancels; color is then left unchanged.
    if (!chosen.isValid()) return false;
    // Only red, green and blue are kept; alpha is dropped.
    color = rgb(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

bool QtDialogSystem::chooseFontFamily(std::string& family) {
    FocusReturn back;
    bool ok = false;
    QFont initial;
    // The stored family goes through substituteFontFace before the dialog sees it. An empty family
    // keeps the default font.
    if (!family.empty()) initial.setFamily(toQString(substituteFontFace(family)));
    const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow(),
                                              QStringLiteral("Betűtípus kiválasztása"));
    // On cancel the family is left unchanged.
    if (!ok) return false;
    family = toStdString(chosen.family());
    return true;
}

int QtDialogSystem::printRichText(const std::string& title, const std::string& html) {
    // Without a printer the job would go nowhere (or into a file nobody asked for).
    if (QPrinterInfo::defaultPrinter().isNull()) return 0;
    // HighResolution prints at the printer's own resolution rather than the screen's.
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(toQString(title));
    QTextDocument document;
    document.setHtml(toQString(html));
    document.print(&printer);
    // Returns 1 unless the printer reports an error after printing, and 0 when there is no default
    // printer.
    return printer.printerState() == QPrinter::Error ? 0 : 1;
}

}  // namespace kerto
