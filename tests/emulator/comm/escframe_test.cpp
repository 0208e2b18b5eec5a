// The ESC-header module of PLC type 46: request frames worked out by hand
// with the test's own checksum, reply checks with their messages and
// retries, and exchanges with a scripted PLC on a pseudo-terminal.
#include <gtest/gtest.h>

#include "tests/emulator/comm/framemodulefixture.h"

namespace {

// The frame's head and fields, then the two's complement of the sum from byte 3.
std::string Esc(const std::string& fields) {
  std::string f = "ESC" + fields;
  unsigned sum = 0;
  for (size_t i = 3; i < f.size(); ++i) sum += BYTE(f[i]);
  return f + char(BYTE(-sum));
}
// A reply: ACK 'E' 'S', `header` bytes (3 on), `data`, and the checksum that
// makes the sum from byte 4 zero.
std::string Reply(const std::string& header, const std::string& data, int flip = 0) {
  std::string f = "\x06" "ES" + header + data;
  unsigned sum = 0;
  for (size_t i = 4; i < f.size(); ++i) sum += BYTE(f[i]);
  return f + char(BYTE(-sum ^ flip));
}
const std::string kStation1 = Bytes({1, 1, 0, 0, 0, 0});

class EscFrameTest : public FrameModuleTest {};

}  // namespace

TEST_F(EscFrameTest, RequestFrames) {
  ASSERT_TRUE(FindProtocolModule(46) && FindProtocolModule(46)->bBuilt);
  Start(46);
  EXPECT_EQ(g_nByteWiseReceive, 1);
  BYTE off[2] = {0, 0}, on[2] = {1, 0};
  WORD three[3] = {0x1122, 0x3344, 0x5566};
  WORD two[2] = {0x0102, 0x0304};
  const std::vector<SentFrame> cases = {
      // Page 1 from its start up to the last word: 2 x (5 + 4) bytes.
      {Read(3, 0x0105, 4), Esc(kStation1 + Bytes({6, 0, 0x1E, 0, 1, 0, 3, 0, 18})), 38},
      {Read(100, 0x20, 1, 7), Esc(Bytes({1, 7, 0, 0, 0, 0, 6, 0, 0x1E, 0, 0, 0, 8, 0, 66})), 86},
      {Read(9, 5, 2), Esc(kStation1 + Bytes({6, 0, 1, 0xBC, 0, 0, 10, 0, 4})), 18},
      {Read(12, 0x90, 2), Esc(kStation1 + Bytes({6, 0, 1, 0xBC, 0, 1, 0x20, 0, 4})), 18},
      {BitWrite(1, 0x0200, 0, off), Esc(kStation1 + Bytes({6, 0, 0x1C, 0, 2, 0, 1, 0, 1})), 1},
      {BitWrite(101, 0x0103, 4, on), Esc(kStation1 + Bytes({6, 0, 0x1B, 0, 1, 0, 9, 0, 53})), 1},
      // Three words of a 32-bit device: padded to two whole units, each reversed.
      {Write(10, 0x20, 3, three),
       Esc(kStation1 + Bytes({12, 0, 2, 0xBC, 0, 0, 0x40, 0, 6, 0x33, 0x44, 0x11, 0x22, 0, 0, 0x55, 0x66})), 1},
      {Write(9, 1, 2, two), Esc(kStation1 + Bytes({10, 0, 2, 0xBC, 0, 0, 2, 0, 4, 1, 2, 3, 4})), 1},
      {Write(11, 0, 2, two), Esc(kStation1 + Bytes({10, 0, 2, 0xBC, 0, 0, 0, 0, 4, 0, 0, 0, 0, 3, 4, 1, 2})), 1},
      {Write(12, 0, 2, two), Esc(kStation1 + Bytes({10, 0, 2, 0xBC, 0, 0, 0, 0, 4, 2, 1, 4, 3})), 1},
  };
  ExpectSent(cases);
  EXPECT_EQ(Hex(cases[6].frame).size(), 27u * 3 - 1);
  // Device types without a code, and bit writes to word devices, send nothing.
  ExpectNotSent({Read(8, 0, 1), Read(13, 0, 1), BitWrite(9, 0, 1, on)});
}

