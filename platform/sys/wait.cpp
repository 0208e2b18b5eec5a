#include "platform/sys/wait.h"

#include <algorithm>
#include <cerrno>
#include <list>
#include <vector>

#include "platform/sys/event.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/waitcore.h"

namespace hmi::sys {

namespace {

// A thread inside a wait, visible to PulseEvent.
struct Waiter {
  std::vector<std::shared_ptr<KernelObject>> objects;
  bool all = false;
  int pulsed = -1;  // index handed over by a pulse

  bool AllSignaledExcept(const KernelObject* skip) const {
    return std::all_of(objects.begin(), objects.end(),
                       [&](const auto& o) { return o.get() == skip || o->IsSignaled(); });
  }
  void AcquireAllExcept(const KernelObject* skip) {
    for (auto& o : objects)
      if (o.get() != skip) o->Acquire();
  }
};

// Guarded by the wait core's mutex; never destroyed (see waitcore.cpp).
std::list<Waiter*>& Waiters() {
  static auto* waiters = new std::list<Waiter*>;
  return *waiters;
}

DWORD Wait(Waiter& waiter, DWORD ms) {
  std::uint64_t deadline = DeadlineAfter(ms);
  std::unique_lock lock(waitcore::Mutex());
  auto entry = Waiters().insert(Waiters().end(), &waiter);
  waitcore::NotifyAll();  // for AwaitWaiters
  DWORD result = WAIT_TIMEOUT;
  for (;;) {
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
      auto it = std::find_if(waiter.objects.begin(), waiter.objects.end(),
                             [](const auto& o) { return o->IsSignaled(); });
      if (it != waiter.objects.end()) {
        (*it)->Acquire();
        result = WAIT_OBJECT_0 + DWORD(it - waiter.objects.begin());
        break;
      }
    }
    if (GetClock().NowMs() >= deadline) break;
    waitcore::WaitUntil(lock, deadline);
  }
  Waiters().erase(entry);
  return result;
}

}  // namespace

void AwaitWaiters(HANDLE handle, std::size_t count) {
  auto object = LookUpHandle(handle);
  if (!object) return;
  std::unique_lock lock(waitcore::Mutex());
  for (;;) {
    std::size_t n = std::count_if(Waiters().begin(), Waiters().end(), [&](const Waiter* w) {
      return std::find(w->objects.begin(), w->objects.end(), object) != w->objects.end();
    });
    if (n >= count) return;
    waitcore::WaitUntil(lock, kNoDeadline);
  }
}

void PulseWaiters(Event& event) {
  for (Waiter* waiter : Waiters()) {
    if (waiter->pulsed >= 0) continue;
    auto it = std::find_if(waiter->objects.begin(), waiter->objects.end(),
                           [&](const auto& o) { return o.get() == &event; });
    if (it == waiter->objects.end()) continue;
    if (waiter->all) {
      // A pulse completes a wait for all only when the others are signaled at that instant.
      if (!waiter->AllSignaledExcept(&event)) continue;
      waiter->AcquireAllExcept(&event);
      waiter->pulsed = 0;
    } else {
      waiter->pulsed = int(it - waiter->objects.begin());
    }
    if (!event.IsManualReset()) return;
  }
}

}  // namespace hmi::sys

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) { return WaitForMultipleObjects(1, &handle, FALSE, ms); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) return hmi::sys::FailWith(EINVAL, WAIT_FAILED);
  hmi::sys::Waiter waiter;
  waiter.all = waitAll != FALSE;
  for (DWORD i = 0; i < count; ++i) {
    auto object = hmi::sys::LookUpHandle(handles[i]);
    if (!object) return WAIT_FAILED;
    // One object twice in a wait for all could never be acquired consistently.
    if (waiter.all && std::find(waiter.objects.begin(), waiter.objects.end(), object) != waiter.objects.end())
      return hmi::sys::FailWith(EINVAL, WAIT_FAILED);
    waiter.objects.push_back(std::move(object));
  }
  return hmi::sys::Wait(waiter, ms);
}
