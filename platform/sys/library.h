// Shared libraries loaded by name at run time. "X.dll" is found as the
// libX.so our build makes (or X.so), in the program directory and then the
// current directory, or in the folder the name gives; letters match without
// regard to case.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace hmi::sys {
struct LoadedModule;  // never defined: a module handle is what dlopen gave
}  // namespace hmi::sys
using HMODULE = hmi::sys::LoadedModule*;
using HINSTANCE = HMODULE;
using FARPROC = std::intptr_t (*)();

// nullptr with the last error set (ENOENT when no file matches) when it cannot be loaded.
HMODULE LoadLibrary(LPCSTR name);
// The exported symbol, or nullptr; ordinals (values below 0x10000 in place of a name) are not supported.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

namespace hmi::sys {
// The text of the last failed load or look-up, for error messages.
const char* LastLibraryError();
}  // namespace hmi::sys
