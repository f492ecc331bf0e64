/*
 * Seeds a database with the rows the program needs before first use, after its schema has been
 * checked. setUpDatabase runs checkSchema, then the parameter seed, then a chain of seeds over
 * static tables held here: document kinds (t107), master rows, the menu with quotes and
 * administrator rights, printers, list definitions and help texts. Most seeds look up each starter
 * row by its key with Connection::count and insert only those missing, so a rerun on a filled
 * database inserts nothing; master rows and quotes go only into empty tables. Each seed returns
 * its inserted count or -1, adds refused inserts to one shared failure counter, and the seeds
 * written here commit their own work.
 */
#include "frame/database_setup.h"

#include <algorithm>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "frame/login.h"
#include "frame/users.h"
#include "lists/starter_lists.h"

namespace kerto {

// Built once on the first call; seedStarterRows inserts the kinds in this order, and each third
// value is one of the directions listed with StarterKind.
const std::vector<StarterKind>& starterKinds() {
    static const std::vector<StarterKind> kinds = {
        {"01", "Bevét bizonylat", "1"},
        {"04", "Kiadás", "2"},
        {"06", "Visszavét", "1"},
        {"07", "Leltári többlet", "1"},
        {"08", "Leltári hiány", "2"},
        {"11", "Számla", "2"},
        {"12", "Megrendelés", "0"},
        {"20", "Szállítólevél", "2"},
        {"23", "Költségvetés", "0"},
        {"53", "Számla (egyedi)", "0"},
        {"91", "Tétel sorszám", "0"},
        {"92", "Főkönyvi feladás sorszám", "0"},
        {"93", "Pénztári tétel sorszám", "0"},
        {"51", "Bevételi pénztárbizonylat", "0"},
        {"52", "Kiadási pénztárbizonylat", "0"},
    };
    return kinds;
}

// The scratch cursor serves twice: its status shows whether t107 can be read at all, and it is
// reused as the insert buffer for every missing kind. An empty table is no error, since its
// no-data status passes the check.
int seedStarterRows(Connection& connection, int* failures) {
    Cursor* c = connection.openScratchCursor("select * from t107");
    if (c->status() != 0 && !odbcNoData(c->status())) {
        connection.closeCursor(c);
        return -1;
    }
    int inserted = 0;
    for (const StarterKind& k : starterKinds()) {
        // With a backtick as the connection's quote character, the condition for kind "01" is
        // `T107_01` = followed by quoteValue's literal of 01; rewriteQuotes swaps the backticks
        // for whatever quote character the connection uses.
        std::string condition =
            rewriteQuotes("`T107_01` = ", connection.quoteChar()) + quoteValue(k.code);
        // A kind whose code already has a row is skipped, so a kind the user renamed keeps its own
        // name; a negative count also skips the kind without adding to failures.
        if (connection.count("t107", condition) != 0) continue;
        // Clearing first keeps the previous kind's values out of this row; T107_04 is set to "0"
        // for every kind inserted.
        c->clearFields();
        c->setField("T107_01", k.code);
        c->setField("T107_02", k.name);
        c->setField("T107_03", k.direction);
        c->setField("T107_04", "0");
        // A refused insert does not stop the loop; it is only tallied when the caller passed a
        // counter.
        if (odbcOk(write(*c, "t107", kWriteInsert, nullptr)))
            ++inserted;
        else if (failures)
            ++*failures;
    }
    connection.closeCursor(c);
    // The inserts become visible only with this commit; when it fails they are rolled back and the
    // seed reports -1, even if every insert succeeded.
    if (!odbcOk(connection.commit())) {
        connection.rollback();
        return -1;
    }
    return inserted;
}

// Values are positional: seedMasterRows writes values[i] into the i-th field of the table's
// dictionary definition, so each row must follow that field order.
const std::vector<StarterMasterRow>& starterMasterRows() {
    static const std::vector<StarterMasterRow> rows = {
        {kT108, {"0001", "Központi raktár"}},
        {kT112, {"01", "Készpénz"}},
        {kT112, {"02", "Átutalás"}},
        {kT106, {"1", "Általános", "27"}},
        {kT106, {"2", "Kedvezményes", "18"}},
        {kT106, {"3", "Kedvezményes", "5"}},
        {kT106, {"4", "Mentes", "0"}},
        // An item's empty groups are padded to "0000", which must exist for it to be stored.
        {kT114, {"0000", "Általános"}},
        {kT115, {"0000", "0000", "Általános"}},
    };
    return rows;
}

int seedMasterRows(Connection& connection, int* failures) {
    // Which tables are empty is settled before anything is inserted.
    std::vector<int> counted;
    std::vector<int> empty;
    // Counting every table before the first insert matters for tables with several starter rows:
    // kT112 has two, and checking per row would find it non-empty after "01" went in and skip
    // "02".
    for (const StarterMasterRow& r : starterMasterRows()) {
        // kT106 appears four times but is counted once; `counted` records each table already
        // asked.
        if (std::find(counted.begin(), counted.end(), r.table) != counted.end()) continue;
        counted.push_back(r.table);
        const long existing = connection.count(tableName(r.table), "");
        // A count error ends the seed before any insert, so no table is seeded while another one
        // could not be read.
        if (existing < 0) return -1;
        if (existing == 0) empty.push_back(r.table);
    }
    int inserted = 0;
    for (const StarterMasterRow& r : starterMasterRows()) {
        // Only tables found empty get their rows, so rows the user deleted from a table in use are
        // not brought back.
        if (std::find(empty.begin(), empty.end(), r.table) == empty.end()) continue;
        const TableDef* def = tableDef(r.table);
        // A writer cursor is opened for each row through CursorGuard; a failed open ends the seed
        // with -1 before the commit is reached.
        CursorGuard row{connection, connection.openWriter(def->name)};
        if (!row.cursor) return -1;
        // The loop runs over the row's own values only, so fields after them get no value here;
        // kT115's first value lands in the main group's field, its second in the subgroup key's.
        for (std::size_t i = 0; i < r.values.size(); ++i)
            row->setField(def->fields[i].name, r.values[i]);
        if (odbcOk(write(*row.cursor, def->name, kWriteInsert, nullptr)))
            ++inserted;
        else if (failures)
            ++*failures;
    }
    // One commit covers the rows of every master table; on failure they are all rolled back.
    if (!odbcOk(connection.commit())) {
        connection.rollback();
        return -1;
    }
    return inserted;
}

// Entries are keyed by their code and position pair: seedStarterMenu skips any whose pair already
// has a sys01 row, so captions or calls the user changed survive a rerun. Each command number goes
// to SYS01_05 and, for entries inserted, into the administrator's rights row.
const std::vector<StarterMenuEntry>& starterMenu() {
    static const std::vector<StarterMenuEntry> menu = {
        {"0100000000", "&Törzsadatok", "01", "", 1, ""},
        {"0100000000", "&Bizonylatok", "02", "", 2, ""},
        {"0100000000", "&Listák", "03", "", 3, ""},
        {"0100000000", "&Karbantartás", "04", "", 4, ""},
        {"0100000000", "B&eállítások", "05", "", 5, ""},
        // The receipts with their lines and payments, the issues with their lines, the change
        // of a receipt line by its number and position, and the import of issues.
        {"0102000000", "Bevét bizonylatok", "01", "LISTA_BR3(200;201;202,LISTA_BR3)", 20, ""},
        {"0102000000", "Kiadások", "03", "LISTA_BR2(210,211)", 21, ""},
        {"0102000000", "Bevét tétel módosítás", "04", "T010_BEVETUP()", 26, ""},
        {"0102000000", "Kiadás import", "05", "T010_KIIMP()", 27, ""},
        // The prints of receipts and issues; the documents' own entries come before them.
        {"0102000000", "Bevét nyomtatás", "20", "P21_BIZONYLAT(01)", 28, ""},
        {"0102000000", "Kiadás nyomtatás", "21", "P21_BIZONYLAT(04)", 29, ""},
        {"0103000000", "Listagenerátor", "01", "LISTA_BR2(900,901)", 31, ""},
        {"0103000000", "Költségnemek termékei", "02", "LISTA_BR2(110,111)", 32, ""},
        {"0103000000", "Költséghelyek termékei", "03", "LISTA_BR2(112,113)", 33, ""},
        {"0103000000", "Termékcsoportok", "04", "LISTA_BR3(120;121;122,LISTA_BR3)", 34, ""},
        {"0103000000", "Raktárkészlet", "05", "LISTA_BR2(130,131)", 35, ""},
        {"0103000000", "Bizonylatok tételekkel", "06", "LISTA_BR2(140,141)", 36, ""},
        {"0104000000", "&Táblák és paraméterek ellenőrzése", "01", "SYSPARELL()", 41,
         "ELLENOR.PNG"},
        {"0104000000", "Készletek újraszámolása", "03", "T010_RECALC()", 43, ""},
        {"0104000000", "Nettó, bruttó összeg újraszámolása", "04", "T010_RECALCH()", 44, ""},
        {"0104000000", "Készlet helyreállítás", "05", "KESZLET_REPAIR()", 45, ""},
        {"0104000000", "Zárás", "06", "ZARAS()", 46, ""},
        {"0104000000", "Adatbázis ellenőrzés", "07", "KONYV_ELLENOR()", 47, ""},
        {"0102000000", "Leltár zárás", "02", "LELTARZARAS()", 22, ""},
        {"0102000000", "Leltár", "10", "LISTA_BR1(150,TORZS)", 23, ""},
        {"0102000000", "Leltártöbblet", "11", "LISTA_BR2(151,152)", 24, ""},
        {"0102000000", "Leltárhiány", "12", "LISTA_BR2(153,154)", 25, ""},
        {"0103000000", "Készletérték nyilvántartás", "07", "P2A_KESZLETERT()", 37, ""},
        {"0103000000", "Készletérték átlagáron", "08", "P26_KESZLETERT()", 38, ""},
        {"0105000000", "&Jelszó változtatás", "01", "PASSWORD()", 51, "JELSZO.PNG"},
        {"0105000000", "&Felhasználók és jogok", "02", "USERDEF()", 52, ""},
        {"0100000000", "&Súgó", "06", "", 6, ""},
        {"0106000000", "A program használata", "01", "HELPTXT(KERTO)", 61, ""},
        // The master tables, each in the generic maintenance browser.
        {"0101000000", "Raktárak", "01", "TORZS(t108,TORZS)", 101, ""},
        {"0101000000", "Terméktörzs", "02", "TORZS(t110,TORZS)", 102, ""},
        {"0101000000", "Vevőtörzs", "03", "TORZS(t111,TORZS)", 103, ""},
        {"0101000000", "ÁFA kulcsok", "04", "TORZS(t106,TORZS)", 104, ""},
        {"0101000000", "VTSZ/SZJ számok", "05", "TORZS(t109,TORZS)", 105, ""},
        {"0101000000", "Bizonylat fajták", "06", "TORZS(t107,TORZS)", 106, ""},
        {"0101000000", "Fizetési módok", "07", "TORZS(t112,TORZS)", 107, ""},
        {"0101000000", "Főkönyvi számok", "08", "TORZS(t004,TORZS)", 108, ""},
        {"0101000000", "Költségnemek", "09", "TORZS(t101,TORZS)", 109, ""},
        {"0101000000", "Költséghelyek", "10", "TORZS(t102,TORZS)", 110, ""},
        {"0101000000", "Költségviselők", "11", "TORZS(t104,TORZS)", 111, ""},
        {"0101000000", "Megjegyzések", "12", "TORZS(t113,TORZS)", 112, ""},
        {"0101000000", "Termék főcsoportok", "13", "TORZS(t114,TORZS)", 113, ""},
        {"0101000000", "Termék alcsoportok", "14", "TORZS(t115,TORZS)", 114, ""},
        {"0101000000", "Keretösszegek", "15", "TORZS(t116,TORZS)", 115, ""},
        {"0101000000", "Kártya típusok", "16", "TORZS(t117,TORZS)", 116, ""},
        {"0101000000", "Autó típusok", "17", "TORZS(t120,TORZS)", 117, ""},
        {"0101000000", "Nyitott napok", "18", "TORZS(t122,TORZS)", 118, ""},
        {"0104000000", "&Rendszertáblák", "02", "", 42, ""},
        {"0104020000", "Menü", "01", "TORZS(menu,TORZS)", 421, ""},
        {"0104020000", "Felhasználók", "02", "TORZS(user,TORZS)", 422, ""},
        {"0104020000", "Jogosultságok", "03", "TORZS(rights,TORZS)", 423, ""},
        {"0104020000", "Nyomtatók", "04", "TORZS(printers,TORZS)", 424, ""},
        {"0104020000", "Rendszer paraméterek", "05", "TORZS(syspar,TORZS)", 425, ""},
        {"0104020000", "Szótár", "06", "TORZS(dic,TORZS)", 426, ""},
        {"0104020000", "Súgó szövegek", "07", "TORZS(help,TORZS)", 427, ""},
        {"0104020000", "Lista rendezettségek", "08", "TORZS(lista_r,TORZS)", 428, ""},
        {"0104020000", "Lista indexek", "09", "TORZS(lista_i,TORZS)", 429, ""},
    };
    return menu;
}

// Written one per row into field 1 of sys10, in this order, and only while sys10 has no rows.
const std::vector<const char*>& starterQuotes() {
    static const std::vector<const char*> quotes = {
        "Lassan járj, tovább érsz.",
        "Aki korán kel, aranyat lel.",
        "Sok kicsi sokra megy.",
        "Addig üsd a vasat, amíg meleg.",
        "Ki mint veti ágyát, úgy alussza álmát.",
        "Jobb ma egy veréb, mint holnap egy túzok.",
        "Nem mind arany, ami fénylik.",
        "Ajándék lónak ne nézd a fogát.",
        "Kétszer mérj, egyszer vágj.",
        "Mindenki a maga szerencséjének kovácsa.",
        "Aki másnak vermet ás, maga esik bele.",
        "Ki a kicsit nem becsüli, a nagyot nem érdemli.",
        "Többet ésszel, mint erővel.",
        "Lassú víz partot mos.",
        "Nincsen rózsa tövis nélkül.",
        "Bagoly mondja verébnek, hogy nagyfejű.",
        "Kutyából nem lesz szalonna.",
        "Addig nyújtózkodj, ameddig a takaród ér.",
        "A türelem rózsát terem.",
        "Ki mint él, úgy ítél.",
        "Az idő pénz.",
        "Jó munkához idő kell.",
        "A rend a lelke mindennek.",
        "Aki keres, talál.",
        "Ne igyál előre a medve bőrére.",
        "Sokat akar a szarka, de nem bírja a farka.",
        "Minden kezdet nehéz.",
        "Zsák a foltját megtalálja.",
        "Ki sokat markol, keveset fog.",
        "Amit ma megtehetsz, ne halaszd holnapra.",
        "Ismétlés a tudás anyja.",
        "Lassú víz partot mos, nagy tűz a sok szalmát is megemészti.",
        "Kicsi a bors, de erős.",
        "Minden jó, ha a vége jó.",
        "Eső után köpönyeg.",
    };
    return quotes;
}

namespace {

// The administrator of an existing database may use the menu entries that came with a newer
// program: each entry inserted now gets the administrator's rights row. A new database has no
// administrator yet; its rights come when the administrator is created.
int grantNewEntriesToAdministrator(Connection& connection,
                                   const std::vector<const StarterMenuEntry*>& entries,
                                   int* failures) {
    const std::string& q = connection.quoteChar();
    // Nothing is granted when no entry was inserted or when sys03 has no row for kAdministrator; a
    // failed count, being negative, is treated like a missing administrator.
    if (entries.empty() || connection.count("sys03", rewriteQuotes("`SYS03_01` = ", q) +
                                                         quoteValue(kAdministrator)) <= 0)
        return 0;
    int inserted = 0;
    // One writer serves all rights rows; when it cannot be opened that counts as a single failure
    // and no rights are written, while the menu rows already inserted stay.
    Cursor* rights = connection.openWriter("sys04");
    if (!rights) {
        if (failures) ++*failures;
        return 0;
    }
    for (const StarterMenuEntry* e : entries) {
        // The rights row is keyed by menuPathCode of the entry's code and position, the same pair
        // that identified its menu row.
        const std::string code = menuPathCode(e->code, e->position);
        const std::string condition = rewriteQuotes("`SYS04_01` = ", q) + quoteValue(code) +
                                      rewriteQuotes(" and `SYS04_02` = ", q) +
                                      quoteValue(kAdministrator);
        // A rights row the administrator already has for this entry is kept as it is.
        if (connection.count("sys04", condition) != 0) continue;
        rights->clearFields();
        rights->setField("SYS04_01", code);
        rights->setField("SYS04_02", kAdministrator);
        // Each new rights row carries kAllRights and the entry's command number, written as text.
        rights->setField("SYS04_03", kAllRights);
        rights->setField("SYS04_04", std::to_string(e->command));
        if (odbcOk(write(*rights, "sys04", kWriteInsert, nullptr)))
            ++inserted;
        else if (failures)
            ++*failures;
    }
    // No commit here: these rows become durable with seedStarterMenu's commit, which follows this
    // call.
    connection.closeCursor(rights);
    return inserted;
}

}  // namespace

int seedStarterMenu(Connection& connection, int* failures) {
    const std::string& q = connection.quoteChar();
    int inserted = 0;
    // Inserted entries are remembered by pointer into the static starterMenu vector, which
    // outlives this call, so the grant step can read them afterwards.
    std::vector<const StarterMenuEntry*> added;
    Cursor* menu = connection.openScratchCursor("select * from sys01");
    for (const StarterMenuEntry& e : starterMenu()) {
        // The same key condition as elsewhere, with the quote character put around each column
        // name directly instead of through rewriteQuotes.
        std::string condition = q + "SYS01_01" + q + " = " + quoteValue(e.code) + " and " + q +
                                "SYS01_03" + q + " = " + quoteValue(e.position);
        if (connection.count("sys01", condition) != 0) continue;
        menu->clearFields();
        menu->setField("SYS01_01", e.code);
        menu->setField("SYS01_02", e.caption);
        menu->setField("SYS01_03", e.position);
        menu->setField("SYS01_04", e.call);
        menu->setField("SYS01_05", std::to_string(e.command));
        // The bitmap goes into both SYS01_06 and SYS01_07; an entry without one writes empty text
        // to both.
        menu->setField("SYS01_06", e.bitmap);
        menu->setField("SYS01_07", e.bitmap);
        if (odbcOk(write(*menu, "sys01", kWriteInsert, nullptr))) {
            ++inserted;
            added.push_back(&e);
        } else if (failures) {
            ++*failures;
        }
    }
    connection.closeCursor(menu);
    // Granting after the menu loop means only rows this run inserted get rights; entries that
    // already existed keep whatever rights rows they have.
    inserted += grantNewEntriesToAdministrator(connection, added, failures);
    // The quotes come with a new database only.
    if (connection.count("sys10", "") == 0) {
        // A negative count is not zero, so a sys10 that cannot be counted gets no quotes.
        Cursor* quotes = connection.openScratchCursor("select * from sys10");
        for (const char* text : starterQuotes()) {
            quotes->clearFields();
            quotes->setField(1, text);
            if (odbcOk(write(*quotes, "sys10", kWriteInsert, nullptr)))
                ++inserted;
            else if (failures)
                ++*failures;
        }
        connection.closeCursor(quotes);
    }
    // One commit covers the menu rows, the administrator's rights rows and the quotes; on failure
    // all of them are rolled back and -1 returned.
    if (!odbcOk(connection.commit())) {
        connection.rollback();
        return -1;
    }
    return inserted;
}

// The first printer's eleven codes fill SYS05_03 through SYS05_13 in order; the second has none,
// so those fields stay cleared for it.
const std::vector<StarterPrinter>& starterPrinters() {
    // ESC/P: underline, condensed, bold, italic, double width (each on and off), reset.
    static const std::vector<StarterPrinter> printers = {
        {"01",
         "ESC/P",
         {"chr(27)+\"-\"+chr(1)", "chr(27)+\"-\"+chr(0)", "chr(15)", "chr(18)", "chr(27)+\"E\"",
          "chr(27)+\"F\"", "chr(27)+\"4\"", "chr(27)+\"5\"", "chr(27)+\"W\"+chr(1)",
          "chr(27)+\"W\"+chr(0)", "chr(27)+\"@\""},
         66},
        {"02", "Kódok nélkül", {}, 66},
    };
    return printers;
}

int seedPrinters(Connection& connection, int* failures) {
    // One writer holds every printer row; without it the seed returns -1 before looking at sys05.
    CursorGuard row{connection, connection.openWriter("sys05")};
    if (!row.cursor) return -1;
    int inserted = 0;
    for (const StarterPrinter& p : starterPrinters()) {
        const std::string condition =
            rewriteQuotes("`SYS05_01` = ", connection.quoteChar()) + quoteValue(p.id);
        const long existing = connection.count("sys05", condition);
        // A failed count returns -1 at once, before the commit, and setUpDatabase then runs no
        // later seed.
        if (existing < 0) return -1;
        if (existing > 0) continue;
        row->clearFields();
        row->setField("SYS05_01", p.id);
        row->setField("SYS05_02", p.name);
        for (std::size_t i = 0; i < p.codes.size(); ++i)
            row->setField(static_cast<int>(i + 3), p.codes[i]);
        row->setField("SYS05_14", std::to_string(p.lines));
        if (odbcOk(write(*row.cursor, "sys05", kWriteInsert, nullptr)))
            ++inserted;
        else if (failures)
            ++*failures;
    }
    if (!odbcOk(connection.commit())) return -1;
    return inserted;
}

// seedHelpTexts compares the key only, so a text already stored under a key is never replaced by
// the text written here.
const std::vector<StarterHelpText>& starterHelpTexts() {
    // The keys of the lookups are the layout names their F1 hooks open.
    static const std::vector<StarterHelpText> texts = {
        {"KERTO", "A program használata",
         "A Kertonyilvántartás a cég készletét, bizonylatait és törzsadatait tartja nyilván.\n\n"
         "Menü: a menüsorban azok a pontok látszanak, amelyekhez jogosultsága van; a gyakran "
         "használt pontok az eszköztárról is elérhetők.\n\n"
         "Táblázatok: a nyilakkal, a Page Up és Page Down, a Ctrl+Home és Ctrl+End "
         "billentyűkkel lehet mozogni. Insert: új tétel, Enter: módosítás, Delete: törlés, "
         "F9: nyomtatás, F3: keresés (vagy kezdjen el gépelni), F11: szűrés, F12: rendezés, "
         "Ctrl+F12: exportálás fájlba, Ctrl+F11: a táblázat nyomtatása, Esc: kilépés. Az "
         "exportálás a jobb egérgombbal is elérhető, a sorokon és a fejlécen egyaránt.\n\n"
         "Adatbevitel: az Enter és a Tab a következő mezőre lép, az Esc bezárja az ablakot. "
         "Kódmezőben az F1 megnyitja a választólistát (abban az Insert új törzsadatot vesz "
         "fel a beírt kóddal), a Shift+F1 új törzsadatot vesz fel, a "
         "Ctrl+F1 leírást ad a kódról. Dátummezőben az F1 naptárt nyit.\n\n"
         "Ha egy mező értéke hibás, az ablak üzenetsora megmondja, mi a baj; a mentés addig "
         "nem fogadja el az adatokat."},
        {"FK", "Főkönyvi szám",
         "A főkönyvi számlaszám (8 számjegy, jobbról nullákkal kiegészítve).\n"
         "F1: választás a listából, Shift+F1: új szám felvétele, Ctrl+F1: ez a leírás."},
        {"KN", "Költségnem",
         "A költségnem kódja (8 számjegy, jobbról nullákkal kiegészítve: 3 -> 30000000).\n"
         "F1: választás a listából, Shift+F1: új költségnem felvétele, Ctrl+F1: ez a leírás."},
        {"KH", "Költséghely",
         "A költséghely kódja, legfeljebb 8 karakter.\n"
         "F1: választás a listából, Shift+F1: új költséghely felvétele, Ctrl+F1: ez a leírás."},
        {"KV", "Költségviselő",
         "A költségviselő kódja, legfeljebb 8 karakter.\n"
         "F1: választás a listából, Shift+F1: új költségviselő felvétele, Ctrl+F1: ez a "
         "leírás."},
        {"ÁFA", "ÁFA-kulcs",
         "Az ÁFA százaléka: a listában választott ÁFA-kód kulcsa kerül a mezőbe.\n"
         "F1: választás a listából, Shift+F1: új ÁFA-kód felvétele, Ctrl+F1: ez a leírás."},
        {"ÁFA KÓD", "ÁFA kód",
         "Az ÁFA-kulcs egy karakteres kódja; a mező mellett a kulcs neve látszik.\n"
         "F1: választás a listából, Shift+F1: új ÁFA-kód felvétele, Ctrl+F1: ez a leírás."},
        {"BIZID", "Bizonylat fajta",
         "A bizonylat fajtájának kétjegyű kódja (01 bevét, 04 kiadás, 11 számla, ...).\n"
         "F1: választás a listából, Shift+F1: új fajta felvétele, Ctrl+F1: ez a leírás."},
        {"RAKTÁR", "Raktár",
         "A raktár négyjegyű kódja; a beírt számot a program balról nullákkal egészíti ki "
         "(7 -> 0007).\n"
         "F1: választás a listából, Shift+F1: új raktár felvétele, Ctrl+F1: ez a leírás."},
        {"VTSZ", "VTSZ/SZJ",
         "A termék vámtarifaszáma vagy a szolgáltatás SZJ-száma.\n"
         "F1: választás a listából, Shift+F1: új szám felvétele, Ctrl+F1: ez a leírás."},
        {"TERMÉKNÉV", "Terméknév",
         "A termék megnevezése a terméktörzsből.\n"
         "F1: választás a listából, Shift+F1: új termék felvétele, Ctrl+F1: ez a leírás."},
        {"VEVŐKÓD", "Vevőkód",
         "A partner ötjegyű azonosítója; a beírt számot a program balról nullákkal egészíti ki "
         "(12 -> 00012).\n"
         "F1: választás a listából, Shift+F1: új partner felvétele, Ctrl+F1: ez a leírás."},
        {"VEVŐNÉV", "Vevőnév",
         "A partner neve a vevőtörzsből.\n"
         "F1: választás a listából, Shift+F1: új partner felvétele, Ctrl+F1: ez a leírás."},
        {"FIZMÓD", "Fizetési mód",
         "A fizetési mód kétjegyű kódja (készpénz, átutalás, ...).\n"
         "F1: választás a listából, Shift+F1: új fizetési mód felvétele, Ctrl+F1: ez a "
         "leírás."},
        {"FŐCSOPORT", "Termék főcsoport",
         "A termék főcsoportjának négyjegyű kódja.\n"
         "F1: választás a listából, Shift+F1: új főcsoport felvétele, Ctrl+F1: ez a leírás."},
        {"ALCSOPORT", "Termék alcsoport",
         "A termék alcsoportjának négyjegyű kódja; csak a főcsoportjával együtt érvényes.\n"
         "F1: választás a listából, Shift+F1: új alcsoport felvétele, Ctrl+F1: ez a leírás."},
        {"KARTYA", "Kártya típus",
         "A kártya típusának kódja, legfeljebb 10 karakter.\n"
         "F1: választás a listából, Shift+F1: új típus felvétele, Ctrl+F1: ez a leírás."},
        {"AUTOTIP", "Autó típus",
         "Az autó típusa az autótípusok listájából.\n"
         "F1: választás a listából, Shift+F1: új típus felvétele, Ctrl+F1: ez a leírás."},
    };
    return texts;
}

int seedHelpTexts(Connection& connection, int* failures) {
    const std::string& q = connection.quoteChar();
    Cursor* help = connection.openWriter("sys09");
    // Without a writer on sys09 the seed returns -1 and no key is looked up.
    if (!help) return -1;
    int inserted = 0;
    for (const StarterHelpText& t : starterHelpTexts()) {
        const long existing =
            connection.count("sys09", rewriteQuotes("`SYS09_01` = ", q) + quoteValue(t.key));
        // Here a failed count is tallied as a failure; both a positive and a negative count skip
        // the key.
        if (existing != 0) {
            if (existing < 0 && failures) ++*failures;
            continue;
        }
        help->clearFields();
        help->setField("SYS09_01", t.key);
        help->setField("SYS09_02", t.title);
        help->setField("SYS09_03", t.text);
        if (odbcOk(write(*help, "sys09", kWriteInsert, nullptr)))
            ++inserted;
        else if (failures)
            ++*failures;
    }
    connection.closeCursor(help);
    if (!odbcOk(connection.commit())) {
        connection.rollback();
        return -1;
    }
    return inserted;
}

// Each starter seed runs only while the running total is non-negative: the first -1 turns starters
// to -1 and every later seed is skipped.
SetupReport setUpDatabase(Connection& connection) {
    // The tables come first: the seeds write into them.
    SetupReport report;
    report.schema = checkSchema(connection);
    report.failures = report.schema.failures;
    // seedParameters runs whatever the schema check found, and its result is kept apart from the
    // starter total.
    int parameters = seedParameters(connection, &report.failures);
    int starters = seedStarterRows(connection, &report.failures);
    if (starters >= 0) {
        int masters = seedMasterRows(connection, &report.failures);
        starters = masters < 0 ? -1 : starters + masters;
    }
    if (starters >= 0) {
        int menu = seedStarterMenu(connection, &report.failures);
        starters = menu < 0 ? -1 : starters + menu;
    }
    if (starters >= 0) {
        int printers = seedPrinters(connection, &report.failures);
        starters = printers < 0 ? -1 : starters + printers;
    }
    if (starters >= 0) {
        int lists = seedStarterLists(connection, &report.failures);
        starters = lists < 0 ? -1 : starters + lists;
    }
    if (starters >= 0) {
        int help = seedHelpTexts(connection, &report.failures);
        starters = help < 0 ? -1 : starters + help;
    }
    // Negative results report as zero rows. Worked through: 15 t107 rows, then seedMasterRows
    // returns -1, so starters becomes -1, the menu, printer, list and help seeds do not run, and
    // starterRows is 0 although the 15 committed t107 rows stay.
    report.parameters = std::max(parameters, 0);
    report.starterRows = std::max(starters, 0);
    // Each of the two totals that ended at -1 adds one failure, so ok() is false even when no
    // single insert was refused.
    report.failures += (parameters < 0) + (starters < 0);
    return report;
}

}  // namespace kerto
