// The list generator's handlers of the action table: "LISTA_F_APPEND", "LISTA_F_MODIFY",
// "LISTA_F_DELETE", "LISTA_F_LIST" on a browser of lista_f, and "LISTA_A_APPEND",
// "LISTA_A_MODIFY", "LISTA_A_DELETE", "LISTA_A_LIST" on a browser of lista_a.
#pragma once

namespace kerto {

class TableBrowser;

// A list definition is SQL that runs for every user of the list: each handler runs only on a
// browser of its own table whose rights allow the change, and says so otherwise.
int listHeaderAppend(TableBrowser* browser);
int listHeaderModify(TableBrowser* browser);
int listHeaderDelete(TableBrowser* browser);
int listHeaderList(TableBrowser* browser);
int listColumnAppend(TableBrowser* browser);
int listColumnModify(TableBrowser* browser);
int listColumnDelete(TableBrowser* browser);
int listColumnList(TableBrowser* browser);

// Binds the eight names to the handlers.
void registerListHandlers();

}  // namespace kerto
