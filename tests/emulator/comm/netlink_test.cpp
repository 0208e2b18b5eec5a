#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/imagetablestate.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"
#include "tests/emulator/comm/netpeer.h"
#include "tests/emulator/comm/portfixture.h"

namespace sp = hmi::sysparam;

namespace {

using namespace netpeer;

class NetLinkTest : public PortFixture {
 protected:
  // A forwarded request waits (as the server's last scan found).
  static inline std::atomic<bool> s_requestPending{false};
  void SetUp() override {
    PortFixture::SetUp();
    LinkReceiveInit();
    NetReceiveRingInit();
    ReceiveHookReset();
    NetworkStateReset();
  }
  void TearDown() override {
    g_nAddressTypeCount = 0;
    for (int fd : peers_) close(fd);
    PortFixture::TearDown();
    NetworkStateReset();
    NetReceiveRingInit();
  }
  // A server panel listening on a free loopback port; its scans run the
  // network link.
  TestPanelLink& StartServer() {
    Parameters({{sp::kNetworkRole, 1}, {sp::kPanelNetwork, 1}, {sp::kPlcTypeWorking, kCheckAdd}});
    KernelThreadSteps steps;
    steps.pfnKernelScan = []() -> BOOL {
      NetLinkPoll();
      // Noted under the kernel lock, for a wait on the record, which cannot take it.
      s_requestPending = IsNetworkRequestPending() == 1;
      return TRUE;
    };
    s_requestPending = false;
    TestPanelLink& p = MakePort(kLinkModeThroughPanel, steps);
    p.SetListenAddress("127.0.0.1", 0);
    EXPECT_EQ(p.OpenSockets(TRUE), 1);
    EXPECT_NE(p.GetListenPort(), 0);
    p.StartThreads();
    return p;
  }
  int Peer() {
    const int fd = Connect(port->GetListenPort());
    EXPECT_GE(fd, 0);
    peers_.push_back(fd);
    return fd;
  }
  // A listening socket on a free loopback port, named as the server address
  // of the system parameters; the test closes it.
  int LoopbackListener(WORD* port) {
    int number = 0;
    const int fd = ListenOnLoopback(&number);
    if (fd < 0) return -1;
    peers_.push_back(fd);
    *port = WORD(number);
    NameLoopbackServer();
    return fd;
  }
  // A server panel on-line to a PLC: each scan (its kernel thread's, or a
  // socket thread's after a peer's bytes) runs the scheduler, lets `plcStep`
  // end the request in flight and takes the peers' chunks; the request gap is
  // 10 ms, counted by the 1 ms ticks, so a peer's request may wait a while
  // for its take.
  TestPanelLink& StartForwardingServer(void (*plcStep)(), void (*send)(), std::map<DWORD, BYTE> parameters = {}) {
    parameters.insert(
        {{sp::kNetworkRole, 1}, {sp::kPanelNetwork, 1}, {sp::kPlcTypeWorking, kCheckAdd}, {linkparam::kRequestGap, 1}});
    Parameters(parameters);
    LinkHooks& h = g_stLinkHooks;
    h.pfnIsNetworkRequestPending = [] { return BOOL(IsNetworkRequestPending()); };
    h.pfnTakeNetworkRequest = TakeNetworkRequest;
    h.pfnAnswerPeer = AnswerPeer;
    h.pfnRefusePeer = RefusePeer;
    h.pfnSendPlcRequest = send;
    s_plcStep = plcStep;
    KernelThreadSteps steps;
    steps.pfnTick1ms = RequestGapTick;
    steps.pfnKernelStart = []() -> BOOL {
      s_record->Add('K');
      return TRUE;
    };
    steps.pfnKernelScan = []() -> BOOL {
      PlcRequestScheduler(0);
      s_plcStep();
      NetLinkPoll();
      return TRUE;
    };
    TestPanelLink& p = MakePort(kLinkModeThroughPanel, steps);
    p.SetListenAddress("127.0.0.1", 0);
    EXPECT_EQ(p.OpenSockets(TRUE), 1);
    p.StartThreads();
    // Its kernel thread counts the ticks from here on.
    EXPECT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('K') > 0; }));
    return p;
  }
  // The project's PLC type: Modbus "4x" (5) and "HR" (11) of words, "0x"
  // (2) and a bit device numbered among the word devices (62) of bits.
  static void ModbusTypes() {
    const struct {
      BYTE type, kind;
    } rows[] = {{5, 1}, {11, 1}, {2, 0}, {62, 0}};
    g_nAddressTypeCount = 0;
    for (const auto& row : rows) {
      AddressTypeRecord& r = g_astAddressTypes[g_nAddressTypeCount++];
      r = AddressTypeRecord{};
      r.typeId = row.type;
      r.kind = row.kind;
    }
  }
  // The socket thread's hand-over result of a client's answer, read by the
  // test's waits.
  static inline std::atomic<INT> s_result{-1};
  // A client panel connected to a server panel that is a plain socket of the
  // test: that socket, or -1.
  int StartClient() {
    Parameters({{sp::kNetworkRole, 2}, {sp::kPanelNetwork, 1}, {sp::kPlcTypeWorking, kCheckAdd}});
    WORD listenPort = 0;
    const int listener = LoopbackListener(&listenPort);
    if (listener < 0) return -1;
    s_result = -1;
    g_stNetLink.bSequence = 0;
    g_stLinkHooks.pfnReceivePlcReply = [](const BYTE* bytes, INT length) -> INT {
      s_result = NetClientReceive(bytes, length);
      s_record->Add('R', std::string(reinterpret_cast<const char*>(bytes), size_t(length)));
      return s_result;
    };
    TestPanelLink& p = MakePort(kLinkModeThroughPanel);
    p.SetPeerPortOverride(listenPort);
    if (p.OpenSockets(TRUE) != 1) return -1;
    pollfd pl{listener, POLLIN, 0};
    if (poll(&pl, 1, 5000) != 1) return -1;
    const int server = accept(listener, nullptr, nullptr);
    peers_.push_back(server);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!p.IsConnected() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return p.IsConnected() ? server : -1;
  }
  static inline void (*s_plcStep)() = nullptr;
  // Feeds bytes from a peer socket straight to the link (no port).
  static void Feed(const ByteVector& bytes, INT socket = 9) {
    NetFrameRingPut(1, INT(bytes.size()), bytes.data(), socket);
    NetLinkPoll();
  }
  std::vector<int> peers_;
};

}  // namespace

