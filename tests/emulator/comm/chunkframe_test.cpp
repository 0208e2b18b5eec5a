// The chunked binary module of PLC type 49: frames byte for byte with sums of
// the test's own, the series of frames a request takes, reply checks with
// their messages, the series started again when a request is sent afresh,
// and a conversation with a scripted PLC through the port.
#include <gtest/gtest.h>

#include "platform/sys/manualclock.h"
#include "tests/emulator/comm/framedfixture.h"
#include "tests/support/scriptedpeer.h"

namespace {

BYTE NotSum(const std::string& s) {
  unsigned sum = 0;
  for (char c : s) sum += BYTE(c);
  return BYTE(~sum);
}
// 0x01, the length of the rest, command and operands, the inverted sum, 0xFF.
std::string ChunkFrame(const std::string& body) {
  return Bytes({0x01, int(body.size()) + 2}) + body + char(NotSum(body)) + "\xFF";
}
// A reply: the length of the rest, command and data, the inverted sum, 0xFF.
std::string ChunkReply(int command, const std::string& data, int flip = 0) {
  const std::string body = char(command) + data;
  return Bytes({int(body.size()) + 2}) + body + char(NotSum(body) ^ flip) + "\xFF";
}
const std::string kWritten = ChunkReply('d', "");

// Units of four bytes: the value in the first half or the second half.
std::string Units(const std::vector<WORD>& words, bool second) {
  std::string s;
  for (WORD w : words) {
    const std::string word = Bytes({w & 0xFF, w >> 8});
    s += second ? std::string(2, '\0') + word : word + std::string(2, '\0');
  }
  return s;
}

class ChunkFrameTest : public FramedModuleTest {
 protected:
  void SetUp() override {
    FramedModuleTest::SetUp();
    Use(49);
  }
};

}  // namespace

TEST_F(ChunkFrameTest, FramesOfEachKind) {
  const ProtocolModule* m = FindProtocolModule(49);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->bBuilt);
  EXPECT_EQ(QueryPortMode(), 1);
  BYTE on[2] = {1, 0};
  WORD values[2] = {0x1234, 0xFFFE};
  const std::vector<SentFrame> cases = {
      {Read(1, 7, 2), ChunkFrame(Bytes({0x09, 0xCD, 0x32})), 8},
      {Read(2, 0, 20), ChunkFrame(Bytes({0x4D, 0xFF, 0xFF})), 68},
      {Read(12, 5, 3), ChunkFrame(Bytes({0x09, 5, 0})), 6},
      {Read(9, 300, 1), ChunkFrame(Bytes({0x35, 2, 0, 45})), 6},
      {Read(11, 10, 4), ChunkFrame(Bytes({0x09, 5, 0})), 8},
      {Read(11, 10, 8), ChunkFrame(Bytes({0x4D, 4, 0})), 68},
      {BitWrite(1, 2, 3, on), ChunkFrame(Bytes({0x13, 0x23, 0xFF})), 4},
      {Write(9, 2, 1, values), ChunkFrame(Bytes({0x37, 1, 0, 3, 0x34, 0x12})), 4},
      {Write(11, 4, 2, values), ChunkFrame(Bytes({0x0B, 2, 0, 0x34, 0x12, 0xFE, 0xFF})), 4},
      {Write(12, 1, 1, values + 1), ChunkFrame(Bytes({0x0B, 1, 0, 0xFE, 0xFF, 0xFF, 0xFF})), 4},
  };
  ExpectSent(cases);
  // Bit 3 of word 2 cleared; device types and writes it does not serve send nothing.
  BYTE off[2] = {0, 0};
  Start(BitWrite(1, 2, 3, off));
  EXPECT_EQ(Hex(SentBytes()), Hex(ChunkFrame(Bytes({0x13, 0x23, 0x00}))));
  ExpectNotSent({Read(3, 0, 1), Write(1, 0, 1, values), BitWrite(1, 16, 0, on), BitWrite(9, 0, 1, on)});
}

TEST_F(ChunkFrameTest, ARequestTakesItsSeriesOfFrames) {
  // 20 words of device type 2: 16, then the remaining 4, the index moved on.
  std::vector<WORD> first(16), second(4);
  for (int i = 0; i < 16; ++i) first[size_t(i)] = WORD(0x100 + i);
  for (int i = 0; i < 4; ++i) second[size_t(i)] = WORD(0x200 + i);
  Start(Read(2, 0, 20));
  EXPECT_EQ(Receive(ChunkReply('N', Units(first, true))), 0);
  EXPECT_EQ(Hex(SentBytes()), Hex(ChunkFrame(Bytes({0x4D, 15, 0}))));
  EXPECT_EQ(Receive(ChunkReply('N', Units(second, true) + std::string(48, '\0'))), 1);
  std::vector<WORD> all = first;
  all.insert(all.end(), second.begin(), second.end());
  EXPECT_EQ(Words(20), all);
  EXPECT_TRUE(raised.empty());

  // Three words of device type 9 take three frames of one word.
  Start(Read(9, 0, 3));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Hex(SentBytes()), Hex(ChunkFrame(Bytes({0x35, 1, 0, i + 1}))));
    EXPECT_EQ(Receive(ChunkReply(0x36, Bytes({i, 0x10}))), i == 2 ? 1 : 0);
  }
  EXPECT_EQ(Words(3), (std::vector<WORD>{0x1000, 0x1001, 0x1002}));

  // Three words written to device type 9: complete after the third 'd'.
  WORD values[3] = {7, 8, 9};
  Start(Write(9, 4, 3, values));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Hex(SentBytes()), Hex(ChunkFrame(Bytes({0x37, 1, 0, 5 + i, 7 + i, 0}))));
    EXPECT_EQ(Receive(kWritten), i == 2 ? 1 : 0);
  }
  EXPECT_EQ(Words(3), (std::vector<WORD>{7, 8, 9}));

  // 32-bit pairs of device type 11: a unit of two words, or units read from two bytes on.
  Start(Read(11, 0, 2));
  EXPECT_EQ(Receive(ChunkReply(0x0A, Bytes({1, 0, 2, 0}))), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{1, 2}));
  Start(Read(11, 0, 8));
  EXPECT_EQ(Receive(ChunkReply('N', Bytes({9, 9, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0}) + std::string(46, '\0'))),
            1);
  EXPECT_EQ(Words(8), (std::vector<WORD>{1, 2, 3, 4, 5, 6, 7, 8}));

  // A type-2 bit write sends the held word with the bit set, as 32 bits.
  BYTE on[2] = {1, 0};
  Start(BitWrite(2, 3, 4, on));
  EXPECT_EQ(Hex(SentBytes()), Hex(ChunkFrame(Bytes({0x0B, 3, 0, 0x10, 0, 0, 0}))));
  EXPECT_EQ(Receive(kWritten), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x10});
  // Type 1: the two words at the fixed index, whatever the count.
  Start(Read(1, 0, 1));
  EXPECT_EQ(Receive(ChunkReply(0x0A, Bytes({0x34, 0x12, 0x78, 0x56}))), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{0x1234, 0x5678}));
}

