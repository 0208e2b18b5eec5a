/*
 * Checks bar graphs and meters by the colour of single pixels. Bar and Meter build the raw object
 * bodies, Start puts them on the window, Show delivers one PLC value and At reads back a pixel.
 * Bars read their words from address 100 and meters from 200, so one window can hold both and each
 * can be moved alone. Objects given the same address move together on one Show.
 */
#include <gtest/gtest.h>

#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/displayrecords.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

// Each part has a colour of its own, so a single pixel tells which part was drawn there.
constexpr BYTE kBar = 10;
constexpr BYTE kBack = 20;
constexpr BYTE kFrame = 30;
constexpr BYTE kAlarm = 40;
constexpr BYTE kNeedle = 50;

// The low two bits of `options` give the direction of growth: 0 up, 1 down, 2 right, 3 left. With
// bit 2 set (value 4) the alarm limits are `low` and `high` from the body; without it they are the
// second and third PLC words, which needs `words` to be 3.
std::vector<BYTE> Bar(WORD l, WORD t, WORD r, WORD b, BYTE words, BYTE options, SHORT low, SHORT high, SHORT min,
                      SHORT max) {
  std::vector<BYTE> body = PlcBody(32, l, t, r, b, words, 100);
  body[14] = options;
  body[16] = kBar;
  body[17] = kBack;
  body[18] = kFrame;
  body[19] = kAlarm;
  hmi::PutLE16(&body[20], WORD(low));
  hmi::PutLE16(&body[22], WORD(high));
  hmi::PutLE16(&body[24], WORD(min));
  hmi::PutLE16(&body[26], WORD(max));
  hmi::PutLE16(&body[28], 0xFFFF);
  hmi::PutLE16(&body[30], 0xFFFF);
  return body;
}

// Style 0 is the half circle, 3 the three-quarter circle and 5 the arrow.
std::vector<BYTE> Meter(WORD l, WORD t, WORD r, WORD b, WORD style, SHORT min, SHORT max) {
  std::vector<BYTE> body = PlcBody(22, l, t, r, b, 1, 200);
  hmi::PutLE16(&body[14], style);
  body[16] = kNeedle;
  hmi::PutLE16(&body[18], WORD(min));
  hmi::PutLE16(&body[20], WORD(max));
  return body;
}

class GaugesTest : public PlcObjectFixture {
 protected:
  BYTE At(INT x, INT y) { return Pixels(x, y, x, y)[0]; }
  // A negative value travels as its 16-bit pattern: -20 is stored as 0xFFEC.
  void Show(INT address, SHORT value) {
    link.plc[{kPlc, address}] = WORD(value);
    AnswerReads();
  }
};

TEST_F(GaugesTest, UpwardBarFillsFromTheBottomAndClampsAtItsEnds) {
  // The bar spans 100 rows for a range of 0 to 100, one row per unit: 50 puts the boundary at 110
  // - 50 = 60. 150 stops at row 10 and -20 at row 110.
  Start({{"BG", Bar(10, 10, 50, 110, 1, 4, -1000, 1000, 0, 100)}});
  EXPECT_TRUE(Blank(10, 10, 50, 110)) << "nothing before the first value";
  struct Case {
    SHORT value;
    INT boundary;   // the shared outline row
  };
  for (const Case& c : {Case{50, 60}, Case{150, 10}, Case{-20, 110}, Case{0, 110}, Case{100, 10}}) {
    SCOPED_TRACE(c.value);
    Show(100, c.value);
    EXPECT_EQ(At(30, c.boundary), kFrame);
    // At either end of the bar one neighbour of the boundary lies outside the object, so only the
    // inner one is checked.
    if (c.boundary > 10) EXPECT_EQ(At(30, c.boundary - 1), kBack);
    if (c.boundary < 110) EXPECT_EQ(At(30, c.boundary + 1), kBar);
    EXPECT_EQ(At(10, 80), kFrame);
    EXPECT_EQ(At(50, 30), kFrame);
  }
}

TEST_F(GaugesTest, EachDirectionGrowsFromItsOwnSide) {
  Start({{"BG", Bar(10, 10, 110, 50, 1, 4 | 1, -1000, 1000, 0, 100)},
         {"BG", Bar(10, 60, 110, 100, 1, 4 | 2, -1000, 1000, 0, 100)},
         {"BG", Bar(10, 110, 110, 150, 1, 4 | 3, -1000, 1000, 0, 100)}});
  Show(100, 25);
  // Downward: 25 % of 40 rows from the top.
  EXPECT_EQ(At(60, 20), kFrame);
  EXPECT_EQ(At(60, 19), kBar);
  EXPECT_EQ(At(60, 21), kBack);
  // Rightward and leftward: 25 columns from their side.
  EXPECT_EQ(At(35, 80), kFrame);
  EXPECT_EQ(At(34, 80), kBar);
  EXPECT_EQ(At(36, 80), kBack);
  EXPECT_EQ(At(85, 130), kFrame);
  EXPECT_EQ(At(86, 130), kBar);
  EXPECT_EQ(At(84, 130), kBack);
}