TEST_F(NetLinkTest, ServerAnswersReadsAndWritesOfItsOwnMemory) {
  localWords16[100] = 0x1111;
  localWords16[101] = 0x2222;
  localWords16[102] = 0x3333;
  StartServer();
  const int peer = Peer();
  Send(peer, Request(2, 181, 3, 100, {}, 7));
  EXPECT_EQ(Receive(peer, 11), Answer({0x11, 0x11, 0x22, 0x22, 0x33, 0x33}, 7));
  Send(peer, Request(3, 181, 2, 200, {0x34, 0x12, 0x78, 0x56}, 8));
  EXPECT_EQ(Receive(peer, 7), Answer({0xB3, 0x07}, 8));
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(localWords16[200], 0x1234);
  EXPECT_EQ(localWords16[201], 0x5678);
}

TEST_F(NetLinkTest, BadCheckOversizeAndOutOfRangeRequestsGetTheErrorFrame) {
  localWords16[9999] = 0xAAAA;
  StartServer();
  const int peer = Peer();
  const ByteVector error = {0x87, 0x05};
  Send(peer, Request(2, 181, 3, 100, {}, 7, 1));
  EXPECT_EQ(Receive(peer, 2), error);
  {
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(localWords[kNetStageWord], kStageCheckError);
  }
  ByteVector oversize = {0x60, 0x71, 0x18, 0x06, 0x14, 0x00, 0x58, 0x02};   // 600 payload bytes
  Send(peer, oversize);
  EXPECT_EQ(Receive(peer, 2), error);
  Send(peer, Request(3, 181, 2, 9999, {1, 0, 2, 0}, 9));          // runs past local memory
  EXPECT_EQ(Receive(peer, 2), error);
  Send(peer, Request(3, 181, 2, 10, {1, 0}, 10));                  // byte count not 2 x count
  EXPECT_EQ(Receive(peer, 2), error);
  Send(peer, Request(3, 161, 16, 10, {1, 0, 0, 0}, 11));           // bit number beyond 15
  EXPECT_EQ(Receive(peer, 2), error);
  Send(peer, Request(2, 181, 1, 9999, {}, 12));                    // a good one still answers
  EXPECT_EQ(Receive(peer, 7), Answer({0xAA, 0xAA}, 12));
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(localWords16[9999], 0xAAAA);
  EXPECT_EQ(localBits[10], 0);
}

TEST_F(NetLinkTest, AForwardedRequestIsAnsweredToItsPeerWhenThePlcReplied) {
  StartServer();
  const int peer = Peer();
  Send(peer, Request(2, 5, 2, 0x40, {}, 33));
  ASSERT_TRUE(record.WaitUntil([](PortRecord&) { return s_requestPending.load(); }));
  {
    std::lock_guard lock(port->KernelLock());
    const PlcRequest r = TakeNetworkRequest();
    EXPECT_EQ(r.bKind, 2);
    g_stLinkState.awReplyData[0] = 0x0201;
    g_stLinkState.awReplyData[1] = 0x0403;
    SetReplyWordCount(2);
    AnswerPeer(r);
  }
  EXPECT_EQ(Receive(peer, 9), Answer({1, 2, 3, 4}, 33));
}

