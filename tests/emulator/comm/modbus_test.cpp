// The driver dispatch, the module routing table and the Modbus RTU masters of
// the main link (built-in module) and the auxiliary link (the Kelvo library):
// frames and reply checks against the link core, and whole exchanges with a
// libmodbus RTU server through the real port on a pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/commpause.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/framechecks.h"
#include "emulator/comm/internalanswer.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/polllist.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/protocols/modbusframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/imagetablestate.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/objects/plcobjectrecords.h"
#include "emulator/objects/setobjects.h"
#include "emulator/objects/stateobjects.h"
#include "formats/systemparameters.h"
#include "platform/sys/library.h"
#include "platform/sys/manualclock.h"
#include "platform/sys/thread.h"
#include "platform/test/ptypair.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/emulator/comm/netpeer.h"
#include "tests/emulator/comm/randomslave.h"
#include "tests/support/modbusserver.h"
#include "tests/support/scriptedpeer.h"

namespace sp = hmi::sysparam;

namespace {

// A reply time-out (in 100 ms ticks) for the panels of the network tests: it
// never runs out before the PLC answers, however loaded the machine.
constexpr BYTE kPatientReplyTimeout = 120;

class ModbusTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, 10}, {sp::kRetryCount, 3}, {17, 1}, {307, 7}});
    SetDriverLibraryNames("Norrel.dll", KELVO_PATH);
    InstallDriverDispatch();
  }

  // Replies are handed over whole here, as the Modbus RTU port reads them.
  static INT Receive(const std::string& bytes) { return ReceiveWhole(bytes); }

  void ExpectNoValueFromAnotherRegister(bool always);
  void ExpectEveryValueWithEveryTwentiethReplyLate(std::uint64_t lateMs);
  std::uint64_t ExpectEveryValueFromItsRegisterAt300Ms(INT rounds, const std::function<std::uint64_t(size_t)>& delayMs);
  void ExpectStationTwoSwitchedOffAndTheOthersPolledOn(bool late);
  RandomSlaveLine RandomLine(int stations, BYTE timeout);

  // A server panel on-line to the PLC on the port, listening for client
  // panels on a loopback port; its kernel scan runs `ownStep` (the panel's
  // own requests), the scheduler and the network receiver, its 100 ms tick
  // the link's.
  static inline void (*s_ownStep)() = nullptr;
  TestPanelLink& StartServerPanel(void (*ownStep)() = [] {}) {
    Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, kPatientReplyTimeout}, {sp::kRetryCount, 3}, {17, 1}, {307, 7},
                {sp::kNetworkRole, 1}, {sp::kPanelNetwork, 1}, {sp::kPlcTypeWorking, netpeer::kCheckAdd}});
    LinkHooks& h = g_stLinkHooks;
    h.pfnIsNetworkRequestPending = [] { return BOOL(IsNetworkRequestPending()); };
    h.pfnTakeNetworkRequest = TakeNetworkRequest;
    h.pfnNetworkRequestsWaiting = NetworkRequestsWaiting;
    h.pfnAnswerPeer = AnswerPeer;
    h.pfnRefusePeer = RefusePeer;
    NetworkStateReset();
    LinkReceiveInit();
    NetReceiveRingInit();
    s_ownStep = ownStep;
    KernelThreadSteps steps = CountingSteps();
    steps.pfnTick1ms = [] {};
    steps.pfnTick100ms = [] { PlcReplyTimeoutTick(); };
    steps.pfnKernelScan = []() -> BOOL {
      s_ownStep();
      PlcRequestScheduler(0);
      NetLinkPoll();
      return TRUE;
    };
    TestPanelLink& p = OpenPort(steps);
    p.SetListenAddress("127.0.0.1", 0);
    EXPECT_EQ(p.OpenSockets(TRUE), 1);
    std::lock_guard lock(p.KernelLock());
    DriverCommInit();
    return p;
  }

  // Under the kernel lock: sends a read of holding register `address` (from 0)
  // whose reply goes to `out`.
  void SendRegisterRead(INT address, WORD* out) {
    idle = false;
    PlcRequest read = Read(11, address, 1);
    read.pData = reinterpret_cast<BYTE*>(out);
    PlcCommandQueuePut(read, 0, 0);
    PlcRequestScheduler(1);
  }
};

}  // namespace

TEST(ModbusRouting, EveryTypeIdRoutesToItsModuleOrNone) {
  const std::set<INT> none = {0, 1, 8, 12, 14, 34, 35, 36, 37, 38, 39, 59, 61, 62, 200, -1};
  const std::set<INT> twoWire = {7, 17, 19, 20, 21, 26, 53, 54};
  const std::set<INT> bitWrite = {13, 16, 29, 45, 60};
  for (INT id = -1; id <= 62; ++id) {
    const ProtocolModule* m = FindProtocolModule(id);
    if (none.count(id)) {
      EXPECT_EQ(m, nullptr) << id;
      EXPECT_STREQ(ProtocolModuleName(id), "none");
      continue;
    }
    ASSERT_NE(m, nullptr) << id;
    if (id == 4 || id == 51) EXPECT_TRUE(m->bBuilt) << id;
    EXPECT_EQ(m->nBitWriteMode, bitWrite.count(id) ? 1 : 0) << id;
    if (twoWire.count(id)) {
      EXPECT_EQ(m->pfnPortMode(), 2) << id;
    }
  }
  EXPECT_STREQ(ProtocolModuleName(4), "Modbus RTU master");
  EXPECT_STREQ(ProtocolModuleName(51), "Modbus RTU master");
  EXPECT_STREQ(ProtocolModuleName(31), "Memory-map module");
  EXPECT_STREQ(ProtocolModuleName(58), "Modbus TCP client");
}

TEST_F(ModbusTest, TypeThatNoModuleServesStartsNoDriverAndSendsNothing) {
  constexpr INT kNoModule = 12;
  ASSERT_EQ(FindProtocolModule(kNoModule), nullptr) << "the case needs a type id without a module";
  Parameters({{sp::kPlcType, BYTE(kNoModule)}});
  DriverCommInit();
  EXPECT_EQ(g_stLinkState.bDriverStartError, 0);
  Send(Read(1, 0, 1));
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
  EXPECT_EQ(QueryPortMode(), 1);
}

TEST_F(ModbusTest, Type51FoldsIntoFourWithTheTwoWirePortAnswer) {
  Parameters({{sp::kPlcType, 51}});
  DriverCommInit();
  EXPECT_EQ(SystemParameterWord(sp::kPlcType), 4);
  EXPECT_EQ(QueryPortMode(), 2);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[4], 1);
  EXPECT_EQ(g_stLinkState.anMaxWriteWords[5], 1);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[11], 32);
  Parameters({{sp::kPlcType, 4}});
  DriverCommInit();
  EXPECT_EQ(QueryPortMode(), 1);
}

TEST_F(ModbusTest, RequestFrames) {
  DriverCommInit();
  struct Case {
    PlcRequest request;
    BYTE data;
    const char* frame;
  };
  PlcRequest coilOn = Read(2, 2, 3);
  coilOn.bKind = 1;
  coilOn.bAccess = 0;
  PlcRequest registers = Read(11, 0x10, 2);
  registers.bKind = 1;
  const Case cases[] = {
      {Read(5, 1, 3), 0, "01 03 00 00 00 03 05 CB"},
      {Read(2, 2, 1), 0, "01 01 00 20 00 10 3C 0C"},
      {coilOn, 1, "01 05 00 23 FF 00 7D F0"},
      {registers, 0, "01 10 00 10 00 02 04 12 34 56 78 89 97"},
  };
  for (const Case& c : cases) {
    BYTE data[4] = {c.data, 0, 0, 0};
    if (c.request.bDeviceType == 11) {
      const WORD words[2] = {0x1234, 0x5678};
      std::memcpy(data, words, 4);
    }
    PlcRequest r = c.request;
    r.pData = data;
    Send(r);
    EXPECT_EQ(Sent(), c.frame);
    EXPECT_EQ(GetLinkState(), (r.bKind & 1) ? LINK_WRITE : LINK_READ);
    SetLinkState(LINK_IDLE);
  }
  // Writes of read-only areas send nothing and leave the link idle.
  g_stLinkState.nTransmitLength = 0;
  PlcRequest input = Read(4, 1, 1);
  input.bKind = 1;
  input.nWindow = 7;
  Send(input);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_EQ(g_stLinkState.nTransmitLength, 0);
  EXPECT_EQ(requestsDown, std::vector<INT>{7});
  // A register block goes out while its byte count fits its one byte (123
  // registers); a longer one, as the panel network may forward, is refused.
  WORD values[127] = {};
  for (const INT n : {123, 124, 127}) {
    requestsDown.clear();
    g_stLinkState.nTransmitLength = 0;
    SetLinkState(LINK_IDLE);
    PlcRequest block = Read(11, 0, n);
    block.bKind = 1;
    block.nWindow = 7;
    block.pData = reinterpret_cast<BYTE*>(values);
    Send(block);
    const bool sent = n <= 123;
    EXPECT_EQ(g_stLinkState.nTransmitLength, sent ? 9 + 2 * n : 0) << n;
    if (sent) EXPECT_EQ(g_stLinkState.abTransmitFrame[6], BYTE(2 * n)) << n;
    EXPECT_EQ(GetLinkState(), sent ? LINK_WRITE : LINK_IDLE) << n;
    EXPECT_EQ(requestsDown, sent ? std::vector<INT>{} : std::vector<INT>{7}) << n;
  }
}

TEST_F(ModbusTest, ReadReplyInPiecesIsDeliveredOnceComplete) {
  DriverCommInit();
  WORD out[3] = {};
  PlcRequest r = Read(5, 1, 3);
  r.pData = reinterpret_cast<BYTE*>(out);
  Send(r);
  const std::string reply = Sealed(Bytes({1, 3, 6, 0, 10, 0, 20, 0x12, 0x34}));
  EXPECT_EQ(Receive(reply.substr(0, 2)), 0);
  EXPECT_EQ(Receive(reply.substr(2, 6)), 0);
  EXPECT_EQ(Receive(reply.substr(8)), 1);
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[1], 20);
  EXPECT_EQ(out[2], 0x1234);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_TRUE(raised.empty());
}

// How many more bytes the reply in progress needs, which lets the port's
// reader take them in one piece: none before its first byte (when that comes
// is the station's affair) nor once it ends; an exception's function byte
// shortens it.
TEST_F(ModbusTest, ReplyBytesDueFollowTheFrame) {
  DriverCommInit();
  BYTE on[2] = {1, 0};
  const struct Case {
    bool write;
    std::vector<int> received;
    INT due;
  } cases[] = {
      {false, {}, 0},  {false, {1}, 10},   {false, {1, 3}, 9},     {false, {1, 3, 6, 0, 10, 0, 20, 0x12}, 3},
      {false, {1, 0x83}, 3}, {false, {1, 0x83, 2, 0xC0}, 1}, {true, {}, 0}, {true, {1}, 7},
      {true, {1, 5, 0, 53, 0xFF}, 3}, {true, {1, 0x85}, 3},
  };
  for (const Case& c : cases) {
    PlcRequest r = Read(5, 1, 3);
    if (c.write) {
      r = Read(2, 3, 5);
      r.bKind = 1;
      r.bAccess = 0;
      r.pData = on;
    }
    Start(r);
    std::string bytes;
    for (int b : c.received) bytes += char(b);
    if (!bytes.empty()) EXPECT_EQ(Receive(bytes), 0);
    EXPECT_EQ(ReplyBytesDue(), c.due) << (c.write ? "write" : "read") << " after " << bytes.size();
  }
  // A complete reply leaves nothing due.
  Start(Read(5, 1, 3));
  EXPECT_EQ(Receive(Sealed(Bytes({1, 3, 6, 0, 10, 0, 20, 0x12, 0x34}))), 1);
  EXPECT_EQ(ReplyBytesDue(), 0);
}

// The reply's completion hands the next queued request to the line in the
// same scan: it does not wait for the kernel thread's next pass.
TEST_F(ModbusTest, TheNextRequestGoesOutInTheScanThatCompletesTheReply) {
  DriverCommInit();
  PlcCommandQueueReset();
  PlcRequest next = Read(5, 5, 3);
  next.nWindow = -1;
  PlcCommandQueuePut(next, 0, 0);
  ASSERT_EQ(PlcCommandQueueCount(), 1);
  Send(Read(5, 1, 3));
  EXPECT_EQ(Receive(Sealed(Bytes({1, 3, 6, 0, 10, 0, 20, 0x12, 0x34}))), 1);
  EXPECT_EQ(PlcCommandQueueCount(), 0);
  EXPECT_EQ(GetLinkState(), LINK_READ);
  EXPECT_EQ(Sent().substr(0, 17), "01 03 00 04 00 03");
}

TEST_F(ModbusTest, BadRepliesRetryWithTheirMessages) {
  DriverCommInit();
  struct Case {
    const char* what;
    std::string reply;
    std::pair<INT, INT> message;
  };
  std::string badCrc = Sealed(Bytes({1, 3, 2, 0, 7}));
  badCrc.back() ^= 1;
  const Case cases[] = {
      {"crc", badCrc, {10003, 902}},
      {"exception", Sealed(Bytes({1, 0x83, 2})), {10001, 2}},
      {"other station", Sealed(Bytes({2, 3, 2, 0, 7})), {10001, 909}},
      {"other function", Sealed(Bytes({1, 4, 2, 0, 7})), {10001, 902}},
      {"overflow", std::string(1100, '\x01'), {10001, 900}},
  };
  for (const Case& c : cases) {
    raised.clear();
    msTimers.clear();
    g_stLinkState.bRetryPending = 0;
    Send(Read(11, 0, 1));
    EXPECT_EQ(Receive(c.reply), 0) << c.what;
    EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{c.message})) << c.what;
    ASSERT_EQ(msTimers.size(), 1u) << c.what;
    EXPECT_EQ(msTimers[0][0], 20000) << c.what;
    EXPECT_EQ(GetLinkState(), LINK_READ) << c.what;
  }
}

// A write answered with another function, sent as the link sends (its try
// counted owed): that request's bad reply, told and tried again, whatever
// else the link may take an answer's function for.
TEST_F(ModbusTest, AWriteAnsweredWithAnotherFunctionIsToldAndTriedAgain) {
  DriverCommInit();
  BYTE on[2] = {1, 0};
  WORD words[1] = {0x1234};
  struct Case {
    const char* what;
    PlcRequest request;
    std::string reply;
    std::pair<INT, INT> message;
  };
  const Case cases[] = {
      {"coil", BitWrite(2, 3, 5, on), Sealed(Bytes({1, 6, 0, 53, 0xFF, 0})), {10001, 905}},
      {"registers", Write(11, 7, 1, words), Sealed(Bytes({1, 6, 0, 7, 0x12, 0x34})), {10001, 908}},
  };
  for (const Case& c : cases) {
    raised.clear();
    msTimers.clear();
    g_stLinkState.bRetryPending = 0;
    g_stLinkState.bState = LINK_IDLE;
    SetCurrentRequest(c.request);
    NewRequestCurrent();
    SendCurrentRequest();
    ASSERT_EQ(GetLinkState(), LINK_WRITE) << c.what;
    EXPECT_EQ(Receive(c.reply), 0) << c.what;
    EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{c.message})) << c.what;
    ASSERT_EQ(msTimers.size(), 1u) << c.what;
    EXPECT_EQ(GetLinkState(), LINK_WRITE) << c.what;
  }
}

// Each kind of bad reply, then the right one within the retry delay.
TEST_F(ModbusTest, AfterABadReplyOnlyTheRetryIsAnswered) {
  DriverCommInit();
  const std::string right = Sealed(Bytes({1, 3, 2, 0x12, 0x34}));
  std::string badCrc = right;
  badCrc.back() ^= 1;
  const BadThenRight<PlcRequest> cases[] = {
      {4, Read(11, 0, 1), badCrc, right, 0x1234},
      {4, Read(11, 0, 1), Sealed(Bytes({2, 3, 2, 0x12, 0x34})), right, 0x1234},   // another station
      {4, Read(11, 0, 1), Sealed(Bytes({1, 0x83, 2})), right, 0x1234},            // an exception
      {4, Read(11, 0, 1), Sealed(Bytes({1, 4, 2, 0x12, 0x34})), right, 0x1234},   // another function
  };
  ExpectTheRetryAsksAgainAfterABadReply(cases, [this](const BadThenRight<PlcRequest>& c) { Start(c.request); });
}

