// The Modbus ASCII master: its frames and reply checks, and whole exchanges
// with pymodbus's ASCII server on a second pseudo-terminal, joined to the
// port's by a relay that can corrupt, drop or split the replies.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/emulator/comm/randomslave.h"

extern char** environ;

namespace sp = hmi::sysparam;

namespace {

std::string Lrc(const std::string& text) {
  BYTE sum = 0;
  for (size_t i = 0; i + 1 < text.size(); i += 2) sum = BYTE(sum + std::stoi(text.substr(i, 2), nullptr, 16));
  char out[3];
  std::snprintf(out, sizeof out, "%02X", BYTE(-sum));
  return out;
}
std::string Frame(const std::string& text) { return ":" + text + Lrc(text) + "\r\n"; }
std::string Hex4(WORD w) {
  char out[5];
  std::snprintf(out, sizeof out, "%04X", w);
  return out;
}

class ModbusAsciiTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // The server is a Python program: on a busy machine its answer can take
    // longer than a second, so the reply time-out is 5 s (no case here waits
    // for it to run out).
    Parameters({{sp::kPlcType, 23}, {sp::kPlcStation, 1}, {sp::kReplyTimeout, 50}, {sp::kRetryCount, 3}});
    DriverCommInit();
  }
  void TearDown() override {
    stop_ = true;
    if (relay_.joinable()) relay_.join();
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    ModuleTest::TearDown();
  }

  // pymodbus on the second pseudo-terminal; false when it is not installed
  // or does not answer.
  bool StartServer() {
    if (system("/usr/bin/python3 -c 'import pymodbus.server, serial' 2>/dev/null") != 0) return false;
    const std::string script = ASCII_SERVER_PATH;
    const std::string device = plc_.DevicePath();
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                    const_cast<char*>(device.c_str()), nullptr};
    if (posix_spawn(&server_, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
    // Ask until the server has opened its device and answers.
    const std::string probe = Frame("01031005" "0001");
    for (int i = 0; i < 100; ++i) {
      plc_.Write(probe);
      if (plc_.Read(15, 200).size() == 15) return true;
    }
    return false;
  }
  // Copies bytes between the port's line and the server's, applying the fault.
  enum Fault { kNone, kCorrupt, kDrop, kSplit };
  void StartRelay() {
    relay_ = std::thread([this] {
      while (!stop_) {
        pollfd p[2] = {{pty_.MasterFd(), POLLIN, 0}, {plc_.MasterFd(), POLLIN, 0}};
        if (poll(p, 2, 20) <= 0) continue;
        char buffer[512];
        if (p[0].revents & POLLIN) {
          const ssize_t n = read(pty_.MasterFd(), buffer, sizeof buffer);
          if (n > 0) (void)!write(plc_.MasterFd(), buffer, size_t(n));
        }
        if (p[1].revents & POLLIN) {
          const ssize_t n = read(plc_.MasterFd(), buffer, sizeof buffer);
          if (n <= 0) continue;
          const Fault fault = fault_.exchange(kNone);
          if (fault == kDrop) continue;
          if (fault == kCorrupt) buffer[n - 4] = buffer[n - 4] == '0' ? '1' : '0';
          if (fault == kSplit) {
            for (ssize_t i = 0; i < n; ++i) (void)!write(pty_.MasterFd(), buffer + i, 1);
          } else {
            (void)!write(pty_.MasterFd(), buffer, size_t(n));
          }
        }
      }
    });
  }

  hmi::test::PtyPair plc_;
  pid_t server_ = 0;
  std::thread relay_;
  std::atomic<bool> stop_{false};
  std::atomic<Fault> fault_{kNone};
};

}  // namespace

TEST_F(ModbusAsciiTest, RequestFramesAndLimits) {
  EXPECT_EQ(g_stLinkState.anMaxReadWords[1], 16);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[11], 18);
  EXPECT_EQ(g_stLinkState.anMaxWriteWords[12], 16);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[7], 32);
  EXPECT_EQ(ModbusAsciiLrc(reinterpret_cast<const BYTE*>("0103100500"), 10), BYTE(-(1 + 3 + 0x10 + 5)));
  BYTE on[2] = {1, 0};
  WORD words[2] = {0x1234, 0xABCD};
  ExpectSent({
      {Read(1, 3, 2), Frame("010204300020"), 19},
      {Read(11, 5, 2), Frame("010310050002"), 19},
      // One 32-bit register per word asked for, each answered with four bytes.
      {Read(12, 0x21, 2), Frame("01030E100002"), 27},
      {BitWrite(4, 0, 15, on), Frame("0105000FFF00"), 17},
      {Write(9, 2, 2, words), Frame("0110060200020412" "34ABCD"), 17},
      {Write(12, 4, 2, words), Frame("01100E02000204ABCD1234"), 17},
  });
  ExpectNotSent({Read(7, 0, 1), Read(8, 0, 1), Read(13, 0, 1)});
}

