// The connection modules: the STX request and ENQ poll module (type 42), the
// token-link command module (type 17) and the variable-frame job module
// (type 19). Request frames byte for byte against bytes written out here with
// the test's own sums, replies with their checks, messages and resends, the
// connection requests, and whole exchanges with a scripted PLC through the
// real port on a pseudo-terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "emulator/comm/byteorder.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "tests/emulator/comm/frametext.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/support/scriptedpeer.h"

namespace sp = hmi::sysparam;

namespace {

using frametext::H2;
using frametext::Printable;
using frametext::Sum;

const std::string STX = "\x02", EOT = "\x04", ENQ = "\x05", ACK = "\x06", NAK = "\x15", CR = "\r";

class ConnModuleTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    s_conn = this;
  }
  // The port on the pseudo-terminal, with a scan that also notes a pending retry.
  void OpenConnPort() {
    OpenPort([]() -> BOOL {
      s_conn->idle = GetLinkState() == LINK_IDLE && !g_stLinkState.bRetryPending;
      s_conn->retryPending = g_stLinkState.bRetryPending != 0;
      s_conn->messageWaiting = GetPriorityQueueCount() > 0;
      s_record->Add('S');
      return TRUE;
    });
  }
  void Start(BYTE type, std::map<DWORD, BYTE> more = {}) {
    std::map<DWORD, BYTE> p = {{sp::kPlcType, type}, {sp::kReplyTimeout, 10}, {sp::kRetryCount, 3}, {17, 1}, {71, 32}};
    for (auto& [k, v] : more) p[k] = v;
    Parameters(p);
    Reset();
    LinkStateReset();
    InstallDriverDispatch();
    ObjectMessageInit();
    LocalMemoryReset();
    DriverCommInit();
  }
  // The same, with the queues emptied of what the init queued.
  void StartBare(BYTE type, std::map<DWORD, BYTE> more = {}) {
    Start(type, std::move(more));
    Reset();
  }
  // Sends `r` as the scheduler would, from an idle link with nothing raised.
  void SendFresh(const PlcRequest& r) {
    raised.clear();
    g_stLinkState.bRetryPending = 0;
    g_stLinkState.nTransmitLength = 0;
    SetLinkState(LINK_IDLE);
    Send(r);
  }
  std::string SentText() const {
    return std::string(reinterpret_cast<const char*>(g_stLinkState.abTransmitFrame), size_t(g_stLinkState.nTransmitLength));
  }
  std::vector<WORD> Words(INT n) const {
    return std::vector<WORD>(g_stLinkState.awReplyData, g_stLinkState.awReplyData + n);
  }
  // The device types of the command queue's requests, front first.
  std::vector<INT> QueuedTypes() {
    std::vector<INT> types;
    for (PlcRequest r = TakeNextRequest(); !IsEmptyRequest(r); r = TakeNextRequest()) types.push_back(r.bDeviceType);
    return types;
  }
  // Pops the comm messages posted so far.
  static std::vector<INT> Posted() {
    std::vector<INT> codes;
    while (GetPriorityQueueCount() > 0) codes.push_back(PopObjectMessage().nWindow);
    return codes;
  }
  std::atomic<bool> retryPending{false};
  std::atomic<bool> messageWaiting{false};
  static inline ConnModuleTest* s_conn = nullptr;
};

// ---- Type 42: STX request and ENQ poll ----

const std::string kHeader42 = STX + "0FFFF0000";
// A request: the header, the body, the sum of everything after STX, CR.
std::string Request42(const std::string& body) { return kHeader42 + body + H2(Sum(kHeader42.substr(1) + body)) + CR; }
// The PLC's answer to the poll: STX, twelve characters, the data, the sum, CR.
std::string Result42(const std::string& data) {
  const std::string body = "0FFFF0000" "000" + data;
  return STX + body + H2(Sum(body)) + CR;
}
const std::string kPoll42 = ENQ + "01" + CR;

TEST_F(ConnModuleTest, StxPollFramesByteForByte) {
  StartBare(42);
  const ProtocolModule* m = FindProtocolModule(42);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->bBuilt);
  EXPECT_NE(m->pfnAttach, nullptr);
  EXPECT_EQ(QueryPortMode(), 1);
  WORD on = 1, off = 0;
  WORD words[2] = {0x1234, 0xABCD};
  struct Case {
    PlcRequest request;
    std::string frame;   // empty: nothing sent
    BYTE state;
  };
  const Case cases[] = {
      {Read(11, 0x20, 2), Request42("40" "0C" "000020" "02"), LINK_READ},
      {Read(1, 3, 1), Request42("40" "00" "000030" "10"), LINK_READ},
      {Read(6, 0x0FFF, 15), Request42("40" "03" "00FFF0" "F0"), LINK_READ},
      {Read(15, 0x1234, 1), Request42("40" "0B" "001234" "01"), LINK_READ},
      {BitWrite(3, 2, 5, &on), Request42("42" "04" "000025" "01" "8" "0"), LINK_WRITE},
      {BitWrite(5, 0, 15, &off), Request42("42" "02" "00000F" "01" "0" "0"), LINK_WRITE},
      {Write(12, 7, 2, words), Request42("42" "08" "000007" "02" "1234ABCD"), LINK_WRITE},
      {Write(9, 1, 1, words), Request42("42" "0D" "000001" "01" "1234"), LINK_WRITE},
      {Read(201, 0, 0), kHeader42 + "1701D1" + CR, LINK_WRITE},
      {Read(202, 0, 0), kHeader42 + "1601D0" + CR, LINK_WRITE},
      {Read(7, 0, 1), "", LINK_IDLE},
      {Write(10, 0, 1, words), "", LINK_IDLE},
  };
  for (const Case& c : cases) {
    SendFresh(c.request);
    EXPECT_EQ(Printable(SentText()), Printable(c.frame)) << int(c.request.bDeviceType);
    EXPECT_EQ(GetLinkState(), c.state) << int(c.request.bDeviceType);
    EXPECT_EQ(g_stLinkState.nProtocolStep, 0);
  }
  EXPECT_EQ(Request42("40" "0C" "000020" "02").size(), 25u);
  // A bit read names 16 bits a word in two digits: bit areas are read 15 words at a time.
  EXPECT_EQ(g_stLinkState.anMaxReadWords[1], 15);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[11], 32);
}

