// The DLE block module of PLC types 29 and 60: job telegrams against bytes
// written out by hand, the exchange of a read and of a write unit by unit,
// the checks of the adapter's data block, the connection set-up step by step
// (type 29 learning the adapter's address), the attach, and a scripted adapter
// on a pseudo-terminal with the set-up's pause on a manual clock.
#include <gtest/gtest.h>

#include "emulator/comm/byteorder.h"
#include "emulator/comm/plcscheduler.h"
#include "tests/emulator/comm/connfixture.h"

namespace {

constexpr BYTE kLearnt = 0x05;

// The job telegram's body up to the bit address.
std::string Job(BYTE adapter, BYTE sequence, bool write, BYTE dataLength, BYTE elements, BYTE block, BYTE area,
                const std::string& bitAddress) {
  return Bytes({0x00, 0x0C, adapter, 0x03, 0xF1, sequence, 0x32, 0x01, 0x00, 0x00, write ? 0x44 : 0x33, 0x01, 0x00,
                0x0E, 0x00, dataLength, write ? 0x05 : 0x04, 0x01, 0x12, 0x0A, 0x10, 0x02, 0x00, elements, 0x00,
                block, area}) +
         bitAddress;
}

// The adapter's data block: 24 bytes of head, then the data.
std::string DataBlock(const std::string& data) {
  return Block(Bytes({0x00, 0x0C, 0x00, 0x03, 0xF1, 0x01, 0x32, 0x03, 0x00, 0x00, 0x33, 0x01, 0x00, 0x02, 0x00,
                      0x0E, 0x00, 0x00, 0x04, 0x01, 0xFF, 0x04, 0x00, 0x50}) +
               data);
}
const std::string kAckBlock = Block(Bytes({0x00, 0x0C, 0x00, 0x03, 0xF1, 0x01}));

// The set-up: what the module sends and what the adapter answers, in order.
struct Unit {
  std::string sent;
  std::string answer;
};
std::vector<Unit> AdapterSetup(BYTE adapter) {
  const std::string t26 = Bytes({0x01, 0x03, 0x02, 0x17, 0x00, 0x9F, 0x01, 0x3C, 0x00, 0x90, 0x01, 0x14, 0x00,
                                 0x00, 0x14, 0x02, 0x00, 0x0F, 0x05, 0x01, 0x00, 0x03, 0x00, 0x10, 0x03, 0x3D});
  const std::string t23 = Bytes({0x00, 0x0D, 0x00, 0x03, 0xE0, 0x04, 0x00, 0x80, 0x00, 0x02, 0x01, 0x06,
                                 0x01, 0x00, 0x00, 0x01, 0x02, 0x02, 0x01, 0x00, 0x10, 0x03, 0x7D});
  const BYTE a = adapter;
  return {
      {kStx, kDle},
      {t26, kDleStx},
      {kDle, Block(Bytes({0x01, 0x03, 0x02, 0x17, 0x00, 0x9F, 0x01, 0x3C, 0x00}))},
      {kDleStx, kDle},
      {t23, kDleStx},
      {kDle, Block(Bytes({0x00, 0x0D, 0x00, kLearnt, 0xE0, 0x04, 0x00, 0x80, 0x00, 0x02, 0x01, 0x06, 0x01, 0x00, 0x00,
                          0x01, 0x02, 0x02, 0x01, 0x00}))},
      {kDleStx, kDle},
      {Block(Bytes({0x00, 0x0C, a, 0x03, 0x05, 0x01})), kDleStx},
      {kDle, Block(Bytes({0x00, 0x0C, a, 0x03, 0x25, 0x01}))},
      {kDleStx, kDle},
      {Block(Bytes({0x00, 0x0C, a, 0x03, 0xF1, 0x00, 0x32, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x08, 0x00, 0x00, 0xF0,
                    0x00, 0x00, 0x03, 0x00, 0x03, 0x01, 0x00})),
       kDleStx},
      {kDle, Block(Bytes({0x00, 0x0C, a, 0x03, 0x32, 0x03}))},
      {kDle, kStx},
      {kDle, Block(Bytes({0x00, 0x0C, a, 0x03, 0xF1, 0x00, 0x32, 0x03}) + std::string(17, '\x01'))},
      {kDleStx, kDle},
      {Block(Bytes({0x00, 0x0C, a, 0x03, 0xB0, 0x01, 0x00})), kDle},
  };
}

// The exchange of a user request after its STX: what the module sends and the adapter answers.
std::vector<Unit> UserExchange(const std::string& job, const std::string& data, BYTE adapter, BYTE sequence) {
  return {
      {kStx, kDle},
      {Block(job), kDleStx},
      {kDle, kAckBlock},
      {kDle, kStx},
      {kDle, DataBlock(data)},
      {kDleStx, kDle},
      {Block(Bytes({0x00, 0x0C, adapter, 0x03, 0xB0, 0x01, sequence})), kDle},
  };
}

class DleBlockTest : public ConnTest {
 protected:
  // Sends r and plays the units, checking every frame the module sends; the
  // result of the last answer.
  INT Play(const PlcRequest& r, const std::vector<Unit>& units) {
    SetLinkState(LINK_IDLE);
    g_stLinkState.bRetryPending = 0;
    Send(r);
    INT result = 0;
    for (size_t i = 0; i < units.size(); ++i) {
      EXPECT_EQ(Sent(), Hex(units[i].sent)) << "unit " << i;
      result = Receive(units[i].answer);
      if (i + 1 < units.size()) EXPECT_EQ(result, 0) << "unit " << i;
    }
    return result;
  }
  static PlcRequest Connect() {
    PlcRequest r = Write(201, 0, 0, nullptr);
    r.nWindow = -1;
    r.bAccess = 2;
    return r;
  }
};

}  // namespace

