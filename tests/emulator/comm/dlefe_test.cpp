// The DLE STX frame module with the 0xFE header (PLC type 20): request frames
// against bytes written out with the test's own doubling and sum, replies
// undoubled and checked, the bit read in two frames, the resend after a reply
// that is not the PLC's answer counted against the retries, and a scripted
// PLC on a pseudo-terminal with the resend's pause on a manual clock.
#include <gtest/gtest.h>

#include "emulator/comm/netlink.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/kernel/kernelhost.h"
#include "tests/emulator/comm/connfixture.h"

namespace {

// A request or reply as it goes over the line: byte 0 as it is, every later
// DLE doubled, then the sum of every byte sent.
std::string Framed(const std::string& bytes) {
  std::string f;
  for (size_t i = 0; i < bytes.size(); ++i) {
    f += bytes[i];
    if (i > 0 && bytes[i] == '\x10') f += bytes[i];
  }
  BYTE sum = 0;
  for (char c : f) sum = BYTE(sum + BYTE(c));
  return f + char(sum);
}

// The head of a request (station 3) up to byte 11; byte 3 counts what follows it.
std::string Request(BYTE operation, const std::string& operands) {
  std::string b = Bytes({0x10, 0x02, 3, 0, 0x20, 0x00, 0xFE, 0, 0, 0, operation, 0x07}) + operands;
  b[3] = char(b.size() - 4);
  return Framed(b);
}

// The PLC's reply: byte 1 counts the bytes after it, the sum not included,
// plus one; 0xFE at byte 5 (unless told), the status letter at byte 9, then
// the data from byte 10 (bit reads) or 11 (word reads).
std::string Reply(char status, const std::string& data, BYTE marker = 0xFE) {
  std::string b = Bytes({0x10, 0, 3, 0x20, 0x00, marker, 0, 0, 0}) + status + data;
  b[1] = char(b.size() + 1 - 4);
  return Framed(b);
}

class DleFeTest : public ConnTest {
 protected:
  void Start20(std::map<DWORD, BYTE> more = {}) {
    more[sp::kPanelStation] = more.count(sp::kPanelStation) ? more[sp::kPanelStation] : 3;
    Start(20, more);
  }
  // Sends r and feeds the reply whole, then (with the request sent again) byte by byte.
  INT Answer(const PlcRequest& r, const std::string& reply, bool byteByByte) {
    SetLinkState(LINK_IDLE);
    g_stLinkState.bRetryPending = 0;
    Send(r);
    if (!byteByByte) return Receive(reply);
    INT result = 0;
    for (char c : reply) result = Receive(std::string(1, c));
    return result;
  }
};

}  // namespace