TEST_F(EscFrameTest, RepliesAreCheckedAndDelivered) {
  Start(46);
  // Bits: the page's words from its start; the asked words from 19 + 2 x 5.
  std::string page;
  for (int i = 0; i < 9; ++i) page += Bytes({i, 0x10 + i});
  Send(Read(3, 0x0105, 4));
  EXPECT_EQ(Receive("\x15" "\x07"), 0);   // noise before the ACK is ignored
  EXPECT_EQ(Receive(Reply(Bytes({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), page)), 1);
  EXPECT_EQ(Words(4), (std::vector<WORD>{0x1505, 0x1606, 0x1707, 0x1808}));
  // Words of each size, converted unit by unit.
  struct Case {
    BYTE type;
    INT count;
    std::string data;
    std::vector<WORD> words;
  };
  const Case cases[] = {
      {9, 2, Bytes({0x12, 0x34, 0xAB, 0xCD}), {0x1234, 0xABCD}},
      {10, 2, Bytes({0x12, 0x34, 0x56, 0x78}), {0x5678, 0x1234}},
      {11, 4, Bytes({1, 2, 3, 4, 5, 6, 7, 8}), {0x0708, 0x0506, 0x0304, 0x0102}},
      {12, 2, Bytes({0x12, 0x34, 0x56, 0x78}), {0x3412, 0x7856}},
  };
  for (const Case& c : cases) {
    Send(Read(c.type, 0, c.count));
    EXPECT_EQ(Receive(Reply(std::string(10, '\0'), c.data)), 1) << int(c.type);
    EXPECT_EQ(Words(c.count), c.words) << int(c.type);
  }
  // A restart on a second ACK, and a wrong second byte discarding what is held.
  Send(Read(9, 0, 1));
  EXPECT_EQ(Receive("\x06"), 0);
  EXPECT_EQ(Receive("\x06"), 0);
  EXPECT_EQ(Receive(Reply(std::string(10, '\0'), Bytes({0, 7})).substr(1)), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{7});
  Send(Read(9, 0, 1));
  EXPECT_EQ(Receive("\x06X"), 0);
  EXPECT_EQ(g_stLinkState.nReceivedLength, 0);
  EXPECT_EQ(Receive(Reply(std::string(10, '\0'), Bytes({0, 8}))), 1);
  EXPECT_TRUE(raised.empty());

  // A wrong checksum: 10001 (102) and the retry.
  Send(Read(9, 0, 1));
  EXPECT_EQ(Receive(Reply(std::string(10, '\0'), Bytes({0, 8}), 1)), 0);
  EXPECT_EQ(raised, (Raised{{10001, 102}}));
  EXPECT_TRUE(g_stLinkState.bRetryPending);
  ClearRetry();

  // Writes: ACK completes, NAK refuses, anything else is ignored.
  BYTE on[2] = {1, 0};
  WORD values[2] = {5, 6};
  Send(BitWrite(2, 0, 3, on));
  EXPECT_EQ(Receive("?"), 0);
  EXPECT_EQ(Receive("\x06"), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{1 << 3});
  Send(Write(9, 0, 2, values));
  EXPECT_EQ(Receive("\x06"), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{5, 6}));
  Send(Write(9, 0, 2, values));
  EXPECT_EQ(Receive("\x15"), 0);
  EXPECT_EQ(raised, (Raised{{10001, 103}}));
  ClearRetry();
  // A chunk beyond the receive frame: 10001 (104).
  g_nByteWiseReceive = 0;
  Send(Write(9, 0, 2, values));
  EXPECT_EQ(Receive("\x06" + std::string(1100, 'x')), 0);
  EXPECT_EQ(raised, (Raised{{10001, 104}}));
}

TEST_F(EscFrameTest, ScriptedPlcExchanges) {
  UseParameters(46);
  OpenPort();
  std::vector<WORD> out(4, 0xEEEE);
  Converse(Read(10, 2, 2),
           {{Esc(kStation1 + Bytes({6, 0, 1, 0xBC, 0, 0, 4, 0, 4})),
             Reply(std::string(10, '\0'), Bytes({0x00, 0x01, 0x86, 0xA0}))}},
           &out);
  EXPECT_EQ(out[0], 0x86A0);
  EXPECT_EQ(out[1], 0x0001);
  WORD value = 0x0102;
  Converse(Write(9, 3, 1, &value), {{Esc(kStation1 + Bytes({8, 0, 2, 0xBC, 0, 0, 6, 0, 2, 1, 2})), "\x06"}});
  // A corrupted reply is refused, the request goes out again and then succeeds.
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  const std::string request = Esc(kStation1 + Bytes({6, 0, 1, 0xBC, 0, 0, 0, 0, 2}));
  peer.Expect(request, Reply(std::string(10, '\0'), Bytes({0, 9}), 0x55));
  peer.Expect(request, Reply(std::string(10, '\0'), Bytes({0, 9})));
  peer.Start();
  {
    std::lock_guard lock(port->KernelLock());
    raised.clear();
    WatchRetries();
  }
  PlcRequest r = Read(9, 0, 1);
  r.pData = reinterpret_cast<BYTE*>(out.data());
  Queue(r);
  ASSERT_TRUE(WaitForRetry());
  {
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(raised, (Raised{{10001, 102}}));
    idle = false;
    DriverNotify(kRetryTimerOwner, 0, RetryTimerData());
  }
  EXPECT_TRUE(peer.AwaitDone(5000));
  EXPECT_TRUE(record.WaitUntil([this](PortRecord&) { return idle.load(); }));
  peer.Stop();
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(out[0], 9);
}
