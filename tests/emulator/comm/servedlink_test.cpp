// The served-memory module of PLC types 24 and 25: the panel's own write
// exchanges (frames worked out here with the test's own DLE doubling and
// XOR), the PLC's frames into the served memory (checked before they are
// acknowledged), the collision of both sides, the forwarding of served-memory
// writes, and exchanges with a scripted PLC through the port.
#include <gtest/gtest.h>

#include "emulator/comm/internalanswer.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/kernel/panelmemory.h"
#include "tests/emulator/comm/framemodulefixture.h"

namespace sp = hmi::sysparam;

namespace {

// The body with DLEs doubled, DLE ETX, and the XOR of everything before it.
std::string Framed(const std::string& body) {
  std::string f;
  for (char c : body) {
    f += c;
    if (c == '\x10') f += c;
  }
  f += "\x10\x03";
  BYTE x = 0;
  for (char c : f) x ^= BYTE(c);
  return f + char(x);
}

const std::string STX = "\x02", ACK = "\x06", NAK = "\x15";

class ServedLinkTest : public FrameModuleTest {
 protected:
  // A served memory of 16 words and 64 bits.
  void Begin(BYTE type) { Start(type, {{sp::kServedWords, 16}, {sp::kServedBits, 64}}); }
  static WORD Served(INT n) { return ServedWordAddress(n) ? *ServedWordAddress(n) : 0xDEAD; }
  static BYTE ServedBits(INT byte) { return ServedBitByteAddress(byte) ? *ServedBitByteAddress(byte) : 0xEE; }
};

}  // namespace

TEST_F(ServedLinkTest, PanelWritesThroughItsOwnExchange) {
  for (INT id : {24, 25}) {
    const ProtocolModule* m = FindProtocolModule(id);
    ASSERT_TRUE(m && m->bBuilt) << id;
    EXPECT_EQ(m->pfnTimeoutHook, ServedLinkTimeoutHook);
  }
  Begin(24);
  EXPECT_EQ(g_nByteWiseReceive, 1);
  EXPECT_EQ(g_stLinkHooks.pfnServedMemoryWritten, ServedMemoryForward);
  // Eight words: the byte count 0x10 goes twice, and so does a data byte 0x10.
  WORD words[8] = {0x1234, 0x0010, 3, 4, 5, 6, 7, 8};
  Send(Write(9, 3, 8, words, 1));
  EXPECT_EQ(GetLinkState(), LINK_READ);
  EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
  EXPECT_EQ(Receive("x"), 0);   // anything but ACK is ignored
  EXPECT_EQ(Receive(ACK), 0);
  std::string body = Bytes({1, 3, 0, 0x10});
  for (WORD w : words) body += Bytes({w & 0xFF, w >> 8});
  EXPECT_EQ(Sent(), Hex(Framed(body)));
  EXPECT_NE(Sent().find("03 00 10 10 34 12 10 10 00"), std::string::npos);
  EXPECT_EQ(g_stLinkState.nProtocolStep, 2);
  EXPECT_EQ(Receive(NAK), 0);   // ignored at step 2
  EXPECT_EQ(Receive(ACK), 1);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_EQ(Words(8), std::vector<WORD>(words, words + 8));
  EXPECT_EQ(requestsDown, std::vector<INT>{0});   // it ends as the write it is

  // A bit: 16 x address + bit number, value 1 or 0.
  BYTE on[2] = {1, 0};
  Send(BitWrite(1, 2, 5, on));
  EXPECT_EQ(Receive(ACK), 0);
  EXPECT_EQ(Sent(), Hex(Framed(Bytes({2, 0x25, 0, 1}))));
  EXPECT_EQ(Receive(ACK), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{1 << 5});

  // The PLC refuses the STX: the retry, without a message.
  Send(Write(9, 0, 1, words));
  EXPECT_EQ(Receive(NAK), 0);
  EXPECT_TRUE(g_stLinkState.bRetryPending);
  EXPECT_TRUE(raised.empty());
  ClearRetry();
  // Device types other than 1 and 9 get no frame; every byte is ignored.
  Send(Write(11, 0, 1, words));
  g_stLinkState.nTransmitLength = 0;
  EXPECT_EQ(Receive(ACK + NAK + STX), 0);
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
  EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
}

