/*
 * Exercises samplers and the trend and XY displays that draw their samples, by looking at the
 * sampler's ring and at single pixels. The sampler lives in window 1 and the display in the base
 * window, which names it by index. A sample starts with the timer asking for the channel words;
 * the answer is stored in the ring and drawn by the display. The trigger bit and the display's
 * offset word arrive separately through AnswerReads, so tests that depend on them answer those
 * reads before they sample.
 */
#include <gtest/gtest.h>

#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/displayrecords.h"
#include "emulator/objects/monitorsupport.h"
#include "formats/objectfile.h"
#include "platform/base/byteappend.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

// Two different colours, so that a pixel tells which channel drew it.
constexpr BYTE kCurve = 60;
constexpr BYTE kSecondCurve = 61;
// The display's rectangle.
constexpr INT kLeft = 10, kTop = 10, kRight = 209, kBottom = 109;

// The defaults give a continuous sampler with a ring of pages x perScreen = 50 samples. At 4
// pixels a step the last lies 4 x 49 = 196 pixels from the left, still inside the 200 pixel wide
// display. In mode, bit 0 ties sampling to the trigger bit and bit 4 empties the ring when that
// bit comes on.
struct SamplerSpec {
  BYTE words = 1;
  BYTE mode = 0;
  BYTE pages = 1;
  BYTE perScreen = 50;
  BYTE xStep = 4;
};

std::vector<BYTE> Sampler(const SamplerSpec& s) {
  std::vector<BYTE> body(18, 0);
  body[0] = kPlc;
  body[1] = s.words;
  hmi::PutLE32(&body[2], 100);
  body[6] = kPlc;
  body[7] = 0;   // bit 0
  hmi::PutLE32(&body[8], 300);
  // This period is what the ten ticks in Sample wait for; change both together.
  hmi::PutLE16(&body[12], 1);   // one second
  body[14] = s.xStep;
  body[15] = s.perScreen;
  body[16] = s.mode;
  body[17] = s.pages;
  return body;
}

std::vector<BYTE> Display(BYTE sampler, BYTE options, WORD table) {
  std::vector<BYTE> body = RectBody(18, kLeft, kTop, kRight, kBottom);
  body[8] = sampler;
  body[9] = options;
  PutAddress(body, 10, kPlc, 1, 200);
  hmi::PutLE16(&body[16], table);
  return body;
}

// Channel entries of a trend: colour, width 1, minimum, maximum.
std::vector<BYTE> TrendChannels(const std::vector<std::tuple<BYTE, SHORT, SHORT>>& channels) {
  // An entry takes six bytes. The limits pass through WORD, which keeps the bit pattern of a
  // negative one.
  std::vector<BYTE> entries;
  for (const auto& [colour, lo, hi] : channels) {
    entries.push_back(colour);
    entries.push_back(1);
    hmi::AppendLE16(entries, WORD(lo));
    hmi::AppendLE16(entries, WORD(hi));
  }
  return entries;
}

class TrendsTest : public PlcObjectFixture {
 protected:
  void StartTrend(const SamplerSpec& spec, BYTE options = 0, const std::vector<BYTE>& channels = {},
                  BYTE channelCount = 1, const char* samplerTag = "DL", const char* displayTag = "TD",
                  BYTE kind = hmi::objfile::kItemTrendChannel) {
    Start({{displayTag, Display(0, options, 0)}}, [&](ObjectFileBuilder& b) {
      b.AddWindow(1, 320, 240).Add(samplerTag, Sampler(spec));
      // Without channels the item is added with a count of zero, whatever channelCount says.
      b.AddRawItem(kind, channels.empty() ? 0 : channelCount, channels);
    });
  }
  // The cast holds only because StartTrend puts the sampler first in window 1.
  SamplerRecord& Ring() { return *reinterpret_cast<SamplerRecord*>(GetWindowObject(1, 0)); }
  // One sampling period: the timer asks for the channel words, the PLC answers.
  void Sample(std::initializer_list<SHORT> values) {
    // The channel words lie one after the other from address 100, so pass as many values as the
    // sampler has words.
    INT address = 100;
    for (SHORT v : values) link.plc[{kPlc, address++}] = WORD(v);
    Ticks(10);
    link.AnswerUrgentReads();
    Pump();
  }
  BYTE At(INT x, INT y) { return Pixels(x, y, x, y)[0]; }
  // The row a trend value is drawn at over the range 0 to `hi`.
  static INT Row(INT v, INT hi) { return kBottom - v * (kBottom - kTop) / hi; }
};

