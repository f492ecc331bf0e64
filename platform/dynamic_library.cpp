/*
 * Wraps dlopen, dlsym and dlclose, passing a null handle through as a null symbol or a no-op
 * close.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace kerto {

void* openLibrary(const char* name) {
    // RTLD_NOW binds every symbol at load, so unresolved ones make the open fail.
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* librarySymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

void closeLibrary(void* library) {
    if (library) dlclose(library);
}

}  // namespace kerto
