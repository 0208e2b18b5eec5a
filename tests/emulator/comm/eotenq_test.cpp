// The EOT-addressed module of PLC type 53: polls and writes byte for byte
// (with an XOR of the test's own), the text codecs, read replies of every
// value form, ACK and its failures, and a conversation with a scripted PLC
// through the port.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sys/manualclock.h"
#include "tests/emulator/comm/framedfixture.h"
#include "tests/support/scriptedpeer.h"

namespace {

const std::string EOT = "\x04", ENQ = "\x05", STX = "\x02", ETX = "\x03", ACK = "\x06";

// XORs every byte given to it, so the caller decides which bytes the check covers. It is computed
// here, not by the module, so that an error in the module's own check shows up.
char Xor(const std::string& s) {
  char x = 0;
  for (char c : s) x = char(x ^ c);
  return x;
}
// A poll ends at ENQ and carries no check byte.
std::string Poll(const std::string& station, const std::string& address) { return EOT + station + "!" + address + ENQ; }
std::string WriteFrame(const std::string& station, const std::string& body) {
  // The check runs from '!' through ETX. EOT, the station and STX stay outside it.
  const std::string checked = "!" + body + ETX;
  return EOT + station + STX + checked + Xor(checked);
}
// A read reply: STX, '!', the addresses, the value from byte 8, ETX and a check.
std::string Answer(const std::string& address, const std::string& value) {
  const std::string s = STX + "!" + address + value + ETX;
  return s + Xor(s);
}

// Gives the low word of the float's bit pattern, not of its value. -2.5f is 0xC0200000, so Low
// gives 0 and High gives 0xC020.
WORD Low(float f) {
  DWORD bits;
  std::memcpy(&bits, &f, 4);
  return WORD(bits);
}
WORD High(float f) {
  DWORD bits;
  std::memcpy(&bits, &f, 4);
  return WORD(bits >> 16);
}

class EotEnqTest : public FramedModuleTest {
 protected:
  // The base fixture is set up first, because Use selects the PLC type on top of it.
  void SetUp() override {
    FramedModuleTest::SetUp();
    Use(53);
  }
};

}  // namespace

TEST(EotEnqCodecs, StationsHexAndDecimalFractions) {
  BYTE digits[2];
  struct Station {
    BYTE station;
    const char* text;
  };
  // The tens are written as one hex digit, which lets stations above 99 fit in two characters: 123
  // is 12 tens and 3, so "C3".
  for (const Station& s : {Station{7, "07"}, Station{42, "42"}, Station{123, "C3"}, Station{0, "00"}}) {
    EotEnqStationDigits(s.station, digits);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(digits), 2), s.text);
  }
  BYTE hex[4];
  EotEnqHexWord(0xAB0C, hex);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(hex), 4), "AB0C");
  char text[64];
  struct Format {
    float value;
    const char* text;
  };
  // A whole number keeps its decimal point ("3."). The returned length leaves out the terminator.
  for (const Format& f : {Format{-2.5f, "-2.5"}, Format{3.0f, "3."}, Format{0.125f, "0.125"}, Format{0.0f, "0."}}) {
    EXPECT_EQ(EotEnqFormatFloat(f.value, text, INT(sizeof text)), INT(std::strlen(f.text)));
    EXPECT_STREQ(text, f.text);
  }
  struct Parse {
    const char* text;
    float value;
  };
  // Parsing stops at ETX or at the given length, so the "99" after ETX is ignored. That literal is
  // split because \x03 would otherwise take the 9s as further hex digits. A letter counts as its
  // hex value at decimal weight: "1A" is 1 * 10 + 10 = 20.
  for (const Parse& p : {Parse{"12.75\x03", 12.75f}, Parse{"+3", 3.0f}, Parse{"-0.5\x03" "99", -0.5f}, Parse{"1A", 20.0f}}) {
    const std::string s = p.text;
    EXPECT_FLOAT_EQ(EotEnqParseFloat(reinterpret_cast<const BYTE*>(s.data()), INT(s.size())), p.value) << s;
  }
}

TEST_F(EotEnqTest, PollsAndWritesByteForByte) {
  const ProtocolModule* m = FindProtocolModule(53);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->bBuilt);
  EXPECT_EQ(QueryPortMode(), 2);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[9], 1);
  EXPECT_EQ(g_stLinkState.anMaxWriteWords[11], 2);
  BYTE on[2] = {1, 0};
  WORD word = 1234, wide[2] = {0x5678, 0x1234}, ones = 0xFFFF;
  WORD minus[2] = {Low(-2.5f), High(-2.5f)}, three[2] = {Low(3.0f), High(3.0f)};
  // Each address is four hex digits and then two more. Types 9, 10 and 11 split the index by 64:
  // word 200 is 3 * 64 + 8, so "0003" "08". Two-word types halve the address first: type 10 at 200
  // gives 100 = 1 * 64 + 36, and 36 is hex 24. Types 12 to 14 put the whole index in the first
  // four digits, so 300 becomes "012C" for type 12 and 150 becomes "0096" for type 13.
  const std::vector<SentFrame> cases = {
      {Read(9, 200, 1), Poll("01", "0003" "08")},
      {Read(1, 5, 1, 7), Poll("07", "0005" "00")},
      {Read(10, 200, 2), Poll("01", "0001" "24")},
      {Read(11, 2, 2), Poll("01", "0000" "01")},
      {Read(12, 300, 1), Poll("01", "012C" "00")},
      {Read(13, 300, 2), Poll("01", "0096" "00")},
      {Read(14, 8, 2, 123), Poll("C3", "0004" "00")},
      {BitWrite(1, 5, 3, on), WriteFrame("01", "0005" "00" "H0008")},
      {Write(9, 65, 1, &word), WriteFrame("01", "0001" "01" "1234")},
      {Write(12, 1, 1, &ones), WriteFrame("01", "0001" "00" "65535")},
      {Write(10, 4, 2, wide), WriteFrame("01", "0000" "02" "H12345678")},
      {Write(13, 4, 2, wide), WriteFrame("01", "0002" "00" "H12345678")},
      {Write(11, 0, 2, minus), WriteFrame("01", "0000" "00" "-2.5")},
      {Write(14, 2, 2, three), WriteFrame("01", "0001" "00" "3.")},
  };
  ExpectSent(cases);
  // Device types it does not serve, word writes to the bit device and bit writes to words send nothing.
  ExpectNotSent({Read(2, 0, 1), Read(15, 0, 1), Write(1, 0, 1, &word), BitWrite(9, 0, 1, on)});
}

