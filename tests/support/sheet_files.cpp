/*
 * Builds spreadsheet files for tests: XML workbooks zipped with libzip, binary workbooks as BIFF8
 * records inside a compound file, and a set of malformed or oversized workbooks. On the XML path,
 * xlsxParts runs sheetXml once per sheet with one shared string table, and writeZip packs the
 * parts. On the binary path, workbookStream builds the globals and then the sheet substreams
 * through sheetStream, and compoundFile wraps the result. Both paths place a second sheet with
 * fixed contents beside the caller's rows. XlsShape bends the binary layout for the hostile cases,
 * and zipBytes returns archive bytes by going through a temporary file.
 */
#include "tests/support/sheet_files.h"

#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>

#include "rtl/utf8.h"

namespace kerto::test {
namespace {

// True only when strtod consumes the whole text. "-1" and "2.5" pass; "12a" and "" fail. Leading
// whitespace is skipped by strtod, so " 5" also passes.
bool isNumber(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// Escapes the four characters that would break element text or a double-quoted attribute.
// Apostrophes pass through unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// Bijective base 26 from a zero-based column. Each pass takes (n-1)%26 as the next letter from the
// right and continues with (n-1)/26. For column 26, n=27 gives A, then n=1 gives A, so the result
// is AA; 0 gives A, 25 gives Z, and 16383 gives XFD.
std::string columnName(size_t column) {
    std::string name;
    for (size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

// ---- the XML workbook

struct ZipWriter {
    zip_t* archive = nullptr;
    std::deque<std::string> keep;  // libzip reads the buffers when the archive closes

    // The content is moved into keep before the source is made, so the buffer lives until
    // zip_close reads it. A deque never moves earlier elements on push_back. The flag 0 means
    // libzip does not free the buffer. A source that zip_file_add refuses is still the caller's to
    // free.
    bool add(const std::string& name, std::string content) {
        keep.push_back(std::move(content));
        zip_source_t* source =
            zip_source_buffer(archive, keep.back().data(), keep.back().size(), 0);
        if (!source) return false;
        if (zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return false;
        }
        return true;
    }
};

// Writes one worksheet. The shared and strings arguments carry over between calls, so both sheets
// index one table. Rows are numbered by position from 1, so an empty row leaves a gap: {A}, {},
// {B} give r="1" and r="3". A cell of kind 0 is skipped but still takes up its column.
std::string sheetXml(const SheetCells& rows, std::map<std::string, int>& shared,
                     std::vector<std::string>& strings) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheetData>";
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].empty()) continue;  // a row the sheet leaves out
        xml += "<row r=\"" + std::to_string(r + 1) + "\">";
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const SheetCell& cell = rows[r][c];
            if (!cell.kind) continue;
            // For c=1 and r=2 this gives r="B3".
            const std::string ref = " r=\"" + columnName(c) + std::to_string(r + 1) + "\"";
            if (cell.kind == 's') {
                // emplace keeps the index of a text already seen, so duplicates share one entry
                // and a new text gets the next index.
                auto [it, added] = shared.emplace(cell.text, static_cast<int>(strings.size()));
                if (added) strings.push_back(cell.text);
                xml += "<c" + ref + " t=\"s\"><v>" + std::to_string(it->second) + "</v></c>";
            } else if (cell.kind == 'i') {
                xml +=
                    "<c" + ref + " t=\"inlineStr\"><is><t>" + escaped(cell.text) + "</t></is></c>";
            } else if (cell.kind == 'd') {
                // Style 1 is the second cellXfs entry in styles.xml, the one with format 164. The
                // text is written unescaped as the value.
                xml += "<c" + ref + " s=\"1\"><v>" + cell.text + "</v></c>";
            } else {
                // A number with its formula, as a saved sheet keeps both.
                xml += "<c" + ref + "><f>0+" + cell.text + "</f><v>" + cell.text + "</v></c>";
            }
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

// ---- the binary workbook

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
// A BIFF record: 16-bit type, 16-bit length of the data, then the data itself.
void record(std::string& out, unsigned type, const std::string& data) {
    put16(out, type);
    put16(out, static_cast<unsigned>(data.size()));
    out += data;
}
// Each decoded code point is written as a single 16-bit unit. A reported length of 0 still
// advances one byte, so the loop always ends.
std::string utf16(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const char32_t c = decodeUtf8(text, i, &length);
        put16(out, static_cast<unsigned>(c));  // the tests' texts stay in the basic plane
        i += length ? length : 1;
    }
    return out;
}
// Data of a BOF record: the BIFF version, the substream kind, then fixed values.
std::string bof(unsigned kind) {
    std::string data;
    put16(data, 0x0600);  // BIFF8
    put16(data, kind);    // 0x0005 workbook globals, 0x0010 worksheet
    put16(data, 0x0DBB);
    put16(data, 0x07CC);
    put32(data, 0);
    put32(data, 0x0600);
    return data;
}
// A 20-byte XF record: font, number format, flags, then 14 zero bytes.
std::string xf(unsigned format) {
    std::string data;
    put16(data, 0);       // font
    put16(data, format);  // number format: 0 General, 14 a date
    put16(data, 0x0001);  // locked cell
    data.append(14, '\0');
    return data;
}

// One worksheet substream: BOF, then a DIMENSIONS record spanning rows.size() rows and the widest
// row's column count. After that comes one record per cell that has a kind. 's' and 'i' cells both
// become LABELSST records indexing sst; every other kind becomes a NUMBER. When end is false, the
// EOF record is left out.
std::string sheetStream(const SheetCells& rows, const std::map<std::string, unsigned>& sst,
                        bool end) {
    std::string out;
    record(out, 0x0809, bof(0x0010));
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    std::string dimensions;
    put32(dimensions, 0);
    put32(dimensions, static_cast<std::uint32_t>(rows.size()));
    put16(dimensions, 0);
    put16(dimensions, static_cast<unsigned>(width));
    put16(dimensions, 0);
    record(out, 0x0200, dimensions);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const SheetCell& cell = rows[r][c];
            if (!cell.kind) continue;
            std::string data;
            put16(data, static_cast<unsigned>(r));
            put16(data, static_cast<unsigned>(c));
            if (cell.kind == 's' || cell.kind == 'i') {
                put16(data, 0);
                // sst.at throws for a text that is not in the table. workbookStream collects every
                // 's' and 'i' text of both sheets before calling this.
                put32(data, sst.at(cell.text));
                record(out, 0x00FD, data);  // LABELSST
            } else {
                // XF 1 is the date format, because the globals write xf(0) first and xf(14)
                // second.
                put16(data, cell.kind == 'd' ? 1 : 0);
                // Text that strtod cannot read gives 0.0.
                const double value = std::strtod(cell.text.c_str(), nullptr);
                char bytes[8];
                std::memcpy(bytes, &value, 8);
                data.append(bytes, 8);
                record(out, 0x0203, data);  // NUMBER
            }
        }
    }
    if (end) record(out, 0x000A, "");
    return out;
}