TEST_F(ConnModuleTest, StxPollQueuesTheConnectionPairAtInitAndAttach) {
  Start(42);
  EXPECT_EQ(QueuedTypes(), (std::vector<INT>{201, 202}));
  // Attach: a user request goes back behind a new connection pair, a write with its values.
  WORD values[2] = {0x1111, 0x2222};
  SendFresh(Write(11, 4, 2, values));
  EXPECT_EQ(StxPollAttach(), TRUE);
  values[0] = 0;
  std::vector<PlcRequest> queued;
  for (PlcRequest r = TakeNextRequest(); !IsEmptyRequest(r); r = TakeNextRequest()) queued.push_back(r);
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[0].bDeviceType, 201);
  EXPECT_EQ(queued[0].nWindow, -1);
  EXPECT_EQ(queued[0].bAccess, 2);
  EXPECT_EQ(queued[0].bKind, 1);
  EXPECT_EQ(queued[1].bDeviceType, 202);
  EXPECT_EQ(queued[2].bDeviceType, 11);
  ASSERT_NE(queued[2].pData, nullptr);
  EXPECT_EQ(Hex(queued[2].pData, 4), "11 11 22 22");
  // A connection request that fails to attach is not put back.
  SendFresh(Read(201, 0, 0));
  EXPECT_EQ(StxPollAttach(), FALSE);
  EXPECT_TRUE(QueuedTypes().empty());
}

TEST_F(ConnModuleTest, StxPollRequestAcknowledgedThenPolledUntilTheResult) {
  StartBare(42);
  // A bit read: ACK, poll, EOT (not ready: poll again, no message), the result.
  for (bool byteByByte : {false, true}) {
    WORD out[2] = {};
    PlcRequest r = Read(2, 0, 2);
    r.pData = reinterpret_cast<BYTE*>(out);
    SendFresh(r);
    auto feed = [&](const std::string& bytes) {
      if (!byteByByte) return Receive(bytes);
      INT result = 0;
      for (char c : bytes) result = Receive(std::string(1, c));
      return result;
    };
    EXPECT_EQ(feed(ACK + CR), 0);
    EXPECT_EQ(Printable(SentText()), Printable(kPoll42));
    EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
    EXPECT_EQ(GetLinkState(), LINK_READ);
    EXPECT_EQ(feed(EOT + CR), 0);
    EXPECT_EQ(Printable(SentText()), Printable(kPoll42));
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(feed(Result42("8001" "0001")), 1);
    EXPECT_EQ(out[0], 0x8001);
    EXPECT_EQ(out[1], 0x8000);
    EXPECT_EQ(GetLinkState(), LINK_IDLE);
    EXPECT_EQ(g_stLinkState.nProtocolStep, 0);
  }
  // A word read of 20 words, the digits most significant first.
  std::vector<WORD> out(20);
  PlcRequest r = Read(11, 0, 20);
  r.pData = reinterpret_cast<BYTE*>(out.data());
  SendFresh(r);
  Receive(ACK + CR);
  std::string data;
  for (int i = 0; i < 20; ++i) data += "0A" + H2(i);
  EXPECT_EQ(Receive(Result42(data)), 1);
  EXPECT_EQ(out[19], 0x0A13);
  // A bit write and a word write deliver what they wrote.
  WORD on = 1;
  SendFresh(BitWrite(4, 0, 3, &on));
  Receive(ACK + CR);
  EXPECT_EQ(Receive(Result42("")), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x0008});
  WORD words[2] = {7, 9};
  SendFresh(Write(13, 0, 2, words));
  Receive(ACK + CR);
  EXPECT_EQ(Receive(Result42("")), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{7, 9}));
  // A connection completes on STX without a sum.
  SendFresh(Read(202, 0, 0));
  Receive(ACK + CR);
  EXPECT_EQ(Receive(STX + "00" + CR), 1);
}

TEST_F(ConnModuleTest, StxPollBadAnswersAreRetriedWithTheirMessages) {
  StartBare(42);
  std::string badSum = Result42("1234");
  badSum[badSum.size() - 2] ^= 1;
  struct Case {
    const char* what;
    PlcRequest request;
    bool acknowledged;   // the answer comes after the ACK and the poll
    std::string answer;
    INT param;
  };
  WORD on = 1;
  const Case cases[] = {
      {"no ACK", Read(11, 0, 1), false, NAK + CR, 407},
      {"sum", Read(11, 0, 1), true, badSum, 407},
      {"other answer to the poll", Read(11, 0, 1), true, NAK + CR, 407},
      {"result short of the data", Read(11, 0, 2), true, Result42("1234"), 407},
      {"read overflow", Read(11, 0, 1), true, std::string(1025, 'x'), 408},
      {"write overflow", BitWrite(1, 0, 0, &on), false, std::string(1025, 'x'), 410},
      {"connection overflow", Read(201, 0, 0), true, std::string(1025, 'x'), 412},
  };
  for (const Case& c : cases) {
    SendFresh(c.request);
    if (c.acknowledged) Receive(ACK + CR);
    EXPECT_EQ(Receive(c.answer), 0) << c.what;
    EXPECT_EQ(raised, (Raised{{10001, c.param}})) << c.what;
    EXPECT_EQ(g_stLinkState.bRetryPending, 1) << c.what;
  }
  // A reply time-out in mid exchange: the request starts again from its first step.
  SendFresh(Read(11, 0, 1));
  Receive(ACK + CR);
  ASSERT_EQ(g_stLinkState.nProtocolStep, 1);
  for (INT i = 0; i < 12 && g_stLinkState.nProtocolStep != 0; ++i) PlcReplyTimeoutTick();
  EXPECT_EQ(g_stLinkState.nProtocolStep, 0);
  TicksOfQuiet();
  EXPECT_EQ(Printable(SentText()), Printable(Request42("40" "0C" "000000" "01")));
}

}  // namespace