TEST_F(ModbusTest, WriteRepliesDeliverTheWrittenValues) {
  DriverCommInit();
  BYTE on[2] = {1, 0};
  PlcRequest coil = Read(2, 3, 5);
  coil.bKind = 1;
  coil.bAccess = 0;
  coil.pData = on;
  Send(coil);
  EXPECT_EQ(Sent(), Hex(reinterpret_cast<const BYTE*>(Sealed(Bytes({1, 5, 0, 53, 0xFF, 0})).data()), 8));
  const std::string echo = Sealed(Bytes({1, 5, 0, 53, 0xFF, 0}));
  for (size_t i = 0; i + 1 < echo.size(); ++i) EXPECT_EQ(Receive(echo.substr(i, 1)), 0);
  EXPECT_EQ(Receive(echo.substr(7)), 1);
  EXPECT_EQ(g_stLinkState.awReplyData[0], 1u << 5);
}

// Holding registers numbered from 1 (device type 5 of the main link, 3 of the
// auxiliary link): a word write sends its words and its reply delivers them;
// a bit write sends the register that holds the bit, changed, and its reply
// delivers the bit.
TEST_F(ModbusTest, RegistersFromOneTakeWordWritesAndBitWrites) {
  g_stImageTables.wDriverKind = 2;
  BindAuxDriver();
  ASSERT_TRUE(IsAuxDriverBound()) << hmi::sys::LastLibraryError();
  DriverCommInit();
  struct Case {
    const char* what;
    WORD link;
    BYTE deviceType;
    BYTE access;
    INT address;
    INT count;   // words, or the bit number of a bit write
    std::vector<WORD> data;
    std::string frame;   // without its CRC; the reply echoes its first six bytes
    std::vector<WORD> delivered;
  };
  const Case cases[] = {
      {"word", 0, 5, 1, 1, 1, {77}, Bytes({1, 0x10, 0, 0, 0, 1, 2, 0, 77}), {77}},
      {"bit", 0, 5, 0, 3, 4, {1}, Bytes({1, 0x10, 0, 2, 0, 1, 2, 0, 0x10}), {0x10}},
      {"auxiliary words", 1, 3, 1, 1, 2, {77, 0x1234}, Bytes({1, 0x10, 0, 0, 0, 2, 4, 0, 77, 0x12, 0x34}), {77, 0x1234}},
      {"auxiliary bit", 1, 3, 0, 1, 4, {1}, Bytes({1, 0x10, 0, 0, 0, 1, 2, 0, 0x10}), {0x10}},
  };
  for (const Case& c : cases) {
    raised.clear();
    SetLinkState(LINK_IDLE);
    std::vector<WORD> data = c.data;
    PlcRequest r = Read(c.deviceType, c.address, c.count);
    r.wLink = c.link;
    r.bKind = 1;
    r.bAccess = c.access;
    r.pData = reinterpret_cast<BYTE*>(data.data());
    Send(r);
    EXPECT_EQ(Sent(), Hex(Sealed(c.frame))) << c.what;
    EXPECT_EQ(Receive(Sealed(c.frame.substr(0, 6))), 1) << c.what;
    EXPECT_EQ(std::vector<WORD>(g_stLinkState.awReplyData, g_stLinkState.awReplyData + c.delivered.size()),
              c.delivered)
        << c.what;
    EXPECT_TRUE(raised.empty()) << c.what;
  }
}

TEST_F(ModbusTest, OfflineReadAnswersFromSimulatedMemoryAfterItsLineTime) {
  g_bOfflineSimulation = 1;
  g_nOfflineBaudFactor = 1;
  PlcRequest r = Read(11, 0, 100);
  WORD out[100] = {};
  r.pData = reinterpret_cast<BYTE*>(out);
  Send(r);
  EXPECT_EQ(GetLinkState(), LINK_READ);
  for (int ms = 1; ms < 202; ++ms) OfflineReplyTick();
  EXPECT_EQ(GetLinkState(), LINK_READ);
  OfflineReplyTick();
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
}

TEST_F(ModbusTest, AuxiliaryRequestWithoutItsDriverEndsAtOnce) {
  PlcRequest r = Read(11, 0, 1);
  r.wLink = 1;
  r.bKind = 1;
  r.nWindow = 4;
  Send(r);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10035, 303}}));
  EXPECT_EQ(requestsDown, std::vector<INT>{4});
}

TEST_F(ModbusTest, AuxiliaryModeOneNeverBindsTheLibrary) {
  BindAuxDriver();
  EXPECT_FALSE(IsAuxDriverBound());
  EXPECT_EQ(AuxDriverArray().slots.pfnSendRequest, nullptr);
}

TEST_F(ModbusTest, MissingOutsideDriverGivesTheStartError) {
  SetDriverLibraryNames("NoSuchDriver.dll", KELVO_PATH);
  BindPlcDriver();
  EXPECT_EQ(g_stLinkState.bDriverStartError, 1);
  Send(Read(11, 0, 1));
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
}

TEST_F(ModbusTest, LibmodbusServerAnswersReadsAndTakesWrites) {
  OpenPort();
  DriverCommInit();
  hmi::test::ModbusRtuServer server(pty_.MasterFd(), 1);
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_registers[5] = 1234;
    server.Map()->tab_registers[6] = 0xBEEF;
    server.Map()->tab_bits[16 + 3] = 1;
    server.Map()->tab_bits[16 + 9] = 1;
  }
  WORD registers[2] = {};
  PlcRequest read = Read(11, 5, 2);
  read.pData = reinterpret_cast<BYTE*>(registers);
  ASSERT_TRUE(Exchange(read));
  EXPECT_EQ(registers[0], 1234);
  EXPECT_EQ(registers[1], 0xBEEF);

  WORD coils = 0;
  PlcRequest coilRead = Read(2, 1, 1);
  coilRead.pData = reinterpret_cast<BYTE*>(&coils);
  ASSERT_TRUE(Exchange(coilRead));
  EXPECT_EQ(coils, (1u << 3) | (1u << 9));

  WORD values[2] = {77, 0x1234};
  PlcRequest write = Read(11, 100, 2);
  write.bKind = 1;
  write.pData = reinterpret_cast<BYTE*>(values);
  ASSERT_TRUE(Exchange(write));
  WORD typed = 77;
  ASSERT_TRUE(Exchange(Write(5, 31, 1, &typed)));   // holding register 31 is the server's 30
  BYTE on[2] = {1, 0};
  PlcRequest coilWrite = Read(2, 4, 7);
  coilWrite.bKind = 1;
  coilWrite.bAccess = 0;
  coilWrite.pData = on;
  ASSERT_TRUE(Exchange(coilWrite));
  {
    std::lock_guard lock(server.Lock());
    EXPECT_EQ(server.Map()->tab_registers[100], 77);
    EXPECT_EQ(server.Map()->tab_registers[101], 0x1234);
    EXPECT_EQ(server.Map()->tab_registers[30], 77);
    EXPECT_EQ(server.Map()->tab_bits[4 * 16 + 7], 1);
  }
  EXPECT_EQ(server.Requests(), 5);
  EXPECT_TRUE(raised.empty());
}

namespace {

// The times (of the installed clock) at which the reader handed replies over.
std::mutex g_handOverMutex;
std::vector<std::uint64_t> g_handOverUs;

INT NoteHandOver(const BYTE* bytes, INT length) {
  {
    std::lock_guard lock(g_handOverMutex);
    g_handOverUs.push_back(hmi::sys::GetClock().NowUs());
  }
  return ReceivePlcReply(bytes, length);
}

}  // namespace

// The master sends its next request the line's silence after the last byte
// of the reply: 3.5 characters at 9600 baud 8E1, 1750 us above 19200 baud.
// Timed on a clock that only the writer's waits move.
TEST_F(ModbusTest, TheNextRequestKeepsTheLineSilenceAfterAReply) {
  hmi::sys::ManualClock clock(5000);
  hmi::sys::ScopedClock installed(clock);
  TestPanelLink& p = OpenPort();
  // The kernel thread's start-up waits have moved the clock for the last time.
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('K') == 1; }));
  p.SetParity(2);
  hmi::test::ModbusRtuServer server(pty_.MasterFd(), 1);
  const struct {
    DWORD baud;
    std::uint64_t silenceUs;
  } cases[] = {{9600, 4011}, {115200, 1750}};
  for (const auto& c : cases) {
    p.SetBaudRate(c.baud);
    {
      std::lock_guard lock(p.KernelLock());
      DriverCommInit();
      g_stLinkHooks.pfnReceivePlcReply = NoteHandOver;
      std::lock_guard times(g_handOverMutex);
      g_handOverUs.clear();
    }
    WORD words[2] = {};
    PlcRequest read = Read(11, 0, 1);
    read.pData = reinterpret_cast<BYTE*>(words);
    {
      std::lock_guard lock(p.KernelLock());
      idle = false;
      PlcCommandQueuePut(read, 0, 0);
      read.pData = reinterpret_cast<BYTE*>(words + 1);
      PlcCommandQueuePut(read, 0, 0);
      PlcRequestScheduler(1);
    }
    ASSERT_TRUE(record.WaitUntil([this](PortRecord&) { return idle.load() && PendingRequestCount() == 0; }));
    std::lock_guard times(g_handOverMutex);
    ASSERT_FALSE(g_handOverUs.empty()) << c.baud;
    // The second request left when the clock stood at the second reply's time.
    EXPECT_EQ(g_handOverUs.back() - g_handOverUs.front(), c.silenceUs) << c.baud;
  }
  EXPECT_EQ(server.Requests(), 4);
  EXPECT_TRUE(raised.empty());
  // The port's threads end before the clock they wait on goes.
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
}

namespace {

// The test's time; the writer's first wait after Arm moves it on 2 ms, lets
// `during` run (a byte reaches the line) and then waits the rest.
class ByteDuringWriterWaitClock : public hmi::sys::ManualClock {
 public:
  using ManualClock::ManualClock;
  static constexpr std::uint64_t kFirstPartUs = 2000;
  void Arm(DWORD writer, std::function<void()> during) {
    during_ = std::move(during);
    writer_ = writer;
  }
  void SleepUs(std::uint64_t us, std::uint64_t yieldUs) override {
    if (writer_.load() != 0 && GetCurrentThreadId() == writer_.load() && us > kFirstPartUs) {
      writer_ = 0;
      AdvanceUs(kFirstPartUs);
      during_();
      us -= kFirstPartUs;
    }
    ManualClock::SleepUs(us, yieldUs);
  }

 private:
  std::atomic<DWORD> writer_{0};
  std::function<void()> during_;
};

}  // namespace

// A byte that comes while the writer waits out the silence before a request
// starts the silence again: the request leaves 3.5 characters after it.
TEST_F(ModbusTest, AByteWhileTheWriterWaitsStartsTheSilenceAgain) {
  ByteDuringWriterWaitClock clock(5000);
  hmi::sys::ScopedClock installed(clock);
  TestPanelLink& p = OpenPort();
  // The kernel thread's start-up waits have moved the clock for the last time.
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('K') == 1; }));
  p.SetParity(2);
  p.SetBaudRate(9600);
  {
    std::lock_guard lock(p.KernelLock());
    DriverCommInit();
  }
  auto byteOnTheLine = [&] {
    const DWORD before = p.ReceivedByteCount();
    ASSERT_TRUE(pty_.Write(Bytes({0})));
    for (int i = 0; i < 10000 && p.ReceivedByteCount() == before; ++i) ::usleep(1000);
    ASSERT_GT(p.ReceivedByteCount(), before);
  };
  // A byte on the idle line: the request waits the silence after it, and
  // another byte comes 2 ms into that wait.
  byteOnTheLine();
  std::atomic<std::uint64_t> strayUs{0};   // the writer's
  clock.Arm(GetThreadId(p.GetThread(CCommPort::kWriter)), [&] {
    strayUs = clock.NowUs();
    byteOnTheLine();
  });
  WORD out = 0;
  {
    std::lock_guard lock(p.KernelLock());
    SendRegisterRead(5, &out);
  }
  ASSERT_EQ(pty_.Read(8, 10000).size(), 8u) << "the request did not go out";
  ASSERT_NE(strayUs.load(), 0u) << "the writer did not wait";
  // Nothing moves the clock after the writer's wait.
  EXPECT_GE(clock.NowUs() - strayUs, FrameTimingOf(p.GetDCB()).silenceUs);
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
}

// The reader takes the rest of a reply, whose length the module knows, in
// few pieces: after each piece that leaves two or more bytes due it leaves
// the line to bring all but the last of them (at least a character time less
// the sleep's lateness allowance, at most 100 ms), then reads what came, and
// awaits the last byte as it comes, so the silence after the reply runs from
// its arrival. The test writes the 12 bytes after the first one at a time,
// 2 ms apart, well within the 100 ms they take at 1200 baud: read as they
// came, they would be 12 pieces. On a busy machine the writer itself may be
// held off the processor; the count is therefore bounded by the gaps it
// really left. While no gap between two of the first 11 bytes (nor between
// the first piece and them) is as long as the reader's shortest pause, a
// pause covers every byte still to come but the last, so the reply comes in
// at most three pieces; each longer gap can cut off at most two more.
TEST_F(ModbusTest, TheReaderTakesTheRestOfAReplyInFewPieces) {
  TestPanelLink& p = OpenPort();
  p.SetBaudRate(1200);
  {
    std::lock_guard lock(p.KernelLock());
    DriverCommInit();
    g_stLinkHooks.pfnReceivePlcReply = NoteHandOver;
    std::lock_guard times(g_handOverMutex);
    g_handOverUs.clear();
  }
  auto handOvers = [] {
    std::lock_guard times(g_handOverMutex);
    return g_handOverUs.size();
  };
  WORD out[4] = {};
  {
    std::lock_guard lock(p.KernelLock());
    idle = false;
    PlcRequest read = Read(11, 0, 4);
    read.pData = reinterpret_cast<BYTE*>(out);
    PlcCommandQueuePut(read, 0, 0);
    PlcRequestScheduler(1);
  }
  ASSERT_EQ(pty_.Read(8, 10000).size(), 8u) << "the request did not go out";
  const std::string reply = Sealed(Bytes({1, 3, 8, 0, 1, 0, 2, 0, 3, 0, 4}));
  ASSERT_TRUE(pty_.Write(reply.substr(0, 1)));
  for (int i = 0; i < 10000 && handOvers() == 0; ++i) ::usleep(1000);
  ASSERT_EQ(handOvers(), 1u);
  // When each byte was written: the clock before its write began and after it ended.
  hmi::sys::Clock& clock = hmi::sys::GetClock();
  std::vector<std::pair<std::uint64_t, std::uint64_t>> written;
  for (size_t i = 1; i < reply.size(); ++i) {
    const std::uint64_t before = clock.NowUs();
    ASSERT_TRUE(pty_.Write(reply.substr(i, 1)));
    written.emplace_back(before, clock.NowUs());
    ::usleep(2000);
  }
  ASSERT_TRUE(record.WaitUntil([this](PortRecord&) { return idle.load(); }));
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[3], 4);
  // Eleven such gaps still fit in the first pause, which is held to 100 ms.
  const std::uint64_t shortestPauseUs =
      std::min(FrameTimingOf(p.GetDCB()).characterUs - hmi::sys::kSleepLatenessUs, std::uint64_t(100000 / 11));
  std::uint64_t lastStartUs;
  {
    std::lock_guard times(g_handOverMutex);
    lastStartUs = g_handOverUs.front();
  }
  size_t longGaps = 0;
  std::string gaps;
  for (size_t i = 0; i + 1 < written.size(); ++i) {
    const std::uint64_t gapUs = written[i].second - lastStartUs;
    longGaps += gapUs >= shortestPauseUs;
    gaps += " " + std::to_string(gapUs);
    lastStartUs = written[i].first;
  }
  EXPECT_LE(handOvers(), 3 + 2 * longGaps) << "the reply's bytes were handed over as they came; the writer's gaps (us):"
                                           << gaps << "; the reader's shortest pause " << shortestPauseUs << " us";
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
}

