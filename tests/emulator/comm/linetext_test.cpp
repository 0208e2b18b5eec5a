// The line-text module of PLC type 47: request lines, the text codecs, reads
// completed line by line, writes judged after their silence, and exchanges
// with a scripted PLC through the port whose 1 ms tick runs the module's tick.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/emulator/comm/framemodulefixture.h"

namespace {

// Drives the module in two ways. Most tests start type 47, send one request, feed reply bytes by
// hand and call the tick themselves, so the number of ticks stands in for elapsed time and nothing
// depends on the machine's speed. The last test opens a port on a pseudo-terminal, where the
// port's own tick ends the waits and a scripted peer answers. Requests run one at a time over the
// shared link state, so each must be completed or reset before the next is sent.
class LineTextTest : public FrameModuleTest {
 protected:
  std::string Line() const { return SentBytes(); }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) LineTextTick();
  }
  // The port with its 1 ms tick running the module's tick under the kernel lock.
  void OpenTickingPort() {
    pty_.AttachAsCom(3);
    KernelThreadSteps steps = IdleSteps();
    steps.pfnTick1ms = [] { LineTextTick(); };
    TestPanelLink& p = MakePort(kLinkModeDirect, steps);
    // The same number as the pseudo-terminal was attached under, so that opening the port reaches
    // it.
    p.SetPortNumber(3);
    ASSERT_EQ(p.OpenComPort(TRUE), 1);
    SetPanelLink(&p);
  }
};

// Joins two reply words, low word first, and reinterprets the bits: 12.5 is 0x41480000, so it
// arrives as 0x0000 then 0x4148.
float AsFloat(WORD low, WORD high) {
  const DWORD raw = DWORD(low) | (DWORD(high) << 16);
  float f = 0;
  std::memcpy(&f, &raw, 4);
  return f;
}

}  // namespace

TEST_F(LineTextTest, Codecs) {
  char text[64];
  EXPECT_EQ(LineTextFormatUnsigned(0, text), 1);
  EXPECT_STREQ(text, "0");
  LineTextFormatUnsigned(4000000000u, text);
  EXPECT_STREQ(text, "4000000000");
  LineTextFormatWord(7, text);
  EXPECT_STREQ(text, "0007");
  LineTextFormatWord(12345, text);
  EXPECT_STREQ(text, "12345");
  LineTextFormatFloat(1.5f, text, 64);
  EXPECT_STREQ(text, "1.500000");
  // Words parse as signed 16-bit values, so 65535 comes back as -1; its low 16 bits are still
  // 0xFFFF.
  EXPECT_EQ(LineTextParseWord("65535"), -1);
  EXPECT_EQ(LineTextParseWord("-2"), -2);
  EXPECT_EQ(LineTextParseLong("70000"), 70000);
  float f = 0;
  struct FloatCase {
    const char* text;
    bool ok;
    float value;
  };
  // Whitespace around the number is accepted, but letters, an exponent, a second point and an
  // empty text are refused.
  for (const FloatCase& c : {FloatCase{"12.5", true, 12.5f}, FloatCase{"-3.25", true, -3.25f},
                             FloatCase{"7", true, 7.0f}, FloatCase{" 0.125\n", true, 0.125f},
                             FloatCase{"1A", false, 0}, FloatCase{"E", false, 0}, FloatCase{"", false, 0},
                             FloatCase{"1.2.3", false, 0}, FloatCase{"1e5", false, 0}}) {
    EXPECT_EQ(LineTextParseFloat(c.text, &f), c.ok) << c.text;
    if (c.ok) EXPECT_FLOAT_EQ(f, c.value) << c.text;
  }
  const char* lines[8] = {"1", "0", "1", "", "0", "0", "x", "0"};
  // The first line is bit 0, and only "0" clears a bit: the empty line (bit 3) and "x" (bit 6)
  // count as set, giving bits 0, 2, 3 and 6, or 0x4D.
  EXPECT_EQ(LineTextPackBits(lines, 8), 0x4D);
}

TEST_F(LineTextTest, RequestLines) {
  ASSERT_TRUE(FindProtocolModule(47) && FindProtocolModule(47)->bBuilt);
  EXPECT_EQ(FindProtocolModule(47)->pfnTick, LineTextTick);
  Start(47);
  EXPECT_EQ(g_nByteWiseReceive, 1);
  BYTE on[2] = {1, 0}, off[2] = {0, 0};
  WORD words[2] = {5, 7};
  WORD dword[2] = {0x86A0, 0x0001};   // 100000
  float value = 1.5f;
  WORD floatWords[2];
  std::memcpy(floatWords, &value, 4);
  struct Case {
    PlcRequest request;
    std::string line;
  };
  // Bit areas are named by bit: word 3 starts at 3 * 16 = 48 and two words end at 79. Types
  // holding 32-bit values halve the address and the count: address 8 with 4 words is Q4..5.
  const Case cases[] = {
      {Read(1, 3, 2), "M48..79\r"},
      {Read(11, 10, 2), "P5\r"},
      {Read(9, 0, 1), "P0\r"},
      {Read(13, 4, 3), "Q4..6\r"},
      {Read(14, 8, 4), "Q4..5\r"},
      {Write(9, 20, 2, words), "P20=5P21=7\r"},
      {Write(12, 0, 1, words), "P0=0005\r"},
      {Write(16, 3, 2, words), "Q3=0005Q4=0007\r"},
      {Write(10, 4, 2, dword), "P2=100000\r"},
      {Write(15, 2, 2, floatWords), "Q1=1.500000\r"},
      {BitWrite(1, 2, 3, on), "M35=1\r"},
      {BitWrite(1, 0, 0, off), "M0=0\r"},
  };
  for (const Case& c : cases) {
    Send(c.request);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(GetLinkState(), (c.request.bKind & 1) ? LINK_WRITE : LINK_READ);
    // No reply is fed here, so the link is put back to idle by hand for the next request.
    SetLinkState(LINK_IDLE);
  }
  // Type 10 is written in the cases above, yet a read of it sends nothing.
  ExpectNotSent({Read(2, 0, 1), Read(17, 0, 1), BitWrite(9, 0, 1, on), Read(10, 0, 1)});
}

