#include "platform/qt/qt_page_graphics.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <array>
#include <map>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/font_faces.h"
#include "platform/qt/qt_text.h"

namespace kerto {
namespace {

constexpr double kBorderMillimetres = 5.0;
constexpr int kDeviceDpi = 600;

QFont toQFont(const CanvasFont& font) {
    QFont f(toQString(substituteFontFace(font.face)));
    f.setPixelSize(std::max(1, font.pixelHeight));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Drawn the same wherever the page is played: no hinting tied to one device.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QColor colourOf(unsigned colour) {
    return toQColor(static_cast<Color>(colour));
}

// Writes all bytes and closes; false on any failure (the file is then removed).
bool writeWholeFile(const std::string& path, const QByteArray& bytes) {
    QFile file(toQString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    bool ok = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok) file.remove();
    return ok;
}

class QtPageCanvas : public PageCanvas {
  public:
    CanvasFontMetrics metrics(const CanvasFont& font) override {
        const QFontMetrics m(toQFont(font));
        return CanvasFontMetrics{m.height(), m.ascent(), m.leading()};
    }

    int beginPage(const std::string& path, const PageGeometry& geometry) override {
        if (painter_.isActive()) painter_.end();
        picture_ = QPicture();
        pending_.clear();
        path_ = path;
        geometry_ = geometry;
        if (!painter_.begin(&picture_)) return 0;
        painter_.setPen(QPen(Qt::black, 0));
        painter_.setBrush(Qt::white);
        penColour_ = kNoPen;
        font_ = nullptr;
        return 1;
    }

    int endPage() override {
        if (!painter_.isActive()) return 0;
        flushPending();
        painter_.end();
        picture_.setBoundingRect(QRect(0, 0, geometry_.width, geometry_.height));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !picture_.save(&buffer)) return 0;
        buffer.close();
        picture_ = QPicture();
        return writeWholeFile(path_, bytes) ? 1 : 0;
    }

    void drawText(int x, int top, std::string_view text, const CanvasFont& font,
                  unsigned colour) override {
        if (!painter_.isActive() || text.empty()) return;
        const Face& face = faceOf(font);
        useFont(face.font);
        usePen(colour);
        painter_.drawText(QPointF(x, top + face.ascent),
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

    // Cells said on one line in one font and colour are gathered until the page ends (or a
    // filled box might cover them) and go out as few text items as the font allows: a page file
    // holds one item per run, not one per say.
    void drawCells(int x, int top, int cellWidth, std::string_view text, const CanvasFont& font,
                   unsigned colour) override {
        if (!painter_.isActive() || text.empty() || cellWidth <= 0) return;
        Face& face = faceOf(font);
        const QString chars = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (font.underline) {  // blanks between says must not be underlined
            drawRun(x, top, cellWidth, chars, face, colour);
            return;
        }
        const int origin = ((x % cellWidth) + cellWidth) % cellWidth;
        const int first = (x - origin) / cellWidth;
        PendingLine* line = pendingLine(top, cellWidth, origin, face, colour);
        int cell = first;
        for (qsizetype i = 0; i < chars.size(); ++cell) {
            const char32_t ch = characterAt(chars, i);
            if (ch == U' ') continue;
            if (line->has(cell)) {
                // A cell said twice is drawn twice, the later on top.
                flushPending();
                line = pendingLine(top, cellWidth, origin, face, colour);
            }
            line->set(cell, ch);
        }
    }

    void drawLine(int x1, int y1, int x2, int y2) override {
        if (!painter_.isActive()) return;
        painter_.setPen(QPen(Qt::black, 0));
        penColour_ = kNoPen;
        painter_.drawLine(x1, y1, x2, y2);
    }

    void drawBox(int left, int top, int right, int bottom, unsigned fillColour,
                 bool rounded) override {
        if (!painter_.isActive()) return;
        flushPending();
        painter_.setPen(QPen(Qt::black, 0));
        penColour_ = kNoPen;
        painter_.setBrush(colourOf(fillColour));
        const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        if (rounded)
            painter_.drawRoundedRect(rect, 25, 25, Qt::AbsoluteSize);
        else
            painter_.drawRect(rect);
    }

  private:
    static constexpr char32_t kEmptyCell = 0xFFFFFFFF;
    static constexpr long long kNoPen = -1;

    // The character (a code point, or a lone surrogate as it is) at i, and i moved past it.
    static char32_t characterAt(const QString& text, qsizetype& i) {
        const QChar c = text.at(i++);
        if (c.isHighSurrogate() && i < text.size() && text.at(i).isLowSurrogate())
            return QChar::surrogateToUcs4(c, text.at(i++));
        return c.unicode();
    }

    static void append(QString& text, char32_t ch) {
        if (ch > 0xFFFF)
            text.append(QChar::fromUcs4(ch));
        else
            text.append(QChar(static_cast<char16_t>(ch)));
    }

    struct Face {
        QFont font;
        qreal ascent = 0;
        QFontMetricsF metrics{QFont()};
        std::array<qreal, 256> latinAdvances{};  // negative until measured
        QHash<char32_t, qreal> otherAdvances;
        // The font with the letter spacing that makes an advance one cell, by that spacing;
        // nodes stay where they are, so the painter's current font can be told by address.
        std::map<qreal, QFont> spaced;

        qreal advance(char32_t ch) {
            if (ch < latinAdvances.size()) {
                qreal& known = latinAdvances[ch];
                if (known < 0) known = measure(ch);
                return known;
            }
            auto it = otherAdvances.find(ch);
            if (it == otherAdvances.end()) it = otherAdvances.insert(ch, measure(ch));
            return it.value();
        }
        qreal measure(char32_t ch) const {
            QString text;
            append(text, ch);
            return metrics.horizontalAdvance(text);
        }
        // Cells hold one character each whatever the font: shaping (kerning, ligatures) could
        // only move a character off its cell, so the runs are not shaped.
        const QFont& spacedFont(qreal spacing) {
            auto it = spaced.find(spacing);
            if (it == spaced.end()) {
                QFont f = font;
                f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
                f.setStyleStrategy(
                    static_cast<QFont::StyleStrategy>(f.styleStrategy() | QFont::PreferNoShaping));
                it = spaced.emplace(spacing, f).first;
            }
            return it->second;
        }
    };

    // The characters said on one line, by cell from `base` on.
    struct PendingLine {
        int top = 0;
        int cellWidth = 0;
        int origin = 0;
        Face* face = nullptr;
        unsigned colour = 0;
        int base = 0;
        std::vector<char32_t> cells;

        bool has(int cell) const {
            return cell >= base && cell - base < static_cast<int>(cells.size()) &&
                   cells[static_cast<std::size_t>(cell - base)] != kEmptyCell;
        }
        void set(int cell, char32_t ch) {
            if (cells.empty()) {
                base = cell;
            } else if (cell < base) {
                cells.insert(cells.begin(), static_cast<std::size_t>(base - cell), kEmptyCell);
                base = cell;
            }
            const auto index = static_cast<std::size_t>(cell - base);
            if (index >= cells.size()) cells.resize(index + 1, kEmptyCell);
            cells[index] = ch;
        }
    };

    PendingLine* pendingLine(int top, int cellWidth, int origin, Face& face, unsigned colour) {
        for (PendingLine& line : pending_)
            if (line.top == top && line.cellWidth == cellWidth && line.origin == origin &&
                line.face == &face && line.colour == colour)
                return &line;
        pending_.push_back(PendingLine{top, cellWidth, origin, &face, colour, 0, {}});
        return &pending_.back();
    }

    void flushPending() {
        QString text;
        for (const PendingLine& line : pending_) {
            if (line.cells.empty()) continue;
            // Only said cells are kept, so the first and the last are said; blanks fill between.
            text.clear();
            for (const char32_t ch : line.cells) append(text, ch == kEmptyCell ? U' ' : ch);
            drawRun(line.origin + line.base * line.cellWidth, line.top, line.cellWidth, text,
                    *line.face, line.colour);
        }
        pending_.clear();
    }

    // The painter's font and pen are set only when they change: every change is a record of
    // the page file, read again wherever the page is played.
    void useFont(const QFont& font) {
        if (font_ == &font) return;
        painter_.setFont(font);
        font_ = &font;
    }

    void usePen(unsigned colour) {
        if (penColour_ == static_cast<long long>(colour)) return;
        painter_.setPen(colourOf(colour));
        penColour_ = colour;
    }

    // Characters of equal advance go out as one text item whose letter spacing makes every
    // advance exactly one cell, so every character lands on its cell whatever the font. (A
    // glyph run with its positions would say the same, but a QPicture keeps it as outlines.)
    void drawRun(int x, int top, int cellWidth, const QString& chars, Face& face, unsigned colour) {
        usePen(colour);
        const bool underline = face.font.underline();
        const qreal baseline = top + face.ascent;
        int cell = 0;
        qsizetype i = 0;
        qsizetype runStart = 0;
        qsizetype runEnd = 0;       // past the last character of the run
        qsizetype runDrawnEnd = 0;  // past its last character that draws something
        int runCell = 0;
        qreal runAdvance = -1;
        auto flush = [&] {
            // Trailing blanks draw nothing.
            const qsizetype end = underline ? runEnd : runDrawnEnd;
            if (end > runStart) {
                useFont(face.spacedFont(cellWidth - runAdvance));
                painter_.drawText(QPointF(x + runCell * cellWidth, baseline),
                                  chars.mid(runStart, end - runStart));
            }
            runStart = runEnd = runDrawnEnd = i;
        };
        while (i < chars.size()) {
            const qsizetype at = i;
            const char32_t ch = characterAt(chars, i);
            const qreal advance = face.advance(ch);
            const bool blank = ch == U' ' && !underline;
            if (runEnd == runStart || advance != runAdvance) {
                const qsizetype next = i;
                i = at;
                flush();
                i = next;
                // A blank of another width starts nothing: it draws nothing.
                if (blank) {
                    runStart = runEnd = runDrawnEnd = i;
                    ++cell;
                    continue;
                }
                runCell = cell;
                runAdvance = advance;
            }
            runEnd = i;
            if (ch != U' ') runDrawnEnd = i;
            ++cell;
        }
        flush();
    }

    static bool sameFont(const CanvasFont& a, const CanvasFont& b) {
        return a.pixelHeight == b.pixelHeight && a.weight == b.weight && a.italic == b.italic &&
               a.underline == b.underline && a.face == b.face;
    }

    // Reports say one font after another in the same few: the last one is at hand without
    // making its key.
    Face& faceOf(const CanvasFont& font) {
        if (lastFace_ && sameFont(font, lastFont_)) return *lastFace_;
        Face& face = lookUpFace(font);
        lastFont_ = font;
        lastFace_ = &face;
        return face;
    }

    Face& lookUpFace(const CanvasFont& font) {
        const QString key = toQString(font.face) + QLatin1Char('/') +
                            QString::number(font.pixelHeight) + QLatin1Char('/') +
                            QString::number(font.weight) + QLatin1String(font.italic ? "i" : "") +
                            QLatin1String(font.underline ? "u" : "");
        auto it = faces_.find(key);
        if (it == faces_.end()) {
            auto face = std::make_shared<Face>();
            face->font = toQFont(font);
            face->metrics = QFontMetricsF(face->font);
            face->latinAdvances.fill(-1);
            face->ascent = QFontMetrics(face->font).ascent();
            it = faces_.insert(key, face);
        }
        return *it.value();
    }

    QPicture picture_;
    QPainter painter_;
    std::string path_;
    PageGeometry geometry_;
    QHash<QString, std::shared_ptr<Face>> faces_;
    std::vector<PendingLine> pending_;
    CanvasFont lastFont_;
    Face* lastFace_ = nullptr;      // of lastFont_
    const QFont* font_ = nullptr;   // the painter's, or null when not known
    long long penColour_ = kNoPen;  // the colour of the painter's text pen
};

// A picture plays its fonts scaled by the target's resolution over its own; a target at the
// picture's resolution shows them at the size they were recorded at.
int pictureDpi() {
    const QPicture picture;
    return picture.logicalDpiX() > 0 ? picture.logicalDpiX() : 96;
}

void setOrientation(QPrinter& printer, bool landscape) {
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

class QtPagePrinter : public PagePrinter {
  public:
    QtPagePrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

    bool choose(PrintChoice& choice, bool landscape) override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
        printer_->setPrintRange(QPrinter::PageRange);
        printer_->setFromTo(choice.from, choice.to);
        printer_->setCopyCount(std::max(1, choice.copies));
        QPrintDialog dialog(printer_.get(), QApplication::activeWindow());
        dialog.setMinMax(1, 9999);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted) return false;
        if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0) {
            choice.from = printer_->fromPage();
            choice.to = printer_->toPage();
        } else {
            choice.from = 1;
            choice.to = 9999;
        }
        choice.copies = std::max(1, printer_->copyCount());
        // Our own loop makes the copies, one job each.
        printer_->setCopyCount(1);
        printer_->setPrintRange(QPrinter::AllPages);
        setOrientation(*printer_, landscape);
        return true;
    }

    bool chooseDefault(bool landscape) override {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull() || info.printerName().isEmpty()) return false;
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer_->setCopyCount(1);
        setOrientation(*printer_, landscape);
        return true;
    }

