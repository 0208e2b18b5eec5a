// The ESC-X block module of PLC type 3: request blocks byte for byte (with a
// check of the test's own), reply checks with their messages, the two-block
// write, the connect exchange on its timers, the attach and the keep-alive
// read, and whole conversations with a scripted PLC through the port on the
// test's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "emulator/comm/polllist.h"
#include "formats/panelframe.h"
#include "platform/sys/manualclock.h"
#include "tests/emulator/comm/framedfixture.h"
#include "tests/support/scriptedpeer.h"

namespace {

BYTE Check(const std::string& s) {
  unsigned c = 0;
  for (char b : s) {
    c ^= BYTE(b);
    c = ((c << 1) | (c >> 7)) & 0xFF;
  }
  return BYTE(c);
}
std::string Checked(const std::string& s) { return s + char(Check(s)); }

// A request block: header, operation, area, address, the four bytes at 14,
// 0x17, the two bytes at 19 and 20, two zero bytes and the check.
std::string Block(int op, int area, int address, std::initializer_list<int> at14, int b19 = 0, int b20 = 0) {
  return Checked("\x1BX" + std::string(8, '\0') + Bytes({op, area, address & 0xFF, address >> 8}) + Bytes(at14) +
                 Bytes({0x17, b19, b20, 0, 0}));
}
const std::string kConnectBlock = Checked("\x1BX" + std::string(16, '\0') + Bytes({0x17, 0, 0, 0, 0}));

// Replies: a read reply carries its words from offset 9; a write reply is 15
// bytes with 0x82 at offset 2; a connect reply 24 bytes with 0x80 at offset 10.
std::string ReadReply(const std::string& data, char second = 'X') {
  return Checked(std::string("\x1B") + second + Bytes({0x81, 0, 0, 0, 0, 0, 0}) + data + Bytes({0x17, 0, 0, 0, 0}));
}
std::string WriteReply(char second = 'X', int status = 0x82, int b5 = 0) {
  return Checked(std::string("\x1B") + second + Bytes({status, 0, 0, b5, 0, 0, 0, 0, 0, 0x17, 0, 0}));
}
std::string ConnectReply(int answer = 0x80) {
  return Checked("\x1BX" + std::string(8, '\0') + Bytes({answer}) + std::string(7, '\0') + Bytes({0x17, 0, 0, 0, 0}));
}

class EscBlockTest : public FramedModuleTest {
 protected:
  void SetUp() override {
    FramedModuleTest::SetUp();
    Use(3);
    Reset();   // the connect request the init queued
  }
};

}  // namespace

TEST(EscBlockCheck, RotatesAfterEachByte) {
  const BYTE one[] = {0x80}, two[] = {1, 2};
  EXPECT_EQ(EscBlockCheck(one, 1), 0x01);
  EXPECT_EQ(EscBlockCheck(two, 2), 0x00);
  const std::string block = Block(1, 0x10, 10, {4, 0, 0, 0});
  EXPECT_EQ(EscBlockCheck(reinterpret_cast<const BYTE*>(block.data()), 23), BYTE(block[23]));
}

TEST_F(EscBlockTest, RoutingAndRequestBlocks) {
  const ProtocolModule* m = FindProtocolModule(3);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->bBuilt);
  EXPECT_NE(m->pfnAttach, nullptr);
  EXPECT_NE(m->pfnNotify, nullptr);
  EXPECT_NE(m->pfnWindowNotify, nullptr);
  EXPECT_EQ(QueryPortMode(), 1);
  EXPECT_EQ(QueryBitWriteMode(), 0);

  BYTE on[2] = {1, 0};
  WORD one[1] = {0x1234};
  WORD three[3] = {1, 2, 3};
  struct Case {
    PlcRequest request;
    std::string block;
    BYTE state;
  };
  const Case cases[] = {
      {Read(1, 5, 2), Block(1, 0x10, 10, {4, 0, 0, 0}), LINK_READ},
      {Read(4, 0, 1), Block(1, 0x38, 0, {2, 0, 0, 0}), LINK_READ},
      {Read(103, 1, 3), Block(1, 0x1E, 2, {6, 0, 0, 0}), LINK_READ},
      {Read(9, 300, 3), Block(1, 0x0A, 300, {3, 0, 0, 0}), LINK_READ},
      {Read(11, 7, 32), Block(1, 0x08, 7, {32, 0, 0, 0}), LINK_READ},
      {BitWrite(2, 3, 10, on), Block(2, 0x48, 58, {1, 0, 4, 0}), LINK_WRITE},
      {BitWrite(102, 0, 7, on), Block(2, 0x52, 7, {1, 0, 0x80, 0}), LINK_WRITE},
      {Write(10, 7, 1, one), Block(2, 0x0C, 7, {1, 0, 0x34, 0x12}), LINK_WRITE},
      {Write(11, 2, 3, three), Block(2, 0x08, 2, {3, 0, 0, 0}, 0x54, 14), LINK_WRITE},
  };
  for (const Case& c : cases) {
    Start(c.request);
    EXPECT_EQ(Hex(SentBytes()), Hex(c.block)) << int(c.request.bDeviceType);
    EXPECT_EQ(GetLinkState(), c.state);
    EXPECT_TRUE(raised.empty());
  }
  // Device types it does not serve send nothing.
  ExpectNotSent({Read(6, 0, 1), Read(12, 0, 1), Read(104, 0, 1)});
}

