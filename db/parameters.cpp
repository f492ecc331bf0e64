/*
 * Reads and writes the system parameters kept as rows of sys07, keyed by SYS07_01, with the type,
 * value and description in SYS07_02 to SYS07_04. parameter reads one row through a scratch cursor
 * and can update and commit it. readSystemParameters reads the whole table once into a
 * SystemParameters, and loadSystemParameters also pushes the values into settings and named
 * buffers. seedParameters inserts the built-in defaults that have no row, leaves existing rows as
 * they are, and commits once at the end.
 */
#include "db/parameters.h"

#include <cstdlib>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "platform/paths.h"
#include "rtl/clock.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

const char* kTable = "sys07";

// Builds the where condition on the key column: the backticks are rewritten to the connection's
// quote character, and the key goes through quoteValue.
std::string keyCondition(const Connection& connection, const std::string& key) {
    return rewriteQuotes("`SYS07_01` = ", connection.quoteChar()) + quoteValue(key);
}

// The declared width of a sys07 column, looked up in the dictionary by table and field name.
size_t fieldWidth(const char* field) {
    int table = tableNumber(kTable);
    return tableDef(table)->fields[fieldIndex(table, field)].width;
}

// The accounting period of a new database is the year it is made in.
std::string defaultValue(const ParameterDefault& d) {
    // Only the two period keys get a value from today's date: the first four characters of the ISO
    // date (the year) followed by 0101 or 1231. Every other key keeps its table value.
    const std::string key = d.key;
    if (key != "KID_START" && key != "KID_END") return d.value;
    const std::string year = todayIso().substr(0, 4);
    return year + (key == "KID_START" ? "0101" : "1231");
}

}  // namespace