TEST_F(NetLinkTest, TwelfthPeerOfAFullTableIsClosedAndALeavingPeerFreesItsEntry) {
  StartServer();
  // The listening socket holds the first of the 12 entries.
  for (int i = 0; i < 11; ++i) {
    const int peer = Peer();
    Send(peer, Request(2, 181, 1, 5, {}, BYTE(i)));
    ASSERT_EQ(Receive(peer, 7).size(), 7u) << i;
  }
  EXPECT_EQ(port->GetSocketCount(), 12);
  const int refused = Peer();
  EXPECT_TRUE(PeerClosed(refused));
  EXPECT_EQ(port->GetSocketCount(), 12);
  close(peers_[0]);
  peers_[0] = -1;
  // The leaving peer's entry is freed once its close is seen; until then a
  // new peer may still find the table full. The socket thread takes the
  // listening socket's events before a peer's, so the attempts leave it time
  // to see the close (a busy machine may take a while to let it run).
  bool served = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int attempt = 0; !served && std::chrono::steady_clock::now() < deadline; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int fd = Connect(port->GetListenPort());
    ASSERT_GE(fd, 0);
    Send(fd, Request(2, 181, 1, 5, {}, 99));
    served = Receive(fd, 7).size() == 7;
    if (served) peers_.push_back(fd);
    else close(fd);
  }
  EXPECT_TRUE(served);
}

// Requests for the PLC from peers 17, 18 and 19 while 17's is pending: they
// wait in arrival order, 18's newer one in place of its first, 19's gone with
// its close; a write to the server's own memory is served meanwhile.
TEST_F(NetLinkTest, PeersPlcRequestsWaitTheirTurnInArrivalOrder) {
  Parameters({{sp::kNetworkRole, 1}, {sp::kPanelNetwork, 1}, {sp::kPlcTypeWorking, kCheckAdd}});
  Feed(Request(3, 5, 2, 0x40, {1, 0, 2, 0}, 21), 17);
  EXPECT_EQ(localWords[kNetStageWord], kStageComplete + 2);
  ASSERT_EQ(IsNetworkRequestPending(), 1);
  Feed(Request(2, 5, 4, 0x80, {}, 22), 18);
  Feed(Request(2, 5, 1, 0x90, {}, 23), 19);
  Feed(Request(3, 11, 1, 0x84, {7, 0}, 24), 18);
  Feed(Request(3, 181, 1, 300, {0x34, 0x12}, 25), 20);
  EXPECT_EQ(localWords16[300], 0x1234);
  NetPeerClosed(19);
  struct Taken {
    BYTE kind, deviceType;
    INT address, count, socket;
    BYTE sequence, firstByte;
  };
  const Taken expected[] = {{3, 5, 0x40, 2, 17, 21, 1}, {3, 11, 0x84, 1, 18, 24, 7}};
  for (const Taken& e : expected) {
    ASSERT_EQ(IsNetworkRequestPending(), 1) << e.sequence;
    const PlcRequest r = TakeNetworkRequest();
    EXPECT_EQ(r.bKind, e.kind);
    EXPECT_EQ(r.bDeviceType, e.deviceType);
    EXPECT_EQ(r.nAddress, e.address);
    EXPECT_EQ(r.nCount, e.count);
    EXPECT_EQ(r.bSequence, e.sequence);
    EXPECT_EQ(r.nPeerSocket, e.socket);
    EXPECT_EQ(r.pData[0], e.firstByte);
    // The data of the request in flight stays its own when others come.
    Feed(Request(3, 11, 1, 0x20, {9, 9}, 30), 21);
    EXPECT_EQ(r.pData[0], e.firstByte);
    NetPeerClosed(21);
  }
  EXPECT_EQ(IsNetworkRequestPending(), 0);
}

