// The STX/DLE telegram module of PLC type 16: telegrams against bytes written
// out by hand, the conversation of a read and of a write unit by unit, the
// checks of the answer blocks, the two connection telegrams with their
// pauses, the attach and the keep-alive read, and exchanges with a scripted
// PLC on a pseudo-terminal with the pauses measured on a manual clock.
#include <gtest/gtest.h>

#include <tuple>

#include "emulator/comm/byteorder.h"
#include "emulator/comm/commkernellink.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/polllist.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/plcconnection.h"
#include "tests/emulator/comm/connfixture.h"

namespace {

// The PLC's answer block to a read: 0x21 0x80 ..., the data from byte 10.
std::string ReadAnswer(const std::string& data) {
  return Block(Bytes({0x21, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}) + data);
}
std::string WriteAnswer(BYTE status = 0) { return Block(Bytes({0x21, 0x80, status, 0, 0, 0, 0, 0, 0, 0, 0, 0})); }

const std::string kConnect = Bytes({0x01, 0x03, 0x02, 0x17, 0x00, 0x9F, 0x01, 0x3C, 0x00, 0x90, 0x01, 0x14, 0x00,
                                    0x00, 0x14, 0x02, 0x03, 0x0F, 0x05, 0x01, 0x01, 0x03, 0x81, 0x10, 0x03, 0xBE});
const std::string kSecondConnect = Block(Bytes({0x21, 0x80, 0, 0, 0, 0x10, 0, 1, 0, 0, 2, 1}) + std::string(14, '\0'));
// The PLC's answer block to the first connection telegram, `length` bytes
// over the line (12 or more): 01 03, then the bytes of the telegram sent; a
// length of 30 has a doubled DLE before 03 in its body.
std::string FirstConnectAnswer(size_t length) {
  std::string body = Bytes({0x01, 0x03, 0x02, 0x17, 0x00, 0x9F, 0x01, 0x3C, 0x00});
  if (length == 30) body += Bytes({0x10, 0x03});
  while (Block(body).size() < length) body += char(0x20 + body.size());
  return Block(body);
}
// The PLC's answer block to the second connection telegram: `body` bytes,
// the 27 the module counts on or more.
std::string SecondConnectAnswer(size_t body = 27, BYTE status = 0) {
  return Block(Bytes({0x21, 0x80, status}) + std::string(body - 3, '\0'));
}

// Whether the current request, a connection telegram of `type`, has sent its
// STX after the pause (or ended, or given way to another).
bool PastThePause(BYTE type) {
  const LinkState& s = g_stLinkState;
  return s.stCurrent.bDeviceType != type || s.nProtocolStep >= 2 || (s.bState == LINK_IDLE && !s.bSendHeld);
}

class TelegramTest : public ConnTest {
 protected:
  // The PLC's side of the two connection telegrams, up to the 202 answer
  // block; the module's last DLE goes out together with what follows.
  static void ExpectConnection(hmi::test::ScriptedPeer& peer, const std::string& secondAnswer = SecondConnectAnswer()) {
    peer.Expect(kStx, kDle);
    peer.Expect(kConnect, kDleStx);
    peer.Expect(kDle, Block(Bytes({0x01, 0x03, 0x02, 0x17, 0x00, 0x9F, 0x01, 0x3C, 0x00, 0x90})));
    peer.Expect(kDle, "");
    peer.Expect(kStx, kDle);
    peer.Expect(kSecondConnect, kDleStx);
    peer.Expect(kDle, secondAnswer);
  }
  // A scripted PLC that answers the second connection telegram with
  // `secondAnswer`: the connection, each telegram after its pause, and then
  // a read of the panel's, answered.
  void ConnectAndRead(const std::string& secondAnswer) {
    OpenTimedPort();
    hmi::test::ScriptedPeer peer(pty_.MasterFd());
    ExpectConnection(peer, secondAnswer);
    peer.Expect(kDle + kStx, kDle);
    peer.Expect(Block(Bytes({0x21, 0x1A, 0, 0, 0, 6, 1, 1, 0, 0, 0, 10, 0, 4, 0, 2})), kDleStx);
    peer.Expect(kDle, ReadAnswer(Bytes({0x12, 0x34})));
    peer.Expect(kDle, "");
    peer.Start();
    WORD out = 0;
    StartWithRead(16, 2, &out);
    Locked([&] { EXPECT_EQ(raised, (Raised{{10013, 0}})); });
    // STX goes out 30 ms after the comm message came back (at the first scan).
    Advance(30);
    Locked([&] { EXPECT_EQ(g_stLinkState.nProtocolStep, 1); });
    Advance(1);
    // STX is out (the PLC may have answered the whole exchange already).
    Locked([&] { EXPECT_TRUE(PastThePause(201)); });
    ASSERT_TRUE(peer.AwaitReceived(1 + kConnect.size() + 2, 10000)) << Hex(peer.Received());
    // The hand-over that completed 201 ran a scan: the second telegram's pause
    // of 50 ms runs from there.
    Locked([&] {
      EXPECT_EQ(g_stLinkState.stCurrent.bDeviceType, 202);
      EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
      EXPECT_EQ(msTimers.back(), (std::array<INT, 3>{10002, 1, 50}));
    });
    Advance(49);
    Locked([&] { EXPECT_EQ(g_stLinkState.nProtocolStep, 1); });
    Advance(1);
    ASSERT_TRUE(Done(peer)) << Hex(peer.Received());
    peer.Stop();
    Locked([&] {
      EXPECT_EQ(out, 0x3412);
      EXPECT_EQ(raised, (Raised{{10013, 0}, {10013, 0}}));
      EXPECT_EQ(GetLinkState(), LINK_IDLE);
    });
  }
  // Takes the two connection requests that init queued off the command queue.
  void DropConnectPair() {
    TakeNextRequest();
    TakeNextRequest();
  }
};

}  // namespace

