// The DF1 full-duplex masters of PLC types 18 and 45: frames checked against
// bytes worked out by hand (with a CRC of the test's own), reply checks and
// acknowledgements, and exchanges with a scripted PLC on a pseudo-terminal.
#include <gtest/gtest.h>

#include "emulator/comm/netlink.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/objectmessage.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/support/scriptedpeer.h"

namespace sp = hmi::sysparam;

namespace {

// DF1's CRC-16 over the body and ETX, bit by bit.
WORD BodyCrc(const std::string& body) {
  WORD crc = 0;
  std::string all = body + '\x03';
  for (unsigned char c : all) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? WORD((crc >> 1) ^ 0xA001) : WORD(crc >> 1);
  }
  return crc;
}

// DLE STX, the body with DLE doubled, DLE ETX, CRC low and high.
std::string Framed(const std::string& body, int crcFlip = 0) {
  std::string f = Bytes({0x10, 0x02});
  for (char c : body) {
    f += c;
    if (c == '\x10') f += c;
  }
  const WORD crc = WORD(BodyCrc(body) ^ crcFlip);
  return f + Bytes({0x10, 0x03, crc & 0xFF, crc >> 8});
}

class Df1Test : public ModuleTest {
 protected:
  void Start(BYTE type) {
    Parameters({{sp::kPlcType, type}, {sp::kPlcStation, 1}, {sp::kPanelStation, 0}, {sp::kReplyTimeout, 10},
                {sp::kRetryCount, 3}});
    ObjectMessageInit();
    DriverCommInit();
  }
  std::string SentBytes() const {
    return std::string(reinterpret_cast<const char*>(g_stLinkState.abTransmitFrame), size_t(g_stLinkState.nTransmitLength));
  }
  // The reply of the PLC to the request in flight: DST 0, SRC 1, CMD 0x4F.
  static std::string Reply(WORD tns, const std::string& data, int status = 0) {
    return Framed(Bytes({0, 1, 0x4F, status, tns >> 8, tns & 0xFF}) + data);
  }
};

}  // namespace

TEST_F(Df1Test, FullDuplexFrames) {
  Start(18);
  EXPECT_EQ(g_nByteWiseReceive, 1);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[9], 12);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[21], 20);
  Send(Read(11, 0, 1));
  EXPECT_EQ(Sent(), "10 02 01 00 0F 00 00 04 A2 02 07 89 00 00 10 03 6E D3");
  SetLinkState(LINK_IDLE);
  BYTE on[2] = {1, 0};
  WORD words[8] = {0x1010, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    PlcRequest request;
    std::string body;
  };
  const Case cases[] = {
      {Read(7, 5, 8), Bytes({1, 0, 0x0F, 0, 0, 8, 0xA2, 16, 13, 0x85, 5, 0})},
      {Read(20, 1024 + 300, 2), Bytes({1, 0, 0x0F, 0, 0, 12, 0xA2, 4, 1, 0x89, 0xFF, 0x2C, 0x01, 0})},
      {Read(21, 2 * 1030, 2), Bytes({1, 0, 0x0F, 0, 0, 16, 0xA2, 4, 1, 0x8A, 6, 0})},
      {Read(10, 2, 2), Bytes({1, 0, 0x0F, 0, 0, 20, 0xA2, 12, 4, 0x86, 2, 0})},
      {BitWrite(3, 9, 4, on), Bytes({1, 0, 0x0F, 0, 0, 24, 0xAB, 2, 3, 0x85, 9, 0, 0x10, 0, 0xFF, 0xFF})},
      {Write(80, 1, 1, words), Bytes({1, 0, 0x0F, 0, 0, 28, 0xAB, 2, 5, 0x87, 1, 1, 0xFF, 0xFF, 0x10, 0x10})},
      {Write(13, 2, 2, words), Bytes({1, 0, 0x0F, 0, 0, 32, 0xA9, 4, 9, 0x89, 2, 0x10, 0x10, 2, 0})},
  };
  for (const Case& c : cases) {
    Send(c.request);
    EXPECT_EQ(Sent(), Hex(Framed(c.body)));
    SetLinkState(LINK_IDLE);
  }
  EXPECT_TRUE(raised.empty());
  // A structure read beyond 12 is still sent, with its message.
  Send(Read(9, 0, 13));
  EXPECT_EQ(raised, (Raised{{10004, 10103}}));
  // A device type the module does not serve sends nothing.
  SetLinkState(LINK_IDLE);
  g_stLinkState.nTransmitLength = 0;
  Send(Read(12, 0, 1));
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
}

