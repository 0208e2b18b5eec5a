/*
 * Maps the Windows-style library calls onto dlopen, dlsym and dlclose. A load turns the name into
 * candidate file names and opens the first that exists; the handle is dlopen's own pointer, so
 * look-ups and the release hand it straight back. Failures set the last error, and the text for
 * LastLibraryError is likewise kept per thread.
 */
#include "platform/sys/library.h"

#include <dlfcn.h>

#include <cerrno>
#include <string>

#include "platform/base/paths.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/modulefile.h"

namespace {
thread_local std::string t_lastLibraryError;

HMODULE Fail(DWORD error, std::string text) {
  t_lastLibraryError = std::move(text);
  return hmi::sys::FailWith(error, HMODULE(nullptr));
}
}  // namespace

// The pointer holds until this thread's next failure rewrites the string.
const char* hmi::sys::LastLibraryError() { return t_lastLibraryError.c_str(); }

HMODULE LoadLibrary(LPCSTR name) {
  if (!name || !*name) return Fail(EINVAL, "no library name");
  std::string fileName = hmi::PathFileName(name);
  std::string stem = hmi::sys::WithoutSuffix(hmi::sys::WithoutSuffix(fileName, ".dll"), ".so");
  // "Pump.DLL" has the stem Pump and is tried as libPump.so, Pump.so, then Pump.DLL.
  std::string path = hmi::sys::FindModuleFile(hmi::PathDirectory(name), {"lib" + stem + ".so", stem + ".so", fileName});
  if (path.empty()) return Fail(ENOENT, std::string("no library file for ") + name);
  // dlopen takes a path with a '/' as a path rather than a search name.
  if (path.find('/') == std::string::npos) path = "./" + path;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    return Fail(ENOEXEC, why ? why : path);
  }
  return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!module || std::uintptr_t(procName) < 0x10000) return hmi::sys::FailWith(EINVAL, FARPROC(nullptr));
  ::dlerror();
  // The dlerror call before this drops an older text, so the one read below belongs to this
  // look-up.
  void* symbol = ::dlsym(module, procName);
  if (!symbol) {
    const char* why = ::dlerror();
    t_lastLibraryError = why ? why : procName;
    return hmi::sys::FailWith(ENOENT, FARPROC(nullptr));
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) return hmi::sys::FailWith(EINVAL, FALSE);
  return ::dlclose(module) == 0 ? TRUE : hmi::sys::FailWith(EINVAL, FALSE);
}
