// HANDLE: an opaque pointer to one of this layer's own objects (event,
// thread, process). Handles are checked against a table, so a stale or
// foreign handle fails the call instead of touching freed memory.
#pragma once

#include <memory>

#include "platform/base/types.h"

using HANDLE = void*;
using LPHANDLE = HANDLE*;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t(0));

// Creation calls take this Windows-shaped first argument; only nullptr is meaningful here.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Releases the handle; the object lives on while a thread or a wait still uses it.
BOOL CloseHandle(HANDLE handle);

namespace hmi::sys {

// Base of every object a HANDLE names. The signal state is read and changed
// only under the wait core's mutex.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  virtual bool IsSignaled() const { return false; }
  // Called when a wait is satisfied by this object (auto-reset events reset).
  virtual void Acquire() {}
};

// Enters object into the handle table and returns its handle.
HANDLE OpenHandle(std::shared_ptr<KernelObject> object);
// The object behind handle; nullptr (last error EBADF) for an unknown handle.
std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle);

void SetLastErrorBadHandle();

template <typename T>
std::shared_ptr<T> LookUpHandleAs(HANDLE handle) {
  auto object = std::dynamic_pointer_cast<T>(LookUpHandle(handle));
  if (!object) SetLastErrorBadHandle();
  return object;
}

}  // namespace hmi::sys
