/*
 * Keeps one table of named entries that list definitions and menus look up by name, whose handlers
 * are filled in later through setActionHandler. While an entry has no handler, boundHandler
 * returns a stub chosen by the entry's position, and that stub reports the function as unavailable
 * under the entry's name. The stubs are generated at compile time, one per index below
 * kMaxActions, so each knows its slot without any stored state. findAction and setActionHandler
 * scan the table in order by exact name. The four "*...*" entries carry cell or colour hooks
 * instead of handlers.
 */
#include "browse/action_table.h"

#include <array>
#include <utility>

#include "browse/cell_hooks.h"
#include "platform/log_sink.h"
#include "platform/user_io.h"

namespace kerto {
namespace {

// Declared ahead of the stubs so that they can read an entry's name before the table is defined.
std::vector<NamedAction>& table();

// One handler per place of the table, each knowing the name it stands for.
constexpr std::size_t kMaxActions = 192;
template <std::size_t I>
int notBuilt(TableBrowser*) {
    return functionNotAvailable(table()[I].name);
}
// Expands to an array of pointers to notBuilt<0> through notBuilt<N-1>.
template <std::size_t... I>
constexpr std::array<BrowseHandler, sizeof...(I)> notBuiltHandlers(std::index_sequence<I...>) {
    return {&notBuilt<I>...};
}
// kMaxActions must be at least the number of entries: boundHandler gives entries at or past it
// null.
constexpr auto kNotBuilt = notBuiltHandlers(std::make_index_sequence<kMaxActions>());

// A function-local static, so the table is built on first use; nothing adds or removes entries, so
// their addresses and indexes stay fixed.
std::vector<NamedAction>& table() {
    // Handlers are bound by the parts that own them as those are built (setActionHandler).
    static std::vector<NamedAction> actions = {
        {"ODBCTORZSAPPEND"},
        {"ODBCTORZSMODIFY"},
        {"ODBCTORZSDELETE"},
        {"ODBCTORZSLIST"},
        {"LISTA_F_APPEND"},
        {"LISTA_F_MODIFY"},
        {"LISTA_F_DELETE"},
        {"LISTA_F_LIST"},
        {"LISTA_A_APPEND"},
        {"LISTA_A_MODIFY"},
        {"LISTA_A_DELETE"},
        {"LISTA_A_LIST"},
        {"T010BEVET_APPEND"},
        {"T010BEVET_MODIFY"},
        {"T010BEVET_DELETE"},
        {"T010BEVETRECORD_DEL"},
        {"T010BEVETRECORD_MOD"},
        {"T010BEVET_LIST"},
        {"T010BEVET_LISTREC"},
        {"T010BEVETTELJ_APP"},
        {"T010BEVETTELJ_DEL"},
        {"T010BEVETTELJ_LST"},
        {"T010KI_APPEND"},
        {"T010KI_MODIFY"},
        {"T010KI_DELETE"},
        {"T010KI_LIST"},
        {"T010KI_LISTREC"},
        {"T010KIRECORD_DEL"},
        {"T010SZL_APPEND"},
        {"T010SZL_MODIFY"},
        {"T010SZL_DELETE"},
        {"T010SZLRECORD_DEL"},
        {"T010SZLRECORD_MOD"},
        {"T010SZL_LIST"},
        {"T010SZL_LISTREC"},
        {"T010KOLT_APPEND"},
        {"T010KOLT_MODIFY"},
        {"T010KOLT_DELETE"},
        {"T010KOLTRECORD_DEL"},
        {"T010KOLT_LIST"},
        {"T010KOLT_LISTREC"},
        {"T010VISSZA_APPEND"},
        {"T010VISSZA_MODIFY"},
        {"T010VISSZA_DELETE"},
        {"T010VISSZARECORD_DEL"},
        {"T010VISSZA_LIST"},
        {"T010VISSZA_LISTREC"},
        {"T010LELTAR_APPEND"},
        {"T010LELTAR_MODIFY"},
        {"T010LELTARRECORD_DEL"},
        {"T010LELTAR_KIERT"},
        {"T010LELTART_LIST"},
        {"T010LELTART_LISTREC"},
        {"T010LELTARH_LIST"},
        {"T010LELTARH_LISTREC"},
        {"T010SZAMLA_APPEND"},
        {"T010SZAMLA_MODIFY"},
        {"T010SZAMLA_DELETE"},
        {"T010SZAMLARECORD_DEL"},
        {"T010SZAMLA_LIST"},
        {"T010SZAMLA_LISTREC"},
        {"T010MEGR_APPEND"},
        {"T010MEGR_MODIFY"},
        {"T010MEGR_DELETE"},
        {"T010MEGRRECORD_DEL"},
        {"T010MEGR_LIST"},
        {"T010MEGR_LISTREC"},
        {"T010PENZTAR_APPEND"},
        {"T010PENZTAR_MODIFY"},
        {"T010PENZTAR_DELETE"},
        {"T010PENZTAR_LIST"},
        {"P22KARTON"},
        {"P22KARTONT021"},
        {"P26KESZLETERTEK"},
        {"P27HAVIAFA"},
        {"P2AKESZLETERTEK"},
        {"T101DELETE"},
        {"T102DELETE"},
        {"T106DELETE"},
        {"T107DELETE"},
        {"T108DELETE"},
        {"T109DELETE"},
        {"T110DELETE"},
        {"T111DELETE"},
        {"T112DELETE"},
        {"T114DELETE"},
        {"T115DELETE"},
        {"T110APPEND"},
        {"T110MODIFY"},
        {"T110RENAME"},
        {"T021POLCMODIFY"},
        {"UNIX_IMPORT"},
        {"T121_BEVET_APP"},
        {"T121_BEVET_MOD"},
        {"T121_BEVET_DEL"},
        {"T121_BEVET_LIS"},
        {"T121_KI_APP"},
        {"T121_KI_MOD"},
        {"T121_KI_DEL"},
        {"T121_KI_LIS"},
        {"T121_VISSZA_APP"},
        {"T121_VISSZA_MOD"},
        {"T121_VISSZA_DEL"},
        {"T121_VISSZA_LIS"},
        {"T121_SZAMLA_APP"},
        {"T121_SZAMLA_MOD"},
        {"T121_SZAMLA_DEL"},
        {"T121_SZAMLA_LIS"},
        {"T121_SZALL_APP"},
        {"T121_SZALL_MOD"},
        {"T121_SZALL_DEL"},
        {"T121_SZALL_LIS"},
        {"T101T110LIST"},
        {"T101T110LISTCHILD"},
        {"T102T110LIST"},
        {"T102T110LISTCHILD"},
        {"HELPSELECT"},
        {"RAKTARATAD"},
        {"*PRINTED*", nullptr, printedHook, nullptr},
        {"*TELJESITETT*", nullptr, fulfilledHook, nullptr},
        {"*FIZETETT*", nullptr, paidHook, nullptr},
        {"*T110COLOR*", nullptr, nullptr, itemColorHook},
    };
    // The single instance, whose entries setActionHandler edits in place.
    return actions;
}

}  // namespace

const std::vector<NamedAction>& actionTable() {
    return table();
}

// The first entry with an equal name wins, so a repeated name would leave its later entries
// unreachable.
const NamedAction* findAction(std::string_view name) {
    for (const NamedAction& a : table())
        if (name == a.name) return &a;
    return nullptr;
}

// Returns 0 so that it can stand directly as a handler's result.
int functionNotAvailable(std::string_view name) {
    logText("Nem elérhető funkció : " + std::string(name));
    userIo().message(kMessageTitle, kMsgFunctionNotAvailable);
    return 0;
}

// The index comes from the entry's address, so the entry must be an element of the table itself,
// as findAction and actionTable return. For example, LISTA_F_APPEND, the fifth entry, has index 4
// and gets notBuilt<4>.
BrowseHandler boundHandler(const NamedAction& action) {
    if (action.handler) return action.handler;
    const std::size_t index = static_cast<std::size_t>(&action - table().data());
    return index < kNotBuilt.size() ? kNotBuilt[index] : nullptr;
}

// Binding again replaces the handler. A null handler brings back the stub through boundHandler.
bool setActionHandler(std::string_view name, BrowseHandler handler) {
    for (NamedAction& a : table()) {
        if (name != a.name) continue;
        a.handler = handler;
        return true;
    }
    return false;
}

}  // namespace kerto
