// The print server and the printer output on a compiled-form image, on-line:
// the request ring and its refusals, the three printer streams byte for byte,
// banding of windows into 24-row bands every half second, alarm lines, the
// function key's hard copy and off-line simulation printing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "emulator/kernel/alarmhistory.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/printeroutput.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/functionkeys.h"
#include "emulator/objects/printserver.h"
#include "emulator/objects/windowservices.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace sp = hmi::sysparam;

namespace {

constexpr BYTE kPaper = 130;
constexpr BYTE kOnline = 0;

using Block = std::vector<BYTE>;

// A filled rectangle drawing ("DW"): line colour 5, fill colour 9.
std::vector<BYTE> Rectangle(WORD x1, WORD y1, WORD x2, WORD y2) { return RectangleDrawing(x1, y1, x2, y2, 5, 9); }

PrintRequest WindowRequest(BYTE type, INT window) {
  PrintRequest r;
  r.bType = type;
  r.nTarget = window;
  return r;
}

Block Bytes(std::initializer_list<INT> values) {
  Block out;
  for (INT v : values) out.push_back(BYTE(v));
  return out;
}

class PrintServerTest : public PlcObjectFixture {
 protected:
  // A panel of `model` (0: 640 x 480, 9: 480 x 272) with printer `printer`,
  // on-line; `more` adds windows.
  void StartPrinter(WORD model, BYTE printer, const std::function<void(ObjectFileBuilder&)>& more = {},
                    const std::vector<std::pair<std::string, std::vector<BYTE>>>& records = {},
                    BYTE capacity = 8) {
    host.runMode = kOnline;
    Start(records, [&](ObjectFileBuilder& b) {
      b.SetParam16(sp::kPanelModel, model);
      b.SetParam8(sp::kPrinterType, printer);
      b.SetParam8(100, capacity);
      b.SetParam8(sp::kBuzzer, 1);
      if (more) more(b);
    });
    ASSERT_TRUE(IsWindowOpen(kPrintWindow));
  }

  static PrintServerRecord& Server() {
    PrintServerRecord* s = PrintServer();
    EXPECT_NE(s, nullptr);
    return *s;
  }

  // Runs the print server until it is idle (at most `limit` half seconds).
  void RunPrints(INT limit = 100) {
    Pump();
    for (INT i = 0; i < limit && (Server().bBusy || Server().nBandIndex || PrintQueueCount(&Server()) > 0); ++i)
      Ticks(5);
    Ticks(1);
  }

  std::vector<size_t> Sizes() const {
    std::vector<size_t> sizes;
    for (const Block& b : link.printed) sizes.push_back(b.size());
    return sizes;
  }