// A peer's write for the PLC goes to it with the access its button gave it,
// whatever the number of its device type: a set-bit button's write (the
// written word, 0 or 1, and the word that holds the bit) as a bit write, a
// set-word button's as a word write. Byte count 4 with count 2 is a write of
// bit 2 when its first word is 0 or 1; any other first word makes it a write
// of two words on a device of words, and a refusal on a device of bits (or
// one the PLC type does not have).
TEST_F(NetLinkTest, APeersWriteForThePlcTakesTheAccessOfItsButton) {
  Parameters({{sp::kNetworkRole, 1}, {sp::kPanelNetwork, 1}, {sp::kPlcTypeWorking, kCheckAdd}});
  ModbusTypes();
  const struct {
    const char* what;
    ByteVector request;
    int access;   // -1: refused
    int count;
  } cases[] = {
      {"set bit 3 on a bit device of the word range (62)", Request(3, 62, 3, 10, {1, 0, 0, 0}, 1), 0, 3},
      {"set bit 2 on it", Request(3, 62, 2, 10, {1, 0, 0, 0}, 2), 0, 2},
      {"set word on a word device outside the word range (5)", Request(3, 5, 1, 101, {0xE1, 0x10}, 3), 1, 1},
      {"set word on a word device of the word range (11)", Request(3, 11, 1, 100, {0xE1, 0x10}, 4), 1, 1},
      {"three words on 5", Request(3, 5, 3, 101, {1, 0, 2, 0, 3, 0}, 5), 1, 3},
      {"set bit 2 on 5", Request(3, 5, 2, 101, {1, 0, 4, 0}, 6), 0, 2},
      {"reset bit 2 on 5", Request(3, 5, 2, 101, {0, 0, 4, 0}, 7), 0, 2},
      {"reset bit 5 on 11", Request(3, 11, 5, 100, {0, 0, 0x20, 0}, 8), 0, 5},
      {"two words sent whole on 5", Request(3, 5, 2, 101, {0x78, 0x56, 0x34, 0x12}, 9), 1, 2},
      {"two words sent whole on 11", Request(3, 11, 2, 106, {0xFE, 0xFF, 0xFF, 0xFF}, 10), 1, 2},
      {"a first word of 7 on a bit device", Request(3, 62, 2, 10, {7, 0, 0, 0}, 11), -1, 0},
      {"a first word of 7 on a device of no row", Request(3, 30, 2, 10, {7, 0, 0, 0}, 12), -1, 0},
      {"bit 16", Request(3, 5, 16, 101, {1, 0, 0, 0}, 13), -1, 0},
      {"byte count below the count's words", Request(3, 5, 2, 101, {1, 0}, 14), -1, 0},
  };
  for (const auto& c : cases) {
    Feed(c.request);
    ASSERT_EQ(IsNetworkRequestPending(), c.access >= 0 ? 1 : 0) << c.what;
    if (c.access < 0) continue;
    const PlcRequest r = TakeNetworkRequest();
    EXPECT_EQ(r.bKind, 3) << c.what;
    EXPECT_EQ(r.bAccess, c.access) << c.what;
    EXPECT_EQ(r.nCount, c.count) << c.what;
    // The data as the frame carried it.
    const ByteVector& f = c.request;
    EXPECT_EQ(ByteVector(r.pData, r.pData + f[9]), ByteVector(f.begin() + 16, f.begin() + 16 + f[9])) << c.what;
  }
}

TEST_F(NetLinkTest, FramesForAnotherStationAreSkippedWhole) {
  Parameters({{sp::kNetworkRole, 1}, {sp::kPanelNetwork, 1}, {sp::kPlcTypeWorking, kCheckAdd}, {sp::kPanelStation, 3}});
  ByteVector other = Request(2, 5, 1, 0x40, {}, 1);
  other[2] = 0xA0;
  other[3] = 4;                 // station 4: not ours
  other.erase(other.begin() + 14, other.begin() + 16);   // 2-byte address
  other[6] = BYTE(other.size() - 8);
  Feed(other);
  EXPECT_EQ(IsNetworkRequestPending(), 0);
  ASSERT_NE(FindNetPeerReceiver(1, 9), nullptr);
  EXPECT_EQ(FindNetPeerReceiver(1, 9)->nState, kNetWaitHeader);
  ByteVector ours = other;
  ours[3] = 3;
  ours[ours.size() - 2] = Check(ours, 8, ours.size() - 2);
  Feed(ours);
  EXPECT_EQ(IsNetworkRequestPending(), 1);
  EXPECT_EQ(WaitingRemoteRequest().dwAddress, 0x40u);
}

TEST_F(NetLinkTest, AFullFrameRingDropsAndCountsNewChunks) {
  const BYTE chunk[3] = {1, 2, 3};
  for (int i = 0; i < kNetFrameSlots + 2; ++i) NetFrameRingPut(1, 3, chunk, i);
  EXPECT_EQ(g_stNetLink.nUnread, kNetFrameSlots);
  EXPECT_EQ(g_stNetLink.dwDroppedFrames, 2u);
  EXPECT_EQ(g_stNetLink.astSlots[0].nSocket, 0);
  NetLinkPoll();
  EXPECT_EQ(g_stNetLink.nAnswerSocket, 0);
  EXPECT_EQ(g_stNetLink.nUnread, kNetFrameSlots - 1);
}

