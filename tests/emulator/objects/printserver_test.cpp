// The print server and the printer output on a compiled-form image, on-line:
// the request ring and its refusals, the three printer streams byte for byte,
// banding of windows into 24-row bands every half second, alarm lines, the
// function key's hard copy and off-line simulation printing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/printeroutput.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/functionkeys.h"
#include "emulator/objects/printserver.h"
#include "emulator/objects/windowservices.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kBase = 10;
constexpr BYTE kPaper = 130;
constexpr BYTE kOnline = 0;

using Block = std::vector<BYTE>;

// A filled rectangle drawing ("DW"): line colour 5, fill colour 9.
std::vector<BYTE> Rectangle(WORD x1, WORD y1, WORD x2, WORD y2) {
  std::vector<BYTE> body(16, 0);
  hmi::PutLE16(&body[0], x1);
  hmi::PutLE16(&body[2], y1);
  hmi::PutLE16(&body[4], x2);
  hmi::PutLE16(&body[6], y2);
  body[8] = 1;
  body[9] = 9;
  body[12] = 1;
  body[13] = 5;
  return body;
}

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
    for (INT i = 0; i < limit && (Server().bBusy || PrintQueueCount(&Server()) > 0); ++i) Ticks(5);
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

}  // namespace
