// Threads started with a routine and one parameter. The handle is signaled
// when the routine returns, so joining is a wait on it.
#pragma once

#include <cstddef>

#include "platform/sys/kernelobject.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using LPDWORD = DWORD*;
using SIZE_T = std::size_t;

constexpr DWORD STILL_ACTIVE = 259;

// Threads get the system's default stack whatever stackSize asks; flags must
// be 0 (threads run at once).
// threadId receives the new thread's id when not nullptr.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
// The routine's result, or STILL_ACTIVE while it runs.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetThreadId(HANDLE thread);
// The system's id of the calling thread, as debuggers show it.
DWORD GetCurrentThreadId();
