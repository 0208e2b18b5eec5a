#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/netlink.h"
#include "emulator/kernel/imagetablestate.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"
#include "platform/sys/manualclock.h"
#include "platform/sys/wait.h"
#include "platform/test/ptypair.h"
#include "tests/support/scriptedpeer.h"
#include "tests/emulator/comm/portfixture.h"
#include "tests/emulator/comm/protocolfixture.h"

namespace sp = hmi::sysparam;
using Clock = std::chrono::steady_clock;

namespace {

class PortTest : public PortFixture {
 protected:
  // An on-line port on a pseudo-terminal as COM3.
  TestPanelLink& OpenOnPty(BYTE linkMode = kLinkModeThroughPanel) {
    pty_.AttachAsCom(3);
    TestPanelLink& p = MakePort(linkMode);
    p.SetPortNumber(3);
    EXPECT_EQ(p.OpenComPort(TRUE), 1);
    return p;
  }
  // The link mode is the port's from its start, as the program sets it
  // before the threads run (the kernel thread reads it as it starts): another
  // mode takes closing the port and opening it again. Whatever was queued is
  // dropped then, so a test reads what it queued first.
  static void Reopen(TestPanelLink& p, BYTE linkMode) {
    EXPECT_EQ(p.OpenComPort(FALSE), 1);
    p.SetLinkMode(linkMode);
    EXPECT_EQ(p.OpenComPort(TRUE), 1);
  }
  hmi::test::PtyPair pty_;
};

}  // namespace

TEST_F(PortTest, WritesQueuedBytesBlocksAndPausesInOrder) {
  TestPanelLink& p = OpenOnPty();
  BYTE block[3] = {'B', 'C', 'D'};
  const auto start = Clock::now();
  EXPECT_EQ(p.QueueWriteByte('A'), 1);
  EXPECT_EQ(p.QueueWriteBlock(block, 3), 1);
  block[0] = 'X';   // the queue keeps its own copy
  EXPECT_EQ(p.QueuePause(60), 1);
  EXPECT_EQ(p.QueueWriteBlock(reinterpret_cast<const BYTE*>("EF"), 2), 1);
  EXPECT_EQ(pty_.Read(4, 5000), "ABCD");
  EXPECT_EQ(pty_.Read(2, 5000), "EF");
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
  EXPECT_EQ(p.QueueWriteByte('Z'), 0);
  EXPECT_TRUE(p.reports.empty());
}

TEST_F(PortTest, ReaderHandsBytesOverOneByOneThenScansOnce) {
  g_nByteWiseReceive = 1;
  TestPanelLink& p = OpenOnPty();
  ASSERT_TRUE(pty_.Write(Bytes({1, 2, 3, 4, 5})));
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) { return r.received.size() >= 5; }));
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
  EXPECT_EQ(record.received, (std::vector<std::string>{Bytes({1}), Bytes({2}), Bytes({3}), Bytes({4}), Bytes({5})}));
  // Each hand-over is one piece under the kernel lock: its bytes, then one scan.
  const std::string& steps = record.steps;
  size_t handOvers = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] != 'R') continue;
    ASSERT_LT(i + 1, steps.size());
    EXPECT_TRUE(steps[i + 1] == 'R' || steps[i + 1] == 'S') << steps;
    handOvers += steps[i + 1] == 'S';
  }
  EXPECT_GE(handOvers, 1u);
  EXPECT_LE(handOvers, 5u);
  EXPECT_EQ(p.ReceivedByteCount(), 5u);
}

TEST_F(PortTest, ReaderHandsABlockOverWhole) {
  TestPanelLink& p = OpenOnPty();
  ASSERT_TRUE(pty_.Write("abc"));
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) {
    size_t n = 0;
    for (const std::string& s : r.received) n += s.size();
    return n >= 3;
  }));
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
  std::string all;
  for (const std::string& s : record.received) all += s;
  EXPECT_EQ(all, "abc");
  EXPECT_LT(record.received.size(), 3u + 1);
}