TEST_F(ModbusAsciiTest, RepliesAreCheckedBeforeTheyAreDelivered) {
  WORD out[2] = {};
  PlcRequest r = Read(12, 0, 2);
  r.pData = reinterpret_cast<BYTE*>(out);
  Send(r);
  // In pieces, with a lower-case check.
  std::string reply = Frame("010308" "00012345" "6789ABCD");
  for (char& c : reply) c = char(std::tolower(c));
  EXPECT_EQ(Receive(reply.substr(0, 5)), 0);
  EXPECT_EQ(Receive(reply.substr(5)), 1);
  EXPECT_EQ(out[0], 0x2345);
  EXPECT_EQ(out[1], 0x0001);

  PlcRequest bits = Read(1, 0, 1);
  bits.pData = reinterpret_cast<BYTE*>(out);
  Send(bits);
  EXPECT_EQ(Receive(Frame("0102020180")), 1);
  EXPECT_EQ(out[0], 0x8001);

  struct Case {
    const char* what;
    PlcRequest request;
    std::string reply;
    std::pair<INT, INT> message;
  };
  std::string badLrc = Frame("0103020007");
  badLrc[11] ^= 1;
  BYTE on[2] = {1, 0};
  const Case cases[] = {
      {"lrc", Read(11, 0, 1), badLrc, {10003, 902}},
      {"exception of a read", Read(11, 0, 1), Frame("018302"), {10001, 908}},
      {"exception of a write", BitWrite(4, 0, 1, on), Frame("018502"), {10001, 908}},
      {"other station", Read(11, 0, 1), Frame("0203020007"), {10001, 909}},
      {"other count", Read(11, 0, 1), Frame("0103030007"), {10001, 909}},
      {"overflow", Read(11, 0, 1), std::string(1100, '0'), {10001, 900}},
  };
  for (const Case& c : cases) {
    raised.clear();
    g_stLinkState.bRetryPending = 0;
    Send(c.request);
    EXPECT_EQ(Receive(c.reply), 0) << c.what;
    EXPECT_EQ(raised, (Raised{c.message})) << c.what;
    EXPECT_EQ(g_stLinkState.bRetryPending, 1) << c.what;
    SetLinkState(LINK_IDLE);
  }
}

// A bad reply (its check, its station, an exception), then the right one within the retry delay.
TEST_F(ModbusAsciiTest, AfterABadReplyOnlyTheRetryIsAnswered) {
  std::string badLrc = Frame("010302" "1234");
  badLrc[badLrc.size() - 3] ^= 1;
  const BadThenRight<PlcRequest> cases[] = {
      {23, Read(11, 0, 1), badLrc, Frame("010302" "1234"), 0x1234},
      {23, Read(11, 0, 1), Frame("020302" "1234"), Frame("010302" "1234"), 0x1234},
      {23, Read(11, 0, 1), Frame("018302"), Frame("010302" "1234"), 0x1234},
  };
  ExpectTheRetryAsksAgainAfterABadReply(cases, [this](const BadThenRight<PlcRequest>& c) { Start(c.request); });
}