// A function-local static, built once on first use and shared by every caller; seedParameters
// walks it in this order.
const std::vector<ParameterDefault>& parameterDefaults() {
    // Paths point below ~/Kerto/ on this platform; "~" is expanded where a path is used.
    static const std::vector<ParameterDefault> defaults = {
        {"TBLH_WRITE", "Color", "0", "Táblázat fejléc írásszín"},
        {"TBLH_BACK", "Color", "12632256", "Táblázat fejléc háttérszín"},
        {"TBLH_LIGHT", "Color", "16777215", "Táblázat fejléc fény színe"},
        {"HELP_FONT", "Font", "Terminal", "Help táblázatok karaktere"},
        {"TBL_FONT", "Font", "Terminal", "Törzs táblázatok karaktere"},
        {"TBL_CURWR", "Color", "16777215", "Táblázatkurzor írás"},
        {"TBL_CURB", "Color", "8421440", "Táblázatkurzor háttér"},
        {"PRINT_FONT", "Font", "Courier New", "Nyomtatásnál használt betű"},
        {"HUMOR", "Char", "1", "Induláskor humor 1-igen, 0-nem"},
        {"SET_CEGNEV", "Char", "", "Program tulajdonos neve"},
        {"SET_VAROS", "Char", "", "Város"},
        {"SET_UTCA", "Char", "", "Utca"},
        {"SET_IRSZ", "Char", "", "Irányítószám"},
        {"SET_TELEFO", "Char", "", "Telefon"},
        {"SET_TELEFA", "Char", "", "Telefax"},
        {"SET_BANK", "Char", "", "Bankszám"},
        {"SET_ADO", "Char", "", "Adószám"},
        {"SET_SEARCH", "Char", "SUB", "FIRST|SUB keresési mód"},
        {"OEMTOANSI", "Char", "0", "Konverzió 1-igen, 0-nem"},
        {"SZLPLD", "Char", "2", "Szállítólevél példányszám"},
        {"SZAMLAPLD", "Char", "2", "Számla példányszám"},
        {"EGYRAKTAR", "Char", "0001", "Alapértelmezett raktárkód"},
        {"KTGPLD", "Char", "2", "Költségvetés példányszám"},
        {"LELTHIANY", "Char", "xxxxxxxx", "Leltár hiány ellenszámla"},
        {"LELTTOBB", "Char", "yyyyyyyy", "Leltár többlet ellenszámla"},
        {"FK_KONYVM", "Char", "5", "Könyvelési mód 5 vagy 6-7"},
        {"FK_NAPLO", "Char", "", "Főkönyvi feladás naplója (c3)"},
        {"FK_TETELES", "Char", "1", "Tételes főkönyvi feladás"},
        {"EGYSZERU", "Char", "0", "Egyszerűsített nyilvántartás"},
        {"AUTO", "Char", "0", "Autókereskedelem (bőv. sz.)"},
        {"ZAVI", "Char", "0", "Egyszerüsített felvitelek"},
        {"ZAVI_JJ_X", "Char", "10", "Jótállási jegy x-koor."},
        {"ZAVI_JJ_Y", "Char", "2", "Jótállási jegy y-koor."},
        {"ZAVI_JJ_OR", "Char", "LANDSCAPE", "Jótállási jegy orient."},
        {"ZAVI_JJFON", "Font", "Courier", "Jótállási jegy karaktertípus"},
        {"ZAVI_ANON", "Char", "00001", "Anonim kiadás vevő azonosító"},
        {"ZAVI_AUTOB", "Char", "0", "Automatikus nyomógomb Szl."},
        {"PENZTARBIZ", "Char", "0", "Sz-nál pénztárbizonylat pld."},
        {"LOG", "Char", "0", "Logol-ja a programot."},
        {"UNIX_IMP", "File", "~/Kerto/import/*.dbf", "UNIX rendelés file hely '*.dbf'"},
        {"UNIX_RAKT", "Char", "0001", "UNIX aktuális raktár"},
        {"UNIX_SZALL", "Char", "00000", "UNIX szállító"},
        {"ONLINEAPP", "Char", "1", "Adatbevitel közben T-felv."},
        {"PENZTARBE", "Char", "0", "Nyitó bevételi pénztár"},
        {"PENZTARKI", "Char", "0", "Nyitó kiadási pénztár"},
        {"CSOPORTOK", "Char", "0", "Terméktörzsben cs.kód haszn."},
        {"ALAPMEGJ", "Char", "", "Számlánál alapmegjegyzés"},
        {"ELSZAR", "Char", "BT_10", "Elszámoló ár (BT_06, BT_10)"},
        {"SZELESSEG", "Char", "80", "Számla szélesség 80, 132"},
        {"BEVETELLEN", "Char", "*454", "Bevét tételek ellenszámlája"},
        {"DAVADUD", "Char", "0", "Módosított kivét, terméktözs"},
        {"MEGREND", "Char", "0", "Megr. kezelése bevétnél"},
        {"UJSZAMLA", "Char", "1", "Új számlaformátum"},
        {"GETCOLOR", "Char", "1", "Színes adatbevitel"},
        {"GETFONT", "Font", "Courier New", "Adatbev. használt betű"},
        {"GETFONTT", "Font", "BOLD", "Betűtípus"},
        {"KTG_EXPORT", "File", "~/Kerto/export/", "Költségvetés lista export dir-je."},
        {"KARTON_EXP", "File", "~/Kerto/export/", "Összesített karton export dir-je."},
        {"KID_START", "Dátum", "20050101", "Kezdő könyvelési időszak"},
        {"KID_END", "Dátum", "20051231", "Záró könyvelési időszak"},
        {"KI_IMP", "Dir", "~/Kerto/import/", "Kiadás bizonylat import"},
        {"KI_XLS", "Char", "Munkalap7", "XLS-import táblanév"},
        {"T110_REN", "File", "Termék.xls", "Termék átnevezés import fájl"},
        {"PRG_VER", "Char", "1.62", "Adatbázis verzió"},
        {"PRG_ID", "Char", "KERTOPRG", "Kezelő program"},
        {"BIZ_DIR", "Dir", "~/Kerto/import/", "Bizonylat import könyvtár"},
        {"BIZ_XLS", "Char", "Munkalap", "Bizonylat import táblanév"},
        {"BIZ_FN", "File", "Bizonylat-import.xls", "Bizonylat import fájlnév"},
        {"RA_PARTKI", "Char", "", "Raktárközi átadás kiadás partn"},
        {"RA_PARTBE", "Char", "", "Raktárközi átadás bevétel part"},
    };
    return defaults;
}

