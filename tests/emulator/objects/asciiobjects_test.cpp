/*
 * Drives the ASCII input and ASCII data objects with touches, keys and simulated PLC answers, then
 * checks their records, the screen and the queued writes. StartInput puts one enabled input on the
 * window and delivers its first text, so the entry tests begin from a shown value. A touch then
 * opens the entry, Keys fills it, and Enter ends it with a write while Escape gives it up. A value
 * put into link.plc takes an AnswerReads to reach the objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/comm/byteorder.h"
#include "emulator/comm/linkstate.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/objects/activeinput.h"
#include "emulator/objects/inputobjects.h"
#include "formats/systemparameters.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

constexpr DWORD kText = 300;

class AsciiObjectsTest : public PlcObjectFixture {
 protected:
  void TearDown() override {
    // The byte order is a global that one test sets to 1; left so, it would carry over into the
    // tests that follow.
    g_dwPlcByteOrder = 0;
    PlcObjectFixture::TearDown();
  }

  // Puts `text` into the PLC words from kText on, two characters a word.
  void PlcText(const std::string& text) {
    // The first character of a pair takes the low byte, so "AB" becomes 0x4241. An odd last
    // character gets a zero high byte.
    for (size_t i = 0; i < text.size(); i += 2) {
      const BYTE low = BYTE(text[i]);
      const BYTE high = i + 1 < text.size() ? BYTE(text[i + 1]) : 0;
      link.plc[{kPlc, INT(kText + i / 2)}] = WORD(low | high << 8);
    }
  }
  // An input (index 0) of `words` words showing `text`, enabled.
  void StartInput(BYTE words, const std::string& text, WORD options = 0, bool extend = true) {
    Start({{extend ? "AE" : "AI", AsciiInput(extend, 20, 20, 139, 39, kPlc, words, kText, 0, kEnable, options)}});
    SetSystemParameterByte(hmi::sysparam::kBuzzer, 1);
    // The enable word and the text are both in place before the reads are answered, so the input
    // is enabled and filled by the time a test touches it.
    link.plc[{kPlc, kEnable}] = 1;
    PlcText(text);
    AnswerReads();
  }
  AsciiInputFields& Input() { return *AsciiInputOf(Object(0)); }
  std::string Text() { return std::string(Input().szText, size_t(Input().nLength)); }
  void Keys(const std::string& keys) {
    for (char c : keys) Key(0, BYTE(c));
  }
  // The request counts words of two characters, so a count of 2 gives 4 bytes. at() throws if that
  // write was never queued.
  std::string Written(size_t which = 0) {
    const auto& q = link.queued.at(which);
    return std::string(q.abData.begin(), q.abData.begin() + q.stRequest.nCount * 2);
  }
};

TEST_F(AsciiObjectsTest, EntryEntersAtTheCursorAndEnterWritesTheText) {
  struct Case {
    WORD options;
    bool extend;
    const char* written;
  };
  // Option 1 moves the leading blanks to the end of what is written, "  XY" going out as "XY  ",
  // for both object types. The text shown during the entry stays as typed.
  const Case cases[] = {{0, true, "  XY"}, {1, true, "XY  "}, {1, false, "XY  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    Restart();
    StartInput(2, "AB  ", c.options, c.extend);
    EXPECT_EQ(Text(), "AB  ");
    Touch(30, 30);
    Release(30, 30);
    EXPECT_EQ(g_stActiveInput.nWindow, kBase);
    EXPECT_EQ(Input().bState, kInputReady);
    // The first key blanks the old text. The cursor stands on the last cell, so X lands there and
    // Y then pushes it one cell to the left.
    Keys("X");
    EXPECT_EQ(Text(), "   X");
    Keys("Y");
    EXPECT_EQ(Text(), "  XY");
    // The entry is mirrored in local memory as it is typed, 28 bytes (14 words) past local word
    // 9060.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(LocalWordAddress(9060)) + 28, 4), "  XY");
    EXPECT_EQ(Key(0, kKeyEnter), 1);
    ASSERT_EQ(link.queued.size(), 1u);
    EXPECT_EQ(link.queued[0].stRequest.nAddress, INT(kText));
    EXPECT_EQ(Written(), c.written);
    EXPECT_EQ(g_stActiveInput.nWindow, 0);
    EXPECT_EQ(Input().bState, kInputIdle);
    // The PLC reports the written text back.
    AnswerWrite(0);
    EXPECT_EQ(Text(), c.written);
  }
}

TEST_F(AsciiObjectsTest, TextArrivingDuringAnEntryIsDropped) {
  StartInput(2, "AB  ");
  Touch(30, 30);
  Keys("Q");
  PlcText("WXYZ");
  // This reply arrives in mid-entry and is not kept for later: Escape brings back "AB  ", and WXYZ
  // shows only after one more reply.
  AnswerReads();
  EXPECT_EQ(Text(), "   Q");
  Key(0, kKeyEscape);
  EXPECT_EQ(g_stActiveInput.nWindow, 0);
  EXPECT_EQ(Text(), "AB  ") << "the last text before the entry";
  AnswerReads();
  EXPECT_EQ(Text(), "WXYZ") << "the next reply differs from it";
}

TEST_F(AsciiObjectsTest, EditingKeys) {
  StartInput(2, "ABCD");
  Touch(30, 30);
  // The cursor starts on the last cell, 3, so two steps to the left put it on cell 1, the B.
  Key(0, kKeyLeft);
  Key(0, kKeyLeft);
  EXPECT_EQ(Input().cCursor, 1);
  Key(0, kKeyBackspace);
  EXPECT_EQ(Text(), " ACD") << "the character at the cursor goes, a blank comes in front";
  Key(0, kKeyLeft);
  Key(0, kKeyBackspace);
  EXPECT_EQ(Text(), "0ACD") << "the first cell takes the digit zero";
  // A second touch starts a new entry: the next character blanks the text.
  Touch(30, 30);
  EXPECT_EQ(Input().bState, kInputReady);
  Keys("K");
  EXPECT_EQ(Text(), "K   ") << "entered at the cursor, on the first cell";
  Key(0, kKeyClear);
  EXPECT_EQ(Text(), "    ");
  EXPECT_EQ(g_stActiveInput.nWindow, kBase);
}

TEST_F(AsciiObjectsTest, TextLongerThanOneWriteIsRefused) {
  StartInput(3, "ABCDEF");
  // Three words against a limit of two: the write is refused whole, not split into parts.
  PlcMaxWriteWords()[kPlc] = 2;
  Touch(30, 30);
  Keys("Z");
  EXPECT_EQ(Key(0, kKeyEnter), 1);
  EXPECT_TRUE(link.queued.empty());
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10027, 2}}));
  EXPECT_EQ(g_stActiveInput.nWindow, 0) << "the entry ends all the same";
  EXPECT_EQ(Text(), "ABCDEF") << "the PLC text comes back";
}

TEST_F(AsciiObjectsTest, WordCountsAreBoundedByTheBuffers) {
  // Both objects ask for 40 words, 80 characters. The input keeps 30 words and the display 32,
  // hence the 60 and 64 characters below.
  Start({{"AE", AsciiInput(true, 20, 20, 299, 39, kPlc, 40, kText, 0, kEnable, 0)},
         {"AD", AsciiData(20, 100, 299, 119, kPlc, 40, 400)}});
  link.plc[{kPlc, kEnable}] = 1;
  PlcText(std::string(80, 'x'));
  for (INT i = 0; i < 40; ++i) link.plc[{kPlc, 400 + i}] = 0x7878;
  AnswerReads();
  EXPECT_EQ(Text(), std::string(60, 'x'));
  const AsciiDataRecord& data = *reinterpret_cast<const AsciiDataRecord*>(Object(1));
  // The text fills the whole array with no terminating zero, so the length has to be given.
  EXPECT_EQ(std::string(data.szText, sizeof data.szText), std::string(64, 'x'));
  EXPECT_EQ(data.bDataValid, 1);
  EXPECT_FALSE(Blank(20, 100, 299, 119));
  Touch(30, 30);
  Keys("y");
  EXPECT_EQ(Key(0, kKeyEnter), 1);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.queued[0].stRequest.nCount, kAsciiInputWords);
  EXPECT_EQ(Written(), std::string(59, ' ') + "y");
}

TEST_F(AsciiObjectsTest, DataDisplayShowsTheBytesAsStored) {
  // Set before the object starts, and the text must still come out as "ABCD", not with the
  // characters of each word swapped.
  g_dwPlcByteOrder = 1;
  Start({{"AD", AsciiData(20, 100, 139, 119, kPlc, 2, kText)}});
  EXPECT_TRUE(Blank(20, 100, 139, 119));
  PlcText("ABCD");
  AnswerReads();
  const AsciiDataRecord& data = *reinterpret_cast<const AsciiDataRecord*>(Object(0));
  EXPECT_EQ(std::string(data.szText, 4), "ABCD");
  EXPECT_FALSE(Blank(20, 100, 139, 119));
  EXPECT_EQ(AskWindowObjects(kBase), 1);
}

TEST_F(AsciiObjectsTest, DisabledInputRejectsTheTouch) {
  StartInput(2, "AB  ");
  link.plc[{kPlc, kEnable}] = 0;
  AnswerReads();
  const size_t tones = host.tones.size();
  Touch(30, 30);
  EXPECT_EQ(host.tones.size(), tones + 2);
  EXPECT_EQ(g_stActiveInput.nWindow, 0);
}

}  // namespace
