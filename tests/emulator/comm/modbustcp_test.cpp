// The Modbus TCP client: its frames, its reply checks, and whole exchanges
// with a libmodbus TCP server and a scripted peer on loopback through the
// port's PLC socket.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/support/modbusserver.h"
#include "tests/support/scriptedpeer.h"

namespace sp = hmi::sysparam;

namespace {

// An MBAP frame: transaction, protocol 0, length, then the PDU with its unit.
std::string Mbap(WORD transaction, const std::string& pdu) {
  // The length counts the unit byte and all that follows it, so a 6-byte PDU gives 00 06. Its high
  // byte is fixed at 0, which limits this helper to PDUs of at most 255 bytes.
  return Bytes({transaction >> 8, transaction & 0xFF, 0, 0, 0, int(pdu.size())}) + pdu;
}

// Send and Receive work on the link state, so the frame and reply tests need no connection. The
// exchange tests call Connect first, for a port with running threads.
class ModbusTcpTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // The reply time-out counts in units of 100 ms, so 10 is one second.
    Parameters({{sp::kPlcType, 58}, {sp::kPortMode, 4}, {sp::kReplyTimeout, 10}, {sp::kRetryCount, 3}, {sp::kPlcStation, 1}});
    NameLoopbackServer();
    DriverCommInit();
  }

  // The port's PLC socket connected to `port` on loopback.
  bool Connect(int port) {
    TestPanelLink& p = MakePort(kLinkModeDirect, IdleSteps());
    p.SetPeerPortOverride(WORD(port));
    if (p.OpenSockets(TRUE) != 1) return false;
    p.StartThreads();
    SetPanelLink(&p);
    // The connection comes up on the port's own threads, so its flag is polled. The deadline turns
    // a connection that fails into a false result instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!p.IsConnected() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return p.IsConnected();
  }
  // Lets the retry timer of a bad reply run out, under the kernel lock.
  void RunRetry() {
    std::lock_guard lock(port->KernelLock());
    // Cleared before the request goes out again, so that a later AwaitIdle is not satisfied by the
    // exchange before it.
    idle = false;
    DriverNotify(kRetryTimerOwner, 0, RetryTimerData());
  }
  // The kernel scan of IdleSteps notes the link state, and the wait reads only the flag, without
  // taking the kernel lock.
  bool AwaitIdle() { return record.WaitUntil([this](PortRecord&) { return idle.load(); }); }
};

}  // namespace

TEST_F(ModbusTcpTest, RequestFramesNumberedFromTheLinkReset) {
  const DWORD value = 0x01020304;
  WORD pair[2];
  // On a little-endian host pair[0] is the low word 0x0304 and pair[1] the high word 0x0102.
  std::memcpy(pair, &value, 4);
  WORD word = 500;
  WORD typed[2] = {77, 78};
  BYTE on[2] = {1, 0};
  struct Case {
    PlcRequest request;
    const char* frame;
  };
  // Each send takes the next transaction number, so a case put in the middle shifts the number of
  // those after it. Bit types are read in words of 16 bits: address 2 becomes bit 0x20 and count 1
  // becomes 0x10. Types 4 and 5 count from 1, so 41 goes out as 0x28, while 9, 11 and 12 go out as
  // given. Type 12 sends a pair high word first, so a single word goes to the other register of
  // its pair: 100 to 101, and 101 to 100.
  const Case cases[] = {
      {Read(5, 1, 3), "00 00 00 00 00 06 01 03 00 00 00 03"},
      {Read(2, 2, 1, 7), "00 01 00 00 00 06 07 01 00 20 00 10"},
      {Read(1, 1, 2), "00 02 00 00 00 06 01 02 00 10 00 20"},
      {Read(4, 3, 1), "00 03 00 00 00 06 01 04 00 02 00 01"},
      {Read(9, 3, 1), "00 04 00 00 00 06 01 04 00 03 00 01"},
      {Read(12, 8, 2), "00 05 00 00 00 06 01 03 00 08 00 02"},
      {Write(12, 100, 2, pair), "00 06 00 00 00 0B 01 10 00 64 00 02 04 01 02 03 04"},
      {Write(12, 100, 1, &word), "00 07 00 00 00 09 01 10 00 65 00 01 02 01 F4"},
      {Write(12, 101, 1, &word), "00 08 00 00 00 09 01 10 00 64 00 01 02 01 F4"},
      {BitWrite(2, 3, 5, on), "00 09 00 00 00 06 01 05 00 35 FF 00"},
      {Write(11, 16, 2, pair), "00 0A 00 00 00 0B 01 10 00 10 00 02 04 03 04 01 02"},
      // Holding registers from 1: the words of a word write, the holding register of a bit write.
      {Write(5, 41, 2, typed), "00 0B 00 00 00 0B 01 10 00 28 00 02 04 00 4D 00 4E"},
      {BitWrite(5, 41, 2, on), "00 0C 00 00 00 09 01 10 00 28 00 01 02 00 04"},
  };
  for (const Case& c : cases) {
    Send(c.request);
    EXPECT_EQ(Sent(), c.frame);
    // Without a connection nothing leaves, yet the request is in flight.
    EXPECT_EQ(GetLinkState(), (c.request.bKind & 1) ? LINK_WRITE : LINK_READ) << c.frame;
    // Without this the next case could pass on the state its predecessor left behind.
    SetLinkState(LINK_IDLE);
  }
  EXPECT_TRUE(raised.empty());
}

