#include "platform/spreadsheet.h"

#include <freexl.h>
#include <zip.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "platform/process.h"

namespace kerto {
namespace {

// Beyond Excel's own sheet size a cell reference is damage, not data.
constexpr long kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// A part that unpacks to more than this is not a sheet someone exports to import.
constexpr zip_uint64_t kMaxPartBytes = 256u << 20;
// What one sheet may hold: far beyond an import's few thousand lines, well below what takes the
// machine's memory. A row counts as wide as its last filled cell, as the rows hold it.
constexpr long kMaxCells = 2000000;
constexpr size_t kMaxTextBytes = 256u << 20;
// What the binary workbook's reader may spend in its child process.
constexpr unsigned kReaderCpuSeconds = 10;
constexpr unsigned kReaderWallSeconds = 20;
constexpr unsigned long kReaderMemoryBytes = 1ul << 30;
constexpr unsigned int kMaxNamedSheets = 4096;
// No cell of a binary workbook holds more text than this (32,767 UTF-16 units).
constexpr std::uint32_t kMaxFrameText = 1u << 20;

// Whether a sheet's name is the one asked for.
bool sameSheet(const QString& name, const QString& wanted) {
    return !wanted.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0;
}

std::string unreadable(const std::string& path) {
    return "Az Excel munkafüzet nem olvasható: " + path;
}

// A number as the sheet shows it: 15 significant digits, "." whatever the locale.
std::string numberText(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (result.ec != std::errc()) return {};
    std::string text(buffer, result.ptr);
    return text == "-0" ? "0" : text;
}

// "YYYY-MM-DD" of a count of days since 1970-01-01 (proleptic Gregorian).
std::string isoDay(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    const long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04ld-%02ld-%02ld", year, month, day);
    return buffer;
}

// A serial day number of a workbook as a date text, with the time of day when it has one.
// The 1900 system counts a 29 February 1900 that never was, so its days from March on are
// one ahead; the 1904 system counts from 1 January 1904.
std::string serialDate(double serial, bool from1904) {
    if (!(serial >= 0 && serial < 2958466)) return numberText(serial);
    long day = static_cast<long>(std::floor(serial));
    long seconds = std::lround((serial - static_cast<double>(day)) * 86400.0);
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
    // Days from 1970-01-01 of the serial's day 0.
    long base = from1904 ? -24107 : (day >= 61 ? -25569 : -25568);
    if (!from1904 && day == 60) day = 59;  // the day that never was reads as 28 February
    std::string text = isoDay(base + day);
    if (seconds > 0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " %02ld:%02ld:%02ld", seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
        text += buffer;
    }
    return text;
}

// The rows of a sheet as they are read, within the sheet's budget of cells and text.
class SheetBuilder {
  public:
    explicit SheetBuilder(SheetRows& rows) : rows_(rows) {}

    // False past a limit or outside a sheet, with the reason in refusal().
    bool put(long row, int column, std::string text) {
        if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
            return refuse(kMsgDamagedWorkbook);
        if (text.empty()) return true;
        if (!charge(text.size()) || !reachRow(row)) return false;
        std::vector<std::string>& cells = rows_[static_cast<size_t>(row)];
        if (cells.size() <= static_cast<size_t>(column)) {
            cells_ += column + 1 - static_cast<long>(cells.size());
            if (cells_ > kMaxCells)
                return refuse("A munkafüzet túl nagy: legfeljebb 2 000 000 cella olvasható be.");
            cells.resize(static_cast<size_t>(column) + 1);
        }
        cells[static_cast<size_t>(column)] = std::move(text);
        return true;
    }
    // Rows up to this one, empty where the sheet leaves them out.
    bool reachRow(long row) {
        if (row < 0 || row >= kMaxRows) return refuse(kMsgDamagedWorkbook);
        if (rows_.size() <= static_cast<size_t>(row)) rows_.resize(static_cast<size_t>(row) + 1);
        return true;
    }
    // Bytes held for the sheet beside its cells: shared strings, styles, part names.
    bool charge(size_t bytes) {
        textBytes_ += bytes;
        return textBytes_ <= kMaxTextBytes ||
               refuse("A munkafüzet túl nagy: legfeljebb 256 MB szöveg olvasható be.");
    }
    bool refuse(const std::string& reason) {
        if (refusal_.empty()) refusal_ = reason;
        return false;
    }
    const std::string& refusal() const { return refusal_; }