// A reply that comes late, to a request sent again meanwhile, is no reply to
// the request after it: bytes the reader took in before the next request went
// out are not handed over to it, and the register shows its own value.
TEST_F(ModbusTest, BytesReceivedBeforeARequestWentOutAreNoReplyToIt) {
  TestPanelLink& p = OpenPort();
  // At 1200 baud a frame keeps 32 ms of silence after the line's last byte.
  p.SetBaudRate(1200);
  hmi::test::ModbusRtuServer server(pty_.MasterFd(), 1);
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_registers[5] = 1234;
  }
  {
    std::lock_guard lock(p.KernelLock());
    DriverCommInit();
  }
  // A byte on the idle line, which the module ignores, starts the silence.
  const DWORD before = p.ReceivedByteCount();
  ASSERT_TRUE(pty_.Write(Bytes({0})));
  ASSERT_TRUE(record.WaitUntil([&](PortRecord&) { return p.ReceivedByteCount() > before; }));
  WORD out = 0;
  {
    std::lock_guard lock(p.KernelLock());
    SendRegisterRead(5, &out);
    ASSERT_EQ(GetLinkState(), LINK_READ);
    // Within the silence, before the request goes out, a late reply comes.
    ASSERT_TRUE(pty_.Write(Sealed(Bytes({1, 3, 2, 0x99, 0x99}))));
  }
  ASSERT_TRUE(record.WaitUntil([this](PortRecord&) { return idle.load(); }));
  EXPECT_EQ(out, 1234);
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
}

namespace {

// The system's time, but the port's reader thread is held where it asks for
// the time as the test says: parked at any of its time stamps, or held at
// the first one after the line's input was read empty (the stamp of the
// bytes it just took, once its read is over). `inputFd`: the test's own descriptor of
// the port's device, whose input queue it shares.
class ReaderHoldingClock : public hmi::sys::SystemClock {
 public:
  enum class Hold { kNone, kAnyStamp, kAfterRead };
  void SetReader(DWORD thread, int inputFd) {
    inputFd_ = inputFd;
    reader_ = thread;
  }
  // Holds from now on as `hold` says; a reader held before goes on.
  void Set(Hold hold) {
    std::lock_guard lock(m_);
    hold_ = hold;
    ++generation_;
    changed_.notify_all();
  }
  // Whether the reader came to be held `count` times in all, within 20 s.
  bool AwaitHolds(int count) {
    std::unique_lock lock(m_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return holds_ >= count; });
  }
  std::uint64_t NowMs() const override {
    HoldReader();
    return SystemClock::NowMs();
  }
  std::uint64_t NowUs() const override {
    HoldReader();
    return SystemClock::NowUs();
  }
  int InputWaiting() const {
    int n = 0;
    return ::ioctl(inputFd_, FIONREAD, &n) == 0 ? n : -1;
  }

 private:
  void HoldReader() const {
    if (reader_.load() == 0 || GetCurrentThreadId() != reader_.load()) return;
    std::unique_lock lock(m_);
    if (hold_ == Hold::kAnyStamp || (hold_ == Hold::kAfterRead && InputWaiting() == 0)) {
      const int seen = generation_;
      ++holds_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return generation_ != seen; });
    }
  }
  std::atomic<DWORD> reader_{0};
  int inputFd_ = -1;
  mutable std::mutex m_;
  mutable std::condition_variable changed_;
  Hold hold_ = Hold::kNone;
  int generation_ = 0;
  mutable int holds_ = 0;
};

}  // namespace

// A late reply (register 5 holding 0x9999) that the reader took from the line
// before the next request was queued, while the reader is held right after
// its read until that request went out and was answered: it is no reply to
// that request. The register shows the server's own value, whatever the
// scheduling of the reader.
TEST_F(ModbusTest, BytesReadBeforeARequestWentOutAreNoReplyToItHoweverLateTheReaderRuns) {
  ReaderHoldingClock clock;
  hmi::sys::ScopedClock installed(clock);
  // Opened before the port takes the device for itself; never read.
  const int inputFd = ::open(pty_.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(inputFd, 0);
  TestPanelLink& p = OpenPort();
  hmi::test::ModbusRtuServer server(pty_.MasterFd(), 1);
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_registers[5] = 1234;
  }
  {
    std::lock_guard lock(p.KernelLock());
    DriverCommInit();
  }
  clock.SetReader(GetThreadId(p.GetThread(CCommPort::kReader)), inputFd);
  // The reader parked while it waits; the late reply comes meanwhile.
  clock.Set(ReaderHoldingClock::Hold::kAnyStamp);
  ASSERT_TRUE(clock.AwaitHolds(1));
  const std::string late = Sealed(Bytes({1, 3, 2, 0x99, 0x99}));
  ASSERT_TRUE(pty_.Write(late));
  for (int i = 0; i < 10000 && clock.InputWaiting() < int(late.size()); ++i) ::usleep(1000);
  ASSERT_EQ(clock.InputWaiting(), int(late.size()));
  // It reads the late reply and is held right after.
  clock.Set(ReaderHoldingClock::Hold::kAfterRead);
  ASSERT_TRUE(clock.AwaitHolds(2));
  WORD out = 0;
  {
    std::lock_guard lock(p.KernelLock());
    SendRegisterRead(5, &out);
    ASSERT_EQ(GetLinkState(), LINK_READ);
  }
  for (int i = 0; i < 20000 && server.Requests() == 0; ++i) ::usleep(1000);
  ASSERT_EQ(server.Requests(), 1) << "the request did not go out";
  clock.Set(ReaderHoldingClock::Hold::kNone);
  ASSERT_TRUE(record.WaitUntil([this](PortRecord&) { return idle.load(); }));
  EXPECT_EQ(out, 1234) << "the late reply was taken for the request after it";
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
  ::close(inputFd);
}

namespace {

// Holding register a holds a value of its own.
WORD RegisterValue(INT address) { return WORD(0x1000 + 0x111 * address); }

// A slave's answer to a read of one holding register: its value.
std::string RegisterReply(const std::string& request) {
  const INT address = (BYTE(request[2]) << 8) | BYTE(request[3]);
  const WORD value = RegisterValue(address);
  return Sealed(Bytes({BYTE(request[0]), 3, 2, value >> 8, value & 0xFF}));
}

}  // namespace

// Over a pseudo-terminal, reads of six holding registers, each holding its own
// value, against a slave that answers every request only after the reply
// time-out (`always`), or does so once: a late reply is taken as its own
// request's in the wait after the time-out, never for another request's, and
// no resend goes out.
void ModbusTest::ExpectNoValueFromAnotherRegister(bool always) {
  // The parameters before the port's threads read them.
  Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, 3}, {sp::kRetryCount, 3}, {17, 1}});
  OpenPort();
  {
    std::lock_guard lock(port->KernelLock());
    DriverCommInit();
  }
  std::vector<PlcRequest> reads;
  for (INT a = 0; a < 6; ++a) reads.push_back(Read(11, a, 1));
  ExpectNoValueOfAnotherRegister(reads, 8, RegisterReply, RegisterValue, always);
}

TEST_F(ModbusTest, ASlaveSlowerThanTheTimeoutShowsNoOtherRegistersValue) { ExpectNoValueFromAnotherRegister(true); }

TEST_F(ModbusTest, OneLateReplyIsTakenWithoutAResendAndNoOtherRegistersValue) { ExpectNoValueFromAnotherRegister(false); }

// libmodbus's own slave falls silent for three tries of a read. The link
// times the tries out and, before it asks the station anything else, checks
// it with a data-less function libmodbus frames and answers (Report Slave ID
// with its id; the functions it does not serve with exception 01, whose
// function byte names the check too). Once a check is answered it polls on:
// each of the next 100 reads goes once and is answered, showing its own
// register; so too when the slave's silence takes the first checks as well.
// The test runs the reply time-out itself, and only once the line has
// settled: every frame the link sent taken by the slave, every answer the
// slave wrote taken by the port.
TEST_F(ModbusTest, LibmodbusSlaveSilentForAFewTriesAnswersTheCheckAndTheNextHundredReads) {
  Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, 3}, {sp::kRetryCount, 3}, {17, 1}});
  TestPanelLink& p = OpenPort();
  p.SetBaudRate(115200);
  constexpr size_t kBefore = 5, kSilentTries = 3, kAfter = 100;
  hmi::test::ModbusRtuServer server(pty_.MasterFd(), 1);
  {
    std::lock_guard lock(server.Lock());
    for (INT a = 0; a < 8; ++a) server.Map()->tab_registers[a] = RegisterValue(a);
  }
  std::vector<uint8_t> functions;   // of each frame the slave took, in order
  static size_t s_silentReads = 0, s_silentChecks = 0;
  server.BeforeReply([&](const uint8_t* query, int length) {
    if (length < 2) return;
    functions.push_back(query[1]);
    size_t& silent = query[1] == 3 ? s_silentReads : s_silentChecks;
    if (functions.size() > kBefore && silent > 0) {
      --silent;
      server.IgnoreNext(1);
    }
  });
  const auto send = g_stLinkHooks.pfnSendPlcRequest;
  for (const size_t checksLost : {0, 1, 2, 4}) {
    const std::string what = std::to_string(checksLost) + " checks lost";
    {
      std::lock_guard serverLock(server.Lock());
      std::lock_guard lock(p.KernelLock());
      g_stLinkHooks.pfnSendPlcRequest = send;
      LinkStateReset();
      PlcCommandQueueReset();
      DriverCommInit();
      host.infoTexts.clear();
      functions.clear();
      s_silentReads = kSilentTries;
      s_silentChecks = checksLost;
    }
    const DWORD bytesBefore = p.ReceivedByteCount();
    const int handledBefore = server.Handled(), answerBytesBefore = server.AnswerBytes();
    std::vector<PlcRequest> reads;
    for (size_t i = 0; i < kBefore + 1 + kAfter; ++i) reads.push_back(Read(11, INT(i % 8), 1));
    std::vector<WORD> out(reads.size(), 0xEEEE);
    for (size_t i = 0; i < reads.size(); ++i) reads[i].pData = reinterpret_cast<BYTE*>(&out[i]);
    // Every frame sent so far taken by the slave and its answer by the port.
    auto settled = [&] {
      for (;;) {
        const int sends = s_sends;
        for (int i = 0; i < 10000 && server.Handled() - handledBefore < sends; ++i) ::usleep(1000);
        if (server.Handled() - handledBefore < sends) return false;
        const DWORD due = bytesBefore + DWORD(server.AnswerBytes() - answerBytesBefore);
        if (!record.WaitUntil([&](PortRecord&) { return p.ReceivedByteCount() >= due; })) return false;
        std::lock_guard lock(p.KernelLock());
        if (s_sends == sends) return true;
      }
    };
    auto allAnswered = [&] { return std::none_of(out.begin(), out.end(), [](WORD w) { return w == 0xEEEE; }); };
    QueueCountingSends(reads);
    bool done = false;
    for (int tick = 0; tick < 3000 && !done; ++tick) {
      ASSERT_TRUE(settled()) << what << ": the slave took " << server.Handled() - handledBefore << " of " << s_sends
                             << " frames";
      {
        std::lock_guard lock(p.KernelLock());
        done = allAnswered() && GetLinkState() == LINK_IDLE && PendingRequestCount() == 0;
      }
      if (!done) TickOutsideCatchUp();
    }
    std::lock_guard serverLock(server.Lock());
    std::string sequence;
    for (uint8_t f : functions) sequence += " " + std::to_string(f);
    ASSERT_TRUE(done) << what << ": the reads were not all answered; the slave took:" << sequence;
    std::lock_guard lock(p.KernelLock());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], RegisterValue(INT(i % 8))) << what << ", read " << i;
    // After the check answered, the reads left, each once; a slave that also
    // drops checks while it answers reads costs the reads after it one try
    // more, and one that let two go in a row answers no check (told once).
    const auto lastCheck = std::find_if(functions.rbegin(), functions.rend(), [](uint8_t f) { return f != 3; });
    ASSERT_NE(lastCheck, functions.rend()) << what << ": no check went out:" << sequence;
    const size_t readsAfter = size_t(lastCheck - functions.rbegin());
    if (checksLost == 0) {
      EXPECT_GE(readsAfter, kAfter) << what << ":" << sequence;
      EXPECT_LE(readsAfter, kAfter + 1) << what << ":" << sequence;
      EXPECT_TRUE(host.infoTexts.empty()) << what << ": " << host.infoTexts.front().second;
    } else {
      EXPECT_GE(readsAfter + 2, kAfter) << what << ":" << sequence;
      EXPECT_LE(host.infoTexts.size(), checksLost >= 2 ? 1u : 0u) << what;
    }
  }
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
}

// Over a pseudo-terminal, at a reply time-out of 300 ms, `rounds` reads of
// each of eight holding registers against a slave that answers its frames in
// turn, the n-th `delayMs(n)` late (ExpectEveryValueFromItsRegister): every
// read shows its own register's value.
std::uint64_t ModbusTest::ExpectEveryValueFromItsRegisterAt300Ms(INT rounds,
                                                               const std::function<std::uint64_t(size_t)>& delayMs) {
  Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, 3}, {sp::kRetryCount, 3}, {17, 1}});
  OpenPort();
  {
    std::lock_guard lock(port->KernelLock());
    DriverCommInit();
  }
  std::vector<PlcRequest> reads;
  for (INT round = 0; round < rounds; ++round)
    for (INT a = 0; a < 8; ++a) reads.push_back(Read(11, a, 1));
  return ExpectEveryValueFromItsRegister(reads, 8, RegisterReply, RegisterValue, delayMs, 600000);
}

// Every 20th request frame answered `lateMs` late: the late answer comes
// after the request was sent again, and the slave answers the resend right
// after it. Whichever of the two answers is taken, the other is never taken
// for the next request's.
void ModbusTest::ExpectEveryValueWithEveryTwentiethReplyLate(std::uint64_t lateMs) {
  ExpectEveryValueFromItsRegisterAt300Ms(8, [lateMs](size_t n) -> std::uint64_t { return n % 20 == 19 ? lateMs : 10; });
}

TEST_F(ModbusTest, AReplyLaterThanTheTimeoutAndTheQuietWaitShowsNoOtherRegistersValue) {
  ExpectEveryValueWithEveryTwentiethReplyLate(850);
}

TEST_F(ModbusTest, AReplyTwoSecondsLateShowsNoOtherRegistersValue) { ExpectEveryValueWithEveryTwentiethReplyLate(2000); }

// A slave that answers every try of a request, the resend's too, each after
// its full delay: after the first answer is taken, the resend's is waited for
// and dropped.
TEST_F(ModbusTest, ASlaveLateOnEveryTryShowsEveryRegistersOwnValue) { ExpectEveryValueFromItsRegisterAt300Ms(4, LateOnEveryTry); }

TEST_F(ModbusTest, ALateReplyAndItsResendsLaterReplyShowEveryRegistersOwnValue) {
  ExpectEveryValueFromItsRegisterAt300Ms(4, OneLateAndItsResendLater);
}

// The same slave late by a different time on every try, up to 2.5 s: the
// answer of a try that timed out is taken in the wait after the time-out, and
// an answer an earlier request owes is dropped whenever it comes.
TEST_F(ModbusTest, ASlaveLateByVaryingTimesOnEveryTryShowsEveryRegistersOwnValue) {
  ExpectEveryValueFromItsRegisterAt300Ms(4, LateByVaryingTimes);
}

// The same slave late 850 ms on every try loses one answer: every read still
// shows its own register's value, and the link, which then counts one answer
// too many owed, is back in step once the slave stayed quiet in two waits for
// it in a row. Out of step, each later request would have its answer dropped
// as the one before's and cost a time-out and a wait: 32 reads took 73 s of
// the test's time, 28 s with no answer lost.
TEST_F(ModbusTest, ASlaveLateOnEveryTryThatLosesAnAnswerIsCountedInStepAgain) {
  EXPECT_LT(ExpectEveryValueFromItsRegisterAt300Ms(4, LateWithOneAnswerLost), 50000u);
}