TEST_F(EscBlockTest, AWriteToTheReadOnlyAreaFailsWithItsMessage) {
  BYTE on[2] = {1, 0};
  requestsDown.clear();
  Start(BitWrite(103, 0, 1, on));
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_EQ(raised, (Raised{{10035, 0}}));
  EXPECT_EQ(requestsDown, std::vector<INT>{0});
}

TEST_F(EscBlockTest, RepliesDeliverOrFailWithTheirMessages) {
  WORD out[2] = {};
  PlcRequest read = Read(9, 0, 2);
  read.pData = reinterpret_cast<BYTE*>(out);
  Start(read);
  // Byte by byte, completing with the last.
  const std::string good = ReadReply(Bytes({0x34, 0x12, 0x78, 0x56}));
  for (size_t i = 0; i + 1 < good.size(); ++i) EXPECT_EQ(Receive(good.substr(i, 1)), 0);
  EXPECT_EQ(Receive(good.substr(good.size() - 1)), 1);
  EXPECT_EQ(out[0], 0x1234);
  EXPECT_EQ(out[1], 0x5678);

  BYTE on[2] = {1, 0};
  WORD one[1] = {7};
  std::string badCheck = ReadReply(Bytes({1, 0, 2, 0}));
  badCheck.back() ^= 1;
  ExpectRefused({
      {"read head", Read(9, 0, 2), ReadReply(Bytes({1, 0, 2, 0}), 'Y'), {10001, 401}},
      {"read check", Read(9, 0, 2), badCheck, {10003, 402}},
      {"read too long", Read(9, 0, 505), std::string(9, '\x1B'), {10001, 0}},
      {"read overflow, bits", Read(1, 0, 2), std::string(1025, 'X'), {10001, 408}},
      {"read overflow, words", Read(9, 0, 2), std::string(1025, 'X'), {10001, 409}},
      {"bit write head", BitWrite(1, 0, 1, on), WriteReply('x'), {10001, 403}},
      {"bit write status", BitWrite(1, 0, 1, on), WriteReply('X', 0x83), {10001, 405}},
      {"bit write zero bytes", BitWrite(1, 0, 1, on), WriteReply('X', 0x82, 1), {10001, 406}},
      {"bit write overflow", BitWrite(1, 0, 1, on), std::string(1025, 'X'), {10001, 410}},
      {"word write check", Write(9, 0, 1, one), WriteReply().substr(0, 14) + "\x55", {10003, 404}},
      {"word write overflow", Write(9, 0, 1, one), std::string(1025, 'X'), {10001, 411}},
  });
  // A bit write and a one-word write complete with what they wrote.
  Start(BitWrite(5, 0, 9, on));
  EXPECT_EQ(Receive(WriteReply()), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x0200});
  Start(Write(10, 1, 1, one));
  EXPECT_EQ(Receive(WriteReply()), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{7});
}

TEST_F(EscBlockTest, AMultiWordWriteTakesTwoBlocks) {
  WORD three[3] = {0x0101, 0x0202, 0x0303};
  Start(Write(11, 2, 3, three));
  // The header block's answer has a lower-case 'x'; anything else is refused.
  EXPECT_EQ(Receive(WriteReply('X')), 0);
  EXPECT_EQ(raised, (Raised{{10001, 403}}));
  Start(Write(11, 2, 3, three));
  EXPECT_EQ(Receive(WriteReply('x')), 0);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(Hex(SentBytes()), Hex(Checked("\x1BT" + Bytes({1, 1, 2, 2, 3, 3, 0x17, 0, 0, 0, 0}))));
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  EXPECT_EQ(g_stLinkState.nReceivedLength, 0);
  // Complete only after the second answer.
  EXPECT_EQ(Receive(WriteReply('X')), 1);
  EXPECT_EQ(Words(3), (std::vector<WORD>{0x0101, 0x0202, 0x0303}));
  // A time-out between the blocks starts the write again with its header.
  Start(Write(11, 2, 3, three));
  EXPECT_EQ(Receive(WriteReply('x')), 0);
  g_stLinkState.nProtocolStep = 0;
  EXPECT_EQ(Receive(WriteReply('X')), 0);
  Start(Write(11, 2, 3, three));
  EXPECT_EQ(Hex(SentBytes()), Hex(Block(2, 0x08, 2, {3, 0, 0, 0}, 0x54, 14)));
  // A write whose data block would not fit one length byte is not sent.
  std::vector<WORD> many(124, 1);
  Start(Write(9, 0, 124, many.data()));
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
}