TEST_F(DleBlockTest, InitLimitsAndRouting) {
  for (BYTE type : {BYTE(29), BYTE(60)}) {
    g_dwPlcByteOrder = 0;
    Start(type);
    EXPECT_EQ(g_dwPlcByteOrder, 1u);
    EXPECT_EQ(g_nByteWiseReceive, 1);
    EXPECT_EQ(QueryBitWriteMode(), 1);
    EXPECT_EQ(QueryPortMode(), 1);
    EXPECT_EQ(DleBlockAdapterAddress(), type == 60 ? 3 : 0);
    const PlcRequest first = TakeNextRequest();
    EXPECT_EQ(first.bDeviceType, 201);
    EXPECT_EQ(first.bAccess, 2);
    EXPECT_EQ(PlcCommandQueueCount(), 0);
    const ProtocolModule* m = FindProtocolModule(type);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->bBuilt);
    EXPECT_EQ(m->pfnReceiveByte, TelegramReceiveByte);
    EXPECT_EQ(m->pfnParseFrame, type == 60 ? DleBlockParseReply60 : DleBlockParseReply);
    EXPECT_EQ(m->pfnAttach, DleBlockAttach);
    EXPECT_EQ(m->pfnNotify, TelegramNotify);
    EXPECT_EQ(m->pfnWindowNotify, PlcWindowKeepAlive);
    EXPECT_EQ(m->nByteReceiverBelow, 200);
  }
  EXPECT_EQ(g_stLinkState.anMaxReadWords[11], 20);
  EXPECT_EQ(g_stLinkState.anMaxWriteWords[119], 20);
  Start(29);
  for (INT type : {1, 7, 61, 96, 119}) EXPECT_EQ(g_stLinkState.anMaxReadWords[type], 20) << type;
  for (INT type : {8, 97, 99, 120}) EXPECT_EQ(g_stLinkState.anMaxReadWords[type], 32) << type;
}

