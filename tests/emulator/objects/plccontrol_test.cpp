// PLC control objects in window 0 driven through the real poll lists and data
// arrival over the recording link: the window change with its write-back and
// retries, the backlight controls, the screen hard copy and the report
// printout through the print server, the base-window listener, the general
// transfer in both directions with its bounds, and the touch-message key.
#include <gtest/gtest.h>

#include "emulator/comm/linkstate.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/plccontrol.h"
#include "emulator/objects/printserver.h"
#include "emulator/objects/windowservices.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace sp = hmi::sysparam;

namespace {

// Index of the 8-bit system parameter that StartControls fills from noRetry. With 1 there, a
// refused window change is dropped instead of being tried again.
constexpr DWORD kNoWindowRetry = 87;

// Builds the 8-byte image body of an "RC" object: device, qualifier, little-endian address in
// bytes 2 to 5 and the control kind in byte 6. The meaning of the qualifier depends on the device:
// a word count for words, with 0x80 added for BCD, and a bit number for bits.
std::vector<BYTE> Control(BYTE kind, BYTE device, BYTE qualifier, DWORD address) {
  std::vector<BYTE> body(8, 0);
  body[0] = device;
  body[1] = qualifier;
  hmi::PutLE32(&body[2], address);
  body[6] = kind;
  return body;
}

// Runs PLC controls against a simulated PLC. A test puts values into link.plc, calls Poll, and
// then looks at the window state and at link.queued, which collects the writes the controls send.
// Queued entries stay in the list after they are answered, so indexes and sizes count from the
// start of the test.
class PlcControlTest : public PlcObjectFixture {
 protected:
  // Window 0 holds `controls`; windows 12 and 21 can become the base window.
  void StartControls(const std::vector<std::vector<BYTE>>& controls, BYTE noRetry = 0, BYTE multiStation = 0) {
    Start({}, [&](ObjectFileBuilder& b) {
      b.SetParam8(kNoWindowRetry, noRetry);
      b.SetParam8(sp::kStationAddressing, multiStation);
      auto& zero = b.AddWindow(0, 320, 240);
      for (const auto& body : controls) zero.Add("RC", body);
      b.AddWindow(12, 320, 240);
      b.AddWindow(21, 320, 240);
    });
  }

  // Answers the pending reads with what link.plc holds at this moment and lets the emulator
  // process the arrival. Values must therefore be set before the call.
  void Poll() {
    link.AnswerReads(0);
    Pump();
  }

  // The cast holds because the tests here place only "RC" objects in window 0; index follows the
  // order in which they were added.
  static PlcControlRecord* Control0(INT index = 0) {
    return reinterpret_cast<PlcControlRecord*>(GetWindowObject(0, index));
  }

