#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/sys/lasterror.h"
#include "platform/sys/manualclock.h"
#include "platform/sys/serialport.h"
#include "platform/sys/virtualserialline.h"
#include "platform/test/ptypair.h"

using hmi::sys::ManualClock;
using hmi::sys::OpenSerialPort;
using hmi::sys::ScopedClock;
using hmi::sys::SerialPort;
using hmi::sys::VirtualSerialLine;
using Kind = VirtualSerialLine::Kind;

namespace {

DCB Line(const char* text) {
  DCB dcb;
  EXPECT_TRUE(BuildCommDCB(text, &dcb)) << text;
  return dcb;
}

std::string ReadAll(SerialPort& port, DWORD size) {
  std::string buf(size, '\0');
  DWORD got = 0;
  EXPECT_TRUE(port.Read(buf.data(), size, &got));
  buf.resize(got);
  return buf;
}

bool WriteAll(SerialPort& port, std::string_view bytes) {
  DWORD written = 0;
  return port.Write(bytes.data(), DWORD(bytes.size()), &written) && written == bytes.size();
}

}  // namespace

TEST(BuildCommDCB, ReadsTheShortFormAndRefusesOthers) {
  DCB dcb = Line("115200,e,8,1");
  EXPECT_EQ(dcb.BaudRate, 115200u);
  EXPECT_EQ(dcb.Parity, EVENPARITY);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  dcb = Line("2400,O,7,2");
  EXPECT_EQ(dcb.Parity, ODDPARITY);
  EXPECT_EQ(dcb.ByteSize, 7);
  EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
  EXPECT_EQ(Line("9600, n ,5,1.5").StopBits, ONE5STOPBITS);
  for (const char* bad : {"", "9600", "9600,e,8", "9600,x,8,1", "9600,e,9,1", "9600,e,8,3", "-1,e,8,1",
                          "99999999999,e,8,1", "9600,e,8,1,1", "9600,ee,8,1", "0,n,8,1"}) {
    DCB untouched;
    EXPECT_FALSE(BuildCommDCB(bad, &untouched)) << bad;
    EXPECT_EQ(untouched.BaudRate, CBR_9600) << bad;
  }
}