TEST_F(DleBlockTest, JobTelegrams) {
  Start(29);
  TakeNextRequest();
  WORD words[2] = {0x1234, 0x0010};
  BYTE on[2] = {1, 0};
  // Sequence numbers count from 1.
  const NamedFrame cases29[] = {
      {"read of 5 words, block 10", Read(11, 3, 5), Job(0, 1, false, 0, 10, 10, 0x84, Bytes({0, 0, 0x30}))},
      {"bit write of an input word", BitWrite(1, 0x123, 2, on),
       Job(0, 2, true, 6, 2, 0, 0x81, Bytes({0, 0x12, 0x30, 0x30, 0x04, 0x00, 0x10, 0x04, 0x00}))},
      {"word write to block 1", Write(5, 0x21, 2, words),
       Job(0, 3, true, 8, 4, 1, 0x84, Bytes({0, 2, 0x10, 0x30, 0x04, 0x00, 0x20, 0x34, 0x12, 0x10, 0x00}))},
      {"read of block 6", Read(93, 0, 1), Job(0, 4, false, 0, 2, 6, 0x84, Bytes({0, 0, 0}))},
      {"read of block 4", Read(9, 0, 1), Job(0, 5, false, 0, 2, 4, 0x84, Bytes({0, 0, 0}))},
      {"bit area of block 30", Read(72, 1, 1), Job(0, 6, false, 0, 2, 30, 0x84, Bytes({0, 0, 0x10}))},
      {"bit area of block 29", Read(119, 0, 1), Job(0, 7, false, 0, 2, 29, 0x84, Bytes({0, 0, 0}))},
      {"bit area of block 9", Read(71, 0, 1), Job(0, 8, false, 0, 2, 9, 0x84, Bytes({0, 0, 0}))},
  };
  for (const NamedFrame& c : cases29) EXPECT_EQ(TelegramOf(c.request), Hex(Block(c.frame))) << c.what;
  // Sequence numbers run to 255 and start again at 1; 0x10 goes out doubled.
  g_stModuleState.dwDf1Tns = 0x0F;
  SetLinkState(LINK_IDLE);
  Send(Read(11, 0, 1));
  Receive(kDle);
  EXPECT_EQ(Sent(), Hex(Block(Job(0, 0x10, false, 0, 2, 10, 0x84, Bytes({0, 0, 0})))));
  EXPECT_NE(Sent().find("F1 10 10 32"), std::string::npos);
  g_stModuleState.dwDf1Tns = 255;
  SetLinkState(LINK_IDLE);
  Send(Read(11, 0, 1));
  EXPECT_EQ(g_stLinkState.stCurrent.wTransaction, 1);
  // Device types the module does not serve send nothing.
  ExpectNotSent({Read(8, 0, 1), Read(97, 0, 1), Write(120, 0, 1, words)});

  // Type 60: adapter 3, block numbers from the address's top bits, the
  // second half of a block 2048 words on; only bits 0 to 11 of the offset count.
  Start(60);
  TakeNextRequest();
  const NamedFrame cases60[] = {
      {"block 12, word 5", Read(11, 0x2005, 1), Job(3, 1, false, 0, 2, 12, 0x84, Bytes({0, 0x00, 0x50}))},
      {"block 12, word 2053", Read(20, 0x2005, 1), Job(3, 2, false, 0, 2, 12, 0x84, Bytes({0, 0x80, 0x50}))},
      {"block from the address", Read(29, 0x3004, 1), Job(3, 3, false, 0, 2, 3, 0x84, Bytes({0, 0x00, 0x40}))},
      {"second half", Read(30, 0x0001, 1), Job(3, 4, false, 0, 2, 0, 0x84, Bytes({0, 0x80, 0x10}))},
      {"bit block 10", Read(100, 0x0002, 1), Job(3, 5, false, 0, 2, 10, 0x84, Bytes({0, 0x00, 0x20}))},
      {"bit block, second half", Read(109, 0x1001, 1), Job(3, 6, false, 0, 2, 11, 0x84, Bytes({0, 0x80, 0x10}))},
      {"flags", Read(3, 7, 1), Job(3, 7, false, 0, 2, 0, 0x83, Bytes({0, 0x00, 0x70}))},
  };
  for (const NamedFrame& c : cases60) EXPECT_EQ(TelegramOf(c.request), Hex(Block(c.frame))) << c.what;
  ExpectNotSent({Read(4, 0, 1)});
}

