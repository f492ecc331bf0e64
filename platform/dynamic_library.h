// Loading shared libraries at run time.
#pragma once

namespace kerto {

// A handle of the loaded library, or null.
void* openLibrary(const char* name);
// The address of a symbol, or null.
void* librarySymbol(void* library, const char* name);
void closeLibrary(void* library);

}  // namespace kerto