TEST_F(TrendsTest, ContinuousTrendGrowsFromTheLeftThenScrolls) {
  StartTrend({}, 0, TrendChannels({{kCurve, 0, 100}}));
  Sample({1});
  EXPECT_EQ(Ring().nStored, 1);
  EXPECT_TRUE(Blank(kLeft, kTop, kRight, kBottom)) << "a single sample draws no line";
  Sample({2});
  // Rows count downwards from kBottom in whole numbers: value 1 gives 109 - 99 / 100 = 109 and
  // value 2 gives 109 - 198 / 100 = 108.
  EXPECT_EQ(At(kLeft, Row(1, 100)), kCurve);
  EXPECT_EQ(At(kLeft + 4, Row(2, 100)), kCurve);
  for (SHORT v = 3; v <= 60; ++v) Sample({v});
  EXPECT_EQ(Ring().nStored, 50);
  // Sixty samples into 50 slots leave the write index at 60 - 50 = 10. That slot holds the oldest
  // sample kept, number 11.
  EXPECT_EQ(Ring().nWriteIndex, 10);
  // The newest 50 (11 to 60), the newest at x = 10 + 4 x 49.
  EXPECT_EQ(At(kLeft, Row(11, 100)), kCurve);
  EXPECT_EQ(At(kLeft + 196, Row(60, 100)), kCurve);
  EXPECT_TRUE(Blank(kLeft + 197, kTop, kRight, kBottom));
  EXPECT_NE(At(kLeft, Row(1, 100)), kCurve) << "the oldest scrolled out";
}

TEST_F(TrendsTest, ChannelsDrawWithTheirOwnRangesAndAMissingEntryUsesTheDefault) {
  StartTrend({2}, 0, TrendChannels({{kCurve, 0, 100}, {kSecondCurve, 0, 50}}), 2);
  Sample({10, 10});
  Sample({10, 10});
  // Both samples are equal, so each channel draws a level line and the pixel halfway between the
  // two steps lies on it. The value 10 gives row 100 over 0 to 100 and row 90 over 0 to 50.
  EXPECT_EQ(At(kLeft + 2, Row(10, 100)), kCurve);
  EXPECT_EQ(At(kLeft + 2, Row(10, 50)), kSecondCurve);
  Restart();
  // The second channel has no entry: colour 255 over 0 to 400.
  StartTrend({2}, 0, TrendChannels({{kCurve, 0, 100}}), 1);
  Sample({10, 100});
  Sample({10, 100});
  // Row 109 - 9900 / 400 = 85.
  EXPECT_EQ(At(kLeft + 2, Row(100, 400)), 255);
}

TEST_F(TrendsTest, SamplesAboveTheMaximumDrawAtTheTopEdge) {
  StartTrend({}, 0, TrendChannels({{kCurve, 0, 100}}));
  Sample({50});
  Sample({500});
  // Unlimited, 500 would land on row 109 - 495 = -386, far above the display.
  EXPECT_EQ(At(kLeft + 4, kTop), kCurve);
}

TEST_F(TrendsTest, TriggerModeSamplesWhileTheBitIsOffAndStartsAfreshWhenItComesOn) {
  // Mode 0x11 sets both bit 0 and bit 4; the ring holds 2 x 10 samples.
  StartTrend({1, 0x11, 2, 10}, 0, TrendChannels({{kCurve, 0, 100}}));
  AnswerReads();   // trigger bit 0, offset 0
  for (SHORT v = 1; v <= 5; ++v) Sample({v});
  EXPECT_EQ(Ring().nStored, 5);
  link.plc[{kPlc, 300}] = 1;
  AnswerReads();
  EXPECT_EQ(Ring().nStored, 0) << "mode bit 4 clears the ring when the bit turns on";
  Sample({6});
  EXPECT_EQ(Ring().nStored, 0) << "no sampling while the bit is on";
  link.plc[{kPlc, 300}] = 0;
  AnswerReads();
  Sample({7});
  Sample({8});
  EXPECT_EQ(Ring().nStored, 2);
  // After the restart, sample 7 is the oldest in the ring and is drawn at the left edge again.
  EXPECT_EQ(At(kLeft, Row(7, 100)), kCurve);
}

