// The colon-framed hex module of PLC type 56: frames byte for byte with a
// checksum of the test's own, the connection frame and its checked reply,
// bit reads eight at a time, word chunks cut at the 1024 boundary, reply
// checks with their messages, the series started again when a request is
// sent afresh, and a conversation with a scripted PLC through the port.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/sys/manualclock.h"
#include "tests/emulator/comm/framedfixture.h"
#include "tests/support/scriptedpeer.h"

namespace {

std::string H4(unsigned v) {
  char s[8];
  std::snprintf(s, sizeof s, "%04X", v & 0xFFFF);
  return s;
}
// The two's complement of the word sum of the text, padded with '0'.
std::string Sum(std::string text) {
  while (text.size() % 4) text += '0';
  unsigned sum = 0;
  for (size_t i = 0; i < text.size(); i += 4) sum += unsigned(std::stoul(text.substr(i, 4), nullptr, 16));
  return H4(0x10000 - (sum & 0xFFFF));
}
// ':', the frame's length, the body, the checksum, ';'.
std::string ColonFrame(const std::string& body) {
  char ll[4];
  std::snprintf(ll, sizeof ll, "%02X", unsigned(body.size() + 8));
  return ":" + std::string(ll) + body + Sum(ll + body) + ";";
}
// A reply: ':', its length, the command and data, the checksum and ";\r\n".
std::string ColonReply(const std::string& body, bool corrupt = false) {
  char ll[4];
  std::snprintf(ll, sizeof ll, "%02X", unsigned(body.size() + 10));
  std::string check = Sum(ll + body);
  if (corrupt) check[3] = check[3] == '0' ? '1' : '0';
  return ":" + std::string(ll) + body + check + ";\r\n";
}
// The bit read reply: two characters per bit, the second '1' or '0'.
std::string BitReply(BYTE bits) {
  std::string data;
  for (int k = 0; k < 8; ++k) data += (bits >> k) & 1 ? "01" : "00";
  return ColonReply("12" + data);
}
std::string WordReply(const std::vector<WORD>& words) {
  std::string data;
  for (WORD w : words) data += H4(w);
  data.resize(64, '0');
  return ColonReply("50" + data);
}
std::string Addresses(int first, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += H4(unsigned(first + i));
  return s;
}

class ColonHexTest : public FramedModuleTest {
 protected:
  void SetUp() override {
    FramedModuleTest::SetUp();
    Use(56);
    Reset();   // the connection request the init queued
  }
};

}  // namespace

TEST(ColonHexChecksum, TwosComplementOfTheWordSum) {
  BYTE out[4];
  const std::string text = "0E500010";
  ColonHexChecksum(reinterpret_cast<const BYTE*>(text.data()), 8, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "F1A0");
  // Padded on the right to whole words: "004A" + "F" reads as 004A F000.
  ColonHexChecksum(reinterpret_cast<const BYTE*>("004AF"), 5, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), Sum("004AF"));
  WORD word = 0;
  ColonHexVerify(reinterpret_cast<const BYTE*>("004A"), 4, &word);
  EXPECT_EQ(word, 0xFFB6);
}

TEST_F(ColonHexTest, ConnectionFirstAndItsReplyChecked) {
  Use(56);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[2], 1);
  EXPECT_EQ(g_stLinkState.anMaxWriteWords[14], 32);
  ASSERT_EQ(PlcCommandQueueCount(), 1);
  PlcRequestScheduler(1);
  EXPECT_EQ(SentBytes(), ":004AFFB6;");
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  EXPECT_EQ(Receive(":00FF;\r\n"), 0);
  EXPECT_EQ(raised, (Raised{{10001, 201}}));
  raised.clear();
  Start(g_stLinkState.stCurrent);
  EXPECT_EQ(Receive(":08FF;\r"), 0);
  EXPECT_EQ(Receive("\n"), 1);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
}