TEST_F(ModbusTcpTest, RefusedAndDroppedRequestsSendNothing) {
  WORD words[3] = {1, 2, 3};
  struct Case {
    PlcRequest request;
    bool refused;   // 10035
    bool down;      // taken off its window's count
  };
  // Type 12 takes one or two words elsewhere in these tests; three raise 10035 for a write and a
  // read alike. Writes to types 4, 1 and 9 and the read of type 7 are dropped without a message.
  // Only the writes come off the window's count.
  const Case cases[] = {
      {Write(12, 100, 3, words), true, true},
      {Read(12, 100, 3), true, false},
      {Write(4, 1, 1, words), false, true},
      {Write(1, 1, 1, words), false, true},
      {Write(9, 1, 1, words), false, true},
      {Read(7, 1, 1), false, false},
  };
  for (const Case& c : cases) {
    raised.clear();
    requestsDown.clear();
    // A length left by an earlier frame would look like a frame sent by this case.
    g_stLinkState.nTransmitLength = 0;
    Send(c.request);
    EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
    EXPECT_EQ(GetLinkState(), LINK_IDLE);
    const Raised expected = c.refused ? Raised{{10035, 0}} : Raised{};
    EXPECT_EQ(raised, expected);
    EXPECT_EQ(requestsDown.size(), c.down ? 1u : 0u);
  }
}