TEST_F(DleBlockTest, ReadAndWriteExchanges) {
  Start(29);
  TakeNextRequest();
  WORD out[5] = {};
  PlcRequest r = Read(11, 3, 5);
  r.pData = reinterpret_cast<BYTE*>(out);
  const std::string data = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0x10, 9});
  EXPECT_EQ(Play(r, UserExchange(Job(0, 1, false, 0, 10, 10, 0x84, Bytes({0, 0, 0x30})), data, 0, 1)), 1);
  EXPECT_EQ(Hex(reinterpret_cast<BYTE*>(out), 10), Hex(data));
  EXPECT_EQ(GetLinkState(), LINK_IDLE);

  // A bit write of an input word delivers the bit and keeps it in the word held.
  WORD held[2] = {1, 0x0100};
  PlcRequest bit = BitWrite(1, 0, 3, held);
  bit.bKind = 3;
  EXPECT_EQ(Play(bit, UserExchange(Job(0, 2, true, 6, 2, 0, 0x81, Bytes({0, 0, 0, 0x30, 0x04, 0x00, 0x10, 0x08, 0x01})),
                               "", 0, 2)),
            1);
  EXPECT_EQ(g_stLinkState.awReplyData[0], 8);
  EXPECT_EQ(held[1], 0x0108);
  WORD words[2] = {0x0102, 0x0304};
  EXPECT_EQ(Play(Write(4, 0, 2, words),
                 UserExchange(Job(0, 3, true, 8, 4, 0, 0x84, Bytes({0, 0, 0, 0x30, 0x04, 0x00, 0x20, 2, 1, 4, 3})), "", 0,
                          3)),
            1);
  EXPECT_EQ(g_stLinkState.nReplyWords, 2);
  EXPECT_EQ(g_stLinkState.awReplyData[1], 0x0304);
  EXPECT_TRUE(raised.empty());
}

TEST_F(DleBlockTest, BadDataBlocksAreRetried) {
  Start(29);
  TakeNextRequest();
  std::string badCheck = DataBlock(Bytes({1, 2}));
  badCheck.back() ^= 1;
  const BadReply cases[] = {
      {"check", Read(11, 0, 1), badCheck, {10001, 703}},
      {"data block shorter than its data", Read(11, 0, 3), DataBlock(Bytes({1, 2})), {10001, 707}},
      {"data block beyond the frame", Read(11, 0, 1), std::string(1100, '\x22'), {10001, 700}},
  };
  for (const BadReply& c : cases) {
    raised.clear();
    std::vector<Unit> units = UserExchange(Job(0, 0, false, 0, 0, 0, 0, ""), "", 0, 0);
    units.resize(5);
    units[4].answer = c.reply;
    SetLinkState(LINK_IDLE);
    g_stLinkState.bRetryPending = 0;
    Send(c.request);
    INT result = 0;
    for (const Unit& u : units) result = Receive(u.answer);
    EXPECT_EQ(result, 0) << c.what;
    ExpectRetried(c.message, c.what);
  }
  // A time-out in mid-exchange starts the request again from its STX.
  g_stLinkState.bRetryPending = 0;
  SetLinkState(LINK_IDLE);
  Send(Read(11, 0, 1));
  Receive(kDle);
  Receive(kDleStx);
  EXPECT_EQ(g_stLinkState.nProtocolStep, 2);
  g_stLinkState.nProtocolStep = 0;   // what the reply time-out does
  Send(Read(11, 0, 1));
  EXPECT_EQ(Sent(), "02");
  Receive(kDle);
  EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
}

TEST_F(DleBlockTest, SetupLearnsTheAdapterAddress) {
  for (BYTE type : {BYTE(29), BYTE(60)}) {
    Start(type);
    TakeNextRequest();
    raised.clear();
    msTimers.clear();
    g_stLinkState.nTransmitLength = 0;
    g_stLinkState.nProtocolStep = 0;
    SetLinkState(LINK_IDLE);
    Send(Connect());
    EXPECT_EQ(raised, (Raised{{10013, 0}}));
    EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
    EXPECT_EQ(TakeCommMessages(), (std::vector<INT>{10201}));
    DriverNotify(10201, 0, 0);
    ASSERT_EQ(msTimers, (std::vector<std::array<INT, 3>>{{10001, 1, 30}}));
    // The timer's end sends the set-up's STX; the rest follows the adapter.
    const std::vector<Unit> units = AdapterSetup(type == 60 ? 3 : kLearnt);
    DriverNotify(10001, 0, 0);
    EXPECT_EQ(Sent(), "02");
    for (size_t i = 0; i + 1 < units.size(); ++i) {
      EXPECT_EQ(Receive(units[i].answer), 0) << i;
      EXPECT_EQ(Sent(), Hex(units[i + 1].sent)) << i;
    }
    EXPECT_EQ(Receive(units.back().answer), 1);
    EXPECT_EQ(GetLinkState(), LINK_IDLE);
    EXPECT_EQ(DleBlockAdapterAddress(), type == 60 ? 3 : kLearnt);
    // The job telegrams carry the address.
    Send(Read(11, 0, 1));
    Receive(kDle);
    EXPECT_EQ(g_stLinkState.abTransmitFrame[2], type == 60 ? 3 : kLearnt);
  }
}

