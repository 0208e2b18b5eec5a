/*
 * Checks shapes that move over the screen with PLC data: movers, which shift by values, and
 * animations, which jump to the points of a list. A test loads the records, sets the words they
 * read, and lets AnswerReads move and draw them. The rectangle in the record gives the place, and
 * the pixels show whether the shape was drawn there and erased from where it stood before.
 */
#include <gtest/gtest.h>

#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/displayrecords.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

// Builds a 20 x 20 mover that reads three words from address 100: the state and two values. The
// two ranges matter only to the scaled modes.
std::vector<BYTE> Mover(WORD l, WORD t, BYTE mode, SHORT inMin, SHORT inMax, SHORT posMin, SHORT posMax,
                        BYTE states = 1) {
  std::vector<BYTE> body = PlcBody(30, l, t, WORD(l + 19), WORD(t + 19), 3, 100);
  body[14] = mode;
  body[15] = states;
  hmi::PutLE16(&body[16], WORD(inMin));
  hmi::PutLE16(&body[18], WORD(inMax));
  hmi::PutLE16(&body[20], WORD(posMin));
  hmi::PutLE16(&body[22], WORD(posMax));
  hmi::PutLE16(&body[24], kRaisedFrame);
  hmi::PutLE16(&body[26], 0xFFFF);
  hmi::PutLE16(&body[28], 0xFFFF);
  return body;
}

// Reads two words from address 200: the state, then the number of the point in the given list.
std::vector<BYTE> Animation(WORD list, BYTE states = 2) {
  std::vector<BYTE> body = PlcBody(24, 10, 10, 29, 29, 2, 200);
  hmi::PutLE16(&body[14], list);
  body[16] = states;
  hmi::PutLE16(&body[18], kRaisedFrame);
  hmi::PutLE16(&body[20], 0xFFFF);
  hmi::PutLE16(&body[22], 0xFFFF);
  return body;
}

class MovingShapesTest : public PlcObjectFixture {
 protected:
  ObjectRect Place(INT index) { return reinterpret_cast<MovingShapeRecord*>(Object(index))->rect; }
  void Send(DWORD address, SHORT state, SHORT a, SHORT b = 0) {
    link.plc[{kPlc, INT(address)}] = WORD(state);
    link.plc[{kPlc, INT(address) + 1}] = WORD(a);
    link.plc[{kPlc, INT(address) + 2}] = WORD(b);
    AnswerReads();
  }
  bool Drawn(INT left, INT top) { return !Blank(left, top, left + 19, top + 19); }
};

TEST_F(MovingShapesTest, ScaledModesMoveByTheTravelAndClampTheInput) {
  struct Case {
    BYTE mode;
    WORD home;
    SHORT value;
    INT left;
  };
  // The input range 0 to 100 maps to a travel of 220 - 20 = 200. Value 50 gives 100, so mode 3
  // goes from 10 to 110 and mode 5 from 250 back to 150. 150 counts as 100, and -5 as 0.
  const Case cases[] = {{3, 10, 50, 110}, {3, 10, 150, 210}, {3, 10, -5, 10},
                        {5, 250, 50, 150}, {5, 250, 150, 50}, {5, 250, -5, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " value " << c.value);
    Restart();
    Start({{"MV", Mover(c.home, 100, c.mode, 0, 100, 20, 220)}});
    EXPECT_FALSE(Drawn(c.home, 100)) << "nothing before the first data";
    Send(100, 0, c.value);
    EXPECT_EQ(Place(0).nLeft, c.left);
    EXPECT_EQ(Place(0).nRight, c.left + 19);
    EXPECT_EQ(Place(0).nTop, 100);
    EXPECT_TRUE(Drawn(c.left, 100));
    if (c.left != c.home) EXPECT_FALSE(Drawn(c.home, 100)) << "the old place is erased";
  }
}