// Writes the globals first: string table, code page, two XFs and the BOUNDSHEETs. The sheet
// substreams follow. Texts of both sheets are numbered in first-seen order. Each BOUNDSHEET starts
// with the absolute offset of its sheet's BOF, which is known only once the globals are complete.
// So placeholders are written first and their positions remembered.
std::string workbookStream(const SheetCells& rows, const SheetCells& other, const XlsShape& shape) {
    std::map<std::string, unsigned> sst;
    std::vector<std::string> strings;
    for (const SheetCells* sheet : {&rows, &other})
        for (const auto& row : *sheet)
            for (const SheetCell& cell : row)
                if ((cell.kind == 's' || cell.kind == 'i') && !sst.count(cell.text)) {
                    sst[cell.text] = static_cast<unsigned>(strings.size());
                    strings.push_back(cell.text);
                }
    std::string globals;
    record(globals, 0x0809, bof(0x0005));
    std::string codepage;
    put16(codepage, 1200);  // texts in UTF-16
    record(globals, 0x0042, codepage);
    record(globals, 0x00E0, xf(0));
    record(globals, 0x00E0, xf(14));
    // The sheets' positions are known once the globals' length is: fill them in after. Sheets
    // past the second are more names of the second one.
    std::vector<size_t> positions;
    // A shape.sheets below 2 still writes the two real sheets.
    for (unsigned s = 0; s < std::max(shape.sheets, 2u); ++s) {
        std::string data(4, '\0');
        // +4 skips the record's type and length, pointing at the offset field in its data.
        positions.push_back(globals.size() + 4);
        data += '\0';
        data += '\0';
        // Names past the first two are L3, L4 and so on.
        const std::string name = utf16(s == 0   ? "Kiadás"
                                       : s == 1 ? "Más"
                                                : "L" + std::to_string(s + 1));
        // Length in characters, since each UTF-16 unit is two bytes.
        data += static_cast<char>(name.size() / 2);
        data += '\1';  // UTF-16
        data += name;
        record(globals, 0x0085, data);  // BOUNDSHEET
    }
    std::string table;
    // Total and unique string counts, both the number of distinct texts here.
    put32(table, static_cast<std::uint32_t>(strings.size()));
    put32(table, static_cast<std::uint32_t>(strings.size()));
    for (const std::string& text : strings) {
        const std::string wide = utf16(text);
        put16(table, static_cast<unsigned>(wide.size() / 2));
        table += '\1';
        table += wide;
    }
    record(globals, 0x00FC, table);  // SST
    record(globals, 0x000A, "");
    std::string stream = globals;
    size_t lastSheet = 0;
    // Only the first two sheets get substreams. Their offset is the stream size just before they
    // are appended. For later sheets the offset is the stream size minus the second sheet's
    // length, which is the second sheet's start. With 500 bytes of globals and sheets of 300 and
    // 200 bytes, the offsets are 500 and 800, then 1000-200=800 for every further name.
    for (size_t s = 0; s < positions.size(); ++s) {
        std::string at;
        put32(at, static_cast<std::uint32_t>(stream.size() - (s > 1 ? lastSheet : 0)));
        stream.replace(positions[s], 4, at);
        if (s > 1) continue;
        const std::string sheet = sheetStream(s == 0 ? rows : other, sst, shape.sheetEnd);
        lastSheet = sheet.size();
        stream += sheet;
    }
    return stream;
}