TEST_F(DleBlockTest, AttachQueuesTheSetupInFrontOfTheRequest) {
  Start(29);
  TakeNextRequest();
  WORD words[2] = {0x1111, 0x2222};
  struct Case {
    PlcRequest current;
    INT taken;
    std::vector<BYTE> queued;
  };
  const Case cases[] = {
      {Write(11, 9, 2, words), 1, {201, 11}},
      {Read(3, 0, 1), 1, {201, 3}},
      {Write(202, 0, 0, nullptr), 1, {201}},
      {Write(201, 0, 0, nullptr), 0, {}},
  };
  for (const Case& c : cases) {
    PlcCommandQueueReset();
    g_stModuleState.dwDf1Tns = 9;
    PlcRequest current = c.current;
    current.nWindow = -1;
    SetCurrentRequest(current);
    EXPECT_EQ(DleBlockAttach(), c.taken);
    EXPECT_EQ(g_stModuleState.dwDf1Tns, 0u);
    std::vector<BYTE> queued;
    while (PlcCommandQueueCount() > 0) {
      const PlcRequest q = TakeNextRequest();
      queued.push_back(q.bDeviceType);
      if (q.bDeviceType == 11) EXPECT_EQ(Hex(q.pData, 4), "11 11 22 22");
    }
    EXPECT_EQ(queued, c.queued);
  }
}

TEST_F(DleBlockTest, ScriptedAdapterSetsUpThenReadsAndRetriesABadBlock) {
  OpenTimedPort();
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  for (const Unit& u : AdapterSetup(kLearnt)) peer.Expect(u.sent, u.answer);
  std::string bad = DataBlock(Bytes({0x56, 0x78}));
  bad.back() ^= 0x20;
  std::vector<Unit> first = UserExchange(Job(kLearnt, 1, false, 0, 2, 10, 0x84, Bytes({0, 0, 0x40})), "", kLearnt, 1);
  first.resize(5);
  first[4].answer = bad;
  for (const Unit& u : first) peer.Expect(u.sent, u.answer);
  peer.Start();
  WORD out = 0;
  StartWithRead(29, 4, &out);
  // The set-up's STX goes out 30 ms after the comm message came back.
  Advance(30);
  Locked([&] { EXPECT_EQ(g_stLinkState.nProtocolStep, 1); });
  Advance(1);
  ASSERT_TRUE(Done(peer)) << Hex(peer.Unmatched());
  peer.Stop();
  // The bad block's retry: the read again 100 ms later, with the next sequence number.
  ASSERT_TRUE(AwaitSteps('M', 2));
  Locked([&] {
    EXPECT_EQ(raised, (Raised{{10013, 0}, {10001, 703}}));
    EXPECT_EQ(DleBlockAdapterAddress(), kLearnt);
  });
  hmi::test::ScriptedPeer again(pty_.MasterFd());
  size_t answered = 0;
  for (const Unit& u : UserExchange(Job(kLearnt, 2, false, 0, 2, 10, 0x84, Bytes({0, 0, 0x40})), Bytes({0x56, 0x78}),
                                kLearnt, 2)) {
    again.Expect(u.sent, u.answer);
    answered += u.answer.size();
  }
  const DWORD received = port->ReceivedByteCount();
  again.Start();
  Advance(100);
  ASSERT_TRUE(Done(again)) << Hex(again.Unmatched());
  again.Stop();
  // The adapter's last DLE ends the exchange: the clock moves on only once the
  // reader has handed every answer over.
  ASSERT_TRUE(record.WaitUntil([&](PortRecord&) { return port->ReceivedByteCount() >= received + answered; }));
  ASSERT_TRUE(AdvanceUntil([&] { return GetLinkState() == LINK_IDLE; }, 50));
  Locked([&] { EXPECT_EQ(out, 0x7856); });
}