TEST_F(EscBlockTest, ConnectIsPreparedThenSentOnTheTimers) {
  Use(3);
  ASSERT_EQ(PlcCommandQueueCount(), 1);
  PlcRequestScheduler(1);
  EXPECT_EQ(g_stLinkState.stCurrent.bDeviceType, 201);
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  EXPECT_EQ(TakeCommCodes(), std::vector<INT>{10201});
  DriverNotify(10201, 0, 0);
  ASSERT_EQ(secondTimers.size(), 1u);
  EXPECT_EQ(secondTimers[0][0], 10202);
  EXPECT_EQ(secondTimers[0][2], 3);
  DriverNotify(10202, 0, 0);
  ASSERT_EQ(msTimers.size(), 1u);
  EXPECT_EQ(msTimers[0][0], 10203);
  EXPECT_EQ(msTimers[0][2], 40);
  DriverNotify(10203, 0, 0);
  EXPECT_EQ(Hex(SentBytes()), Hex(kConnectBlock));
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  // A stray lead is dropped; the reply with 0x80 at offset 10 completes it.
  EXPECT_EQ(Receive("AB"), 0);
  EXPECT_EQ(g_stLinkState.nReceivedLength, 0);
  EXPECT_EQ(Receive(ConnectReply()), 1);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_TRUE(raised.empty());

  // A refused connect raises 400 and posts 10000; it is left to the time-out.
  g_stLinkState.nProtocolStep = 1;
  Start(g_stLinkState.stCurrent);
  EXPECT_EQ(Receive(ConnectReply(0x81)), 0);
  EXPECT_EQ(raised, (Raised{{10001, 400}}));
  EXPECT_EQ(TakeCommCodes(), std::vector<INT>{10000});
  EXPECT_EQ(g_stLinkState.bRetryPending, 0);
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  // A late timer finds no connect waiting and sends nothing.
  SetLinkState(LINK_IDLE);
  g_stLinkState.nTransmitLength = 0;
  DriverNotify(10203, 0, 0);
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
}

TEST_F(EscBlockTest, AttachRepeatsTheRequestAfterANewConnect) {
  WORD values[2] = {0x1111, 0x2222};
  Start(Write(9, 4, 2, values));
  g_stLinkState.nProtocolStep = 0;   // as the reply time-out before the attach leaves it
  PlcAttach();
  // The connect went out first (prepared), the write waits behind it with its values.
  EXPECT_EQ(g_stLinkState.stCurrent.bDeviceType, 201);
  ASSERT_EQ(PlcCommandQueueCount(), 1);
  const PlcRequest next = TakeNextRequest();
  EXPECT_EQ(next.bDeviceType, 9);
  EXPECT_EQ(next.nCount, 2);
  ASSERT_NE(next.pData, nullptr);
  EXPECT_EQ(Hex(next.pData, 4), "11 11 22 22");
  // The connect itself is not taken back: it fails.
  g_stLinkState.bState = LINK_WRITE;
  g_stLinkState.stCurrent.bDeviceType = 201;
  EXPECT_EQ(FindProtocolModule(3)->pfnAttach(), 0);
  // A network client queues no connect.
  Use(3, {{77, 2}});
  EXPECT_EQ(PlcCommandQueueCount(), 0);
}

TEST_F(EscBlockTest, ABaseWindowWithoutPlcDataIsPolledAtWordZero) {
  for (BYTE role : {0, 2}) {
    Use(3, {{77, role}});
    windows[5] = TestWindow{};
    RegisterWindowReads(5, kBaseWindowPool);
    WindowPollLists& lists = windows[5].lists;
    ASSERT_EQ(lists.nPlcCount, 1) << int(role);
    const PlcRequest& range = *lists.pPlcFirst;
    EXPECT_EQ(range.bDeviceType, 1);
    EXPECT_EQ(range.nAddress, 0);
    EXPECT_EQ(range.nCount, 1);
    EXPECT_EQ(range.bAccess, 1);
    ASSERT_NE(range.pFirstNode, nullptr);
    EXPECT_EQ(range.pFirstNode->nOwner, -1);
  }
  // A window that reads the PLC gets nothing more.
  Use(3);
  windows[6] = TestWindow{};
  AddObject(6, 7, 8, 9, 100, 1);
  RegisterWindowReads(6, kBaseWindowPool);
  ASSERT_EQ(windows[6].lists.nPlcCount, 1);
  EXPECT_EQ(windows[6].lists.pPlcFirst->bDeviceType, 9);
}