// A multi-drop line of three stations, each shown by a word lamp, in a
// project as the compiler writes it (retry count 0), station 2 dead or
// answering every request 850 ms after it came: station 2 is switched off
// (its enable entry and local bit 9102) at the time-out after its third in a
// row, its late answers clearing nothing, and stations 1 and 3, which answer
// at once, are polled on. A dead station is off within 5 s; a late one within
// 5 s too: the answer of each of its requests after the first is waited for
// (as late as it showed itself) and taken after the time-out, so no resend
// adds an answer to wait for.
void ModbusTest::ExpectStationTwoSwitchedOffAndTheOthersPolledOn(bool late) {
  const std::string what = late ? "late station" : "dead station";
  Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, 3}, {sp::kRetryCount, 0}, {17, 1}, {205, 1}});
  DriverCommInit();
  std::fill(localBits.begin(), localBits.end(), WORD(0xFFFF));
  openList = {3};
  for (DWORD station = 1; station <= 3; ++station) AddObject(3, 7, 8, 11, (station << 24) | 4, 1);
  RegisterWindowReads(3, kBaseWindowPool);
  struct Answer {
    int atMs;
    std::string bytes;
  };
  static std::vector<Answer>* s_late = nullptr;
  static std::vector<WORD>* s_sentTo = nullptr;
  static int* s_nowMs = nullptr;
  static bool s_answers = false;
  std::vector<Answer> lateAnswers;   // station 2's, in the order they come
  std::vector<WORD> sentTo;          // the station of each request sent
  int nowMs = 0;
  s_late = &lateAnswers;
  s_sentTo = &sentTo;
  s_nowMs = &nowMs;
  s_answers = late;
  g_stLinkHooks.pfnSendPlcRequest = [] {
    s_sentTo->push_back(CurrentRequest().wStation);
    SendPlcRequest();
    if (s_answers && CurrentRequest().wStation == 2) s_late->push_back({*s_nowMs + 850, RegisterReply(SentBytes())});
  };
  const size_t bit = 9102;
  int offAtMs = -1;
  size_t sentAtOff = 0;
  for (int tick = 1; tick <= 80; ++tick) {
    // Station 2's answers due before the next 100 ms tick, each at its time.
    for (; nowMs < tick * 100; nowMs += 10) {
      PlcRequestScheduler(1);   // the kernel scan
      // A bad answer's retry is due 100 ms later; the test's 10 ms steps let it come at once.
      if (g_stLinkState.bRetryPending) ExpireRetryTimer();
      while (!lateAnswers.empty() && lateAnswers.front().atMs <= nowMs) {
        Receive(lateAnswers.front().bytes);
        lateAnswers.erase(lateAnswers.begin());
      }
      // Stations 1 and 3 answer at once.
      for (int answers = 0; answers < 6 && GetLinkState() != LINK_IDLE && CurrentRequest().wStation != 2 &&
                            !g_stLinkState.bRetryPending;
           ++answers)
        Receive(RegisterReply(SentBytes()));
    }
    PlcReplyTimeoutTick();
    if (offAtMs < 0 && g_abStationEnabled[2] == 0) {
      offAtMs = nowMs;
      sentAtOff = sentTo.size();
    }
  }
  ASSERT_GT(offAtMs, 0) << what << ": station 2 was never switched off";
  EXPECT_LE(offAtMs, 5000) << what;
  EXPECT_EQ(localBits[bit / 16] & (1u << (bit % 16)), 0u) << what;
  EXPECT_EQ(g_abStationEnabled[1], 1) << what;
  EXPECT_EQ(g_abStationEnabled[3], 1) << what;
  const std::vector<WORD> after(sentTo.begin() + std::ptrdiff_t(sentAtOff), sentTo.end());
  EXPECT_EQ(std::count(after.begin(), after.end(), 2), 0) << what;
  EXPECT_GT(std::count(after.begin(), after.end(), 1), 20) << what;
  EXPECT_GT(std::count(after.begin(), after.end(), 3), 20) << what;
}

TEST_F(ModbusTest, ADeadStationOfAMultiDropLineIsSwitchedOffAndTheOthersArePolledOn) {
  ExpectStationTwoSwitchedOffAndTheOthersPolledOn(false);
}

TEST_F(ModbusTest, AStationLateOnEveryReplyIsSwitchedOffAsADeadOneAndTheOthersArePolledOn) {
  ExpectStationTwoSwitchedOffAndTheOthersPolledOn(true);
}

// A Modbus RTU line of one or three stations against the scripted slave of
// randomslave.h, at reply time-out `timeout` (100 ms units); a multi-drop
// line as the compiler writes it (retry count 0).
RandomSlaveLine ModbusTest::RandomLine(int stations, BYTE timeout) {
  LinkStateReset();
  PlcCommandQueueReset();
  Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, timeout}, {sp::kRetryCount, BYTE(stations == 1 ? 3 : 0)},
              {17, 1}, {205, BYTE(stations == 1 ? 0 : 1)}});
  DriverCommInit();
  RandomSlaveLine line;
  line.stations = stations;
  line.replyTimeoutTicks = timeout;
  line.station = [](const std::string& frame) { return int(BYTE(frame[0])); };
  line.answer = [](const std::string& frame) {
    if (BYTE(frame[1]) == 0x10) return Sealed(frame.substr(0, 6));
    const INT address = (BYTE(frame[2]) << 8) | BYTE(frame[3]);
    const WORD value = WORD(0x1000 * BYTE(frame[0]) + RegisterValue(address));
    return Sealed(Bytes({BYTE(frame[0]), 3, 2, value >> 8, value & 0xFF}));
  };
  line.refusal = [](const std::string& frame) { return Sealed(Bytes({BYTE(frame[0]), BYTE(frame[1] | 0x80), 2})); };
  // Report Slave ID and the others answered with data, Get Comm Event Counter refused as libmodbus does.
  line.checkKind = [](const std::string& frame) {
    const BYTE checks[] = {0x11, 0x0B, 0x07, 0x0C};
    const auto* at = std::find(std::begin(checks), std::end(checks), BYTE(frame[1]));
    return frame.size() == 4 && at != std::end(checks) ? int(at - std::begin(checks)) : -1;
  };
  line.checkAnswer = [](const std::string& frame) {
    const BYTE st = BYTE(frame[0]);
    switch (BYTE(frame[1])) {
      case 0x11: return Sealed(Bytes({st, 0x11, 2, 0x42, 0xFF}));
      case 0x0B: return Sealed(Bytes({st, 0x8B, 1}));
      case 0x07: return Sealed(Bytes({st, 0x07, 0}));
      default: return Sealed(Bytes({st, 0x0C, 6, 0, 0, 0, 0, 0, 0}));
    }
  };
  line.checkRefusal = [](const std::string& frame) { return Sealed(Bytes({BYTE(frame[0]), BYTE(frame[1] | 0x80), 1})); };
  // A bit of a holding register numbered from 1, its word carried as a forwarded write's.
  line.bitWrite = [](WORD station, INT bit, WORD* data) {
    PlcRequest w = Write(5, randomslave::kBitRegister + 1, bit, data, BYTE(station));
    w.bKind = 3;
    w.bAccess = 0;
    return w;
  };
  line.statusBar = &host.infoTexts;
  line.written = [](const std::string& frame, INT* address, WORD* value) {
    if (frame.size() < 9 || BYTE(frame[1]) != 0x10) return false;
    *address = (BYTE(frame[2]) << 8) | BYTE(frame[3]);
    *value = WORD((BYTE(frame[7]) << 8) | BYTE(frame[8]));
    return true;
  };
  line.write = [](WORD station, INT address) { return Write(11, address, 1, nullptr, BYTE(station)); };
  line.name = [](const std::string& frame) {
    return "st" + std::to_string(BYTE(frame[0])) + " r" + std::to_string(BYTE(frame[3]));
  };
  line.value = [](WORD station, INT address) { return WORD(0x1000 * station + RegisterValue(address)); };
  line.read = [](WORD station, INT address) { return Read(11, address, 1, BYTE(station)); };
  line.receive = [](const std::string& bytes) { Receive(bytes); };
  line.expireRetry = [this] { ExpireRetryTimer(); };
  return line;
}

// The slave's behaviour drawn at random request by request (randomslave.h),
// on one station and on a multi-drop line of three, at reply time-outs of
// 100, 300 and 1,000 ms, reads and writes.
TEST_F(ModbusTest, RandomSlaveBehaviourShowsNoOtherRegistersValueAndKeepsTheNewestWrite) {
  PlayRandomSlaveSeeds([this](int stations, BYTE timeout) { return RandomLine(stations, timeout); }, {1, 2, 3});
}

// A slave that works on its tries one at a time, each answered a set time
// after the answer before it, whatever the link's time-out: it falls ever
// further behind, yet no read shows another register's value, nor on a line
// of three stations where station 2 is that slave.
TEST_F(ModbusTest, ASlaveAnsweringItsTriesInTurnLateOnEveryTryShowsEveryRegistersOwnValue) {
  const struct {
    BYTE timeout;
    int lateMs;
  } cases[] = {{3, 1800}, {3, 2500}, {3, 3000}, {1, 850}, {10, 5000}};
  for (const auto& c : cases) {
    for (const int stations : {1, 3}) {
      RandomSlaveLine line = RandomLine(stations, c.timeout);
      static int s_late = 0, s_stations = 1;
      s_late = c.lateMs;
      s_stations = stations;
      line.script = [](int request, int, int* kind, int* lateMs, int*) {
        const bool slow = s_stations == 1 || request % 3 == 1;
        *kind = slow ? 6 : 0;
        *lateMs = slow ? s_late : 10;
      };
      const RandomSlaveStats stats = PlayRandomSlave(line, 1, 60000, 60000, 20000);
      const std::string what = std::to_string(stations) + " stations, time-out " + std::to_string(c.timeout) +
                               ", each answer " + std::to_string(c.lateMs) + " ms after the one before";
      EXPECT_EQ(stats.wrong, 0) << what;
      EXPECT_FALSE(stats.completions.empty()) << what;
    }
  }
}

// A PLC (or station 1 of three) silent for a while, then prompt again: every
// register is read again soon after it is back. The answer to the try it
// takes after the silence is guessed to be the newest try's once the next is
// not in time. Reply time-out 300 ms, silent 0.9-2.0 s: all back within
// 2.5 s; 1,000 ms, silent 2.5 s: within 4.5 s. Outages long enough for the
// link to give the request up (5-8 s) cost no more: the tries given up stay
// owed, and each answer counted off them asks the read again at once.
TEST_F(ModbusTest, APlcBackFromASilenceIsHeardAgainSoon) {
  struct Case {
    int stations;
    BYTE timeout;
    int silentMs;
    int backWithinMs;
  } cases[] = {{1, 3, 900, 2500}, {1, 3, 1600, 2500}, {1, 3, 2000, 2500}, {3, 3, 1600, 2500}, {1, 10, 2500, 4500},
               {1, 3, 5000, 2500}, {1, 3, 8000, 2500}, {1, 10, 6000, 4500}};
  for (const Case& c : cases) {
    RandomSlaveLine line = RandomLine(c.stations, c.timeout);
    line.reenable = false;
    // Station 1's 30th request finds it silent.
    line.script = [&c](int request, int nowMs, int* kind, int* lateMs, int*) {
      *kind = 0;
      if (request == 30 * c.stations) {
        *kind = -1;
        *lateMs = nowMs + c.silentMs;
      }
    };
    const RandomSlaveStats stats = PlayRandomSlave(line, 0, 20000, 20000);
    const std::string what = std::to_string(c.stations) + " stations, time-out " + std::to_string(c.timeout) +
                             ", silent " + std::to_string(c.silentMs) + " ms";
    // The slave's return: the silence began with the first try of request 30.
    ASSERT_GE(stats.completions.size(), 30u * size_t(c.stations)) << what;
    const int silentFrom = stats.completions[30 * size_t(c.stations) - 1];
    const int back = silentFrom + c.silentMs;
    // Every register of every station read again: 8 * stations reads.
    const auto firstAfter = std::find_if(stats.completions.begin(), stats.completions.end(),
                                         [&](int t) { return t >= back; });
    ASSERT_GE(stats.completions.end() - firstAfter, 8 * c.stations) << what;
    EXPECT_LE(*(firstAfter + 8 * c.stations - 1) - back, c.backWithinMs) << what;
    for (int st = 1; st <= c.stations; ++st) EXPECT_EQ(stats.stationOff[size_t(st)], -1) << what << ", station " << st;
  }
}

// A multi-drop line of three stations, polled in turn at a reply time-out of
// 300 ms, with one station disturbed from its 30th request on: station 1
// silent for 1.6 s, then prompt (every station has all eight registers read
// again within 2.5 s of its return, and each is at its pace from then on);
// or station 2 late 850 ms on every answer (switched off within 5 s of the
// first request it answered late, stations 1 and 3 polled on at their pace
// once the line has been quiet for its last late answer). The pace is
// that of the same line with every station prompt: at least 4/5 of it, a
// second at a time, over the 3 s that follow.
TEST_F(ModbusTest, AStationSilentOrLateOnAThreeStationLineCostsTheOthersTheirPaceOnlyForAWhile) {
  auto line = [this](std::function<void(int, int, int*, int*, int*)> script) {
    RandomSlaveLine l = RandomLine(3, 3);
    l.reenable = false;
    l.script = std::move(script);
    return l;
  };
  // Reads completed of station `st` in [from, to).
  auto reads = [](const RandomSlaveStats& s, int st, int from, int to) {
    const std::vector<int>& t = s.stationCompletions[size_t(st)];
    return int(std::lower_bound(t.begin(), t.end(), to) - std::lower_bound(t.begin(), t.end(), from));
  };
  const RandomSlaveStats prompt = PlayRandomSlave(line([](int, int, int* kind, int*, int*) { *kind = 0; }), 0, 10000, 10000);
  int pace[4] = {};   // reads a second of each station
  for (int st = 1; st <= 3; ++st) pace[st] = reads(prompt, st, 2000, 10000) / 8;
  constexpr int kLate = 1;   // randomslave::Kind::kLate
  struct Case {
    const char* what;
    int station;            // the one disturbed
    int kind;               // -1: silent for lateMs
    int lateMs;
    int allBackWithinMs;    // of its return (-1: not checked)
    int offWithinMs;        // of its first late request (-1: never off)
  };
  const Case cases[] = {
      {"station 1 silent 1.6 s", 1, -1, 1600, 2500, -1},
      {"station 2 late 850 ms on every answer", 2, kLate, 850, -1, 5000},
  };
  for (const Case& c : cases) {
    static const Case* s_case = nullptr;
    static int s_fromMs = -1;   // the disturbance began
    s_case = &c;
    s_fromMs = -1;
    const RandomSlaveStats stats = PlayRandomSlave(line([](int request, int nowMs, int* kind, int* lateMs, int*) {
      *kind = 0;
      if (randomslave::ScriptedStation() != s_case->station || request < 30 * 3) return;
      if (s_case->kind < 0 && s_fromMs >= 0) return;
      if (s_fromMs < 0) s_fromMs = nowMs;
      *kind = s_case->kind;
      *lateMs = s_case->kind < 0 ? nowMs + s_case->lateMs : s_case->lateMs;
    }), 0, 30000, 30000);
    ASSERT_GE(s_fromMs, 0) << c.what;
    int normalFrom = 0;   // the others are at pace from then
    if (c.allBackWithinMs >= 0) {
      const int back = s_fromMs + c.lateMs;
      for (int st = 1; st <= 3; ++st) {
        const std::vector<int>& t = stats.stationCompletions[size_t(st)];
        const auto first = std::lower_bound(t.begin(), t.end(), back);
        ASSERT_GE(t.end() - first, 8) << c.what << ": station " << st;
        EXPECT_LE(*(first + 7) - back, c.allBackWithinMs) << c.what << ": station " << st;
        EXPECT_EQ(stats.stationOff[size_t(st)], -1) << c.what << ": station " << st;
      }
      normalFrom = back + c.allBackWithinMs;
    } else {
      const int off = stats.stationOff[size_t(c.station)];
      ASSERT_GE(off, 0) << c.what << ": never switched off";
      EXPECT_LE(off - s_fromMs, c.offWithinMs) << c.what;
      // The line keeps quiet for the answer of its last try, owed when it went off.
      normalFrom = off + 1500;
    }
    for (int st = 1; st <= 3; ++st) {
      if (st == c.station && c.offWithinMs >= 0) continue;
      for (int second = 0; second < 3; ++second) {
        const int n = reads(stats, st, normalFrom + 1000 * second, normalFrom + 1000 * (second + 1));
        EXPECT_GE(5 * n, 4 * pace[st]) << c.what << ": station " << st << ", second " << second << " after";
      }
    }
  }
}

// A slave answering every other request 850 ms late, and the resend right
// after the late answer (in the same read, or 10 ms later): both answers are
// counted, no request is sent again after its answer came, and the line keeps
// its pace; on a multi-drop line, station 2 so and the others prompt: no
// station is switched off.
TEST_F(ModbusTest, TwoAnswersCloseTogetherAreCountedAsTwo) {
  for (const int stations : {1, 3}) {
    for (const int closeMs : {0, 10}) {
      RandomSlaveLine line = RandomLine(stations, 3);
      line.reenable = false;
      static int s_close = 0, s_stations = 1;
      s_close = closeMs;
      s_stations = stations;
      line.script = [](int request, int, int* kind, int* lateMs, int* close) {
        const bool late = s_stations == 1 ? request % 2 == 1 : request % 3 == 1 && (request / 3) % 2 == 1;
        *kind = late ? 3 : 0;
        *lateMs = late ? 850 : 10;
        *close = s_close;
      };
      const RandomSlaveStats stats = PlayRandomSlave(line, 0, 60000, 60000);
      const std::string what = std::to_string(stations) + " stations, resend answered " + std::to_string(closeMs) + " ms after";
      EXPECT_GE(stats.requests, 90) << what;
      EXPECT_EQ(stats.resentAfterAnswer, 0) << what;
      for (int st = 1; st <= stations; ++st) EXPECT_EQ(stats.stationOff[size_t(st)], -1) << what << ", station " << st;
    }
  }
}