TEST_F(ServedLinkTest, PlcFramesAreCheckedBeforeTheyAreWritten) {
  Begin(24);
  // The PLC opens while the link is idle: the scheduler is held until its frame ends.
  EXPECT_EQ(Receive(STX), 0);
  EXPECT_EQ(GetLinkState(), LINK_READ);
  EXPECT_TRUE(g_stPlcQueues.bClosing);
  EXPECT_EQ(Receive(Framed(Bytes({2, 5, 0, 1}))), 1);
  EXPECT_EQ(ServedBits(0), 0x20);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_FALSE(g_stPlcQueues.bClosing);
  EXPECT_EQ(g_stLinkState.stCurrent.nWindow, -1);

  // Words with a DLE in the data; a bad check byte, a cut count and an
  // address outside the served words are refused and written nowhere.
  EXPECT_EQ(Receive(STX), 0);
  std::string bad = Framed(Bytes({1, 2, 0, 4, 0x34, 0x12, 0x10, 0}));
  bad.back() = char(bad.back() ^ 1);
  EXPECT_EQ(Receive(bad), 0);
  EXPECT_EQ(Receive(Framed(Bytes({1, 2, 0, 6, 0x34, 0x12, 0x10, 0}))), 0);
  EXPECT_EQ(Receive(Framed(Bytes({1, 15, 0, 4, 1, 0, 2, 0}))), 0);
  EXPECT_EQ(Receive(Framed(Bytes({2, 64, 0, 1}))), 0);
  EXPECT_EQ(Served(2), 0);
  EXPECT_EQ(Served(15), 0);
  EXPECT_EQ(GetLinkState(), LINK_READ);
  EXPECT_EQ(Receive(Framed(Bytes({1, 2, 0, 4, 0x34, 0x12, 0x10, 0}))), 1);
  EXPECT_EQ(Served(2), 0x1234);
  EXPECT_EQ(Served(3), 0x0010);
  EXPECT_TRUE(raised.empty());

  // A PLC that never ends its frame: the time-out hook lets the scheduler go again.
  EXPECT_EQ(Receive(STX + Bytes({1, 2})), 0);
  EXPECT_TRUE(g_stPlcQueues.bClosing);
  ServedLinkTimeoutHook();
  EXPECT_FALSE(g_stPlcQueues.bClosing);
  // A closing flag the emulator set is left alone.
  SetLinkState(LINK_IDLE);
  g_stPlcQueues.bClosing = true;
  EXPECT_EQ(Receive(STX), 0);
  ServedLinkTimeoutHook();
  EXPECT_TRUE(g_stPlcQueues.bClosing);
  g_stPlcQueues.bClosing = false;
}

TEST_F(ServedLinkTest, OnlyType25YieldsWhenBothStartAtOnce) {
  WORD value = 0x0102;
  for (BYTE type : {BYTE(24), BYTE(25)}) {
    Begin(type);
    PlcCommandQueueReset();
    Send(Write(9, 1, 1, &value));
    EXPECT_EQ(Receive(STX), 0);
    if (type == 24) {
      EXPECT_EQ(PlcCommandQueueCount(), 0);
      EXPECT_EQ(Receive(ACK), 0);   // the exchange goes on
      EXPECT_EQ(Receive(ACK), 1);
      continue;
    }
    // Type 25 answers the PLC, takes its frame, and sends its write again afterwards.
    EXPECT_EQ(PlcCommandQueueCount(), 1);
    EXPECT_EQ(Receive(Framed(Bytes({1, 0, 0, 2, 7, 0}))), 1);
    EXPECT_EQ(Served(0), 7);
    const PlcRequest& again = g_stLinkState.stCurrent;
    EXPECT_EQ(PlcCommandQueueCount(), 0);
    EXPECT_EQ(GetLinkState(), LINK_READ);
    EXPECT_EQ(again.bDeviceType, 9);
    EXPECT_EQ(again.nAddress, 1);
    EXPECT_EQ(Receive(ACK), 0);
    EXPECT_EQ(Sent(), Hex(Framed(Bytes({1, 1, 0, 2, 2, 1}))));
    EXPECT_EQ(Receive(ACK), 1);
    EXPECT_EQ(Words(1), std::vector<WORD>{0x0102});
  }
}

