/*
 * Checks the whole course of a number entry by the operator. A touch makes an input the active one
 * and publishes its limits and screen half in local memory, keys edit its text, and Enter either
 * queues a PLC write and gives up the focus or refuses and keeps the entry. The active input is a
 * single global, so focus, cursor blinking and the echoed text belong to one input at a time. A
 * second object in the window records the success and failure events that Enter broadcasts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "emulator/comm/byteorder.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/activeinput.h"
#include "emulator/objects/inputobjects.h"
#include "emulator/objects/stateobjects.h"
#include "formats/systemparameters.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

constexpr DWORD kValue = 100;
constexpr INT kSpyType = 37;    // a rectangle-only object ("PT") that records what its window broadcasts

// Formats: kind, digits, decimals, zero mode, font, colour.
const std::vector<BYTE> kDecimal5 = {0, 5, 0, 0, 0, 1};

// Local bits 9060-9069 and 9080-9081, as a string of 0 and 1.
std::string PlacementBits() {
  std::string bits;
  for (INT bit = 9060; bit <= 9069; ++bit) bits += char('0' + LocalGetBit(bit));
  bits += ' ';
  for (INT bit = 9080; bit <= 9081; ++bit) bits += char('0' + LocalGetBit(bit));
  return bits;
}

// The 32 bytes of local words 9060-9075 as stored.
std::string EchoArea() {
  const WORD* area = LocalWordAddress(9060);
  return std::string(reinterpret_cast<const char*>(area), 32);
}

// Global because Spy goes into the handler table as a plain function and has no test object to
// write to. StartInput empties it.
std::vector<std::pair<INT, LPARAM>> g_broadcasts;

INT Spy(INT, INT, ObjectRecord*, INT event, LPARAM data) {
  if (event == kEventEnterSuccess || event == kEventEnterFail) g_broadcasts.emplace_back(event, data);
  return 1;
}

class NumericInputTest : public PlcObjectFixture {
 protected:
  // The byte order is a global that one test changes. Resetting it here also covers a test that an
  // ASSERT ends early.
  void TearDown() override {
    g_dwPlcByteOrder = 0;
    PlcObjectFixture::TearDown();
  }

  // One input (index 0) and the spy (index 1); the enable bit on, the value read.
  void StartInput(const std::vector<BYTE>& body, WORD value = 123, bool extend = true) {
    std::vector<BYTE> spy(8, 0);
    // Left, top, right and bottom are 16-bit values with the low byte first; below 256 the low
    // byte is enough.
    spy[0] = 200, spy[2] = 210, spy[4] = 219, spy[6] = 230;
    Start({{extend ? "NE" : "NI", body}, {"PT", spy}});
    // A test may call StartInput again after Restart. Clearing the list after the handler is set
    // drops whatever was recorded while the objects started.
    ObjectHandlerTable[kSpyType] = Spy;
    g_broadcasts.clear();
    // Several tests count tones, so the buzzer has to be on.
    SetSystemParameterByte(hmi::sysparam::kBuzzer, 1);
    // An input without its enable bit refuses the touch, so the bit must arrive before a test can
    // activate anything.
    link.plc[{kPlc, kEnable}] = 1;
    link.plc[{kPlc, kValue}] = value;
    AnswerReads();
  }
  void StartDecimal(BYTE qualifier, const std::vector<BYTE>& format, INT low, INT high, WORD value = 123) {
    StartInput(NumericInput(true, 20, 20, 99, 39, kPlc, qualifier, kValue, 0, kEnable, format, low, high), value);
  }
  // Gives the fields shared by both record forms, so the same helpers work for NE and NI inputs.
  NumericInputFields& Input(INT index = 0) { return *NumericInputOf(Object(index)); }
  std::string Text(INT index = 0) { return std::string(Input(index).szText, Input(index).cLength); }
  std::string Mask(INT index = 0) { return std::string(Input(index).szMask, Input(index).cLength); }
  void Keys(const std::string& keys, INT index = 0) {
    for (char c : keys) Key(index, BYTE(c));
  }
  // The bytes of queued write `which`, as many as its word count.
  std::vector<BYTE> WrittenBytes(size_t which = 0) {
    // The at call throws when there is no such write, which fails the test instead of reading past
    // the list. The count is in words, hence the factor 2.
    const auto& q = link.queued.at(which);
    return std::vector<BYTE>(q.abData.begin(), q.abData.begin() + q.stRequest.nCount * 2);
  }
  // The point (30, 30) lies inside the rectangle from (20, 20) to (99, 39) that most tests give
  // their input.
  void TouchInput() {
    Touch(30, 30);
    Release(30, 30);
  }
  size_t Tones() const { return host.tones.size(); }
};

TEST_F(NumericInputTest, TouchActivatesAndPublishesLimitsAndPlacement) {
  StartDecimal(1, kDecimal5, -100, 500);
  EXPECT_EQ(PlacementBits(), "0000000000 00");
  TouchInput();
  EXPECT_EQ(g_stActiveInput.nWindow, kBase);
  EXPECT_EQ(g_stActiveInput.nIndex, 0);
  EXPECT_EQ(g_stActiveInput.bBlinkPhase, 1) << "the cursor shows at once";
  EXPECT_EQ(Input().bEntryActive, 1);
  EXPECT_EQ(Input().bState, kInputReady);
  // The high limit is at 9002 and the low limit at 9004, two words each. The cast to INT brings
  // the sign of -100 back.
  EXPECT_EQ(INT(LocalReadDword(9002)), 500);
  EXPECT_EQ(INT(LocalReadDword(9004)), -100);
  EXPECT_EQ(PlacementBits(), "1110000011 10") << "left half, upper half";

  // The same input again: nothing changes, nothing is posted.
  EXPECT_EQ(ActivateInputExtend(kBase, 0), 0);
  // Activating the input that already has the focus must not restart the cursor or queue a redraw.
  EXPECT_EQ(GetPendingMessageCount(), 0);
  EXPECT_EQ(g_stActiveInput.bBlinkPhase, 1);

  // The 500 ms timer blinks the cursor.
  Ticks(5);
  // Five ticks make up the 500 ms, so one tick counts as 100 ms.
  EXPECT_EQ(g_stActiveInput.bBlinkPhase, 0);
  Ticks(5);
  EXPECT_EQ(g_stActiveInput.bBlinkPhase, 1);
}

TEST_F(NumericInputTest, SecondInputTakesTheFocus) {
  // The two inputs lie in opposite corners and have different limits, so bits or limits left over
  // from the first would show.
  Start({{"NE", NumericInput(true, 20, 20, 99, 39, kPlc, 1, kValue, 0, kEnable, kDecimal5, -100, 500)},
         {"NI", NumericInput(false, 200, 150, 279, 169, kPlc, 1, 200, 0, kEnable, kDecimal5, 7, 9)}});
  link.plc[{kPlc, kEnable}] = 1;
  AnswerReads();
  Touch(30, 30);
  Keys("4");
  EXPECT_EQ(Input(0).bState, kInputEditing);
  // Taking the focus ends the other entry without a write: the typed 4 is lost. Word 100 was not
  // set here, so the first input returns to 0.
  Touch(210, 160);
  EXPECT_EQ(g_stActiveInput.nIndex, 1);
  EXPECT_EQ(Input(0).bEntryActive, 0);
  EXPECT_EQ(Input(0).bState, kInputIdle) << "the first got OE_CURSOR_DEACTIVE";
  EXPECT_EQ(Text(0), "    0") << "and shows its PLC value again";
  EXPECT_EQ(Input(1).bEntryActive, 1);
  EXPECT_EQ(INT(LocalReadDword(9002)), 9);
  EXPECT_EQ(INT(LocalReadDword(9004)), 7);
  EXPECT_EQ(PlacementBits(), "0000110111 01") << "right half, lower half";

  // Escape gives the focus up: bits and limits back to 0.
  Key(1, kKeyEscape);
  EXPECT_EQ(g_stActiveInput.nWindow, 0);
  EXPECT_EQ(PlacementBits(), "0000000000 00");
  EXPECT_EQ(LocalReadDword(9002), 0u);
  EXPECT_EQ(LocalReadDword(9004), 0u);
  EXPECT_EQ(Input(1).bState, kInputIdle);
}

TEST_F(NumericInputTest, CentreLinesCountAsLeftAndUpper) {
  struct Case {
    // The middle of the input decides: edges 150 and 170 give 160, still left, while 151 and 171
    // give 161, right. Likewise 110 and 130 give 120, still upper, and 111 and 131 give 121,
    // lower.
    WORD l, t, r, b;
    const char* bits;
  };
  // The window is 320 x 240: its centre is (160, 120).
  const Case cases[] = {
      {150, 110, 170, 130, "1110000011 10"},   // both centre lines
      {151, 110, 171, 130, "0000111011 10"},   // one pixel right
      {150, 111, 170, 131, "1101000011 01"},   // one pixel down
  };
  for (const Case& c : cases) {
    Restart();
    StartInput(NumericInput(true, c.l, c.t, c.r, c.b, kPlc, 1, kValue, 0, kEnable, kDecimal5, 0, 9));
    Touch(c.l + 5, c.t + 5);
    EXPECT_EQ(PlacementBits(), c.bits) << c.l << "," << c.t;
  }
}

TEST_F(NumericInputTest, ClosingWindowReleasesWithoutRedraw) {
  Start({{"NE", NumericInput(true, 20, 20, 99, 39, kPlc, 1, kValue, 0, kEnable, kDecimal5, 1, 2)},
         {"NE", NumericInput(true, 20, 150, 99, 169, kPlc, 1, 200, 0, kEnable, kDecimal5, 3, 4)}});
  link.plc[{kPlc, kEnable}] = 1;
  AnswerReads();
  EXPECT_EQ(ActiveInputBlink(), 0) << "no active input";
  EXPECT_EQ(g_stActiveInput.bBlinkPhase, 0);
  Touch(30, 30);
  // The release takes effect only for the window that owns the active input; another window number
  // changes nothing and returns 0.
  EXPECT_EQ(ReleaseActiveInputOfWindow(kBase + 1), 0);
  EXPECT_EQ(ReleaseActiveInputOfWindow(kBase), 1);
  EXPECT_EQ(g_stActiveInput.nWindow, 0);
  // A redraw message would be addressed to a window that is closing, so none may be queued.
  EXPECT_EQ(GetPendingMessageCount(), 0);
  EXPECT_EQ(LocalReadDword(9002), 0u);
  EXPECT_EQ(PlacementBits(), "1110000011 10") << "the bits stay";
  EXPECT_EQ(Input(0).bEntryActive, 1) << "the record is about to go away";
  // The next input on the same side leaves the other quadrant bit set.
  ActivateInputExtend(kBase, 1);
  // The fourth bit, 9063, is new for the lower half, while the third, 9062, is left from the upper
  // one because the release did not clear it. Bits 9080 and 9081 do change over.
  EXPECT_EQ(PlacementBits(), "1111000011 01");
}

TEST_F(NumericInputTest, ZeroModeZeroEntersFromTheRight) {
  StartDecimal(1, kDecimal5, 0, 99999);
  EXPECT_EQ(Text(), "  123");
  TouchInput();
  // The first key replaces the shown 123 instead of adding to it.
  Keys("7");
  EXPECT_EQ(Text(), "    7");
  Keys("8");
  EXPECT_EQ(Text(), "   78");
  EXPECT_EQ(Input().cCursor, 4);
  // The echo is right aligned in its 32 bytes: 27 zero bytes, then the five characters of the
  // field.
  EXPECT_EQ(EchoArea(), std::string(27, '\0') + "   78");
  Key(0, kKeyBackspace);
  EXPECT_EQ(Text(), "    7");
  Key(0, kKeyBackspace);
  // Deleting the last digit leaves a zero, not an empty field.
  EXPECT_EQ(Text(), "    0");
  // A lone zero followed by the point stays (with decimals); by a digit it goes.
  Restart();
  StartDecimal(1, {0, 3, 1, 0, 0, 1}, 0, 9999);
  TouchInput();
  Keys("0.5");
  EXPECT_EQ(Text(), "  0.5");
  Key(0, kKeyClear);
  EXPECT_EQ(Text(), "    0");
  // Clear keeps the focus and returns to the state before the first key, so the next digit starts
  // a new entry.
  EXPECT_EQ(Input().bState, kInputReady);
  Keys("05");
  EXPECT_EQ(Text(), "    5");
}

TEST_F(NumericInputTest, ZeroModeOneEntersFromTheLeftAndScrolls) {
  StartDecimal(1, {0, 3, 0, 1, 0, 1}, 0, 999, 5);
  TouchInput();
  std::vector<std::string> shown;
  for (char c : std::string("1234")) {
    Keys(std::string(1, c));
    // Reads the full field of three places, so the blanks behind the typed digits are compared
    // too.
    shown.push_back(std::string(Input().szText, 3));
  }
  // The fourth digit pushes the first one out on the left, and the cursor stays on the last place,
  // index 2.
  EXPECT_EQ(shown, (std::vector<std::string>{"1  ", "12 ", "123", "234"}));
  EXPECT_EQ(Input().cCursor, 2);
  EXPECT_EQ(EchoArea(), std::string(29, '\0') + "234");
}

TEST_F(NumericInputTest, CharactersAreFilteredByFormat) {
  StartDecimal(1, {1, 4, 0, 0, 0, 1}, 0, 0xFFFF);   // hex
  TouchInput();
  const size_t tones = Tones();
  EXPECT_EQ(Key(0, 'G'), 0);
  EXPECT_EQ(Key(0, '.'), 0);
  // A rejected key sounds two tones and leaves the text alone.
  EXPECT_EQ(Tones(), tones + 4) << "two rejects";
  EXPECT_EQ(Key(0, 'a'), 1);
  EXPECT_EQ(Key(0, 'F'), 1);
  // Accepted letters keep the case in which they were typed.
  EXPECT_EQ(Text(), "  aF");
}

TEST_F(NumericInputTest, EnterWritesTheValueInThePlcForm) {
  struct Case {
    const char* name;
    BYTE qualifier;
    std::vector<BYTE> format;
    INT low, high;
    const char* keys;
    DWORD byteOrder;
    std::vector<BYTE> bytes;
  };
  // The expected bytes of the double come from the host's own representation, the same one the
  // input stores.
  BYTE onePointFive[8];
  const double d = 1.5;
  std::memcpy(onePointFive, &d, 8);
  // The bytes are listed as queued. 123456 is 0x0001E240, so two words give 40 E2 01 00, and with
  // byte order 1 all four bytes are reversed. BCD 1234 is 0x1234 and gives 34 12. With two
  // decimals 1.5 is sent as 150.
  const Case cases[] = {
      {"negative one word", 1, kDecimal5, -100, 100, "-1", 0, {0xFF, 0xFF}},
      {"BCD one word", 1 | kBcd, {0, 4, 0, 0, 0, 1}, 0, 9999, "1234", 0, {0x34, 0x12}},
      {"BCD two words", 2 | kBcd, {0, 8, 0, 0, 0, 1}, 0, 99999999, "12345678", 0, {0x78, 0x56, 0x34, 0x12}},
      {"two words", 2, {0, 8, 0, 0, 0, 1}, 0, 999999, "123456", 0, {0x40, 0xE2, 0x01, 0x00}},
      {"two words reversed", 2, {0, 8, 0, 0, 0, 1}, 0, 999999, "123456", 1, {0x00, 0x01, 0xE2, 0x40}},
      {"implied point", 1, {0, 3, 2, 0, 0, 1}, 0, 99999, "1.5", 0, {150, 0}},
      {"hex", 1, {1, 4, 0, 0, 0, 1}, 0, 0xFFFF, "fF", 0, {0xFF, 0x00}},
      {"double", 4, {5, 3, 1, 0, 0, 1}, 0, 100, "1.5", 0,
       std::vector<BYTE>(onePointFive, onePointFive + 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Set after Restart and before the entry, so that the write is built with this order.
    g_dwPlcByteOrder = c.byteOrder;
    StartDecimal(c.qualifier, c.format, c.low, c.high, 0);
    TouchInput();
    Keys(c.keys);
    EXPECT_EQ(Key(0, kKeyEnter), 1);
    // The checks below index the queue, so the test must stop here if nothing was queued.
    ASSERT_EQ(link.queued.size(), 1u);
    EXPECT_EQ(link.queued[0].stRequest.nCount, INT(c.bytes.size() / 2));
    EXPECT_EQ(link.queued[0].stRequest.nAddress, INT(kValue));
    EXPECT_EQ(WrittenBytes(), c.bytes);
    EXPECT_EQ(g_broadcasts, (std::vector<std::pair<INT, LPARAM>>{{kEventEnterSuccess, 0}}));
    EXPECT_EQ(g_stActiveInput.nWindow, 0);
    EXPECT_EQ(PlacementBits(), "0000000000 00");
    EXPECT_EQ(EchoArea(), std::string(32, '\0'));
    // The PLC reports the written value back: the input shows it.
    AnswerWrite(0);
    // Hex is left out because the value comes back formatted with capital digits, which would not
    // match the typed fF.
    if (c.format[0] != 1) EXPECT_NE(Text().find(c.keys), std::string::npos) << Text();
  }
}

TEST_F(NumericInputTest, RefusedEntriesBroadcastAndWriteNothing) {
  struct Case {
    const char* name;
    BYTE qualifier;
    std::vector<BYTE> format;
    INT low, high;
    const char* keys;
  };
  // The first three pass the limits of the input but not the PLC form: 70000 is over 65535, 10000
  // needs five BCD digits where a word holds four, and BCD has no sign. The next two break the
  // limits, and the last is not a number.
  const Case cases[] = {
      {"too large for a word", 1, kDecimal5, 0, 100000, "70000"},
      {"too large for BCD", 1 | kBcd, kDecimal5, 0, 20000, "10000"},
      {"negative BCD", 1 | kBcd, kDecimal5, -10, 20000, "-1"},
      {"above the hex limit", 1, {1, 4, 0, 0, 0, 1}, 0, 0xFF, "FFFF"},
      {"above the input limit", 1, kDecimal5, 0, 100, "101"},
      {"two signs", 1, kDecimal5, -100, 100, "-5-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StartDecimal(c.qualifier, c.format, c.low, c.high, 0);
    TouchInput();
    Keys(c.keys);
    const std::string typed = Text();
    const size_t tones = Tones();
    EXPECT_EQ(Key(0, kKeyEnter), 0);
    // One tone for the click and two for the reject.
    EXPECT_EQ(Tones(), tones + 3) << "the click, then the reject";
    EXPECT_TRUE(link.queued.empty());
    EXPECT_EQ(g_broadcasts, (std::vector<std::pair<INT, LPARAM>>{{kEventEnterFail, 0}}));
    EXPECT_EQ(g_stActiveInput.nWindow, kBase) << "the focus stays";
    // The text survives the refusal, so the operator can correct it instead of typing it again.
    EXPECT_EQ(Text(), typed);
    EXPECT_EQ(Input().bState, kInputEditing);
    // Without the beep the refusal is silent.
    EXPECT_EQ(Key(0, kKeyEnter, OE_FUN_TO_INPUT_NO_BEEP), 0);
    EXPECT_EQ(Tones(), tones + 3);
  }
}

TEST_F(NumericInputTest, EnterWaitsForTheLink) {
  StartDecimal(1, kDecimal5, 0, 999);
  TouchInput();
  Keys("5");
  // With the link down Enter does nothing lasting: no write is queued, no failure is broadcast and
  // the entry stays, so the same key succeeds after the reconnect.
  ResetPlcConnected();
  EXPECT_EQ(Key(0, kKeyEnter), 0);
  EXPECT_TRUE(link.queued.empty());
  EXPECT_TRUE(g_broadcasts.empty()) << "not a refused value";
  EXPECT_EQ(Text(), "    5");
  EXPECT_EQ(g_stActiveInput.nWindow, kBase);
  SetPlcConnected();
  EXPECT_EQ(Key(0, kKeyEnter), 1);
  EXPECT_EQ(link.queued.size(), 1u);
}

TEST_F(NumericInputTest, EscapeAndLateValues) {
  StartDecimal(1, kDecimal5, 0, 999);
  TouchInput();
  Keys("78");
  // A value that arrives while the operator types is kept, not shown.
  link.plc[{kPlc, kValue}] = 456;
  AnswerReads();
  EXPECT_EQ(Text(), "   78");
  WORD value;
  std::memcpy(&value, Input().aValue, 2);
  // The stored value follows the PLC during the entry although the text does not, which is why
  // Escape can show 456 at once.
  EXPECT_EQ(value, 456);
  Key(0, kKeyEscape);
  EXPECT_EQ(Text(), "  456");
  EXPECT_EQ(Input().bState, kInputIdle);
  EXPECT_EQ(Input().bEntryActive, 0);
  EXPECT_EQ(EchoArea(), std::string(32, '\0'));
  EXPECT_TRUE(link.queued.empty());
  // A touch on the input being edited shows the PLC value again but keeps editing.
  TouchInput();
  Keys("1");
  Touch(30, 30);
  EXPECT_EQ(Text(), "  456");
  // Because the state stays at editing, the next key adds to the shown 456 and gives 4569, where a
  // fresh entry would replace it.
  EXPECT_EQ(Input().bState, kInputEditing);
  Keys("9");
  EXPECT_EQ(Text(), " 4569");
}

TEST_F(NumericInputTest, DisabledInputRefusesTheTouch) {
  StartDecimal(1, kDecimal5, 0, 999);
  link.plc[{kPlc, kEnable}] = 0;
  AnswerReads();
  const size_t tones = Tones();
  Touch(30, 30);
  // Only the two reject tones sound; a refused touch makes no click.
  EXPECT_EQ(Tones(), tones + 2);
  EXPECT_EQ(g_stActiveInput.nWindow, 0);
  // The enable bit dropping ends an entry.
  link.plc[{kPlc, kEnable}] = 1;
  AnswerReads();
  TouchInput();
  EXPECT_EQ(g_stActiveInput.nWindow, kBase);
  // The loss of the enable bit works like Escape: the focus goes, and the input returns to idle.
  link.plc[{kPlc, kEnable}] = 0;
  AnswerReads();
  EXPECT_EQ(g_stActiveInput.nWindow, 0);
  EXPECT_EQ(Input().bState, kInputIdle);
}

TEST_F(NumericInputTest, MaskShowsAsterisksAndBlanks) {
  StartDecimal(1, {3, 4, 0, 0, 0, 1}, 0, 9999, 42);
  // Before an entry the mask covers the whole field, although 42 has only two digits. While
  // typing, it has an asterisk only where the text has a character.
  EXPECT_EQ(Mask(), "****");
  TouchInput();
  Keys("12");
  EXPECT_EQ(Text(), "  12");
  EXPECT_EQ(Mask(), "  **");
  Key(0, kKeyBackspace);
  EXPECT_EQ(Mask(), "   *");
  EXPECT_EQ(Key(0, kKeyEnter), 1);
  EXPECT_EQ(std::string(Input().szMask, 32), std::string(32, '*'));
  // The backspace left 1 of the typed 12, and the real number is written, not the mask.
  EXPECT_EQ(link.WrittenWord(0), 1);
}

TEST_F(NumericInputTest, PageChangeEndsTheEntryAndForgetsTheData) {
  StartDecimal(1, kDecimal5, 0, 999);
  TouchInput();
  Keys("9");
  PostObjectMessage({kBase, 0, OE_PAGE_CHANGE, 0});
  Pump();
  EXPECT_EQ(g_stActiveInput.nWindow, 0);
  EXPECT_EQ(Input().bEntryActive, 0);
  // Only the knowledge of the bit is dropped. The next read sets it again even though the value is
  // unchanged.
  EXPECT_EQ(Input().bEnableKnown, 0);
  EXPECT_EQ(Input().wEnableBit, 1) << "the enable bit keeps its value";
  EXPECT_EQ(Text(), "  123");
  AnswerReads();
  EXPECT_EQ(Input().bEnableKnown, 1);
}

TEST_F(NumericInputTest, OldFormDrawsItsTextFromTheFixedOffset) {
  // The false in the body and the false for extend belong together: the first builds the old
  // record layout, the second loads it under the matching NI key.
  StartInput(NumericInput(false, 20, 20, 99, 39, kPlc, 1, kValue, 0, kEnable, kDecimal5, 0, 999), 8, false);
  EXPECT_EQ(Text(), "    8");
  // The text starts 8 pixels down (the extended form's here: 4).
  EXPECT_TRUE(Blank(20, 20, 99, 27));
  // The top edge is 20, so the first text row of the old form is 20 + 8 = 28.
  EXPECT_FALSE(Blank(20, 28, 99, 39));
  TouchInput();
  Keys("5");
  EXPECT_EQ(Key(0, kKeyEnter), 1);
  EXPECT_EQ(link.WrittenWord(0), 5);
  Restart();
  StartDecimal(1, kDecimal5, 0, 999, 8);
  // The extended form starts at 20 + 4 = 24, so rows 24 to 27, blank in the old form, now hold
  // pixels.
  EXPECT_FALSE(Blank(20, 24, 99, 27));
}

}  // namespace