  std::vector<INT> Messages() const {
    std::vector<INT> codes;
    for (const auto& [code, param] : raised) codes.push_back(code);
    return codes;
  }
};

// ---- The ring --------------------------------------------------------------------

TEST_F(PrintServerTest, RingAcceptsWindowPrintsOnlyWhenEmptyAndRefusesWhenFull) {
  StartPrinter(0, 3, [](ObjectFileBuilder& b) { b.AddWindow(11, 100, 80); }, {}, 2);
  PrintServerRecord& s = Server();
  EXPECT_EQ(s.bCapacity, 2);
  EXPECT_EQ(PrintQueuePut(&s, WindowRequest(0, kBase)), 1);
  EXPECT_EQ(LocalReadWord(9036), 0);
  // A second window print waits for an empty ring: refused without a message.
  EXPECT_EQ(PrintQueuePut(&s, WindowRequest(2, 11)), 0);
  EXPECT_EQ(LocalReadWord(9036), 1);
  EXPECT_TRUE(raised.empty());
  // Marked prints and alarm lines queue behind it, up to the capacity.
  EXPECT_EQ(PrintQueuePut(&s, WindowRequest(10, 11)), 1);
  EXPECT_EQ(PrintQueueCount(&s), 2);
  EXPECT_EQ(PrintQueuePut(&s, WindowRequest(kPrintAlarmLine, 0)), 0);
  EXPECT_EQ(Messages(), (std::vector<INT>{10030}));
  // Oldest first.
  EXPECT_EQ(PrintQueueGet(&s)->nTarget, kBase);
  EXPECT_EQ(PrintQueueGet(&s)->nTarget, 11);
  EXPECT_EQ(PrintQueueGet(&s), nullptr);
}

TEST_F(PrintServerTest, ACapacityReadAsANegativeByteTakesNothing) {
  StartPrinter(0, 3, {}, {}, 0x90);
  EXPECT_EQ(Server().bCapacity, 0);
  EXPECT_EQ(PrintQueuePut(&Server(), WindowRequest(0, kBase)), 0);
  EXPECT_EQ(Messages(), (std::vector<INT>{10030}));
}

TEST_F(PrintServerTest, AlarmLinesAreNumberedInOrder) {
  StartPrinter(0, 3);
  PrintServerRecord& s = Server();
  Server().bBusy = 1;   // hold the prints
  for (INT i = 0; i < 3; ++i) ASSERT_EQ(PrintQueuePut(&s, WindowRequest(kPrintAlarmLine, 0)), 1);
  for (INT i = 0; i < 3; ++i) EXPECT_EQ(PrintQueueGet(&s)->nSequence, i);
}

TEST_F(PrintServerTest, OfflineSimulationAcceptsRequestsAndPrintsNothing) {
  StartPrinter(0, 3);
  host.runMode = kRunModeOffline;
  EXPECT_EQ(PrintQueuePut(&Server(), WindowRequest(0, kBase)), 1);
  EXPECT_EQ(PrintQueueCount(&Server()), 0);
  PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
  RunPrints();
  EXPECT_TRUE(link.printed.empty());
}

// ---- Printing a window ------------------------------------------------------------

TEST_F(PrintServerTest, A640PixelWindowPrintsTwentyBandsInEachStream) {
  const struct Case {
    BYTE printer;
    std::vector<size_t> head, band, tail;
  } cases[] = {
      {1, {}, {1932, 1932}, {7}},
      {2, {}, {1935}, {}},
      {3, {30}, {2088}, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    Restart();
    link.printed.clear();
    StartPrinter(0, c.printer, [](ObjectFileBuilder& b) {
      b.AddWindow(11, 640, 480).Add("DW", Rectangle(8, 30, 15, 33));
    });
    ASSERT_EQ(OpenPopupWindow(0, kBase, 11, 0), 1);
    ASSERT_EQ(PrintQueuePut(&Server(), WindowRequest(4, 11)), 1);
    PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
    Pump();
    // One band at once, then one every half second.
    const size_t first = c.head.size() + c.band.size();
    EXPECT_EQ(link.printed.size(), first);
    Ticks(4);
    EXPECT_EQ(link.printed.size(), first);
    Ticks(1);
    EXPECT_EQ(link.printed.size(), first + c.band.size());
    RunPrints();
    std::vector<size_t> expected = c.head;
    for (INT band = 0; band < 20; ++band) expected.insert(expected.end(), c.band.begin(), c.band.end());
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(Sizes(), expected);
    // The rectangle (rows 30-33, columns 8-15) lies in the second band.
    std::vector<BYTE> picture(640 * 480, kPaper);
    for (INT y = 30; y <= 33; ++y) std::fill_n(picture.begin() + y * 640 + 8, 8, 5);
    const auto band = EncodePrinterBand(c.printer, picture.data(), 640, 480, 24, 3);
    for (size_t i = 0; i < band.size(); ++i)
      EXPECT_EQ(link.printed[c.head.size() + c.band.size() + i], band[i]);
    EXPECT_EQ(Server().bBusy, 0);
    EXPECT_EQ(Server().nBandIndex, 0);
  }
}

// ---- The printer streams, byte for byte ------------------------------------------

// A 640-pixel band whose top-left corner holds a few marks: row 0 begins with
// the colours 130, 5, 130, 130, 0, 130, 130, 130; column 16 reads ink, paper,
// ink, ink in rows 0-3 (rows 0-7 in type 2's first group); the rest is paper.
constexpr INT kColumn = 16;
std::vector<BYTE> MarkedBand() {
  std::vector<BYTE> picture(640 * 24, kPaper);
  const BYTE row0[] = {130, 5, 130, 130, 0, 130, 130, 130};
  std::copy(std::begin(row0), std::end(row0), picture.begin());
  picture[kColumn] = 7;
  picture[2 * 640 + kColumn] = 7;
  picture[3 * 640 + kColumn] = 7;
  return picture;
}

TEST(PrinterStreams, TypeOneSendsTwoTwelveRowBlocksOfDoubledDots) {
  const std::vector<BYTE> picture = MarkedBand();
  const auto blocks = EncodePrinterBand(1, picture.data(), 640, 24, 0, 3);
  ASSERT_EQ(blocks.size(), 2u);
  for (const Block& b : blocks) {
    ASSERT_EQ(b.size(), 1932u);
    EXPECT_EQ(Block(b.begin(), b.begin() + 5), Bytes({0x1B, 0x2A, 0x26, 0x80, 0x02}));
    EXPECT_EQ(Block(b.end() - 7, b.end()), Bytes({0x1B, 0x24, 0x00, 0x00, 0x1B, 0x4A, 0x18}));
  }
  // Column 16: rows 0-3 ink, paper, ink, ink; column 1: row 0 ink; column 4: row 0 ink.
  Block expected(1932, 0);
  std::copy_n(blocks[0].begin(), 5, expected.begin());
  std::copy_n(blocks[0].end() - 7, 7, expected.end() - 7);
  expected[5 + 3 * kColumn] = 0xCF;
  expected[5 + 3 * 1] = 0xC0;
  expected[5 + 3 * 4] = 0xC0;
  EXPECT_EQ(blocks[0], expected);
  Block second = expected;
  std::fill(second.begin() + 5, second.end() - 7, 0);
  EXPECT_EQ(blocks[1], second);
}

TEST(PrinterStreams, TypeTwoSendsThreeEightRowGroups) {
  const std::vector<BYTE> picture = MarkedBand();
  const auto blocks = EncodePrinterBand(2, picture.data(), 640, 24, 0, 3);
  ASSERT_EQ(blocks.size(), 1u);
  Block expected = Bytes({0x1B, 0x63, 0x00});
  for (INT g = 0; g < 3; ++g) {
    Block group(644, 0);
    group[0] = 0x1B;
    group[1] = 0x4B;
    group[2] = 0x80;
    group[3] = 0x02;
    if (g == 0) {
      group[4 + kColumn] = 0xB0;   // rows 0, 2, 3
      group[4 + 1] = 0x80;
      group[4 + 4] = 0x80;
    }
    expected.insert(expected.end(), group.begin(), group.end());
  }
  EXPECT_EQ(expected.size(), 1935u);
  EXPECT_EQ(blocks[0], expected);
}

TEST(PrinterStreams, TypeThreeSendsTwentyFourRasterRows) {
  const std::vector<BYTE> picture = MarkedBand();
  const auto blocks = EncodePrinterBand(3, picture.data(), 640, 24, 0, 3);
  ASSERT_EQ(blocks.size(), 1u);
  Block expected;
  for (INT row = 0; row < 24; ++row) {
    Block r = Bytes({0x1B, 0x2A, 0x62, '0', '8', '0', 'W'});
    r.resize(87, 0);
    if (row == 0) r[7] = 0x48;
    if (row == 0 || row == 2 || row == 3) r[7 + kColumn / 8] = 0x80;
    expected.insert(expected.end(), r.begin(), r.end());
  }
  EXPECT_EQ(blocks[0].size(), 2088u);
  EXPECT_EQ(blocks[0], expected);
}

TEST(PrinterStreams, RowsBelowThePictureArePaperAndUnknownTypesSendNothing) {
  std::vector<BYTE> picture(640 * 10, 0);   // ten rows of ink
  const auto blocks = EncodePrinterBand(3, picture.data(), 640, 10, 0, 3);
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].size(), 2088u);
  for (INT row = 0; row < 24; ++row)
    EXPECT_EQ(blocks[0][size_t(row * 87 + 7)], row < 10 ? 0xFF : 0x00) << row;
  EXPECT_TRUE(EncodePrinterBand(0, picture.data(), 640, 10, 0, 3).empty());
  EXPECT_TRUE(EncodePrinterBand(4, picture.data(), 640, 10, 0, 3).empty());
}

