/*
 * Checks the state of the link to the PLC and what hangs on it: the panel device query, the touch
 * lock, the follow-up to a re-attach, key tones, and requests from drivers and the network. Each
 * test resets the connection, panel device and network state on top of the panel fixture. The fake
 * link holds the command queue and link state and counts the calls made to it, while system
 * messages arrive in raised. Both add up during a test unless cleared, so the expected counts
 * depend on the steps before them.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"
#include "tests/emulator/kernel/panelfixture.h"

namespace sp = hmi::sysparam;

namespace {

class PlcConnectionTest : public PanelFixture {
 protected:
  // These three states are reached through free functions rather than fixture members, so they are
  // reset here to keep one test from affecting the next.
  void SetUp() override {
    PanelFixture::SetUp();
    PlcConnectionReset();
    PanelDeviceReset();
    NetworkStateReset();
  }
  // A panel's answer to the query: ACK, the information block, its sum.
  static std::vector<BYTE> Reply(DWORD model, DWORD version, bool goodSum = true) {
    // Byte 0 is the ACK, bytes 1 to 256 the information block and byte 257 its sum. Model and
    // version sit at offsets 4 and 8 of the block, low byte first.
    std::vector<BYTE> reply(kPanelDeviceReplySize, 0);
    reply[0] = 0x06;
    for (INT i = 0; i < 4; ++i) {
      reply[1 + 4 + i] = BYTE(model >> (8 * i));
      reply[1 + 8 + i] = BYTE(version >> (8 * i));
    }
    // A non-zero byte far from both fields, so that a sum over just the start of the block comes
    // out wrong.
    reply[1 + 100] = 0x5A;
    // The sum leaves out the ACK and is kept to eight bits at each step.
    const BYTE sum = std::accumulate(reply.begin() + 1, reply.begin() + 257, BYTE(0),
                                     [](BYTE a, BYTE b) { return BYTE(a + b); });
    reply[257] = goodSum ? sum : BYTE(sum + 1);
    return reply;
  }
};

TEST_F(PlcConnectionTest, PanelDeviceReplies) {
  struct Case {
    DWORD model;
    DWORD version;
    WORD panelModel;
    BYTE update;
    DWORD index;
  };
  // With model 3, version 0x1001 needs an update and gives index 3, while 0x1002 needs none.
  // Version 0 needs an update too, but its index follows the panel model parameter: 0 for
  // parameter 0, and 1 for parameter 2.
  for (const Case& c : {Case{3, 0x1001, 0, 1, 3}, Case{3, 0x1002, 0, 0, 0}, Case{3, 0, 0, 1, 0}, Case{3, 0, 2, 1, 1}}) {
    PanelDeviceReset();
    SetSystemParameterWord(sp::kPanelModel, c.panelModel);
    const std::vector<BYTE> reply = Reply(c.model, c.version);
    // Judged only once the last piece is in.
    EXPECT_FALSE(PanelDeviceReceive(reply.data(), 100));
    EXPECT_FALSE(PanelDeviceReceive(reply.data() + 100, 100));
    EXPECT_TRUE(PanelDeviceReceive(reply.data() + 200, 58));
    EXPECT_EQ(GetBootRomState().bUpdateNeeded, c.update);
    EXPECT_EQ(GetBootRomState().dwModelIndex, c.index);
  }
  const std::vector<BYTE> bad = Reply(3, 0x1001, false);
  // There is no reset before this reply, so the receiver must have started over by itself after
  // the last complete one.
  EXPECT_FALSE(PanelDeviceReceive(bad.data(), INT(bad.size())));
  EXPECT_EQ(raised.back(), (std::pair<INT, INT>{10003, 0}));
  // Far more than the 258 bytes of a reply. It is reported with its own code, 10001, not as a
  // wrong sum.
  std::vector<BYTE> flood(1025, 0);
  EXPECT_FALSE(PanelDeviceReceive(flood.data(), INT(flood.size())));
  EXPECT_EQ(raised.back(), (std::pair<INT, INT>{10001, 305}));
  // Two retries in all, matching the two refused replies.
  EXPECT_EQ(link.CountOf("ScheduleRequestRetry"), 2);
}

TEST_F(PlcConnectionTest, PanelDeviceGivesUpAfterThreeSends) {
  for (INT i = 0; i < 3; ++i) EXPECT_TRUE(PanelDeviceSend());
  EXPECT_EQ(link.CountOf("SendPanelDeviceQuery"), 3);
  EXPECT_EQ(link.linkState, 2);
  EXPECT_FALSE(IsPlcConnected());
  // The fourth call sends no query. It puts the link back to state 0, counts the PLC as connected
  // and runs the request scheduler, so a panel that never answers does not block the link.
  PanelDeviceSend();
  EXPECT_EQ(link.CountOf("SendPanelDeviceQuery"), 3);
  EXPECT_EQ(link.linkState, 0);
  EXPECT_TRUE(IsPlcConnected());
  EXPECT_EQ(link.CountOf("PlcRequestScheduler"), 1);
}

// A re-attach's follow-up, as the operator sees it: the module's connection
// steps queued in front of the writes stay, and so does the second word of
// a write sent in two; the waiting writes and the write in flight go, told
// once with "PLC write error ??? real write is:0" (10025). Reads dropped are
// not told. With bit 9055 the queue survives and nothing is told.
TEST_F(PlcConnectionTest, TouchLockAndAttachFollowUp) {
  // With this bit set and the kernel running, losing the connection locks the touch until
  // SetPlcConnected releases it.
  LocalSetBit(9056, 1);
  KernelRunning = 1;
  PlcRequest connect;
  // Each request gets its own device type, by which the survivors are recognised below.
  connect.bDeviceType = 201;
  PlcRequest second = connect;
  second.bDeviceType = 202;
  PlcRequest write;
  write.bKind = 1;
  write.bDeviceType = 8;
  PlcRequest secondHalf = write;
  secondHalf.bSecondOfTwo = 1;
  secondHalf.bDeviceType = 9;
  // A last argument of 1 puts a request at the front, so the steps are queued in reverse. The
  // queue then reads 201, 202, 9, 8, and dropping the plain write leaves 201, 202, 9.
  link.PlcCommandQueuePut(write, 1, 0);
  link.PlcCommandQueuePut(secondHalf, 2, 1);
  link.PlcCommandQueuePut(second, 0, 1);
  link.PlcCommandQueuePut(connect, 0, 1);
  link.linkState = 2;
  link.inFlightDeviceType = 8;
  ResetPlcConnected();
  EXPECT_TRUE(IsTouchLocked());
  EXPECT_FALSE(IsPlcConnected());
  raised.clear();
  AttachFollowUp();
  std::vector<BYTE> left;
  for (const QueuedPlcRequest& q : link.queued) left.push_back(q.stRequest.bDeviceType);
  EXPECT_EQ(left, (std::vector<BYTE>{201, 202, 9}));
  EXPECT_EQ(link.linkState, 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10025, 0}}));
  link.queued.clear();
  link.responseErrors = 5;
  SetPlcConnected();
  EXPECT_FALSE(IsTouchLocked());
  EXPECT_EQ(link.responseErrors, 0u);

  // Only a write in flight, or only a queued write, is told; reads are not.
  struct Case {
    BYTE state;
    BYTE queuedKind;
    bool told;
  };
  // State 2 stands for a write in flight and kind 1 for a queued write; either one alone is enough
  // for a report. State 1 with a queued read is dropped silently.
  for (const Case& c : {Case{2, 0, true}, Case{0, 1, true}, Case{0, 0, false}, Case{1, 0, false}}) {
    PlcRequest queued;
    queued.bKind = c.queuedKind;
    queued.bDeviceType = 8;
    link.PlcCommandQueuePut(queued, c.queuedKind, 0);
    link.linkState = c.state;
    raised.clear();
    ResetPlcConnected();
    AttachFollowUp();
    EXPECT_TRUE(link.queued.empty());
    EXPECT_EQ(raised.size(), c.told ? 1u : 0u) << int(c.state) << " " << int(c.queuedKind);
  }

  // With bit 9055 the queue survives a re-attach.
  LocalSetBit(9055, 1);
  link.PlcCommandQueuePut(write, 1, 0);
  link.linkState = 2;
  raised.clear();
  ResetPlcConnected();
  AttachFollowUp();
  EXPECT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.linkState, 2);
  EXPECT_TRUE(raised.empty());
  // One drop comes from the first re-attach and four from the cases; the one with bit 9055 set
  // adds none.
  EXPECT_EQ(link.CountOf("DropWaitingCommands"), 5);
}

TEST_F(PlcConnectionTest, ClickAndRejectTones) {
  // The buzzer parameter is still off here, so neither call sounds.
  KeyClick();
  KeyReject();
  EXPECT_TRUE(host.tones.empty());
  SetSystemParameterByte(sp::kBuzzer, 1);
  SetSystemParameterByte(sp::kTouchMessages, 1);   // window 2 closed: no message
  KeyClick();
  EXPECT_EQ(host.tones, (std::vector<std::pair<DWORD, DWORD>>{{800, 30}}));
  host.tones.clear();
  const DWORD before = host.clock.TickCount();
  KeyReject();
  EXPECT_EQ(host.tones, (std::vector<std::pair<DWORD, DWORD>>{{800, 20}, {800, 20}}));
  // The rejection takes 80 ticks of the fake clock in all, twice the length of its two 20 ms
  // tones.
  EXPECT_EQ(host.clock.TickCount() - before, 80u);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(PlcConnectionTest, DriverRequests) {
  const WORD one = 0x1234;
  // The station is cut to its low byte: 0x103 arrives as 3.
  EXPECT_TRUE(DriverQueueRequest(0, 0x103, 8, 100, 1, reinterpret_cast<const BYTE*>(&one)));
  const WORD block[3] = {1, 2, 3};
  EXPECT_TRUE(DriverQueueRequest(1, 2, 8, 200, 3, reinterpret_cast<const BYTE*>(block)));
  // For a word type a count of 40 would mean 80 bytes, far more than the six that block holds.
  EXPECT_TRUE(DriverQueueRequest(1, 2, 0, 200, 40, reinterpret_cast<const BYTE*>(block)));   // bit type: 4 bytes
  EXPECT_TRUE(DriverQueueRequest(5, 2, 8, 200, 3, nullptr));
  // A word write of more than a 16-bit count is not queued: no area holds it.
  const std::vector<WORD> huge(0x10000, 7);
  EXPECT_TRUE(DriverQueueRequest(1, 2, 8, 200, 0x10000, reinterpret_cast<const BYTE*>(huge.data())));
  // Five calls returned true but three requests are queued, so the result does not tell whether
  // something was queued.
  ASSERT_EQ(link.queued.size(), 3u);
  const QueuedPlcRequest& first = link.queued[0];
  EXPECT_EQ(first.stRequest.nWindow, -1);
  EXPECT_EQ(first.stRequest.wStation, 3);
  EXPECT_EQ(first.stRequest.bAccess, 1);
  EXPECT_EQ(first.nKind, 1);
  EXPECT_EQ(first.abData[0] | (first.abData[1] << 8), 0x1234);
  // Words are laid out low byte first, so the third word starts at byte 4.
  EXPECT_EQ(link.queued[1].abData[4], 3);
  EXPECT_EQ(link.queued[2].stRequest.bAccess, 0);
}

TEST_F(PlcConnectionTest, NetworkRequestHandOver) {
  // The parameter is set before NetworkRoleInit, which takes the role from it.
  SetSystemParameterByte(sp::kNetworkRole, 2);
  NetworkRoleInit();
  EXPECT_EQ(GetNetworkRole(), 2);
  RemoteRequest& remote = WaitingRemoteRequest();
  // Filling the waiting record makes the request pending, and taking it ends that, so it is handed
  // over once. The values 4, 300, 7 and 9 come back as count, address, station and sequence.
  remote = {1, 1, 121, 4, 300, 7, 9, 0x55, 0, 0};
  EXPECT_EQ(IsNetworkRequestPending(), 1);
  const PlcRequest r = TakeNetworkRequest();
  EXPECT_EQ(IsNetworkRequestPending(), 0);
  EXPECT_EQ(r.bKind, 3);
  EXPECT_EQ(r.bTarget, 1);
  EXPECT_EQ(r.bAccess, 1);
  EXPECT_EQ(r.nAddress, 300);
  EXPECT_EQ(r.nCount, 4);
  EXPECT_EQ(r.wStation, 7);
  EXPECT_EQ(r.bSequence, 9);
  EXPECT_NE(r.pData, nullptr);
}

TEST_F(PlcConnectionTest, DriverStartError) {
  CheckDriverStartError();
  EXPECT_TRUE(raised.empty());
  // An error state of 0 raised nothing above; 1 is reported as 10004 with 10013 as its parameter.
  link.driverStartError = 1;
  CheckDriverStartError();
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10004, 10013}}));
}

}  // namespace