    int beginJob(const std::string& name) override {
        printer_->setDocName(toQString(name));
        printer_->setResolution(pictureDpi());
        first_ = true;
        if (!painter_.begin(printer_.get())) {
            error_ = "A nyomtatás nem indítható: " + toStdString(printer_->printerName());
            return 0;
        }
        return 1;
    }

    int printPage(const std::string& pageFile, const PageGeometry& geometry) override {
        if (!painter_.isActive()) return 0;
        QPicture picture;
        if (!picture.load(toQString(pageFile))) return 0;
        if (!first_ && !printer_->newPage()) return 0;
        first_ = false;
        const QRectF page = printer_->pageLayout().paintRectPixels(printer_->resolution());
        drawScaled(painter_, picture, geometry, QRectF(0, 0, page.width(), page.height()));
        return 1;
    }

    int endJob() override {
        if (!painter_.isActive()) return 0;
        if (!painter_.end()) {
            error_ = "A nyomtatás nem fejezhető be: " + toStdString(printer_->printerName());
            return 0;
        }
        return 1;
    }

    std::string lastError() const override { return error_; }

    static void drawScaled(QPainter& painter, const QPicture& picture, const PageGeometry& geometry,
                           const QRectF& target) {
        const qreal w = geometry.width > 0 ? geometry.width : target.width();
        const qreal h = geometry.height > 0 ? geometry.height : target.height();
        const qreal scale = std::min(target.width() / w, target.height() / h);
        painter.save();
        painter.translate(target.topLeft());
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(0, 0, w, h));
        painter.drawPicture(0, 0, picture);
        painter.restore();
    }