// The stream as the only one of a compound file: header, the FAT sectors, one directory
// sector, then the stream's sectors. A stream under 4096 bytes would belong in the mini stream,
// so the workbook is padded to that size.
std::string compoundFile(std::string stream, const XlsShape& shape) {
    if (stream.size() < 4096) stream.resize(4096, '\0');
    // 4096 bytes make 8 sectors; the remainder of a last partial sector is zero-filled.
    const size_t sectors = (stream.size() + 511) / 512;
    stream.resize(sectors * 512, '\0');
    // Each FAT sector maps 128 sectors, its own among them.
    const size_t fatSectors = (sectors + 1 + 126) / 127;
    const std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFat = 0xFFFFFFFD;
    // Layout by sector: FAT sectors 0 to fatSectors-1, the directory right after them, then the
    // stream from directorySector+1 on.
    const auto directorySector = static_cast<std::uint32_t>(fatSectors);

    std::string header;
    header += "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    header.append(16, '\0');  // class id
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);  // little-endian
    put16(header, 9);       // 512-byte sectors
    put16(header, 6);       // 64-byte mini sectors
    header.append(6, '\0');
    put32(header, 0);  // directory sectors (none counted in version 3)
    put32(header, static_cast<std::uint32_t>(fatSectors));
    put32(header, directorySector);
    put32(header, 0);
    put32(header, 4096);  // mini stream cutoff
    put32(header, kEnd);  // no mini FAT
    put32(header, 0);
    put32(header, kEnd);  // no further FAT list
    put32(header, 0);
    // The header holds up to 109 FAT sector numbers, and the unused slots are marked free. That
    // brings the header to 512 bytes (76 fixed bytes plus 436), the size of one sector.
    for (size_t i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? static_cast<std::uint32_t>(i) : kFree);

    // FAT entries in sector order: each FAT sector is marked as FAT, and the directory is a
    // one-sector chain. Stream sector s lies at directorySector+1+s, so its entry points to
    // directorySector+s+2, and the last one ends the chain. Free entries pad the table to whole
    // sectors.
    std::string fat;
    for (size_t i = 0; i < fatSectors; ++i) put32(fat, kFat);
    put32(fat, kEnd);  // the directory
    for (size_t s = 0; s < sectors; ++s)
        put32(fat, s + 1 < sectors ? static_cast<std::uint32_t>(directorySector + s + 2) : kEnd);
    while (fat.size() < fatSectors * 512) put32(fat, kFree);

    // A 128-byte directory entry. It holds the UTF-16 name with its terminator, padded to 64
    // bytes. Then come the name size in bytes, the type, the colour, two empty sibling links, the
    // child, 36 zero bytes, the start sector, the size, and a zero high size. A negative nameBytes
    // means the real size with terminator, or 0 for an empty name.
    auto entry = [](const std::string& name, int type, std::uint32_t child, std::uint32_t start,
                    std::uint32_t size, long nameBytes) {
        std::string e = utf16(name);
        e.append(2, '\0');
        if (nameBytes < 0) nameBytes = name.empty() ? 0 : static_cast<long>(e.size());
        e.resize(64, '\0');
        put16(e, static_cast<unsigned>(nameBytes));
        e += static_cast<char>(type);
        e += '\1';  // black
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(16 + 4 + 16, '\0');  // class id, state bits, times
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    // A negative workbookStart uses the real first stream sector; a hostile shape can set any
    // other.
    const std::uint32_t start = shape.workbookStart >= 0
                                    ? static_cast<std::uint32_t>(shape.workbookStart)
                                    : directorySector + 1;
    std::string directory;
    // A root storage (type 5) with entry 1 as its child, and the Workbook stream (type 2). Two
    // empty entries fill out the 512-byte directory sector (4 × 128).
    directory += entry("Root Entry", 5, 1, kEnd, 0, -1);
    directory += entry("Workbook", 2, 0xFFFFFFFF, start, static_cast<std::uint32_t>(stream.size()),
                       shape.workbookNameBytes);
    directory += entry("", 0, 0xFFFFFFFF, 0, 0, -1);
    directory += entry("", 0, 0xFFFFFFFF, 0, 0, -1);
    // The header takes the first 512 bytes, so sector 0 is the first FAT sector, as the layout
    // above assumes.
    return header + fat + directory + stream;
}

}  // namespace