TEST_F(Df1Test, RepliesAreCheckedAcknowledgedAndDelivered) {
  Start(18);
  WORD out[2] = {};
  PlcRequest r = Read(11, 0, 2);
  r.pData = reinterpret_cast<BYTE*>(out);
  Send(r);
  // Data with a DLE in it arrive once.
  g_stModuleState.nTxSentLength = 0;
  EXPECT_EQ(Receive(Reply(4, Bytes({0x10, 0x10, 0x34, 0x12}))), 1);
  EXPECT_EQ(out[0], 0x1010);
  EXPECT_EQ(out[1], 0x1234);
  EXPECT_EQ(g_stModuleState.nTxSentLength, 2);   // DLE ACK
  EXPECT_EQ(GetLinkState(), LINK_IDLE);

  struct Case {
    const char* what;
    std::string reply;
    std::pair<INT, INT> message;
    bool retry;
  };
  const Case cases[] = {
      {"crc", Framed(Bytes({0, 1, 0x4F, 0, 0, 8, 1, 2, 3, 4}), 1), {10003, 1004}, true},
      {"other transaction", Reply(0x99, Bytes({1, 2, 3, 4})), {10001, 1000}, false},
      {"status", Reply(8, Bytes({}), 0x10), {10001, 1001}, true},
      {"short", Reply(8, Bytes({1})), {10001, 1001}, true},
  };
  for (const Case& c : cases) {
    raised.clear();
    g_stLinkState.bRetryPending = 0;
    SetLinkState(LINK_IDLE);
    g_stModuleState.dwDf1Tns = 4;
    Send(r);
    EXPECT_EQ(Receive(c.reply), 0) << c.what;
    EXPECT_EQ(raised, (Raised{c.message})) << c.what;
    EXPECT_EQ(g_stLinkState.bRetryPending, c.retry ? 1 : 0) << c.what;
    EXPECT_EQ(GetLinkState(), LINK_READ) << c.what;
  }
  // The stray frame is acknowledged through comm message 10002.
  ASSERT_GT(GetPriorityQueueCount(), 0);
  const ObjectMessage m = PopObjectMessage();
  EXPECT_EQ(m.nWindow, 10002);
  g_stModuleState.nTxSentLength = 0;
  DriverNotify(10002, 0, 0);
  EXPECT_EQ(g_stModuleState.nTxSentLength, 2);

  // 10001 completes the request in flight.
  g_stLinkState.bRetryPending = 0;
  SetLinkState(LINK_READ);
  DriverNotify(10001, 0, 0);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
}

TEST_F(Df1Test, StrayBytesCancelTheNextSendUntilTheRetry) {
  for (BYTE type : {BYTE(18), BYTE(45)}) {
    Start(type);
    for (const std::string& stray : {Bytes({0x10, 0x05}), Bytes({0x15})}) {
      raised.clear();
      msTimers.clear();
      g_stLinkState.bRetryPending = 0;
      SetLinkState(LINK_IDLE);
      EXPECT_EQ(Receive(stray), 0);
      g_stLinkState.nTransmitLength = 0;
      Send(Read(11, 0, 1));
      EXPECT_EQ(g_stLinkState.nTransmitLength, 0) << int(type);
      EXPECT_EQ(raised, (Raised{{10013, 0}})) << int(type);
      // Sent again when the retry delay runs out.
      ASSERT_EQ(msTimers.size(), 1u);
      EXPECT_EQ(msTimers[0][0], kRetryTimerOwner);
      DriverNotify(kRetryTimerOwner, 0, RetryTimerData());
      EXPECT_GT(g_stLinkState.nTransmitLength, 0) << int(type);
    }
  }
}