// The whole conversation through the port: connect on the timers, a read, a
// two-block write; a corrupted reply is retried, a silent PLC brings the
// attach and a new connect before the read is repeated.
TEST_F(EscBlockTest, ScriptedPlcConnectsReadsAndWritesOnTheClock) {
  OpenTimedPort();
  hmi::sys::ManualClock& clock = *clock_;
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  std::string corrupt = ReadReply(Bytes({0x22, 0x11}));
  corrupt.back() ^= 0x10;
  peer.Expect(kConnectBlock, ConnectReply());
  peer.Expect(Block(1, 0x0A, 5, {1, 0, 0, 0}), corrupt);
  peer.Expect(Block(1, 0x0A, 5, {1, 0, 0, 0}), ReadReply(Bytes({0x22, 0x11})));
  peer.Expect(Block(2, 0x08, 0, {2, 0, 0, 0}, 0x54, 12), WriteReply('x'));
  peer.Expect(Checked("\x1BT" + Bytes({0xCD, 0xAB, 0x34, 0x12, 0x17, 0, 0, 0, 0})), WriteReply('X'));
  // Silent for the next read: after the retries the link connects again.
  peer.Expect(kConnectBlock, ConnectReply());
  peer.Expect(Block(1, 0x0A, 6, {1, 0, 0, 0}), ReadReply(Bytes({0x66, 0x55})));
  peer.Start();

  WORD first = 0, second = 0;
  WORD written[2] = {0xABCD, 0x1234};
  {
    std::lock_guard lock(port->KernelLock());
    Use(3);
    PlcRequest r = Read(9, 5, 1);
    r.pData = reinterpret_cast<BYTE*>(&first);
    PlcCommandQueuePut(r, 0, 0);
    PlcRequest w = Write(11, 0, 2, written);
    std::memcpy(PlcCommandQueuePut(w, 2, 0), written, 4);
    PlcRequest again = Read(9, 6, 1);
    again.pData = reinterpret_cast<BYTE*>(&second);
    PlcCommandQueuePut(again, 0, 0);
    raised.clear();
    PlcRequestScheduler(1);
  }
  // 10201 comes back at the next scan; the block waits for three 100 ms
  // ticks and 40 ms more.
  ASSERT_TRUE(RunClockUntil(clock, 1000, [&] { return peer.StepsDone() >= 1; })) << Hex(peer.Received());
  {
    std::lock_guard lock(port->KernelLock());
    INT prepared = -1, sent = -1;
    for (const auto& [code, ms] : notified) {
      if (code == 10201 && prepared < 0) prepared = ms;
      if (code == 10203 && sent < 0) sent = ms;
    }
    EXPECT_GE(sent - prepared, 230);
    EXPECT_LE(sent - prepared, 350);
  }
  // The panel frame of command 0x0A went before the block.
  hmi::panel::ShortFrame command0A{};
  hmi::panel::PutHead(command0A.data(), hmi::panel::kCmd0A, 0);
  EXPECT_EQ(Hex(peer.Received().substr(0, command0A.size())), Hex(command0A.data(), INT(command0A.size())));

  // The PLC keeps quiet on the read at 6: four reply time-outs, the attach,
  // and the connect again before the read is repeated.
  const auto quiet = [] {
    return g_stLinkState.stCurrent.bDeviceType == 9 && g_stLinkState.stCurrent.nAddress == 6 &&
           GetLinkState() == LINK_READ;
  };
  ASSERT_TRUE(RunClockUntil(
      clock, 20000, [&] { return peer.StepsDone() == 7 && idle && GetLinkState() == LINK_IDLE; }, quiet))
      << peer.StepsDone() << " " << Hex(peer.Unmatched());
  peer.Stop();
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(first, 0x1122);
  EXPECT_EQ(second, 0x5566);
  EXPECT_EQ(raised.front(), (std::pair<INT, INT>{10003, 402}));
  EXPECT_NE(std::find(raised.begin(), raised.end(), std::pair<INT, INT>{10000, 0}), raised.end());
}