TEST_F(TelegramTest, InitLimitsByteOrderAndConnectPair) {
  g_dwPlcByteOrder = 0;
  Start(16);
  for (BYTE type : {1, 2, 3, 11}) {
    EXPECT_EQ(g_stLinkState.anMaxReadWords[type], 20);
    EXPECT_EQ(g_stLinkState.anMaxWriteWords[type], 20);
  }
  EXPECT_EQ(g_dwPlcByteOrder, 1u);
  EXPECT_EQ(g_nByteWiseReceive, 1);
  EXPECT_EQ(QueryBitWriteMode(), 1);
  const PlcRequest first = TakeNextRequest(), second = TakeNextRequest();
  EXPECT_EQ(first.bDeviceType, 201);
  EXPECT_EQ(second.bDeviceType, 202);
  for (const PlcRequest& r : {first, second}) {
    EXPECT_EQ(r.nWindow, -1);
    EXPECT_EQ(r.bKind, 1);
    EXPECT_EQ(r.bAccess, 2);
    EXPECT_EQ(r.nCount, 0);
  }
  EXPECT_EQ(PlcCommandQueueCount(), 0);
  const ProtocolModule* m = FindProtocolModule(16);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->bBuilt);
  EXPECT_EQ(m->pfnReceiveByte, TelegramReceiveByte);
  EXPECT_EQ(m->pfnParseFrame, TelegramParseReply);
  EXPECT_EQ(m->nByteReceiverBelow, 200);
  EXPECT_EQ(m->pfnAttach, TelegramAttach);
  EXPECT_EQ(m->pfnNotify, TelegramNotify);
  EXPECT_EQ(m->pfnWindowNotify, PlcWindowKeepAlive);
  EXPECT_EQ(QueryPortMode(), 1);
}

TEST_F(TelegramTest, TelegramsGoOutAfterThePlcsDle) {
  Start(16);
  DropConnectPair();
  WORD words[3] = {0x1234, 0x0010, 0xABCD};
  BYTE on[2] = {1, 0};
  BYTE off[2] = {0, 0};
  const NamedFrame cases[] = {
      {"word read", Read(11, 0x100, 4), Bytes({0x21, 0x1A, 0, 0, 0, 6, 1, 1, 0, 0, 0, 10, 2, 0, 0, 8})},
      {"bit area read", Read(1, 5, 2), Bytes({0x21, 0x12, 0, 0, 0, 4, 1, 1, 0, 0, 0, 10, 0, 4})},
      {"read of area 2, its operation doubled", Read(2, 0, 1), Bytes({0x21, 0x10, 0, 0, 0, 4, 1, 1, 0, 0, 0, 0, 0, 2})},
      {"area 3, address 0x88", Read(3, 0x88, 1), Bytes({0x21, 0x14, 0, 0, 0, 4, 1, 1, 0, 0, 1, 0x10, 0, 2})},
      {"count 8", Read(11, 0, 8), Bytes({0x21, 0x1A, 0, 0, 0, 6, 1, 1, 0, 0, 0, 10, 0, 0, 0, 0x10})},
      {"word write", Write(11, 3, 3, words),
       Bytes({0x21, 0x1B, 0, 0, 0, 12, 1, 1, 0, 0, 0, 10, 0, 6, 0, 6, 0x34, 0x12, 0x10, 0, 0xCD, 0xAB})},
      {"bit write on", BitWrite(2, 7, 4, on), Bytes({0x21, 0x11, 0, 0, 0, 6, 1, 1, 0, 0, 0, 14, 0, 2, 0x10, 0})},
      {"bit write off", BitWrite(1, 0, 15, off), Bytes({0x21, 0x13, 0, 0, 0, 6, 1, 1, 0, 0, 0, 0, 0, 2, 0, 0})},
  };
  for (const NamedFrame& c : cases) EXPECT_EQ(TelegramOf(c.request), Hex(Block(c.frame))) << c.what;
  // The example telegram, with its check written out.
  EXPECT_EQ(TelegramOf(Read(11, 0x100, 4)), "21 1A 00 00 00 06 01 01 00 00 00 0A 02 00 00 08 10 03 2E");
  // A bit write sends the word the panel holds with the bit replaced: a
  // forwarded request carries that word second.
  WORD forwarded[2] = {1, 0x8001};
  PlcRequest peer = BitWrite(1, 0, 1, forwarded);
  peer.bKind = 3;
  EXPECT_EQ(TelegramOf(peer), Hex(Block(Bytes({0x21, 0x13, 0, 0, 0, 6, 1, 1, 0, 0, 0, 0, 0, 2, 0x03, 0x80}))));
  // Device types the module does not serve send nothing.
  ExpectNotSent({Read(4, 0, 1), Write(9, 0, 1, words)});
  EXPECT_TRUE(raised.empty());
}

