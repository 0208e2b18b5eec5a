/*
 * Runs each routine on a detached std::thread and mirrors its progress in a shared kernel object
 * that the handle refers to. The id, the exit code and the two flags change only under the wait
 * core's mutex, and NotifyAll follows so that waiters look again. CreateThread itself waits this
 * way until the new thread has reported its id, and only then opens the handle.
 */
#include "platform/sys/thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/sys/clock.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/waitcore.h"

namespace hmi::sys {

namespace {
class ThreadObject : public KernelObject {
 public:
  bool IsSignaled() const override { return finished; }

  // Guarded by the wait core's mutex.
  bool started = false;
  bool finished = false;
  DWORD id = 0;
  DWORD exitCode = STILL_ACTIVE;
};
}  // namespace

}  // namespace hmi::sys

using hmi::sys::ThreadObject;
namespace waitcore = hmi::sys::waitcore;

DWORD GetCurrentThreadId() { return DWORD(::syscall(SYS_gettid)); }

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE routine, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
  if (!routine || flags != 0) return hmi::sys::FailWith(EINVAL, HANDLE(nullptr));
  auto object = std::make_shared<ThreadObject>();
  try {
    // The thread keeps its own reference, so closing the handle early is harmless.
    std::thread([object, routine, parameter] {
      {
        std::lock_guard lock(waitcore::Mutex());
        object->id = GetCurrentThreadId();
        object->started = true;
        waitcore::NotifyAll();
      }
      // Called with the mutex released, so the routine can itself wait or start threads through
      // the wait core while others do the same.
      DWORD rc = routine(parameter);
      std::lock_guard lock(waitcore::Mutex());
      // The exit code and the flag change under one lock, so whoever sees the thread finished
      // under that mutex also reads its final result.
      object->exitCode = rc;
      object->finished = true;
      waitcore::NotifyAll();
    }).detach();
  } catch (const std::system_error& e) {
    return hmi::sys::FailWith(DWORD(e.code().value()), HANDLE(nullptr));
  }
  {
    // The id is known to the caller on return, as it is on Windows.
    std::unique_lock lock(waitcore::Mutex());
    while (!object->started) waitcore::WaitUntil(lock, hmi::sys::kNoDeadline);
    if (threadId) *threadId = object->id;
  }
  return hmi::sys::OpenHandle(object);
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto object = hmi::sys::LookUpHandleAs<ThreadObject>(handle);
  if (!object || !exitCode) return FALSE;
  std::lock_guard lock(waitcore::Mutex());
  *exitCode = object->exitCode;
  return TRUE;
}

DWORD GetThreadId(HANDLE handle) {
  auto object = hmi::sys::LookUpHandleAs<ThreadObject>(handle);
  if (!object) return 0;
  std::lock_guard lock(waitcore::Mutex());
  return object->id;
}
