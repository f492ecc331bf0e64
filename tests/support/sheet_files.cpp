#include "tests/support/sheet_files.h"

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>

#include "rtl/utf8.h"

namespace kerto::test {
namespace {

bool isNumber(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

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
            const std::string ref = " r=\"" + columnName(c) + std::to_string(r + 1) + "\"";
            if (cell.kind == 's') {
                auto [it, added] = shared.emplace(cell.text, static_cast<int>(strings.size()));
                if (added) strings.push_back(cell.text);
                xml += "<c" + ref + " t=\"s\"><v>" + std::to_string(it->second) + "</v></c>";
            } else if (cell.kind == 'i') {
                xml +=
                    "<c" + ref + " t=\"inlineStr\"><is><t>" + escaped(cell.text) + "</t></is></c>";
            } else if (cell.kind == 'd') {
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
void record(std::string& out, unsigned type, const std::string& data) {
    put16(out, type);
    put16(out, static_cast<unsigned>(data.size()));
    out += data;
}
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
std::string xf(unsigned format) {
    std::string data;
    put16(data, 0);       // font
    put16(data, format);  // number format: 0 General, 14 a date
    put16(data, 0x0001);  // locked cell
    data.append(14, '\0');
    return data;
}

std::string sheetStream(const SheetCells& rows, const std::map<std::string, unsigned>& sst) {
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
                put32(data, sst.at(cell.text));
                record(out, 0x00FD, data);  // LABELSST
            } else {
                put16(data, cell.kind == 'd' ? 1 : 0);
                const double value = std::strtod(cell.text.c_str(), nullptr);
                char bytes[8];
                std::memcpy(bytes, &value, 8);
                data.append(bytes, 8);
                record(out, 0x0203, data);  // NUMBER
            }
        }
    }
    record(out, 0x000A, "");
    return out;
}

std::string workbookStream(const SheetCells& rows, const SheetCells& other) {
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
    // The two sheets' positions are known once the globals' length is: fill them in after.
    const char* names[] = {"Kiadás", "Más"};
    size_t positions[2];
    for (int s = 0; s < 2; ++s) {
        std::string data(4, '\0');
        positions[s] = globals.size() + 4;
        data += '\0';
        data += '\0';
        const std::string name = utf16(names[s]);
        data += static_cast<char>(name.size() / 2);
        data += '\1';  // UTF-16
        data += name;
        record(globals, 0x0085, data);  // BOUNDSHEET
    }
    std::string table;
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
    for (int s = 0; s < 2; ++s) {
        std::string at;
        put32(at, static_cast<std::uint32_t>(stream.size()));
        stream.replace(positions[s], 4, at);
        stream += sheetStream(s == 0 ? rows : other, sst);
    }
    return stream;
}

// The stream as the only one of a compound file: header, one FAT sector, one directory sector,
// then the stream's sectors. A stream under 4096 bytes would belong in the mini stream, so the
// workbook is padded to that size.
std::string compoundFile(std::string stream) {
    if (stream.size() < 4096) stream.resize(4096, '\0');
    const size_t sectors = (stream.size() + 511) / 512;
    stream.resize(sectors * 512, '\0');
    const std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFat = 0xFFFFFFFD;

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
    put32(header, 1);  // FAT sectors
    put32(header, 1);  // first directory sector
    put32(header, 0);
    put32(header, 4096);  // mini stream cutoff
    put32(header, kEnd);  // no mini FAT
    put32(header, 0);
    put32(header, kEnd);  // no further FAT list
    put32(header, 0);
    put32(header, 0);  // the FAT is sector 0
    for (int i = 1; i < 109; ++i) put32(header, kFree);

    std::string fat;
    put32(fat, kFat);
    put32(fat, kEnd);  // the directory
    for (size_t s = 0; s < sectors; ++s)
        put32(fat, s + 1 < sectors ? static_cast<std::uint32_t>(s + 3) : kEnd);
    while (fat.size() < 512) put32(fat, kFree);

    auto entry = [](const std::string& name, int type, std::uint32_t child, std::uint32_t start,
                    std::uint32_t size) {
        std::string e = utf16(name);
        e.append(2, '\0');
        const unsigned nameBytes = name.empty() ? 0 : static_cast<unsigned>(e.size());
        e.resize(64, '\0');
        put16(e, nameBytes);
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
    std::string directory;
    directory += entry("Root Entry", 5, 1, kEnd, 0);
    directory += entry("Workbook", 2, 0xFFFFFFFF, 2, static_cast<std::uint32_t>(stream.size()));
    directory += entry("", 0, 0xFFFFFFFF, 0, 0);
    directory += entry("", 0, 0xFFFFFFFF, 0, 0);
    return header + fat + directory + stream;
}

}  // namespace

std::vector<SheetCell> cellsOf(const std::vector<std::string>& texts, char kind) {
    std::vector<SheetCell> cells;
    for (const std::string& text : texts)
        cells.push_back({kind == 'n' && !isNumber(text) ? 's' : kind, text});
    return cells;
}

bool writeXlsx(const std::string& path, const SheetCells& rows) {
    int error = 0;
    ZipWriter zip;
    zip.archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip.archive) return false;
    std::map<std::string, int> shared;
    std::vector<std::string> strings;
    const SheetCells other = {cellsOf({"Item Number", "Description", "Posting Date", "Qty"}),
                              cellsOf({"IDEGEN", "Nem ez a lap", "2024-01-01", "-99"}, 'n')};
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
    const bool written =
        zip.add("[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"" + ns +
                    "package/2006/content-types\"><Default Extension=\"xml\" "
                    "ContentType=\"application/xml\"/></Types>") &&
        zip.add("_rels/.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"" + ns +
                    "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + ns +
                    "officeDocument/2006/relationships/officeDocument\" "
                    "Target=\"xl/workbook.xml\"/></Relationships>") &&
        // The first sheet of the list is the second part, so that the list order counts.
        zip.add("xl/workbook.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + ns +
                    "spreadsheetml/2006/main\" xmlns:r=\"" + ns +
                    "officeDocument/2006/relationships\"><workbookPr/><sheets>"
                    "<sheet name=\"Kiadás\" sheetId=\"1\" r:id=\"rId2\"/>"
                    "<sheet name=\"Más\" sheetId=\"2\" r:id=\"rId1\"/></sheets></workbook>") &&
        zip.add("xl/_rels/workbook.xml.rels",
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
                    "</Relationships>") &&
        zip.add("xl/styles.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet xmlns=\"" + ns +
                    "spreadsheetml/2006/main\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" "
                    "formatCode=\"yyyy\\.mm\\.dd\"/></numFmts><cellStyleXfs count=\"1\"><xf "
                    "numFmtId=\"0\"/></cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\"/>"
                    "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>") &&
        zip.add("xl/sharedStrings.xml", sst) && zip.add("xl/worksheets/sheet2.xml", first) &&
        zip.add("xl/worksheets/sheet1.xml", second);
    if (!written) {
        zip_discard(zip.archive);
        return false;
    }
    return zip_close(zip.archive) == 0;
}

bool writeXls(const std::string& path, const SheetCells& rows) {
    const SheetCells other = {cellsOf({"Item Number", "Description", "Posting Date", "Qty"}),
                              cellsOf({"IDEGEN", "Nem ez a lap", "2024-01-01", "-99"}, 'n')};
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << compoundFile(workbookStream(rows, other));
    return static_cast<bool>(file.flush());
}

}  // namespace kerto::test