// Only a leading "~" alone or followed by "/" is replaced: "~/Kerto/export/" becomes the home
// directory plus "/Kerto/export/", while "~user/x" and relative paths come back unchanged.
std::string expandHome(const std::string& path) {
    if (path == "~") return homeDirectory();
    if (path.rfind("~/", 0) == 0) return homeDirectory() + path.substr(1);
    return path;
}

std::string parameter(Connection& connection, const std::string& key, const std::string& newType,
                      const std::string& newValue, const std::string& newDescription) {
    std::string sql =
        std::string("select * from ") + kTable + " where " + keyCondition(connection, key);
    // The scratch cursor on the key's row is held by a CursorGuard for the length of the call.
    CursorGuard guard{connection, connection.openScratchCursor(sql)};
    Cursor& c = *guard.cursor;
    // A row counts as found only when the cursor opened without error and has columns; any other
    // status reads as a missing key.
    bool found = c.status() == 0 && c.columnCount() > 0;
    std::string value = found ? trim(c.field("SYS07_03")) : std::string();
    // A missing key returns empty and creates no row, even when new values were given.
    if (!found) return value;
    if (!newType.empty()) c.setField("SYS07_02", newType);
    if (!newValue.empty()) c.setField("SYS07_03", newValue);
    if (!newDescription.empty()) c.setField("SYS07_04", newDescription);
    // Only a new value leads to a write; a new type or description given alone is set on the
    // cursor and not stored.
    if (newValue.empty()) return value;
    std::string condition = keyCondition(connection, key);
    // The update is limited to the same key condition. On failure the transaction is rolled back
    // and the old value is still returned.
    if (!odbcOk(write(c, kTable, kWriteUpdate, &condition))) {
        connection.rollback();
        return value;
    }
    // A failed commit also rolls back and leaves the live buffer as it was, so the buffer changes
    // only after the table accepted the value.
    if (!odbcOk(connection.commit())) {
        connection.rollback();
        return value;
    }
    // Readers of the live buffer see the new value at once.
    if (auto buffer = textBuffer(key)) *buffer = newValue;
    return value;
}

std::string SystemParameters::value(const std::string& key) const {
    auto it = rows.find(key);
    return it == rows.end() ? std::string() : it->second;
}

// strtold parses the leading number: "1" and "0.5" are on, while "0", an empty or missing row, and
// text such as "igen" give 0 and are off.
bool SystemParameters::switchOn(const std::string& key) const {
    return std::strtold(value(key).c_str(), nullptr) != 0;
}

int readSystemParameters(Connection& connection, SystemParameters& out) {
    std::vector<std::vector<std::string>> read;
    const int rc = connection.queryRows(
        rewriteQuotes("select `SYS07_01`, `SYS07_03` from `sys07`", connection.quoteChar()), read);
    // SQL_NO_DATA means an empty sys07 and is not an error; the members keep their defaults.
    if (!odbcOk(rc) && rc != SQL_NO_DATA) return 0;
    for (const auto& row : read)
        if (row.size() >= 2) out.rows[trim(row[0])] = trim(row[1]);
    // Copies a row into a member only when the key exists, so a missing row keeps the member's
    // default while an existing empty row clears it.
    auto text = [&out](const char* key, std::string& member) {
        if (out.rows.count(key)) member = out.value(key);
    };
    text("EGYRAKTAR", out.defaultWarehouse);
    out.simplifiedRecords = out.switchOn("EGYSZERU");
    // Every value other than exactly "BT_06", including a missing row or "BT_07", selects BT_10.
    out.valuationColumn = out.value("ELSZAR") == "BT_06" ? "BT_06" : "BT_10";
    out.referenceNumbers = out.switchOn("DAVADUD");
    out.ordersOnReceipts = out.switchOn("MEGREND");
    text("KID_START", out.periodStart);
    text("KID_END", out.periodEnd);
    // A missing row offers the append, as the switch's default does.
    if (out.rows.count("ONLINEAPP")) out.appendFromLookups = out.switchOn("ONLINEAPP");
    text("KI_XLS", out.issueImportSheet);
    // A missing KI_IMP gives an empty folder, since value returns empty and expandHome leaves it
    // so.
    out.issueImportFolder = expandHome(out.value("KI_IMP"));
    text("PRINT_FONT", out.printFont);
    return 1;
}

