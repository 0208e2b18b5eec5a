/*
 * Drives KernelScan one pass at a time and checks what a pass takes from the touch queue, the
 * message rings and the link. The service hooks feed touches from g_touches, and both the touch
 * hooks and the object handler append a line to g_handled, so one list shows the order across the
 * two sources. Link traffic is read from the fake link's call list, cut at a mark taken just
 * before the scan.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "tests/emulator/kernel/kernelfixture.h"

namespace {

// A touch queue and one open window (12) with a handler that notes its calls.
std::deque<TouchEvent> g_touches;
// Global because the hooks are lambdas without captures. SetUp empties it for each test.
std::vector<std::string> g_handled;

void Note(const std::string& what, INT x, INT y) {
  g_handled.push_back(what + "(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

class KernelScanTest : public KernelFixture {
 protected:
  void SetUp() override {
    // The base SetUp replaces the whole service table and clears the handler table, so it has to
    // run before the hooks below are set.
    KernelFixture::SetUp();
    g_touches.clear();
    g_handled.clear();
    KernelServices& s = g_stKernelServices;
    s.pfnGetTouchQueueCount = [] { return INT(g_touches.size()); };
    s.pfnPopTouchEvent = [] {
      const TouchEvent t = g_touches.front();
      g_touches.pop_front();
      return t;
    };
    s.pfnTouchDown = [](INT x, INT y) { Note("down", x, y); };
    s.pfnTouchUp = [](INT x, INT y) { Note("up", x, y); };
    s.pfnTouchMove = [](INT x, INT y) { Note("move", x, y); };
    s.pfnTouchDoubleClick = [](INT x, INT y) { Note("double", x, y); };
    s.pfnIsWindowOpen = [](INT window) -> BOOL { return window == 12; };
    // The handler's data goes into the x place of the note and y stays 0: window 12, index 3,
    // event 4, data 2 reads "object12.3 event4(2,0)".
    ObjectHandlerTable[0] = [](INT window, INT index, ObjectRecord*, INT event, LPARAM data) -> INT {
      Note("object" + std::to_string(window) + "." + std::to_string(index) + " event" + std::to_string(event),
           INT(data), 0);
      return 1;
    };
  }

  size_t LinkCallsNow() const { return link.calls.size(); }
  std::vector<std::string> LinkCallsSince(size_t from) const {
    return {link.calls.begin() + std::ptrdiff_t(from), link.calls.end()};
  }
};

TEST_F(KernelScanTest, OneTouchAndOneMessagePerScan) {
  StartWith();
  // The first field selects the hook: 0 ends in down, 2 in move and 1 in up, as the expected notes
  // show.
  g_touches = {{0, 10, 20}, {2, 11, 21}, {1, 12, 22}};
  for (INT i = 0; i < 5; ++i) PostObjectEvent(0, i, OE_REDRAW, 100 + i);

  KernelScan();
  EXPECT_EQ(g_handled, (std::vector<std::string>{"down(10,20)", "object0.0 event4(100,0)"}));
  EXPECT_EQ(g_touches.size(), 2u);
  EXPECT_EQ(GetPendingMessageCount(), 4);

  // With the scan above this makes five. The three touches are used up by the third scan, so the
  // last two deliver a message alone.
  for (int i = 0; i < 4; ++i) KernelScan();
  EXPECT_EQ(g_handled, (std::vector<std::string>{
                           "down(10,20)", "object0.0 event4(100,0)", "move(11,21)", "object0.1 event4(101,0)",
                           "up(12,22)", "object0.2 event4(102,0)", "object0.3 event4(103,0)",
                           "object0.4 event4(104,0)"}));
  EXPECT_EQ(GetPendingMessageCount(), 0);
}

TEST_F(KernelScanTest, ScanStepsInOrder) {
  StartWith({{232, 1}});
  // KernelInit and KernelStart have already called the link, so the mark leaves only the calls of
  // the scan.
  const size_t from = LinkCallsNow();
  KernelScan();
  EXPECT_EQ(LinkCallsSince(from),
            (std::vector<std::string>{"CommPauseUpdate", "PlcReplyDistribute", "NetLinkPoll",
                                      "PlcRequestScheduler", "PlcReplyDistribute"}));
}

TEST_F(KernelScanTest, HaltedScanOnlyLetsThePauseRunDown) {
  StartWith();
  g_touches = {{0, 1, 1}};
  PostObjectEvent(0, 0, OE_REDRAW, 0);
  KernelHalted = 1;
  const size_t from = LinkCallsNow();
  KernelScan();
  EXPECT_EQ(LinkCallsSince(from), (std::vector<std::string>{"CommPauseUpdate"}));
  EXPECT_TRUE(g_handled.empty());
  // The message is still queued: a halt holds work back and does not discard it.
  EXPECT_EQ(GetPendingMessageCount(), 1);
}

TEST_F(KernelScanTest, StoppedKernelDoesNothing) {
  StartWith();
  KernelRunning = 0;
  const size_t from = LinkCallsNow();
  KernelScan();
  EXPECT_TRUE(LinkCallsSince(from).empty());
}

TEST_F(KernelScanTest, MessagesForClosedWindowsAreDropped) {
  StartWith();
  PostObjectEvent(13, 0, OE_REDRAW, 1);                 // closed: dropped
  PostObjectEvent(12, 3, OE_REDRAW, 2);                 // open
  PostObjectEvent(0, 1, OE_REDRAW, 3);                  // window 0 goes through undefined
  PostObjectEvent(kCancelledWindow, 0, OE_REDRAW, 4);  // cancelled
  PostCommMessage(20000, 5);                            // a communication code
  // One scan for each of the five posts is enough to empty the ring. Only the posts to windows 12
  // and 0 reach the handler, and the communication code goes to the link instead.
  for (int i = 0; i < 5; ++i) KernelScan();
  EXPECT_EQ(g_handled, (std::vector<std::string>{"object12.3 event4(2,0)", "object0.1 event4(3,0)"}));
  ASSERT_EQ(link.notifications.size(), 1u);
  EXPECT_EQ(link.notifications[0], (std::vector<INT>{20000, 0, 5}));
}

TEST_F(KernelScanTest, RepliesDeliveredThroughTheLinkReachTheirRequest) {
  StartWith();
  PlcRequest request;
  request.nWindow = 12;
  request.bAccess = 1;
  request.nCount = 3;
  BYTE* area = link.PlcCommandQueuePut(request, 1, 0);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(link.queued.front().abData.size(), 8u);  // 3 words rounded up to 4 bytes
  link.onReply = [](const PlcRequest& r, const std::vector<BYTE>& data) {
    // The first reply byte becomes the message's data, so the 42 delivered below must come out in
    // the handler's note.
    PostObjectEvent(r.nWindow, 0, OE_DRAW_PLC_WORD, data.at(0));
  };
  link.DeliverReply(0, {42, 0});
  // A single scan is enough to bring the reply to the handler of window 12.
  KernelScan();
  EXPECT_EQ(g_handled, (std::vector<std::string>{"object12.0 event15(42,0)"}));
}

}  // namespace