TEST_F(TelegramTest, ReadAndWriteConversations) {
  Start(16);
  DropConnectPair();
  WORD out[2] = {};
  PlcRequest r = Read(11, 0, 2);
  r.pData = reinterpret_cast<BYTE*>(out);
  Send(r);
  EXPECT_EQ(Receive(kDle), 0);
  EXPECT_EQ(Receive(kDleStx), 0);
  EXPECT_EQ(Sent(), "10");
  // A doubled DLE in the data arrives once; the words lie high byte first.
  EXPECT_EQ(Receive(ReadAnswer(Bytes({0x10, 0x20, 0x00, 0x05}))), 1);
  EXPECT_EQ(Sent(), "10");
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_EQ(Hex(reinterpret_cast<BYTE*>(out), 4), "10 20 00 05");

  WORD words[2] = {7, 8};
  Send(Write(11, 4, 2, words));
  EXPECT_EQ(Receive(kDle), 0);
  EXPECT_EQ(Receive(kDleStx), 0);
  EXPECT_EQ(Receive(WriteAnswer()), 1);
  EXPECT_EQ(g_stLinkState.nReplyWords, 2);
  EXPECT_EQ(g_stLinkState.awReplyData[1], 8);

  // A bit write delivers the bit's value and stores it into the word held.
  WORD held[2] = {1, 0x00F0};
  PlcRequest bit = BitWrite(3, 2, 4, held);
  bit.bKind = 3;
  Send(bit);
  Receive(kDle);
  Receive(kDleStx);
  EXPECT_EQ(Receive(WriteAnswer()), 1);
  EXPECT_EQ(g_stLinkState.awReplyData[0], 0x10);
  EXPECT_EQ(held[1], 0x00F0);
  held[0] = 0;
  Send(bit);
  Receive(kDle);
  Receive(kDleStx);
  EXPECT_EQ(Receive(WriteAnswer()), 1);
  EXPECT_EQ(held[1], 0x00E0);
  EXPECT_TRUE(raised.empty());
}

TEST_F(TelegramTest, BadAnswersAreRetried) {
  Start(16);
  DropConnectPair();
  WORD words[1] = {5};
  std::string badCheck = ReadAnswer(Bytes({1, 2}));
  badCheck.back() ^= 1;
  struct Case {
    const char* what;
    PlcRequest request;
    std::vector<std::string> units;
    std::pair<INT, INT> message;
  };
  const Case cases[] = {
      {"read check", Read(11, 0, 1), {kDle, kDleStx, badCheck}, {10001, 703}},
      {"read block shorter than its data", Read(11, 0, 4), {kDle, kDleStx, ReadAnswer(Bytes({1, 2}))}, {10001, 707}},
      {"write not accepted", Write(11, 0, 1, words), {kDle, Bytes({0x15, 0x15})}, {10001, 703}},
      {"write answer status", Write(11, 0, 1, words), {kDle, kDleStx, WriteAnswer(1)}, {10001, 704}},
      {"write answer short", Write(11, 0, 1, words), {kDle, kDleStx, Block(Bytes({0x21, 0x80, 0, 0}))}, {10001, 704}},
      {"read block overflow", Read(11, 0, 1), {kDle, kDleStx, std::string(1100, '\x22')}, {10001, 700}},
      {"write block overflow", Write(11, 0, 1, words), {kDle, kDleStx, std::string(1100, '\x22')}, {10001, 702}},
  };
  for (const Case& c : cases) {
    raised.clear();
    g_stLinkState.bRetryPending = 0;
    SetLinkState(LINK_IDLE);
    Send(c.request);
    INT result = 0;
    for (const std::string& unit : c.units) result = Receive(unit);
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(raised, (Raised{c.message})) << c.what;
    EXPECT_EQ(g_stLinkState.bRetryPending, 1) << c.what;
  }
  // A read answered with something else than DLE STX keeps waiting.
  raised.clear();
  g_stLinkState.bRetryPending = 0;
  Send(Read(11, 0, 1));
  Receive(kDle);
  EXPECT_EQ(Receive(Bytes({0x15, 0x15})), 0);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(g_stLinkState.bRetryPending, 0);
  EXPECT_EQ(GetLinkState(), LINK_READ);
}