TEST_F(DleFeTest, RequestFrames) {
  Start20();
  EXPECT_EQ(g_stLinkState.anMaxReadWords[2], 1);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[3], 1);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[11], 32);
  EXPECT_EQ(QueryBitWriteMode(), 0);
  const ProtocolModule* m = FindProtocolModule(20);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->bBuilt);
  EXPECT_EQ(m->pfnNotify, DleFeNotify);
  EXPECT_EQ(m->pfnPortMode(), 2);
  WORD words[3] = {0x1234, 0x0010, 0xABCD};
  BYTE on[2] = {1, 0};
  const NamedFrame cases[] = {
      {"bit read, type 2", Read(2, 5, 1), Request(0x01, Bytes({80, 0}))},
      {"bit read, type 3", Read(3, 0x101, 1), Request(0x00, Bytes({0x10, 0x10}))},
      {"word read, type 4", Read(4, 7, 2), Request(0x36, Bytes({0x68, 0x07, 7, 0, 2, 0}))},
      {"word read, type 9", Read(9, 0x300, 1), Request(0x36, Bytes({0x69, 0x07, 0, 3, 1, 0}))},
      {"word read, type 10", Read(10, 1, 32), Request(0x36, Bytes({0x6A, 0x07, 1, 0, 32, 0}))},
      {"word read, type 11", Read(11, 16, 1), Request(0x36, Bytes({0x68, 0x07, 16, 0, 1, 0}))},
      {"bit write, type 2", BitWrite(2, 2, 3, on), Request(0x11, Bytes({35, 0, 1}))},
      {"bit write, type 3", BitWrite(3, 1, 0, on), Request(0x10, Bytes({0x10, 0, 1}))},
      {"bit write through the word, type 4", BitWrite(4, 9, 15, on),
       Request(0x37, Bytes({0x68, 0x07, 9, 0, 1, 0, 0x00, 0x80}))},
      {"word write", Write(10, 4, 3, words),
       Request(0x37, Bytes({0x6A, 0x07, 4, 0, 3, 0, 0x34, 0x12, 0x10, 0x00, 0xCD, 0xAB}))},
  };
  for (const NamedFrame& c : cases) {
    SetLinkState(LINK_IDLE);
    Send(c.request);
    EXPECT_EQ(Sent(), Hex(c.frame)) << c.what;
    EXPECT_EQ(GetLinkState(), (c.request.bKind & 1) ? LINK_WRITE : LINK_READ) << c.what;
  }
  // The word write of 3 words: 20 in byte 3, 24 bytes before the sum (one
  // data byte 0x10 doubled on the line).
  SetLinkState(LINK_IDLE);
  Send(Write(10, 4, 3, words));
  EXPECT_EQ(g_stLinkState.abTransmitFrame[3], 20);
  EXPECT_EQ(g_stLinkState.nTransmitLength, 24 + 1 + 1);
  // Station 16 is sent doubled and counted twice in the sum.
  Start20({{sp::kPanelStation, 16}});
  Send(Read(11, 0, 1));
  EXPECT_EQ(Sent().substr(0, 11), "10 02 10 10");
  EXPECT_EQ(Sent(), Hex(Framed(Bytes({0x10, 0x02, 0x10, 14, 0x20, 0, 0xFE, 0, 0, 0, 0x36, 0x07, 0x68, 0x07, 0, 0, 1, 0}))));
  // Requests of every send are numbered.
  const DWORD tns = g_stModuleState.dwDf1Tns;
  SetLinkState(LINK_IDLE);
  Send(Read(11, 0, 1));
  EXPECT_EQ(g_stLinkState.stCurrent.wTransaction, WORD(tns));
  EXPECT_EQ(g_stModuleState.dwDf1Tns, tns + 1);
  // Device types the module does not serve send nothing.
  ExpectNotSent({Read(1, 0, 1), Read(5, 0, 1), Write(12, 0, 1, words)});
}

