/*
 * Builds a recursive mutex in place on initialize and destroys it on delete, with enter and leave
 * passing through lock and unlock; a thread that enters twice must leave twice before another gets
 * in.
 */
#include "platform/sys/criticalsection.h"

#include <cassert>

void CRITICAL_SECTION::lock() {
  assert(mutex && "critical section used before InitializeCriticalSection");
  mutex->lock();
}

void CRITICAL_SECTION::unlock() { mutex->unlock(); }

void InitializeCriticalSection(LPCRITICAL_SECTION section) { section->mutex.emplace(); }

void DeleteCriticalSection(LPCRITICAL_SECTION section) { section->mutex.reset(); }

void EnterCriticalSection(LPCRITICAL_SECTION section) { section->lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return section->mutex->try_lock() ? TRUE : FALSE; }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->unlock(); }