// ---- Banding, page ends, the ring of blocks ---------------------------------------

TEST_F(PrintServerTest, BandsCoverTheWindowHeightAndReadNothingPastThePrintWindow) {
  const struct Case {
    WORD model;
    WORD width, height;
    INT bands;
  } cases[] = {
      {0, 640, 480, 20},
      {0, 640, 481, 21},     // taller than the print window: the rest prints as paper
      {9, 480, 272, 12},     // full height of a 480 x 272 screen
      {0, 60, 40, 2},        // a window smaller than the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Restart();
    link.printed.clear();
    StartPrinter(c.model, 3, [&](ObjectFileBuilder& b) {
      b.AddWindow(11, c.width, c.height).Add("DW", Rectangle(0, 0, c.width - 1, c.height - 1));
    });
    ASSERT_EQ(OpenPopupWindow(0, kBase, 11, 0), 1);
    ASSERT_EQ(PrintQueuePut(&Server(), WindowRequest(4, 11)), 1);
    PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
    RunPrints();
    const INT screenWidth = c.model == 9 ? 480 : 640;
    const INT screenHeight = c.model == 9 ? 272 : 480;
    const size_t row = size_t(7 + screenWidth / 8);
    ASSERT_EQ(link.printed.size(), size_t(c.bands + 2));
    for (INT band = 0; band < c.bands; ++band) {
      const Block& b = link.printed[size_t(band + 1)];
      ASSERT_EQ(b.size(), 24 * row);
      for (INT r = 0; r < 24; ++r) {
        const INT y = band * 24 + r;
        const bool ink = y < std::min<INT>(c.height, screenHeight);
        EXPECT_EQ(b[size_t(r) * row + 7], ink ? 0xFF : 0x00) << y;
      }
    }
  }
}