TEST_F(ModbusTcpTest, RepliesAreCheckedBeforeTheyAreDelivered) {
  WORD out[2] = {};
  PlcRequest r = Read(12, 0, 2);
  r.pData = reinterpret_cast<BYTE*>(out);
  // A reply of an earlier transaction is dropped, the current one taken, in pieces.
  Send(r);
  // The first send after the reset has transaction 0, so 7 belongs to no request in flight.
  const std::string stale = Mbap(7, Bytes({1, 3, 4, 9, 9, 9, 9}));
  const std::string good = Mbap(0, Bytes({1, 3, 4, 0x12, 0x34, 0x56, 0x78}));
  const std::string both = stale + good;
  // Each frame is 6 + 7 = 13 bytes, so the first 25 of the 26 complete nothing, the end of the
  // stale frame included.
  for (size_t i = 0; i + 1 < both.size(); ++i) EXPECT_EQ(Receive(both.substr(i, 1)), 0) << i;
  EXPECT_EQ(Receive(both.substr(both.size() - 1)), 1);
  // The reply carries the high word 0x1234 first, and delivery puts the low word first in memory.
  EXPECT_EQ(out[0], 0x5678);
  EXPECT_EQ(out[1], 0x1234);
  EXPECT_TRUE(raised.empty());

  struct Case {
    const char* what;
    std::string pdu;
    std::pair<INT, INT> message;
  };
  // The exception is function 3 with 0x80 added, and its code 2 becomes the message's second
  // number. The malformed replies give 902; the short one holds 2 data bytes where two words need
  // 4.
  const Case cases[] = {
      {"exception", Bytes({1, 0x83, 2}), {10001, 2}},
      {"other function", Bytes({1, 4, 4, 0, 1, 0, 2}), {10001, 902}},
      {"short byte count", Bytes({1, 3, 2, 0, 1}), {10001, 902}},
      {"no function", Bytes({1}), {10001, 902}},
  };
  for (const Case& c : cases) {
    raised.clear();
    g_stLinkState.bRetryPending = 0;
    Send(r);
    // The reply must carry the number this send took, or it would be dropped as stale and raise
    // nothing.
    EXPECT_EQ(Receive(Mbap(g_stLinkState.stCurrent.wTransaction, c.pdu)), 0) << c.what;
    EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{c.message})) << c.what;
    EXPECT_EQ(g_stLinkState.bRetryPending, 1) << c.what;
  }
  raised.clear();
  g_stLinkState.bRetryPending = 0;
  Send(r);
  // The zeros also read as transaction 0, while the sixth send is number 5, yet the bytes are
  // refused with 900 and not dropped as a stale reply.
  EXPECT_EQ(Receive(std::string(1100, '\0')), 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10001, 900}}));
  g_stLinkState.bRetryPending = 0;

  // A write's echo delivers the written value: a bit write the bit, a word write its words.
  BYTE on[2] = {1, 0};
  WORD typed[2] = {77, 78};
  struct Echo {
    PlcRequest request;
    std::string pdu;
    std::vector<WORD> delivered;
  };
  // The echoes hold addresses and counts but no register data, so the delivered words come from
  // the request. Bit 4 gives 1 << 4 = 16 whether it went out as function 5 or as a register write.
  const Echo echoes[] = {
      {BitWrite(2, 0, 4, on), Bytes({1, 5, 0, 4, 0xFF, 0}), {1u << 4}},
      {BitWrite(5, 1, 4, on), Bytes({1, 0x10, 0, 0, 0, 1}), {1u << 4}},
      {Write(5, 1, 2, typed), Bytes({1, 0x10, 0, 0, 0, 2}), {77, 78}},
  };
  for (const Echo& e : echoes) {
    Send(e.request);
    EXPECT_EQ(Receive(Mbap(g_stLinkState.stCurrent.wTransaction, e.pdu)), 1) << Hex(e.pdu);
    EXPECT_EQ(std::vector<WORD>(g_stLinkState.awReplyData, g_stLinkState.awReplyData + e.delivered.size()),
              e.delivered)
        << Hex(e.pdu);
  }
}