TEST_F(ChunkFrameTest, BadRepliesRetryAndTheRetryStartsFromTheFirstFrame) {
  BYTE on[2] = {1, 0};
  WORD values[2] = {1, 2};
  ExpectRefused({
      {"check byte", Read(9, 0, 1), ChunkReply(0x36, Bytes({1, 0}), 1), {10003, 0}},
      {"kind 0 lead", Read(11, 0, 2), Bytes({6}) + ChunkReply(0x0A, Bytes({1, 0, 2, 0})).substr(1), {10001, 101}},
      {"kind 1 lead", Read(11, 0, 8), ChunkReply('M', std::string(64, '\0')), {10001, 101}},
      {"type 1 write", BitWrite(1, 0, 1, on), ChunkReply('e', ""), {10001, 101}},
      {"type 1 write length", BitWrite(1, 0, 1, on), Bytes({4}) + kWritten.substr(1), {10001, 101}},
      {"word write", Write(9, 0, 1, values), ChunkReply('D', ""), {10001, 201}},
      {"overflow", Read(9, 0, 1), std::string(1025, '\x05'), {10001, 104}},
  });
  // A short reply waits.
  Start(Read(9, 0, 1));
  EXPECT_EQ(Receive(ChunkReply(0x36, Bytes({1, 0})).substr(0, 5)), 0);
  EXPECT_TRUE(raised.empty());

  // A failure in the middle of a series: the request sent again starts over.
  WORD three[3] = {7, 8, 9};
  Start(Write(9, 4, 3, three));
  EXPECT_EQ(Receive(kWritten), 0);
  EXPECT_EQ(Hex(SentBytes()), Hex(ChunkFrame(Bytes({0x37, 1, 0, 6, 8, 0}))));
  EXPECT_EQ(Receive(ChunkReply('D', "")), 0);
  EXPECT_EQ(raised, (Raised{{10001, 201}}));
  Start(Write(9, 4, 3, three));
  EXPECT_EQ(Hex(SentBytes()), Hex(ChunkFrame(Bytes({0x37, 1, 0, 5, 7, 0}))));
}

TEST_F(ChunkFrameTest, ScriptedPlcServesAReadAcrossFramesAndACorruptedReplyIsRetried) {
  OpenTimedPort();
  hmi::sys::ManualClock& clock = *clock_;
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  std::vector<WORD> words(16);
  for (int i = 0; i < 16; ++i) words[size_t(i)] = WORD(0x3000 + i);
  const std::vector<WORD> tail = {0x4000, 0x4001};
  // The first series fails at its second frame; the retry starts again.
  peer.Expect(ChunkFrame(Bytes({0x4D, 9, 0})), ChunkReply('N', Units(words, true)));
  peer.Expect(ChunkFrame(Bytes({0x09, 26, 0})), ChunkReply(0x0A, Bytes({0x00, 0x40}), 0x55));
  peer.Expect(ChunkFrame(Bytes({0x4D, 9, 0})), ChunkReply('N', Units(words, true)));
  peer.Expect(ChunkFrame(Bytes({0x09, 26, 0})), ChunkReply(0x0A, Bytes({0x00, 0x40})));
  peer.Expect(ChunkFrame(Bytes({0x09, 27, 0})), ChunkReply(0x0A, Bytes({0x01, 0x40})));
  peer.Start();
  std::vector<WORD> out(18, 0xEEEE);
  {
    std::lock_guard lock(port->KernelLock());
    Use(49);
    PlcRequest r = Read(12, 10, 18);
    r.pData = reinterpret_cast<BYTE*>(out.data());
    raised.clear();
    PlcCommandQueuePut(r, 0, 0);
    PlcRequestScheduler(1);
  }
  ASSERT_TRUE(RunUntilAnswered(clock, peer, 5));
  peer.Stop();
  std::lock_guard lock(port->KernelLock());
  std::vector<WORD> expected = words;
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(out, expected);
  EXPECT_EQ(raised, (Raised{{10003, 0}}));
}