TEST_F(NetLinkTest, ClientReadsThroughTheServerPanel) {
  const int server = StartClient();
  ASSERT_GE(server, 0);
  TestPanelLink& p = *port;
  EXPECT_EQ(p.GetThread(CCommPort::kReader), nullptr);
  EXPECT_NE(p.GetThread(CCommPort::kSocket), nullptr);

  WORD words[3] = {};
  PlcRequest read{};
  read.bKind = 0;
  read.bDeviceType = 5;
  read.bAccess = 1;
  read.nAddress = 0x64;
  read.nCount = 3;
  read.pData = reinterpret_cast<BYTE*>(words);
  {
    std::lock_guard lock(p.KernelLock());
    SetCurrentRequest(read);
    NetClientSend();
    EXPECT_EQ(GetLinkState(), LINK_READ);
  }
  ByteVector request = {0x60, 0x71, 0x18, 0x06, 0x14, 0x00, 0x0B, 0x00, 0x02, 0x00, 0x05, 0x03, 0x64, 0, 0, 0, 0x00};
  request.push_back(Check(request, 8, request.size()));
  request.push_back(0x33);
  EXPECT_EQ(Receive(server, 19), request);
  Send(server, Answer({1, 0, 2, 0, 3, 0}, 0));
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('R') > 0 && s_result == 1; }));
  {
    std::lock_guard lock(p.KernelLock());
    EXPECT_EQ(g_stLinkState.nReplyWords, 3);
    EXPECT_EQ(g_stLinkState.awReplyData[2], 3);
    // The next request answered with the error frame is repeated later.
    s_result = -1;
    SetCurrentRequest(read);
    NetClientSend();
  }
  EXPECT_EQ(Receive(server, 19).size(), 19u);
  Send(server, {0x87, 0x05});
  ASSERT_TRUE(record.WaitUntil([](PortRecord&) { return s_result == 0; }));
  std::lock_guard lock(p.KernelLock());
  EXPECT_EQ(raised.back(), (std::pair<INT, INT>{10001, 1101}));
  ASSERT_FALSE(msTimers.empty());
  EXPECT_EQ(msTimers.back()[0], 20000);
}

// A client panel's writes as the server panel sees them: a two-word write in
// one frame, a bit write's value as 0 or 1, and a two-word write whose first
// word a server would read as a bit's value in two one-word frames, the
// second sent after the first however its answer went, and once. A late
// answer of an earlier try completes a write; a write given up is told.
TEST_F(NetLinkTest, AClientsWritesReachTheServerWholeAndAWriteGivenUpIsTold) {
  ModbusTypes();
  const int server = StartClient();
  ASSERT_GE(server, 0);
  {
    std::lock_guard lock(port->KernelLock());
    g_stLinkHooks.pfnSendPlcRequest = NetClientSend;
    PlcCommandQueueReset();
    PlcRequestQueueReset();
  }
  // A button's write, queued and then taken by the scheduler with the link idle.
  auto press = [&](BYTE type, INT address, INT count, BYTE access, const ByteVector& data) {
    std::lock_guard lock(port->KernelLock());
    PlcRequest w{};
    w.nWindow = -1;
    w.bKind = 1;
    w.bTarget = 1;
    w.bAccess = access;
    w.bDeviceType = type;
    w.nAddress = w.nBaseAddress = address;
    w.nCount = count;
    w.nMonitorItem = -1;
    BYTE* area = PlcCommandQueuePut(w, 2, 0);
    ASSERT_NE(area, nullptr);
    std::memcpy(area, data.data(), data.size());
  };
  auto sendNext = [&] {
    std::lock_guard lock(port->KernelLock());
    SetLinkState(LINK_IDLE);
    PlcRequestScheduler(0);
  };
  auto answer = [&](const ByteVector& bytes, INT result) {
    s_result = -1;
    Send(server, bytes);
    return record.WaitUntil([result](PortRecord&) { return s_result == result; });
  };

  press(5, 107, 2, 1, {0xFE, 0xFF, 0xFF, 0xFF});   // -2 on 4x 107
  sendNext();
  EXPECT_EQ(Receive(server, 23), Request(3, 5, 2, 107, {0xFE, 0xFF, 0xFF, 0xFF}, 0));
  ASSERT_TRUE(answer(Answer({0xB3, 0x07}, 0), 1));

  press(2, 10, 3, 0, {2, 0});                       // a bit write of a value stored as 2
  sendNext();
  const ByteVector bit = Receive(server, 23);
  ASSERT_EQ(bit.size(), 23u);
  EXPECT_EQ(ByteVector(bit.begin() + 8, bit.begin() + 18), (ByteVector{3, 4, 2, 3, 10, 0, 0, 0, 1, 0}));
  ASSERT_TRUE(answer(Answer({0xB3, 0x07}, 1), 1));

  press(5, 107, 2, 1, {0x01, 0x00, 0xFF, 0xFF});   // -65535: a first word of 1
  sendNext();
  EXPECT_EQ(Receive(server, 21), Request(3, 5, 1, 107, {1, 0}, 2));
  ASSERT_TRUE(answer({0x87, 0x05}, 0));
  {
    // Sent again, as the retry after the refusal does.
    std::lock_guard lock(port->KernelLock());
    NetClientSend();
  }
  EXPECT_EQ(Receive(server, 21), Request(3, 5, 1, 107, {1, 0}, 3));
  ASSERT_TRUE(answer(Answer({0xB3, 0x07}, 3), 1));
  sendNext();
  EXPECT_EQ(Receive(server, 21), Request(3, 5, 1, 108, {0xFF, 0xFF}, 4));
  ASSERT_TRUE(answer(Answer({0xB3, 0x07}, 4), 1));
  // Nothing else was queued: the next write is the next frame.
  press(11, 5, 1, 1, {7, 0});
  sendNext();
  EXPECT_EQ(Receive(server, 21), Request(3, 11, 1, 5, {7, 0}, 5));
  ASSERT_TRUE(answer(Answer({0xB3, 0x07}, 5), 1));

  // A write sent again after its time-out takes the answer of its first try,
  // which came late; the answer of another request's try does not.
  press(11, 6, 1, 1, {8, 0});
  sendNext();
  EXPECT_EQ(Receive(server, 21), Request(3, 11, 1, 6, {8, 0}, 6));
  {
    std::lock_guard lock(port->KernelLock());
    NetClientSend();
  }
  EXPECT_EQ(Receive(server, 21), Request(3, 11, 1, 6, {8, 0}, 7));
  ASSERT_TRUE(answer(Answer({0xB3, 0x07}, 5), 0));
  {
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(raised.back(), (std::pair<INT, INT>{10001, 1106}));
    g_stLinkState.bRetryPending = 0;
  }
  ASSERT_TRUE(answer(Answer({0xB3, 0x07}, 6), 1));

  // A write the link gives up unanswered (a re-attach takes it off) is told
  // when the next request goes out; none of the answered ones was.
  press(11, 7, 1, 1, {9, 0});
  sendNext();
  EXPECT_EQ(Receive(server, 21), Request(3, 11, 1, 7, {9, 0}, 8));
  press(11, 8, 1, 1, {10, 0});
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(std::count(raised.begin(), raised.end(), std::pair<INT, INT>{10025, 0}), 0);
  SetLinkState(LINK_IDLE);
  PlcRequestScheduler(0);
  EXPECT_EQ(std::count(raised.begin(), raised.end(), std::pair<INT, INT>{10025, 0}), 1);
}

