/*
 * Lets threads wait for one or several kernel objects under the wait core's mutex.
 * WaitForMultipleObjectsUntil turns handles into a Waiter on its own stack, and Wait links that
 * into g_waiters and sleeps between checks. A wait ends when it finds its objects signaled, when
 * PulseWaiters has marked it, or at its deadline. NotifyWaitersOf and AwaitWaiters go by the
 * objects that the waiters hold.
 */
#include "platform/sys/wait.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/sys/event.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/waitcore.h"

namespace hmi::sys {

namespace {

// A thread inside a wait, visible to PulseEvent and AwaitWaiters.
struct Waiter {
  // Shared ownership keeps the objects alive until the wait is over.
  std::array<std::shared_ptr<KernelObject>, MAXIMUM_WAIT_OBJECTS> slots;
  DWORD count = 0;
  bool all = false;
  // Once this is 0 or more the wait has succeeded, though its thread may not have run yet.
  int pulsed = -1;  // index handed over by a pulse
  Waiter* prev = nullptr;
  Waiter* next = nullptr;

  auto begin() const { return slots.begin(); }
  auto end() const { return slots.begin() + count; }
  bool Holds(const KernelObject* object) const {
    return std::any_of(begin(), end(), [&](const auto& o) { return o.get() == object; });
  }
  // The skipped object is the event being pulsed, which need not be signaled; nullptr skips none.
  // Call this before AcquireAllExcept under one hold of the mutex, so that a wait for all takes
  // everything or nothing.
  bool AllSignaledExcept(const KernelObject* skip) const {
    return std::all_of(begin(), end(), [&](const auto& o) { return o.get() == skip || o->IsSignaled(); });
  }
  void AcquireAllExcept(const KernelObject* skip) {
    for (auto it = begin(); it != end(); ++it)
      if (it->get() != skip) (*it)->Acquire();
  }
};

// Oldest first, so a pulse of an auto-reset event goes to the thread that has
// waited longest.
waitcore::WaitList<Waiter> g_waiters;
// Threads inside AwaitWaiters; a new wait wakes them only when there are any.
std::size_t g_awaiting = 0;

// Objects are checked before the deadline, so a wait with no time left still succeeds if they are
// signaled. The waiter must leave the list before this returns, since it lives on the caller's
// stack.
DWORD Wait(Waiter& waiter, std::uint64_t deadline) {
  std::unique_lock lock(waitcore::Mutex());
  g_waiters.Append(waiter);
  if (g_awaiting) waitcore::NotifyAll();
  DWORD result = WAIT_TIMEOUT;
  for (;;) {
    // Comes first because the pulsed event is not left signaled, and a wait for all has had its
    // other objects acquired already.
    if (waiter.pulsed >= 0) {
      result = WAIT_OBJECT_0 + DWORD(waiter.pulsed);
      break;
    }
    if (waiter.all) {
      if (waiter.AllSignaledExcept(nullptr)) {
        waiter.AcquireAllExcept(nullptr);
        result = WAIT_OBJECT_0;
        break;
      }
    } else {
      // The lowest index wins and only that object is acquired: with slots 1 and 3 signaled, the
      // result is WAIT_OBJECT_0 + 1.
      auto it = std::find_if(waiter.begin(), waiter.end(), [](const auto& o) { return o->IsSignaled(); });
      if (it != waiter.end()) {
        (*it)->Acquire();
        result = WAIT_OBJECT_0 + DWORD(it - waiter.begin());
        break;
      }
    }
    if (GetClock().NowMs() >= deadline) break;
    waitcore::WaitUntil(lock, deadline, &waiter);
  }
  g_waiters.Remove(waiter);
  return result;
}

}  // namespace

// Returns at once for a handle that cannot be looked up. A thread counts once, even if its wait
// names the object twice.
void AwaitWaiters(HANDLE handle, std::size_t count) {
  auto object = LookUpHandle(handle);
  if (!object) return;
  std::unique_lock lock(waitcore::Mutex());
  ++g_awaiting;
  for (;;) {
    std::size_t n = 0;
    for (const Waiter* w = g_waiters.first; w; w = w->next)
      if (w->Holds(object.get())) ++n;
    if (n >= count) break;
    waitcore::WaitUntil(lock, kNoDeadline);
  }
  --g_awaiting;
}

void NotifyWaitersOf(const KernelObject& object) {
  waitcore::NotifySome(
      [](const void* tag, const void* changed) {
        // The cast relies on every tag given to WaitUntil being a Waiter.
        return static_cast<const Waiter*>(tag)->Holds(static_cast<const KernelObject*>(changed));
      },
      &object);
}

void PulseWaiters(Event& event) {
  for (Waiter* waiter = g_waiters.first; waiter; waiter = waiter->next) {
    // Already satisfied by an earlier pulse but not yet off the list; passing it over lets a
    // second pulse reach the next thread.
    if (waiter->pulsed >= 0) continue;
    auto it = std::find_if(waiter->begin(), waiter->end(), [&](const auto& o) { return o.get() == &event; });
    if (it == waiter->end()) continue;
    if (waiter->all) {
      // A pulse completes a wait for all only when the others are signaled at that instant.
      if (!waiter->AllSignaledExcept(&event)) continue;
      waiter->AcquireAllExcept(&event);
      waiter->pulsed = 0;
    } else {
      waiter->pulsed = int(it - waiter->begin());
    }
    // An auto-reset event releases one thread, a manual-reset event every thread that can complete
    // now.
    if (!event.IsManualReset()) return;
  }
}

}  // namespace hmi::sys

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) { return WaitForMultipleObjects(1, &handle, FALSE, ms); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
  return hmi::sys::WaitForMultipleObjectsUntil(count, handles, waitAll, hmi::sys::DeadlineAfter(ms));
}

namespace hmi::sys {

DWORD WaitForMultipleObjectsUntil(DWORD count, const HANDLE* handles, BOOL waitAll, std::uint64_t deadlineMs) {
  // 1 to 64 handles are accepted. Failures here and in the loop return before the waiter joins the
  // list, so there is nothing to undo.
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) return FailWith(EINVAL, WAIT_FAILED);
  Waiter waiter;
  waiter.all = waitAll != FALSE;
  for (DWORD i = 0; i < count; ++i) {
    auto object = LookUpHandle(handles[i]);
    if (!object) return WAIT_FAILED;
    // One object twice in a wait for all could never be acquired consistently.
    if (waiter.all && waiter.Holds(object.get())) return FailWith(EINVAL, WAIT_FAILED);
    waiter.slots[waiter.count++] = std::move(object);
  }
  return Wait(waiter, deadlineMs);
}

}  // namespace hmi::sys