TEST_F(PrintServerTest, BlocksWrapRoundTheTenSlotsAndTypeOneBandsTakeTwo) {
  StartPrinter(0, 1, [](ObjectFileBuilder& b) { b.AddWindow(11, 640, 96); });
  EXPECT_GE(PrinterSlotBytes(), 2088);
  ASSERT_EQ(OpenPopupWindow(0, kBase, 11, 0), 1);
  ASSERT_EQ(PrintQueuePut(&Server(), WindowRequest(0, 11)), 1);
  PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
  Pump();
  EXPECT_EQ(PrinterHeadSlot(), 2);
  RunPrints();
  // Four bands of two blocks and the end sequence: eleven slots, the head at 1.
  EXPECT_EQ(link.printed.size(), 9u);
  EXPECT_EQ(PrinterHeadSlot(), 9);
  EXPECT_EQ(link.printed.back(), Bytes({0x1B, 0x28, 0x76, 0x02, 0x00, 0x30, 0x00}));
  // A marked print (types 10-14) ends without the type-1 end sequence.
  link.printed.clear();
  ASSERT_EQ(PrintQueuePut(&Server(), WindowRequest(10, 11)), 1);
  PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
  RunPrints();
  EXPECT_EQ(link.printed.size(), 8u);
  EXPECT_EQ(PrinterHeadSlot(), 7);
}