TEST(SerialDevicePath, ComNamesFollowTheEnvironment) {
  using hmi::sys::SerialDevicePath;
  setenv("HMI_COM7", "/dev/pts/99", 1);
  EXPECT_EQ(SerialDevicePath("COM7"), "/dev/pts/99");
  EXPECT_EQ(SerialDevicePath("\\\\.\\com7"), "/dev/pts/99");
  unsetenv("HMI_COM7");
  EXPECT_EQ(SerialDevicePath("COM7"), "/dev/ttyS6");
  EXPECT_EQ(SerialDevicePath("COM0"), "");
  EXPECT_EQ(SerialDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(SerialDevicePath("COMX"), "COMX");
}

TEST(SerialPort, PseudoTerminalCarriesBytesBothWays) {
  hmi::test::PtyPair pty;
  pty.AttachAsCom(3);
  auto port = OpenSerialPort("COM3");
  ASSERT_TRUE(port) << hmi::sys::SystemErrorText(GetLastError());
  // A second open of the same port is refused, as a COM port is exclusive.
  EXPECT_FALSE(OpenSerialPort("COM3"));
  EXPECT_EQ(GetLastError(), DWORD(EBUSY));

  DCB dcb = Line("115200,e,8,1");
  dcb.fParity = 1;
  ASSERT_TRUE(port->SetCommState(dcb));
  // A pty has no parity; settings with parity apply again and again.
  ASSERT_TRUE(port->SetCommState(dcb)) << hmi::sys::SystemErrorText(GetLastError());
  dcb.BaudRate = CBR_38400;
  ASSERT_TRUE(port->SetCommState(dcb));
  ASSERT_TRUE(port->SetCommState(dcb)) << hmi::sys::SystemErrorText(GetLastError());
  // Nor character framing: the kernel keeps a pty at 8 bits, and a project's
  // 7-bit line (a PLC's default for ASCII protocols) still opens on one.
  for (const char* line : {"9600,n,7,1", "9600,e,7,1", "19200,o,7,2", "9600,n,8,1"}) {
    DCB framed = Line(line);
    framed.fParity = framed.Parity != NOPARITY;
    EXPECT_TRUE(port->SetCommState(framed)) << line << ": " << hmi::sys::SystemErrorText(GetLastError());
    EXPECT_TRUE(port->SetCommState(framed)) << line << " again";
  }
  ASSERT_TRUE(port->SetCommState(dcb));
  EXPECT_TRUE(port->EscapeCommFunction(SETDTR));  // no modem lines on a pty: accepted
  EXPECT_TRUE(port->EscapeCommFunction(CLRRTS));
  EXPECT_TRUE(port->SetupComm(4096, 4096));

  // Every byte value passes untranslated: no echo, no CR/LF mapping, no XON/XOFF.
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  ASSERT_TRUE(WriteAll(*port, all));
  EXPECT_EQ(pty.Read(all.size(), 5000), all);

  COMMTIMEOUTS t{MAXDWORD, MAXDWORD, 5000, 0, 0};  // wait for the first byte, then return
  ASSERT_TRUE(port->SetCommTimeouts(t));
  ASSERT_TRUE(pty.Write(all));
  std::string back;
  while (back.size() < all.size()) {
    std::string part = ReadAll(*port, 512);
    ASSERT_FALSE(part.empty()) << "time-out after " << back.size() << " bytes";
    back += part;
  }
  EXPECT_EQ(back, all);

  // Received bytes are counted until read, and a purge drops them.
  ASSERT_TRUE(pty.Write("xyz"));
  ASSERT_TRUE(port->SetCommTimeouts({0, 0, 5000, 0, 0}));
  EXPECT_EQ(ReadAll(*port, 1), "x");
  while (port->InputCount() < 2) std::this_thread::yield();
  EXPECT_TRUE(port->PurgeComm(PURGE_RXCLEAR | PURGE_TXCLEAR));
  EXPECT_EQ(port->InputCount(), 0u);
  ASSERT_TRUE(port->SetCommTimeouts({MAXDWORD, 0, 0, 0, 0}));
  EXPECT_EQ(ReadAll(*port, 10), "");  // returns at once with nothing

  // Bytes handed to a pty have left: a transmit purge and a close right
  // after the write do not take them back from the peer.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(WriteAll(*port, "frame"));
    EXPECT_TRUE(port->PurgeComm(PURGE_TXABORT | PURGE_TXCLEAR));
  }
  port->Close();
  std::string frames;
  for (int i = 0; i < 20; ++i) frames += "frame";
  EXPECT_EQ(pty.Read(frames.size(), 5000), frames);

  port = OpenSerialPort("COM3");
  ASSERT_TRUE(port);
  port->Close();
  DWORD got = 0;
  char c;
  EXPECT_FALSE(port->Read(&c, 1, &got));
  EXPECT_EQ(GetLastError(), DWORD(EBADF));
  EXPECT_TRUE(OpenSerialPort("COM3")) << "closing released the port";
}