// The connection pair, a read with a busy PLC and a write, then a refused
// request retried, with a scripted PLC through the port.
TEST_F(ConnModuleTest, StxPollConnectsReadsAndWritesWithAScriptedPlc) {
  OpenConnPort();
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  peer.Expect(kHeader42 + "1701D1" + CR, ACK + CR);
  peer.Expect(kPoll42, STX + "00" + CR);
  peer.Expect(kHeader42 + "1601D0" + CR, ACK + CR);
  peer.Expect(kPoll42, STX + "00" + CR);
  peer.Expect(Request42("40" "0C" "000005" "02"), ACK + CR);
  peer.Expect(kPoll42, EOT + CR);
  peer.Expect(kPoll42, Result42("0102" "0304"));
  peer.Expect(Request42("42" "0C" "000006" "01" "BEEF"), ACK + CR);
  peer.Expect(kPoll42, Result42(""));
  peer.Start();
  WORD out[2] = {};
  PlcRequest read = Read(11, 5, 2);
  read.pData = reinterpret_cast<BYTE*>(out);
  WORD value = 0xBEEF;
  {
    std::lock_guard lock(port->KernelLock());
    Start(42);
    idle = false;
    PlcCommandQueuePut(read, 0, 0);
    PlcRequestScheduler(1);
  }
  // The connection pair goes first, then the read.
  ASSERT_TRUE(record.WaitUntil([&](PortRecord&) { return peer.StepsDone() >= 7 && idle.load(); }))
      << Printable(peer.Received());
  EXPECT_TRUE(Exchange(Write(11, 6, 1, &value)));
  ASSERT_TRUE(peer.AwaitDone(5000)) << Printable(peer.Unmatched());
  peer.Stop();
  EXPECT_TRUE(peer.Unmatched().empty()) << Printable(peer.Unmatched());
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(out[0], 0x0102);
  EXPECT_EQ(out[1], 0x0304);
  EXPECT_TRUE(raised.empty());
}

TEST_F(ConnModuleTest, StxPollRefusedRequestIsSentAgainAfterTheRetryDelay) {
  OpenConnPort();
  {
    std::lock_guard lock(port->KernelLock());
    StartBare(42);
  }
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  peer.Expect(Request42("40" "0C" "000000" "01"), NAK + CR);
  peer.Start();
  WORD out = 0;
  PlcRequest r = Read(11, 0, 1);
  r.pData = reinterpret_cast<BYTE*>(&out);
  Queue(r);
  ASSERT_TRUE(peer.AwaitDone(5000));
  ASSERT_TRUE(record.WaitUntil([&](PortRecord&) { return retryPending.load(); }));
  peer.Stop();
  hmi::test::ScriptedPeer again(pty_.MasterFd());
  again.Expect(Request42("40" "0C" "000000" "01"), ACK + CR);
  again.Expect(kPoll42, Result42("4321"));
  again.Start();
  {
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(raised, (Raised{{10001, 407}}));
    idle = false;
    ASSERT_EQ(msTimers.size(), 1u);
    EXPECT_EQ(msTimers[0][0], kRetryTimerOwner);
    DriverNotify(kRetryTimerOwner, 0, RetryTimerData());
  }
  ASSERT_TRUE(again.AwaitDone(5000)) << Printable(again.Received());
  ASSERT_TRUE(record.WaitUntil([&](PortRecord&) { return idle.load(); }));
  again.Stop();
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(out, 0x4321);
}

// ---- Type 17: token link ----

namespace {

// The PLC's reply: the length byte, command 0x4F, status, transaction low byte first, data.
std::string Reply17(WORD tns, const std::string& data, int status = 0) {
  return Bytes({1, 1, int(4 + data.size()), 0x4F, status, tns & 0xFF, tns >> 8}) + data;
}

}  // namespace