TEST_F(TrendsTest, RightAlignedTrendPutsTheSampleOffsetStepsBeforeTheNewestAtTheRightEdge) {
  StartTrend({1, 1, 3, 50}, 1, TrendChannels({{kCurve, 0, 200}}));
  AnswerReads();
  for (SHORT v = 1; v <= 20; ++v) Sample({v});
  // 20 samples: the right 20 steps.
  EXPECT_EQ(At(kLeft + 4 * 30, Row(1, 200)), kCurve);
  // The newest sample takes step 49, so the oldest of 20 takes step 49 - 19 = 30 and everything to
  // its left stays blank.
  EXPECT_EQ(At(kLeft + 4 * 49, Row(20, 200)), kCurve);
  EXPECT_TRUE(Blank(kLeft, kTop, kLeft + 4 * 30 - 1, kBottom));
  for (SHORT v = 21; v <= 150; ++v) Sample({v});
  EXPECT_EQ(Ring().nStored, 150);
  link.plc[{kPlc, 200}] = 200;   // limited to (3 - 1) x 50
  AnswerReads();
  // With 150 stored, 100 back from the newest is sample 50. The left edge is 49 steps earlier, at
  // sample 1, so the limit on the offset keeps the whole screen filled.
  EXPECT_EQ(At(kLeft + 4 * 49, Row(50, 200)), kCurve) << "the sample 100 before the newest";
  EXPECT_EQ(At(kLeft, Row(1, 200)), kCurve);
}

TEST_F(TrendsTest, XyPlotJoinsItsPairs) {
  std::vector<BYTE> entry = {kCurve, 1};
  // An XY entry has two ranges after colour and width, one for x and one for y.
  for (SHORT v : {0, 100, 0, 100}) hmi::AppendLE16(entry, WORD(v));
  StartTrend({2}, 0, entry, 1, "DX", "XY", hmi::objfile::kItemXyChannel);
  Sample({0, 0});
  Sample({100, 100});
  // From the bottom left to the top right corner.
  EXPECT_EQ(At(kLeft, kBottom), kCurve);
  EXPECT_EQ(At(kRight, kTop), kCurve);
  const INT midX = (kLeft + kRight) / 2, midY = (kTop + kBottom) / 2;
  // At x = 109 the exact line runs at about y = 59.75, so the drawing may round to either row.
  EXPECT_TRUE(At(midX, midY) == kCurve || At(midX, midY + 1) == kCurve);
  Sample({-50, 50});   // clamped to the left edge
  EXPECT_EQ(At(kLeft, Row(50, 100)), kCurve);
}

TEST_F(TrendsTest, ADisplayNamingAnotherTypeDrawsNothing) {
  Start({{"TD", Display(0, 0, 0)}}, [](ObjectFileBuilder& b) {
    b.AddWindow(1, 320, 240).Add("DX", Sampler({2}));
    b.AddRawItem(hmi::objfile::kItemTrendChannel, 1, TrendChannels({{kCurve, 0, 100}}));
  });
  auto& sampler = *reinterpret_cast<SamplerRecord*>(GetWindowObject(1, 0));
  // The trend display names a sampler of the XY kind, so the two are not linked and later samples
  // have nothing to draw them.
  EXPECT_EQ(sampler.bAssociated, 0);
  Sample({10, 10});
  Sample({90, 90});
  EXPECT_TRUE(Blank(kLeft, kTop, kRight, kBottom));
}

TEST_F(TrendsTest, AnEmptyRangeOrARingOfNoLengthDrawsNothing) {
  // With no samples per screen the ring length is 1 x 0, so nothing can be stored.
  StartTrend({1, 0, 1, 0}, 0, TrendChannels({{kCurve, 0, 100}}));
  Sample({10});
  Sample({20});
  EXPECT_EQ(Ring().nStored, 0);
  Restart();
  // Equal limits leave no span to scale by: the samples are still stored, only the drawing is left
  // out.
  StartTrend({}, 0, TrendChannels({{kCurve, 40, 40}}));
  Sample({10});
  Sample({20});
  EXPECT_EQ(Ring().nStored, 2);
  EXPECT_TRUE(Blank(kLeft, kTop, kRight, kBottom));
}

TEST_F(TrendsTest, AddressSearchTellsTheSamplerItsDisplay) {
  StartTrend({1, 1, 2, 50}, 0, TrendChannels({{kCurve, 0, 100}}));
  // Cleared first, so that the value found below can only come from the search.
  Ring().nDisplayWindow = -1;
  const BYTE addressType[2] = {kPlc, 1};
  std::string first, second;
  SearchRecord search{0, 0, 1000, &first, &second, addressType};
  DescribeObject(kBase, 0, kDescribeSearch, &search);
  EXPECT_EQ(Ring().nDisplayWindow, kBase);
  EXPECT_EQ(Ring().nDisplayIndex, 0);
  EXPECT_NE(first, "") << "the offset word matches";
  Sample({33});
  std::string data;
  DescribeObject(kBase, 0, kDescribeData, &data);
  // The sample 33 is shown in hexadecimal, 21H.
  EXPECT_EQ(data, "Read:1 Words:Data(21H )");
}

}  // namespace