  private:
    SheetRows& rows_;
    long cells_ = 0;
    size_t textBytes_ = 0;
    std::string refusal_;
};

// The binary workbook, through libfreexl, into a sink of cells (put, reachRow).
template <typename Sink>
int readBinaryWorkbook(const std::string& path, const QString& wanted, Sink& sink,
                       std::string& error) {
    const void* handle = nullptr;
    if (freexl_open(path.c_str(), &handle) != FREEXL_OK || !handle) {
        error = unreadable(path);
        return 0;
    }
    std::unique_ptr<const void, int (*)(const void*)> owner(handle, freexl_close);
    unsigned int value = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK &&
        value == FREEXL_BIFF_OBFUSCATED) {
        error = "Jelszóval védett Excel munkafüzet nem olvasható: " + path;
        return 0;
    }
    unsigned int sheets = 0;
    unsigned int height = 0;
    unsigned short width = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        error = "Az Excel munkafüzetben nincs munkalap: " + path;
        return 0;
    }
    // The library finds a sheet's name by walking its list from the first, so a search over
    // every sheet of a huge workbook takes quadratic time: a name is looked for among the first
    // sheets only, far more than a workbook to import has.
    unsigned int chosen = 0;
    const unsigned int reachable = wanted.isEmpty() ? 0 : std::min(sheets, kMaxNamedSheets);
    for (unsigned int i = 0; i < reachable; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) == FREEXL_OK &&
            name && sameSheet(QString::fromUtf8(name), wanted)) {
            chosen = i;
            break;
        }
    }
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(chosen)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &height, &width) != FREEXL_OK) {
        error = unreadable(path);
        return 0;
    }
    for (unsigned int r = 0; r < height; ++r) {
        for (unsigned short c = 0; c < width; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                error = unreadable(path);
                return 0;
            }
            std::string text;
            switch (cell.type) {
                case FREEXL_CELL_INT:
                    text = std::to_string(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = numberText(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (cell.value.text_value) text = cell.value.text_value;
                    break;
                default:
                    break;
            }
            if (!sink.put(r, c, std::move(text))) return 0;
        }
        if (!sink.reachRow(r)) return 0;
    }
    return 1;
}

// The child's answer on its pipe: frames of a kind byte and little-endian numbers. 'c' row,
// column, length and text of a cell; 'r' a row reached; 'e' length and text of the reason the
// workbook was not read; 'k' the whole sheet sent.
class FrameWriter {
  public:
    explicit FrameWriter(int fd) : fd_(fd) {}
    bool put(long row, int column, std::string text) {
        if (text.empty()) return true;
        out_ += 'c';
        number(static_cast<std::uint32_t>(row));
        number(static_cast<std::uint32_t>(column));
        textOf(text);
        return flushFull();
    }
    bool reachRow(long row) {
        out_ += 'r';
        number(static_cast<std::uint32_t>(row));
        return flushFull();
    }
    bool finish(int done, const std::string& error) {
        if (done) {
            out_ += 'k';
        } else {
            out_ += 'e';
            textOf(error);
        }
        return flush();
    }

  private:
    void number(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    void textOf(const std::string& text) {
        number(static_cast<std::uint32_t>(text.size()));
        out_ += text;
    }
    bool flushFull() { return out_.size() < 65536 || flush(); }
    bool flush() {
        const bool written = writeAll(fd_, out_.data(), out_.size());
        out_.clear();
        return written;
    }
    int fd_;
    std::string out_;
};

// The parent's side of the frames, as they come, into the sheet.
class FrameReader {
  public:
    explicit FrameReader(SheetBuilder& sheet) : sheet_(sheet) {}

