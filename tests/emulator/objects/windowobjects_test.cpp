// Indirect and direct windows driven by PLC words and bits through the real
// poll lists and data arrival.
#include <gtest/gtest.h>

#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/windowobjects.h"
#include "emulator/objects/windowservices.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace sp = hmi::sysparam;

namespace {

// Builds the body of either window object. An indirect window takes its window number from the PLC
// word and leaves `window` at 0; a direct window always shows `window`, and its qualifier is the
// number of the bit it watches.
std::vector<BYTE> WindowObject(WORD l, WORD t, WORD r, WORD b, BYTE qualifier, DWORD address, WORD window = 0) {
  std::vector<BYTE> body = PlcBody(16, l, t, r, b, qualifier, address);
  hmi::PutLE16(&body[14], window);
  return body;
}

// Offers three windows of different sizes to show. The usual object rectangle, 50 to 149 by 60 to
// 139, is 100 x 80 like window 20 but unlike 21 and 22, so a window's size tells whether it was
// fitted to the object.
class WindowObjectsTest : public PlcObjectFixture {
 protected:
  void StartPanel(const std::vector<std::pair<std::string, std::vector<BYTE>>>& records, BYTE fromOne = 0) {
    Start(records, [&](ObjectFileBuilder& b) {
      b.SetParam8(51, 4);
      b.SetParam8(sp::kWindowsFromOne, fromOne);
      b.AddWindow(20, 100, 80);
      b.AddWindow(21, 120, 90);
      b.AddWindow(22, 50, 50);
    });
  }

  void Word(WORD value) {
    link.plc[{kPlc, 100}] = value;
    AnswerReads();
  }