// A pause leaves the input alone: bytes that come meanwhile wait for the
// next read. A purge abort or the close ends a pause at once; the virtual
// line, which does not pace its bytes, does not pause at all.
TEST(SerialPort, APauseLeavesTheInputAndEndsOnAnAbort) {
  hmi::test::PtyPair pty;
  pty.AttachAsCom(3);
  auto port = OpenSerialPort("COM3");
  ASSERT_TRUE(port) << hmi::sys::SystemErrorText(GetLastError());
  ASSERT_TRUE(port->SetCommTimeouts({MAXDWORD, MAXDWORD, 5000, 0, 0}));
  ASSERT_TRUE(pty.Write("ab"));
  EXPECT_TRUE(port->PauseInput(2000));
  while (port->InputCount() < 2) std::this_thread::yield();
  EXPECT_EQ(ReadAll(*port, 8), "ab");

  for (const bool close : {false, true}) {
    std::atomic<bool> paused{true};
    DWORD error = 0;
    std::thread pausing([&] {
      paused = port->PauseInput(30000000);
      error = GetLastError();
    });
    // Until the pause has begun, an abort would find nothing to end: repeat it.
    for (int i = 0; i < 200 && paused; ++i) {
      if (close) port->Close();
      else port->PurgeComm(PURGE_RXABORT);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pausing.join();
    EXPECT_FALSE(paused) << (close ? "close" : "abort");
    EXPECT_TRUE(error == DWORD(ECANCELED) || (close && error == DWORD(EBADF))) << error;
  }

  auto line = VirtualSerialLine::Attach("COM5");
  auto virtualPort = OpenSerialPort("COM5");
  ASSERT_TRUE(virtualPort);
  EXPECT_TRUE(virtualPort->PauseInput(30000000));
}

// A device that hung up (the far end of the pseudo-terminal closed, as a
// pulled adapter) is gone: a wait for its input, a read that waits and a
// write fail at once with EIO rather than report input that never comes; a
// read that takes only what waits brings nothing.
TEST(SerialPort, AHungUpDeviceFailsItsWaitsAndWrites) {
  hmi::test::PtyPair pty;
  pty.AttachAsCom(3);
  auto port = OpenSerialPort("COM3");
  ASSERT_TRUE(port) << hmi::sys::SystemErrorText(GetLastError());
  ASSERT_TRUE(port->SetCommTimeouts({MAXDWORD, MAXDWORD, 30000, 0, 30000}));
  pty.HangUp();
  EXPECT_FALSE(port->AwaitInput(30000));
  EXPECT_EQ(GetLastError(), DWORD(EIO));
  char buffer[8];
  DWORD got = 1;
  EXPECT_TRUE(port->ReadWaiting(buffer, sizeof buffer, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(port->Read(buffer, sizeof buffer, &got));
  EXPECT_EQ(GetLastError(), DWORD(EIO));
  EXPECT_FALSE(WriteAll(*port, "ab"));
  EXPECT_EQ(GetLastError(), DWORD(EIO));
}

TEST(SerialPort, MissingDeviceAndBadSettingsFail) {
  EXPECT_FALSE(OpenSerialPort("COM9"));  // $HMI_COM9 names a file that does not exist
  EXPECT_EQ(GetLastError(), DWORD(ENOENT));
  auto line = VirtualSerialLine::Attach("COM9");
  auto port = OpenSerialPort("com9");
  ASSERT_TRUE(port);
  for (const char* text : {"300,n,8,1", "230400,n,8,1", "9600,n,8,1.5"}) {
    EXPECT_FALSE(port->SetCommState(Line(text))) << text;
    EXPECT_EQ(GetLastError(), DWORD(EINVAL));
  }
  EXPECT_EQ(port->GetCommState().BaudRate, CBR_9600) << "old settings kept";
  EXPECT_TRUE(port->SetCommState(Line("1200,s,5,1.5")));
  EXPECT_FALSE(port->PurgeComm(0x100));
  EXPECT_FALSE(port->EscapeCommFunction(77));
}

TEST(VirtualSerialLine, RecordsSettingsAndBytesWithTimeStamps) {
  ManualClock clock(5000);
  ScopedClock use(clock);
  auto line = VirtualSerialLine::Attach("COM2");
  auto port = OpenSerialPort("\\\\.\\COM2");
  ASSERT_TRUE(port);
  EXPECT_TRUE(line->IsOpen());
  EXPECT_FALSE(OpenSerialPort("COM2"));

  DCB dcb = Line("38400,e,8,1");
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  ASSERT_TRUE(port->SetCommState(dcb));
  EXPECT_FALSE(line->Dtr());
  ASSERT_TRUE(port->EscapeCommFunction(SETDTR));
  EXPECT_TRUE(line->Dtr());
  ASSERT_TRUE(WriteAll(*port, std::string("\x60\x71\x17\x06", 4)));
  clock.Advance(50);
  dcb.BaudRate = CBR_115200;
  ASSERT_TRUE(port->SetCommState(dcb));
  ASSERT_TRUE(WriteAll(*port, std::string("\x60\x71", 2)));
  ASSERT_TRUE(port->SetCommTimeouts({20, 10, 100, 10, 100}));
  ASSERT_TRUE(port->PurgeComm(PURGE_TXABORT | PURGE_RXCLEAR));
  port.reset();
  EXPECT_FALSE(line->IsOpen());

  EXPECT_EQ(line->Written(), std::string("\x60\x71\x17\x06\x60\x71", 6));
  std::vector<VirtualSerialLine::Record> writes;
  std::vector<Kind> kinds;
  for (const auto& r : line->Records()) {
    kinds.push_back(r.kind);
    if (r.kind == Kind::kWrite) writes.push_back(r);
  }
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::kOpen, Kind::kState, Kind::kState, Kind::kEscape, Kind::kWrite,
                                      Kind::kState, Kind::kWrite, Kind::kTimeouts, Kind::kPurge, Kind::kClose}));
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].timeMs, 5000u);
  EXPECT_EQ(writes[0].state.BaudRate, CBR_38400);
  EXPECT_EQ(writes[0].state.Parity, EVENPARITY);
  EXPECT_EQ(writes[1].timeMs, 5050u);
  EXPECT_EQ(writes[1].state.BaudRate, CBR_115200);
  auto records = line->Records();
  EXPECT_EQ(records[7].timeouts.ReadIntervalTimeout, 20u);
  EXPECT_EQ(records[8].code, PURGE_TXABORT | PURGE_RXCLEAR);
}

