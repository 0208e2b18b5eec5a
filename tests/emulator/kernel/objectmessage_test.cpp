/*
 * Checks the two message rings and the dispatcher that hands their messages to object handlers.
 * Each test starts from freshly initialised rings and fake kernel services that describe one open
 * window, number 3, with three objects. Posted messages come back through PopObjectMessage,
 * priority ring first, while dispatched ones reach the installed handler and, with capture on, the
 * recording service. The fake clock links the two: the recording handler advances it, and the
 * dispatcher reports the time that passed. Tests that need another service or handler replace it
 * after SetUp, so the tables must be filled first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "tests/emulator/kernel/kernelfixture.h"

namespace {

// Object records of the test windows: just their internal type.
struct TestObject {
  INT nType;
};

// The data is narrowed to INT here, so rows suit small values; pointer-sized data is checked on
// the popped message instead.
std::vector<std::vector<INT>> g_calls;   // {window, index, event, data}
std::vector<std::vector<LPARAM>> g_recorded;
// Non-null only between SetUp and TearDown. RecordingHandler is a plain function without access to
// the fixture, so it reaches the clock through this pointer.
FakeClock* g_pClock = nullptr;

INT RecordingHandler(INT window, INT index, ObjectRecord*, INT event, LPARAM data) {
  g_calls.push_back({window, index, event, INT(data)});
  // Five ticks per call give the dispatcher a known time to measure. The handler returns 1, so a
  // test can tell that time from the handler's own result.
  if (g_pClock) g_pClock->Advance(5);
  return 1;
}

class ObjectMessageTest : public KernelFixture {
 protected:
  // The base set-up runs first, so that the services assigned below have the last word in
  // g_stKernelServices.
  void SetUp() override {
    KernelFixture::SetUp();
    PoolInit(6, 1);
    ObjectMessageInit();
    g_calls.clear();
    g_recorded.clear();
    g_pClock = &host.clock;
    // Refilling the whole table for each test also undoes a slot that an earlier test replaced.
    for (ObjectHandler& handler : ObjectHandlerTable) handler = RecordingHandler;
    KernelServices& s = g_stKernelServices;
    // Window 3 holds a set bit, a set word and a bit lamp.
    s.pfnGetOpenWindows = [](INT* windows, INT capacity) {
      // One entry is written without looking at capacity, so the caller must offer room for at
      // least one window.
      windows[0] = 3;
      return 1;
    };
    s.pfnGetWindowObjectCount = [](INT window) { return window == 3 ? 3 : 0; };
    s.pfnGetWindowObject = [](INT window, INT index) -> ObjectRecord* {
      // Indices 0, 1 and 2 have types 8, 9 and 6. The array is static because the returned
      // pointers outlive the call, and the cast to ObjectRecord holds up because the type service
      // below casts it back.
      static TestObject objects[] = {{8}, {9}, {6}};
      return window == 3 && index >= 0 && index < 3 ? reinterpret_cast<ObjectRecord*>(&objects[index]) : nullptr;
    };
    s.pfnGetObjectRecordType = [](const ObjectRecord* o) { return reinterpret_cast<const TestObject*>(o)->nType; };
    s.pfnRecordObjectEvent = [](INT window, INT index, INT event, LPARAM data, LPARAM value) {
      g_recorded.push_back({window, index, event, data, value});
    };
  }
  void TearDown() override {
    g_pClock = nullptr;
    KernelFixture::TearDown();
  }
};

TEST_F(ObjectMessageTest, PriorityRingGoesFirst) {
  // The normal messages are posted first and still come out last; within each ring the posting
  // order is kept.
  for (INT i = 0; i < 5; ++i) PostObjectEvent(0, i, OE_REDRAW, 0);
  for (INT i = 0; i < 3; ++i) PostPriorityEvent(5, i, OE_TIMER, 0);
  for (INT i = 0; i < 3; ++i) EXPECT_EQ(PopObjectMessage(), (ObjectMessage{5, i, OE_TIMER, 0}));
  // Neither posting nor priority pops write the normal count word. The test uses count() because
  // operator[] would create the entry. The first normal pop then stores 5 - 1 = 4, while the
  // high-water word stays at 5.
  EXPECT_EQ(localWords.count(kLocalWordNormalCount), 0u);
  EXPECT_EQ(PopObjectMessage(), (ObjectMessage{0, 0, OE_REDRAW, 0}));
  EXPECT_EQ(localWords[kLocalWordNormalCount], 4);
  EXPECT_EQ(localWords[kLocalWordNormalHighWater], 5);
  EXPECT_EQ(GetPendingMessageCount(), 4);
  // Empty rings give an all-zero message.
  while (GetPendingMessageCount()) PopObjectMessage();
  EXPECT_EQ(PopObjectMessage(), ObjectMessage{});
}

TEST_F(ObjectMessageTest, FullNormalRingRefusesAndReports) {
  // Exactly kNormalRingSize messages fit without a report, so no slot is given up to tell a full
  // ring from an empty one.
  for (INT i = 0; i < kNormalRingSize; ++i) PostObjectEvent(1, i, OE_REDRAW, 0);
  EXPECT_TRUE(raised.empty());
  PostObjectEvent(1, 9999, OE_REDRAW, 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10022, 10106}}));
  EXPECT_EQ(GetObjectQueueCount(), kNormalRingSize);
  EXPECT_EQ(GetNormalHighWater(), kNormalRingSize);
  // The high-water word is already up to date here although nothing has been popped yet, unlike
  // the count word in the test above.
  EXPECT_EQ(localWords[kLocalWordNormalHighWater], kNormalRingSize);
  EXPECT_EQ(PopObjectMessage().nIndex, 0);
  // The ring wraps: a new message takes the freed place at the end.
  PostObjectEvent(1, 2000, OE_REDRAW, 0);
  // The refused message 9999 must not appear: after index 0 come 1 to kNormalRingSize - 1, then
  // 2000.
  for (INT i = 1; i < kNormalRingSize; ++i) EXPECT_EQ(PopObjectMessage().nIndex, i);
  EXPECT_EQ(PopObjectMessage().nIndex, 2000);
}

TEST_F(ObjectMessageTest, FullPriorityRingReportsOnceWithoutRecursion) {
  // The system-message window queues its report in the priority ring itself.
  g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) {
    raised.emplace_back(code, param);
    // This post goes into the ring that is full at that moment. If it were reported like other
    // overflows, the report would call this service again without end.
    PostPriorityEvent(5, 0, code, param);
  };
  for (INT i = 0; i < kPriorityRingSize; ++i) PostPriorityEvent(5, i, OE_TIMER, 0);
  PostPriorityEvent(5, 1000, OE_TIMER, 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10022, 10105}}));
  EXPECT_EQ(GetPriorityQueueCount(), kPriorityRingSize);
  EXPECT_EQ(GetPriorityHighWater(), kPriorityRingSize);
  for (INT i = 0; i < kPriorityRingSize; ++i) EXPECT_EQ(PopObjectMessage().nIndex, i);
  // Once there is room again, the next overflow is reported again.
  for (INT i = 0; i <= kPriorityRingSize; ++i) PostPriorityEvent(5, i, OE_TIMER, 0);
  // The loop posts kPriorityRingSize + 1 messages into an empty ring, so just its last post
  // overflows and adds one report to the first.
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(ObjectMessageTest, CommMessagesGoToThePriorityRing) {
  // Code 7 comes out with 10007 in the window field, while 12345 passes unchanged. The second
  // argument travels as the data.
  PostCommMessage(7, 11);
  PostCommMessage(12345, 12);
  EXPECT_EQ(GetObjectQueueCount(), 0);
  EXPECT_EQ(PopObjectMessage(), (ObjectMessage{10007, 0, 0, 11}));
  EXPECT_EQ(PopObjectMessage(), (ObjectMessage{12345, 0, 0, 12}));
}

TEST_F(ObjectMessageTest, CancelMarksOnlyQueuedNormalMessagesOfThatWindow) {
  PostObjectEvent(12, 0, OE_REDRAW, 0);
  PostObjectEvent(11, 0, OE_REDRAW, 0);
  PostPriorityEvent(12, 1, OE_TIMER, 0);
  // Cancelling overwrites the window number in place and leaves the slot queued, so the other
  // messages keep their order. The message posted for window 12 afterwards is unaffected, because
  // the call looks at what is queued at that time.
  CancelObjectMessages(12);
  PostObjectEvent(12, 2, OE_REDRAW, 0);
  EXPECT_EQ(PopObjectMessage().nWindow, 12);  // priority ring untouched
  EXPECT_EQ(PopObjectMessage().nWindow, kCancelledWindow);
  EXPECT_EQ(PopObjectMessage().nWindow, 11);
  EXPECT_EQ(PopObjectMessage(), (ObjectMessage{12, 2, OE_REDRAW, 0}));
}

TEST_F(ObjectMessageTest, PendingCommMessageIsServedAheadAndLeftCancelled) {
  // This message stands in front and carries 10022 as its event, not as its window, so the search
  // must pass over it and find the one for 20000.
  PostPriorityEvent(5, 0, 10022, 1);
  PostCommMessage(20000, 9);
  ASSERT_NE(FindPendingCommMessage(), nullptr);
  ProcessPendingCommMessage();
  EXPECT_EQ(link.notifications, (std::vector<std::vector<INT>>{{20000, 0, 9}}));
  EXPECT_EQ(FindPendingCommMessage(), nullptr);
  // Both slots still count: the served message is marked cancelled rather than taken out, so it is
  // not served a second time when the ring reaches it.
  EXPECT_EQ(GetPriorityQueueCount(), 2);
  PopObjectMessage();
  EXPECT_EQ(PopObjectMessage().nWindow, kCancelledWindow);
}

TEST_F(ObjectMessageTest, DispatchTimesHandlersForTheMonitor) {
  host.messageCapture = true;
  // The result is the 5 ticks by which the handler moved the clock, not the handler's return value
  // of 1. The same 5 is the last column of the recorded row.
  EXPECT_EQ(DispatchObjectEvent({3, 2, OE_REDRAW, 7}), 5);
  EXPECT_EQ(g_calls, (std::vector<std::vector<INT>>{{3, 2, OE_REDRAW, 7}}));
  EXPECT_EQ(g_recorded, (std::vector<std::vector<LPARAM>>{{3, 2, OE_REDRAW, 7, 5}}));
  // Codes pass themselves on in place of a time.
  DispatchObjectEvent({20001, 0, 3, 4});
  EXPECT_EQ(g_recorded.back(), (std::vector<LPARAM>{20001, 0, 3, 4, 20001}));
  host.messageCapture = false;
  DispatchObjectEvent({3, 2, OE_REDRAW, 7});
  // With capture off the event is still dispatched, but the two earlier rows remain the only ones.
  EXPECT_EQ(g_recorded.size(), 2u);
}

TEST_F(ObjectMessageTest, PrintedWindowIgnoresPlcDrawing) {
  host.messageCapture = true;
  g_stKernelServices.pfnGetPrintingWindow = [] { return 3; };
  // While window 3 is being printed, these three events are dropped before they reach the handler
  // or the monitor. An ordinary redraw still gets through.
  for (INT event : {OE_DRAW_PLC_BIT, OE_DRAW_PLC_WORD, OE_DRAW_PLC_WORD_OFFSET})
    DispatchObjectEvent({3, 0, event, 0});
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(g_recorded.empty());
  DispatchObjectEvent({3, 0, OE_REDRAW, 0});
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(ObjectMessageTest, MissingObjectReachesTypeZero) {
  // The data column holds whether the object pointer was null, so the 1 in the expected row means
  // that no object was passed.
  ObjectHandlerTable[0] = [](INT window, INT index, ObjectRecord* object, INT event, LPARAM) -> INT {
    g_calls.push_back({window, index, event, object == nullptr});
    return 0;
  };
  // Index 50 lies past the three objects of window 3, so the object service returns null and the
  // handler for type 0 is chosen.
  SendObjectEvent(3, 50, OE_REDRAW, 0);
  EXPECT_EQ(g_calls, (std::vector<std::vector<INT>>{{3, 50, OE_REDRAW, 1}}));
}

TEST_F(ObjectMessageTest, BacklightBroadcastReachesSetBitsAndSetWords) {
  // The set bit at index 0 gets the broadcast event 'Z' itself, the set word at index 1 gets 'P',
  // and the lamp at index 2 gets nothing.
  DispatchObjectEvent({100001, 0, 'Z', 0});
  EXPECT_EQ(g_calls, (std::vector<std::vector<INT>>{{3, 0, 'Z', 0}, {3, 1, 'P', 0}}));
  g_calls.clear();
  // With 'Q' the set bit is left out, while the set word again gets 'P'.
  DispatchObjectEvent({100001, 0, 'Q', 0});
  EXPECT_EQ(g_calls, (std::vector<std::vector<INT>>{{3, 1, 'P', 0}}));
}

TEST_F(ObjectMessageTest, SettingsReloadCommand) {
  // Static because a lambda without captures must reach it. The separate assignment is needed
  // since the initialiser runs once per process, even when the test is repeated.
  static int reloads = 0;
  reloads = 0;
  // Reloading the kept settings reads the buzzer word first.
  g_stKernelServices.pfnRecipeReadWord = [](INT word) { reloads += word == 60064; return 0; };
  g_stKernelServices.pfnRecipeWriteWord = [](INT, INT) {};
  g_stKernelServices.pfnRecipeReadDword = [](INT) { return DWORD(0); };
  g_stKernelServices.pfnRecipeWriteDword = [](INT, DWORD) {};
  DispatchObjectEvent({100003, 0, 0, 0});
  DispatchObjectEvent({100000, 0, 0, 0});
  DispatchObjectEvent({100002, 0, 0, 0});
  // Reads of other words add 0, so the count is the number of reloads: one for the three commands
  // together. None of the commands reaches an object handler.
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ObjectMessageTest, StoppingMessageReplacesThePriorityRing) {
  for (INT i = 0; i < 10; ++i) PostPriorityEvent(5, i, OE_TIMER, 0);
  // Popping one message moves the read position off the start of the ring, so the replacement has
  // to work from there too. The nine messages left are discarded.
  PopObjectMessage();
  ReplacePriorityRing({5, 0, 10004, 10001});
  EXPECT_EQ(GetPriorityQueueCount(), 1);
  EXPECT_EQ(PopObjectMessage(), (ObjectMessage{5, 0, 10004, 10001}));
}

TEST_F(ObjectMessageTest, DataTravelsAsAFullPointer) {
  static int record = 0;
  // The data can be a host address, so it has to stay pointer-sized through the ring; a detour
  // through INT would cut it on a 64-bit host.
  PostObjectEvent(0, 0, OE_TOUCH_DOWN, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(reinterpret_cast<int*>(PopObjectMessage().lData), &record);
}

}  // namespace