TEST_F(NetLinkTest, ClientAnswerErrors) {
  Parameters({{sp::kNetworkRole, 2}, {sp::kPlcTypeWorking, kCheckAdd}});
  PlcRequest r{};
  r.bDeviceType = 5;
  r.bAccess = 1;
  r.nCount = 2;
  r.bSequence = 4;
  struct Case {
    BYTE state, access;
    ByteVector answer;
    INT code;
  };
  ByteVector badCheck = Answer({1, 0, 2, 0}, 4);
  badCheck[7] ^= 1;
  ByteVector badBitCheck = Answer({0xB3, 0x07}, 4);
  badBitCheck[5] ^= 1;
  const Case cases[] = {
      {LINK_READ, 1, badCheck, 1102},
      {LINK_READ, 1, Answer({1, 0, 2, 0}, 5), 1101},
      {LINK_WRITE, 1, Answer({0xB3, 0x07}, 5), 1106},
      {LINK_WRITE, 0, badBitCheck, 1105},
      {LINK_WRITE, 0, Answer({0xB3, 0x07}, 6), 1104},
  };
  for (const Case& c : cases) {
    r.bAccess = c.access;
    SetCurrentRequest(r);
    SetLinkState(c.state);
    g_stLinkState.bRetryPending = 0;
    raised.clear();
    // Noise before the answer is skipped.
    ByteVector noise = {0x11, 0x87, 0x22};
    EXPECT_EQ(NetClientReceive(noise.data(), INT(noise.size())), 0);
    EXPECT_EQ(NetClientReceive(c.answer.data(), INT(c.answer.size())), 0);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].second, c.code);
  }
  // A read longer than the receive frame holds.
  r.nCount = 600;
  SetCurrentRequest(r);
  SetLinkState(LINK_READ);
  g_stLinkState.bRetryPending = 0;
  std::vector<BYTE> flood(1000, 0x55);
  flood[0] = 0x87;
  flood[1] = 0x50;
  raised.clear();
  EXPECT_EQ(NetClientReceive(flood.data(), INT(flood.size())), 0);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(NetClientReceive(flood.data(), 100), 0);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].second, 1100);
  EXPECT_EQ(g_stLinkState.nReceivedLength, 0);
}