TEST_F(EotEnqTest, RepliesOfEveryValueForm) {
  struct Case {
    PlcRequest request;
    std::string reply;
    std::vector<WORD> words;
  };
  // A leading H marks hex, otherwise the text is decimal. "-2" is stored in two's complement as
  // 0xFFFE. A two-word hex value has its high word first on the line but its low word first in
  // memory, so H00010002 gives 0x0002, 0x0001.
  const Case cases[] = {
      {Read(1, 5, 1), Answer("000500", "HA55A"), {0xA55A}},
      {Read(9, 0, 1), Answer("000000", "1234"), {1234}},
      {Read(9, 0, 1), Answer("000000", "-2"), {0xFFFE}},
      {Read(12, 0, 1), Answer("000000", "H00FF"), {0x00FF}},
      {Read(10, 0, 2), Answer("000000", "H00010002"), {0x0002, 0x0001}},
      {Read(14, 0, 2), Answer("000000", "-2.5"), {Low(-2.5f), High(-2.5f)}},
  };
  for (const Case& c : cases) {
    Start(c.request);
    // Not complete while the second-last byte is not ETX.
    EXPECT_EQ(Receive(c.reply.substr(0, c.reply.size() - 1)), 0);
    EXPECT_EQ(Receive(c.reply.substr(c.reply.size() - 1)), 1) << c.reply;
    EXPECT_EQ(Words(INT(c.words.size())), c.words) << c.reply;
    EXPECT_TRUE(raised.empty());
  }
  // A bit write's ACK: the written bit, shifted.
  BYTE on[2] = {1, 0};
  Start(BitWrite(1, 0, 9, on));
  EXPECT_EQ(Receive(ACK), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x0200});
  WORD wide[2] = {1, 2};
  Start(Write(13, 0, 2, wide));
  EXPECT_EQ(Receive(ACK), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{1, 2}));

  struct Bad {
    PlcRequest request;
    std::string reply;
    std::pair<INT, INT> message;
  };
  // The 1025-byte replies are refused for their length, even the one that starts with ACK. "H0001"
  // has four hex digits where two words need eight, and the last reply has its ETX in place but
  // ends before byte 8, where a value would start.
  const Bad bad[] = {
      {Write(9, 0, 1, wide), "\x15", {10001, 908}},
      {Write(9, 0, 1, wide), std::string(1025, '\x06'), {10001, 906}},
      {Read(9, 0, 1), std::string(1025, '0'), {10001, 900}},
      {Read(10, 0, 2), Answer("000000", "H0001"), {10001, 902}},
      {Read(1, 0, 1), STX + "!" + ETX + "x", {10001, 902}},
  };
  for (const Bad& b : bad) {
    Start(b.request);
    EXPECT_EQ(Receive(b.reply), 0) << Hex(b.reply);
    EXPECT_EQ(raised, (Raised{b.message})) << Hex(b.reply);
    EXPECT_EQ(g_stLinkState.bRetryPending, 1);
  }
}

TEST_F(EotEnqTest, ScriptedPlcAnswersPollsAndAcknowledgesWrites) {
  OpenTimedPort();
  hmi::sys::ManualClock& clock = *clock_;
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  const WORD value[2] = {Low(-2.5f), High(-2.5f)};
  // 4660 is 0x1234, sent as decimal text without the H.
  peer.Expect(Poll("01", "0003" "08"), Answer("000308", "4660"));
  // The refused write must come again unchanged, so the same frame is expected twice.
  peer.Expect(WriteFrame("01", "0000" "01" "-2.5"), "\x15");
  peer.Expect(WriteFrame("01", "0000" "01" "-2.5"), ACK);
  peer.Start();
  WORD out = 0;
  {
    // The lock is held until everything is queued and the scheduler has run, and is released
    // before the clock is advanced.
    std::lock_guard lock(port->KernelLock());
    Use(53);
    PlcRequest r = Read(9, 200, 1);
    r.pData = reinterpret_cast<BYTE*>(&out);
    PlcCommandQueuePut(r, 0, 0);
    // The request carries no data pointer. Its two words are copied into the place the queue
    // returns, 4 bytes for the count of 2.
    std::memcpy(PlcCommandQueuePut(Write(11, 2, 2, nullptr), 2, 0), value, 4);
    // Empties the list so that the final comparison sees just the messages of this conversation.
    raised.clear();
    PlcRequestScheduler(1);
  }
  ASSERT_TRUE(RunUntilAnswered(clock, peer, 3));
  peer.Stop();
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(out, 4660);
  EXPECT_EQ(raised, (Raised{{10001, 908}}));
}