TEST_F(ConnModuleTest, TokenLinkFramesByteForByte) {
  StartBare(17);
  const ProtocolModule* m = FindProtocolModule(17);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->bBuilt);
  EXPECT_EQ(QueryPortMode(), 2);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[9], 12);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[81], 12);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[82], 20);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[11], 32);
  // The first read after start carries transaction 0, the next one 1.
  Send(Read(11, 5, 2));
  EXPECT_EQ(Sent(), "01 01 09 0F 00 00 00 A1 04 07 89 05");
  EXPECT_EQ(g_stLinkState.stCurrent.wTransaction, 0);
  SendFresh(Read(11, 5, 2));
  EXPECT_EQ(Sent(), "01 01 09 0F 00 01 00 A1 04 07 89 05");

  WORD on = 1, off = 0;
  WORD words[2] = {0x1234, 0x0002};
  struct Case {
    PlcRequest request;
    std::string frame;   // empty: nothing sent
  };
  const Case cases[] = {
      {Read(9, 3, 2), "01 01 09 0F 00 01 02 A1 0C 04 86 03"},
      {Read(81, 1, 1), "01 01 09 0F 00 01 02 A1 06 05 87 01"},
      {Read(1, 0, 1), "01 01 09 0F 00 01 02 A1 02 01 83 00"},
      {Read(7, 4, 1), "01 01 09 0F 00 01 02 A1 02 0D 85 04"},
      {Read(19, 4, 1), "01 01 09 0F 00 01 02 A1 02 0F 89 04"},
      {Read(82, 10, 4), "01 01 09 0F 00 01 02 A1 08 08 8A 05"},
      {Read(100, 2048 + 3, 1), "01 01 09 0F 00 01 02 A1 02 02 85 03"},
      // Whole element numbers: 255 and above in the three-byte form.
      {Read(20, 1024 + 300, 1), "01 01 0B 0F 00 01 02 A1 02 01 89 FF 2C 01"},
      {Read(11, 255, 1), "01 01 0B 0F 00 01 02 A1 02 07 89 FF FF 00"},
      {BitWrite(3, 9, 4, &on), "01 01 0E 0F 00 01 02 AB 02 03 85 09 00 10 00 FF FF"},
      {BitWrite(2, 1, 12, &off), "01 01 0E 0F 00 01 02 AB 02 00 82 01 00 00 10 00 00"},
      {Write(81, 1, 1, words), "01 01 0E 0F 00 01 02 AB 02 05 87 01 02 FF FF 34 12"},
      {Write(9, 2, 1, words), "01 01 0E 0F 00 01 02 AB 02 04 86 02 01 FF FF 34 12"},
      {Write(13, 2, 2, words), "01 01 0E 0F 00 01 02 AA 04 09 89 00 02 34 12 02 00"},
      {Write(20, 2048 + 5, 1, words), "01 01 0C 0F 00 01 02 AA 02 02 89 00 05 34 12"},
      {Write(11, 300, 1, words), "01 01 0E 0F 00 01 02 AA 02 07 89 00 FF 2C 01 34 12"},
      {Write(82, 10, 2, words), "01 01 0D 0F 00 01 02 A9 04 08 8A 05 34 12 02 00"},
      {BitWrite(101, 1024 + 7, 3, &on), "01 01 0C 0F 00 01 02 AA 02 01 89 00 07 08 00"},
      {Read(12, 0, 1), ""},
      {Write(8, 0, 1, words), ""},
  };
  for (const Case& c : cases) {
    g_stModuleState.dwDf1Tns = 0x0201;
    SendFresh(c.request);
    EXPECT_EQ(Sent(), c.frame) << int(c.request.bDeviceType);
    EXPECT_EQ(GetLinkState(), c.frame.empty() ? LINK_IDLE : (c.request.bKind & 1) ? LINK_WRITE : LINK_READ);
    EXPECT_TRUE(raised.empty()) << int(c.request.bDeviceType);
  }
  // A structure write of more than one word is still sent, with its message.
  SendFresh(Write(10, 0, 2, words));
  EXPECT_EQ(raised, (Raised{{10004, 10102}}));
  EXPECT_EQ(g_stLinkState.nTransmitLength, 17);
}

TEST_F(ConnModuleTest, TokenLinkInitSetsTheLineVariantAndChecksTheStation) {
  OpenConnPort();
  std::lock_guard lock(port->KernelLock());
  Start(17, {{17, 5}, {71, 6}});
  EXPECT_EQ(*port->LineVariantAddress(), 1);
  EXPECT_TRUE(raised.empty());
  Start(17, {{17, 6}, {71, 6}});
  EXPECT_EQ(raised, (Raised{{10023, 0}}));
}

TEST_F(ConnModuleTest, TokenLinkRepliesCompleteAndDeliver) {
  StartBare(17);
  for (bool byteByByte : {false, true}) {
    WORD out[2] = {};
    PlcRequest r = Read(11, 0, 2);
    r.pData = reinterpret_cast<BYTE*>(out);
    SendFresh(r);
    const std::string reply = Reply17(g_stLinkState.stCurrent.wTransaction, Bytes({0x34, 0x12, 0x78, 0x56}));
    EXPECT_EQ(reply.size(), 11u);
    INT result = 0;
    if (byteByByte) {
      for (size_t i = 0; i < reply.size(); ++i) {
        result = Receive(reply.substr(i, 1));
        if (i + 1 < reply.size()) {
          EXPECT_EQ(result, 0) << i;
        }
      }
    } else {
      result = Receive(reply);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out[0], 0x1234);
    EXPECT_EQ(out[1], 0x5678);
    EXPECT_EQ(GetLinkState(), LINK_IDLE);
  }
  // Structures deliver the word of their sub-element.
  SendFresh(Read(10, 0, 2));
  EXPECT_EQ(Receive(Reply17(g_stLinkState.stCurrent.wTransaction,
                            Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{0x0605, 0x0C0B}));
  SendFresh(Read(80, 0, 1));
  EXPECT_EQ(Receive(Reply17(g_stLinkState.stCurrent.wTransaction, Bytes({1, 2, 3, 4, 5, 6}))), 1);
  EXPECT_EQ(Words(1), (std::vector<WORD>{0x0403}));
  // Writes deliver what they wrote.
  WORD words[2] = {0x1111, 0x2222};
  SendFresh(Write(14, 0, 2, words));
  EXPECT_EQ(Receive(Reply17(g_stLinkState.stCurrent.wTransaction, "")), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{0x1111, 0x2222}));
  WORD on = 1;
  SendFresh(BitWrite(100, 0, 5, &on));
  EXPECT_EQ(Receive(Reply17(g_stLinkState.stCurrent.wTransaction, "")), 1);
  EXPECT_EQ(Words(1), (std::vector<WORD>{0x0020}));
}