TEST_F(PrintServerTest, RasterStartAndEndFrameEachPageAndEjectSendsAFormFeed) {
  StartPrinter(0, 3, [](ObjectFileBuilder& b) { b.AddWindow(11, 100, 24); });
  ASSERT_EQ(OpenPopupWindow(0, kBase, 11, 0), 1);
  ASSERT_EQ(PrintQueuePut(&Server(), WindowRequest(0, 11)), 1);
  PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
  RunPrints();
  ASSERT_EQ(link.printed.size(), 3u);
  const std::string start(link.printed[0].begin(), link.printed[0].end());
  EXPECT_EQ(start, "" "E*p200x200Y*t100R*r0F*r1A");
  EXPECT_EQ(link.printed[2], Bytes({0x1B, 0x2A, 0x72, 0x43, 0x1B, 0x45}));
  link.printed.clear();
  ASSERT_EQ(PrintQueuePut(&Server(), WindowRequest(kPrintEject, 0)), 1);
  PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
  RunPrints();
  // The form feed, then the page end that every printer-3 print gets.
  EXPECT_EQ(link.printed, (std::vector<Block>{{0x0C}, Bytes({0x1B, 0x2A, 0x72, 0x43, 0x1B, 0x45})}));
}

// ---- Requests: direct, dropped, marked, answered ----------------------------------

// Events that reach the requester of a print (a "PT" record of the base window).
std::vector<INT> g_requesterEvents;
INT RecordRequesterEvent(INT, INT, ObjectRecord*, INT event, LPARAM) {
  g_requesterEvents.push_back(event);
  return 1;
}

TEST_F(PrintServerTest, MarkedPrintHoldsTheWindowsDrawEventsUntilThePageEnds) {
  StartPrinter(0, 2, [](ObjectFileBuilder& b) { b.AddWindow(11, 100, 48); }, {{"PT", {}}});
  constexpr INT kRequesterType = 37;
  ObjectHandlerTable[kRequesterType] = RecordRequesterEvent;
  g_requesterEvents.clear();
  ASSERT_EQ(OpenPopupWindow(0, kBase, 11, 0), 1);
  PrintRequest r = WindowRequest(10, 11);
  r.nRequesterWindow = kBase;
  r.nRequesterIndex = 0;
  r.nReplyEvent = kEventPrintDone;
  EXPECT_EQ(PrintWindowRequest(r), 1);
  EXPECT_EQ(w_stScreenManager.w_dwPrintingWindow, 11);
  EXPECT_EQ(Server().bWindowPrint, 1);
  // A direct request while one runs does nothing.
  EXPECT_EQ(PrintWindowRequest(WindowRequest(10, kBase)), 1);
  Pump();
  EXPECT_EQ(Server().nBandCount, 2);
  RunPrints();
  EXPECT_EQ(link.printed.size(), 2u);
  EXPECT_EQ(w_stScreenManager.w_dwPrintingWindow, -1);
  EXPECT_EQ(Server().bWindowPrint, 0);
  // The requester heard of the end: 74 at once, then 72 from the ring.
  EXPECT_EQ(g_requesterEvents, (std::vector<INT>{kEventPrintFinished, kEventPrintDone}));

  // A window that is not open is dropped: the mark stays clear, the next request is asked for.
  EXPECT_EQ(PrintWindowRequest(WindowRequest(10, 12)), 0);
  EXPECT_EQ(w_stScreenManager.w_dwPrintingWindow, -1);
  EXPECT_EQ(Server().bBusy, 0);
  // So is a type the server does not know.
  EXPECT_EQ(PrintWindowRequest(WindowRequest(7, 11)), 0);
  EXPECT_EQ(Server().nBandIndex, 0);
}