TEST_F(NetLinkTest, EthernetPlcSocketHandsRepliesOverAndConnectsAnewAfterAClose) {
  Parameters({{sp::kPortMode, 4}});
  WORD listenPort = 0;
  const int listener = LoopbackListener(&listenPort);
  ASSERT_GE(listener, 0);
  TestPanelLink& p = MakePort(kLinkModeDirect);
  p.SetPeerPortOverride(listenPort);
  ASSERT_EQ(p.OpenSockets(TRUE), 1);
  EXPECT_EQ(p.GetSocketCount(), 1);
  p.StartThreads();
  EXPECT_NE(p.GetThread(CCommPort::kSocket), nullptr);
  auto acceptPlc = [&] {
    pollfd pl{listener, POLLIN, 0};
    if (poll(&pl, 1, 5000) != 1) return -1;
    const int fd = accept(listener, nullptr, nullptr);
    peers_.push_back(fd);
    return fd;
  };
  auto awaitConnected = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!p.IsConnected() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return bool(p.IsConnected());
  };
  const int plc = acceptPlc();
  ASSERT_GE(plc, 0);
  ASSERT_TRUE(awaitConnected());
  Send(plc, {'x', 'y', 'z'});
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) {
    std::string all;
    for (const std::string& s : r.received) all += s;
    return all == "xyz";
  }));
  EXPECT_EQ(p.ReceivedByteCount(), 3u);
  EXPECT_EQ(p.SendPlcSocket(reinterpret_cast<const BYTE*>("abc"), 3), 1);
  EXPECT_EQ(Receive(plc, 3), (ByteVector{'a', 'b', 'c'}));
  // The PLC drops the connection: the port connects again.
  close(plc);
  peers_.erase(std::find(peers_.begin(), peers_.end(), plc));
  const int again = acceptPlc();
  ASSERT_GE(again, 0);
  EXPECT_TRUE(awaitConnected());
}

