// A Modbus TCP link whose server goes away and comes back: the port's PLC
// socket, the reply time-out and the reconnect of its failure path, polling
// a register of a server on loopback that is stopped and started again on
// its port in each of the ways a server goes.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/requestsupervision.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/support/modbusserver.h"

namespace sp = hmi::sysparam;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr BYTE kReplyTicks = 5;   // reply time-out, 100 ms units
constexpr auto kReplyTimeout = std::chrono::milliseconds(100 * kReplyTicks);

// How the server goes away.
enum class ServerStop {
  kBetweenRequests,   // stopped while the link waits for nothing
  kRequestInFlight,   // a request read and left unanswered
  kRequestUnread,     // a request not even read: the close resets the connection
  kDuringConnect,     // a connection the server never accepted
  kAcceptAndClose,    // for a while, each connection taken and closed at once
};

const char* StopName(ServerStop stop) {
  switch (stop) {
    case ServerStop::kBetweenRequests: return "between requests";
    case ServerStop::kRequestInFlight: return "request in flight";
    case ServerStop::kRequestUnread: return "request unread";
    case ServerStop::kDuringConnect: return "during the connect";
    case ServerStop::kAcceptAndClose: return "accept and close";
  }
  return "?";
}

// A bare listening socket on the server's port, for the ways a server goes
// that the libmodbus server never takes.
class BareListener {
 public:
  explicit BareListener(int port) : fd_(hmi::test::ListenOnLoopbackPort(port, hmi::test::kRestartPatience)) {}
  ~BareListener() {
    if (fd_ >= 0) close(fd_);
  }
  BareListener(const BareListener&) = delete;
  BareListener& operator=(const BareListener&) = delete;

  bool Listening() const { return fd_ >= 0; }
  // Whether a connection waits to be accepted within `ms`.
  bool Pending(int ms) const { return Readable(fd_, ms); }
  int Accept() const { return accept(fd_, nullptr, nullptr); }
  static bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1;
  }

 private:
  const int fd_;
};

class ModbusTcpRestartTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // The project's own choice: no retry count, so every time-out reconnects.
    Parameters({{sp::kPlcType, 58}, {sp::kPortMode, 4}, {sp::kReplyTimeout, kReplyTicks}, {sp::kRetryCount, 0},
                {sp::kPlcStation, 1}});
    NameLoopbackServer();
    InstallCommKernelLink();
    DriverCommInit();
    s_restart = this;
    port_ = hmi::test::PickServerPort();
    ASSERT_NE(port_, 0);
  }
  void TearDown() override {
    StopPort();
    port.reset();
    server_.reset();
    ModuleTest::TearDown();
  }

  // The kernel thread ticks the reply time-out every 100 ms and, whenever the
  // link is idle, reads holding register 0 into reply_.
  static KernelThreadSteps PollingSteps() {
    KernelThreadSteps steps;
    steps.pfnTick100ms = [] { PlcReplyTimeoutTick(); };
    steps.pfnKernelScan = []() -> BOOL {
      s_restart->Poll();
      return TRUE;
    };
    return steps;
  }
  void Poll() {
    if (GetLinkState() != LINK_IDLE || g_stLinkState.bRetryPending || PendingRequestCount() > 0) return;
    PlcRequest r = Read(11, 0, 1);
    r.pData = reinterpret_cast<BYTE*>(&reply_);
    PlcCommandQueuePut(r, 0, 0);
    PlcRequestScheduler(1);
  }

  void OpenLink() {
    TestPanelLink& p = MakePort(kLinkModeDirect, PollingSteps());
    p.SetPeerPortOverride(WORD(port_));
    ASSERT_EQ(p.OpenSockets(TRUE), 1);
    SetPanelLink(&p);
    p.StartThreads();
  }

  // Starts the libmodbus server on the port with `value` in holding register 0.
  void StartServer(WORD value) {
    server_ = std::make_unique<hmi::test::ModbusTcpServer>(port_);
    std::lock_guard lock(server_->Lock());
    server_->Map()->tab_registers[0] = value;
  }

  WORD Reply() {
    std::lock_guard lock(port->KernelLock());
    return reply_;
  }
  DWORD Timeouts() {
    std::lock_guard lock(port->KernelLock());
    return g_stLinkState.dwTimeoutTotal;
  }

  // Waits until the link read `value`; the reply time-outs that ran out
  // meanwhile. -1 when the value did not come within `limit`.
  long AwaitValue(WORD value, std::chrono::milliseconds limit) {
    const DWORD before = Timeouts();
    const auto deadline = SteadyClock::now() + limit;
    while (SteadyClock::now() < deadline) {
      if (Reply() == value) return long(Timeouts() - before);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

  // Takes the server away as `stop` says; false when the way could not be
  // gone (the link never came to the state it needs).
  bool TakeServerAway(ServerStop stop) {
    const auto wait = std::chrono::milliseconds(6 * kReplyTimeout);
    switch (stop) {
      case ServerStop::kBetweenRequests:
        server_.reset();
        return true;
      case ServerStop::kRequestInFlight: {
        server_->SetSilent(true);
        const int asked = server_->Requests();
        const auto deadline = SteadyClock::now() + wait;
        while (server_->Requests() == asked && SteadyClock::now() < deadline) std::this_thread::yield();
        const bool asking = server_->Requests() > asked;
        server_.reset();
        return asking;
      }
      case ServerStop::kRequestUnread: {
        server_.reset();
        BareListener listener(port_);
        if (!listener.Listening() || !listener.Pending(int(wait.count()))) return false;
        const int peer = listener.Accept();
        // The request arrives and stays unread: the close resets the connection.
        const bool asked = peer >= 0 && BareListener::Readable(peer, int(wait.count()));
        if (peer >= 0) close(peer);
        return asked;
      }
      case ServerStop::kDuringConnect: {
        server_.reset();
        BareListener listener(port_);
        // The connection waits in the queue; closing the listener resets it.
        return listener.Listening() && listener.Pending(int(wait.count()));
      }
      case ServerStop::kAcceptAndClose: {
        server_.reset();
        BareListener listener(port_);
        return listener.Listening() && AcceptAndClose(listener, 3 * kReplyTimeout) > 0;
      }
    }
    return false;
  }

  // Takes each connection that comes within `span` and closes it at once;
  // how many came.
  static int AcceptAndClose(const BareListener& listener, std::chrono::milliseconds span) {
    int taken = 0;
    const auto until = SteadyClock::now() + span;
    while (SteadyClock::now() < until) {
      if (!listener.Pending(10)) continue;
      const int peer = listener.Accept();
      if (peer >= 0) close(peer);
      ++taken;
    }
    return taken;
  }

  static inline ModbusTcpRestartTest* s_restart = nullptr;
  int port_ = 0;
  WORD reply_ = 0;
  std::unique_ptr<hmi::test::ModbusTcpServer> server_;
};

}  // namespace