TEST_F(GaugesTest, PlcLimitsGiveTheAlarmColourAtAndBeyondThem) {
  // The value is at address 100, the low limit at 101 and the high limit at 102.
  Start({{"BG", Bar(10, 10, 50, 110, 3, 0, 0, 0, 0, 100)}});
  link.plc[{kPlc, 101}] = 20;
  link.plc[{kPlc, 102}] = 80;
  struct Case {
    SHORT value;
    BYTE colour;
  };
  for (const Case& c : {Case{80, kAlarm}, Case{79, kBar}, Case{20, kAlarm}, Case{21, kBar}, Case{5, kAlarm}}) {
    SCOPED_TRACE(c.value);
    Show(100, c.value);
    // Row 109 lies just above the bottom outline, so even the value 5, whose boundary is row 105,
    // fills it.
    EXPECT_EQ(At(30, 109), c.colour);
  }
  // The limits are PLC words too: moving them changes the colour.
  link.plc[{kPlc, 101}] = 0;
  link.plc[{kPlc, 102}] = 90;
  Show(100, 80);
  EXPECT_EQ(At(30, 109), kBar);
}

TEST_F(GaugesTest, AnEmptyRangeOrAShortBlockDrawsSafely) {
  // Minimum equal to maximum: an empty bar; a count of 127 words is kept to the three the bar holds.
  Start({{"BG", Bar(10, 10, 50, 110, 127, 4, -1000, 1000, 7, 7)}, {"MD", Meter(100, 20, 200, 70, 0, 5, 5)}});
  Show(100, 50);
  Show(200, 9);
  // 50 lies above the range 7 to 7, yet the bar stays empty instead of filling up.
  EXPECT_EQ(At(30, 110), kFrame);
  EXPECT_EQ(At(30, 109), kBack);
  const auto& bar = *reinterpret_cast<BarGraphRecord*>(Object(0));
  // The record keeps the value as received, not clamped to the range.
  EXPECT_EQ(bar.asShown[0], 50);
  // The meter's needle stays at its start: pointing left.
  EXPECT_EQ(At(105, 70), kNeedle);
}

TEST_F(GaugesTest, HalfCircleMeterPointsLeftUpAndRight) {
  Start({{"MD", Meter(100, 20, 200, 70, 0, 0, 100)}});
  const auto& meter = *reinterpret_cast<MeterRecord*>(Object(0));
  EXPECT_EQ(meter.rect.nBottom, 75) << "room for the hub below the base line";
  EXPECT_EQ(meter.bNeedleWidth, 2);
  EXPECT_TRUE(Blank(100, 20, 200, 75));
  Show(200, 0);
  // The centre is (150, 70). The points checked at minimum, middle and maximum lie 45 pixels to
  // its left, above it and to its right.
  EXPECT_EQ(At(105, 70), kNeedle);
  EXPECT_EQ(At(150, 70), kNeedle) << "the hub, 5 pixels above the bottom";
  EXPECT_NE(At(150, 30), kNeedle);
  Show(200, 50);
  EXPECT_EQ(At(150, 25), kNeedle);
  EXPECT_NE(At(105, 70), kNeedle) << "the old needle is erased";
  Show(200, 100);
  EXPECT_EQ(At(195, 70), kNeedle);
  Show(200, 30000);
  EXPECT_EQ(At(195, 70), kNeedle) << "above the maximum points as the maximum";
}

TEST_F(GaugesTest, ThreeQuarterMeterSweepsFromLowerLeftToLowerRight) {
  Start({{"MD", Meter(100, 20, 200, 120, 3, 0, 100)}});
  // Centre (150, 70), needle length 50: -135 degrees at the minimum.
  Show(200, 0);
  // 30 pixels left and 30 down is about 42 pixels out on the diagonal, within the needle's 50. The
  // maximum is its mirror image, a sweep of 270 degrees.
  EXPECT_EQ(At(120, 100), kNeedle);
  EXPECT_NE(At(180, 100), kNeedle);
  Show(200, 100);
  EXPECT_EQ(At(180, 100), kNeedle);
  EXPECT_NE(At(120, 100), kNeedle);
}

TEST_F(GaugesTest, ArrowMeterSizesItsHubAndArrowByTheWidth) {
  Start({{"MD", Meter(0, 20, 160, 120, 5, 0, 100)}});
  Show(200, 0);   // straight up from the centre (80, 70)
  const auto& meter = *reinterpret_cast<MeterRecord*>(Object(0));
  EXPECT_EQ(meter.bHubRadius, 5);
  EXPECT_EQ(At(80, 70), kNeedle);
  // 80 pixels up from row 70 would be row -10, off the screen, so the check looks 40 pixels up, at
  // row 30.
  EXPECT_EQ(At(80, 10 + 20), kNeedle) << "the tip runs 80 pixels up";
  EXPECT_EQ(At(82, 51), kNeedle) << "inside the arrow, by its side corners 20 pixels out";
  EXPECT_NE(At(88, 51), kNeedle);
  EXPECT_NE(At(90, 70), kNeedle) << "outside the hub";
}

}  // namespace

namespace {

TEST_F(GaugesTest, RedrawModeOneDrawsTheBarThroughItsArea) {
  // The draw mode is set in the image, so it already holds when the window first draws.
  Start({{"BG", Bar(10, 10, 50, 110, 1, 4, -1000, 1000, 0, 100)}}, [](ObjectFileBuilder& b) { b.SetParam8(178, 1); });
  Show(100, 50);
  EXPECT_EQ(At(30, 60), kFrame);
  EXPECT_EQ(At(30, 61), kBar);
  // The boundary moves from row 60 to row 30, so row 50 has to change from background to bar.
  Show(100, 80);
  EXPECT_EQ(At(30, 30), kFrame);
  EXPECT_EQ(At(30, 50), kBar);
}

}  // namespace
