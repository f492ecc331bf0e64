// Puts the field checks into the data dictionary's slots at start-up: the `when` hooks that
// the item and customer keys leave to a hook, the `valid` hooks of the plain checks and of the
// two code families, and the chooser of a system parameter's value. The lookups that F1 opens
// are bound by the browser side (browse/lookup_hooks.h).
#pragma once

namespace kerto {

// Binds every check this folder has a hook for; checks that belong to the document forms
// (document number, booking period, price, fulfilled quantity) are left empty. Binding again
// changes nothing.
void bindFieldChecks();

}  // namespace kerto