TEST_F(TelegramTest, ConnectionTelegramsWaitTheirPausesFirst) {
  Start(16);
  for (BYTE type : {BYTE(201), BYTE(202)}) {
    PlcCommandQueueReset();
    PlcRequest r = Write(type, 0, 0, nullptr);
    r.nWindow = -1;
    r.bAccess = 2;
    raised.clear();
    msTimers.clear();
    g_stLinkState.nTransmitLength = 0;
    SetLinkState(LINK_IDLE);
    g_stLinkState.nProtocolStep = 0;
    Send(r);
    // The first pass shows the message, posts the comm message and sends nothing.
    EXPECT_EQ(raised, (Raised{{10013, 0}}));
    EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
    EXPECT_EQ(GetLinkState(), LINK_WRITE);
    EXPECT_EQ(TakeCommMessages(), (std::vector<INT>{10000 + type}));
    DriverNotify(10000 + type, 0, 0);
    const INT code = type == 201 ? 10001 : 10002;
    ASSERT_EQ(msTimers, (std::vector<std::array<INT, 3>>{{code, 1, type == 201 ? 30 : 50}}));
    DriverNotify(code, 0, 0);
    EXPECT_EQ(Sent(), "02");
    EXPECT_EQ(Receive(kDle), 0);
    EXPECT_EQ(Sent(), Hex(type == 201 ? kConnect : kSecondConnect));
    EXPECT_EQ(Receive(kDleStx), 0);
    EXPECT_EQ(Sent(), "10");
    if (type == 201) {
      const std::string answer = FirstConnectAnswer(12);
      EXPECT_EQ(Receive(answer.substr(0, 11)), 0);
      EXPECT_EQ(Receive(answer.substr(11)), 1);
    } else {
      // A refusal (1 in byte 2) is shown once; the answer still ends the step.
      raised.clear();
      const std::string answer = SecondConnectAnswer(27, 1);
      EXPECT_EQ(Receive(answer.substr(0, 29)), 0);
      EXPECT_EQ(raised, (Raised{{10014, 0}}));
      EXPECT_EQ(Receive(answer.substr(29)), 1);
      EXPECT_EQ(raised.size(), 1u);
    }
    EXPECT_EQ(Sent(), "10");
    EXPECT_EQ(GetLinkState(), LINK_IDLE);
  }
  EXPECT_EQ(kSecondConnect.size(), 30u);
  // A late timer does not send a request that went on meanwhile.
  SetLinkState(LINK_IDLE);
  Send(Read(11, 0, 1));
  g_stLinkState.nTransmitLength = 0;
  DriverNotify(10001, 0, 0);
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
}

// The answer to either connection telegram ends with its block (DLE ETX and
// the check), however long it is; the module acknowledges it then. Bytes
// that form no block are not acknowledged: the reply time-out takes them.
TEST_F(TelegramTest, ConnectionAnswersEndWithTheirBlocks) {
  Start(16);
  struct Case {
    BYTE type;
    const char* what;
    std::string bytes;
    bool block;
  };
  std::string unended = FirstConnectAnswer(30);
  unended.replace(unended.size() - 3, 3, Bytes({0, 0, 0}));
  const Case cases[] = {
      {201, "the 12 bytes counted on", FirstConnectAnswer(12), true},
      {201, "five bytes longer", FirstConnectAnswer(17), true},
      {201, "a doubled DLE before 03 is data", FirstConnectAnswer(30), true},
      {201, "no block", unended, false},
      {202, "the length counted on", SecondConnectAnswer(), true},
      {202, "three bytes longer", SecondConnectAnswer(30), true},
      {202, "a doubled DLE before 03 is data", Block(Bytes({0x21, 0x80, 0, 0x10, 0x03}) + std::string(25, '\0')), true},
  };
  for (const Case& c : cases) {
    PlcCommandQueueReset();
    PlcRequest r = Write(c.type, 0, 0, nullptr);
    r.nWindow = -1;
    r.bAccess = 2;
    SetLinkState(LINK_IDLE);
    g_stLinkState.nProtocolStep = 0;
    Send(r);
    DriverNotify(10000 + c.type, 0, 0);
    DriverNotify(c.type == 201 ? 10001 : 10002, 0, 0);
    TakeCommMessages();
    Receive(kDle);
    Receive(kDleStx);
    const size_t last = c.bytes.size() - 1;
    EXPECT_EQ(Receive(c.bytes.substr(0, last)), 0) << c.what;
    EXPECT_EQ(GetLinkState(), LINK_WRITE) << c.what;
    EXPECT_EQ(Sent(), "10") << c.what << ": the DLE STX's acknowledgement is the last sent";
    EXPECT_EQ(Receive(c.bytes.substr(last)), c.block ? 1 : 0) << c.what;
    EXPECT_EQ(GetLinkState(), c.block ? LINK_IDLE : LINK_WRITE) << c.what;
    EXPECT_EQ(g_stLinkState.nProtocolStep, c.block ? 0 : 4) << c.what;
  }
}