TEST_F(PortTest, OfflineOpensNoDeviceAndRunsOnlyKernelAndRefresh) {
  Parameters({{sp::kBaud, 4}});
  ::setenv("HMI_COM7", "/nonexistent/port", 1);
  static INT s_factorAtStart;
  s_factorAtStart = 0;
  KernelThreadSteps steps = CountingSteps();
  steps.pfnKernelStart = []() -> BOOL {
    s_factorAtStart = g_bOfflineSimulation ? g_nOfflineBaudFactor : -1;
    s_record->Add('K');
    return TRUE;
  };
  TestPanelLink& p = MakePort(kLinkModeOffline, steps);
  p.SetPortNumber(7);
  ASSERT_EQ(p.OpenComPort(TRUE), 1);
  EXPECT_EQ(p.GetThread(CCommPort::kReader), nullptr);
  EXPECT_EQ(p.GetThread(CCommPort::kWriter), nullptr);
  EXPECT_EQ(p.GetThread(CCommPort::kSocket), nullptr);
  EXPECT_NE(p.GetThread(CCommPort::kKernel), nullptr);
  EXPECT_NE(p.GetThread(CCommPort::kRefresh), nullptr);
  EXPECT_EQ(p.QueueWriteBlock(reinterpret_cast<const BYTE*>("x"), 1), 0);
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('K') == 1 && r.Count('F') > 0 && r.Count('t') > 0; }));
  EXPECT_EQ(s_factorAtStart, 12);
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
  EXPECT_LT(record.steps.find('L'), record.steps.find('K'));
  EXPECT_EQ(p.OpenComPort(FALSE), 0);
  EXPECT_EQ(p.GetLastPortError(), CCommPort::kNotOpen);
}

TEST_F(PortTest, OpenFailuresNameTheirReason) {
  TestPanelLink& p = MakePort(kLinkModeThroughPanel);
  p.SetPortNumber(10);
  EXPECT_EQ(p.OpenComPort(TRUE), 0);
  EXPECT_EQ(p.GetLastPortError(), CCommPort::kBadPortIndex);
  ::setenv("HMI_COM9", "/nonexistent/port", 1);
  p.SetPortNumber(9);
  EXPECT_EQ(p.OpenComPort(TRUE), 0);
  EXPECT_EQ(p.GetLastPortError(), CCommPort::kOpenFailed);
  EXPECT_FALSE(p.IsComPortOpen());
  EXPECT_EQ(p.GetThread(CCommPort::kKernel), nullptr);
}

TEST_F(PortTest, HandshakingModesAndAFatalMode) {
  TestPanelLink& p = MakePort(kLinkModeThroughPanel);
  struct Mode {
    int mode;
    DWORD cts, dsr, dtr, sensitivity, xon, rts;
  };
  const Mode modes[] = {
      {0, 0, 0, DTR_CONTROL_DISABLE, 0, 0, RTS_CONTROL_DISABLE},
      {1, 0, 0, DTR_CONTROL_ENABLE, 0, 1, RTS_CONTROL_ENABLE},
      {2, 1, 1, DTR_CONTROL_HANDSHAKE, 1, 0, RTS_CONTROL_HANDSHAKE},
      {3, 1, 1, DTR_CONTROL_HANDSHAKE, 1, 1, RTS_CONTROL_HANDSHAKE},
  };
  for (const Mode& m : modes) {
    p.SetHandshaking(m.mode);
    const DCB& d = p.GetDCB();
    EXPECT_EQ(d.fOutxCtsFlow, m.cts) << m.mode;
    EXPECT_EQ(d.fOutxDsrFlow, m.dsr) << m.mode;
    EXPECT_EQ(d.fDtrControl, m.dtr) << m.mode;
    EXPECT_EQ(d.fDsrSensitivity, m.sensitivity) << m.mode;
    EXPECT_EQ(d.fOutX, m.xon) << m.mode;
    EXPECT_EQ(d.fInX, m.xon) << m.mode;
    EXPECT_EQ(d.fRtsControl, m.rts) << m.mode;
  }
  EXPECT_EQ(p.GetDCB().BaudRate, 115200u);
  EXPECT_EQ(p.GetDCB().Parity, EVENPARITY);
  EXPECT_EQ(p.endStatus, -1);
  p.SetHandshaking(4);
  EXPECT_EQ(p.endStatus, 1);
  ASSERT_EQ(p.reports.size(), 1u);
  EXPECT_NE(p.reports[0].find("SetHandshaking"), std::string::npos);
  EXPECT_EQ(p.reports[0].rfind("Error ", 0), 0u);
}