// Read time-outs on the virtual line, driven by a manual clock.
class ReadTimeouts : public ::testing::Test {
 protected:
  void SetUp() override {
    line_ = VirtualSerialLine::Attach("COM4");
    port_ = OpenSerialPort("COM4");
    ASSERT_TRUE(port_);
  }
  // Starts a read of size bytes in a worker and waits until it is parked.
  void StartRead(DWORD size) {
    reader_ = std::thread([this, size] { ok_ = port_->Read(buf_, size, &got_); });
  }
  std::string Finish() {
    reader_.join();
    return std::string(buf_, got_);
  }

  ManualClock clock_{0};
  ScopedClock use_{clock_};
  std::shared_ptr<VirtualSerialLine> line_;
  std::unique_ptr<SerialPort> port_;
  std::thread reader_;
  char buf_[64];
  DWORD got_ = 0;
  bool ok_ = false;
};

TEST_F(ReadTimeouts, IntervalEndsAReadAfterTheFirstBytes) {
  ASSERT_TRUE(port_->SetCommTimeouts({20, 10, 100, 0, 0}));  // total 100 + 10 * 8 = 180 ms
  StartRead(8);
  line_->AwaitReader();
  line_->Inject("abc");
  line_->AwaitReader();  // read the three, parked for more
  clock_.Advance(19);
  line_->Inject("d");  // within the interval: the gap starts again
  line_->AwaitReader();
  clock_.Advance(20);
  EXPECT_EQ(Finish(), "abcd");
  EXPECT_TRUE(ok_);
  EXPECT_EQ(clock_.NowMs(), 39u);
}

TEST_F(ReadTimeouts, TotalTimeOutEndsASilentRead) {
  ASSERT_TRUE(port_->SetCommTimeouts({20, 10, 100, 0, 0}));
  StartRead(8);
  line_->AwaitReader();
  clock_.Advance(179);
  line_->AwaitReader();
  clock_.Advance(1);
  EXPECT_EQ(Finish(), "");
  EXPECT_TRUE(ok_);
}

TEST_F(ReadTimeouts, FirstByteModeAndAbort) {
  ASSERT_TRUE(port_->SetCommTimeouts({MAXDWORD, MAXDWORD, 1000, 0, 0}));
  StartRead(8);
  line_->AwaitReader();
  line_->Inject("q");
  EXPECT_EQ(Finish(), "q");

  // No time-outs at all: the read waits until all bytes came, or a purge aborts it.
  ASSERT_TRUE(port_->SetCommTimeouts({0, 0, 0, 0, 0}));
  StartRead(4);
  line_->AwaitReader();
  line_->Inject("12");
  line_->AwaitReader();
  clock_.Advance(1000000);
  port_->PurgeComm(PURGE_RXABORT);
  EXPECT_EQ(Finish(), "12");
  EXPECT_FALSE(ok_);
  EXPECT_EQ(clock_.NowMs(), 1000000u);

  // Close ends a waiting read too.
  StartRead(4);
  line_->AwaitReader();
  port_->Close();
  EXPECT_EQ(Finish(), "");
  EXPECT_FALSE(ok_);
}