TEST_F(TelegramTest, AttachPutsTheRequestBackBehindTheConnection) {
  Start(16);
  DropConnectPair();
  WORD words[2] = {0x1111, 0x2222};
  struct Case {
    PlcRequest current;
    bool taken;
    std::vector<BYTE> queued;
  };
  const Case cases[] = {
      {Write(11, 9, 2, words), true, {201, 202, 11}},
      {Read(1, 0, 1), true, {201, 202, 1}},
      {Write(202, 0, 0, nullptr), true, {201, 202}},
      {Write(201, 0, 0, nullptr), false, {}},
  };
  for (const Case& c : cases) {
    PlcCommandQueueReset();
    PlcRequest current = c.current;
    current.nWindow = -1;
    SetCurrentRequest(current);
    EXPECT_EQ(TelegramAttach(), c.taken ? 1 : 0);
    std::vector<BYTE> queued;
    while (PlcCommandQueueCount() > 0) {
      const PlcRequest q = TakeNextRequest();
      queued.push_back(q.bDeviceType);
      if (q.bDeviceType == 11) {
        ASSERT_NE(q.pData, nullptr);
        EXPECT_NE(q.pData, reinterpret_cast<BYTE*>(words));
        EXPECT_EQ(Hex(q.pData, 4), "11 11 22 22");
      }
    }
    EXPECT_EQ(queued, c.queued);
  }
}

TEST_F(TelegramTest, BaseWindowWithoutPlcObjectsIsKeptAlive) {
  Start(16);
  // The base window's pool: window 5 has no objects, so no PLC range.
  RegisterWindowReads(5, POOL_BASE_WINDOW);
  const WindowPollLists& lists = windows[5].lists;
  ASSERT_EQ(lists.nPlcCount, 1);
  EXPECT_EQ(lists.pPlcFirst->bDeviceType, 1);
  EXPECT_EQ(lists.pPlcFirst->nAddress, 0);
  EXPECT_EQ(lists.pPlcFirst->nCount, 1);
  EXPECT_EQ(lists.pPlcFirst->pFirstNode->nOwner, -1);
  // A window with PLC ranges of its own gets nothing more.
  AddObject(6, 7, 8, 11, 4, 1);
  RegisterWindowReads(6, POOL_BASE_WINDOW);
  EXPECT_EQ(windows[6].lists.nPlcCount, 1);
  EXPECT_EQ(windows[6].lists.pPlcFirst->bDeviceType, 11);
}

TEST_F(TelegramTest, ScriptedPlcConnectsAfterThePausesAndAnswers) { ConnectAndRead(SecondConnectAnswer()); }

// A PLC whose answer to the second connection telegram is longer than the
// module counts on: the answer is taken to its block's end, so no byte of it
// is taken for the read's.
TEST_F(TelegramTest, ScriptedPlcWithALongerSecondConnectionAnswerConnectsAndAnswers) {
  ConnectAndRead(SecondConnectAnswer(30));
}

// A PLC on a serial line whose answer to the first connection telegram comes
// at the line's pace, a byte every `pace` ms of the clock (1 ms about 9,600
// baud, 4 ms about 2,400), and is longer than the module counts on: it is
// acknowledged at its block's end, so none of its bytes is taken for the
// PLC's DLE to the second telegram; the connection is made and a read answered.
namespace {
class PacedConnectionTest : public TelegramTest, public ::testing::WithParamInterface<std::tuple<size_t, DWORD>> {};
}  // namespace

