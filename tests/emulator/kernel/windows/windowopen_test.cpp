/*
 * Builds small projects in memory, opens their windows through the kernel calls and checks the
 * records, rectangles, pixels and lists that result. Each test fills an ObjectFileBuilder and
 * passes it to Load, after which it opens each window by hand, or to Start, after which it puts
 * pop-ups over base window 10. The kernel's state is global, so the steps within a test build on
 * each other: a buffer has to be allocated before pixels are read, and a window has to be open
 * before it is placed, clipped or closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/screenmanager.h"
#include "tests/emulator/kernel/windows/windowfixture.h"

namespace {

using WindowOpenTest = WindowFixture;

TEST_F(WindowOpenTest, FramesByStyle) {
  const struct Case {
    BYTE style;
    WORD width, height;
    // The clip starts one pixel further in for each ring of the frame. Style 1 has four offsets,
    // so a 100 x 50 window clips to 4..95 by 4..45. In a 6 x 5 window sixteen rings give a right
    // edge of 5 - 16 = -11, left of the left edge, so the rectangle is empty.
    KernelRect clip;
    std::vector<BYTE> offsets;   // d[1..N]
  } cases[] = {
      {1, 100, 50, {4, 4, 95, 45}, {6, 4, 2, 0}},
      {2, 100, 50, {4, 4, 95, 45}, {6, 4, 2, 0}},
      {3, 100, 50, {6, 6, 93, 43}, {7, 5, 4, 3, 1, 0}},
      {4, 100, 50, {8, 8, 91, 41}, {7, 6, 5, 4, 3, 2, 1, 0}},
      {5, 100, 50, {10, 10, 89, 39}, {7, 7, 6, 5, 4, 4, 3, 2, 1, 0}},
      {6, 100, 50, {12, 12, 87, 37}, {7, 7, 6, 6, 5, 5, 4, 4, 3, 2, 1, 0}},
      {7, 100, 50, {14, 14, 85, 35}, {7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 0}},
      {8, 100, 50, {16, 16, 83, 33}, {7, 7, 6, 6, 5, 5, 4, 4, 4, 3, 3, 2, 2, 1, 1, 0}},
      {11, 100, 50, {2, 2, 97, 47}, {7, 0}},
      {0, 100, 50, {0, 0, 99, 49}, {}},
      {9, 100, 50, {0, 0, 99, 49}, {}},
      // Frames wider than the window: the rings stay inside the buffer and
      // nothing is left inside the clip.
      {8, 6, 5, {16, 16, -11, -12}, {7, 7, 6, 6, 5, 5, 4, 4, 4, 3, 3, 2, 2, 1, 1, 0}},
      {1, 1, 1, {4, 4, -4, -4}, {6, 4, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " " << c.width << "x" << c.height);
    ObjectFileBuilder b = Project();
    b.AddWindow(11, c.width, c.height).Add("WA", Attributes(0, 0, c.style, 100, 20));
    Load(b);
    ASSERT_TRUE(OpenWindow(-1, 11, 6));
    ASSERT_TRUE(AllocWindowBuffer(11, 6, FALSE));
    EXPECT_EQ(GetWindowClipRect(11), c.clip);
    const INT n = INT(c.offsets.size());
    // Only rings whose left and right columns are distinct on the middle row are compared. For 6 x
    // 5 that is k = 0 and 1, since 2 * 2 + 1 is not below the height 5; for 1 x 1 it is none.
    for (INT k = 0; k < n && 2 * k + 1 < c.width && 2 * k + 1 < c.height; ++k) {
      // The right side reads the offsets from the outside in and the left side reads them
      // backwards, which gives the shading. With style 1 and frame colour 100 the left columns are
      // 100, 98, 96, 94, while the right ones, from the edge inwards, are 94, 96, 98, 100.
      EXPECT_EQ(WindowPixel(11, k, c.height / 2), BYTE(100 - c.offsets[size_t(n - 1 - k)])) << "left ring " << k;
      EXPECT_EQ(WindowPixel(11, c.width - 1 - k, c.height / 2), BYTE(100 - c.offsets[size_t(k)])) << "right " << k;
    }
    if (c.width == 100) {
      EXPECT_EQ(WindowPixel(11, 50, 25), 20);
    }
    // Each case loads a project of its own, so the kernel is taken down and set up again here.
    // Ending on SetUp leaves one set-up state for the TearDown that the framework runs after the
    // test.
    TearDown();
    SetUp();
  }
}

TEST_F(WindowOpenTest, ReferencedWindowsComeFirstAndTheOwnAttributesDecide) {
  ObjectFileBuilder b = Project();
  b.AddWindow(14, 50, 50)
      .Add("WA", Attributes(1, 2, 3, 4, 5))
      .Add("SB", StandIn(0, 0, 1, 1, 1))
      .Add("SB", StandIn(0, 0, 2, 2, 2));
  ObjectFileBuilder::Window& w = b.AddWindow(13, 60, 60);
  w.awUnderlay[0] = 99;   // not in the image: skipped
  w.awUnderlay[1] = 14;
  w.Add("SB", StandIn(0, 0, 3, 3, 3)).Add("WA", Attributes(7, 8, 1, 9, 10)).Add("DW");
  Load(b);
  // The objects of window 14 are laid before those of window 13, so the right edges 1, 2, 3 tell
  // the order. The attribute record is not counted: two objects from 14 and two of its own make 4.
  ASSERT_TRUE(OpenWindow(-1, 13, 6));
  ASSERT_EQ(GetWindowObjectCount(13), 4);
  KernelRect rect;
  for (INT i = 0; i < 3; ++i) {
    ASSERT_TRUE(GetObjectRect(GetWindowObject(13, i), &rect));
    EXPECT_EQ(rect.nRight, i + 1);
  }
  EXPECT_EQ(GetObjectRecordType(GetWindowObject(13, 3)), 1);
  const WindowRecord* r = GetWindowRecord(13);
  // Both windows carry attributes. The values 7, 8 and 9 come from window 13 itself; 1, 2 and 4
  // would mean that the referenced window had overwritten them.
  EXPECT_EQ(r->dwX, 7);
  EXPECT_EQ(r->dwDefinedY, 8);
  EXPECT_EQ(r->bFrameColor, 9);
  EXPECT_EQ(r->wReferenced[1], 14);
  EXPECT_EQ(r->dwTaskButton, -1);
  // Windows 10 and up are coloured by number until their attributes say otherwise.
  EXPECT_TRUE(OpenWindow(-1, 14, 7));
  EXPECT_EQ(GetWindowRecord(14)->bBackColor, 5);
}

TEST_F(WindowOpenTest, OpeningDetails) {
  ObjectFileBuilder b = Project();
  b.AddWindow(10, 320, 240);
  b.AddWindow(11, 20, 20).Add("WA", Attributes(0, 0, 0, 0, 0, 0, 0, 0x06));
  b.AddWindow(12, 20, 20);
  // PLC control of kind 5 listens to base-window changes.
  std::vector<BYTE> control(8, 0);
  control[6] = 5;
  b.AddWindow(0, 0, 0).Add("SB", StandIn(0, 0, 1, 1, 1)).Add("RC", control).Add("MW");
  Load(b);
  // Window 15 is not in the project, so opening it fails and the operator is told through a
  // message box.
  EXPECT_FALSE(OpenWindow(-1, 15, 6));
  EXPECT_EQ(host.messageBoxes, (std::vector<std::string>{"InValid Window Number ?"}));

  ASSERT_TRUE(OpenWindow(-1, 0, 1));
  EXPECT_EQ(w_stScreenManager.w_dwBaseWindowListener, 1);
  // The macro-window record takes an index and builds nothing.
  EXPECT_EQ(GetWindowObjectCount(0), 2);

  ASSERT_TRUE(OpenWindow(-1, 10, 5));
  ASSERT_TRUE(AllocWindowBuffer(10, 5, FALSE));
  SetWindowKind(10, 1);
  ASSERT_TRUE(AddOpenWindow(10, 5, 0));
  // Monopoly and clipping styles: the parent counts the monopoly child; the
  // clipped child also tracks and sees only what lies inside its parent.
  ASSERT_TRUE(OpenWindow(10, 11, 6));
  EXPECT_EQ(GetMonopolyCount(10), 1);
  EXPECT_TRUE(IsWindowClippedToParent(11));
  // The attributes give 0x06, and the opened child's record has bit 0 set as well.
  EXPECT_EQ(GetWindowRecord(11)->bStyle, 0x07);
  SetWindowPosition(11, 310, 230, 329, 249);
  UpdateWindowScreenArea(11);
  // The parent covers 0..319 by 0..239, so only the 10 x 10 corner of the child that lies inside
  // it remains.
  EXPECT_EQ(GetWindowScreenArea(11), (KernelRect{310, 230, 319, 239}));
  SetWindowPosition(11, 400, 300, 419, 319);
  UpdateWindowScreenArea(11);
  // A child wholly outside its parent gets an area far off the screen that keeps its 20 x 20 size,
  // rather than an inverted rectangle.
  EXPECT_EQ(GetWindowScreenArea(11), (KernelRect{-2000, 0, -1981, 19}));
  SetWindowKind(11, 2);
  ASSERT_TRUE(AddOpenWindow(11, 6, 0));
  ASSERT_TRUE(CloseWindow(0, 11, 0));
  EXPECT_EQ(GetMonopolyCount(10), 0);
}

TEST_F(WindowOpenTest, PlacementModes) {
  ObjectFileBuilder b = Project();
  b.AddWindow(10, 320, 240).Add("WA", Attributes(0, 0, 0, 0, 20));
  b.AddWindow(11, 40, 30).Add("WA", Attributes(20, 30, 0, 0, 60));
  b.AddWindow(12, 10, 10).Add("WA", Attributes(0, 0, 0, 0, 70, 0, 0, 0x01));
  Start(b);
  ASSERT_TRUE(OpenPopup(11, 10));
  ASSERT_TRUE(OpenPopup(12, 11));
  SetWindowOffset(12, 5, 6);
  // The steps run in order on the same two windows, so each starts from the place and state the
  // one before left. Restoring ignores the coordinates passed and returns to 100, 100, the place
  // held before minimizing. While window 11 is minimized its child sits exactly on it; otherwise
  // the child keeps its offset of 5, 6. Minimizing a second time is refused and moves nothing.
  const struct Step {
    INT mode, x, y;
    BOOL result;
    INT wantX, wantY, state, childX, childY;
  } steps[] = {
      {kPlaceMove, 100, 100, TRUE, 100, 100, 0, 105, 106},
      {kPlaceMinimize, 300, 220, TRUE, 300, 220, 1, 300, 220},
      {kPlaceMinimize, 0, 0, FALSE, 300, 220, 1, 300, 220},
      {kPlaceRestore, 0, 0, TRUE, 100, 100, 0, 105, 106},
      {kPlaceFollow, 0, 0, TRUE, 0, 0, 0, 5, 6},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "mode " << s.mode << " to " << s.x << "," << s.y);
    EXPECT_EQ(PlaceWindow(11, s.x, s.y, s.mode), s.result);
    EXPECT_EQ(GetWindowX(11), s.wantX);
    EXPECT_EQ(GetWindowY(11), s.wantY);
    EXPECT_EQ(GetWindowShowState(11), s.state);
    EXPECT_EQ(GetWindowX(12), s.childX);
    EXPECT_EQ(GetWindowY(12), s.childY);
  }
  // The place the popup left shows the base window again; the new place is
  // the caller's to draw.
  EXPECT_EQ(Screen(25, 35), 20);
  EXPECT_EQ(Screen(130, 120), 20);
  EXPECT_TRUE(MoveWindowBy(11, 10, 20));
  EXPECT_EQ(GetWindowX(11), 10);
  // The child follows the relative move too: 20 for the parent plus the offset 6.
  EXPECT_EQ(GetWindowY(12), 26);
}

TEST_F(WindowOpenTest, MessageBoardHidesAndComesBackAsAChild) {
  ObjectFileBuilder b = Project();
  b.SetParam16(102, 12);
  b.AddWindow(10, 320, 240).Add("WA", Attributes(0, 0, 0, 0, 20));
  b.AddWindow(11, 100, 100).Add("WA", Attributes(50, 50, 0, 0, 60));
  b.AddWindow(12, 40, 30).Add("WA", Attributes(0, 0, 0, 0, 90));
  Start(b);
  ASSERT_TRUE(OpenPopup(11, 10));
  const INT systemWindows = GetSystemWindowCount();
  // The call names only the parent and the place; the board itself, window 12, comes from
  // parameter 102. Its corner lands at 50 + 10, 50 + 20, which is the point 60, 70 sampled below.
  RestoreMessageBoard(11, {10, 20, 0, 0});
  EXPECT_EQ(GetWindowShowState(12), 0);
  EXPECT_EQ(GetWindowParent(12), 11);
  EXPECT_EQ(GetWindowKind(12), 2);
  // A shown board leaves the system windows and becomes a child of window 11; hiding it has to put
  // it back, or the count would drift with each showing.
  EXPECT_EQ(GetSystemWindowCount(), systemWindows - 1);
  EXPECT_EQ(OpenList().front(), 12);
  EXPECT_EQ(Screen(60, 70), 90);

  MinimizeMessageBoard(12);
  EXPECT_EQ(GetWindowShowState(12), 2);
  EXPECT_EQ(GetWindowParent(12), -1);
  EXPECT_EQ(GetWindowX(12), 10000);
  EXPECT_EQ(GetSystemWindowCount(), systemWindows);
  EXPECT_EQ(link.CountOf("UnregisterWindowReads(12)"), 1);
  EXPECT_EQ(Screen(60, 70), 60);
  EXPECT_EQ(WindowAtPoint(60, 70), 11);
  // Hiding a hidden board does nothing.
  MinimizeMessageBoard(12);
  EXPECT_EQ(link.CountOf("UnregisterWindowReads(12)"), 1);
}

TEST_F(WindowOpenTest, PollBuffersAndObjectLinks) {
  // The hook below is a lambda without captures, so the list it fills has to be static. It is
  // cleared first because a static outlives one run of the test.
  static std::vector<std::string> linked;
  linked.clear();
  g_stKernelServices.pfnLinkPollRange = [](ObjectRecord*, INT type, INT second, PlcRequest* range, PollAddressNode*) {
    linked.push_back(std::to_string(type) + "/" + std::to_string(second) + "/" + std::to_string(range->nCount));
  };
  ObjectFileBuilder b = Project();
  b.SetParam8(77, 1);   // server role
  b.AddWindow(10, 20, 20).Add("SB").Add("SW").Add("BL");
  Load(b);
  ASSERT_TRUE(OpenWindow(-1, 10, 5));
  PollAddressNode nodes[3];
  nodes[0].nOwner = 0;                      // set bit: linked on a bit node
  nodes[1].nOwner = 1;                      // set word: linked on a word node
  nodes[2].nOwner = INT(0x80000002u);       // a lamp's second address: never linked
  PlcRequest bits, words;
  bits.bAccess = 0;
  bits.bDeviceType = 160;
  bits.nCount = 2;
  bits.pFirstNode = &nodes[0];
  bits.nNodeCount = 1;
  words.bAccess = 1;
  words.bDeviceType = 181;
  words.nCount = 5;
  words.pFirstNode = &nodes[1];
  nodes[1].pNext = &nodes[2];
  words.nNodeCount = 2;
  WindowPollLists* lists = GetWindowPollLists(10);
  lists->pPlcFirst = &bits;
  lists->nPlcCount = 1;
  lists->pInternalFirst = &words;
  lists->nInternalCount = 1;
  const DWORD before = PoolFreeBytes(5);
  AllocPollBuffers(10, 5);
  EXPECT_NE(bits.pData, nullptr);
  EXPECT_NE(words.pData, nullptr);
  // 14 is two bytes for each of the 2 + 5 items requested. It is a lower bound, so the pool may
  // take more for its blocks.
  EXPECT_GE(before - PoolFreeBytes(5), 14u);
  // In the server role the device types are rewritten in the requests themselves, 160 to 140 and
  // 181 to 8.
  EXPECT_EQ(bits.bDeviceType, 140);
  EXPECT_EQ(words.bDeviceType, 8);
  // Each text is type/second/count. The PLC list is linked before the internal one, and the node
  // with the top bit set in its owner adds no third text.
  EXPECT_EQ(linked, (std::vector<std::string>{"8/0/2", "9/0/5"}));
}

}  // namespace