TEST_F(ModbusAsciiTest, PymodbusServerWithFaultsOnTheLine) {
  OpenPort();
  if (!StartServer()) GTEST_SKIP() << "pymodbus with pyserial is not installed";
  StartRelay();
  WORD out[2] = {};
  auto read = [&](BYTE type, INT address, INT count) {
    PlcRequest r = Read(type, address, count);
    r.pData = reinterpret_cast<BYTE*>(out);
    out[0] = out[1] = 0;
    return Exchange(r);
  };
  ASSERT_TRUE(read(11, 5, 2));
  EXPECT_EQ(out[0], 1234);
  EXPECT_EQ(out[1], 0xBEEF);
  ASSERT_TRUE(read(1, 3, 1));
  EXPECT_EQ(out[0], 0x0009);
  // Every other served area at its base.
  struct Area {
    BYTE type;
    INT address;
    WORD value;
  };
  const Area areas[] = {{2, 2, 1u << 0}, {3, 1, 1u << 1}, {5, 3, 1u << 2}, {6, 0, 1u << 15}, {9, 4, 111}, {10, 4, 222}};
  for (const Area& a : areas) {
    ASSERT_TRUE(read(a.type, a.address, 1)) << int(a.type);
    EXPECT_EQ(out[0], a.value) << int(a.type);
  }

  WORD values[2] = {77, 88};
  ASSERT_TRUE(Exchange(Write(11, 100, 2, values)));
  BYTE on[2] = {1, 0};
  ASSERT_TRUE(Exchange(BitWrite(4, 1, 3, on)));
  const DWORD big = 0x00ABCDEF;
  WORD pair[2];
  std::memcpy(pair, &big, 4);
  ASSERT_TRUE(Exchange(Write(12, 0x40, 2, pair)));
  ASSERT_TRUE(read(11, 100, 2));
  EXPECT_EQ(out[0], 77);
  EXPECT_EQ(out[1], 88);
  ASSERT_TRUE(read(4, 1, 1));
  EXPECT_EQ(out[0], 1u << 3);
  // The server's registers answer two bytes each, so the 32-bit value is
  // read back as the two words of its area, the high word first.
  ASSERT_TRUE(read(10, 0x20, 2));
  EXPECT_EQ(out[0], 0x00AB);
  EXPECT_EQ(out[1], 0xCDEF);
  fault_ = kSplit;
  ASSERT_TRUE(read(11, 5, 1));
  EXPECT_EQ(out[0], 1234);
  {
    std::lock_guard lock(port->KernelLock());
    EXPECT_TRUE(raised.empty());
  }

  // A corrupted check: 10003, and the retry reads the value.
  fault_ = kCorrupt;
  PlcRequest r = Read(11, 6, 1);
  r.pData = reinterpret_cast<BYTE*>(out);
  Queue(r);
  ASSERT_TRUE(record.WaitUntil([this](PortRecord&) { return retryPending.load(); }));
  {
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(raised, (Raised{{10003, 902}}));
    raised.clear();
    idle = false;
    DriverNotify(kRetryTimerOwner, 0, RetryTimerData());
  }
  // The retry's answer is taken; the link then waits a reply time-out of
  // quiet (the link's 100 ms ticks) for the first try's answer, which the
  // corrupted one may have been.
  bool done = false;
  for (int wait = 0; wait < 5000 && !done; ++wait) {
    ::usleep(1000);
    std::lock_guard lock(port->KernelLock());
    if (out[0] != 0xBEEF) continue;
    if (wait % 10 == 0) PlcReplyTimeoutTick();
    done = GetLinkState() == LINK_IDLE && !g_stLinkState.bRetryPending;
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(out[0], 0xBEEF);

  // An address beyond the server: its exception fails the read at once.
  Queue(Read(11, 0x1800, 1));
  ASSERT_TRUE(record.WaitUntil([this](PortRecord&) { return retryPending.load(); }));
  {
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(raised, (Raised{{10001, 908}}));
  }
}

// A Modbus ASCII slave late on its tries, on the link's own clock at a reply
// time-out of 300 ms (ExpectNoValueOfAnotherRegisterFromALateSlave): no
// register shows another's value.
TEST_F(ModbusAsciiTest, ASlaveLateByVaryingTimesShowsNoOtherRegistersValue) {
  ExpectNoValueOfAnotherRegisterFromALateSlave([this] {
    LinkStateReset();
    PlcCommandQueueReset();
    Parameters({{sp::kPlcType, 23}, {sp::kPlcStation, 1}, {sp::kReplyTimeout, 3}, {sp::kRetryCount, 3}});
    DriverCommInit();
    RandomSlaveLine line;
    line.replyTimeoutTicks = 3;
    line.station = [](const std::string& frame) { return std::stoi(frame.substr(1, 2), nullptr, 16); };
    // Holding register a (at 0x1000 + a) of station s holds 0x1000 * s + 0x111 * a.
    line.value = [](WORD station, INT address) { return WORD(0x1000 * station + 0x111 * address); };
    line.answer = [](const std::string& frame) {
      const INT address = std::stoi(frame.substr(5, 4), nullptr, 16) - 0x1000;
      const WORD value = WORD(0x1000 * std::stoi(frame.substr(1, 2), nullptr, 16) + 0x111 * address);
      return Frame(frame.substr(1, 2) + "0302" + Hex4(value));
    };
    line.name = [](const std::string& frame) { return frame.substr(0, 13); };
    line.read = [](WORD station, INT address) { return Read(11, address, 1, BYTE(station)); };
    line.receive = [](const std::string& bytes) { ReceiveWhole(bytes); };
    line.expireRetry = [this] { ExpireRetryTimer(); };
    return line;
  });
}
