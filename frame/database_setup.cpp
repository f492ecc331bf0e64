#include "frame/database_setup.h"

#include <algorithm>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "db/parameters.h"

namespace kerto {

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

int seedStarterRows(Connection& connection, int* failures) {
    Cursor* c = connection.openScratchCursor("select * from t107");
    if (c->status() != 0 && c->status() != SQL_NO_DATA) {
        connection.closeCursor(c);
        return -1;
    }
    int inserted = 0;
    for (const StarterKind& k : starterKinds()) {
        std::string condition =
            rewriteQuotes("`T107_01` = ", connection.quoteChar()) + quoteValue(k.code);
        if (connection.count("t107", condition) != 0) continue;
        c->clearFields();
        c->setField("T107_01", k.code);
        c->setField("T107_02", k.name);
        c->setField("T107_03", k.direction);
        c->setField("T107_04", "0");
        if (odbcOk(write(*c, "t107", kWriteInsert, nullptr)))
            ++inserted;
        else if (failures)
            ++*failures;
    }
    connection.commit();
    connection.closeCursor(c);
    return inserted;
}

SetupReport setUpDatabase(Connection& connection) {
    // The tables come first: the seeds write into them.
    SetupReport report;
    report.schema = checkSchema(connection);
    report.failures = report.schema.failures;
    int parameters = seedParameters(connection, &report.failures);
    int starters = seedStarterRows(connection, &report.failures);
    report.parameters = std::max(parameters, 0);
    report.starterRows = std::max(starters, 0);
    report.failures += (parameters < 0) + (starters < 0);
    return report;
}

}  // namespace kerto