TEST_F(ConnModuleTest, TokenLinkBadRepliesAreSentAgainAfterAPauseWithinTheRetries) {
  StartBare(17);
  WORD on = 1;
  struct Case {
    const char* what;
    PlcRequest request;
    WORD tnsOffset;
    int status;
    std::string data;
    INT param;
  };
  const Case cases[] = {
      {"read status", Read(11, 0, 1), 0, 0x10, Bytes({1, 2}), 802},
      {"read transaction", Read(11, 0, 1), 7, 0, Bytes({1, 2}), 803},
      {"read short of its data", Read(11, 0, 2), 0, 0, Bytes({1, 2}), 801},
      {"write status", BitWrite(3, 0, 0, &on), 0, 0x10, "", 805},
      {"write transaction", BitWrite(3, 0, 0, &on), 1, 0, "", 806},
  };
  for (const Case& c : cases) {
    g_stLinkState.nRetryCounter = 0;
    msTimers.clear();
    SendFresh(c.request);
    const WORD tns = g_stLinkState.stCurrent.wTransaction;
    EXPECT_EQ(Receive(Reply17(WORD(tns + c.tnsOffset), c.data, c.status)), 0) << c.what;
    EXPECT_EQ(raised, (Raised{{10001, c.param}})) << c.what;
    EXPECT_EQ(g_stLinkState.bRetryPending, 0) << c.what;
    // Bytes that come in while the resend waits are not read.
    EXPECT_EQ(Receive(Reply17(tns, c.data)), 0) << c.what;
    // Comm message 10000 starts the pause; its end sends the request again.
    EXPECT_EQ(Posted(), std::vector<INT>{10000}) << c.what;
    DriverNotify(10000, 0, 0);
    ASSERT_EQ(msTimers.size(), 1u) << c.what;
    EXPECT_EQ(msTimers[0], (std::array<INT, 3>{10001, 1, 100})) << c.what;
    EXPECT_EQ(g_stLinkState.stCurrent.wTransaction, tns) << c.what;
    DriverNotify(10001, 0, 0);
    EXPECT_EQ(g_stLinkState.stCurrent.wTransaction, WORD(tns + 1)) << c.what;
    EXPECT_EQ(GetLinkState(), (c.request.bKind & 1) ? LINK_WRITE : LINK_READ) << c.what;
    EXPECT_EQ(g_stLinkState.nRetryCounter, 1) << c.what;
    // A second expiry sends nothing more.
    DriverNotify(10001, 0, 0);
    EXPECT_EQ(g_stLinkState.stCurrent.wTransaction, WORD(tns + 1)) << c.what;
  }
  // An overflowing reply is sent again at once.
  SendFresh(Read(11, 0, 1));
  const WORD tns = g_stLinkState.stCurrent.wTransaction;
  EXPECT_EQ(Receive(std::string(1025, '\x01')), 0);
  EXPECT_EQ(raised, (Raised{{10001, 800}}));
  EXPECT_EQ(g_stLinkState.stCurrent.wTransaction, WORD(tns + 1));
  EXPECT_EQ(GetLinkState(), LINK_READ);
  EXPECT_EQ(g_stLinkState.nReceivedLength, 0);
}

TEST_F(ConnModuleTest, TokenLinkPeerThatKeepsRefusingEndsInTheReplyTimeOut) {
  StartBare(17);   // three retries, a time-out of 10 ticks
  SendFresh(Read(11, 0, 1));
  g_stLinkState.nRetryCounter = 0;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    raised.clear();
    Receive(Reply17(g_stLinkState.stCurrent.wTransaction, Bytes({1, 2}), 0x10));
    EXPECT_EQ(raised, (Raised{{10001, 802}})) << attempt;
    if (attempt < 3) {
      EXPECT_EQ(Posted(), std::vector<INT>{10000}) << attempt;
      DriverNotify(10000, 0, 0);
      DriverNotify(10001, 0, 0);
    } else {
      // The retries are spent: no resend, the request waits for the time-out.
      EXPECT_TRUE(Posted().empty());
    }
  }
  const WORD tns = g_stLinkState.stCurrent.wTransaction;
  raised.clear();
  logged.clear();
  for (int tick = 0; tick < 11; ++tick) PlcReplyTimeoutTick();
  TicksOfQuiet();
  EXPECT_EQ(raised, (Raised{{10000, 0}}));
  EXPECT_EQ(logged, std::vector<INT>{1});   // the request failed, then went out again
  EXPECT_EQ(g_stLinkState.stCurrent.wTransaction, WORD(tns + 1));
}

TEST_F(ConnModuleTest, TokenLinkPauseRunsOnTheKernelTimers) {
  StartBare(17);
  InstallKernelTimers();
  TimerMsTableReset();
  SendFresh(Read(11, 0, 1));
  const WORD tns = g_stLinkState.stCurrent.wTransaction;
  Receive(Reply17(tns, Bytes({1, 2}), 0x10));
  EXPECT_EQ(Posted(), std::vector<INT>{10000});
  DriverNotify(10000, 0, 0);
  const DWORD start = host.clock.TickCount();
  for (int ms = 1; ms < 100; ++ms) {
    host.clock.Advance(1);
    Tick1ms();
    ASSERT_EQ(GetPriorityQueueCount(), 0) << ms;
  }
  host.clock.Advance(1);
  Tick1ms();
  EXPECT_EQ(host.clock.TickCount() - start, 100u);
  ASSERT_EQ(GetPriorityQueueCount(), 1);
  const ObjectMessage m = PopObjectMessage();
  EXPECT_EQ(m.nWindow, 10001);
  DriverNotify(m.nWindow, m.nEvent, m.lData);
  EXPECT_EQ(g_stLinkState.stCurrent.wTransaction, WORD(tns + 1));
}