// A slave answering every other frame it hears 850 ms late, checks too, at a
// reply time-out of 300 ms: a check it answers at once shows nothing of how
// long its reads take, so the link does not send one into every prompt turn
// and leave each read the late one: at least 90 new requests a minute.
TEST_F(ModbusTest, ASlaveLateOnEveryOtherFrameIsReadAtNinetyAMinute) {
  RandomSlaveLine line = RandomLine(1, 3);
  line.script = [](int, int, int* kind, int*, int*) { *kind = 0; };
  line.frameLateMs = [](int frame) { return frame % 2 ? 850 : 10; };
  const RandomSlaveStats stats = PlayRandomSlave(line, 0, 60000, 60000);
  EXPECT_GE(stats.requests, 90);
  EXPECT_EQ(stats.wrong, 0);
}

// One station answering each try in turn N ms after its previous answer,
// later than the reply time-out (ExpectInTurnSlaveReadAtItsOwnSpeed): read
// at no less than 85 % of its own speed, every register showing its own value.
TEST_F(ModbusTest, ASlaveAnsweringInTurnLaterThanTheTimeoutIsReadAtItsOwnSpeed) {
  ExpectInTurnSlaveReadAtItsOwnSpeed([this](BYTE timeout) { return RandomLine(1, timeout); });
}

// One station answering each try in turn slower than the slowest pace the
// link waits for (12 and 20 s after its previous answer), for half an hour
// at reply time-outs of 100 ms and 300 ms: it owes the link more frames than
// are counted one by one, and still no register shows another's value.
TEST_F(ModbusTest, ASlaveAnsweringInTurnSlowerThanTheSlowestPaceShowsNoOtherRegistersValue) {
  for (const BYTE timeout : {1, 3}) {
    for (const int lateMs : {12000, 20000}) {
      static int s_lateMs = 0;
      s_lateMs = lateMs;
      RandomSlaveLine line = RandomLine(1, timeout);
      line.write = nullptr;
      line.bitWrite = nullptr;
      line.script = [](int, int, int* kind, int* late, int*) {
        *kind = int(randomslave::Kind::kQueue);
        *late = s_lateMs;
      };
      const RandomSlaveStats stats = PlayRandomSlave(line, 1, 1800000, 1800000);
      EXPECT_EQ(stats.wrong, 0) << "time-out " << 100 * timeout << " ms, in turn " << lateMs << " ms late";
    }
  }
}

// A multi-drop line of three stations at a reply time-out of 300 ms, one
// station disturbed from its 30th request on: silent for 1.6 s, then prompt;
// or dead for good, the operator switching it on again each time the link
// switches it off. The other two never go longer without a completed read
// than one reply time-out plus their healthy interval (and the 100 ms tick
// that counts the time-out): a station that owes answers costs the others
// one time-out a round, not the line.
TEST_F(ModbusTest, AStationSilentOrDeadOnAThreeStationLineCostsTheOthersNoMoreThanATimeoutARound) {
  RandomSlaveLine prompt = RandomLine(3, 3);
  prompt.reenable = false;
  prompt.script = [](int, int, int* kind, int*, int*) { *kind = 0; };
  const RandomSlaveStats healthy = PlayRandomSlave(prompt, 0, 10000, 10000);
  int longest[4] = {};
  for (int st = 1; st <= 3; ++st) longest[st] = LongestWithoutRead(healthy.stationCompletions[size_t(st)], 2000, 10000);
  const struct Case {
    const char* what;
    int silentMs;
    bool reenable;
  } cases[] = {{"station 2 silent 1.6 s", 1600, false}, {"station 2 dead, switched on again", 1 << 30, true}};
  static constexpr int kRunMs = 20000;
  for (const Case& c : cases) {
    static const Case* s_case = nullptr;
    static int s_fromMs = -1;
    s_case = &c;
    s_fromMs = -1;
    RandomSlaveLine line = RandomLine(3, 3);
    line.reenable = c.reenable;
    line.script = [](int request, int nowMs, int* kind, int* lateMs, int*) {
      *kind = 0;
      if (randomslave::ScriptedStation() != 2 || request < 30 * 3 || s_fromMs >= 0) return;
      s_fromMs = nowMs;
      *kind = -1;
      *lateMs = nowMs + std::min(s_case->silentMs, kRunMs);
    };
    const RandomSlaveStats stats = PlayRandomSlave(line, 0, kRunMs, kRunMs);
    ASSERT_GE(s_fromMs, 0) << c.what;
    const int to = std::min(kRunMs, s_fromMs + std::min(c.silentMs, kRunMs) + 5000);
    for (const int st : {1, 3}) {
      const int without = LongestWithoutRead(stats.stationCompletions[size_t(st)], s_fromMs, to);
      EXPECT_LE(without, 300 + 100 + longest[st]) << c.what << ": station " << st << " went " << without
                                            << " ms without a read (healthy " << longest[st] << " ms)";
    }
  }
}

// A slave that answers reads but no check (many simple devices ignore a
// function they do not know) loses one answer in a silence of 1-2 s, then
// answers every read again, alone on its line or as station 2 of three
// (time-out 300 ms; the operator switches a station the link switched off
// on again at once). Its answers are counted one behind (the lost try's
// answer is the resend's) until the answer of a request of another function
// or count shows which try it answers: from 3 s after its return it is read
// at its healthy pace (never frozen), the status bar tells at most once that
// it answers no link check, it is never switched off while it answers, and
// the other stations never wait longer without a read than a check's
// time-out, the quiet after it and their healthy interval.
TEST_F(ModbusTest, ASlaveAnsweringNoCheckIsReadAtPaceAgainSoonAfterALostAnswer) {
  const struct Case {
    int stations;
    int silentMs;
  } cases[] = {{1, 1000}, {1, 2000}, {3, 1000}, {3, 2000}};
  constexpr int kRunMs = 30000;
  for (const Case& c : cases) {
    const int station = c.stations == 1 ? 1 : 2;
    const std::string what = std::to_string(c.stations) + " stations, silent " + std::to_string(c.silentMs) + " ms";
    RandomSlaveLine prompt = RandomLine(c.stations, 3);
    prompt.script = [](int, int, int* kind, int*, int*) { *kind = 0; };
    const RandomSlaveStats healthy = PlayRandomSlave(prompt, 0, 10000, 10000);
    static const Case* s_case = nullptr;
    static int s_station = 0, s_fromMs = -1;
    s_case = &c;
    s_station = station;
    s_fromMs = -1;
    RandomSlaveLine line = RandomLine(c.stations, 3);
    line.checks[station] = CheckHabit::kAnswersNone;
    line.script = [](int request, int nowMs, int* kind, int* lateMs, int*) {
      *kind = 0;
      if (randomslave::ScriptedStation() != s_station || request < 30 * s_case->stations || s_fromMs >= 0) return;
      s_fromMs = nowMs;
      *kind = -1;
      *lateMs = nowMs + s_case->silentMs;
    };
    const RandomSlaveStats stats = PlayRandomSlave(line, 0, kRunMs, kRunMs);
    ASSERT_GE(s_fromMs, 0) << what;
    const int back = s_fromMs + c.silentMs;
    const std::vector<int>& own = stats.stationCompletions[size_t(station)];
    const auto first = std::lower_bound(own.begin(), own.end(), back);
    ASSERT_NE(first, own.end()) << what << ": never read again";
    const int pace = RequestsTaken(healthy, station, 2000, 10000) / 8;
    const int taken = RequestsTaken(stats, station, back + 3000, back + 8000);
    EXPECT_GE(5 * taken, 4 * 5 * pace) << what << ": station " << station << " took " << taken
                                       << " new requests in the 5 s from 3 s after the return";
    const int healthyLongest = LongestWithoutRead(healthy.stationCompletions[size_t(station)], 2000, 10000);
    const int without = LongestWithoutRead(own, back + 3000, back + 8000);
    EXPECT_LE(without, healthyLongest + 100) << what << ": station " << station << " went " << without
                                  << " ms without a read from 3 s after the return";
    EXPECT_LE(stats.noCheckTold[station], 1) << what;
    for (const int off : stats.stationOffTimes[size_t(station)])
      EXPECT_LT(off, *first) << what << ": switched off at " << off << " ms while it answered";
    for (int st = 1; st <= c.stations; ++st) {
      if (st == station) continue;
      const int healthyLongest = LongestWithoutRead(healthy.stationCompletions[size_t(st)], 2000, 10000);
      const int without = LongestWithoutRead(stats.stationCompletions[size_t(st)], s_fromMs, kRunMs);
      EXPECT_LE(without, 2 * 300 + 100 + healthyLongest) << what << ": station " << st << " went " << without
                                                     << " ms without a read";
    }
  }
}

// A slave that answers every check, silent 0.9-2.0 s then prompt, 20 times,
// then late: answering each try in turn 1.2 s after its previous answer;
// alone on its line or as station 2 of three (time-out 300 ms). An outage
// is no sign of a station without checks: it is never told on the status
// bar that it answers none, and no read shows another register's value
// while it is late after that.
TEST_F(ModbusTest, ASlaveAnsweringChecksIsNeverToldItAnswersNoneAfterItsSilences) {
  constexpr int kSilent = -1, kQueue = 6;   // randomslave::Kind
  for (const int stations : {1, 3}) {
    static int s_station = 0, s_silences = 0, s_lastMs = 0;
    s_station = stations == 1 ? 1 : 2;
    s_silences = 0;
    s_lastMs = 0;
    RandomSlaveLine line = RandomLine(stations, 3);
    line.script = [](int, int nowMs, int* kind, int* lateMs, int*) {
      *kind = 0;
      if (randomslave::ScriptedStation() != s_station) return;
      if (s_silences == 20) {
        *kind = kQueue;
        *lateMs = 1200;
      } else if (nowMs >= s_lastMs + 4000) {
        *kind = kSilent;
        *lateMs = nowMs + 900 + (s_silences * 577) % 1101;
        s_lastMs = *lateMs;
        ++s_silences;
      }
    };
    const RandomSlaveStats stats = PlayRandomSlave(line, 0, 120000, 120000);
    const std::string what = std::to_string(stations) + " stations";
    EXPECT_EQ(s_silences, 20) << what;
    EXPECT_EQ(stats.noCheckTold[s_station], 0) << what;
    EXPECT_EQ(stats.wrong, 0) << what;
  }
}

// Word writes (1, 2, 3, ...) between the reads of a slave answering each try
// in turn 850 ms after its previous answer (reply time-out 300 ms, local bit
// 9055 off, the kernel's scan running the re-attach's follow-up): while its
// answers keep coming no write is dropped, and the slave's register ends
// with the last value written. The same slave silent for 10 s from its 4th
// write on, past its retries: the write the re-attach drops is told with the
// timed message 10025.
TEST_F(ModbusTest, WritesToASlaveAnsweringInTurnLateAreNotDroppedAndADroppedOneIsTold) {
  KernelLink& before = Link();
  SetKernelLink(&CommKernelLink());
  KernelRunning = 1;
  constexpr int kQueue = int(randomslave::Kind::kQueue);
  for (const bool silent : {false, true}) {
    const std::string what = silent ? "silent past its retries" : "late in turn";
    static bool s_silent = false;
    s_silent = silent;
    RandomSlaveLine line = RandomLine(1, 3);
    line.bitWrite = nullptr;
    line.scan = [] { AttachFollowUp(); };
    // Every 8th request is a write; the 4th write is request 31.
    line.script = [](int request, int nowMs, int* kind, int* lateMs, int*) {
      *kind = kQueue;
      *lateMs = 850;
      if (s_silent && request == 31) {
        *kind = -1;
        *lateMs = nowMs + 10000;
      }
    };
    raised.clear();
    const RandomSlaveStats stats = PlayRandomSlave(line, 0, 90000, 90000, 15000);
    const auto told = std::count_if(raised.begin(), raised.end(), [](const auto& m) { return m.first == 10025; });
    ASSERT_GE(stats.lastWritten, 5) << what;
    std::set<WORD> reached;
    for (const auto& [address, value] : stats.executed[1]) reached.insert(value);
    const auto dropped = int(stats.lastWritten) - int(reached.size());
    ASSERT_FALSE(stats.executed[1].empty()) << what;
    EXPECT_EQ(stats.executed[1].back().second, stats.lastWritten) << what << ": the last write did not reach the slave last";
    if (silent) {
      EXPECT_GE(told, std::min(dropped, 1)) << what << ": " << dropped << " writes dropped, " << told << " told";
    } else {
      EXPECT_EQ(dropped, 0) << what;
      EXPECT_EQ(told, 0) << what;
    }
  }
  KernelRunning = 0;
  SetKernelLink(&before);
}

// A write refused every time, by the PLC with an exception or, on a client
// panel, by the server panel with its error answer 87 05: each refusal is a
// response error and a retry; past ten the "Always responsed error" message
// starts the pause and re-attaches (its follow-up drops the write in flight,
// as the kernel's scan does). The write is not sent again when the pause
// ends, whether its retry was held by the pause or still pending at the
// follow-up, and the link goes on with the next request.
TEST_F(ModbusTest, AWriteThePlcKeepsRefusingIsDroppedAndTheLinkPollsOnAfterThePause) {
  KernelLink& before = Link();
  SetKernelLink(&CommKernelLink());
  KernelRunning = 1;
  for (const bool client : {false, true}) {
    for (const bool retryFirst : {true, false}) {
      const std::string what = std::string(client ? "through the server, " : "direct, ") +
                               (retryFirst ? "resend held by the pause" : "retry pending at the follow-up");
      LinkStateReset();
      CommPauseReset();
      PlcCommandQueueReset();
      Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, 10}, {sp::kRetryCount, 3}, {17, 1}, {307, 7}});
      if (client) {
        // A client panel: its requests go to the server panel, whose check it uses.
        SetSystemParameterByte(sp::kNetworkRole, 2);
        SetSystemParameterByte(sp::kPlcTypeWorking, netpeer::kCheckAdd);
      }
      NetworkRoleInit();
      DriverCommInit();
      static int s_writes = 0, s_reads = 0;
      s_writes = s_reads = 0;
      g_stLinkHooks.pfnSendPlcRequest = [] {
        ++((CurrentRequest().bKind & 1) ? s_writes : s_reads);
        SendPlcRequest();
      };
      WORD value = 7;
      PlcRequest write = Write(11, 3, 1, &value);
      write.nWindow = -1;
      PlcCommandQueuePut(write, 2, 0);
      PlcRequestScheduler(1);
      ASSERT_EQ(GetLinkState(), LINK_WRITE) << what;
      const std::string refusal = client ? std::string("\x87\x05", 2) : Sealed(Bytes({1, 0x90, 2}));
      const Raised refused = {{10001, client ? 1101 : 2}};
      int refusals = 0;
      while (refusals <= 10) {
        raised.clear();
        Receive(refusal);
        ASSERT_EQ(raised, refused) << what;
        if (++refusals <= 10) ExpireRetryTimer();
      }
      EXPECT_EQ(s_writes, 11) << what;
      // The message's work: the pause, and the re-attach whose follow-up the next scan runs.
      CommPauseStart();
      ResetPlcConnected();
      if (retryFirst) ExpireRetryTimer();
      AttachFollowUp();
      if (!retryFirst) ExpireRetryTimer();
      WORD out = 0;
      PlcRequest read = Read(11, 4, 1);
      read.pData = reinterpret_cast<BYTE*>(&out);
      PlcCommandQueuePut(read, 0, 0);
      for (int ms = 0; ms < 2 * kCommPauseMs; ++ms) {
        CommPauseTick();
        CommPauseUpdate();
        PlcRequestScheduler(1);
      }
      EXPECT_EQ(s_writes, 11) << what << ": the dropped write went out again";
      ASSERT_EQ(s_reads, 1) << what;
      if (client) {
        const netpeer::ByteVector answer = netpeer::Answer({9, 0}, CurrentRequest().bSequence);
        EXPECT_EQ(Receive(std::string(answer.begin(), answer.end())), 1) << what;
      } else {
        EXPECT_EQ(Receive(Sealed(Bytes({1, 3, 2, 0, 9}))), 1) << what;
      }
      EXPECT_EQ(out, 9) << what;
    }
  }
  Parameters({{sp::kPlcType, 4}});
  NetworkRoleInit();
  KernelRunning = 0;
  SetKernelLink(&before);
}