namespace {

// Peer bytes that leave its receiver in a header error or part-way through a
// frame, and whether a request the same peer sends next is answered.
struct HostileCase {
  const char* what;
  ByteVector bytes;
  bool nextAnswered;
  bool errorAnswer = false;   // refused with 87 05
};

ByteVector Cut(ByteVector bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

}  // namespace

// One peer's hostile or cut header never touches another peer's frames: a
// second peer polling the server's memory reads each new value, before and
// after the first closes, and a peer that takes the closed one's socket
// number starts afresh.
TEST_F(NetLinkTest, HostileAndCutHeadersOfOnePeerLeaveTheOthersServed) {
  StartServer();
  const HostileCase cases[] = {
      {"other station, length 0xFFFF", {0x60, 0x71, 0xA0, 0x63, 0x14, 0x00, 0xFF, 0xFF}, true},
      {"other station, length one past a request", {0x60, 0x71, 0xA0, 0x63, 0x14, 0x00, 0x0C, 0x01}, true},
      {"own request header of 267 bytes, cut", {0x60, 0x71, 0x18, 0x06, 0x14, 0x00, 0x0B, 0x01}, false},
      {"own request header of 600 bytes", {0x60, 0x71, 0x18, 0x06, 0x14, 0x00, 0x58, 0x02}, true, true},
      {"header cut after five bytes", {0x60, 0x71, 0x18, 0x06, 0x14}, false},
      {"request cut in its payload", Cut(Request(2, 181, 1, 5, {}, 1), 12), false},
      {"other station's payload cut", Cut({0x60, 0x71, 0xA0, 0x63, 0x14, 0x00, 0x40, 0x00, 1, 2, 3}, 11), false},
  };
  WORD value = 100;
  auto pollFollows = [&](int peer, BYTE sequence) {
    {
      std::lock_guard lock(port->KernelLock());
      localWords16[50] = ++value;
    }
    Send(peer, Request(2, 181, 1, 50, {}, sequence));
    return Receive(peer, 7) == Answer({BYTE(value), BYTE(value >> 8)}, sequence);
  };
  for (const HostileCase& c : cases) {
    const int hostile = Peer();
    const int polling = Peer();
    ASSERT_TRUE(pollFollows(polling, 1)) << c.what;
    Send(hostile, c.bytes);
    for (BYTE sequence = 2; sequence < 6; ++sequence) ASSERT_TRUE(pollFollows(polling, sequence)) << c.what;
    if (c.errorAnswer) EXPECT_EQ(Receive(hostile, 2), (ByteVector{0x87, 0x05})) << c.what;
    // A header error drops the peer's bytes up to its next header.
    if (c.nextAnswered) ASSERT_TRUE(pollFollows(hostile, 7)) << c.what;
    close(hostile);
    peers_[peers_.size() - 2] = -1;
    // The next peer most likely gets the closed one's socket number.
    const int next = Peer();
    ASSERT_TRUE(pollFollows(next, 8)) << c.what;
    ASSERT_TRUE(pollFollows(polling, 9)) << c.what;
    close(next);
    close(polling);
    peers_.resize(peers_.size() - 3);
  }
}

namespace {

// A PLC of holding registers behind the server: a request sent is ended by
// the next scan, a write counted per register (read once the port stopped).
struct FakePlc {
  std::map<INT, WORD> registers;
  std::map<INT, INT> writes;
  bool inFlight = false;
  INT sends = 0;
};
FakePlc* g_plc = nullptr;

void FakePlcSend() {
  const PlcRequest& r = g_stLinkState.stCurrent;
  SetLinkState((r.bKind & 1) ? LINK_WRITE : LINK_READ);
  g_plc->inFlight = true;
  ++g_plc->sends;
}

void FakePlcStep() {
  FakePlc& plc = *g_plc;
  if (!plc.inFlight) return;
  plc.inFlight = false;
  const PlcRequest& r = g_stLinkState.stCurrent;
  for (INT i = 0; i < r.nCount; ++i) {
    if (r.bKind & 1) {
      plc.registers[r.nAddress + i] = WORD(r.pData[2 * i] | r.pData[2 * i + 1] << 8);
      ++plc.writes[r.nAddress + i];
    } else {
      g_stLinkState.awReplyData[i] = plc.registers[r.nAddress + i];
    }
  }
  SetReplyWordCount(r.nCount);
  PlcRequestSucceeded();
  SetLinkState(LINK_IDLE);
}

}  // namespace

// Two panels poll the PLC through the server and write to it: neither waits
// in vain while the other's request is pending, every write reaches the PLC
// once, and every read brings the register's value.
TEST_F(NetLinkTest, TwoPollingPeersAreEachAnsweredAndEveryWriteReachesThePlcOnce) {
  FakePlc plc;
  g_plc = &plc;
  StartForwardingServer(FakePlcStep, FakePlcSend);
  constexpr int kWrites = 40;
  const int a = Peer(), b = Peer();
  int missedA = 0, missedB = 0;
  std::thread first([&] { missedA = PollWithWrites(a, 1000, kWrites); });
  std::thread second([&] { missedB = PollWithWrites(b, 2000, kWrites); });
  first.join();
  second.join();
  // The scans that reach the PLC end before it does.
  StopPort();
  g_plc = nullptr;
  EXPECT_EQ(missedA, 0);
  EXPECT_EQ(missedB, 0);
  EXPECT_EQ(plc.writes.size(), size_t(2 * kWrites));
  for (const auto& [address, count] : plc.writes) {
    EXPECT_EQ(count, 1) << address;
    EXPECT_EQ(plc.registers[address], PanelValue(address / 1000 * 1000, address % 1000)) << address;
  }
}

// Forwarded requests the Modbus RTU module sends nothing for (more words than
// a frame carries, a write to the read-only input registers) and a read of no
// words are answered 87 05 at once; nothing reaches the PLC.
TEST_F(NetLinkTest, AForwardedRequestNothingIsSentForIsRefusedAtOnce) {
  g_stImageTables.wDriverKind = 1;
  InstallDriverDispatch();
  static INT s_transmitted;
  s_transmitted = 0;
  StartForwardingServer(
      [] {},
      [] {
        g_stLinkState.nTransmitLength = 0;
        SendPlcRequest();
        s_transmitted += g_stLinkState.nTransmitLength;
      },
      {{sp::kPlcType, 4}});
  const int peer = Peer();
  const ByteVector words127(254, 1);
  const struct {
    const char* what;
    ByteVector request;
  } cases[] = {
      {"127-word write", Request(3, 11, 127, 0, words127, 1)},
      {"write to input registers", Request(3, 9, 1, 0, {1, 0}, 2)},
      {"read of no words", Request(2, 11, 0, 0, {}, 3)},
  };
  for (const auto& c : cases) {
    Send(peer, c.request);
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(Receive(peer, 2), (ByteVector{0x87, 0x05})) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(200)) << c.what;
  }
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(s_transmitted, 0);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
}

// A client's two-word write sent whole reaches the PLC behind the server in
// one write of both words.
TEST_F(NetLinkTest, AForwardedTwoWordWriteReachesThePlcInOneWrite) {
  ModbusTypes();
  FakePlc plc;
  g_plc = &plc;
  StartForwardingServer(FakePlcStep, FakePlcSend);
  const int peer = Peer();
  Send(peer, Request(3, 5, 2, 107, {0xFE, 0xFF, 0xFF, 0xFF}, 1));
  EXPECT_EQ(Receive(peer, 7), Answer({0xB3, 0x07}, 1));
  StopPort();
  g_plc = nullptr;
  EXPECT_EQ(plc.sends, 1);
  EXPECT_EQ(plc.registers, (std::map<INT, WORD>{{107, 0xFFFE}, {108, 0xFFFF}}));
}