TEST_F(DleFeTest, RepliesAreUndoubledCheckedAndDelivered) {
  Start20();
  for (bool byteByByte : {false, true}) {
    WORD out[2] = {};
    PlcRequest r = Read(11, 0, 2);
    r.pData = reinterpret_cast<BYTE*>(out);
    // Byte 0 (a DLE) stands as it is; a DLE in the data arrives doubled.
    EXPECT_EQ(Answer(r, Reply('f', Bytes({0x07, 0x10, 0x20, 0x30, 0x10})), byteByByte), 1);
    EXPECT_EQ(Hex(reinterpret_cast<BYTE*>(out), 4), "10 20 30 10");
    EXPECT_EQ(GetLinkState(), LINK_IDLE);

    // A bit read takes two frames: the second for the next eight bits.
    WORD bits = 0;
    PlcRequest bit = Read(2, 5, 1);
    bit.pData = reinterpret_cast<BYTE*>(&bits);
    EXPECT_EQ(Answer(bit, Reply('1', Bytes({0xA5})), byteByByte), 0);
    EXPECT_EQ(Sent(), Hex(Request(0x01, Bytes({88, 0}))));
    EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
    const std::string second = Reply('1', Bytes({0x10}));
    INT result = 0;
    if (byteByByte) {
      for (char c : second) result = Receive(std::string(1, c));
    } else {
      result = Receive(second);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(bits, 0x10A5);
  }

  // Writes deliver what they wrote.
  WORD words[2] = {5, 6};
  EXPECT_EQ(Answer(Write(9, 0, 2, words), Reply('f', ""), false), 1);
  EXPECT_EQ(g_stLinkState.nReplyWords, 2);
  EXPECT_EQ(g_stLinkState.awReplyData[1], 6);
  BYTE on[2] = {1, 0};
  EXPECT_EQ(Answer(BitWrite(3, 0, 6, on), Reply('0', ""), false), 1);
  EXPECT_EQ(g_stLinkState.awReplyData[0], 0x40);
  // Type 4 also puts the bit into the word held for the object.
  WORD held[2] = {1, 0x0F00};
  PlcRequest peer = BitWrite(4, 0, 2, held);
  peer.bKind = 3;
  EXPECT_EQ(Answer(peer, Reply('f', ""), false), 1);
  EXPECT_EQ(g_stLinkState.awReplyData[0], 4);
  EXPECT_EQ(held[1], 0x0F04);
  EXPECT_TRUE(raised.empty());
}

TEST_F(DleFeTest, BadRepliesAreRetried) {
  Start20();
  std::string badSum = Reply('f', Bytes({0x07, 1, 2}));
  badSum.back() ^= 1;
  const BadReply cases[] = {
      {"sum", Read(11, 0, 1), badSum, {10003, 0}},
      {"status letter of a word read", Read(11, 0, 1), Reply('1', Bytes({0x07, 1, 2})), {10001, 0}},
      {"status letter of a bit read", Read(3, 0, 1), Reply('1', Bytes({1})), {10001, 0}},
      {"word reply without its data", Read(11, 0, 2), Reply('f', Bytes({0x07, 1, 2})), {10001, 0}},
      {"bit reply without its data", Read(2, 0, 1), Reply('1', ""), {10001, 0}},
  };
  for (const BadReply& c : cases) {
    for (bool byteByByte : {false, true}) {
      raised.clear();
      EXPECT_EQ(Answer(c.request, c.reply + c.reply, byteByByte), 0) << c.what;
      // One message: what follows a refused reply waits for the retry.
      ExpectRetried(c.message, c.what);
      EXPECT_TRUE(TakeCommMessages().empty()) << c.what;
    }
  }
}

TEST_F(DleFeTest, ReplyWithoutTheMarkerIsSentAgainWhileTheRetriesLast) {
  Start20({{sp::kRetryCount, 3}, {sp::kReplyTimeout, 1}});
  const std::string foreign = Reply('f', Bytes({0x07, 1, 2}), 0x00);
  WORD out = 0;
  PlcRequest r = Read(11, 0, 1);
  r.pData = reinterpret_cast<BYTE*>(&out);
  Send(r);
  const std::string frame = Sent();
  for (INT resend = 1; resend <= 2; ++resend) {
    raised.clear();
    msTimers.clear();
    g_stLinkState.nTransmitLength = 0;
    EXPECT_EQ(Receive(foreign), 0);
    EXPECT_EQ(raised, (Raised{{10001, 0}}));
    EXPECT_EQ(g_stLinkState.bRetryPending, 0);
    EXPECT_EQ(g_stLinkState.nRetryCounter, resend);
    // Comm message 10000 starts the 100 ms pause; its end sends the request again.
    EXPECT_EQ(TakeCommMessages(), (std::vector<INT>{10000}));
    DriverNotify(10000, 0, 0);
    ASSERT_EQ(msTimers, (std::vector<std::array<INT, 3>>{{10001, 1, 100}}));
    EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
    DriverNotify(10001, 0, 0);
    EXPECT_EQ(Sent(), frame);
  }
  // The third wrong reply uses the last retry: nothing is sent again, the
  // request stays in flight, and the reply time-out shows "no response" and
  // sends it again as for a silent PLC.
  raised.clear();
  g_stLinkState.nTransmitLength = 0;
  EXPECT_EQ(Receive(foreign), 0);
  EXPECT_TRUE(TakeCommMessages().empty());
  EXPECT_EQ(GetLinkState(), LINK_READ);
  EXPECT_EQ(g_stLinkState.nRetryCounter, 2);
  for (int tick = 0; tick < 3 && !g_stLinkState.bQuietWait; ++tick) PlcReplyTimeoutTick();
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);   // not before the line has been quiet for a time-out
  TicksOfQuiet();
  EXPECT_EQ(raised, (Raised{{10001, 0}, {10000, 0}}));
  EXPECT_EQ(Sent(), frame);
  // Now the PLC answers.
  EXPECT_EQ(Receive(Reply('f', Bytes({0x07, 0x34, 0x12}))), 1);
  EXPECT_EQ(out, 0x1234);
  EXPECT_EQ(g_stLinkState.nRetryCounter, 0);
  // A pause whose request went out meanwhile sends nothing more.
  Send(r);
  Receive(foreign);
  Send(r);
  g_stLinkState.nTransmitLength = 0;
  DriverNotify(10001, 0, 0);
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
}