// A client panel's write of 1 to two words of holding registers 104-105
// (1111 2222 before), sent in two one-word frames. Before a server panel
// whose PLC takes 400 ms for each write, one after the other, with a client
// time-out of 300 ms, each time-out re-attaching (retry count 0): the
// follow-up gives the half in flight up but keeps the second half, which
// goes whatever the first's answer; the PLC ends with 0001 0000, and a half
// given up is told with 10025. Before a silent server in multi-station mode
// (retries 10) the first half is sent until its station is switched off; the
// second half, dropped for that station, is told, and the PLC keeps its old
// pair.
TEST_F(ModbusTest, TheSecondHalfOfATwoWordWriteFollowsTheFirstAndAHalfGivenUpIsTold) {
  KernelLink& before = Link();
  SetKernelLink(&CommKernelLink());
  KernelRunning = 1;
  // The server panel before its PLC: each frame the client sends is written
  // to the PLC's registers and answered 400 ms after the PLC is done with
  // the one before (or never, when silent).
  struct ServerPanel {
    std::map<INT, WORD> registers;
    std::vector<std::pair<int, netpeer::ByteVector>> due;   // when, the frame taken
    int busyUntilMs = 0;
    int nowMs = 0;
    int frames = 0;
    int secondHalves = 0;
  };
  static ServerPanel* s_server = nullptr;
  for (const bool silent : {false, true}) {
    const std::string what = silent ? "silent server, multi-station, retries 10" : "slow PLC, each time-out re-attaches";
    ServerPanel server;
    server.registers = {{104, 0x1111}, {105, 0x2222}};
    s_server = &server;
    LinkReceiveInit();
    LinkStateReset();
    CommPauseReset();
    PlcCommandQueueReset();
    PlcRequestQueueReset();
    PlcConnectionReset();
    Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, 3}, {sp::kRetryCount, BYTE(silent ? 10 : 0)}, {17, 1},
                {205, BYTE(silent ? 1 : 0)}, {sp::kNetworkRole, 2}, {sp::kPlcTypeWorking, netpeer::kCheckAdd}});
    NetworkRoleInit();
    DriverCommInit();
    PlcCommandQueueReset();
    static bool s_silent = false;
    s_silent = silent;
    g_stLinkHooks.pfnSendPlcRequest = [] {
      SendPlcRequest();
      const std::string sent = SentBytes();
      ServerPanel& s = *s_server;
      ++s.frames;
      if (sent.size() > 12 && BYTE(sent[12]) == 105) ++s.secondHalves;
      if (s_silent) return;
      s.busyUntilMs = std::max(s.busyUntilMs, s.nowMs) + 400;
      s.due.push_back({s.busyUntilMs, netpeer::ByteVector(sent.begin(), sent.end())});
    };
    raised.clear();
    const BYTE value[4] = {1, 0, 0, 0};
    PlcRequest write = Write(11, 104, 2, nullptr);
    write.nWindow = -1;
    std::memcpy(PlcCommandQueuePut(write, 2, 0), value, 4);
    std::vector<INT> written;   // the registers the PLC wrote, in turn
    for (server.nowMs = 0; server.nowMs < 6000; server.nowMs += 10) {
      // The server's answers due now, each after its write reached the PLC.
      while (!server.due.empty() && server.due.front().first <= server.nowMs) {
        const netpeer::ByteVector f = server.due.front().second;
        server.due.erase(server.due.begin());
        ASSERT_EQ(f[8], 3) << what;
        const INT address = f[12] | f[13] << 8;
        for (INT i = 0; i < f[11]; ++i) {
          server.registers[address + i] = WORD(f[16 + 2 * i] | f[17 + 2 * i] << 8);
          written.push_back(address + i);
        }
        const netpeer::ByteVector answer = netpeer::Answer({0xB3, 0x07}, f[16 + f[9]]);
        Receive(std::string(answer.begin(), answer.end()));
      }
      // The client's 100 ms tick, then its scan: the re-attach's follow-up, the scheduler.
      if (server.nowMs % 100 == 90) PlcReplyTimeoutTick();
      AttachFollowUp();
      PlcRequestScheduler(1);
      if (g_stLinkState.bRetryPending) ExpireRetryTimer();
    }
    const auto told = std::count(raised.begin(), raised.end(), std::pair<INT, INT>{10025, 0});
    EXPECT_GE(told, 1) << what;
    if (!silent) {
      EXPECT_EQ(server.registers, (std::map<INT, WORD>{{104, 1}, {105, 0}})) << what;
      ASSERT_FALSE(written.empty()) << what;
      EXPECT_EQ(written.back(), 105) << what << ": the second half went last";
    } else {
      EXPECT_EQ(server.registers, (std::map<INT, WORD>{{104, 0x1111}, {105, 0x2222}})) << what;
      EXPECT_EQ(g_abStationEnabled[1], 0) << what;
      EXPECT_EQ(server.secondHalves, 0) << what;
      EXPECT_GE(server.frames, 4) << what;
    }
  }
  g_abStationEnabled[1] = 1;
  LinkReceiveInit();
  Parameters({{sp::kPlcType, 4}});
  NetworkRoleInit();
  KernelRunning = 0;
  SetKernelLink(&before);
}

// A write a re-attach drops is told: Set Word 1 then 2 on 4x 5 of a slave
// that has fallen silent, each time-out re-attaching (retry count 0). The
// follow-up gives up the write in flight and drops the one queued: the
// slave got only the first, the operator is told once with 10025. A
// follow-up that drops only reads tells nothing.
TEST_F(ModbusTest, AWriteTheReAttachDropsIsToldAndReadsDroppedAreNot) {
  KernelLink& before = Link();
  SetKernelLink(&CommKernelLink());
  KernelRunning = 1;
  for (const bool writes : {true, false}) {
    LinkStateReset();
    CommPauseReset();
    PlcCommandQueueReset();
    PlcConnectionReset();
    Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, 3}, {sp::kRetryCount, 0}, {17, 1}});
    DriverCommInit();
    PlcCommandQueueReset();
    static std::vector<std::string>* s_sent = nullptr;
    std::vector<std::string> sent;
    s_sent = &sent;
    g_stLinkHooks.pfnSendPlcRequest = [] {
      SendPlcRequest();
      s_sent->push_back(Hex(SentBytes()));
    };
    raised.clear();
    WORD out = 0;
    for (WORD v : {WORD(1), WORD(2)}) {
      PlcRequest r = writes ? Write(11, 4, 1, nullptr) : Read(11, 4 + v, 1);
      r.nWindow = -1;
      BYTE* area = PlcCommandQueuePut(r, writes ? 2 : 0, 0);
      if (writes) std::memcpy(area, &v, 2);
      else r.pData = reinterpret_cast<BYTE*>(&out);
    }
    for (int nowMs = 0; nowMs < 1000; nowMs += 10) {
      AttachFollowUp();
      PlcRequestScheduler(1);
      if (nowMs % 100 == 90) PlcReplyTimeoutTick();
    }
    if (writes) {
      // Write multiple registers: holding register 4 (from 0), one word, 1.
      EXPECT_EQ(sent, std::vector<std::string>{Hex(Sealed(Bytes({1, 0x10, 0, 4, 0, 1, 2, 0, 1})))});
      EXPECT_EQ(std::count(raised.begin(), raised.end(), std::pair<INT, INT>{10025, 0}), 1);
    } else {
      // The read in flight is tried again; the one waiting behind it is dropped untold.
      ASSERT_FALSE(sent.empty());
      for (const std::string& frame : sent) EXPECT_EQ(frame, sent.front());
      EXPECT_EQ(std::count(raised.begin(), raised.end(), std::pair<INT, INT>{10025, 0}), 0);
    }
  }
  KernelRunning = 0;
  SetKernelLink(&before);
}

// A multi-drop line of three stations, station 2 refusing its three reads
// (holding registers 1-3) with exception 02 (registers it does not have).
// Its first read is retried and refused until the eleventh refusal's
// message starts the pause; the follow-up of that message sets the read
// aside. After the pause each of its reads is set aside at its first
// refusal, and each gets one try a round, its refusal ending it at once with
// no retry and no message: one pause, no burst of another read; stations 1
// and 3 are polled at their pace, station 2 is never switched off, and no
// write is told dropped. Once station 2 answers again its reads show values.
TEST_F(ModbusTest, ReadsThePlcKeepsRefusingAreSetAsideAfterThePauseAndTheOtherStationsArePolledOn) {
  KernelLink& before = Link();
  SetKernelLink(&CommKernelLink());
  KernelRunning = 1;
  LinkStateReset();
  CommPauseReset();
  PlcCommandQueueReset();
  Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, 3}, {sp::kRetryCount, 0}, {17, 1}, {205, 1}});
  DriverCommInit();
  static std::vector<std::pair<int, WORD>>* s_sent = nullptr;
  static int* s_now = nullptr;
  std::vector<std::pair<int, WORD>> sent;   // when each request went, and its station
  int nowMs = 0;
  s_sent = &sent;
  s_now = &nowMs;
  g_stLinkHooks.pfnSendPlcRequest = [] {
    s_sent->push_back({*s_now, CurrentRequest().wStation});
    SendPlcRequest();
  };
  // A round: station 1's read, station 2's three, station 3's.
  const std::vector<std::pair<BYTE, INT>> round = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 0}};
  std::vector<WORD> words(round.size());
  constexpr int kRefusingUntilMs = 12000;
  int refusals = 0, pauses = 0, pauseEndMs = -1;
  bool followUp = false;
  raised.clear();
  std::vector<std::pair<INT, INT>> shown;
  for (; nowMs < 15000; ++nowMs) {
    CommPauseTick();
    if (nowMs % 10 != 0) continue;
    // The kernel scan: the pause, the message's follow-up, the scheduler.
    const bool paused = CommPauseActive();
    CommPauseUpdate();
    if (paused && !CommPauseActive() && pauseEndMs < 0) pauseEndMs = nowMs;
    if (followUp) AttachFollowUp();
    followUp = false;
    if (PlcCommandQueueCount() == 0)
      for (size_t i = 0; i < round.size(); ++i) {
        PlcRequest r = Read(11, round[i].second, 1, round[i].first);
        r.pData = reinterpret_cast<BYTE*>(&words[i]);
        PlcCommandQueuePut(r, 0, 0);
      }
    PlcRequestScheduler(1);
    if (g_stLinkState.bRetryPending) ExpireRetryTimer();
    if (GetLinkState() == LINK_IDLE || g_stLinkState.bRetryPending) continue;
    const BYTE station = BYTE(CurrentRequest().wStation);
    raised.clear();
    const bool refuse = station == 2 && nowMs < kRefusingUntilMs;
    Receive(refuse ? Sealed(Bytes({2, 0x83, 2})) : RegisterReply(SentBytes()));
    if (!refuse) refusals = 0;
    shown.insert(shown.end(), raised.begin(), raised.end());
    // The system-message window's work: past ten response errors in a row the
    // message, the pause and the re-attach whose follow-up the next scan runs.
    for (const auto& message : raised)
      if (message.first == 10001 && ++refusals > 10) {
        refusals = 0;
        ++pauses;
        CommPauseStart();
        ResetPlcConnected();
        followUp = true;
      }
    if (nowMs % 100 == 90) PlcReplyTimeoutTick();
  }
  ASSERT_GE(pauseEndMs, 0) << "the refusals started no pause";
  EXPECT_EQ(pauses, 1) << "a read refused after the pause started a burst of its own";
  EXPECT_EQ(std::count(shown.begin(), shown.end(), std::pair<INT, INT>{10025, 0}), 0);
  EXPECT_EQ(g_abStationEnabled[2], 1) << "a station that answers was switched off";
  // Within 3 s of the pause's end stations 1 and 3 are at the line's pace,
  // every second: a scan every 10 ms and an exchange each, a round of five
  // exchanges every 50 ms; each read of station 2 once a round.
  for (int from = pauseEndMs + 3000; from + 1000 <= kRefusingUntilMs; from += 1000) {
    int counts[4] = {};
    for (const auto& [atMs, station] : sent)
      if (atMs >= from && atMs < from + 1000) ++counts[station];
    EXPECT_GE(counts[1], 19) << "from " << from << " ms";
    EXPECT_GE(counts[3], 19) << "from " << from << " ms";
    EXPECT_LE(counts[2], 3 * (counts[1] + 1)) << "a read set aside was retried, from " << from << " ms";
  }
  EXPECT_EQ(words, (std::vector<WORD>{0x1000, 0x1000, 0x1111, 0x1222, 0x1000}));
  KernelRunning = 0;
  SetKernelLink(&before);
}