TEST_F(MovingShapesTest, DirectModesOffsetFromHomeWhateverTheLastPlace) {
  // Both movers read the same words; the vertical one takes the first value as its offset and
  // ignores the second.
  Start({{"MV", Mover(100, 100, 2, 0, 0, 0, 0)}, {"MV", Mover(10, 10, 1, 0, 0, 0, 0)}});
  Send(100, 0, 10, -4);
  EXPECT_EQ(Place(0).nLeft, 110);
  EXPECT_EQ(Place(0).nTop, 96);
  EXPECT_EQ(Place(1).nTop, 20) << "vertical: the first offset";
  EXPECT_EQ(Place(1).nLeft, 10);
  // Adding to the last place would give 110 + 30 = 140; counting from home gives 130.
  Send(100, 0, 30, 0);
  EXPECT_EQ(Place(0).nLeft, 130) << "offsets count from home";
  EXPECT_EQ(Place(0).nTop, 100);
  EXPECT_TRUE(Drawn(130, 100));
  EXPECT_FALSE(Drawn(110, 96));
}

TEST_F(MovingShapesTest, AStateOutsideTheCountMovesButDrawsNothing) {
  Start({{"MV", Mover(10, 100, 0, 0, 0, 0, 0)}});
  Send(100, 0, 0);
  EXPECT_TRUE(Drawn(10, 100));
  // With one state only state 0 has a picture. The shape still moves to 10 + 50 = 60 and its old
  // picture goes.
  Send(100, 1, 50);
  EXPECT_EQ(Place(0).nLeft, 60);
  EXPECT_FALSE(Drawn(10, 100));
  EXPECT_FALSE(Drawn(60, 100));
}

TEST_F(MovingShapesTest, AnEmptyInputRangeDoesNotMove) {
  // Both input limits are 40, so scaling would divide by a span of 0; the shape keeps its place
  // instead.
  Start({{"MV", Mover(10, 100, 3, 40, 40, 0, 200)}});
  Send(100, 0, 90);
  EXPECT_EQ(Place(0).nLeft, 10);
  EXPECT_TRUE(Drawn(10, 100));
}

TEST_F(MovingShapesTest, AnimationJumpsToListPointsAndDisappearsOutsideTheList) {
  Start({{"AN", Animation(0)}, {"AN", Animation(5)}},
        [](ObjectFileBuilder& b) { b.AddPointItem({{10, 10}, {100, 50}, {200, 150}}); });
  auto place = [&](INT index) { return reinterpret_cast<AnimationRecord*>(Object(index))->rect; };
  EXPECT_FALSE(Drawn(10, 10)) << "nothing before the first data";
  link.plc[{kPlc, 200}] = 0;
  link.plc[{kPlc, 201}] = 1;
  AnswerReads();
  EXPECT_EQ(place(0).nLeft, 100);
  EXPECT_EQ(place(0).nTop, 50);
  EXPECT_EQ(place(0).nRight, 119);
  EXPECT_TRUE(Drawn(100, 50));
  EXPECT_EQ(place(1).nLeft, 10) << "a list the image does not have counts as outside";

  // The list has points 0 to 2, so 3 is outside.
  link.plc[{kPlc, 201}] = 3;
  AnswerReads();
  EXPECT_EQ(place(0).nLeft, 100) << "erased where it stands";
  EXPECT_FALSE(Drawn(100, 50));
  RedrawWindowArea(10, 0, 0, 319, 239);
  EXPECT_FALSE(Drawn(100, 50)) << "and stays away through a redraw";

  link.plc[{kPlc, 201}] = 2;
  AnswerReads();
  EXPECT_TRUE(Drawn(200, 150));
  link.plc[{kPlc, 201}] = 0;
  AnswerReads();
  EXPECT_TRUE(Drawn(10, 10));
  EXPECT_FALSE(Drawn(200, 150));
}

}  // namespace

namespace {

TEST_F(MovingShapesTest, RedrawModeOneDrawsTheNewPlaceThroughTheArea) {
  // With parameter 178 set to 1 the visible result must stay the same: drawn at 110, erased at 10.
  Start({{"MV", Mover(10, 100, 0, 0, 0, 0, 0)}}, [](ObjectFileBuilder& b) { b.SetParam8(178, 1); });
  Send(100, 0, 0);
  EXPECT_TRUE(Drawn(10, 100));
  Send(100, 0, 100);
  EXPECT_TRUE(Drawn(110, 100));
  EXPECT_FALSE(Drawn(10, 100));
}

}  // namespace
