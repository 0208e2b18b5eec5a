/*
 * Creates events and changes their state under the wait core's mutex, with SetEvent and PulseEvent
 * notifying waiters before they let the mutex go.
 */
#include "platform/sys/event.h"

#include <cerrno>

#include "platform/sys/lasterror.h"
#include "platform/sys/wait.h"
#include "platform/sys/waitcore.h"

using hmi::sys::Event;
using hmi::sys::LookUpHandleAs;

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name) return hmi::sys::FailWith(ENOTSUP, HANDLE(nullptr));
  return hmi::sys::OpenHandle(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE handle) {
  // This shared reference keeps the event alive even if another thread closes the handle
  // meanwhile.
  auto event = LookUpHandleAs<Event>(handle);
  if (!event) return FALSE;
  std::lock_guard lock(hmi::sys::waitcore::Mutex());
  event->Set(true);
  hmi::sys::NotifyWaitersOf(*event);
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto event = LookUpHandleAs<Event>(handle);
  if (!event) return FALSE;
  std::lock_guard lock(hmi::sys::waitcore::Mutex());
  event->Set(false);
  return TRUE;
}

BOOL PulseEvent(HANDLE handle) {
  auto event = LookUpHandleAs<Event>(handle);
  if (!event) return FALSE;
  std::lock_guard lock(hmi::sys::waitcore::Mutex());
  // Waiters are pulsed before the reset and under the same lock, so a thread that starts waiting
  // afterwards finds the event unsignaled.
  hmi::sys::PulseWaiters(*event);
  event->Set(false);
  hmi::sys::NotifyWaitersOf(*event);
  return TRUE;
}
