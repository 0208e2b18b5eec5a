/*
 * Checks the monitoring aids of the emulator: the text that describes an object, the search for
 * objects by PLC address, the ring of recorded events and the overlay drawn over objects. The
 * object tests load records with Start, put words into link.plc, deliver them with AnswerReads and
 * then compare texts, drawn pixels or raised events. The ring and the overlay settings are globals
 * that outlive a test, so the overlay tests clear their settings before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/plcobjectrecords.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

class MonitorSupportTest : public PlcObjectFixture {
 protected:
  std::string Describe(INT index, INT code) {
    std::string text;
    DescribeObject(kBase, index, code, &text);
    return text;
  }
  static std::vector<BYTE> BarGraph(DWORD address, BYTE words) {
    std::vector<BYTE> body(32, 0);
    hmi::PutLE16(&body[4], 10);
    hmi::PutLE16(&body[6], 10);
    body[8] = kPlc;
    body[9] = words;
    hmi::PutLE32(&body[10], address);
    return body;
  }
};

TEST_F(MonitorSupportTest, DescribeTextsOfLampsSwitchesAndSetObjects) {
  // The number after the point in an address text depends on the object: a bit number for bit
  // objects (100.5), a word count for word objects (200.1).
  Start({{"BL", Lamp(0, 0, 9, 9, kPlc, 5, 100, 1, 1, 0xFFFF)},
         {"WL", Lamp(10, 0, 19, 9, kPlc, 1, 200, 0, 3, 0xFFFF)},
         {"SB", Lamp(20, 0, 29, 9, kPlc, 2, 300, 6, 1, 0xFFFF)},
         {"SW", SetWord(30, 0, 39, 9, kPlc, 1, 400, 10, 1, 0, 9)},
         {"TS", Switch(40, 0, 49, 9, kPlc, 0, 500, 1, 501, 3, 0)},
         {"MS", Switch(50, 0, 59, 9, kPlc, 1, 600, 1, 601, 0, 4)}});
  // 0x0020 has only bit 5 set, the bit the first lamp reads, so its data text ends in 1. The words
  // not set here read as 0.
  link.plc[{kPlc, 100}] = 0x0020;
  link.plc[{kPlc, 200}] = 0x002A;
  AnswerReads();
  struct Row {
    INT index;
    const char* name;
    const char* subtype;
    const char* address;
    const char* data;
  };
  const Row rows[] = {
      {0, "BitLamp", "Blinking on state 0", "T2 100.5", "Read:Bit:Data(1)"},
      {1, "WordLamp", "", "T2 200.1", "Read:Word:Data(2AH)"},
      {2, "SetBit", "Periodical toggle", "T2 300.2", "Write:Bit:Data(0)"},
      {3, "SetWord", "Setp up", "T2 400.1", "Write:Word:Data(0H)"},
      {4, "ToggleSwitch", "Momentary", "T2 500.0 T2 501.1", "Read:Bit:Data(0) ,Write:Bit:Data(0)"},
      {5, "MultiStatus", "", "T2 600.1 T2 601.1", "Read:Word:Data(0H) ,Write:Word:Data(0H)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(Describe(row.index, kDescribeName), row.name);
    EXPECT_EQ(Describe(row.index, kDescribeSubtype), row.subtype);
    EXPECT_EQ(Describe(row.index, kDescribeAddress), row.address);
    EXPECT_EQ(Describe(row.index, kDescribeData), row.data);
  }
}

TEST_F(MonitorSupportTest, DataOfAnObjectThatHasNotReadShowsItsStartValue) {
  Start({{"BL", Lamp(0, 0, 9, 9, kPlc, 5, 100, 0, 1, 0xFFFF)}});
  // Without AnswerReads the state is still all ones, which no real bit state of 0 or 1 can be
  // mistaken for.
  EXPECT_EQ(Describe(0, kDescribeData), "Read:Bit:Data(ffffffff)");
}

TEST_F(MonitorSupportTest, BitSearchFindsBitReadersAndTheToggleWriteAddress) {
  Start({{"BL", Lamp(0, 0, 9, 9, kPlc, 5, 100, 0, 1, 0xFFFF)},
         {"TS", Switch(40, 0, 49, 9, kPlc, 0, 500, 5, 100, 0, 0)},
         {"WL", Lamp(10, 0, 19, 9, kPlc, 1, 100, 0, 3, 0xFFFF)}});
  // Bit searches use one running number, word times 16 plus bit: 100 * 16 + 5 = 1605. Equal low
  // and high ends ask for exactly that bit.
  const INT bit = 100 * 16 + 5;
  EXPECT_EQ(Search(0, kPlc, 0, bit, bit).first, "W(0010) Ob(000) Ad(T2:100.5)-BitLamp");
  // The switch reads 500.0 and writes 100.5, so only the second text of the pair, the one for the
  // write address, is filled.
  EXPECT_EQ(Search(1, kPlc, 0, bit, bit), std::make_pair(std::string(), std::string("W(0010) Ob(001) Ad(T2:100.5)-ToggleSwitch(W)")));
  EXPECT_EQ(Search(2, kPlc, 0, bit, bit).first, "") << "a word lamp is no bit reader";
  EXPECT_EQ(Search(0, kPlc + 1, 0, bit, bit).first, "") << "another device type";
}

TEST_F(MonitorSupportTest, WordSearchMatchesOverlappingRanges) {
  // Three words from 8 cover 8 to 10 and share word 10 with the searched 10 to 12. One word at 13
  // starts just past the end.
  Start({{"BG", BarGraph(8, 3)}, {"BG", BarGraph(13, 1)}});
  EXPECT_EQ(Search(0, kPlc, 1, 10, 12).first, "W(0010) Ob(000) Ad(T2:8.3)-BarGraph");
  EXPECT_EQ(Search(1, kPlc, 1, 10, 12).first, "");
  EXPECT_EQ(Describe(0, kDescribeSubtype), "3 word(s)");
  EXPECT_TRUE(RangesOverlap(8, 10, 10, 12));
  // Neither end of 5 to 20 lies within 10 to 12, so a test of the end points of the first range
  // alone would miss this overlap.
  EXPECT_TRUE(RangesOverlap(5, 20, 10, 12));
  EXPECT_FALSE(RangesOverlap(13, 13, 10, 12));
}

TEST(EventRingTest, RecordsUntilFullAndFormatsNamesAndNumbers) {
  InitEventNameTable();
  // One record more than the ring holds: the last is dropped, and neither the count nor the
  // sequence moves for it.
  for (INT i = 0; i < kEventRingSize + 1; ++i) RecordObjectEvent(10, 2, OE_TIMER, 0, 3);
  EXPECT_EQ(g_stEventRing.nCount, kEventRingSize);
  EXPECT_EQ(g_stEventRing.nSequence, kEventRingSize) << "the dropped record takes no number";

  EXPECT_EQ(FormatEventRecord({7, 10, 2, OE_DRAW_PLC_BIT, 0, 3}), "    7 010 002 003 OE_DRAW_PLC_BIT ");
  // Code 95 prints as a number in five columns, while code 70 leaves the name empty.
  EXPECT_EQ(FormatEventRecord({7, 10, 2, 95, 0, 3}), "    7 010 002 003    95 ");
  EXPECT_EQ(FormatEventRecord({7, 10, 2, 70, 0, 3}), "    7 010 002 003  ");
  EXPECT_STREQ(EventName(8), "");
  EXPECT_STREQ(EventName(64), "OE_PRINT_REQUEST");

  struct Sink {
    std::vector<std::string> lines;
    std::vector<DWORD> items;
  } sink;
  // The lambda captures nothing, so the sink reaches it through the context pointer.
  MonitorListRefresh(
      [](void* context, const char* line, DWORD item) {
        static_cast<Sink*>(context)->lines.push_back(line);
        static_cast<Sink*>(context)->items.push_back(item);
      },
      &sink);
  EXPECT_EQ(sink.lines.size(), size_t(kEventRingSize));
  EXPECT_EQ(sink.lines.front(), "    0 010 002 003 OE_TIMER ");
  // The item value packs the window into the upper 16 bits and the object index into the lower 16.
  EXPECT_EQ(sink.items.front(), (10u << 16) | 2u);
  EXPECT_EQ(g_stEventRing.nCount, 0);
  RecordObjectEvent(1, 1, 1, 0, 0);
  MonitorListRefresh(nullptr, nullptr);
  EXPECT_EQ(g_stEventRing.nCount, 0) << "consumed with the monitor closed";
}

TEST(OverlayTypeTest, EachKeyGovernsTheTypeItNames) {
  // Alarm bars are type 26, recipe transfers 27, alarm displays 21.
  struct Case {
    const char* key;
    WORD marked, unmarked;
  };
  const Case cases[] = {
      {"alarm_bar", 26, 27}, {"recipe_transfer", 27, 26}, {"alarm_display", 21, 26}, {"bit_lamp", 6, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Starting from cleared settings leaves just one key switched on per case, so a key tied to
    // the wrong type fails on both records.
    g_stOverlaySettings = OverlaySettings{};
    for (INT i = 0; i < kOverlayTypeKeyCount; ++i)
      if (std::string(kOverlayTypeKeys[i].pszKey) == c.key) g_stOverlaySettings.abType[kOverlayTypeKeys[i].nType] = 1;
    ObjectRecord marked{c.marked}, unmarked{c.unmarked};
    EXPECT_TRUE(OverlayTypeEnabled(&marked));
    EXPECT_FALSE(OverlayTypeEnabled(&unmarked));
  }
  ObjectRecord alarm{21}, plot{48};
  EXPECT_TRUE(OverlayTypeEnabled(&plot)) << "types without a switch always pass";
  g_stOverlaySettings.bAllObjects = 1;
  EXPECT_TRUE(OverlayTypeEnabled(&alarm));
  g_stOverlaySettings = OverlaySettings{};
}

TEST_F(MonitorSupportTest, OverlayDrawsTheAddressAndWarnsOfBadBitNumbers) {
  // A word has bits 0 to 15, so bit 16 of the first lamp is the bad one; the second lamp, on bit
  // 4, raises no warning.
  Start({{"BL", Lamp(0, 0, 159, 39, kPlc, 16, 100, 0, 1, 0xFFFF)},
         {"BL", Lamp(0, 100, 159, 139, kPlc, 4, 100, 0, 1, 0xFFFF)}});
  g_stOverlaySettings.bPlcAddress = 1;
  g_stOverlaySettings.bAllObjects = 1;
  link.plc[{kPlc, 100}] = 0x0010;
  AnswerReads();
  EXPECT_FALSE(Blank(0, 100, 159, 139)) << "the address text";
  EXPECT_EQ(std::count(raised.begin(), raised.end(), std::make_pair(10036, 0)), 1);
  EXPECT_EQ(g_stOverlaySettings.bTransparent, 1);
  SendObjectEvent(kBase, 0, OE_REDRAW, 0);
  EXPECT_EQ(std::count(raised.begin(), raised.end(), std::make_pair(10036, 0)), 2) << "every time it is drawn";
  g_stOverlaySettings = OverlaySettings{};
}

}  // namespace