TEST_F(LineTextTest, ReadsCompleteLineByLine) {
  Start(47);
  // 32 bit lines for two words; a CR before any text is dropped.
  Send(Read(1, 3, 2));
  std::string bits = "\r";
  for (int i = 0; i < 32; ++i) bits += (i % 3 == 0 ? "1\r" : "0\r");
  // Everything but the last CR: had the leading CR counted as a line, the read would already be
  // complete here.
  EXPECT_EQ(Receive(bits.substr(0, bits.size() - 1)), 0);
  EXPECT_EQ(Receive("\r"), 1);
  // Every third bit is set across the word boundary: bits 0 to 15 give 0x9249, and bits 18, 21,
  // 24, 27 and 30 give 0x4924 in the second word.
  EXPECT_EQ(Words(2), (std::vector<WORD>{0x9249, 0x4924}));

  struct Case {
    PlcRequest request;
    std::string lines;
    std::vector<WORD> words;
  };
  // 32-bit values are delivered low word first: 70000 is 0x11170, so 0x1170 and then 0x0001.
  const Case cases[] = {
      {Read(9, 0, 2), "12\r65535\r", {12, 0xFFFF}},
      {Read(13, 0, 1), "-1\r", {0xFFFF}},
      {Read(12, 0, 1), "0042\r", {42}},
      {Read(14, 0, 4), "-2\r70000\r", {0xFFFE, 0xFFFF, 0x1170, 0x0001}},
  };
  for (const Case& c : cases) {
    Send(c.request);
    EXPECT_EQ(Receive(c.lines), 1) << c.lines;
    EXPECT_EQ(Words(INT(c.words.size())), c.words) << c.lines;
  }
  Send(Read(11, 10, 4));
  EXPECT_EQ(Receive("12.5\r-0.5\r"), 1);
  EXPECT_FLOAT_EQ(AsFloat(Words(4)[0], Words(4)[1]), 12.5f);
  EXPECT_FLOAT_EQ(AsFloat(Words(4)[2], Words(4)[3]), -0.5f);
  EXPECT_TRUE(raised.empty());

  // A floating value with letters is a bad reply.
  Send(Read(15, 0, 2));
  EXPECT_EQ(Receive("1A.5\r"), 0);
  EXPECT_EQ(raised, (Raised{{10001, 102}}));
  ClearRetry();
  // More than the receive frame holds: 10001 (104).
  Send(Read(9, 0, 1));
  // No CR among them, so the overflow is reported while the line is still open.
  EXPECT_EQ(Receive(std::string(1025, '7')), 0);
  EXPECT_EQ(raised, (Raised{{10001, 104}}));
}

TEST_F(LineTextTest, WritesAreJudgedAfterTheirSilence) {
  Start(47);
  WORD words[2] = {5, 7};
  Send(Write(9, 20, 2, words));
  Ticks(99);
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  Ticks(1);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  // A write that ends in silence delivers the values it wrote, as a read would.
  EXPECT_EQ(Words(2), (std::vector<WORD>{5, 7}));
  Ticks(200);   // the wait ended: nothing more happens

  // A CR alone is no text; a bit write's echo.
  BYTE on[2] = {1, 0};
  Send(BitWrite(1, 0, 4, on));
  EXPECT_EQ(Receive("\r"), 0);
  Ticks(100);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  // The written bit is delivered at its place in the word, here bit 4.
  EXPECT_EQ(Words(1), std::vector<WORD>{1 << 4});
  EXPECT_TRUE(raised.empty());

  // Any text within the wait is an error, judged when the wait ends.
  Send(Write(9, 20, 2, words));
  EXPECT_EQ(Receive("ERR\r"), 0);
  // The text alone neither ends the write nor raises the message.
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  Ticks(100);
  EXPECT_EQ(raised, (Raised{{10001, 103}}));
  EXPECT_TRUE(g_stLinkState.bRetryPending);
}

TEST_F(LineTextTest, ScriptedPlcExchanges) {
  UseParameters(47);
  OpenTickingPort();
  std::vector<WORD> out(4, 0xEEEE);
  Converse(Read(9, 20, 2), {{"P20..21\r", "5\r7\r"}}, &out);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 7);
  WORD values[2] = {1, 2};
  Converse(Write(13, 0, 2, values), {{"Q0=1Q1=2\r", ""}});
  // A write answered with text is refused and sent again.
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  peer.Expect("P3=9\r", "?\r");
  peer.Start();
  WORD nine = 9;
  {
    // Held only while queueing: the port's tick runs under this lock, so the wait for the peer
    // below must be outside it.
    std::lock_guard lock(port->KernelLock());
    raised.clear();
    // Set up before the request is queued, so that a quick refusal's retry is not missed.
    WatchRetries();
    PlcCommandQueuePut(Write(9, 3, 1, &nine), 0, 0);
    PlcRequestScheduler(1);
  }
  EXPECT_TRUE(peer.AwaitDone(5000));
  EXPECT_TRUE(WaitForRetry());
  peer.Stop();
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(raised, (Raised{{10001, 103}}));
}