// Every way a server goes, each followed by an outage of none to three reply
// time-outs of refused connects: polling comes back, with the value the new
// server holds, within two reply time-outs of its start (the one whose
// failure connects anew, the next sending again), and the connected flag
// never stands while nothing is connected.
TEST_F(ModbusTcpRestartTest, PollingComesBackAfterEveryKindOfServerStop) {
  StartServer(1);
  OpenLink();
  ASSERT_GE(AwaitValue(1, std::chrono::seconds(20)), 0);
  const ServerStop stops[] = {ServerStop::kBetweenRequests, ServerStop::kRequestInFlight, ServerStop::kRequestUnread,
                              ServerStop::kDuringConnect, ServerStop::kAcceptAndClose};
  WORD value = 1;
  for (int round = 0; round < 4; ++round) {
    for (ServerStop stop : stops) {
      const std::string where = std::string(StopName(stop)) + ", round " + std::to_string(round);
      EXPECT_TRUE(TakeServerAway(stop)) << where;
      std::this_thread::sleep_for(round * kReplyTimeout);
      if (round > 0) {
        EXPECT_FALSE(port->IsConnected()) << where << ": connected with no server";
      }
      StartServer(++value);
      const long timeouts = AwaitValue(value, std::chrono::seconds(20));
      ASSERT_GE(timeouts, 0) << where << ": polling did not come back";
      EXPECT_LE(timeouts, 2) << where;
    }
  }
}

// A server that takes each connection and closes it at once, before a byte
// came: the link connects again at each reply time-out (and once at once, on
// the close of the connection that had served), not in a loop of hundreds a
// second that the server would have to take and close.
TEST_F(ModbusTcpRestartTest, AServerThatClosesEachConnectionAtOnceIsConnectedToOncePerReplyTimeout) {
  StartServer(1);
  OpenLink();
  ASSERT_GE(AwaitValue(1, std::chrono::seconds(20)), 0);
  server_.reset();
  BareListener listener(port_);
  ASSERT_TRUE(listener.Listening());
  const DWORD before = Timeouts();
  const int taken = AcceptAndClose(listener, 6 * kReplyTimeout);
  const long timeouts = long(Timeouts() - before);
  EXPECT_GE(timeouts, 3);
  EXPECT_GE(taken, 2);
  // One connection may be under way as the count ends.
  EXPECT_LE(taken, timeouts + 2);
}