TEST_P(PacedConnectionTest, ALongerFirstConnectionAnswerIsTakenToItsBlocksEnd) {
  const auto [length, pace] = GetParam();
  const std::string answer = FirstConnectAnswer(length);
  ASSERT_EQ(answer.size(), length);
  OpenTimedPort();
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  peer.Expect(kStx, kDle);
  peer.Expect(kConnect, kDleStx);
  peer.Expect(kDle, "");
  peer.Start();
  WORD out = 0;
  StartWithRead(16, 2, &out);
  ASSERT_TRUE(AdvanceUntil([&] { return PastThePause(201); }, 1000));
  ASSERT_TRUE(Done(peer)) << Hex(peer.Received());
  peer.Stop();
  // The rest of the conversation; the test itself sends the answer.
  hmi::test::ScriptedPeer rest(pty_.MasterFd());
  rest.Expect(kDle, "");
  rest.Expect(kStx, kDle);
  rest.Expect(kSecondConnect, kDleStx);
  rest.Expect(kDle, SecondConnectAnswer());
  rest.Expect(kDle + kStx, kDle);
  rest.Expect(Block(Bytes({0x21, 0x1A, 0, 0, 0, 6, 1, 1, 0, 0, 0, 10, 0, 4, 0, 2})), kDleStx);
  rest.Expect(kDle, ReadAnswer(Bytes({0x12, 0x34})));
  rest.Expect(kDle, "");
  rest.Start();
  for (size_t i = 0; i < answer.size(); ++i) {
    DWORD before = 0;
    Locked([&] { before = port->ReceivedByteCount(); });
    rest.Send(answer.substr(i, 1));
    ASSERT_TRUE(AwaitLocked([&] { return port->ReceivedByteCount() > before; })) << "byte " << i + 1;
    if (i + 1 == answer.size()) break;
    Locked([&] {
      EXPECT_EQ(g_stLinkState.stCurrent.bDeviceType, 201) << "taken at byte " << i + 1;
      EXPECT_EQ(g_stLinkState.nProtocolStep, 4) << "taken at byte " << i + 1;
    });
    if (HasFailure()) return;
    Advance(pace);
  }
  // The acknowledgement reaches the PLC before the clock runs the second
  // telegram's pause, so the PLC takes the two bytes one by one.
  ASSERT_TRUE(rest.AwaitReceived(1, 10000));
  ASSERT_TRUE(AwaitLocked([&] { return g_stLinkState.stCurrent.bDeviceType == 202; }));
  ASSERT_TRUE(AdvanceUntil([&] { return PastThePause(202); }, 1000));
  ASSERT_TRUE(Done(rest)) << Hex(rest.Received());
  rest.Stop();
  Locked([&] {
    EXPECT_EQ(out, 0x3412);
    EXPECT_EQ(GetLinkState(), LINK_IDLE);
  });
}

INSTANTIATE_TEST_SUITE_P(Lengths, PacedConnectionTest,
                         ::testing::Combine(::testing::Values(size_t(12), size_t(17), size_t(30), size_t(63)),
                                            ::testing::Values(DWORD(1), DWORD(4))),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "BytesEvery" +
                                  std::to_string(std::get<1>(info.param)) + "ms";
                         });

// On a panel, where the kernel runs the re-attach's follow-up: a PLC that
// wants its connection again after a silence gets it.
TEST_F(TelegramTest, ScriptedPlcThatFallsSilentIsConnectedAgain) {
  OpenTimedPort(true);
  WORD out = 0;
  PlcRequest r = Read(11, 0, 1);
  r.pData = reinterpret_cast<BYTE*>(&out);
  Locked([&] {
    Start(16, {{sp::kReplyTimeout, 2}, {sp::kRetryCount, 1}});
    DropConnectPair();
  });
  // The PLC answers a corrupted block first: the read goes out again after
  // the retry delay and then gets no answer at all; after the time-outs the
  // connection is made again and the read repeated.
  std::string corrupt = ReadAnswer(Bytes({0x56, 0x78}));
  corrupt.back() ^= 0x40;
  const std::string telegram = Block(Bytes({0x21, 0x1A, 0, 0, 0, 6, 1, 1, 0, 0, 0, 10, 0, 0, 0, 2}));
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  peer.Expect(kStx, kDle);
  peer.Expect(telegram, kDleStx);
  peer.Expect(kDle, corrupt);
  peer.Expect(kStx, "");
  peer.Start();
  Locked([&] {
    PlcCommandQueuePut(r, 0, 0);
    PlcRequestScheduler(1);
  });
  // The retry delay's timer starts when the bad block has been refused.
  ASSERT_TRUE(AwaitSteps('M', 1));
  Locked([&] {
    EXPECT_EQ(raised, (Raised{{10001, 703}}));
    EXPECT_EQ(msTimers.back()[0], kRetryTimerOwner);
  });
  Advance(100);
  ASSERT_TRUE(Done(peer)) << Hex(peer.Received());
  peer.Stop();
  // Silence: the time-out at the last retry shows "no response" and, once
  // the line has been quiet for a time-out, sends STX once more; the next
  // time-out attaches, which queues the connection in front of the read. The
  // follow-up drops the read but not the connection, which goes through once
  // the line is quiet; then a read of the panel's is answered.
  hmi::test::ScriptedPeer again(pty_.MasterFd());
  again.Expect(kStx, "");
  ExpectConnection(again);
  again.Expect(kDle + kStx, kDle);
  again.Expect(telegram, kDleStx);
  again.Expect(kDle, ReadAnswer(Bytes({0x56, 0x78})));
  again.Expect(kDle, "");
  again.Start();
  ASSERT_TRUE(AdvanceUntil([&] { return raised.back() == std::pair<INT, INT>{10000, 0}; }, 1000));
  // STX goes once the line has been quiet for a reply time-out.
  ASSERT_TRUE(AdvanceUntil([&] { return !g_stLinkState.bQuietWait; }, 1000));
  ASSERT_TRUE(again.AwaitReceived(1, 10000));
  ASSERT_TRUE(AdvanceUntil([&] { return g_stLinkState.stCurrent.bDeviceType == 201; }, 1000));
  Locked([&] { EXPECT_EQ(raised.back(), (std::pair<INT, INT>{10013, 0})); });
  // The clock runs each telegram's pause and stands while the PLC answers.
  ASSERT_TRUE(AdvanceUntil([&] { return PastThePause(201); }, 1000));
  ASSERT_TRUE(again.AwaitReceived(2 + kConnect.size() + 2, 10000)) << Hex(again.Received());
  Locked([&] { EXPECT_EQ(g_stLinkState.stCurrent.bDeviceType, 202); });
  ASSERT_TRUE(AdvanceUntil([&] { return PastThePause(202); }, 1000));
  ASSERT_TRUE(AwaitLocked([&] { return GetLinkState() == LINK_IDLE && !g_stLinkState.bSendHeld; }))
      << Hex(again.Received());
  ASSERT_TRUE(AdvanceUntil([&] { return !g_stLinkState.bQuietWait; }, 1000));
  Locked([&] {
    EXPECT_EQ(PendingRequestCount(), 0) << "the read of before the silence is repeated";
    EXPECT_EQ(out, 0);
    PlcCommandQueuePut(r, 0, 0);
    PlcRequestScheduler(1);
  });
  ASSERT_TRUE(Done(again)) << Hex(again.Received());
  again.Stop();
  Locked([&] {
    EXPECT_EQ(out, 0x7856);
    EXPECT_EQ(GetLinkState(), LINK_IDLE);
  });
}