  // Valid only while the first object of the base window is an indirect window.
  IndirectWindowRecord& Indirect() { return *reinterpret_cast<IndirectWindowRecord*>(Object(0)); }
};

TEST_F(WindowObjectsTest, IndirectWindowFollowsTheWord) {
  StartPanel({{"WP", WindowObject(50, 60, 149, 139, 1, 100)}});
  // -1 stands for no window shown.
  EXPECT_EQ(Indirect().nCurrent, -1);
  Word(20);
  ASSERT_TRUE(IsWindowOpen(20));
  EXPECT_EQ(GetWindowParent(20), kBase);
  EXPECT_EQ(GetWindowKind(20), WK_POPUP);
  EXPECT_EQ(GetWindowScreenRect(20).nLeft, 50);
  EXPECT_EQ(GetWindowScreenRect(20).nTop, 60);
  EXPECT_EQ(Indirect().nCurrent, 20);
  Word(21);
  EXPECT_FALSE(IsWindowOpen(20));
  EXPECT_TRUE(IsWindowUnloaded(20));
  ASSERT_TRUE(IsWindowOpen(21));
  // Window 21 is defined as 120 x 90 but takes the size of the object's rectangle: 149 - 50 + 1 =
  // 100 by 139 - 60 + 1 = 80.
  EXPECT_EQ(GetWindowWidth(21), 100);
  EXPECT_EQ(GetWindowHeight(21), 80);
  EXPECT_EQ(Indirect().nCurrent, 21);
  // The panel defines no window 5, so the shown window is closed and nothing takes its place.
  Word(5);
  EXPECT_FALSE(IsWindowOpen(21));
  EXPECT_EQ(Indirect().nCurrent, -1);
}

TEST_F(WindowObjectsTest, BusyEmbeddedWindowIsKeptUntilAskedAgain) {
  StartPanel({{"WP", WindowObject(50, 60, 149, 139, 1, 100)}});
  Word(20);
  ASSERT_TRUE(IsWindowOpen(20));
  // A request count above zero marks the window as busy, and a busy window must not be closed.
  GetWindowRecord(20)->dwRequestCount = 1;
  Word(21);
  EXPECT_TRUE(IsWindowOpen(20));
  EXPECT_FALSE(IsWindowOpen(21));
  EXPECT_EQ(Indirect().bShown, 0);
  // The same value again is delivered once the window is free.
  GetWindowRecord(20)->dwRequestCount = 0;
  Word(21);
  EXPECT_FALSE(IsWindowOpen(20));
  EXPECT_TRUE(IsWindowOpen(21));
}

TEST_F(WindowObjectsTest, WindowOpenElsewhereIsNotEmbedded) {
  StartPanel({{"WP", WindowObject(50, 60, 149, 139, 1, 100)}});
  // Opened as a popup before the word names it, so the object finds it already in use and must
  // neither move it nor resize it.
  ASSERT_EQ(OpenPopupWindow(0, kBase, 22, 0), 1);
  Word(22);
  EXPECT_EQ(Indirect().nCurrent, -1);
  EXPECT_EQ(GetWindowWidth(22), 50);   // left as it was opened
}

TEST_F(WindowObjectsTest, WindowsNumberedFromOne) {
  StartPanel({{"WP", WindowObject(50, 60, 149, 139, 1, 100)}}, 1);
  // With numbering from one, the word 11 means window 11 + 9 = 20, and 0 shows none.
  Word(11);
  EXPECT_TRUE(IsWindowOpen(20));
  Word(0);
  EXPECT_FALSE(IsWindowOpen(20));
}

TEST_F(WindowObjectsTest, HoldingWindowTakesItsEmbeddedWindowAlong) {
  Start({}, [&](ObjectFileBuilder& b) {
    b.SetParam8(51, 4);
    b.AddWindow(20, 100, 80);
    b.AddWindow(21, 200, 150).Add("WP", WindowObject(10, 10, 109, 89, 1, 100));
  });
  ASSERT_EQ(OpenPopupWindow(0, kBase, 21, 0), 1);
  link.plc[{kPlc, 100}] = 20;
  // The object sits in window 21, so the reads of that window have to be answered, not those of
  // the base window.
  link.AnswerReads(21);
  Pump();
  ASSERT_TRUE(IsWindowOpen(20));
  EXPECT_EQ(GetWindowParent(20), 21);
  // Closing the holder must also close and unload the window embedded in it, or window 20 would
  // stay open without its parent.
  EXPECT_EQ(ClosePopupWindow(21, 0, 0), 1);
  EXPECT_FALSE(IsWindowOpen(20));
  EXPECT_TRUE(IsWindowUnloaded(20));
  // Both slots are free again.
  EXPECT_EQ(OpenPopupWindow(0, kBase, 21, 0), 1);
  EXPECT_EQ(OpenPopupWindow(0, kBase, 20, 0), 1);
}

TEST_F(WindowObjectsTest, DirectWindowShowsWhileTheBitIsSet) {
  // Qualifier 3 watches bit 3 of word 200, which is the value 0x0008 written below.
  StartPanel({{"WC", WindowObject(30, 40, 129, 119, 3, 200, 20)}});
  auto& direct = *reinterpret_cast<DirectWindowRecord*>(Object(0));
  // Neither 0 nor 1: no bit has arrived yet, so the first answer counts as a change whichever
  // value it has.
  EXPECT_EQ(direct.wBit, 0xFFFF);
  link.plc[{kPlc, 200}] = 0x0008;
  AnswerReads();
  ASSERT_TRUE(IsWindowOpen(20));
  EXPECT_EQ(GetWindowX(20), 30);
  EXPECT_EQ(GetWindowY(20), 40);
  // A direct window takes only its position from the object, unlike an indirect one.
  EXPECT_EQ(GetWindowWidth(20), 100);   // its own size
  EXPECT_EQ(direct.bOpened, 1);
  link.plc[{kPlc, 200}] = 0;
  AnswerReads();
  EXPECT_FALSE(IsWindowOpen(20));
  // Nothing happens while a write is pending; the bit is asked for again after.
  w_stScreenManager.w_bPendingWriteNumber = 1;
  link.plc[{kPlc, 200}] = 0x0008;
  AnswerReads();
  EXPECT_FALSE(IsWindowOpen(20));
  w_stScreenManager.w_bPendingWriteNumber = 0;
  AnswerReads();
  EXPECT_TRUE(IsWindowOpen(20));
  // The base window itself is never hidden.
  EXPECT_EQ(DirectWindowHandler(kBase, 0, Object(0), 51, 0), 1);
  EXPECT_FALSE(IsWindowOpen(20));
}

}  // namespace
