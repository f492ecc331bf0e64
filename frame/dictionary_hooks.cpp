#include "frame/dictionary_hooks.h"

#include "browse/lookup_hooks.h"
#include "browse/master_data.h"
#include "forms/field_hooks.h"
#include "frame/users.h"

namespace kerto {

void bindDictionaryHooks() {
    bindFieldChecks();
    LookupServices services;
    services.appendAllowed = maintenanceAppendAllowed;
    services.deleteUser = deleteUser;
    bindLookupHooks(services);
    // After the delete checks and every action: the master tables take them into their slots.
    bindMasterDataHandlers();
}

}  // namespace kerto