TEST_F(PortTest, PanelLinkFramesAndTheirSuppression) {
  Parameters({{sp::kPanelStation, 3}, {sp::kPlcStation, 4}, {71, 7}, {72, 8}, {73, 9}});
  TestPanelLink& p = OpenOnPty();
  const std::string request = Bytes({0xA0, 1, 2, 3, 4, 5, 6, 7});
  auto sendRequest = [&] { p.QueueWriteBlock(reinterpret_cast<const BYTE*>(request.data()), DWORD(request.size())); };

  p.AnnounceRead(8);
  sendRequest();
  EXPECT_EQ(pty_.Read(16, 5000), Bytes({0x60, 0x71, 0x17, 0x06, 0x01, 0x00, 0x08, 0x00}) + request);
  p.AnnounceWrite(0x0123);
  EXPECT_EQ(pty_.Read(8, 5000), Bytes({0x60, 0x71, 0x17, 0x06, 0x0F, 0x00, 0x23, 0x01}));

  // Direct on-line and an Ethernet PLC send the request alone.
  Reopen(p, kLinkModeDirect);
  p.AnnounceRead(8);
  sendRequest();
  EXPECT_EQ(pty_.Read(8, 5000), request);
  Reopen(p, kLinkModeThroughPanel);
  SetSystemParameterByte(sp::kPortMode, 4);
  p.AnnounceWrite(8);
  sendRequest();
  SetSystemParameterByte(sp::kPortMode, 0);
  p.SendCommand0A();
  EXPECT_EQ(pty_.Read(16, 5000), request + Bytes({0x60, 0x71, 0x17, 0x06, 0x0A, 0, 0, 0}));

  // The port-mode commands: RS-485 two-wire, then RS-232.
  SetPlcPortMode(3);
  EXPECT_EQ(GetPortMode(), 2);
  SetPlcPortMode(0);
  EXPECT_EQ(pty_.Read(16, 5000), Bytes({0x60, 0x71, 0x17, 0x06, 0x06, 0, 0, 0, 0x60, 0x71, 0x17, 0x06, 0x05, 0, 0, 0}));

  // Direct on-line: the port's mode and set-up commands stay off the PLC line
  // (the mode is still taken), while the copied DLE ACK is announced.
  Reopen(p, kLinkModeDirect);
  SetPlcPortMode(3);
  EXPECT_EQ(GetPortMode(), 2);
  SetPlcPortParams(1, 2, 7, 0);
  SetPlcPortMode(0);
  p.AnnounceCopiedBlock(2);
  BYTE ack[2] = {0x10, 0x06};
  p.WriteCopiedBlock(ack, 2);
  ack[1] = 0x15;
  EXPECT_EQ(pty_.Read(10, 5000), Bytes({0x60, 0x71, 0x17, 0x06, 0x01, 0, 2, 0, 0x10, 0x06}));
  Reopen(p, kLinkModeThroughPanel);

  p.SendPanelDeviceQuery();
  EXPECT_EQ(pty_.Read(16, 5000), Bytes({0x60, 0x71, 0x17, 0x06, 0, 0, 8, 0, 0xA2, 0x01, 0, 0, 0xFE, 0x01, 0x01, 0xA3}));

  p.SetLineVariant(1);
  p.SendPortSetup(4, 2, 8, 1);
  p.SendPortSetup12(1, 0, 7, 2);
  p.SendPortSetup1D(5, 1, 0, 7, 2);
  EXPECT_EQ(pty_.Read(12 + 18 + 20, 5000),
            Bytes({0x60, 0x71, 0x17, 0x06, 0x09, 0, 4, 0, 4, 6, 8, 1}) +
                Bytes({0x60, 0x71, 0x17, 0x06, 0x12, 0, 10, 0, 1, 0, 7, 2, 3, 4, 7, 8, 9, 1}) +
                Bytes({0x60, 0x71, 0x17, 0x06, 0x1D, 0, 12, 0, 1, 0, 7, 2, 3, 4, 7, 8, 9, 0, 5, 0}));

  // Fifty printer heads in a ring: the fifty-first block reuses the first.
  std::string expected;
  for (int i = 0; i < 51; ++i) {
    const BYTE data[2] = {BYTE(i), 0x55};
    p.SendPrinterData(data, 2);
    expected += Bytes({0x60, 0x71, 0x17, 0x06, 0x19, 0, 2, 0, i, 0x55});
  }
  EXPECT_EQ(p.GetPrinterHeadPosition(), 1);
  EXPECT_EQ(pty_.Read(expected.size(), 5000), expected);
  // The kernel's printer blocks reach the panel through the comm link.
  CPanelLink* const installed = PanelLink();
  SetPanelLink(&p);
  const BYTE block[3] = {0x1B, 0x45, 0x0C};
  EXPECT_EQ(CommKernelLink().SendPrinterData(block, 3), 1);
  EXPECT_EQ(pty_.Read(11, 5000), Bytes({0x60, 0x71, 0x17, 0x06, 0x19, 0, 3, 0, 0x1B, 0x45, 0x0C}));
  SetPanelLink(nullptr);
  EXPECT_EQ(CommKernelLink().SendPrinterData(block, 3), 0);
  EXPECT_EQ(p.GetPrinterHeadPosition(), 2);
  SetPanelLink(installed);
  p.SendCloseCommand();
  EXPECT_EQ(pty_.Read(8, 5000), Bytes({0x60, 0x71, 0x17, 0x06, 0x13, 0, 0, 0}));

  // Kernel start's port parameters: the general set-up, and the forms of PLC types 17, 20 and 42.
  p.SetLineVariant(0);
  const std::pair<WORD, std::string> setups[] = {
      {4, Bytes({0x60, 0x71, 0x17, 0x06, 0x09, 0, 4, 0, 1, 2, 7, 0})},
      {17, Bytes({0x60, 0x71, 0x17, 0x06, 0x12, 0, 10, 0, 1, 2, 7, 0, 3, 4, 7, 8, 9, 1})},
      {20, Bytes({0x60, 0x71, 0x17, 0x06, 0x1A, 0, 10, 0, 1, 2, 7, 0, 3, 4, 7, 8, 9, 0})},
      {42, Bytes({0x60, 0x71, 0x17, 0x06, 0x1D, 0, 12, 0, 1, 2, 7, 0, 3, 4, 7, 8, 9, 0, 0, 0})},
  };
  for (const auto& [plcType, frame] : setups) {
    SetSystemParameterWord(sp::kPlcType, plcType);
    SetPlcPortParams(1, 2, 7, 0);
    EXPECT_EQ(pty_.Read(frame.size(), 5000), frame) << plcType;
  }
  // Off-line, printer output goes nowhere.
  Reopen(p, kLinkModeOffline);
  const BYTE data[1] = {1};
  p.SendPrinterData(data, 1);
  EXPECT_EQ(p.GetPrinterHeadPosition(), 2);
}