// A read, a bit write and a refused read sent again, with a scripted PLC through the port.
TEST_F(ConnModuleTest, TokenLinkReadsAndWritesWithAScriptedPlc) {
  OpenConnPort();
  {
    std::lock_guard lock(port->KernelLock());
    StartBare(17);
  }
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  peer.Expect(Bytes({1, 1, 9, 0x0F, 0, 0, 0, 0xA1, 4, 7, 0x89, 5}), Reply17(0, Bytes({0x34, 0x12, 0x78, 0x56})));
  peer.Expect(Bytes({1, 1, 14, 0x0F, 0, 1, 0, 0xAB, 2, 3, 0x85, 2, 0, 0x00, 0x80, 0xFF, 0xFF}), Reply17(1, ""));
  peer.Expect(Bytes({1, 1, 9, 0x0F, 0, 2, 0, 0xA1, 2, 7, 0x89, 0}), Reply17(2, Bytes({0, 0}), 0x10));
  peer.Start();
  WORD out[2] = {};
  PlcRequest read = Read(11, 5, 2);
  read.pData = reinterpret_cast<BYTE*>(out);
  EXPECT_TRUE(Exchange(read));
  WORD on = 1;
  EXPECT_TRUE(Exchange(BitWrite(3, 2, 15, &on)));
  WORD again = 0;
  PlcRequest refused = Read(11, 0, 1);
  refused.pData = reinterpret_cast<BYTE*>(&again);
  Queue(refused);
  ASSERT_TRUE(peer.AwaitDone(5000)) << Hex(peer.Received());
  // The status error posts comm message 10000 once the reply is in.
  ASSERT_TRUE(record.WaitUntil([&](PortRecord&) { return messageWaiting.load(); }));
  peer.Stop();
  hmi::test::ScriptedPeer second(pty_.MasterFd());
  second.Expect(Bytes({1, 1, 9, 0x0F, 0, 3, 0, 0xA1, 2, 7, 0x89, 0}), Reply17(3, Bytes({0xCD, 0xAB})));
  second.Start();
  {
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(raised, (Raised{{10001, 802}}));
    idle = false;
    EXPECT_EQ(Posted(), std::vector<INT>{10000});
    DriverNotify(10000, 0, 0);
    DriverNotify(10001, 0, 0);
  }
  ASSERT_TRUE(second.AwaitDone(5000)) << Hex(second.Received());
  ASSERT_TRUE(record.WaitUntil([&](PortRecord&) { return idle.load(); }));
  second.Stop();
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(out[0], 0x1234);
  EXPECT_EQ(out[1], 0x5678);
  EXPECT_EQ(again, 0xABCD);
}

// ---- Type 19: variable-frame jobs ----

namespace {

// 0x68, the length twice, 0x68, the body, its 8-bit sum and 0x16.
std::string Frame19(const std::string& body) {
  return Bytes({0x68, int(body.size()), int(body.size()), 0x68}) + body + Bytes({int(Sum(body)), 0x16});
}
// The job header from the destination up to the item's address block.
const std::string kJob19 = Bytes({0x02, 0x00, 0x6C, 0x32, 0x01, 0x03, 0x00, 0xA1, 0xA1, 0x00, 0x0E});
const std::string kPoll19 = Bytes({0x10, 0x02, 0x00, 0x5C, 0x5E, 0x16});
const std::string kAck19 = Bytes({0xE5});
// The PLC's result of a read: 21 bytes of header, then the data.
std::string ReadResult19(const std::string& data) {
  return Frame19(Bytes({0x00, 0x02, 0x08, 0x32, 0x03, 0x00, 0x00, 0xA1, 0xA1, 0x00, 0x02, 0x00, int(data.size() + 4),
                        0x00, 0x00, 0x04, 0x01, 0xFF, 0x04, 0x00, int(data.size() * 8)}) + data);
}
// The PLC's result of a write: byte 21 is the item's return code.
std::string WriteResult19(int code = 0xFF) {
  return Frame19(Bytes({0x00, 0x02, 0x08, 0x32, 0x03, 0x00, 0x00, 0xA1, 0xA1, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00,
                        0x05, 0x01, code}));
}

}  // namespace