TEST_F(PrintServerTest, AnAlarmLineWaitsForTheRunningPageAndCarriesItsPrefix) {
  constexpr BYTE kPlc = 2;
  constexpr DWORD kWatched = 500;
  StartPrinter(0, 2, [&](ObjectFileBuilder& b) {
    std::vector<BYTE> event(14, 0);
    event[0] = kPlc;
    event[1] = 0;
    hmi::PutLE32(&event[2], kWatched);
    event[6] = kAlarmFlagTriggerLevel | kAlarmFlagPrintOccur | kAlarmFlagPrintRecover;
    hmi::PutLE16(&event[12], 0);
    b.AddWindow(0, 320, 240).Add("EL", event);
    b.AddTextItem(hmi::objfile::kItemStateText, {"PUMP"});
    b.SetParam8(sp::kAlarmClockSource, 0);
    b.SetParam8(sp::kPrintOptions, 0xC3);
  });
  LocalWriteWord(9015, 0x24);
  LocalWriteWord(9014, 0x05);
  LocalWriteWord(9013, 0x06);
  LocalWriteWord(9012, 0x07);
  LocalWriteWord(9011, 0x08);
  LocalWriteWord(9010, 0x09);
  // A window print runs; the alarm comes on meanwhile.
  ASSERT_EQ(PrintQueuePut(&Server(), WindowRequest(0, kBase)), 1);
  PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
  Pump();
  ASSERT_EQ(Server().bWindowPrint, 1);
  link.plc[{kPlc, INT(kWatched)}] = 1;
  link.AnswerReads(0);
  Pump();
  ASSERT_EQ(PrintQueueCount(&Server()), 1);
  const PrintServerRecord& s = Server();
  const PrintRequest& queued = s.pRing[s.cHead];
  EXPECT_EQ(queued.bType, kPrintAlarmLine);
  EXPECT_EQ(queued.nTarget, 0);
  EXPECT_EQ(queued.nSequence, 0);
  EXPECT_EQ(queued.bAlarmOff, 0);
  EXPECT_EQ(AlarmLinePrefix(queued, 0xC3), "0  ! 24/05/06 07:08:09 ");
  RunPrints();
  // Ten bands of the base window, then the alarm's one band.
  ASSERT_EQ(link.printed.size(), 11u);
  const Block& line = link.printed.back();
  EXPECT_TRUE(std::any_of(line.begin() + 3, line.end(), [](BYTE v) { return v != 0; }));
}

TEST(AlarmLinePrefixes, FollowThePrintOptions) {
  PrintRequest r;
  r.nSequence = 7;
  r.wYear = 24;
  r.wMonth = 5;
  r.bDay = 6;
  r.bHour = 13;
  r.bMinute = 4;
  r.bSecond = 59;
  const struct Case {
    BYTE options;
    BYTE off;
    std::string prefix;
  } cases[] = {
      {0x00, 0, " ! "},
      {0x41, 0, "7  ! 05/06 "},
      {0xC1, 0, "7  ! 24/05/06 "},
      {0xC3, 0, "7  ! 24/05/06 13:04:59 "},
      {0x22, 0, " ! 06:13:04 "},
      {0x01, 1, "7  \x01 "},
  };
  for (const Case& c : cases) {
    r.bAlarmOff = c.off;
    EXPECT_EQ(AlarmLinePrefix(r, c.options), c.prefix) << int(c.options);
  }
}

// ---- The function key's hard copy --------------------------------------------------

TEST_F(PrintServerTest, HardCopyKeyPrintsItsWindowAndIsRefusedWhilePrinting) {
  StartPrinter(0, 2, {}, {{"FK", FunctionKey(0, 0, 39, 19, FK_HARD_COPY, 4)}});
  Touch(5, 5);
  Release(5, 5);
  ASSERT_EQ(Server().bWindowPrint, 1);
  EXPECT_EQ(Server().nBandCount, 10);   // the 240-row base window
  EXPECT_EQ(Server().nRequesterWindow, kBase);
  const size_t tones = host.tones.size();
  Touch(5, 5);
  Release(5, 5);
  EXPECT_GT(host.tones.size(), tones);
  EXPECT_EQ(PrintQueueCount(&Server()), 0);   // the second copy was refused
  RunPrints();
  EXPECT_EQ(link.printed.size(), 10u);
  // Held printing (local bit 9017) refuses too.
  LocalSetBit(9017, 1);
  link.printed.clear();
  Touch(5, 5);
  Release(5, 5);
  RunPrints();
  EXPECT_TRUE(link.printed.empty());
}

TEST_F(PrintServerTest, HardCopyOfflinePrintsNothing) {
  StartPrinter(0, 2, {}, {{"FK", FunctionKey(0, 0, 39, 19, FK_HARD_COPY, 0)}});
  host.runMode = kRunModeOffline;
  Touch(5, 5);
  Release(5, 5);
  RunPrints();
  EXPECT_TRUE(link.printed.empty());
  EXPECT_TRUE(raised.empty());
}

}  // namespace