// A PLC of its own in the test's time, at a reply time-out of 300 ms: it
// takes the module's units in turn and answers each (STX with DLE, the
// telegram with DLE STX, the module's DLE with the answer block of the word
// the telegram names) 10 ms after it came or after its previous answer,
// whichever is later; its 20th answer (a telegram's DLE STX) comes 850 ms
// late, after the time-out, and the next (that telegram's block) 450 ms after
// it, when the module has sent STX again. Reads of eight words, each holding
// its own value: every read shows its own word's value.
TEST_F(TelegramTest, AnAnswerLaterThanTheTimeoutShowsEveryWordsOwnValue) {
  Start(16, {{sp::kReplyTimeout, 3}, {sp::kRetryCount, 3}});
  DropConnectPair();
  auto value = [](INT address) { return WORD(0x3000 + 0x101 * address); };
  std::vector<WORD> out(32, 0xEEEE);
  for (size_t i = 0; i < out.size(); ++i) {
    PlcRequest r = Read(11, INT(i % 8), 1);
    r.pData = reinterpret_cast<BYTE*>(&out[i]);
    PlcCommandQueuePut(r, 0, 0);
  }
  struct Answer {
    std::uint64_t atMs;
    std::string bytes;
  };
  std::vector<Answer> answers;   // in the order the PLC sends them
  std::uint64_t nowMs = 0, plcFreeMs = 0;
  size_t answered = 0;
  INT asked = -1;                // the word of the telegram the PLC accepted
  bool blockSent = false;
  // A unit the module sent reaches the PLC now.
  auto takeUnit = [&] {
    if (g_stLinkState.nTransmitLength == 0) return;
    const std::string unit(reinterpret_cast<const char*>(g_stLinkState.abTransmitFrame),
                           size_t(g_stLinkState.nTransmitLength));
    g_stLinkState.nTransmitLength = 0;
    std::string answer;
    if (unit == kStx) {
      answer = kDle;
    } else if (unit.size() > 13 && BYTE(unit[0]) == 0x21) {
      asked = BYTE(unit[13]) >> 1;
      blockSent = false;
      answer = kDleStx;
    } else if (unit == kDle && asked >= 0 && !blockSent) {
      const WORD v = value(asked);
      answer = ReadAnswer(Bytes({BYTE(v & 0xFF), BYTE(v >> 8)}));   // as the word lies in memory
      blockSent = true;
    }
    if (answer.empty()) return;
    const size_t n = answered++;
    plcFreeMs = std::max(nowMs, plcFreeMs) + (n == 19 ? 850 : n == 20 ? 450 : 10);
    answers.push_back({plcFreeMs, answer});
  };
  for (; nowMs < 600000 && std::count(out.begin(), out.end(), WORD(0xEEEE)) > 0; nowMs += 10) {
    PlcRequestScheduler(1);
    takeUnit();
    while (!answers.empty() && answers.front().atMs <= nowMs) {
      const std::string bytes = answers.front().bytes;
      answers.erase(answers.begin());
      // Byte by byte, as the port hands them to this module.
      for (char c : bytes) {
        ReceivePlcReply(reinterpret_cast<const BYTE*>(&c), 1);
        takeUnit();
      }
    }
    if (g_stLinkState.bRetryPending) ExpireRetryTimer();
    if (nowMs % 100 == 90) {
      PlcReplyTimeoutTick();
      takeUnit();
    }
  }
  EXPECT_GT(answered, 21u);
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], value(INT(i % 8))) << "read " << i << " at " << nowMs << " ms";
}