TEST_F(DleFeTest, ScriptedPlcAnswersAfterTheResendPause) {
  OpenTimedPort();
  WORD out[2] = {};
  const std::string frame = Request(0x36, Bytes({0x68, 0x07, 4, 0, 2, 0}));
  Locked([&] { Start20(); });
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  peer.Expect(frame, Reply('f', Bytes({0x07, 1, 2, 3, 4}), 0xEE));
  peer.Start();
  Locked([&] {
    PlcRequest r = Read(11, 4, 2);
    r.pData = reinterpret_cast<BYTE*>(out);
    PlcCommandQueuePut(r, 0, 0);
    PlcRequestScheduler(1);
  });
  // The refused reply's comm message comes back in the hand-over's scan and
  // starts the pause.
  ASSERT_TRUE(AwaitSteps('M', 1));
  ASSERT_TRUE(Done(peer));
  peer.Stop();
  hmi::test::ScriptedPeer again(pty_.MasterFd());
  const std::string answer = Reply('f', Bytes({0x07, 0x10, 0x20, 0x30, 0x40}));
  again.Expect(frame, answer);
  const DWORD received = port->ReceivedByteCount();
  again.Start();
  DWORD sends = 0;
  Locked([&] {
    EXPECT_EQ(raised, (Raised{{10001, 0}}));
    EXPECT_EQ(msTimers.back(), (std::array<INT, 3>{10001, 1, 100}));
    sends = g_stModuleState.dwDf1Tns;
  });
  Advance(99);
  Locked([&] { EXPECT_EQ(g_stModuleState.dwDf1Tns, sends); });
  Advance(1);
  Locked([&] { EXPECT_EQ(g_stModuleState.dwDf1Tns, sends + 1); });
  ASSERT_TRUE(Done(again));
  again.Stop();
  // The clock moves on only once the reader has handed the whole reply over.
  ASSERT_TRUE(record.WaitUntil([&](PortRecord&) { return port->ReceivedByteCount() >= received + answer.size(); }));
  ASSERT_TRUE(AdvanceUntil([&] { return GetLinkState() == LINK_IDLE; }, 50));
  Locked([&] { EXPECT_EQ(Hex(reinterpret_cast<BYTE*>(out), 4), "10 20 30 40"); });
}

TEST_F(DleFeTest, PortSetUpPauseIsTheWritersNotTheKernels) {
  TestPanelLink& p = OpenTimedPort();
  Locked([&] {
    Start20();
    p.SetLinkMode(kLinkModeThroughPanel);
    const DWORD before = Host().Clock().TickCount();
    SetPlcPortParams(1, 2, 7, 0);
    // The kernel goes on at once; the port's writer holds the next frame back.
    EXPECT_EQ(Host().Clock().TickCount(), before);
  });
  EXPECT_EQ(pty_.Read(18, 5000), Bytes({0x60, 0x71, 0x17, 0x06, 0x1A, 0, 10, 0, 1, 2, 7, 0, 3, 1, 0, 0, 0, 0}));
}