TEST_F(ConnModuleTest, JobFramesByteForByte) {
  StartBare(19);
  const ProtocolModule* m = FindProtocolModule(19);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->bBuilt);
  EXPECT_EQ(QueryPortMode(), 2);
  EXPECT_EQ(g_dwPlcByteOrder, 1u);
  for (INT type : {1, 2, 3, 4, 11}) EXPECT_EQ(g_stLinkState.anMaxWriteWords[type], 15) << type;
  // A read of 4 words of device type 11 at address 10.
  Send(Read(11, 10, 4));
  const std::string example = Bytes({0x68, 0x1B, 0x1B, 0x68, 0x02, 0x00, 0x6C, 0x32, 0x01, 0x03, 0x00, 0xA1, 0xA1, 0x00,
                                     0x0E, 0x00, 0x00, 0x04, 0x01, 0x12, 0x0A, 0x10, 0x02, 0x00, 0x08, 0x00, 0x01, 0x84,
                                     0x00, 0x00, 0xA0});
  EXPECT_EQ(Sent(), Hex(example + Bytes({int(Sum(example.substr(4))), 0x16})));
  EXPECT_EQ(g_stLinkState.nTransmitLength, 33);

  WORD on = 1;
  WORD words[2] = {0x1234, 0xABCD};
  const std::string item = Bytes({0x12, 0x0A, 0x10});
  struct Case {
    PlcRequest request;
    std::string frame;   // empty: nothing sent
  };
  const Case cases[] = {
      {Read(1, 0, 1), Frame19(kJob19 + Bytes({0, 0, 4, 1}) + item + Bytes({2, 0, 2, 0, 0, 0x81, 0, 0, 0}))},
      {Read(4, 0x1000, 2), Frame19(kJob19 + Bytes({0, 0, 4, 1}) + item + Bytes({2, 0, 4, 0, 1, 0x84, 0x01, 0, 0}))},
      {BitWrite(2, 3, 5, &on),
       Frame19(kJob19 + Bytes({0, 5, 5, 1}) + item + Bytes({1, 0, 1, 0, 0, 0x82, 0, 0, 0x35, 0, 3, 0, 1, 1}))},
      {BitWrite(4, 2, 3, &on),
       Frame19(kJob19 + Bytes({0, 6, 5, 1}) + item + Bytes({2, 0, 2, 0, 1, 0x84, 0, 0, 0x20, 0, 4, 0, 0x10, 8, 0}))},
      {Write(11, 1, 2, words), Frame19(kJob19 + Bytes({0, 8, 5, 1}) + item +
                                       Bytes({2, 0, 4, 0, 1, 0x84, 0, 0, 0x10, 0, 4, 0, 0x20, 0x34, 0x12, 0xCD, 0xAB}))},
      {Read(5, 0, 1), ""},
      {Read(12, 0, 1), ""},
  };
  for (const Case& c : cases) {
    SendFresh(c.request);
    EXPECT_EQ(Sent(), Hex(c.frame)) << int(c.request.bDeviceType);
    EXPECT_EQ(GetLinkState(), c.frame.empty() ? LINK_IDLE : (c.request.bKind & 1) ? LINK_WRITE : LINK_READ);
  }
  EXPECT_EQ(Frame19(kJob19 + Bytes({0, 8, 5, 1}) + item +
                    Bytes({2, 0, 4, 0, 1, 0x84, 0, 0, 0x10, 0, 4, 0, 0x20, 0x34, 0x12, 0xCD, 0xAB})).size(), 2u * 2 + 37);
}

TEST_F(ConnModuleTest, JobFrameAcknowledgedThenPolledForTheResult) {
  StartBare(19);
  for (bool byteByByte : {false, true}) {
    auto feed = [&](const std::string& bytes) {
      if (!byteByByte) return Receive(bytes);
      INT result = 0;
      for (char c : bytes) result = Receive(std::string(1, c));
      return result;
    };
    WORD out[2] = {};
    PlcRequest r = Read(11, 0, 2);
    r.pData = reinterpret_cast<BYTE*>(out);
    SendFresh(r);
    EXPECT_EQ(feed(kAck19), 0);
    EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
    EXPECT_EQ(g_stModuleState.nTxSentLength, 6);
    EXPECT_EQ(feed(ReadResult19(Bytes({0x12, 0x34, 0x56, 0x78}))), 1);
    // As they lie: the byte-order flag swaps them on delivery to the objects.
    EXPECT_EQ(out[0], 0x3412);
    EXPECT_EQ(out[1], 0x7856);
    EXPECT_EQ(GetLinkState(), LINK_IDLE);
    EXPECT_EQ(g_stLinkState.nProtocolStep, 0);
  }
  WORD on = 1;
  SendFresh(BitWrite(3, 0, 6, &on));
  Receive(kAck19);
  EXPECT_EQ(Receive(WriteResult19()), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x0040});
  WORD words[2] = {5, 6};
  SendFresh(Write(11, 0, 2, words));
  Receive(kAck19);
  EXPECT_EQ(Receive(WriteResult19()), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{5, 6}));
}

TEST_F(ConnModuleTest, JobFrameBadAnswersAreRetriedWithTheirMessages) {
  StartBare(19);
  std::string badSum = ReadResult19(Bytes({1, 2}));
  badSum[badSum.size() - 2] ^= 1;
  std::string notStart = ReadResult19(Bytes({1, 2}));
  notStart[0] = 0x10;
  std::string badWriteSum = WriteResult19();
  badWriteSum[22] ^= 1;
  WORD on = 1;
  struct Case {
    const char* what;
    PlcRequest request;
    bool acknowledged;
    std::string answer;
    INT param;
  };
  const Case cases[] = {
      {"no short acknowledgement", Read(11, 0, 1), false, Bytes({0x10, 0x02}), 1204},
      {"read sum", Read(11, 0, 1), true, badSum, 1200},
      {"read without 0x68", Read(11, 0, 1), true, notStart, 1200},
      {"write sum", BitWrite(1, 0, 0, &on), true, badWriteSum, 1201},
      {"write refused", BitWrite(1, 0, 0, &on), true, WriteResult19(0x05), 1202},
      {"overflow", Read(11, 0, 1), true, std::string(1025, '\x68'), 1203},
  };
  for (const Case& c : cases) {
    SendFresh(c.request);
    if (c.acknowledged) Receive(kAck19);
    EXPECT_EQ(Receive(c.answer), 0) << c.what;
    EXPECT_EQ(raised, (Raised{{10001, c.param}})) << c.what;
    EXPECT_EQ(g_stLinkState.bRetryPending, 1) << c.what;
  }
  // A time-out while polling: the request starts again with its job.
  SendFresh(Read(11, 0, 1));
  const std::string job = Sent();
  Receive(kAck19);
  ASSERT_EQ(g_stLinkState.nProtocolStep, 1);
  for (INT i = 0; i < 12 && g_stLinkState.nProtocolStep != 0; ++i) PlcReplyTimeoutTick();
  EXPECT_EQ(g_stLinkState.nProtocolStep, 0);
  TicksOfQuiet();
  EXPECT_EQ(Sent(), job);
  EXPECT_EQ(g_stModuleState.nTxSentLength, 33);
}