namespace {

// The port interfaces a project can name, each as the panel sets its PLC
// port up (system parameter byte 11), and the link mode of the emulator.
struct PortSetting {
  const char* name;
  BYTE portInterface;
  BYTE linkMode;
  bool announced;
};
constexpr PortSetting kPortSettings[] = {
    {"RS-232", 0, kLinkModeThroughPanel, true},
    {"RS-485 four-wire", 2, kLinkModeThroughPanel, true},
    {"RS-485 two-wire", 3, kLinkModeThroughPanel, true},
    {"Ethernet", 4, kLinkModeThroughPanel, false},
    {"direct on-line", 0, kLinkModeDirect, false},
};

// A module's request and the panel commands that must announce its first
// frame: on every port but RS-485 two-wire, and on RS-485 two-wire. `at` is
// where the announcement stands among the bytes the send writes (a module
// may send a panel command of its own first).
struct AnnouncedSend {
  BYTE plcType;
  BYTE deviceType;
  INT address;
  INT count;
  bool write;
  WORD command;
  WORD twoWireCommand;
  size_t at = 0;
};

class AnnouncementTest : public ProtocolPortFixture {
 protected:
  void SetUp() override {
    ProtocolPortFixture::SetUp();
    g_stImageTables.wDriverKind = 1;
    InstallDriverDispatch();
  }
  void TearDown() override {
    g_stImageTables.wDriverKind = 1;
    ProtocolPortFixture::TearDown();
  }

  // The port in the link mode, as the program opens it (the kernel thread
  // reads the mode as it starts).
  TestPanelLink& OpenIn(BYTE linkMode) {
    if (!port) {
      pty_.AttachAsCom(3);
      MakePort(linkMode).SetPortNumber(3);
    } else {
      EXPECT_EQ(port->OpenComPort(FALSE), 1);
      port->SetLinkMode(linkMode);
    }
    EXPECT_EQ(port->OpenComPort(TRUE), 1);
    SetPanelLink(port.get());
    return *port;
  }

  // The project's PLC type on the port interface, its module set up and the
  // port mode taken as at kernel start; the port's own commands are read off.
  void Use(const AnnouncedSend& c, const PortSetting& setting) {
    std::lock_guard lock(port->KernelLock());
    Parameters({{sp::kPlcType, c.plcType}, {sp::kPlcStation, 1}, {sp::kPortMode, setting.portInterface},
                {sp::kReplyTimeout, 10}, {sp::kRetryCount, 3}});
    Reset();
    LinkStateReset();
    InstallDriverDispatch();
    DriverCommInit();
    SetPlcPortMode(setting.portInterface);
  }

  // What the module writes for the request, up to a mark queued behind it.
  std::string SendAndRead(const AnnouncedSend& c) {
    {
      std::lock_guard lock(port->KernelLock());
      ReadLine();
      data_.fill(0);
      data_[0] = 1;
      PlcRequest r;
      r.nWindow = 0;
      r.bTarget = 1;
      r.bKind = c.write ? 1 : 0;
      r.bAccess = 1;
      r.bDeviceType = c.deviceType;
      r.nAddress = c.address;
      r.nBaseAddress = c.address;
      r.nCount = c.count;
      r.wStation = 1;
      r.pData = reinterpret_cast<BYTE*>(data_.data());
      raised.clear();
      g_stLinkState.bRetryPending = 0;
      g_stLinkState.bState = LINK_IDLE;
      SetCurrentRequest(r);
      g_stLinkState.nReceivedLength = 0;
      SendPlcRequest();
    }
    return ReadLine();
  }

