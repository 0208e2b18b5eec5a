// CRITICAL_SECTION: a recursive lock, entered again by the thread that holds
// it (the emulator's kernel lock is taken by callers that already hold it).
// It also meets BasicLockable, so std::lock_guard<CRITICAL_SECTION> works.
#pragma once

#include <mutex>
#include <optional>

#include "platform/base/types.h"

struct CRITICAL_SECTION {
  std::optional<std::recursive_mutex> mutex;  // present between initialize and delete

  void lock();
  void unlock();
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