    // False to stop the child: the sheet refused a cell, or the frames are broken.
    bool take(std::string_view bytes) {
        pending_.append(bytes);
        size_t at = 0;
        int got = 1;
        while (at < pending_.size() && (got = frame(at)) > 0) {
        }
        pending_.erase(0, at);
        return got >= 0;
    }
    // 1 when the whole sheet came, 0 with the child's reason, -1 when neither did.
    int outcome(std::string& error) const {
        if (!pending_.empty()) return -1;
        if (!reason_.empty()) error = reason_;
        return done_ ? 1 : reason_.empty() ? -1 : 0;
    }

  private:
    // 1 after a frame from `at`, moving past it; 0 when it has not all come yet; -1 to stop.
    int frame(size_t& at) {
        // Nothing follows the last frame.
        if (done_ || !reason_.empty()) return stop();
        size_t next = at + 1;
        std::uint32_t row = 0, column = 0;
        std::string text;
        int got = 1;
        switch (pending_[at]) {
            case 'c':
                if ((got = number(next, row)) > 0 && (got = number(next, column)) > 0 &&
                    (got = textAt(next, text)) > 0 &&
                    !sheet_.put(row, static_cast<int>(column), std::move(text)))
                    got = -1;
                break;
            case 'r':
                if ((got = number(next, row)) > 0 && !sheet_.reachRow(row)) got = -1;
                break;
            case 'e':
                if ((got = textAt(next, text)) > 0)
                    reason_ = text.empty() ? kMsgDamagedWorkbook : text;
                break;
            case 'k':
                done_ = true;
                break;
            default:
                return stop();
        }
        if (got > 0) at = next;
        return got;
    }
    int number(size_t& at, std::uint32_t& value) const {
        if (pending_.size() - at < 4) return 0;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(pending_[at + i]))
                     << (8 * i);
        at += 4;
        return 1;
    }
    int textAt(size_t& at, std::string& text) {
        std::uint32_t length = 0;
        const int got = number(at, length);
        if (got <= 0) return got;
        if (length > kMaxFrameText) return stop();
        if (pending_.size() - at < length) return 0;
        text.assign(pending_, at, length);
        at += length;
        return 1;
    }
    int stop() {
        sheet_.refuse(kMsgDamagedWorkbook);
        return -1;
    }

    SheetBuilder& sheet_;
    std::string pending_;
    std::string reason_;
    bool done_ = false;
};

// The binary workbook's library reads past its buffers and loops on some damaged files; it
// runs in a child process, whose crash or limit is this workbook's damage.
int readBinaryInChild(const std::string& path, const QString& wanted, SheetRows& rows,
                      std::string& error) {
    SheetBuilder sheet(rows);
    FrameReader reader(sheet);
    const ChildLimits limits{kReaderCpuSeconds, kReaderWallSeconds, kReaderMemoryBytes};
    const bool ended = runInChild(
        [&](int fd) {
            FrameWriter writer(fd);
            std::string reason;
            const int done = readBinaryWorkbook(path, wanted, writer, reason);
            return writer.finish(done, reason) ? 0 : 1;
        },
        limits, [&](std::string_view bytes) { return reader.take(bytes); });
    if (!sheet.refusal().empty()) {
        error = sheet.refusal();
        return 0;
    }
    const int outcome = ended ? reader.outcome(error) : -1;
    if (outcome < 0) error = kMsgDamagedWorkbook;
    return outcome > 0 ? 1 : 0;
}

// The zipped XML workbook: its parts and what they say.
class XmlWorkbook {
  public:
    explicit XmlWorkbook(zip_t* archive) : archive_(archive) {}

    // The bytes of a part; false when it is missing or cannot be unpacked.
    bool part(const std::string& name, QByteArray& bytes) const {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (name.empty() || zip_stat(archive_, name.c_str(), ZIP_FL_NOCASE, &stat) != 0)
            return false;
        if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_INDEX) ||
            stat.size > kMaxPartBytes)
            return false;
        zip_file_t* file = zip_fopen_index(archive_, stat.index, 0);
        if (!file) return false;
        bytes.resize(static_cast<qsizetype>(stat.size));
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        return read == static_cast<zip_int64_t>(stat.size);
    }

  private:
    zip_t* archive_;
};

