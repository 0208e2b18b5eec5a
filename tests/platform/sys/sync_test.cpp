/*
 * Tests Win32-style events, threads, waits, critical sections and clocks through their C calls.
 * Blocking waits run on a second thread, usually through WaitJob, while the test thread sets
 * events or moves time and then joins that thread. Tests that depend on time install a ManualClock
 * through ScopedClock, so time-outs come from Advance and not from real delay. Before a pulse or a
 * step toward a deadline, AwaitWaiters holds the test until the other thread is really waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "platform/base/ctime.h"
#include "platform/sys/criticalsection.h"
#include "platform/sys/event.h"
#include "platform/sys/manualclock.h"
#include "platform/sys/thread.h"
#include "platform/sys/wait.h"

using hmi::sys::ManualClock;
using hmi::sys::ScopedClock;

namespace {

// Handles closed at the end of a test, so a failing assertion leaks nothing.
struct Handles {
  std::vector<HANDLE> list;
  // A null handle is recorded as a failure but does not stop the test; the handle is returned so
  // that creation and registration fit in one expression.
  HANDLE Add(HANDLE h) {
    EXPECT_NE(h, nullptr);
    list.push_back(h);
    return h;
  }
  ~Handles() {
    for (HANDLE h : list) CloseHandle(h);
  }
};

// With manual set, the event stays signaled until ResetEvent; otherwise one successful wait resets
// it.
HANDLE Event(Handles& hs, bool manual, bool set) { return hs.Add(CreateEvent(nullptr, manual, set, nullptr)); }

// A waiting thread: waits on its handles and stores the result.
struct WaitJob {
  std::vector<HANDLE> handles;
  BOOL all = FALSE;
  DWORD ms = INFINITE;
  // Atomic because the job's thread writes it and the test thread reads it. The start value equals
  // none of the results the tests expect, so a wait that stored nothing shows up.
  std::atomic<DWORD> result{0xDEAD};
  // The job is passed by pointer and not copied, so it must outlive the thread and its handles
  // must not change meanwhile. The outcome travels through result; the exit code 7 is fixed and
  // says nothing about the wait.
  static DWORD Run(LPVOID p) {
    auto* job = static_cast<WaitJob*>(p);
    job->result = WaitForMultipleObjects(DWORD(job->handles.size()), job->handles.data(), job->all, job->ms);
    return 7;
  }
};

}  // namespace

TEST(Wait, AnyReturnsLowestSignaledIndexAndTimesOut) {
  Handles hs;
  HANDLE a = Event(hs, true, false), b = Event(hs, true, true), c = Event(hs, true, true);
  HANDLE list[] = {a, b, c};
  // Both b and c are set, and the lower index, 1, wins. They are manual-reset, so the wait leaves
  // them set and they must be reset by hand below.
  EXPECT_EQ(WaitForMultipleObjects(3, list, FALSE, 0), WAIT_OBJECT_0 + 1);
  ResetEvent(b);
  ResetEvent(c);
  EXPECT_EQ(WaitForMultipleObjects(3, list, FALSE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
}

TEST(Wait, AllNeedsEverySignalAtOnceAndConsumesAutoResetOnes) {
  Handles hs;
  HANDLE manual = Event(hs, true, true), autoReset = Event(hs, false, false);
  HANDLE list[] = {manual, autoReset};
  EXPECT_EQ(WaitForMultipleObjects(2, list, TRUE, 0), WAIT_TIMEOUT);
  // A wait for all that fails takes nothing: the auto-reset event set later is still there.
  SetEvent(autoReset);
  EXPECT_EQ(WaitForMultipleObjects(2, list, TRUE, 0), WAIT_OBJECT_0);
  // The successful wait for all took the auto-reset signal but left the manual one set.
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
}

TEST(Wait, BadArgumentsFail) {
  Handles hs;
  HANDLE e = Event(hs, true, true);
  HANDLE dup[] = {e, e};
  // A handle listed twice is refused only when waiting for all; the same list passes when any one
  // will do.
  EXPECT_EQ(WaitForMultipleObjects(2, dup, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(2, dup, FALSE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(0, dup, FALSE, 0), WAIT_FAILED);
  // One handle more than the limit, all of them valid, so only the count can make the wait fail.
  std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, e);
  EXPECT_EQ(WaitForMultipleObjects(DWORD(tooMany.size()), tooMany.data(), FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, 0), WAIT_FAILED);
  // Kept out of Handles because the test closes it itself.
  HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(closed));
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_FALSE(SetEvent(closed));
  EXPECT_EQ(CreateEvent(nullptr, TRUE, FALSE, "Global\\shared"), nullptr);
}

TEST(Wait, TimeOutFollowsTheInstalledClock) {
  ManualClock clock(1000);
  ScopedClock use(clock);
  Handles hs;
  WaitJob job;
  // The clock starts at 1000, so the 100 ms wait is due at 1100: 99 leaves it running at 1099, and
  // 1 more ends it.
  job.handles = {Event(hs, true, false), Event(hs, false, false)};
  job.ms = 100;
  HANDLE thread = hs.Add(CreateThread(nullptr, 0, WaitJob::Run, &job, 0, nullptr));
  // If the clock moved before the wait began, the wait would start at 1099 and be due at 1199, and
  // the join below would never return.
  hmi::sys::AwaitWaiters(job.handles[0], 1);
  clock.Advance(99);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  clock.Advance(1);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(job.result, WAIT_TIMEOUT);

  // The same wait ends with the index of the event that is set in time.
  job.result = 0xDEAD;
  thread = hs.Add(CreateThread(nullptr, 0, WaitJob::Run, &job, 0, nullptr));
  // No AwaitWaiters is needed here: 50 is below the 100 ms limit whichever thread comes first, and
  // the auto-reset event stays set until the wait takes it.
  clock.Advance(50);
  SetEvent(job.handles[1]);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(job.result, WAIT_OBJECT_0 + 1);
}

TEST(Event, AutoResetReleasesExactlyOneWaiterPerSet) {
  Handles hs;
  HANDLE gate = Event(hs, false, false), done = Event(hs, false, false);
  struct Shared {
    HANDLE gate, done;
    std::atomic<int> released{0};
  } shared{gate, done};
  auto body = [](LPVOID p) -> DWORD {
    auto* s = static_cast<Shared*>(p);
    if (WaitForSingleObject(s->gate, INFINITE) != WAIT_OBJECT_0) return 1;
    // Counted before done is set, so the test thread sees the new count as soon as its wait on
    // done returns.
    ++s->released;
    SetEvent(s->done);
    return 0;
  };
  HANDLE threads[3];
  for (HANDLE& t : threads) t = hs.Add(CreateThread(nullptr, 0, body, &shared, 0, nullptr));
  for (int round = 1; round <= 3; ++round) {
    SetEvent(gate);
    // Each round waits for its thread before the next set. Setting an event that is already set
    // adds nothing, so two quick sets could release only one thread.
    ASSERT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(shared.released, round);
    EXPECT_EQ(WaitForSingleObject(gate, 0), WAIT_TIMEOUT) << "the one signal was consumed";
  }
  EXPECT_EQ(WaitForMultipleObjects(3, threads, TRUE, INFINITE), WAIT_OBJECT_0);
}

TEST(Event, PulseReleasesWaitersPresentAndLeavesEventReset) {
  Handles hs;
  HANDLE manual = Event(hs, true, false);
  EXPECT_TRUE(PulseEvent(manual));  // nobody waits: nothing is kept
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

  WaitJob first, second;
  first.handles = second.handles = {manual};
  HANDLE threads[] = {hs.Add(CreateThread(nullptr, 0, WaitJob::Run, &first, 0, nullptr)),
                      hs.Add(CreateThread(nullptr, 0, WaitJob::Run, &second, 0, nullptr))};
  // A pulse is not kept for late arrivals, so both threads must be waiting already or the join
  // would hang.
  hmi::sys::AwaitWaiters(manual, 2);
  PulseEvent(manual);
  ASSERT_EQ(WaitForMultipleObjects(2, threads, TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(first.result, WAIT_OBJECT_0);
  EXPECT_EQ(second.result, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

  // An auto-reset pulse releases one of two waiters.
  HANDLE autoReset = Event(hs, false, false);
  WaitJob third, fourth;
  third.handles = fourth.handles = {autoReset};
  HANDLE more[] = {hs.Add(CreateThread(nullptr, 0, WaitJob::Run, &third, 0, nullptr)),
                   hs.Add(CreateThread(nullptr, 0, WaitJob::Run, &fourth, 0, nullptr))};
  hmi::sys::AwaitWaiters(autoReset, 2);
  PulseEvent(autoReset);
  DWORD firstDone = WaitForMultipleObjects(2, more, FALSE, INFINITE);
  // The result is used as an index below: with 0 or 1 finished, 1 - firstDone is the thread still
  // waiting.
  ASSERT_LT(firstDone, 2u);
  hmi::sys::AwaitWaiters(autoReset, 1);
  EXPECT_EQ(WaitForSingleObject(more[1 - firstDone], 0), WAIT_TIMEOUT);
  // Releases the remaining waiter so that its thread can end.
  SetEvent(autoReset);
  EXPECT_EQ(WaitForMultipleObjects(2, more, TRUE, INFINITE), WAIT_OBJECT_0);
}

TEST(Thread, ExitCodeIdAndJoin) {
  Handles hs;
  // The gate holds the thread back, so STILL_ACTIVE is read before it can possibly exit.
  HANDLE gate = Event(hs, true, false);
  DWORD id = 0;
  auto body = [](LPVOID p) -> DWORD { return WaitForSingleObject(p, INFINITE) == WAIT_OBJECT_0 ? 42 : 1; };
  HANDLE thread = hs.Add(CreateThread(nullptr, 0, body, gate, 0, &id));
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetThreadId(thread), id);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  SetEvent(gate);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST(CriticalSection, RecursiveForOwnerExclusiveForOthers) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  // Must run on another thread, since the owner could always enter again. It leaves at once if it
  // got in, so the section is free for the next try.
  auto tryFromOtherThread = [](LPVOID p) -> DWORD {
    auto* section = static_cast<CRITICAL_SECTION*>(p);
    if (!TryEnterCriticalSection(section)) return 0;
    LeaveCriticalSection(section);
    return 1;
  };
  auto runOther = [&] {
    HANDLE t = CreateThread(nullptr, 0, tryFromOtherThread, &cs, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    // Differs from both 0 and 1, so an exit code that could not be read is not taken for an
    // answer.
    DWORD code = 99;
    GetExitCodeThread(t, &code);
    CloseHandle(t);
    return code;
  };
  EXPECT_EQ(runOther(), 0u);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(runOther(), 0u) << "still held once";
  LeaveCriticalSection(&cs);
  EXPECT_EQ(runOther(), 1u);
  {
    std::lock_guard guard(cs);
    EXPECT_EQ(runOther(), 0u);
  }
  DeleteCriticalSection(&cs);
}

TEST(Clock, TickCountWrapsAndSleepMovesManualTime) {
  ManualClock clock(0xFFFFFFF0ull);
  ScopedClock use(clock);
  DWORD start = GetTickCount();
  // Sleeping moves the manual clock: 0xFFFFFFF0 + 0x20 = 0x100000010, whose low 32 bits are 0x10.
  Sleep(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(DWORD(GetTickCount() - start), 0x20u);  // unsigned difference survives the wrap
  EXPECT_EQ(GetTickCount64(), 0x100000010ull);
}

TEST(Clock, LocalTimeMovesWithManualClock) {
  // 2024-02-29 23:59:59.500 UTC; TZ is pinned so local time equals UTC.
  ManualClock clock(0, 1709251199500);
  ScopedClock use(clock);
  // Changes the whole process, and tzset makes the C library read the new value.
  setenv("TZ", "UTC", 1);
  tzset();
  SYSTEMTIME st;
  GetLocalTime(&st);
  EXPECT_EQ(st.wDay, 29);
  EXPECT_EQ(st.wMilliseconds, 500);
  // 59.500 s plus 0.600 s crosses midnight and the month's end, leaving 0.100 s.
  Sleep(600);
  GetLocalTime(&st);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wSecond, 0);
  EXPECT_EQ(st.wMilliseconds, 100);
}