TEST_F(Df1Test, OverlongFramesAreDroppedAndTheNextOneTaken) {
  Start(18);
  WORD out = 0;
  PlcRequest r = Read(11, 0, 1);
  r.pData = reinterpret_cast<BYTE*>(&out);
  Send(r);
  EXPECT_EQ(Receive(Bytes({0x10, 0x02}) + std::string(250, '\x22')), 0);
  EXPECT_EQ(Receive(Reply(4, Bytes({0x78, 0x56}))), 1);
  EXPECT_EQ(out, 0x5678);
}

TEST_F(Df1Test, WordRangeFrames) {
  Start(45);
  EXPECT_EQ(g_nByteWiseReceive, 1);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[82], 20);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[21], 32);
  EXPECT_EQ(QueryBitWriteMode(), 1);
  Send(Read(10, 3, 2));
  EXPECT_EQ(Sent(), Hex(Framed(Bytes({1, 0, 0x0F, 0, 0, 1, 1, 0, 0, 2, 0, 0x0F, 0, 4, 3, 2, 4}))));
  SetLinkState(LINK_IDLE);
  Send(Read(82, 10, 4));
  EXPECT_EQ(Sent(), Hex(Framed(Bytes({1, 0, 0x0F, 0, 0, 2, 1, 0, 0, 4, 0, 0x07, 0, 8, 5, 8}))));
  SetLinkState(LINK_IDLE);
  const DWORD value = 0x11223344;
  WORD pair[2];
  std::memcpy(pair, &value, 4);
  Send(Write(21, 2 * 2048 + 600, 2, pair));
  EXPECT_EQ(Sent(), Hex(Framed(Bytes({1, 0, 0x0F, 0, 0, 3, 0, 0, 0, 2, 0, 0x07, 0, 2, 0xFF, 0x2C, 0x01,
                                      0x22, 0x11, 0x44, 0x33}))));
  SetLinkState(LINK_IDLE);
  // Transaction 0x1010 goes out as four DLE bytes.
  g_stModuleState.dwDf1Tns = 0x100F;
  Send(Read(11, 0, 1));
  EXPECT_NE(Sent().find("10 10 10 10"), std::string::npos);
  EXPECT_EQ(Sent(), Hex(Framed(Bytes({1, 0, 0x0F, 0, 0x10, 0x10, 1, 0, 0, 1, 0, 0x07, 0, 7, 0, 2}))));
  SetLinkState(LINK_IDLE);

  // Reading 4 words of device type 82 delivers two values, words swapped.
  WORD out[4] = {};
  PlcRequest r = Read(82, 10, 4);
  r.pData = reinterpret_cast<BYTE*>(out);
  Send(r);
  const WORD tns = g_stLinkState.stCurrent.wTransaction;
  EXPECT_EQ(Receive(Reply(tns, Bytes({1, 2, 3, 4, 5, 6, 7, 8}))), 1);
  EXPECT_EQ(Hex(reinterpret_cast<BYTE*>(out), 8), "03 04 01 02 07 08 05 06");
  // A bit write sends the held word with the bit replaced.
  BYTE on[2] = {1, 0};
  Send(BitWrite(3, 4, 9, on));
  EXPECT_EQ(Sent(), Hex(Framed(Bytes({1, 0, 0x0F, 0, 0x10, 0x12, 0, 0, 0, 1, 0, 0x07, 0, 3, 4, 0x00, 0x02}))));
  EXPECT_EQ(Receive(Reply(0x1012, "")), 1);
  EXPECT_EQ(g_stLinkState.awReplyData[0], 1u << 9);
}