// The next token of a part. A document type declaration is refused: the entities of its
// internal subset would expand a small part into gigabytes.
bool nextToken(QXmlStreamReader& xml, SheetBuilder& sheet) {
    if (xml.atEnd()) return false;
    xml.readNext();
    if (xml.tokenType() != QXmlStreamReader::DTD) return true;
    sheet.refuse(kMsgDamagedWorkbook);
    xml.raiseError(QStringLiteral("DTD"));
    return false;
}

struct Relationship {
    std::string type;
    std::string target;
};

// A relationship's target against the folder of the part that names it.
std::string resolvePart(const std::string& from, const std::string& target) {
    std::string path;
    if (!target.empty() && target[0] == '/') {
        path = target.substr(1);
    } else {
        const size_t slash = from.rfind('/');
        path = (slash == std::string::npos ? std::string() : from.substr(0, slash + 1)) + target;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string piece = path.substr(start, end - start);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& piece : parts) out += (out.empty() ? "" : "/") + piece;
    return out;
}

// The relationships of a part, by id; empty when it has none.
std::map<std::string, Relationship> relationshipsOf(const XmlWorkbook& book,
                                                    const std::string& partName,
                                                    SheetBuilder& sheet) {
    std::map<std::string, Relationship> out;
    const size_t slash = partName.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : partName.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? partName : partName.substr(slash + 1);
    QByteArray bytes;
    if (!book.part(folder + "_rels/" + file + ".rels", bytes)) return out;
    QXmlStreamReader xml(bytes);
    while (nextToken(xml, sheet)) {
        if (!xml.isStartElement() || xml.name() != u"Relationship") continue;
        const auto attributes = xml.attributes();
        // External targets (links to other files) are no parts of this one.
        if (attributes.value(QLatin1String("TargetMode")) == u"External") continue;
        std::string id = attributes.value(QLatin1String("Id")).toString().toStdString();
        Relationship relation{
            attributes.value(QLatin1String("Type")).toString().toStdString(),
            resolvePart(partName,
                        attributes.value(QLatin1String("Target")).toString().toStdString())};
        if (!sheet.charge(id.size() + relation.type.size() + relation.target.size() + 128))
            return {};
        out[std::move(id)] = std::move(relation);
    }
    return out;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The text of a rich or plain string (<si>, <is>): its <t> pieces, leaving out the phonetic
// guides. The reader stands on the start of the element and ends on its end.
QString stringItem(QXmlStreamReader& xml) {
    QString text;
    const QString element = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == element) break;
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"rPh")
            xml.skipCurrentElement();
        else if (xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return text;
}

bool readSharedStrings(const XmlWorkbook& book, const std::string& name,
                       std::vector<std::string>& strings, SheetBuilder& sheet) {
    QByteArray bytes;
    if (!book.part(name, bytes)) return true;  // a sheet of numbers has none
    QXmlStreamReader xml(bytes);
    while (nextToken(xml, sheet)) {
        if (!xml.isStartElement() || xml.name() != u"si") continue;
        strings.push_back(stringItem(xml).toStdString());
        if (!sheet.charge(strings.back().size() + sizeof(std::string))) return false;
    }
    return !xml.hasError();
}

// Whether a number format shows a date: a built-in date format, or a format of its own that
// writes a day or a year outside quoted text and brackets.
bool dateFormat(int id, const std::string& code) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (id < 164) return false;
    bool quoted = false, bracket = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '[') {
            bracket = true;
        } else if (!quoted && c == ']') {
            bracket = false;
        } else if (!quoted && !bracket &&
                   (c == 'd' || c == 'D' || c == 'y' || c == 'Y' || c == 'e' || c == 'E')) {
            return true;
        }
    }
    return false;
}