  // The bytes on the line up to a command 0x11 queued now (sent in every
  // link mode), without it.
  std::string ReadLine() {
    port->SendCommand11();
    const std::string mark = PanelHead(0x11, 0);
    std::string line;
    while (line.size() < mark.size() || line.compare(line.size() - mark.size(), mark.size(), mark) != 0) {
      const std::string byte = pty_.Read(1, 5000);
      if (byte.empty()) {
        ADD_FAILURE() << "the mark never came after " << Hex(line);
        return line;
      }
      line += byte;
    }
    return line.substr(0, line.size() - mark.size());
  }

  std::array<WORD, 16> data_{};
};

}  // namespace

// Every module's frame is announced on every port interface but Ethernet and
// in on-line simulation through the panel, by the command its module picks:
// the two-wire commands by the port mode (Modbus RTU, host link, STX command,
// ESC header, EOT/ENQ) or always (CR-terminated type 21, variable-frame jobs,
// binary CRC-16), the plain ones by every other module.
TEST_F(AnnouncementTest, ModulesAnnounceTheirFramesOnEveryPortInterface) {
  constexpr WORD R = 0x01, W = 0x0F, R2 = 0x17, W2 = 0x18;
  const AnnouncedSend cases[] = {
      {2, 1, 0, 1, false, R, R},      {3, 1, 0, 1, false, R, R},     {4, 5, 1, 1, false, R, R2},
      {4, 5, 1, 1, true, W, W2},      {5, 1, 0, 1, false, R, R},     {6, 1, 0, 1, false, R, R},
      {7, 1, 0, 1, false, R, R2},     {7, 1, 0, 1, true, W, W2},     {9, 1, 0, 1, false, R, R, 8},
      {10, 9, 0, 1, false, R, R},     {11, 1, 1, 1, false, R, R},    {13, 1, 0, 1, false, R, R2},
      {13, 1, 0, 1, true, W, W2},     {15, 1, 0, 1, false, R, R},    {16, 1, 0, 1, false, R, R},
      {17, 1, 0, 1, false, R, R},     {18, 1, 0, 1, false, R, R},    {18, 1, 0, 1, true, W, W},
      {19, 1, 0, 1, false, R2, R2},   {19, 1, 0, 1, true, W2, W2},   {20, 2, 5, 1, false, R, R},
      {21, 1, 0, 1, false, R2, R2},   {21, 1, 0, 1, true, W2, W2},   {22, 1, 0, 1, false, R, R},
      {23, 3, 1, 1, false, R, R},     {23, 3, 1, 1, true, R, R},     {24, 1, 0, 1, false, R, R},
      {25, 1, 0, 1, false, R, R},     {26, 1, 0, 1, false, R2, R2},  {26, 1, 0, 1, true, W2, W2},
      {27, 1, 0, 1, false, R, R},     {28, 1, 0, 1, false, R, R},    {29, 1, 0, 1, false, R, R},
      {40, 1, 0, 1, false, R, R},     {41, 1, 0, 1, false, R, R},    {42, 1, 0, 1, false, R, R},
      {43, 1, 0, 1, false, R, R},     {43, 9, 2, 2, true, W, W},     {45, 1, 0, 1, false, R, R},
      {46, 1, 0, 1, false, R, R2},    {46, 1, 0, 1, true, W, W2},    {47, 1, 0, 1, false, R, R},
      {48, 1, 0, 1, false, R, R},     {49, 1, 0, 1, false, R, R},    {50, 1, 0, 1, false, R, R},
      {52, 1, 0, 1, false, R, R},     {53, 1, 0, 1, false, R, R2},   {53, 9, 65, 1, true, W, W2},
      {55, 1, 0, 1, false, R, R},     {56, 1, 0, 1, false, R, R},    {57, 1, 0, 1, false, R, R},
      {60, 1, 0, 1, false, R, R},
  };
  // What each request writes in direct on-line simulation: the frame alone.
  std::vector<std::string> frames;
  OpenIn(kLinkModeDirect);
  for (const AnnouncedSend& c : cases) {
    Use(c, kPortSettings[4]);
    frames.push_back(SendAndRead(c));
    EXPECT_FALSE(frames.back().empty()) << "type " << int(c.plcType) << " sends nothing";
  }
  for (const PortSetting& setting : kPortSettings) {
    OpenIn(setting.linkMode);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const AnnouncedSend& c = cases[i];
      Use(c, setting);
      const std::string& frame = frames[i];
      std::string expected = frame;
      if (setting.announced) {
        const WORD command = setting.portInterface == 3 ? c.twoWireCommand : c.command;
        expected.insert(c.at, PanelHead(command, frame.size() - c.at));
      }
      EXPECT_EQ(Hex(SendAndRead(c)), Hex(expected))
          << setting.name << ", type " << int(c.plcType) << (c.write ? " write" : " read");
    }
  }
}