  private:
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    bool first_ = true;
    std::string error_;
};

std::unique_ptr<QGuiApplication> offscreenApplication;
char offscreenName[] = "kertoctl";
char* offscreenArgv[] = {offscreenName, nullptr};
int offscreenArgc = 1;

}  // namespace

bool playPageFile(QPainter& painter, const std::string& path, const PageGeometry& geometry,
                  const QRectF& target) {
    QPicture picture;
    if (!picture.load(toQString(path))) return false;
    QtPagePrinter::drawScaled(painter, picture, geometry, target);
    return true;
}

QImage renderPageFile(const std::string& path, const PageGeometry& geometry, int pixelWidth) {
    QPicture picture;
    if (geometry.width <= 0 || geometry.height <= 0 || !picture.load(toQString(path)))
        return QImage();
    const int pixelHeight = std::max(
        1, static_cast<int>(static_cast<qint64>(pixelWidth) * geometry.height / geometry.width));
    QImage image(pixelWidth, pixelHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QtPagePrinter::drawScaled(painter, picture, geometry, QRectF(0, 0, pixelWidth, pixelHeight));
    painter.end();
    return image;
}

namespace {

// The PDF writer compresses every page's content through buffers of some hundred kilobytes that
// it allocates and frees again; with glibc's thresholds each of them is mapped, or the heap's
// top handed back and faulted in again, page after page. While a PDF is written freed memory
// stays; afterwards the thresholds are glibc's defaults again and the rest is handed back.
class HeapKeptWhileWriting {
  public:
    HeapKeptWhileWriting() {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    }
    ~HeapKeptWhileWriting() {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        malloc_trim(0);
#endif
    }
    HeapKeptWhileWriting(const HeapKeptWhileWriting&) = delete;
    HeapKeptWhileWriting& operator=(const HeapKeptWhileWriting&) = delete;
};

}  // namespace

int writePdfPages(const std::vector<std::string>& pages, const PageGeometry& geometry,
                  const std::string& title, const std::string& path) {
    QFile file(toQString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    bool ok = true;
    {
        const HeapKeptWhileWriting heap;
        QPdfWriter writer(&file);
        writer.setTitle(toQString(title));
        writer.setCreator(QStringLiteral("Kerto"));
        const int dpi = pictureDpi();
        writer.setResolution(dpi);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4),
                        geometry.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                        QMarginsF(kBorderMillimetres, kBorderMillimetres, kBorderMillimetres,
                                  kBorderMillimetres),
                        QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) {
            ok = false;
        } else {
            const QRectF page = writer.pageLayout().paintRectPixels(dpi);
            const QRectF target(0, 0, page.width(), page.height());
            bool first = true;
            for (const std::string& pageFile : pages) {
                QPicture picture;
                if (!picture.load(toQString(pageFile))) continue;  // a lost page is skipped
                if (!first && !writer.newPage()) ok = false;
                first = false;
                QtPagePrinter::drawScaled(painter, picture, geometry, target);
            }
            if (!painter.end()) ok = false;
        }
    }
    ok = ok && file.flush();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok) file.remove();
    return ok ? 1 : 0;
}

void installQtPageGraphics() {
    setPageCanvasFactory([] { return std::make_unique<QtPageCanvas>(); });
    setPagePrinterFactory([] { return std::make_unique<QtPagePrinter>(); });
    setPdfPageWriter(writePdfPages);
}

void removeQtPageGraphics() {
    setPageCanvasFactory(nullptr);
    setPagePrinterFactory(nullptr);
    setPdfPageWriter(nullptr);
}

int startPageGraphics() {
    if (!QCoreApplication::instance()) {
        // No screen is needed to record pages or write a PDF.
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        offscreenApplication = std::make_unique<QGuiApplication>(offscreenArgc, offscreenArgv);
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    installQtPageGraphics();
    return 1;
}

void stopPageGraphics() {
    removeQtPageGraphics();
    offscreenApplication.reset();
}

}  // namespace kerto