// The cell styles (by index) whose number format shows a date.
bool readDateStyles(const XmlWorkbook& book, const std::string& name, std::set<int>& dateStyles,
                    SheetBuilder& sheet) {
    QByteArray bytes;
    if (!book.part(name, bytes)) return true;
    QXmlStreamReader xml(bytes);
    std::map<int, std::string> formats;
    bool inCellStyles = false;
    int style = 0;
    while (nextToken(xml, sheet)) {
        if (xml.isStartElement() && xml.name() == u"numFmt") {
            std::string& code = formats[xml.attributes().value(QLatin1String("numFmtId")).toInt()];
            code = xml.attributes().value(QLatin1String("formatCode")).toString().toStdString();
            if (!sheet.charge(code.size() + 64)) return false;
        } else if (xml.isStartElement() && xml.name() == u"cellXfs") {
            inCellStyles = true;
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellStyles = false;
        } else if (inCellStyles && xml.isStartElement() && xml.name() == u"xf") {
            const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
            if (dateFormat(id, formats[id])) dateStyles.insert(style);
            if (!sheet.charge(64)) return false;
            ++style;
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}

// "C12" as column 2 and row 11 (from 0); false when it is no cell reference.
bool cellReference(QStringView reference, long& row, int& column) {
    qsizetype i = 0;
    long letters = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const char16_t c = reference[i].toUpper().unicode();
        if (c < u'A' || c > u'Z') return false;
        letters = letters * 26 + (c - u'A' + 1);
        if (letters > kMaxColumns) return false;
    }
    bool ok = false;
    const long number = reference.mid(i).toLong(&ok);
    if (i == 0 || !ok || number < 1 || number > kMaxRows) return false;
    row = number - 1;
    column = static_cast<int>(letters - 1);
    return true;
}

bool readSheetPart(const XmlWorkbook& book, const std::string& name,
                   const std::vector<std::string>& strings, const std::set<int>& dateStyles,
                   bool from1904, SheetBuilder& sheet) {
    QByteArray bytes;
    if (!book.part(name, bytes)) return false;
    QXmlStreamReader xml(bytes);
    long row = -1;
    int column = -1;
    while (nextToken(xml, sheet)) {
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const long number = xml.attributes().value(QLatin1String("r")).toLong(&ok);
            if (ok && (number < 1 || number > kMaxRows)) return false;
            row = ok ? number - 1 : row + 1;
            if (row >= kMaxRows) return false;
            column = -1;
            if (!sheet.reachRow(row)) return false;
            continue;
        }
        if (xml.name() != u"c") continue;
        const auto attributes = xml.attributes();
        long cellRow = row;
        int cellColumn = column + 1;
        if (attributes.hasAttribute(QLatin1String("r")) &&
            !cellReference(attributes.value(QLatin1String("r")), cellRow, cellColumn))
            return false;
        if (cellRow < 0 || cellColumn >= kMaxColumns) return false;
        row = cellRow;
        column = cellColumn;
        const QString type = attributes.value(QLatin1String("t")).toString();
        const int style = attributes.hasAttribute(QLatin1String("s"))
                              ? attributes.value(QLatin1String("s")).toInt()
                              : 0;
        QString value;
        bool inlineText = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c") break;
            if (!xml.isStartElement()) continue;
            if (xml.name() == u"v") {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == u"is") {
                value = stringItem(xml);
                inlineText = true;
            } else {
                xml.skipCurrentElement();  // formulas and extensions
            }
        }
        std::string text;
        if (type == u"s") {
            bool ok = false;
            const unsigned long index = value.trimmed().toULong(&ok);
            if (!ok || index >= strings.size()) return false;
            text = strings[index];
        } else if (inlineText || type == u"str" || type == u"inlineStr" || type == u"e" ||
                   type == u"b" || type == u"d") {
            text = value.toStdString();
        } else {
            const std::string digits = value.trimmed().toStdString();
            double number = 0;
            const auto result =
                std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (digits.empty() || result.ec != std::errc() ||
                result.ptr != digits.data() + digits.size())
                text = digits;
            else if (dateStyles.count(style))
                text = serialDate(number, from1904);
            else
                text = numberText(number);
        }
        if (!sheet.put(cellRow, cellColumn, std::move(text))) return false;
    }
    return !xml.hasError();
}