// The panel link's own rule, for every caller (modules, drivers, the network
// client): each of the four announcements goes out on every port interface
// but Ethernet, through the panel, and not for a client of the panel network
// over TCP; a client whose server is reached on the serial line announces.
TEST_F(AnnouncementTest, EachAnnouncementIsSuppressedOnlyInItsThreeCases) {
  struct Case {
    const char* name;
    BYTE linkMode;
    std::map<DWORD, BYTE> parameters;
    bool announced;
  };
  const Case cases[] = {
      {"RS-232", kLinkModeThroughPanel, {{sp::kPortMode, 0}}, true},
      {"RS-485 four-wire", kLinkModeThroughPanel, {{sp::kPortMode, 2}}, true},
      {"RS-485 two-wire", kLinkModeThroughPanel, {{sp::kPortMode, 3}}, true},
      {"Ethernet", kLinkModeThroughPanel, {{sp::kPortMode, 4}}, false},
      {"direct on-line", kLinkModeDirect, {{sp::kPortMode, 3}}, false},
      {"client over TCP", kLinkModeThroughPanel, {{sp::kNetworkRole, 2}, {sp::kPanelNetwork, 1}}, false},
      {"client on the serial line", kLinkModeThroughPanel, {{sp::kNetworkRole, 2}, {sp::kPortMode, 4}}, true},
  };
  for (const Case& c : cases) {
    TestPanelLink& p = OpenIn(c.linkMode);
    std::string line;
    {
      std::lock_guard lock(p.KernelLock());
      Parameters(c.parameters);
      SetPlcPortMode(SystemParameterByte(sp::kPortMode));
      line = ReadLine();
      p.AnnounceRead(1);
      p.AnnounceWrite(2);
      p.AnnounceReadTwoWire(3);
      p.AnnounceWriteTwoWire(4);
    }
    const std::string all = PanelHead(0x01, 1) + PanelHead(0x0F, 2) + PanelHead(0x17, 3) + PanelHead(0x18, 4);
    EXPECT_EQ(Hex(ReadLine()), Hex(c.announced ? all : std::string())) << c.name;
  }
}

TEST(TickAccount, OneStepPerMillisecondAndHundredsFromTheAccumulator) {
  struct Case {
    DWORD accumulator, elapsed, hundreds, left;
  };
  const Case cases[] = {{99, 1, 0, 100}, {100, 1, 1, 1}, {60, 250, 3, 10}, {0, 37, 0, 37}, {1, 0, 0, 1}};
  for (const Case& c : cases) {
    TickAccount account{1000, c.accumulator};
    DWORD ms = 0, hundreds = 0;
    account.Advance(1000 + c.elapsed, &ms, &hundreds);
    EXPECT_EQ(ms, c.elapsed);
    EXPECT_EQ(hundreds, c.hundreds) << c.accumulator << "+" << c.elapsed;
    EXPECT_EQ(account.dwAccumulator, c.left);
  }
  // The tick count wraps harmlessly; a jump of the clock is caught up only so far.
  TickAccount wrap{0xFFFFFFF0u, 0};
  DWORD ms = 0, hundreds = 0;
  wrap.Advance(0x10, &ms, &hundreds);
  EXPECT_EQ(ms, 0x20u);
  TickAccount jump{0, 0};
  jump.Advance(3600000, &ms, &hundreds);
  EXPECT_EQ(ms, kMaxCatchUpMs);
  EXPECT_EQ(hundreds, 9u);
  EXPECT_EQ(jump.dwLast, 3600000u);
}

TEST_F(PortTest, KernelThreadCatchesUpEveryElapsedMillisecond) {
  hmi::sys::ManualClock clock(5000);
  hmi::sys::ScopedClock installed(clock);
  TestPanelLink& p = MakePort(kLinkModeOffline);
  ASSERT_EQ(p.OpenComPort(TRUE), 1);
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('K') == 1; }));
  hmi::sys::AwaitWaiters(p.GetExitEvent(), 2);
  {
    std::lock_guard lock(record.mutex);
    record.steps.clear();
  }
  clock.Advance(37);
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('t') == 37; }));
  // The kernel thread parks again before the next move, else it would take
  // its next deadline from the moved clock and sleep past it.
  hmi::sys::AwaitWaiters(p.GetExitEvent(), 2);
  clock.Advance(64);
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('t') == 101 && r.Count('T') == 1; }));
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
  // Each 1 ms step is a tick and a scan; the 100 ms step adds the backlight.
  std::string expected;
  for (int i = 0; i < 37; ++i) expected += "tS";
  for (int i = 0; i < 64; ++i) expected += "tS";
  expected += "TBS";
  std::string steps;
  for (char c : record.steps)
    if (c != 'F') steps.push_back(c);
  EXPECT_EQ(steps, expected);
}

