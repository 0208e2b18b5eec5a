// Waiting on events, threads and processes.
#pragma once

#include <cstddef>

#include "platform/sys/clock.h"
#include "platform/sys/kernelobject.h"

constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// WAIT_OBJECT_0 + index of the object that satisfied the wait (with waitAll:
// WAIT_OBJECT_0 once all were signaled together), WAIT_TIMEOUT after ms
// milliseconds of the installed clock, WAIT_FAILED for a bad handle or count.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);

namespace hmi::sys {

class Event;
class KernelObject;

// Blocks until at least count threads wait on object: a test knows then that
// a worker is parked before it sets an event or moves a ManualClock.
void AwaitWaiters(HANDLE object, std::size_t count);

// WaitForMultipleObjects until the installed clock reaches deadlineMs (its
// NowMs; kNoDeadline: none). A deadline that has passed when the wait begins
// ends it at once, so a thread that reckoned it from a time read before still
// wakes when the clock moved on meanwhile.
DWORD WaitForMultipleObjectsUntil(DWORD count, const HANDLE* handles, BOOL waitAll, std::uint64_t deadlineMs);

// Hands a pulse of event to the threads waiting on it now; the caller holds
// the wait core's mutex. Returns after marking them; the event stays reset.
void PulseWaiters(Event& event);
// Wakes the threads whose wait holds `object` (the caller holds the wait
// core's lock): a change of one object leaves the others' waiters asleep.
void NotifyWaitersOf(const KernelObject& object);

}  // namespace hmi::sys