TEST_F(ColonHexTest, FramesAndSeries) {
  // One word of bits of device type 1 at 0: bits 0-7, then 8-15, into bytes 0 and 1.
  Start(Read(1, 0, 1));
  EXPECT_EQ(SentBytes(), ColonFrame("12" + Addresses(1, 8)));
  EXPECT_EQ(SentBytes().substr(1, 2), "2A");
  EXPECT_EQ(Receive(BitReply(0x81)), 0);
  EXPECT_EQ(SentBytes(), ColonFrame("12" + Addresses(9, 8)));
  EXPECT_EQ(Receive(BitReply(0x02)), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x0281});
  // Bits of device type 3 beyond 0x400 in the long form.
  Start(Read(3, 0x41, 1));
  std::string longForm;
  for (int k = 0; k < 8; ++k) longForm += "7001" + H4(0x10 + k + 0x6001);
  EXPECT_EQ(SentBytes(), ColonFrame("12" + longForm));
  EXPECT_EQ(SentBytes().substr(1, 2), "4A");

  // 20 words of device type 9 at 1020: 5 words up to word 1024, then 15.
  std::vector<WORD> first = {1, 2, 3, 4, 5}, second(15);
  for (int i = 0; i < 15; ++i) second[size_t(i)] = WORD(0xA000 + i);
  Start(Read(9, 1020, 20));
  EXPECT_EQ(SentBytes(), ColonFrame("50" "03FC"));
  EXPECT_EQ(Receive(WordReply(first)), 0);
  EXPECT_EQ(SentBytes(), ColonFrame("50" "7801" "0001"));
  EXPECT_EQ(SentBytes().substr(1, 2), "12");
  EXPECT_EQ(Receive(WordReply(second)), 1);
  std::vector<WORD> all = first;
  all.insert(all.end(), second.begin(), second.end());
  EXPECT_EQ(Words(20), all);

  // A bit write of device type 2 at bit 0x500: the long form and LL 14.
  BYTE on[2] = {1, 0};
  Start(BitWrite(2, 0x50, 0, on));
  EXPECT_EQ(SentBytes(), ColonFrame("14" "70014101" "01"));
  EXPECT_EQ(SentBytes().substr(1, 2), "14");
  EXPECT_EQ(Receive(ColonReply("14")), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{1});
  BYTE off[2] = {0, 0};
  Start(BitWrite(1, 0, 3, off));
  EXPECT_EQ(SentBytes(), ColonFrame("14" "0004" "00"));

  // 16 words written to device type 12 at 0: 14, then 2, each high byte first.
  std::vector<WORD> values(16);
  for (int i = 0; i < 16; ++i) values[size_t(i)] = WORD(0x1100 * (i + 1));
  Start(Write(12, 0, 16, values.data()));
  std::string data;
  for (int i = 0; i < 14; ++i) data += H4(values[size_t(i)]);
  EXPECT_EQ(SentBytes(), ColonFrame("51" "4081" + data));
  EXPECT_EQ(Receive(ColonReply("51")), 0);
  EXPECT_EQ(SentBytes(), ColonFrame("51" "408F" + H4(values[14]) + H4(values[15])));
  EXPECT_EQ(Receive(ColonReply("51")), 1);
  EXPECT_EQ(Words(16), values);
  EXPECT_TRUE(raised.empty());

  // Unserved device types and mismatched writes send nothing.
  WORD one = 1;
  ExpectNotSent({Read(4, 0, 1), Read(15, 0, 1), Write(1, 0, 1, &one), BitWrite(9, 0, 1, on)});
}

TEST_F(ColonHexTest, BadRepliesRetryAndTheRetryStartsOver) {
  BYTE on[2] = {1, 0};
  WORD one = 1;
  ExpectRefused({
      {"checksum", Read(9, 0, 1), ColonReply("50" + std::string(64, '0'), true), {10003, 0}},
      {"bit write", BitWrite(1, 0, 0, on), ColonReply("24"), {10001, 101}},
      {"word write", Write(9, 0, 1, &one), ColonReply("41"), {10001, 201}},
      {"overflow", Read(9, 0, 1), std::string(1025, '0'), {10001, 104}},
  });
  // A failure in the second frame: the request sent again starts with the first.
  std::vector<WORD> values(20, 7);
  Start(Write(9, 0, 20, values.data()));
  const std::string firstFrame = SentBytes();
  EXPECT_EQ(Receive(ColonReply("51")), 0);
  EXPECT_NE(SentBytes(), firstFrame);
  EXPECT_EQ(Receive(ColonReply("41")), 0);
  EXPECT_EQ(raised, (Raised{{10001, 201}}));
  Start(Write(9, 0, 20, values.data()));
  EXPECT_EQ(SentBytes(), firstFrame);
}

TEST_F(ColonHexTest, ScriptedPlcConnectsReadsAndWrites) {
  OpenTimedPort();
  hmi::sys::ManualClock& clock = *clock_;
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  const std::vector<WORD> words = {0x1234, 0xABCD};
  peer.Expect(":004AFFB6;", ":08FF;\r\n");
  peer.Expect(ColonFrame("50" "0064"), ColonReply("50" + std::string(64, '0'), true));
  peer.Expect(ColonFrame("50" "0064"), WordReply(words));
  peer.Expect(ColonFrame("51" "2065" "00FF"), ColonReply("51"));
  peer.Start();
  std::vector<WORD> out(2, 0xEEEE);
  WORD value = 0x00FF;
  {
    std::lock_guard lock(port->KernelLock());
    Use(56);
    PlcRequest r = Read(9, 100, 2);
    r.pData = reinterpret_cast<BYTE*>(out.data());
    PlcCommandQueuePut(r, 0, 0);
    std::memcpy(PlcCommandQueuePut(Write(10, 100, 1, &value), 2, 0), &value, 2);
    raised.clear();
    PlcRequestScheduler(1);
  }
  ASSERT_TRUE(RunUntilAnswered(clock, peer, 4));
  peer.Stop();
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(out, words);
  EXPECT_EQ(raised, (Raised{{10003, 0}}));
}