// A multi-drop line of three stations, each shown by a word lamp, with a
// Set Bit (set on) on the enable bits of stations 1 and 2 (local bits 9101
// and 9102). The line is pulled whole until the link has switched every
// station off; the operator switches station 1 on again and it stays silent
// 1.5 s more, so that the link waits (reply time-outs, the waits after them,
// the re-attaches, station 1's switch-off, the answer wait after its return).
// A press on station 2's Set Bit at any moment of that, or after it, turns
// the bit on and station 2 on within 2 s, and station 2 is polled again
// within 3 s (a press before station 1's return waits out the answer wait
// that follows it, up to 2.5 s after the press). Each press in a run of its
// own, 30 ms apart; the button's events handed to it as the kernel's message
// ring would. A press in the communication pause, and one on the auxiliary
// link's enable bit (9228 + station), take effect at once too.
TEST_F(ModbusTest, AStationEnableBitPressedWhileTheLinkWaitsSwitchesTheStationOnAgain) {
  KernelLink& before = Link();
  SetKernelLink(&CommKernelLink());
  KernelRunning = 1;
  static std::vector<WORD>* s_sentTo = nullptr;
  std::vector<WORD> sentTo;   // the station of each request sent
  s_sentTo = &sentTo;
  for (int pressAfterMs = 0; pressAfterMs < 3000; pressAfterMs += 30) {
    const std::string what = "pressed " + std::to_string(pressAfterMs) + " ms after the line came back";
    LinkStateReset();
    PlcCommandQueueReset();
    PlcRequestQueueReset();
    PollListInit();
    windows.clear();
    ResetPlcConnected();
    Parameters({{sp::kPlcType, 4}, {sp::kReplyTimeout, 3}, {sp::kRetryCount, 0}, {17, 1}, {205, 1}});
    DriverCommInit();
    std::fill(localBits.begin(), localBits.end(), WORD(0xFFFF));
    openList = {3};
    for (DWORD station = 1; station <= 3; ++station) AddObject(3, 7, 8, 11, (station << 24) | 4, 1);
    SetBitRecord buttons[3] = {};
    for (INT st = 1; st <= 2; ++st) {
      const INT bit = kStationBitFirst + st;
      // As the compiler writes a local bit of a project that names stations
      // in its addresses: the default station (1) in bits 24 and up.
      const DWORD word = DWORD(bit / 16) | (1u << 24);
      AddObject(3, 8, 8, 0, word, BYTE(bit % 16));
      SetBitRecord& b = buttons[st];
      b.head.wType = 8;
      b.address = PlcAddressRef{0, word, BYTE(bit % 16), 0, 0};
      b.bWriteState = 1;
      b.wCurrent = 1;
      PrepareWriteRequest(b.write, 3, 2 + st, b.address, false, false);
    }
    RegisterWindowReads(3, kBaseWindowPool);
    windows[3].nPatternId = GetWindowPatternId(3);
    g_stKernelServices.pfnSystemAddressWrite = SystemAddressWrite;
    sentTo.clear();
    g_stLinkHooks.pfnSendPlcRequest = [] {
      s_sentTo->push_back(CurrentRequest().wStation);
      SendPlcRequest();
    };
    auto press = [&](INT st) {
      SetBitHandler(3, 2 + st, &buttons[st].head, OE_TOUCH_DOWN, 0);
      SetBitHandler(3, 2 + st, &buttons[st].head, OE_TOUCH_UP, 0);
    };
    auto bitOn = [this](INT station) {
      const size_t bit = size_t(kStationBitFirst + station);
      return (localBits[bit / 16] & (1u << (bit % 16))) != 0;
    };
    int onAtMs = -1, lineBackMs = -1, pressMs = -1;
    size_t sentAtPress = 0;
    for (int nowMs = 0; pressMs < 0 || nowMs < pressMs + 3000; nowMs += 10) {
      ASSERT_LT(nowMs, 20000) << what << ": the stations were never all off";
      // The line is back once every station is off; station 1 is switched on again.
      if (lineBackMs < 0 && !g_abStationEnabled[1] && !g_abStationEnabled[2] && !g_abStationEnabled[3]) {
        lineBackMs = nowMs;
        pressMs = nowMs + pressAfterMs;
        press(1);
      }
      if (nowMs == pressMs) {
        press(2);
        sentAtPress = sentTo.size();
      }
      // The kernel scan, and the button's events as its ring would hand them.
      PlcReplyDistribute(0);
      PlcRequestScheduler(1);
      PlcReplyDistribute(0);
      AttachFollowUp();
      for (const auto& e : TakeEvents())
        if (e[0] == 3 && (e[1] == 3 || e[1] == 4)) SetBitHandler(3, e[1], &buttons[e[1] - 2].head, e[2], e[3]);
      if (g_stLinkState.bRetryPending) ExpireRetryTimer();
      const bool silent = lineBackMs < 0 || (CurrentRequest().wStation == 1 && nowMs < lineBackMs + 1500);
      if (GetLinkState() != LINK_IDLE && !g_stLinkState.bRetryPending && !silent) Receive(RegisterReply(SentBytes()));
      if (nowMs % 100 == 90) PlcReplyTimeoutTick();
      if (nowMs >= pressMs && onAtMs < 0 && g_abStationEnabled[2] == 1 && bitOn(2)) onAtMs = nowMs;
    }
    ASSERT_GE(onAtMs, 0) << what << ": station 2 stayed off";
    EXPECT_LE(onAtMs - pressMs, 2000) << what;
    EXPECT_EQ(g_abStationEnabled[2], 1) << what;
    EXPECT_TRUE(bitOn(2)) << what;
    EXPECT_GT(std::count(sentTo.begin() + std::ptrdiff_t(sentAtPress), sentTo.end(), 2), 0)
        << what << ": station 2 was not polled again";
  }
  // In the communication pause: the press turns station 2 on at once, and
  // it is polled when the pause ends.
  g_abStationEnabled[2] = 0;
  localBits[size_t((kStationBitFirst + 2) / 16)] &= WORD(~(1u << ((kStationBitFirst + 2) % 16)));
  SetLinkState(LINK_IDLE);
  CommPauseStart();
  SetBitRecord button{};
  button.head.wType = 8;
  button.address = PlcAddressRef{0, DWORD((kStationBitFirst + 2) / 16), BYTE((kStationBitFirst + 2) % 16), 0, 0};
  button.bWriteState = 1;
  PrepareWriteRequest(button.write, 3, 4, button.address, false, false);
  SetBitHandler(3, 4, &button.head, OE_TOUCH_DOWN, 0);
  PlcReplyDistribute(0);
  EXPECT_EQ(g_abStationEnabled[2], 1) << "in the pause";
  EXPECT_NE(localBits[size_t((kStationBitFirst + 2) / 16)] & (1u << ((kStationBitFirst + 2) % 16)), 0u);
  sentTo.clear();
  for (int ms = 0; ms < 2 * kCommPauseMs && std::count(sentTo.begin(), sentTo.end(), 2) == 0; ++ms) {
    CommPauseTick();
    CommPauseUpdate();
    // The link's own clock runs in the pause as in the kernel.
    if (ms % 100 == 99) PlcReplyTimeoutTick();
    PlcRequestScheduler(1);
    if (GetLinkState() != LINK_IDLE) Receive(RegisterReply(SentBytes()));
  }
  EXPECT_GT(std::count(sentTo.begin(), sentTo.end(), 2), 0) << "station 2 was not polled after the pause";
  // The auxiliary link's station 2 (local bit 9228 + 2), switched off, is
  // switched on by its Set Bit's press, while the main link waits too.
  const INT auxBit = 9228 + 2;
  g_abStationEnabled[kStationCount + 2] = 0;
  localBits[size_t(auxBit / 16)] &= WORD(~(1u << (auxBit % 16)));
  SetBitRecord aux{};
  aux.head.wType = 8;
  aux.address = PlcAddressRef{0, DWORD(auxBit / 16), BYTE(auxBit % 16), 0, 0};
  aux.bWriteState = 1;
  PrepareWriteRequest(aux.write, 3, 3, aux.address, false, false);
  g_stLinkState.bQuietWait = 1;
  SetBitHandler(3, 3, &aux.head, OE_TOUCH_DOWN, 0);
  PlcReplyDistribute(0);
  EXPECT_EQ(g_abStationEnabled[kStationCount + 2], 1);
  EXPECT_NE(localBits[size_t(auxBit / 16)] & (1u << (auxBit % 16)), 0u);
  g_stLinkState.bQuietWait = 0;
  KernelRunning = 0;
  SetKernelLink(&before);
}

TEST_F(ModbusTest, KelvoServesTheAuxiliaryLinkAgainstLibmodbus) {
  OpenPort();
  g_stImageTables.wDriverKind = 3;
  BindAuxDriver();
  ASSERT_TRUE(IsAuxDriverBound()) << hmi::sys::LastLibraryError();
  DriverCommInit();
  EXPECT_EQ(*AuxDriverArray().host.head.pnVariantFlag, 1);
  hmi::test::ModbusRtuServer server(pty_.MasterFd(), 7);
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_registers[0] = 10;
    server.Map()->tab_registers[1] = 20;
  }
  WORD words[2] = {};
  PlcRequest read = Read(11, 0, 2, 7);
  read.wLink = 1;
  read.nAddress |= INT(0x80000000u);
  read.pData = reinterpret_cast<BYTE*>(words);
  ASSERT_TRUE(Exchange(read));
  EXPECT_EQ(words[0], 10);
  EXPECT_EQ(words[1], 20);

  WORD value = 555;
  PlcRequest single = Read(13, 40, 1, 7);
  single.wLink = 1;
  single.nAddress |= INT(0x80000000u);
  single.bKind = 1;
  single.pData = reinterpret_cast<BYTE*>(&value);
  ASSERT_TRUE(Exchange(single));
  const DWORD big = 0x00012345;
  WORD pair[2];
  std::memcpy(pair, &big, 4);
  PlcRequest longWrite = Read(12, 50, 2, 7);
  longWrite.wLink = 1;
  longWrite.nAddress |= INT(0x80000000u);
  longWrite.bKind = 1;
  longWrite.pData = reinterpret_cast<BYTE*>(pair);
  ASSERT_TRUE(Exchange(longWrite));
  WORD typed[2] = {77, 78};
  PlcRequest typedWrite = Write(3, 61, 2, typed, 7);
  typedWrite.wLink = 1;
  typedWrite.nAddress |= INT(0x80000000u);
  ASSERT_TRUE(Exchange(typedWrite));
  std::lock_guard lock(server.Lock());
  EXPECT_EQ(server.Map()->tab_registers[60], 77);
  EXPECT_EQ(server.Map()->tab_registers[61], 78);
  EXPECT_EQ(server.Map()->tab_registers[40], 555);
  EXPECT_EQ(server.Map()->tab_registers[50], 0x0001);
  EXPECT_EQ(server.Map()->tab_registers[51], 0x2345);
  EXPECT_TRUE(raised.empty());
}

TEST_F(ModbusTest, ScriptedPeerSplitsTheReplyByteByByte) {
  OpenPort();
  DriverCommInit();
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  const std::string request = Sealed(Bytes({1, 3, 0, 0, 0, 1}));
  peer.Expect(request, Sealed(Bytes({1, 3, 2, 0x12, 0x34})));
  peer.Start();
  WORD out = 0;
  PlcRequest r = Read(11, 0, 1);
  r.pData = reinterpret_cast<BYTE*>(&out);
  ASSERT_TRUE(Exchange(r));
  peer.Stop();
  EXPECT_EQ(out, 0x1234);
  EXPECT_TRUE(peer.Unmatched().empty());
}

TEST_F(ModbusTest, OutsideDriverStandInIsBoundAndCalledThroughItsSlots) {
  Parameters({{sp::kPlcType, 4}, {sp::kExternalDriver, 1}, {17, 1}});
  SetDriverLibraryNames(STANDIN_PATH, KELVO_PATH);
  BindPlcDriver();
  ASSERT_TRUE(IsExternalDriverBound());
  ASSERT_NE(PlcDriverArray().slots.pfnSendRequest, nullptr) << hmi::sys::LastLibraryError();
  EXPECT_EQ(g_stLinkState.bDriverStartError, 0);
  LumoDrvRoutineArray& a = PlcDriverArray();
  // The host block points at the emulator's live values.
  EXPECT_EQ(a.host.head.pnReadWordLimit, PlcMaxReadWords());
  EXPECT_EQ(a.host.middle.pwPlcType, reinterpret_cast<WORD*>(&g_stKernelImage.abSystemParameters[sp::kPlcType]));
  EXPECT_EQ(a.host.tail.pbTxFrame, g_stLinkState.abTransmitFrame);
  EXPECT_EQ(a.host.tail.pfnRaiseSystemMessage, &RaiseSystemMessage);

  DriverCommInit();
  EXPECT_EQ(a.host.head.alDriverOwned[0], 1);
  EXPECT_EQ(*a.host.tail.pnDriverOwned, 77);
  EXPECT_EQ(SystemParameterWord(sp::kPlcType), 4);   // no module init ran
  EXPECT_EQ(QueryPortMode(), 2);
  EXPECT_EQ(QueryBitWriteMode(), 1);
  DriverNotify(10005, 9, 0);
  EXPECT_EQ(a.host.head.alDriverOwned[2], 9);
  DriverWindowNotify(12, 0);
  EXPECT_EQ(a.host.head.alDriverOwned[2], 12);

  WORD out = 0;
  PlcRequest r = Read(11, 3, 1);
  r.pData = reinterpret_cast<BYTE*>(&out);
  Send(r);
  EXPECT_EQ(Sent(), "52 51 0B 01");
  EXPECT_EQ(GetLinkState(), LINK_READ);
  EXPECT_EQ(Receive(Bytes({0x00})), 0);
  EXPECT_EQ(Receive(Bytes({0x55})), 1);
  EXPECT_EQ(out, 0x1234);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  // The retry a driver schedules fails the current request when its timer
  // runs out, whichever driver is bound.
  Send(r);
  const size_t before = logged.size();
  ScheduleRequestRetry();
  ExpireRetryTimer();
  EXPECT_EQ(logged.size(), before + 1);
  EXPECT_EQ(logged.back(), 1);
}

TEST_F(ModbusTest, KelvoFramesAndItsRefusals) {
  g_stImageTables.wDriverKind = 2;
  BindAuxDriver();
  ASSERT_TRUE(IsAuxDriverBound()) << hmi::sys::LastLibraryError();
  DriverCommInit();
  struct Case {
    BYTE deviceType;
    BYTE kind;
    INT address;
    INT count;
    const char* frame;   // empty: nothing sent
  };
  const Case cases[] = {
      {11, 0, 0, 2, "01 03 00 00 00 02 C4 0B"},
      {3, 0, 1, 1, "01 03 00 00 00 01 84 0A"},
      {2, 1, 3, 5, "01 05 00 35 FF 00 9C 34"},
      {9, 0, 4, 1, "01 04 00 04 00 01 70 0B"},
      {4, 1, 1, 1, ""},
      {6, 0, 1, 1, ""},
      {12, 1, 0, 3, ""},
  };
  for (const Case& c : cases) {
    raised.clear();
    g_stLinkState.nTransmitLength = 0;
    BYTE data[8] = {1, 0, 2, 0, 3, 0, 4, 0};
    PlcRequest r = Read(c.deviceType, c.address, c.count);
    r.wLink = 1;
    r.bKind = c.kind;
    r.bAccess = c.deviceType == 2 && c.kind ? 0 : 1;
    r.pData = data;
    Send(r);
    if (*c.frame) {
      EXPECT_EQ(Sent(), c.frame) << int(c.deviceType);
      EXPECT_NE(GetLinkState(), LINK_IDLE);
    } else {
      EXPECT_EQ(g_stLinkState.nTransmitLength, 0) << int(c.deviceType);
      EXPECT_EQ(GetLinkState(), LINK_IDLE) << int(c.deviceType);
    }
    SetLinkState(LINK_IDLE);
  }
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10035, 301}}));

  // A reply in chunks of one byte completes a write at its eighth byte.
  BYTE value[2] = {9, 0};
  PlcRequest single = Read(13, 40, 1);
  single.wLink = 1;
  single.bKind = 1;
  single.pData = value;
  Send(single);
  EXPECT_EQ(Sent(), Hex(reinterpret_cast<const BYTE*>(Sealed(Bytes({1, 6, 0, 40, 0, 9})).data()), 8));
  const std::string echo = Sealed(Bytes({1, 6, 0, 40, 0, 9}));
  for (size_t i = 0; i + 1 < echo.size(); ++i) EXPECT_EQ(Receive(echo.substr(i, 1)), 0);
  EXPECT_EQ(Receive(echo.substr(7)), 1);
  EXPECT_EQ(g_stLinkState.awReplyData[0], 9);
}

// On-line through a panel, the auxiliary link's frames are announced by the
// panel's PLC port: the two-wire commands on RS-485 two-wire, the plain ones
// on RS-232 and four-wire.
TEST_F(ModbusTest, KelvoAnnouncesItsFramesByThePortMode) {
  OpenPort(nullptr, kLinkModeThroughPanel);
  const std::string read = Sealed(Bytes({1, 3, 0, 0, 0, 2}));
  const std::string write = Sealed(Bytes({1, 6, 0, 40, 0, 9}));
  struct Setting {
    BYTE portInterface;
    WORD readCommand, writeCommand;
  };
  for (const Setting& c : {Setting{0, 0x01, 0x0F}, Setting{2, 0x01, 0x0F}, Setting{3, 0x17, 0x18}}) {
    BYTE value[2] = {9, 0};
    {
      std::lock_guard lock(port->KernelLock());
      SetSystemParameterByte(sp::kPortMode, c.portInterface);
      g_stImageTables.wDriverKind = 2;
      BindAuxDriver();
      ASSERT_TRUE(IsAuxDriverBound()) << hmi::sys::LastLibraryError();
      DriverCommInit();
      SetPlcPortMode(c.portInterface);
      PlcRequest r = Read(11, 0, 2);
      r.wLink = 1;
      Send(r);
      SetLinkState(LINK_IDLE);
      r = Read(13, 40, 1);
      r.wLink = 1;
      r.bKind = 1;
      r.pData = value;
      Send(r);
      SetLinkState(LINK_IDLE);
    }
    const std::string expected = PanelHead(c.readCommand, read.size()) + read + PanelHead(c.writeCommand, write.size()) + write;
    EXPECT_EQ(Hex(pty_.Read(8 + expected.size(), 5000).substr(8)), Hex(expected)) << int(c.portInterface);
  }
}

// A server panel on-line to a libmodbus RTU server, two client panels writing
// and reading back holding registers through it, and a peer that sends
// another station's header of length 0xFFFF and a cut request header between
// them: no panel waits out its reply time-out, every write and read reaches
// the PLC once, and every read brings its register's value.
TEST_F(ModbusTest, AServerPanelServesTwoPanelsBesideAPeerSendingHostileHeaders) {
  using namespace netpeer;
  TestPanelLink& p = StartServerPanel();
  hmi::test::ModbusRtuServer server(pty_.MasterFd(), 1);
  constexpr int kWrites = 40;
  EXPECT_EQ(TwoPanelsBesideAHostilePeer(p.GetListenPort(), kWrites), std::make_pair(0, 0));
  EXPECT_EQ(server.Requests(), 4 * kWrites);
  std::lock_guard lock(server.Lock());
  for (INT i = 0; i < kWrites; ++i) {
    EXPECT_EQ(server.Map()->tab_registers[100 + i], PanelValue(100, i));
    EXPECT_EQ(server.Map()->tab_registers[200 + i], PanelValue(200, i));
  }
}