TEST_F(ServedLinkTest, ServedMemoryWritesAreForwarded) {
  Begin(24);
  WORD words[2] = {0x1111, 0x2222};
  BYTE on = 1;
  openList.push_back(5);
  ServedMemoryForward(123, 3, 2, reinterpret_cast<BYTE*>(words));
  openList.clear();   // the system-message window closed: the write goes as the system's own
  ServedMemoryForward(122, 4, 9, &on);
  ServedMemoryForward(121, 0, 1, &on);
  ASSERT_EQ(PlcCommandQueueCount(), 2);
  PlcRequest w = TakeNextRequest();
  EXPECT_EQ(w.nWindow, 5);
  EXPECT_EQ(w.bKind, 1);
  EXPECT_EQ(w.bTarget, 1);
  EXPECT_EQ(w.bAccess, 1);
  EXPECT_EQ(w.bDeviceType, 9);
  EXPECT_EQ(w.nAddress, 3);
  EXPECT_EQ(w.nCount, 2);
  EXPECT_EQ(Hex(w.pData, 4), "11 11 22 22");
  PlcRequest b = TakeNextRequest();
  EXPECT_EQ(b.nWindow, -1);
  EXPECT_EQ(b.bAccess, 0);
  EXPECT_EQ(b.bDeviceType, 1);
  EXPECT_EQ(b.nAddress, 4);
  EXPECT_EQ(b.nCount, 9);
  EXPECT_EQ(Hex(b.pData, 2), "01 00");
  // An object writing served word 3 through the panel's own memory service.
  openList.push_back(5);
  PlcRequest own = Write(123, 3, 1, words);
  own.bTarget = 0;
  ServeInternalRequest(own);
  ASSERT_EQ(PlcCommandQueueCount(), 1);
  const PlcRequest forwarded = TakeNextRequest();
  EXPECT_EQ(forwarded.bDeviceType, 9);
  EXPECT_EQ(forwarded.nAddress, 3);
  EXPECT_EQ(forwarded.nWindow, 5);
  // Off-line, nothing goes to the PLC.
  g_bOfflineSimulation = 1;
  ServedMemoryForward(123, 3, 2, reinterpret_cast<BYTE*>(words));
  g_bOfflineSimulation = 0;
  EXPECT_EQ(PlcCommandQueueCount(), 0);
}

TEST_F(ServedLinkTest, ScriptedPlcExchanges) {
  UseParameters(24);
  OpenPort();
  WORD value = 0x0010;
  Converse(Write(9, 2, 1, &value), {{STX, ACK}, {Framed(Bytes({1, 2, 0, 2, 0x10, 0})), ACK}});
  // The PLC opens an exchange of its own and writes a served word.
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  peer.Expect(ACK, Framed(Bytes({1, 1, 0, 2, 0xCD, 0xAB})));
  peer.Expect(ACK, "");
  peer.Start();
  {
    std::lock_guard lock(port->KernelLock());
    Begin(25);
    idle = false;
  }
  peer.Send(STX);
  EXPECT_TRUE(peer.AwaitDone(5000)) << Hex(peer.Received());
  EXPECT_TRUE(record.WaitUntil([this](PortRecord&) { return idle.load(); }));
  peer.Stop();
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(Served(1), 0xABCD);
  EXPECT_FALSE(g_stPlcQueues.bClosing);
}