// A start on an object file that could not be loaded leaves the kernel's
// modules as the run before left them, pointing into pools that went with
// it: while no kernel is set up, the kernel thread's passes run no tick or
// scan, and the bytes the reader takes are counted but reach no kernel.
TEST_F(PortTest, WithoutAKernelSetUpNoPassAndNoHandOverReachesIt) {
  pty_.AttachAsCom(3);
  KernelThreadSteps steps = CountingSteps();
  steps.pfnKernelSetUp = []() -> BOOL {
    s_record->Add('U');
    return FALSE;
  };
  TestPanelLink& p = MakePort(kLinkModeThroughPanel, steps);
  p.SetPortNumber(3);
  ASSERT_EQ(p.OpenComPort(TRUE), 1);
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('K') == 1; }));
  ASSERT_TRUE(pty_.Write("abc"));
  size_t asked = 0;
  ASSERT_TRUE(record.WaitUntil([&](PortRecord& r) {
    if (p.ReceivedByteCount() < 3) return false;
    if (asked == 0) asked = r.Count('U');
    // Passes of the kernel thread after the bytes came.
    return r.Count('U') >= asked + 3;
  }));
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
  EXPECT_EQ(p.ReceivedByteCount(), 3u);
  EXPECT_EQ(record.steps.find_first_of("tTBSR"), std::string::npos) << record.steps;
}

TEST_F(PortTest, ScriptedPanelAnswersAnAnnouncedRequestAndTheReaderHandsItOver) {
  TestPanelLink& p = OpenOnPty();
  hmi::test::ScriptedPeer peer(pty_.MasterFd());
  const std::string request = Bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B});
  peer.Expect(Bytes({0x60, 0x71, 0x17, 0x06, 0x01, 0x00, 0x08, 0x00}) + request, Bytes({0x01, 0x03, 0x04, 0, 1, 0, 2}));
  peer.Start();
  p.AnnounceRead(8);
  p.QueueWriteBlock(reinterpret_cast<const BYTE*>(request.data()), DWORD(request.size()));
  ASSERT_TRUE(peer.AwaitDone(5000));
  ASSERT_TRUE(record.WaitUntil([](PortRecord& r) {
    size_t n = 0;
    for (const std::string& s : r.received) n += s.size();
    return n >= 7;
  }));
  peer.Stop();
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
  std::string all;
  for (const std::string& s : record.received) all += s;
  EXPECT_EQ(all, Bytes({0x01, 0x03, 0x04, 0, 1, 0, 2}));
  EXPECT_TRUE(peer.Unmatched().empty());
}

// A reader held between its note of the frames written and its read while a
// request goes out and its reply comes: the writer cannot send the request
// between the two (it waits for the read), so the reply is read after the
// request and handed over, never taken for a reply to an earlier frame and dropped.
TEST_F(PortTest, AReplyReadByAReaderHeldBetweenItsNoteAndItsReadIsHandedOver) {
  pty_.AttachAsCom(3);
  TestPanelLink& p = MakePort(kLinkModeDirect);
  std::mutex m;
  std::condition_variable changed;
  bool hold = false, held = false, replied = false;
  p.inputNoted = [&] {
    std::unique_lock lock(m);
    if (!hold) return;
    hold = false;
    held = true;
    changed.notify_all();
    // Until the reply is on the line; a writer that waits for this read
    // cannot send the request meanwhile, so not for ever.
    changed.wait_for(lock, std::chrono::seconds(1), [&] { return replied; });
  };
  p.SetPortNumber(3);
  ASSERT_EQ(p.OpenComPort(TRUE), 1);
  p.KeepFrameSilence();
  {
    std::unique_lock lock(m);
    hold = true;
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return held; }));
  }
  const std::string request = Bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A});
  const std::string reply = Bytes({0x01, 0x03, 0x02, 0x12, 0x34, 0xB5, 0x33});
  ASSERT_EQ(p.QueueWriteBlock(reinterpret_cast<const BYTE*>(request.data()), DWORD(request.size())), 1);
  ASSERT_EQ(pty_.Read(request.size(), 10000), request);
  ASSERT_TRUE(pty_.Write(reply));
  {
    std::lock_guard lock(m);
    replied = true;
  }
  changed.notify_all();
  EXPECT_TRUE(record.WaitUntil([&](PortRecord& r) {
    std::string all;
    for (const std::string& bytes : r.received) all += bytes;
    return all == reply;
  })) << "the reply was dropped";
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
  EXPECT_TRUE(p.reports.empty());
}