TEST_F(ModbusTcpTest, LibmodbusServerServesEveryDeviceType) {
  hmi::test::ModbusTcpServer server;
  {
    // The server answers from this same map, so the test touches it only under the server's lock.
    std::lock_guard lock(server.Lock());
    modbus_mapping_t* m = server.Map();
    m->tab_registers[10] = 1234;      // holding registers
    m->tab_registers[11] = 0xBEEF;
    m->tab_registers[20] = 0x0001;    // a 32-bit value, high word first
    m->tab_registers[21] = 0x2345;
    m->tab_input_registers[5] = 77;
    m->tab_input_registers[6] = 88;
    m->tab_bits[16 + 3] = 1;
    m->tab_input_bits[32 + 15] = 1;
  }
  ASSERT_TRUE(Connect(server.Port()));
  struct ReadCase {
    PlcRequest request;
    std::vector<WORD> expected;
  };
  // Register 11 of type 5 is the map's 10, and 7 of type 4 is its 6. Word 1 of type 2 starts at
  // bit 16, so bit 19 shows up as 1 << 3.
  const ReadCase reads[] = {
      {Read(11, 10, 2), {1234, 0xBEEF}},
      {Read(5, 11, 1), {1234}},
      {Read(9, 5, 2), {77, 88}},
      {Read(4, 7, 1), {88}},
      {Read(2, 1, 1), {1u << 3}},
      {Read(1, 2, 1), {1u << 15}},
      {Read(12, 20, 2), {0x2345, 0x0001}},
  };
  for (const ReadCase& c : reads) {
    WORD out[4] = {};
    PlcRequest r = c.request;
    r.pData = reinterpret_cast<BYTE*>(out);
    ASSERT_TRUE(Exchange(r)) << int(r.bDeviceType);
    EXPECT_EQ(std::vector<WORD>(out, out + c.expected.size()), c.expected) << int(r.bDeviceType);
  }
  WORD values[2] = {5, 6};
  ASSERT_TRUE(Exchange(Write(11, 100, 2, values)));
  const DWORD big = 0x00ABCDEF;
  WORD pair[2];
  std::memcpy(pair, &big, 4);
  ASSERT_TRUE(Exchange(Write(12, 200, 2, pair)));
  WORD single = 0x4321;
  // A single word at the even address 300 lands in register 301, the low half of its pair.
  ASSERT_TRUE(Exchange(Write(12, 300, 1, &single)));
  WORD typed[2] = {77, 78};
  ASSERT_TRUE(Exchange(Write(5, 401, 2, typed)));   // holding register 401 is the server's 400
  BYTE on[2] = {1, 0};
  ASSERT_TRUE(Exchange(BitWrite(2, 4, 7, on)));
  ASSERT_TRUE(Exchange(BitWrite(5, 1, 2, on)));   // register 0 (the test's first value 0) with bit 2 set
  {
    std::lock_guard lock(server.Lock());
    modbus_mapping_t* m = server.Map();
    EXPECT_EQ(m->tab_registers[100], 5);
    EXPECT_EQ(m->tab_registers[101], 6);
    EXPECT_EQ(m->tab_registers[200], 0x00AB);
    EXPECT_EQ(m->tab_registers[201], 0xCDEF);
    EXPECT_EQ(m->tab_registers[301], 0x4321);
    EXPECT_EQ(m->tab_registers[400], 77);
    EXPECT_EQ(m->tab_registers[401], 78);
    EXPECT_EQ(m->tab_bits[4 * 16 + 7], 1);
    EXPECT_EQ(m->tab_registers[0], 4);
  }
  EXPECT_TRUE(raised.empty());

  // An address beyond the server's map: an exception reply, a bad reply (10001).
  WORD out = 0;
  PlcRequest beyond = Read(11, 5000, 1);
  beyond.pData = reinterpret_cast<BYTE*>(&out);
  // Queued without Exchange, because a bad reply leaves a retry pending instead of completing the
  // request.
  Queue(beyond);
  ASSERT_TRUE(record.WaitUntil([this](PortRecord&) { return retryPending.load(); }));
  {
    std::lock_guard lock(port->KernelLock());
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised[0], (std::pair<INT, INT>{10001, 2}));
    EXPECT_EQ(out, 0);
  }

  // The retry sends the request again; a silent server leaves it in flight
  // until the reply time-out.
  server.SetSilent(true);
  // Counted before the retry, so that its arrival at the silent server shows as an increase.
  const int asked = server.Requests();
  {
    std::lock_guard lock(port->KernelLock());
    raised.clear();
  }
  RunRetry();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server.Requests() == asked && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_GT(server.Requests(), asked);
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(GetLinkState(), LINK_READ);
  EXPECT_TRUE(raised.empty());
}

TEST_F(ModbusTcpTest, ScriptedPeerSendsAStaleReplyFirst) {
  int listenPort = 0;
  const int listener = ListenOnLoopback(&listenPort);
  ASSERT_GE(listener, 0);
  // Connect blocks until the link is up, so it runs beside the poll and accept here. Its result is
  // dropped, and IsConnected is checked after the join instead.
  std::thread connect([&] { Connect(listenPort); });
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 10000), 1);
  const int plc = accept(listener, nullptr, nullptr);
  connect.join();
  ASSERT_GE(plc, 0);
  ASSERT_TRUE(port->IsConnected());
  {
    hmi::test::ScriptedPeer peer(plc);
    const std::string request = Mbap(0, Bytes({1, 3, 0, 0, 0, 1}));
    // Both replies come in answer to one request. The value 0x6666 of transaction 9 must not reach
    // `out`.
    peer.Expect(request, Mbap(9, Bytes({1, 3, 2, 0x66, 0x66})) + Mbap(0, Bytes({1, 3, 2, 0x12, 0x34})));
    peer.Start();
    WORD out = 0;
    PlcRequest r = Read(11, 0, 1);
    r.pData = reinterpret_cast<BYTE*>(&out);
    ASSERT_TRUE(Exchange(r)) << Hex(peer.Received()) << " / " << Hex(peer.Unmatched());
    peer.Stop();
    EXPECT_EQ(out, 0x1234);
    EXPECT_TRUE(peer.Unmatched().empty());
  }
  // The port goes before its peer socket: a running port would take the close as a dropped
  // connection and connect again.
  port.reset();
  close(plc);
  close(listener);
}