TEST_F(ConnModuleTest, JobFramePausesAreTimersAndNothingIsReadMeanwhile) {
  StartBare(19, {{83, 5}, {84, 7}});
  WORD out = 0;
  PlcRequest r = Read(11, 0, 1);
  r.pData = reinterpret_cast<BYTE*>(&out);
  g_stModuleState.nTxSentLength = 0;
  SendFresh(r);
  // The job waits for its pause with the link busy.
  EXPECT_EQ(GetLinkState(), LINK_READ);
  EXPECT_EQ(g_stModuleState.nTxSentLength, 0);
  ASSERT_EQ(msTimers.size(), 1u);
  EXPECT_EQ(msTimers[0], (std::array<INT, 3>{10002, 1, 5}));
  EXPECT_EQ(Receive(kAck19), 0);
  EXPECT_EQ(g_stLinkState.nProtocolStep, 0);
  DriverNotify(10002, 0, 0);
  EXPECT_EQ(g_stModuleState.nTxSentLength, 33);
  // The acknowledgement starts the poll's pause.
  EXPECT_EQ(Receive(kAck19), 0);
  ASSERT_EQ(msTimers.size(), 2u);
  EXPECT_EQ(msTimers[1], (std::array<INT, 3>{10003, 1, 7}));
  EXPECT_EQ(g_stLinkState.nProtocolStep, 0);
  EXPECT_EQ(Receive(ReadResult19(Bytes({1, 2}))), 0);
  DriverNotify(10003, 0, 0);
  EXPECT_EQ(g_stModuleState.nTxSentLength, 6);
  EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
  DriverNotify(10003, 0, 0);   // a late expiry does nothing more
  EXPECT_EQ(Receive(ReadResult19(Bytes({1, 2}))), 1);
  EXPECT_EQ(out, 0x0201);
  EXPECT_TRUE(raised.empty());

  // The job's pause counted on the kernel's millisecond timers.
  InstallKernelTimers();
  TimerMsTableReset();
  while (GetPriorityQueueCount() > 0) PopObjectMessage();
  SendFresh(Read(11, 0, 1));
  for (int ms = 1; ms < 5; ++ms) {
    host.clock.Advance(1);
    Tick1ms();
  }
  EXPECT_EQ(GetPriorityQueueCount(), 0);
  host.clock.Advance(1);
  Tick1ms();
  ASSERT_EQ(GetPriorityQueueCount(), 1);
  const ObjectMessage m = PopObjectMessage();
  EXPECT_EQ(m.nWindow, 10002);
  DriverNotify(m.nWindow, 0, 0);
  EXPECT_EQ(g_stModuleState.nTxSentLength, 33);
}

// A read, a word write and a job sent again as it stands (comm message
// 10001), with a scripted PLC through the port.
TEST_F(ConnModuleTest, JobFramesWithAScriptedPlc) {
  OpenConnPort();
  {
    std::lock_guard lock(port->KernelLock());
    StartBare(19);
  }
  const std::string item = Bytes({0x12, 0x0A, 0x10});
  const std::string readJob = Frame19(kJob19 + Bytes({0, 0, 4, 1}) + item + Bytes({2, 0, 4, 0, 1, 0x84, 0, 0, 0x50}));
  const std::string writeJob =
      Frame19(kJob19 + Bytes({0, 6, 5, 1}) + item + Bytes({2, 0, 2, 0, 1, 0x84, 0, 0, 0x60, 0, 4, 0, 0x10, 0xEF, 0xBE}));
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  peer.Expect(readJob, kAck19);
  peer.Expect(kPoll19, ReadResult19(Bytes({0x01, 0x02, 0x03, 0x04})));
  peer.Expect(writeJob, "");
  peer.Start();
  WORD out[2] = {};
  PlcRequest read = Read(11, 5, 2);
  read.pData = reinterpret_cast<BYTE*>(out);
  EXPECT_TRUE(Exchange(read));
  WORD value = 0xBEEF;
  {
    std::lock_guard lock(port->KernelLock());
    idle = false;
    PlcCommandQueuePut(Write(11, 6, 1, &value), 0, 0);
    PlcRequestScheduler(1);
  }
  ASSERT_TRUE(peer.AwaitDone(5000)) << Hex(peer.Received());
  peer.Stop();
  // The PLC stayed silent: the job goes out again as it stands.
  hmi::test::ScriptedPeer again(pty_.MasterFd());
  again.Expect(writeJob, kAck19);
  again.Expect(kPoll19, WriteResult19());
  again.Start();
  {
    std::lock_guard lock(port->KernelLock());
    DriverNotify(10001, 0, 0);
  }
  ASSERT_TRUE(again.AwaitDone(5000)) << Hex(again.Received());
  ASSERT_TRUE(record.WaitUntil([&](PortRecord&) { return idle.load(); }));
  again.Stop();
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(out[0], 0x0201);
  EXPECT_EQ(out[1], 0x0403);
  EXPECT_TRUE(raised.empty());
}