namespace {

// A port on a pseudo-terminal whose reports and their threads are recorded,
// and whose work for the program's main thread waits in `mainThread`.
class VanishingLineTest : public PortTest {
 protected:
  TestPanelLink& OpenWatched() {
    pty_.AttachAsCom(3);
    TestPanelLink& p = MakePort(kLinkModeDirect);
    p.SetReportRoutine([this, &p](const std::string& text) {
      std::lock_guard lock(reportLock_);
      p.reports.push_back(text);
      reportThreads_.push_back(std::this_thread::get_id());
    });
    p.SetMainThreadPost([this](std::function<void()> work) {
      mainThread.Post(std::move(work));
      return true;
    });
    p.SetPortNumber(3);
    EXPECT_EQ(p.OpenComPort(TRUE), 1);
    return p;
  }
  // The threads that showed a report, in order.
  std::vector<std::thread::id> ReportThreads() {
    std::lock_guard lock(reportLock_);
    return reportThreads_;
  }
  MainThreadQueue mainThread;

 private:
  std::mutex reportLock_;
  std::vector<std::thread::id> reportThreads_;
};

}  // namespace

// The line vanishes (the far end of the pseudo-terminal closes, as a pulled
// adapter) while requests go out: the reader, whose waits now end at once
// with nothing to read, stops and tells of the loss instead of spinning, and
// every worker thread ends. No worker shows anything: the program's main
// thread has its owner keep what it keeps, shows the one report with what
// could not be kept, closes the port and ends the process with status 1; the
// failed writes that follow show nothing more.
TEST_F(VanishingLineTest, ALostLineIsShownOnceFromTheMainThreadWhichEndsTheProgram) {
  TestPanelLink& p = OpenWatched();
  std::vector<std::thread::id> keptOn;
  p.SetFatalEndRoutine([&] {
    keptOn.push_back(std::this_thread::get_id());
    EXPECT_TRUE(p.reports.empty()) << "kept after the report";
    return std::string("Cannot write the file Orvix.btm.");
  });
  const HANDLE reader = p.GetThread(CCommPort::kReader);
  const HANDLE writer = p.GetThread(CCommPort::kWriter);
  pty_.HangUp();
  const BYTE request[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
  EXPECT_EQ(p.QueueWriteBlock(request, sizeof request), 1);
  ASSERT_TRUE(mainThread.AwaitPosted()) << "no thread told of the lost line";
  // The workers end by themselves; nothing spins while the main thread comes.
  EXPECT_EQ(WaitForSingleObject(reader, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(writer, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(ReportThreads().empty()) << "a worker thread showed a report itself";
  EXPECT_EQ(p.endStatus, -1);
  mainThread.RunPosted();
  ASSERT_EQ(p.reports.size(), 1u);
  EXPECT_EQ(p.reports[0].rfind("Error 5: ", 0), 0u) << p.reports[0];
  EXPECT_NE(p.reports[0].find("Input/output error"), std::string::npos) << p.reports[0];
  EXPECT_TRUE(p.reports[0].ends_with("\r\nCannot write the file Orvix.btm.")) << p.reports[0];
  EXPECT_EQ(ReportThreads(), std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(keptOn, std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(p.endStatus, 1);
  EXPECT_FALSE(p.IsComPortOpen());
  EXPECT_EQ(p.QueueWriteBlock(request, sizeof request), 0);
  EXPECT_EQ(mainThread.Waiting(), 0u);
  EXPECT_EQ(p.reports.size(), 1u);
}

// Exit chosen while the line is gone, before the main thread came to the
// loss: the port closes as its owner asks, and neither the close (its
// threads have ended) nor the loss shows anything or ends the process.
TEST_F(VanishingLineTest, AnExitWhileTheLineIsGoneClosesWithoutABox) {
  TestPanelLink& p = OpenWatched();
  int kept = 0;
  p.SetFatalEndRoutine([&] { return ++kept, std::string(); });
  pty_.HangUp();
  ASSERT_TRUE(mainThread.AwaitPosted()) << "no thread told of the lost line";
  EXPECT_EQ(p.OpenComPort(FALSE), 1);
  mainThread.RunPosted();
  EXPECT_TRUE(p.reports.empty()) << p.reports.front();
  EXPECT_EQ(p.endStatus, -1);
  EXPECT_EQ(kept, 0) << "the owner's close keeps what it keeps";
}