TEST_F(Df1Test, ScriptedPlcAnswersBothModules) {
  OpenPort();
  for (BYTE type : {BYTE(18), BYTE(45)}) {
    {
      std::lock_guard lock(port->KernelLock());
      Start(type);
    }
    hmi::test::ScriptedPeer peer(pty_.MasterFd());
    const std::string request =
        type == 18 ? Bytes({0x10, 0x02, 1, 0, 0x0F, 0, 0, 4, 0xA2, 2, 7, 0x89, 0, 0, 0x10, 0x03, 0x6E, 0xD3})
                   : Framed(Bytes({1, 0, 0x0F, 0, 0, 1, 1, 0, 0, 1, 0, 0x07, 0, 7, 0, 2}));
    const WORD tns = type == 18 ? 4 : 1;
    // The reply comes with a corrupted copy first: it is refused with DLE NAK.
    std::string corrupt = Reply(tns, Bytes({0x10, 0x10, 0x12}));
    corrupt[corrupt.size() - 1] ^= 0x40;
    peer.Expect(request, corrupt);
    peer.Expect(Bytes({0x10, 0x15}), "");
    peer.Start();
    WORD out = 0;
    PlcRequest r = Read(11, 0, 1);
    r.pData = reinterpret_cast<BYTE*>(&out);
    {
      std::lock_guard lock(port->KernelLock());
      raised.clear();
      idle = false;
      PlcCommandQueuePut(r, 0, 0);
      PlcRequestScheduler(1);
    }
    ASSERT_TRUE(peer.AwaitDone(10000)) << Hex(peer.Received());
    peer.Stop();
    {
      std::lock_guard lock(port->KernelLock());
      EXPECT_EQ(raised, (Raised{{10003, 1004}}));
    }
    // The retry sends the request again; now the reply is good and acknowledged.
    hmi::test::ScriptedPeer again(pty_.MasterFd());
    again.Expect(type == 18 ? Framed(Bytes({1, 0, 0x0F, 0, 0, 8, 0xA2, 2, 7, 0x89, 0, 0}))
                            : Framed(Bytes({1, 0, 0x0F, 0, 0, 2, 1, 0, 0, 1, 0, 0x07, 0, 7, 0, 2})),
                 Reply(type == 18 ? 8 : 2, Bytes({0x10, 0x12})));
    again.Expect(Bytes({0x10, 0x06}), "");
    again.Start();
    {
      std::lock_guard lock(port->KernelLock());
      DriverNotify(kRetryTimerOwner, 0, RetryTimerData());
    }
    ASSERT_TRUE(again.AwaitDone(10000)) << Hex(again.Received());
    again.Stop();
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(out, 0x1210);
    EXPECT_EQ(GetLinkState(), LINK_IDLE);
  }
}

// On-line through a panel whose PLC port is RS-485 two-wire, the panel
// forwards what is announced to it: the request with command 0x01 and the
// acknowledgement of the reply with its copied announcement.
TEST_F(Df1Test, APlcBehindThePanelOnATwoWirePortIsRead) {
  OpenPort(nullptr, kLinkModeThroughPanel);
  const std::string request = Bytes({0x10, 0x02, 1, 0, 0x0F, 0, 0, 4, 0xA2, 2, 7, 0x89, 0, 0, 0x10, 0x03, 0x6E, 0xD3});
  const PlcScript script = {
      {PanelHead(0x01, request.size()) + request, Reply(4, Bytes({0x34, 0x12}))},
      {PanelHead(0x01, 2) + Bytes({0x10, 0x06}), ""},
  };
  WORD out = 0;
  PlcRequest r = Read(11, 0, 1);
  r.pData = reinterpret_cast<BYTE*>(&out);
  ScriptedExchange(script, r, [this] {
    Start(18);
    SetSystemParameterByte(sp::kPortMode, 3);
    SetPlcPortMode(3);
  });
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(out, 0x1234);
}