SystemParameters loadSystemParameters(Connection& connection) {
    SystemParameters parameters;
    // The read result is not checked: on failure the members keep their defaults and every value
    // passed on below is empty.
    readSystemParameters(connection, parameters);
    setting(kSetDeleted, "1");
    setting(kSetOemToAnsi, parameters.value("OEMTOANSI"));
    // Each listed key is copied into the named buffer of the same name, which parameter later
    // updates when it writes a value.
    for (const char* key :
         {"TBLH_WRITE", "TBLH_BACK", "TBLH_LIGHT", "TBL_CURWR", "TBL_CURB", "HELP_FONT", "TBL_FONT",
          "PRINT_FONT", "HUMOR", "SZLPLD", "SZAMLAPLD", "KTGPLD", "EGYRAKTAR", "EGYSZERU", "AUTO",
          "PENZTARBIZ", "ONLINEAPP", "ELSZAR"})
        setText(key, parameters.value(key));
    // An empty parameter leaves its setting as it was.
    const std::pair<const char*, int> company[] = {
        {"SET_CEGNEV", kSetCegnev}, {"SET_VAROS", kSetVaros},    {"SET_UTCA", kSetUtca},
        {"SET_IRSZ", kSetIrsz},     {"SET_TELEFO", kSetTelefon}, {"SET_TELEFA", kSetTelefax},
        {"SET_BANK", kSetBankszam}, {"SET_ADO", kSetAdoszam}};
    for (const auto& [key, index] : company) setting(index, parameters.value(key));
    return parameters;
}

std::string parameterValue(Connection& connection, const std::string& key) {
    return parameter(connection, key);
}

// The cursor over all of sys07 serves only as a row buffer for the inserts. An empty table
// (SQL_NO_DATA) is fine; any other error status gives -1 before anything is written.
int seedParameters(Connection& connection, int* failures) {
    CursorGuard guard{connection,
                      connection.openScratchCursor(std::string("select * from ") + kTable)};
    Cursor& c = *guard.cursor;
    if (c.status() != 0 && c.status() != SQL_NO_DATA) return -1;
    int inserted = 0;
    for (const ParameterDefault& d : parameterDefaults()) {
        // Keys that already have a row are skipped, so a rerun inserts nothing and stored values
        // are kept.
        if (connection.count(kTable, keyCondition(connection, d.key)) != 0) continue;
        // Clearing first keeps the fields of the previous insert out of this one.
        c.clearFields();
        c.setField("SYS07_01", d.key);
        c.setField("SYS07_02", d.type);
        c.setField("SYS07_03", defaultValue(d));
        // A few descriptions are longer than their column; they are stored shortened.
        c.setField("SYS07_04", std::string(cutChars(d.description, fieldWidth("SYS07_04"))));
        // A refused insert is counted and the loop goes on. All inserts share the single commit
        // below, whose failure rolls back every one and returns -1.
        if (odbcOk(write(c, kTable, kWriteInsert, nullptr)))
            ++inserted;
        else if (failures)
            ++*failures;
    }
    if (!odbcOk(connection.commit())) {
        connection.rollback();
        return -1;
    }
    return inserted;
}

}  // namespace kerto
