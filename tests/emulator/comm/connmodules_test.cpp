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

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "tests/emulator/comm/frametext.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/support/scriptedpeer.h"

namespace sp = hmi::sysparam;

namespace {

using Raised = std::vector<std::pair<INT, INT>>;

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
      s_record->Add('S');
      return TRUE;
    });
  }
  void Start(BYTE type, std::map<DWORD, BYTE> more = {}) {
    std::map<DWORD, BYTE> p = {{sp::kPlcType, type}, {sp::kReplyTimeout, 10}, {sp::kRetryCount, 3}, {17, 1}};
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
  {
    std::lock_guard lock(port->KernelLock());
    PlcCommandQueuePut(r, 0, 0);
    PlcRequestScheduler(1);
  }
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
    DriverNotify(kRetryTimerOwner, 0, 0);
  }
  ASSERT_TRUE(again.AwaitDone(5000)) << Printable(again.Received());
  ASSERT_TRUE(record.WaitUntil([&](PortRecord&) { return idle.load(); }));
  again.Stop();
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(out, 0x4321);
}