  // Queued request `which`: device, address, count, write.
  const PlcRequest& Queued(size_t which) const { return link.queued.at(which).stRequest; }
  // The payload is little-endian with two bytes per word. Asking for a request that was not queued
  // throws through at() and fails the test.
  WORD QueuedWord(size_t which, size_t word) const {
    return WORD(hmi::GetLE16(link.queued.at(which).abData.data() + 2 * word));
  }
};

TEST_F(PlcControlTest, ChangeWindowAddsTheOffsetAndWritesTheNumberReadBack) {
  StartControls({Control(kControlChangeWindow, kWords, 1, 100)});
  link.plc[{kWords, 100}] = 5;
  Poll();
  EXPECT_EQ(GetBaseWindow(), kBase);   // 5 is a system window while local word 9055 is 0
  EXPECT_TRUE(link.queued.empty());

  // Local word 9055 is added to the number from the PLC: 12 + 9 opens window 21.
  LocalWriteWord(9055, 9);   // windows numbered from 1
  link.plc[{kWords, 100}] = 12;
  Poll();
  EXPECT_EQ(GetBaseWindow(), 21);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(Queued(0).bKind & 1, 1);
  EXPECT_EQ(Queued(0).nAddress, 101);
  EXPECT_EQ(Queued(0).nCount, 1);
  // The PLC gets back the number it sent, 12, and not the window opened, 21. It goes to the word
  // after the trigger, 101, so the trigger itself is not overwritten.
  EXPECT_EQ(QueuedWord(0, 0), 12);

  // The same word again changes nothing; an undefined window is ignored.
  Poll();
  // 40 + 9 is window 49, which the object file does not define. The size of 1 below shows that
  // neither the repeated word nor the undefined window causes a write.
  link.plc[{kWords, 100}] = 40;
  Poll();
  EXPECT_EQ(GetBaseWindow(), 21);
  EXPECT_EQ(link.queued.size(), 1u);
}

TEST_F(PlcControlTest, ATriggerAtTheLargestAddressOfItsFieldHasNoWordToWriteBackInto) {
  struct Case {
    BYTE multiStation;
    DWORD trigger;
    INT decoded;
    bool writeBack;
  };
  // The write-back goes to the trigger address plus one. 0x7FFFFFFF + 1 does not fit a signed
  // 32-bit address. With station addressing, 0x05FFFFFF decodes to address 0xFFFFFF, the end of
  // its 24-bit field, so one more would spill into the station byte.
  const Case cases[] = {
      {0, 0x7FFFFFFF, 0x7FFFFFFF, false},
      {0, 0x7FFFFFFE, 0x7FFFFFFE, true},
      {1, 0x05FFFFFF, 0xFFFFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    Restart();
    StartControls({Control(kControlChangeWindow, kWords, 1, c.trigger)}, 0, c.multiStation);
    LocalWriteWord(9055, 9);
    link.plc[{kWords, c.decoded}] = 12;
    Poll();
    // The window still changes in all three cases; only the write-back is left out where there is
    // no next address.
    EXPECT_EQ(GetBaseWindow(), 21);
    ASSERT_EQ(link.queued.size(), c.writeBack ? 1u : 0u);
    if (c.writeBack) EXPECT_EQ(DWORD(Queued(0).nAddress), c.trigger + 1);
  }
}

TEST_F(PlcControlTest, ABusyBaseWindowIsRetriedEvery300MsAndTheRetryWritesTheWordCount) {
  StartControls({Control(kControlChangeWindow, kWords, 3, 100)});
  // A pending write makes the base window refuse to be replaced, which starts the retries.
  WindowWritePendingUp(kBase);
  link.plc[{kWords, 100}] = 12;
  Poll();
  EXPECT_EQ(GetBaseWindow(), kBase);
  Ticks(6);
  EXPECT_EQ(GetBaseWindow(), kBase);   // still busy: tried at 300 and 600 ms
  WindowWritePendingDown(kBase);
  // One tick is 100 ms. The last try was at 600 ms, so at 800 ms nothing has happened yet, and the
  // tick to 900 ms brings the successful one.
  Ticks(2);
  EXPECT_EQ(GetBaseWindow(), kBase);
  Ticks(1);
  EXPECT_EQ(GetBaseWindow(), 12);
  // The retry writes the object's word count: the number, then zeros.
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(Queued(0).nAddress, 101);
  EXPECT_EQ(Queued(0).nCount, 3);
  EXPECT_EQ(QueuedWord(0, 0), 12);
  EXPECT_EQ(QueuedWord(0, 1), 0);
  EXPECT_EQ(QueuedWord(0, 2), 0);
  // Six more ticks span two retry periods, so a timer still running would have queued a second
  // write.
  Ticks(6);
  EXPECT_EQ(link.queued.size(), 1u);   // no timer left
}

TEST_F(PlcControlTest, WithRetriesForbiddenARefusedChangeIsDropped) {
  StartControls({Control(kControlChangeWindow, kWords, 1, 100)}, 1);
  WindowWritePendingUp(kBase);
  link.plc[{kWords, 100}] = 12;
  Poll();
  WindowWritePendingDown(kBase);
  // The window is free by now, and 600 ms would be enough for two retries if any had been
  // scheduled.
  Ticks(6);
  EXPECT_EQ(GetBaseWindow(), kBase);
  EXPECT_TRUE(link.queued.empty());
}

TEST_F(PlcControlTest, WithLocalBit9052TheWindowChangesWithoutAWriteBack) {
  // In 0x81 the top bit selects BCD and the low bits give a count of one word. Word 9055 stays 0,
  // so the decoded numbers are the window numbers themselves.
  StartControls({Control(kControlChangeWindow, kWords, 0x81, 100)});
  LocalSetBit(9052, 1);
  link.plc[{kWords, 100}] = 0x12;   // BCD 12
  Poll();
  EXPECT_EQ(GetBaseWindow(), 12);
  EXPECT_TRUE(link.queued.empty());
  LocalSetBit(9052, 0);
  link.plc[{kWords, 100}] = 0x21;
  Poll();
  EXPECT_EQ(GetBaseWindow(), 21);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(QueuedWord(0, 0), 0x21);   // written back in BCD
}

TEST_F(PlcControlTest, BacklightControlsFollowTheirBit) {
  // For a bit device the qualifier is the bit number within the word: bit 3 of address 7 and bit 5
  // of address 8.
  StartControls({Control(kControlBacklight, kBits, 3, 7), Control(kControlBacklightWriteBack, kBits, 5, 8)});
  link.plc[{kBits, 7}] = 1 << 3;
  Poll();
  EXPECT_TRUE(IsBacklightOff());
  link.plc[{kBits, 7}] = 0;
  Poll();
  EXPECT_FALSE(IsBacklightOff());
  EXPECT_TRUE(link.queued.empty());

  // The write-back kind switches off and resets its bit; 0 does nothing.
  link.plc[{kBits, 8}] = (1 << 5) | 1;
  Poll();
  EXPECT_TRUE(IsBacklightOff());
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(Queued(0).bAccess, 0);
  EXPECT_EQ(Queued(0).nAddress, 8);
  // In a bit write the count field carries the bit number, 5, and the data word holds the new bit
  // value, 0.
  EXPECT_EQ(Queued(0).nCount, 5);
  EXPECT_EQ(QueuedWord(0, 0), 0);
  // The written bit changes only its own bit of the read range.
  link.AnswerWrite(0);
  Pump();
  // Looks through the PLC requests polled for window 0 for the one that covers address 8. A range
  // may start at a lower address, so the word is found by its distance from the base address, two
  // bytes each.
  const WindowPollLists* lists = GetWindowPollLists(0);
  bool found = false;
  for (const PlcRequest* r = lists->pPlcFirst; r; r = r->pNext) {
    if (r->bDeviceType != kBits || r->nBaseAddress > 8 || r->nBaseAddress + r->nCount <= 8) continue;
    // The word was 0x21, bits 5 and 0. Answering the write clears bit 5 in the stored read data
    // and must leave bit 0, hence 1.
    EXPECT_EQ(hmi::GetLE16(r->pData + 2 * (8 - r->nBaseAddress)), 1);
    found = true;
  }
  // Without this check the loop would pass unnoticed if no range covered address 8.
  EXPECT_TRUE(found);
}

// Adds a printer to the control tests. The print server works on timer ticks, so tests step it
// with Ticks or RunPrints and follow a job through bBusy of the control, which returns to 0 when
// the job is over.
class PrintControlTest : public PlcControlTest {
 protected:
  // Printer type 3 on a 320 x 240 panel, on-line; window 11 can be printed.
  void StartPrinting(const std::vector<BYTE>& control) {
    host.runMode = 0;
    Start({}, [&](ObjectFileBuilder& b) {
      b.SetParam8(sp::kPrinterType, 3);
      b.SetParam8(100, 8);
      b.AddWindow(0, 320, 240).Add("RC", control);
      b.AddWindow(11, 100, 48);
    });
    ASSERT_NE(PrintServer(), nullptr);
  }

  // Half seconds until the print server is idle again.
  void RunPrints() {
    // Waits for both the running job and the queue, since a queued job may not have started yet.
    // The limit of 100 rounds, 50 seconds of emulated time, turns a job that never finishes into a
    // failed check instead of an endless loop.
    for (INT i = 0; i < 100 && (PrintServer()->bBusy || PrintQueueCount(PrintServer()) > 0); ++i) Ticks(5);
    Ticks(1);
  }
};

TEST_F(PrintControlTest, AHardCopyWaitsForTheServerAndResetsItsBitAfterThePage) {
  StartPrinting(Control(kControlHardCopy, kBits, 2, 7));
  // Set by hand to stand for a print in progress, so the hard copy has to wait: bBusy stays 1 and
  // nothing is printed until the flag is cleared.
  PrintServer()->bWindowPrint = 1;   // a window print runs
  link.plc[{kBits, 7}] = 1 << 2;
  Poll();
  EXPECT_EQ(Control0()->bBusy, 1);
  Ticks(10);
  EXPECT_TRUE(link.printed.empty());
  PrintServer()->bWindowPrint = 0;
  Ticks(5);
  EXPECT_FALSE(link.printed.empty());
  EXPECT_TRUE(link.queued.empty());   // not before the page is done
  RunPrints();
  EXPECT_EQ(Control0()->bBusy, 0);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(Queued(0).bAccess, 0);
  EXPECT_EQ(Queued(0).nAddress, 7);
  // Again the bit number, 2, and not a number of words.
  EXPECT_EQ(Queued(0).nCount, 2);
  EXPECT_EQ(QueuedWord(0, 0), 0);
  // 320 pixels in 10 bands of the base window.
  EXPECT_GE(link.printed.size(), 10u);
}

TEST_F(PrintControlTest, AReportPrintsTheWindowNamedAsThePrintPopupThenClosesIt) {
  StartPrinting(Control(kControlReport, kWords, 1, 100));
  link.plc[{kWords, 100}] = 11;
  Poll();
  EXPECT_TRUE(IsWindowOpen(11));
  EXPECT_EQ(GetWindowKind(11), WK_PRELOADED);   // the print pop-up, off every screen
  // The control passes through two states here: 2 once the window is open and the server reserved,
  // then 3 half a second later when printing is under way. The reservation keeps other jobs from
  // taking the server in between.
  EXPECT_EQ(Control0()->bBusy, 2);
  EXPECT_EQ(PrintServer()->bBusy, 1);   // reserved
  Ticks(5);
  EXPECT_EQ(Control0()->bBusy, 3);
  RunPrints();
  EXPECT_FALSE(IsWindowOpen(11));
  EXPECT_EQ(Control0()->bBusy, 0);
  EXPECT_FALSE(link.printed.empty());
  ASSERT_EQ(link.queued.size(), 1u);
  // A report clears its own trigger word, unlike a window change, which writes to the word after
  // it.
  EXPECT_EQ(Queued(0).nAddress, 100);
  EXPECT_EQ(QueuedWord(0, 0), 0);
}

TEST_F(PrintControlTest, AReportOfAnOpenWindowPrintsNothing) {
  StartPrinting(Control(kControlReport, kWords, 1, 100));
  // Window 11 is opened first as an ordinary pop-up. The report then cannot open it for printing:
  // it sets bRefused, prints nothing and leaves the trigger word in the PLC as it is.
  ASSERT_EQ(OpenPopupWindow(0, kBase, 11, 0), 1);
  link.plc[{kWords, 100}] = 11;
  Poll();
  EXPECT_EQ(Control0()->bBusy, 0);
  EXPECT_EQ(Control0()->bRefused, 1);
  RunPrints();
  Ticks(10);
  EXPECT_TRUE(link.printed.empty());
  EXPECT_TRUE(link.queued.empty());
}

TEST_F(PlcControlTest, TheListenerWritesEveryNewBaseWindow) {
  StartControls({Control(kControlBaseListener, kWords, 1, 300)});
  // The listener writes as soon as it starts, without any poll or change of window.
  ASSERT_EQ(link.queued.size(), 1u);   // the start window
  EXPECT_EQ(Queued(0).nAddress, 300);
  EXPECT_EQ(QueuedWord(0, 0), kBase);
  LocalWriteWord(9055, 9);
  ASSERT_EQ(ChangeBaseWindow(kBase, 21, 0, 1, 0, 0), 1);
  Pump();
  ASSERT_EQ(link.queued.size(), 2u);
  // The offset is taken off again on the way out: window 21 is reported as 21 - 9 = 12, the number
  // a PLC would send to open it.
  EXPECT_EQ(QueuedWord(1, 0), 12);
}

class GeneralControlTest : public PlcControlTest {
 protected:
  void SetUp() override {
    PlcControlTest::SetUp();
    // The control reads a block of four words from address 200: command, count, offset and memory
    // address. The data area follows at 204, and the offset counts from there.
    StartControls({Control(kControlGeneral, kWords, 1, 200)});
    // Word 204 + i holds 1000 + i, so a value that has been moved tells which word it came from.
    for (INT i = 0; i < 64; ++i) link.plc[{kWords, 204 + i}] = WORD(1000 + i);
  }

  // Sets all four words before polling, so the control sees a complete command. Negative arguments
  // travel as their 16-bit pattern.
  void Block(SHORT command, SHORT count, SHORT offset, SHORT memory) {
    link.plc[{kWords, 200}] = WORD(command);
    link.plc[{kWords, 201}] = WORD(count);
    link.plc[{kWords, 202}] = WORD(offset);
    link.plc[{kWords, 203}] = WORD(memory);
    Poll();
  }
};

TEST_F(GeneralControlTest, PlcToLocalMovesAtMost32WordsThenClearsTheCommand) {
  Block(2, 40, 0, 100);
  // The data is fetched by an urgent read outside the normal poll lists, which is why
  // AnswerUrgentReads is needed in addition to Poll.
  ASSERT_NE(g_stPollCursor.pUrgentHead, nullptr);
  EXPECT_EQ(g_stPollCursor.pUrgentHead->nAddress, 204);
  EXPECT_EQ(g_stPollCursor.pUrgentHead->nCount, 32);
  link.AnswerUrgentReads();
  Pump();
  for (INT i = 0; i < 32; ++i) EXPECT_EQ(LocalPeekWord(100 + i), 1000 + i) << i;
  // The first word after the 32 moved stays untouched although the command asked for 40.
  EXPECT_EQ(LocalPeekWord(132), 0);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(Queued(0).nAddress, 200);
  EXPECT_EQ(Queued(0).nCount, 1);
  EXPECT_EQ(QueuedWord(0, 0), 0);
  // The control stays busy until the PLC confirms that the command word was cleared. Otherwise the
  // next poll could still read the old command and carry it out twice.
  EXPECT_EQ(Control0()->bBusy, 2);
  link.AnswerWrite(0);
  Pump();
  EXPECT_EQ(Control0()->bBusy, 0);
  // The cleared block asks for nothing; a new command is carried out.
  Poll();
  EXPECT_EQ(g_stPollCursor.pUrgentHead, nullptr);
  EXPECT_EQ(link.queued.size(), 1u);
  // Offset 10 reads word 204 + 10 = 214, which holds 1010.
  Block(2, 1, 10, 500);
  link.AnswerUrgentReads();
  Pump();
  EXPECT_EQ(LocalPeekWord(500), 1010);
}

TEST_F(GeneralControlTest, MemoryToPlcWritesTheWordsAsStored) {
  for (INT i = 0; i < 3; ++i) LocalPokeWord(50 + i, 70 + i);
  for (INT i = 0; i < 2; ++i) RecipeStoreWord(60000 + i, 90 + i);
  Block(4, 3, 2, 50);
  ASSERT_EQ(link.queued.size(), 1u);
  // 204 plus offset 2. Toward the PLC the data is written first, and the command word is cleared
  // only after that write is answered.
  EXPECT_EQ(Queued(0).nAddress, 206);
  EXPECT_EQ(Queued(0).nCount, 3);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(QueuedWord(0, i), 70 + i);
  link.AnswerWrite(0);
  Pump();
  ASSERT_EQ(link.queued.size(), 2u);   // the command word cleared
  EXPECT_EQ(Queued(1).nAddress, 200);
  link.AnswerWrite(1);
  Pump();
  // Offset -4 leads to 204 - 4 = 200, so the data replaces the command block. As a SHORT, 60000 is
  // -5536 and must be turned back into an unsigned recipe address.
  Block(3, 2, -4, SHORT(WORD(60000)));   // the recipe word as unsigned; back onto the block itself
  ASSERT_EQ(link.queued.size(), 3u);
  EXPECT_EQ(Queued(2).nAddress, 200);
  EXPECT_EQ(QueuedWord(2, 0), 90);
  EXPECT_EQ(QueuedWord(2, 1), 91);
}

TEST_F(GeneralControlTest, AddressesAndCountsFromThePlcStayInsideTheMemories) {
  struct Case {
    SHORT command, count, offset, memory;
    INT words;   // 0: refused
  };
  // The limits in numbers: 10000 - 9990 leaves 10 local words, 65536 - 65532 leaves 4 recipe
  // words, and 204 - 205 would be address -1. A start outside the memory is refused, while a range
  // that merely runs past the end is shortened.
  const Case cases[] = {
      {2, 40, 0, 9990, 10},     // local memory ends at word 9999
      {2, -5, 0, 100, 1},       // counts below 1 become 1
      {2, 4, 0, 10000, 0},      // past local memory
      {1, 8, 0, -4, 4},         // recipe word 65532: four words are left
      {2, 1, -205, 100, 0},     // before PLC address 0
      {7, 1, 0, 100, 0},        // no such command
  };
  for (const Case& c : cases) {
    Block(c.command, c.count, c.offset, c.memory);
    const PlcRequest* read = g_stPollCursor.pUrgentHead;
    if (c.words == 0) {
      EXPECT_EQ(read, nullptr) << c.command << " " << c.memory;
      EXPECT_EQ(Control0()->bBusy, 0);
      Block(0, 0, 0, 0);
      continue;
    }
    ASSERT_NE(read, nullptr) << c.memory;
    EXPECT_EQ(read->nCount, c.words) << c.memory;
    link.AnswerUrgentReads();
    Pump();
    // The last write queued is the one clearing the command word. It must be answered before the
    // control takes another command.
    link.AnswerWrite(link.queued.size() - 1);
    Pump();
    Block(0, 0, 0, 0);
  }
  // The recipe case stored 1000 to 1003 in words 65532 to 65535, so the last word of the memory
  // was filled without wrapping to word 0.
  EXPECT_EQ(RecipeFetchWord(65535), 1003);
}

TEST_F(PlcControlTest, TheTouchMessageKeyShowsTheTouchAndSetsItsBit) {
  // The key's body is only a rectangle, corners included: 100 to 131 is 32 pixels each way.
  std::vector<BYTE> key(8, 0);
  hmi::PutLE16(&key[0], 100);
  hmi::PutLE16(&key[2], 100);
  hmi::PutLE16(&key[4], 131);
  hmi::PutLE16(&key[6], 131);
  Start({{"LT", key}}, [](ObjectFileBuilder& b) {
    b.SetParam8(sp::kTouchActiveColour, 44);
    b.SetParam8(sp::kTouchInactiveColour, 45);
    b.SetParam8(sp::kTouchFrameColour, 46);
  });
  // Counts the pixels of one colour inside the key. The three colours set above differ, so each
  // count shows one state: 46 for the open ring, 44 for a valid touch, 45 for an invalid one.
  auto count = [](BYTE colour) {
    INT n = 0;
    for (BYTE pixel : Pixels(100, 100, 131, 131)) n += pixel == colour;
    return n;
  };
  EXPECT_GT(count(46), 0);   // the open ring
  EXPECT_EQ(count(44), 0);
  // 38 is the type of an "LT" record. Calling its handler directly sends the touch messages
  // without a real touch.
  const ObjectHandler handler = ObjectHandlerTable[38];
  handler(kBase, 0, Object(0), OE_TOUCH_VALID_DOWN_MESSAGE, 0);
  EXPECT_GT(count(44), 20);
  handler(kBase, 0, Object(0), OE_TOUCH_INVALID_DOWN_MESSAGE, 0);
  EXPECT_EQ(count(44), 0);
  EXPECT_GT(count(45), 20);
  handler(kBase, 0, Object(0), OE_TOUCH_UP_MESSAGE, 0);
  EXPECT_EQ(count(45), 0);
  EXPECT_GT(count(46), 0);
  EXPECT_EQ(LocalGetBit(9013), 0);
  // Only this event sets local bit 9013; the touch messages before it changed nothing but the
  // drawing, as the check for 0 shows.
  handler(kBase, 0, Object(0), OE_TOUCH_DOWN_NO_BEEP, 0);
  EXPECT_EQ(LocalGetBit(9013), 1);
  EXPECT_EQ(link.CountOf("RequestInternalRefresh"), 1);
}

}  // namespace