namespace {

// A panel button's write: the request its object queues.
struct Button {
  const char* what;
  PlcRequest request;
  std::vector<WORD> data;
};

// The frames a client panel sends for the button's write, each to be
// answered B3 07, as the client's own link builds them: the write's frame,
// then those of the writes it queued on its answer.
std::vector<netpeer::ByteVector> ClientFrames(const Button& b) {
  using namespace netpeer;
  KernelImageClear();
  for (const auto& [offset, value] : {std::pair<DWORD, BYTE>{sp::kPlcType, 4}, {17, 1}, {sp::kNetworkRole, 2},
                                      {sp::kPanelNetwork, 1}, {sp::kPlcTypeWorking, kCheckAdd}})
    SetSystemParameterByte(offset, value);
  PlcCommandQueueReset();
  std::vector<ByteVector> frames;
  std::vector<WORD> data = b.data;
  PlcRequest r = b.request;
  r.pData = reinterpret_cast<BYTE*>(data.data());
  for (int i = 0; i < 4 && !IsEmptyRequest(r); ++i) {
    SetCurrentRequest(r);
    NetClientSend();
    const LinkState& s = g_stLinkState;
    frames.emplace_back(s.abTransmitFrame, s.abTransmitFrame + s.nTransmitLength);
    const ByteVector answer = Answer({0xB3, 0x07}, s.stCurrent.bSequence);
    EXPECT_EQ(NetClientReceive(answer.data(), INT(answer.size())), 1) << b.what;
    r = TakeNextRequest();
  }
  return frames;
}

struct PlcState {
  std::vector<WORD> registers;
  std::vector<BYTE> coils;
  bool operator==(const PlcState&) const = default;
};

// Holding registers 98 to 103 and coils 64 to 79 before each button.
void PresetPlc(hmi::test::ModbusRtuServer& plc) {
  std::lock_guard lock(plc.Lock());
  for (int i = 98; i <= 103; ++i) plc.Map()->tab_registers[i] = WORD(0x1110 + i);
  for (int i = 64; i < 80; ++i) plc.Map()->tab_bits[i] = BYTE(i % 3 == 0);
}

PlcState ReadPlc(hmi::test::ModbusRtuServer& plc) {
  std::lock_guard lock(plc.Lock());
  PlcState state;
  state.registers.assign(plc.Map()->tab_registers + 98, plc.Map()->tab_registers + 104);
  state.coils.assign(plc.Map()->tab_bits + 64, plc.Map()->tab_bits + 80);
  return state;
}

}  // namespace

// Each write button of a client panel, its frames sent as the client's link
// builds them through a server panel to a libmodbus PLC, leaves the PLC as the
// same button on the server panel does: words written as words, bits as bits,
// whatever the device type's number; a write to the read-only input
// registers refused. A frame of two words sent whole (as a panel built
// otherwise may) is refused rather than taken for a write of bit 2.
TEST_F(ModbusTest, AClientPanelsWriteButtonsGiveThePlcWhatTheServersOwnDo) {
  using namespace netpeer;
  // Device types of PLC type 4: 5 holding registers ("4x", from 1), 4 input
  // registers ("3x", from 1), 2 coils ("0x", 16 to an address).
  const Button buttons[] = {
      {"set word, one word, 4x 101", Write(5, 101, 1, nullptr), {4321}},
      {"set word, two words, 4x 101", Write(5, 101, 2, nullptr), {0x5678, 0x1234}},
      {"set bit 2, 4x 101", BitWrite(5, 101, 2, nullptr), {1}},
      {"set bit 5, 4x 101", BitWrite(5, 101, 5, nullptr), {1}},
      {"set bit, 0x 4.7", BitWrite(2, 4, 7, nullptr), {1}},
      {"reset bit, 0x 4.8", BitWrite(2, 4, 8, nullptr), {0}},
      {"set word, 3x 101", Write(4, 101, 1, nullptr), {4321}},
  };
  std::vector<std::vector<ByteVector>> frames;
  for (const Button& b : buttons) frames.push_back(ClientFrames(b));
  LinkStateReset();
  TestPanelLink& p = StartServerPanel();
  hmi::test::ModbusRtuServer plc(pty_.MasterFd(), 1);
  const int client = Connect(p.GetListenPort());
  ASSERT_GE(client, 0);
  const ByteVector refused = {0x87, 0x05};
  for (size_t i = 0; i < std::size(buttons); ++i) {
    const Button& b = buttons[i];
    const bool readOnly = b.request.bDeviceType == 4;
    PresetPlc(plc);
    const PlcState preset = ReadPlc(plc);
    int before = plc.Requests();
    for (const ByteVector& f : frames[i]) {
      netpeer::Send(client, f);
      const BYTE sequence = f[f.size() - 3];
      const ByteVector expected = readOnly ? refused : Answer({0xB3, 0x07}, sequence);
      EXPECT_EQ(netpeer::Receive(client, expected.size()), expected) << b.what;
    }
    const PlcState fromClient = ReadPlc(plc);
    EXPECT_EQ(fromClient == preset, readOnly) << b.what;
    EXPECT_EQ(plc.Requests() - before, readOnly ? 0 : int(frames[i].size())) << b.what;

    PresetPlc(plc);
    before = plc.Requests();
    {
      std::lock_guard lock(p.KernelLock());
      PlcRequest own = b.request;
      own.nWindow = -1;
      BYTE* area = PlcCommandQueuePut(own, 2, 0);
      std::memcpy(area, b.data.data(), b.data.size() * 2);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (bool done = false; !done && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::lock_guard lock(p.KernelLock());
      done = PlcCommandQueueCount() == 0 && GetLinkState() == LINK_IDLE;
    }
    EXPECT_EQ(plc.Requests() - before, readOnly ? 0 : 1) << b.what;
    EXPECT_EQ(fromClient, ReadPlc(plc)) << b.what;
    if (i == 0) EXPECT_EQ(fromClient.registers, (std::vector<WORD>{0x1172, 0x1173, 4321, 0x1175, 0x1176, 0x1177}));
  }
  PresetPlc(plc);
  const int before = plc.Requests();
  netpeer::Send(client, Request(3, 5, 2, 101, {0x78, 0x56, 0x34, 0x12}, 9));
  EXPECT_EQ(netpeer::Receive(client, 2), refused);
  EXPECT_EQ(plc.Requests(), before);
  close(client);
}

namespace {

// The server panel's own writes: holding registers 300 on, one queued
// whenever none waits, until the test stops them.
std::atomic<bool> g_ownWrites{false};
INT g_ownQueued = 0;

// The server's sends of its own requests: the link tick and whether a peer's
// request was waiting.
struct OwnSend {
  DWORD tick;
  bool peerWaiting;
};
std::vector<OwnSend> g_ownSends;
void (*g_send)() = nullptr;

void NoteOwnSend() {
  const PlcRequest& r = g_stLinkState.stCurrent;
  // A request's first try, not its resends.
  if (r.bKind < 2 && g_stLinkState.nRetryCounter == 0)
    g_ownSends.push_back({g_stLinkState.dwLinkTicks, NetworkRequestsWaiting() > 0});
  g_send();
}

void QueueOwnWrite() {
  if (!g_ownWrites || PlcCommandQueueCount() > 0) return;
  PlcRequest w{};
  w.nWindow = -1;
  w.bKind = 1;
  w.bTarget = 1;
  w.bAccess = 1;
  w.bDeviceType = 11;
  w.nAddress = w.nBaseAddress = 300 + g_ownQueued;
  w.nCount = 1;
  const WORD value = netpeer::PanelValue(300, g_ownQueued++);
  std::memcpy(PlcCommandQueuePut(w, 2, 0), &value, 2);
}

}  // namespace

// Two client panels polling with writes through a server panel whose own
// writes keep coming, to a PLC that takes 100 ms a request: while a peer's
// request waits, the server's own go out at most once in five link ticks (not
// after every peer's request), and they are not held up while the panels
// poll. Every write reaches the PLC once with its value.
TEST_F(ModbusTest, TwoPanelsAndTheServersOwnWritesShareAPlcSlowerThanTheirExchanges) {
  using namespace netpeer;
  g_ownWrites = false;
  g_ownQueued = 0;
  g_ownSends.clear();
  TestPanelLink& p = StartServerPanel(QueueOwnWrite);
  {
    std::lock_guard lock(p.KernelLock());
    g_send = g_stLinkHooks.pfnSendPlcRequest;
    g_stLinkHooks.pfnSendPlcRequest = NoteOwnSend;
  }
  std::vector<std::pair<uint8_t, int>> log;   // function and register of each request, in order
  hmi::test::ModbusRtuServer server(pty_.MasterFd(), 1);
  server.BeforeReply([&log](const uint8_t* query, int length) {
    if (length >= 4) log.emplace_back(query[1], query[2] << 8 | query[3]);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  g_ownWrites = true;
  constexpr int kWrites = 10;
  const int a = Connect(p.GetListenPort()), b = Connect(p.GetListenPort());
  int missedA = 1, missedB = 1;
  // Only a wrong answer counts: how long one takes is the benchmark's matter.
  constexpr auto kNoTimeout = std::chrono::hours(1);
  std::thread first([&] { missedA = PollWithWrites(a, 100, kWrites, kCheckAdd, kNoTimeout); });
  std::thread second([&] { missedB = PollWithWrites(b, 200, kWrites, kCheckAdd, kNoTimeout); });
  first.join();
  second.join();
  g_ownWrites = false;
  close(a);
  close(b);
  {
    // The own write queued last has gone out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (bool done = false; !done && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::lock_guard lock(p.KernelLock());
      done = PlcCommandQueueCount() == 0 && GetLinkState() == LINK_IDLE;
    }
  }
  EXPECT_EQ(missedA, 0);
  EXPECT_EQ(missedB, 0);
  std::lock_guard lock(server.Lock());
  const auto owner = [](int reg) { return reg / 100; };   // 1, 2 the panels, 3 the server
  std::map<int, int> writes;
  size_t lastPeer = 0;
  int ownBeforeLastPeer = 0;
  std::map<int, std::vector<size_t>> at;   // each owner's places in the log
  for (size_t i = 0; i < log.size(); ++i) {
    const auto [function, reg] = log[i];
    if (function == modbus::kWriteRegisters) ++writes[reg];
    at[owner(reg)].push_back(i);
    if (owner(reg) != 3) lastPeer = i;
  }
  for (size_t i : at[3]) ownBeforeLastPeer += i < lastPeer;
  for (int panel : {1, 2}) {
    EXPECT_EQ(at[panel].size(), size_t(2 * kWrites)) << panel;
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(writes[panel * 100 + i], 1);
      EXPECT_EQ(server.Map()->tab_registers[panel * 100 + i], PanelValue(panel * 100, i));
    }
  }
  EXPECT_GE(ownBeforeLastPeer, 2);
  EXPECT_EQ(at[3].size(), size_t(g_ownQueued));
  std::lock_guard kernel(p.KernelLock());
  for (size_t i = 1; i < g_ownSends.size(); ++i)
    if (g_ownSends[i].peerWaiting) EXPECT_GE(g_ownSends[i].tick - g_ownSends[i - 1].tick, 5u) << i;
  for (INT i = 0; i < g_ownQueued; ++i) {
    EXPECT_EQ(writes[300 + i], 1);
    EXPECT_EQ(server.Map()->tab_registers[300 + i], PanelValue(300, i));
  }
}

namespace {

// Under a client panel's kernel lock: the link has nothing left to do.
bool ClientLinkDone() {
  return PlcCommandQueueCount() == 0 && GetLinkState() == LINK_IDLE && !g_stLinkState.bRetryPending;
}

constexpr int kClientPairs = 6;
constexpr char kClientPortVariable[] = "HMI_TEST_SERVER_PANEL_PORT";
constexpr char kClientBaseVariable[] = "HMI_TEST_CLIENT_REGISTERS";

// Runs this program's client panel test for the server panel on `port`, as
// a process of its own: a kernel with its own link, as a client panel has.
pid_t StartClientPanel(WORD port, INT base) {
  const std::string filter = "--gtest_filter=ModbusTest.DISABLED_AClientPanelKernelWritesTwoWordsAndReadsThemBack";
  const std::string portText = std::string(kClientPortVariable) + "=" + std::to_string(port);
  const std::string baseText = std::string(kClientBaseVariable) + "=" + std::to_string(base);
  std::vector<std::string> environment = {portText, baseText};
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe", also = "--gtest_also_run_disabled_tests";
  std::string program(4096, '\0');
  program.resize(size_t(std::max<ssize_t>(readlink(self.c_str(), program.data(), program.size() - 1), 0)));
  std::string f = filter;
  char* argv[] = {program.data(), f.data(), also.data(), nullptr};
  pid_t child = -1;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return child;
}

}  // namespace

// The client panel of the test below, started by it with the server panel's
// port and the first of its registers: `kClientPairs` two-word writes to
// holding registers, each read back, through its own link to the server.
TEST_F(ModbusTest, DISABLED_AClientPanelKernelWritesTwoWordsAndReadsThemBack) {
  using namespace netpeer;
  const char* portText = std::getenv(kClientPortVariable);
  const char* baseText = std::getenv(kClientBaseVariable);
  if (!portText || !baseText) GTEST_SKIP() << "started by the server panel's test only";
  const INT base = std::atoi(baseText);
  Parameters({{sp::kPlcType, 4}, {17, 1}, {sp::kNetworkRole, 2}, {sp::kPanelNetwork, 1},
              {sp::kPlcTypeWorking, kCheckAdd}, {sp::kReplyTimeout, kPatientReplyTimeout}, {sp::kRetryCount, 3}});
  NameLoopbackServer();
  NetworkStateReset();
  NetworkRoleInit();
  KernelThreadSteps steps;
  steps.pfnTick1ms = RequestGapTick;
  steps.pfnTick100ms = [] { PlcReplyTimeoutTick(); };
  steps.pfnKernelScan = []() -> BOOL {
    PlcRequestScheduler(0);
    return TRUE;
  };
  TestPanelLink& p = MakePort(kLinkModeThroughPanel, steps);
  p.SetPeerPortOverride(WORD(std::atoi(portText)));
  ASSERT_EQ(p.OpenSockets(TRUE), 1);
  p.StartThreads();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int k = 0; k < kClientPairs; ++k) {
    const INT address = base + 2 * k;
    const WORD values[2] = {PanelValue(base, 2 * k), PanelValue(base, 2 * k + 1)};
    WORD back[2] = {};
    {
      std::lock_guard lock(p.KernelLock());
      PlcRequest w = Write(11, address, 2, nullptr);
      w.nWindow = -1;
      std::memcpy(PlcCommandQueuePut(w, 2, 0), values, sizeof values);
      PlcRequest r = Read(11, address, 2);
      r.pData = reinterpret_cast<BYTE*>(back);
      PlcCommandQueuePut(r, 0, 0);
    }
    for (bool done = false; !done && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::lock_guard lock(p.KernelLock());
      done = ClientLinkDone();
    }
    std::lock_guard lock(p.KernelLock());
    EXPECT_EQ(back[0], values[0]) << address;
    EXPECT_EQ(back[1], values[1]) << address;
  }
}

// Two client panels, each a kernel of its own (a process of this program)
// with its real link to the server panel, write two-word values to holding
// registers and read them back, while the server's own writes keep coming
// and the PLC takes 100 ms a request: every value comes back, every register
// is written once, a two-word write reaches the PLC as two one-word writes,
// and the server's own writes all reach the PLC.
TEST_F(ModbusTest, TwoClientPanelKernelsWriteTwoWordsThroughAServerPanelToASlowPlc) {
  using namespace netpeer;
  g_ownWrites = false;
  g_ownQueued = 0;
  TestPanelLink& p = StartServerPanel(QueueOwnWrite);
  std::vector<std::pair<int, int>> log;   // register and word count of each write, in order
  hmi::test::ModbusRtuServer server(pty_.MasterFd(), 1);
  server.BeforeReply([&log](const uint8_t* query, int length) {
    if (length >= 6 && query[1] == modbus::kWriteRegisters) log.emplace_back(query[2] << 8 | query[3], query[4] << 8 | query[5]);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  g_ownWrites = true;
  const pid_t clients[2] = {StartClientPanel(p.GetListenPort(), 100), StartClientPanel(p.GetListenPort(), 200)};
  for (pid_t client : clients) {
    ASSERT_GT(client, 0);
    int status = -1;
    ASSERT_EQ(waitpid(client, &status, 0), client);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  g_ownWrites = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (bool done = false; !done && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard lock(p.KernelLock());
    done = ClientLinkDone();
  }
  std::lock_guard lock(server.Lock());
  std::map<int, int> writes, words;
  for (const auto& [reg, count] : log) {
    ++writes[reg];
    words[reg] = count;
  }
  for (int panel : {1, 2}) {
    for (int i = 0; i < 2 * kClientPairs; ++i) {
      EXPECT_EQ(writes[panel * 100 + i], 1) << panel * 100 + i;
      EXPECT_EQ(words[panel * 100 + i], 1) << panel * 100 + i;
      EXPECT_EQ(server.Map()->tab_registers[panel * 100 + i], PanelValue(panel * 100, i));
    }
  }
  EXPECT_GE(g_ownQueued, 1);
  for (INT i = 0; i < g_ownQueued; ++i) EXPECT_EQ(writes[300 + i], 1) << 300 + i;
}