namespace {

// A PLC that falls silent for a while and, once back, answers nothing but the
// steps of a new connection until it has it again, against each module whose
// link re-attaches with connection steps, under the kernel as it runs: the
// re-attach's follow-up in every scan (local bit 9055 clear, so the writes of
// before the silence are dropped). The PLC's answers are the dispatcher's
// success, the frames are the modules' own tests' business.
class ReconnectTest : public ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    SetKernelLink(&CommKernelLink());
    KernelRunning = 1;
    s_sentTypes = &sentTypes;
    g_stLinkHooks.pfnSendPlcRequest = [] {
      s_sentTypes->push_back(CurrentRequest().bDeviceType);
      SendPlcRequest();
    };
  }
  // One kernel scan as far as the link goes: the re-attach's follow-up, the scheduler.
  static void Scan() {
    AttachFollowUp();
    PlcRequestScheduler(1);
  }

  std::vector<BYTE> sentTypes;   // the device type of each request sent
  static inline std::vector<BYTE>* s_sentTypes = nullptr;
};

}  // namespace

// The PLC falls silent at 1 s for 10 s and a little more (its return at
// every 70 ms of a second and a half, so at every point of the link's
// time-outs and waits); once back it answers, 10 ms after it went, each frame
// it heard since: the connection's steps, then the read. Reply time-out
// 300 ms, scans every 10 ms. The read is answered within 1.2 s of the PLC's
// return; a wait for answers owed after a time-out had put it at 1.1-1.9 s.
TEST_F(ReconnectTest, APlcThatWantsItsConnectionAgainAfterASilenceGetsIt) {
  struct Case {
    BYTE plcType;
    BYTE readType;                  // a device type the module reads
    std::vector<BYTE> connection;   // the steps of its connection, in order
  };
  const Case cases[] = {
      {3, 9, {201}}, {16, 11, {201, 202}}, {29, 11, {201}}, {42, 11, {201, 202}}, {60, 11, {201}},
  };
  for (const Case& c : cases) {
    for (int silence = 10000; silence < 11500; silence += 70) {
      const std::string where = "type " + std::to_string(c.plcType) + ", silent " + std::to_string(silence) + " ms";
      PlcConnectionReset();
      LinkStateReset();
      Start(c.plcType, {{sp::kReplyTimeout, 3}, {sp::kRetryCount, 0}});
      sentTypes.clear();
      PlcRequest read = Read(c.readType, 4, 1);
      read.nWindow = -1;
      // ms since the PLC fell silent, -1 while it answers; whether it has its connection.
      int silentMs = -1;
      bool connected = false;
      size_t stepsSeen = 0;
      size_t sentAtReturn = 0;
      int answeredAfterReturnMs = -1;
      for (int ms = 0; ms <= 30000 && answeredAfterReturnMs < 0; ms += 10) {
        if (ms == 1000) silentMs = 0;
        if (silentMs >= silence) {   // back, but without its connection
          silentMs = -1;
          connected = false;
          stepsSeen = 0;
          sentAtReturn = sentTypes.size();
        }
        if (GetLinkState() == LINK_IDLE && PendingRequestCount() == 0) PlcCommandQueuePut(read, 0, 0);
        Scan();
        // The PLC answers the frame in flight when it heard it, as far as it will.
        for (int answers = 0; answers < 4 && GetLinkState() != LINK_IDLE && silentMs < 0 &&
                              sentTypes.size() > sentAtReturn && !g_stLinkState.bSendHeld && !g_stLinkState.bQuietWait;
             ++answers) {
          const BYTE type = CurrentRequest().bDeviceType;
          if (IsModuleStep(CurrentRequest())) {
            stepsSeen = type == c.connection.front() ? 1 : stepsSeen + 1;
            connected = stepsSeen == c.connection.size();
          } else if (!connected) {
            break;
          }
          CompleteCurrentRequest();
          if (type == c.readType && sentAtReturn > 0) answeredAfterReturnMs = ms - 1000 - silence;
          Scan();
        }
        if (ms % 100 == 90) PlcReplyTimeoutTick();
        if (silentMs >= 0) silentMs += 10;
      }
      ASSERT_GT(sentAtReturn, 0u) << where;
      EXPECT_GE(answeredAfterReturnMs, 0) << where << ": the link never recovered";
      EXPECT_LE(answeredAfterReturnMs, 1200) << where;
      // The last to go out: the whole connection, then the read it answered.
      std::vector<BYTE> expected = c.connection;
      expected.push_back(c.readType);
      ASSERT_GE(sentTypes.size(), expected.size()) << where;
      EXPECT_EQ(std::vector<BYTE>(sentTypes.end() - std::ptrdiff_t(expected.size()), sentTypes.end()), expected) << where;
    }
  }
}
