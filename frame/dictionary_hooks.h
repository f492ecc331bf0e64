// Fills the data dictionary's hook slots at start-up: the field checks of the forms, the
// lookups and delete checks of the browsers, the handlers of the master tables, with what they
// need from the frame (the rights of maintenance entries, the deletion of users).
#pragma once

namespace kerto {

void bindDictionaryHooks();

}  // namespace kerto