int readXmlWorkbook(const std::string& path, const QString& wanted, SheetRows& rows,
                    std::string& error) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        error = unreadable(path);
        return 0;
    }
    std::unique_ptr<zip_t, void (*)(zip_t*)> owner(archive, zip_discard);
    XmlWorkbook book(archive);
    SheetBuilder sheet(rows);

    // The workbook part, the sheet asked for or the first of its list, the shared strings and
    // the styles.
    std::string workbook = "xl/workbook.xml";
    for (const auto& [id, relation] : relationshipsOf(book, "", sheet))
        if (endsWith(relation.type, "/officeDocument")) workbook = relation.target;
    QByteArray bytes;
    if (!sheet.refusal().empty() || !book.part(workbook, bytes)) {
        error = sheet.refusal().empty() ? unreadable(path) : sheet.refusal();
        return 0;
    }
    std::string chosenSheet;
    bool from1904 = false;
    {
        QXmlStreamReader xml(bytes);
        bool first = true;
        while (nextToken(xml, sheet)) {
            if (!xml.isStartElement()) continue;
            if (xml.name() == u"workbookPr") {
                const auto flag = xml.attributes().value(QLatin1String("date1904"));
                from1904 = flag == u"1" || flag == u"true";
            } else if (xml.name() == u"sheet") {
                std::string id;
                for (const auto& attribute : xml.attributes())
                    if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                        id = attribute.value().toString().toStdString();
                const bool named =
                    sameSheet(xml.attributes().value(QLatin1String("name")).toString(), wanted);
                if (first || named) chosenSheet = id;
                first = false;
                if (named) break;
            }
        }
    }
    const std::map<std::string, Relationship> parts = relationshipsOf(book, workbook, sheet);
    std::string sheetPart, sharedStrings, styles;
    for (const auto& [id, relation] : parts) {
        if (id == chosenSheet) sheetPart = relation.target;
        if (endsWith(relation.type, "/sharedStrings")) sharedStrings = relation.target;
        if (endsWith(relation.type, "/styles")) styles = relation.target;
    }
    if (!sheet.refusal().empty()) {
        error = sheet.refusal();
        return 0;
    }
    if (sheetPart.empty()) {
        error = "Az Excel munkafüzetben nincs munkalap: " + path;
        return 0;
    }
    std::vector<std::string> strings;
    std::set<int> dateStyles;
    if (!readSharedStrings(book, sharedStrings, strings, sheet) ||
        !readDateStyles(book, styles, dateStyles, sheet) ||
        !readSheetPart(book, sheetPart, strings, dateStyles, from1904, sheet)) {
        error = sheet.refusal().empty() ? unreadable(path) : sheet.refusal();
        return 0;
    }
    return 1;
}

}  // namespace

int readSheet(const std::string& path, const std::string& sheetName, SheetRows& rows,
              std::string& error) {
    rows.clear();
    error.clear();
    char head[8] = {};
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            error = "A fájl nem nyitható meg: " + path;
            return 0;
        }
        file.read(head, sizeof head);
    }
    static const char kCompound[8] = {'\xD0', '\xCF', '\x11', '\xE0',
                                      '\xA1', '\xB1', '\x1A', '\xE1'};
    QString wanted = QString::fromUtf8(sheetName).trimmed();
    if (wanted.endsWith(u'$')) wanted.chop(1);
    int done = 0;
    if (std::equal(head, head + 8, kCompound))
        done = readBinaryInChild(path, wanted, rows, error);
    else if (head[0] == 'P' && head[1] == 'K' && head[2] == '\x03' && head[3] == '\x04')
        done = readXmlWorkbook(path, wanted, rows, error);
    else
        error = "A fájl nem Excel munkafüzet: " + path;
    if (!done) rows.clear();  // nothing half read
    return done;
}

}  // namespace kerto