// With kind 'n', a text that isNumber rejects becomes a shared string. For example, {"CSAVAR",
// "-1"} with 'n' gives kinds 's' and 'n'. Other kinds are kept as given.
std::vector<SheetCell> cellsOf(const std::vector<std::string>& texts, char kind) {
    std::vector<SheetCell> cells;
    for (const std::string& text : texts)
        cells.push_back({kind == 'n' && !isNumber(text) ? 's' : kind, text});
    return cells;
}

// The caller's rows go into sheet2.xml and the fixed sheet into sheet1.xml. The workbook lists the
// caller's sheet first, through rId2. A reader that takes sheets by part name or relationship
// number rather than by the list reads the fixed sheet.
std::map<std::string, std::string> xlsxParts(const SheetCells& rows) {
    std::map<std::string, int> shared;
    std::vector<std::string> strings;
    const SheetCells other = {cellsOf({"Item Number", "Description", "Posting Date", "Qty"}),
                              cellsOf({"IDEGEN", "Nem ez a lap", "2024-01-01", "-99"}, 'n')};
    // The caller's sheet is written first, so its texts take the lowest shared indices.
    const std::string first = sheetXml(rows, shared, strings);
    const std::string second = sheetXml(other, shared, strings);
    std::string sst =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
        std::to_string(strings.size()) + "\">";
    for (size_t i = 0; i < strings.size(); ++i) {
        // The first string in runs with a phonetic guide, as rich text is stored.
        if (i == 0 && strings[i].size() > 1)
            sst += "<si><r><t>" + escaped(strings[i].substr(0, 1)) +
                   "</t></r><r><rPr><b/></rPr><t>" + escaped(strings[i].substr(1)) +
                   "</t></r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></si>";
        else
            sst += "<si><t xml:space=\"preserve\">" + escaped(strings[i]) + "</t></si>";
    }
    sst += "</sst>";
    const std::string ns = "http://schemas.openxmlformats.org/";
    std::map<std::string, std::string> parts;
    parts["[Content_Types].xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"" +
                                   ns +
                                   "package/2006/content-types\"><Default Extension=\"xml\" "
                                   "ContentType=\"application/xml\"/></Types>";
    parts["_rels/.rels"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"" +
                           ns + "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
                           ns +
                           "officeDocument/2006/relationships/officeDocument\" "
                           "Target=\"xl/workbook.xml\"/></Relationships>";
    // The first sheet of the list is the second part, so that the list order counts.
    parts["xl/workbook.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + ns +
        "spreadsheetml/2006/main\" xmlns:r=\"" + ns +
        "officeDocument/2006/relationships\"><workbookPr/><sheets>"
        "<sheet name=\"Kiadás\" sheetId=\"1\" r:id=\"rId2\"/>"
        "<sheet name=\"Más\" sheetId=\"2\" r:id=\"rId1\"/></sheets></workbook>";
    // sheet1's target is relative to xl/, while sheet2's is absolute from the package root, so
    // both forms of target appear.
    parts["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"" + ns +
        "package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        ns +
        "officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" +
        ns +
        "officeDocument/2006/relationships/worksheet\" "
        "Target=\"/xl/worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"" +
        ns +
        "officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"" +
        ns +
        "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "</Relationships>";
    // cellXfs index 1 carries the custom format 164, which 'd' cells select through s="1" in
    // sheetXml.
    parts["xl/styles.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet xmlns=\"" + ns +
        "spreadsheetml/2006/main\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" "
        "formatCode=\"yyyy\\.mm\\.dd\"/></numFmts><cellStyleXfs count=\"1\"><xf "
        "numFmtId=\"0\"/></cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\"/>"
        "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
    parts["xl/sharedStrings.xml"] = sst;
    parts["xl/worksheets/sheet2.xml"] = first;
    parts["xl/worksheets/sheet1.xml"] = second;
    return parts;
}

// Entries are added in map order, which is sorted by name. A failed add discards the archive
// without writing it, and the result is false. zip stays alive until zip_close, because its keep
// holds the buffers libzip reads then.
bool writeZip(const std::string& path, const std::map<std::string, std::string>& parts) {
    int error = 0;
    ZipWriter zip;
    zip.archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip.archive) return false;
    for (const auto& [name, content] : parts) {
        if (!zip.add(name, content)) {
            zip_discard(zip.archive);
            return false;
        }
    }
    return zip_close(zip.archive) == 0;
}

bool writeXlsx(const std::string& path, const SheetCells& rows) {
    return writeZip(path, xlsxParts(rows));
}

std::string xlsBytes(const SheetCells& rows, const XlsShape& shape) {
    const SheetCells other = {cellsOf({"Item Number", "Description", "Posting Date", "Qty"}),
                              cellsOf({"IDEGEN", "Nem ez a lap", "2024-01-01", "-99"}, 'n')};
    return compoundFile(workbookStream(rows, other, shape), shape);
}

// The result is the stream state after flush, so a file that failed to open also gives false.
bool writeXls(const std::string& path, const SheetCells& rows) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << xlsBytes(rows);
    return static_cast<bool>(file.flush());
}

// mkstemp only creates a unique file; it is closed at once because writeZip opens archives by
// path. The file is removed either way, and a failure yields an empty string.
std::string zipBytes(const std::map<std::string, std::string>& parts) {
    char path[] = "/tmp/kerto-zip-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    std::string bytes;
    if (writeZip(path, parts)) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    unlink(path);
    return bytes;
}

namespace {

const char* const kDamaged = "Hibás vagy sérült munkafüzet.";

// The XML workbook with one part put before the rest's.
std::string xlsxWith(const std::string& name, const std::string& content) {
    // The base workbook has one Qty column holding -1, and the given part replaces the part of the
    // same name.
    std::map<std::string, std::string> parts = xlsxParts({cellsOf({"Qty"}), cellsOf({"-1"}, 'n')});
    parts[name] = content;
    return zipBytes(parts);
}

// A part of the XML workbook with a document type declared after its XML declaration.
std::string withDoctype(const std::string& part, const std::string& doctype) {
    // The doctype is spliced in right after the first "?>", the end of the XML declaration that
    // every part built here begins with.
    const size_t prolog = part.find("?>") + 2;
    return part.substr(0, prolog) + doctype + part.substr(prolog);
}

// The opening of a worksheet up to sheetData; each case appends its rows and the closing tags.
const char* const kSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";

}  // namespace

// Each entry is keyed by a file name and built from the workbook's bytes and two strings, some of
// them empty. The binary cases start from a two-row sheet and change one XlsShape field each.
std::map<std::string, HostileWorkbook> hostileWorkbooks() {
    std::map<std::string, HostileWorkbook> out;
    const SheetCells small = {cellsOf({"Item Number", "Qty"}), cellsOf({"CSAVAR", "-1"}, 'n')};

    // The binary workbook's directory entry claims a name of 65,535 bytes: its reader reads
    // that far past a 64-byte buffer on its stack.
    XlsShape longName;
    longName.workbookNameBytes = 65535;
    out["hosszu_nev.xls"] = {xlsBytes(small, longName), kDamaged,
                             "Az Excel munkafüzet nem olvasható: "};
    // Its first sector wraps around 32 bits to the FAT sector.
    XlsShape wrap;
    // 0x800000 sectors of 512 bytes is 2^32 bytes. With the header in front, the sector's offset
    // is (0x800000+1) × 512, which modulo 2^32 is 512, the start of sector 0.
    wrap.workbookStart = 0x800000;
    out["korbe_szektor.xls"] = {xlsBytes(small, wrap),
                                "Az Excel munkafüzetben nincs munkalap: ", ""};
    // Sheets without their end record: the reader keeps their cells but loses its table of them.
    XlsShape noEnd;
    noEnd.sheetEnd = false;
    out["nincs_vege.xls"] = {xlsBytes(small, noEnd), "", ""};
    // More sheets than a 16-bit counter reaches.
    XlsShape many;
    // The globals then hold 65,540 BOUNDSHEETs, and all but the first two point at the second
    // sheet.
    many.sheets = 65540;
    out["sok_lap.xls"] = {xlsBytes(small, many), "", ""};

    // One shared string of 1 MB in 4,000 cells: 4 GB of text from a few kilobytes.
    {
        // Cells carry no r attribute, so their positions come from their order. All 4,000 cells
        // index string 0, which alone fills the string table.
        std::string sheet = kSheetHead;
        for (int r = 1; r <= 40; ++r) {
            sheet += "<row r=\"" + std::to_string(r) + "\">";
            for (int c = 0; c < 100; ++c) sheet += "<c t=\"s\"><v>0</v></c>";
            sheet += "</row>";
        }
        sheet += "</sheetData></worksheet>";
        // xlsxParts({}) leaves the caller's sheet empty; the sheet built here takes its place.
        std::map<std::string, std::string> parts = xlsxParts({});
        parts["xl/sharedStrings.xml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\""
            "http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" +
            std::string(1 << 20, 'A') + "</t></si></sst>";
        parts["xl/worksheets/sheet2.xml"] = sheet;
        out["megosztott.xlsx"] = {
            zipBytes(parts), "A munkafüzet túl nagy: legfeljebb 256 MB szöveg olvasható be.", ""};
    }
    // A cell in the last column (XFD) on each of 8,000 rows: every row 16,384 cells wide.
    {
        std::string sheet = kSheetHead;
        // XFD is column 16,384, so 8,000 such rows span 131,072,000 cells.
        for (int r = 1; r <= 8000; ++r) {
            const std::string n = std::to_string(r);
            sheet += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\"><v>1</v></c></row>";
        }
        sheet += "</sheetData></worksheet>";
        out["xfd.xlsx"] = {xlsxWith("xl/worksheets/sheet2.xml", sheet),
                           "A munkafüzet túl nagy: legfeljebb 2 000 000 cella olvasható be.", ""};
    }
    // Entities of an internal subset, each ten of the one before: a kilobyte becomes gigabytes.
    {
        std::string doctype =
            "<!DOCTYPE worksheet [<!ENTITY a0 \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\">";
        // Each entity a1 to a9 repeats the one before ten times, so &a9; stands for 10^9 copies of
        // a0.
        for (int i = 1; i <= 9; ++i) {
            doctype += "<!ENTITY a" + std::to_string(i) + " \"";
            for (int j = 0; j < 10; ++j) doctype += "&a" + std::to_string(i - 1) + ";";
            doctype += "\">";
        }
        doctype += "]>";
        const std::string sheet = withDoctype(
            std::string(kSheetHead) +
                "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&a9;</t></is></c></row>"
                "</sheetData></worksheet>",
            doctype);
        out["entitas.xlsx"] = {xlsxWith("xl/worksheets/sheet2.xml", sheet), kDamaged, ""};
    }
    // A document type declared in any part, even without entities.
    const std::map<std::string, std::string> plain = xlsxParts({cellsOf({"Qty"})});
    const struct {
        const char* file;
        const char* part;
    } doctypes[] = {{"dtd_rels.xlsx", "_rels/.rels"},
                    {"dtd_konyv.xlsx", "xl/workbook.xml"},
                    {"dtd_konyv_rels.xlsx", "xl/_rels/workbook.xml.rels"},
                    {"dtd_szovegek.xlsx", "xl/sharedStrings.xml"},
                    {"dtd_stilus.xlsx", "xl/styles.xml"},
                    {"dtd_lap.xlsx", "xl/worksheets/sheet2.xml"}};
    for (const auto& d : doctypes)
        out[d.file] = {xlsxWith(d.part, withDoctype(plain.at(d.part), "<!DOCTYPE x>")), kDamaged,
                       ""};
    return out;
}

}  // namespace kerto::test
