/*
 * Maps handles to shared objects in one process-wide table guarded by its own mutex. A handle is
 * the object's address, and the table's reference keeps that address from being reused while the
 * handle is open. A lookup gives out a further reference, so closing a handle leaves an object in
 * use alive.
 */
#include "platform/sys/kernelobject.h"

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/sys/lasterror.h"

namespace hmi::sys {

namespace {
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> objects;
};

// Never destroyed: detached threads may close handles while the process ends.
HandleTable& Table() {
  static auto* table = new HandleTable;
  return *table;
}
}  // namespace

void SetLastErrorBadHandle() { SetLastError(EBADF); }

HANDLE OpenHandle(std::shared_ptr<KernelObject> object) {
  // The address is taken before the move below empties object.
  HANDLE handle = object.get();
  std::lock_guard lock(Table().mutex);
  Table().objects.emplace(handle, std::move(object));
  return handle;
}

std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle) {
  std::lock_guard lock(Table().mutex);
  auto it = Table().objects.find(handle);
  if (it == Table().objects.end()) {
    SetLastErrorBadHandle();
    return nullptr;
  }
  return it->second;
}

}  // namespace hmi::sys

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<hmi::sys::KernelObject> object;  // released outside the table's lock
  auto& table = hmi::sys::Table();
  // Declared after object, this lock is released first, so a destructor that closes another handle
  // does not block on the mutex.
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(handle);
  if (it == table.objects.end()) return hmi::sys::FailWith(EBADF, FALSE);
  object = std::move(it->second);
  table.objects.erase(it);
  return TRUE;
}
