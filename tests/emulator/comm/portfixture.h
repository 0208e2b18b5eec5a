// Tests of the port object and its threads: a link fixture with the port's
// kernel steps replaced by counters that record, under the kernel lock, what
// the threads did, and a wait on those records without sleeping.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/comm/linkhooks.h"
#include "emulator/comm/panellink.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"
#include "tests/emulator/comm/linkfixture.h"

// The bytes of a frame as a string.
inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(char(v));
  return s;
}

// A listening socket on a free loopback port (its number in *port); the
// test accepts on it and closes it. -1 when none could be had.
inline int ListenOnLoopback(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 2) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

// Names the loopback address as the server address of the system parameters.
inline void NameLoopbackServer() {
  const char ip[] = "127.0.0.1";
  for (DWORD i = 0; i < sizeof ip; ++i) SetSystemParameterByte(hmi::sysparam::kServerAddress + i, BYTE(ip[i]));
}

// What the port's threads did, in order: 'L' type file loaded, 'K' kernel
// started, 't' 1 ms tick, 'T' 100 ms tick, 'B' backlight, 'S' scan, 'R' bytes
// handed to the receive dispatcher, 'F' refresh.
struct PortRecord {
  std::mutex mutex;
  std::condition_variable changed;
  std::string steps;
  std::vector<std::string> received;
  void Add(char step, const std::string& bytes = {}) {
    {
      std::lock_guard lock(mutex);
      steps.push_back(step);
      if (step == 'R') received.push_back(bytes);
    }
    changed.notify_all();
  }
  // Waits (at most 10 s of real time) until pred holds over the record.
  template <class Pred>
  bool WaitUntil(Pred pred) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return pred(*this); });
  }
  // Under the record's lock (in a wait's condition).
  size_t Count(char step) {
    size_t n = 0;
    for (char c : steps) n += c == step;
    return n;
  }
  // The same while the threads may add to the record.
  size_t CountNow(char step) {
    std::lock_guard lock(mutex);
    return Count(step);
  }
};

class TestPanelLink : public CPanelLink {
 public:
  using CPanelLink::CPanelLink;
  int endStatus = -1;
  std::vector<std::string> reports;
  // Set before the port opens: called where the reader has noted the frames
  // written and not yet read.
  std::function<void()> inputNoted;

 protected:
  void EndProcess(int status) override { endStatus = status; }
  void InputNoted() override {
    if (inputNoted) inputNoted();
  }
};

// The program's main thread, for a port's work posted to it: the test's own
// thread runs it when it asks.
class MainThreadQueue {
 public:
  void Post(std::function<void()> work) {
    {
      std::lock_guard lock(mutex_);
      work_.push_back(std::move(work));
    }
    posted_.notify_all();
  }
  // Waits (at most 10 s) until work was posted; false when none came.
  bool AwaitPosted() {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, std::chrono::seconds(10), [this] { return !work_.empty(); });
  }
  // Runs what was posted, in order.
  void RunPosted() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(mutex_);
      work.swap(work_);
    }
    for (auto& w : work) w();
  }
  size_t Waiting() {
    std::lock_guard lock(mutex_);
    return work_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<std::function<void()>> work_;
};

class PortFixture : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    s_record = &record;
    g_nByteWiseReceive = 0;
    g_bOfflineSimulation = 0;
    g_nOfflineBaudFactor = 1;
    g_stLinkHooks.pfnReceivePlcReply = [](const BYTE* bytes, INT length) -> INT {
      s_record->Add('R', std::string(reinterpret_cast<const char*>(bytes), size_t(length)));
      return 0;
    };
  }
  void TearDown() override {
    StopPort();
    port.reset();
    g_nByteWiseReceive = 0;
    g_bOfflineSimulation = 0;
    LinkFixture::TearDown();
  }

  static KernelThreadSteps CountingSteps() {
    KernelThreadSteps s;
    s.pfnLoadPlcTypeFile = [] { s_record->Add('L'); };
    s.pfnKernelStart = []() -> BOOL { s_record->Add('K'); return TRUE; };
    s.pfnTick1ms = [] { s_record->Add('t'); };
    s.pfnTick100ms = [] { s_record->Add('T'); };
    s.pfnBacklightSaverTick = [] { s_record->Add('B'); };
    s.pfnKernelScan = []() -> BOOL { s_record->Add('S'); return TRUE; };
    return s;
  }

  TestPanelLink& MakePort(BYTE linkMode, const KernelThreadSteps& steps = CountingSteps()) {
    port = std::make_unique<TestPanelLink>(nullptr, 1025);
    port->SetLinkMode(linkMode);
    port->SetKernelSteps(steps);
    TestPanelLink* p = port.get();
    port->SetReportRoutine([p](const std::string& text) { p->reports.push_back(text); });
    port->SetRefreshRoutine([] { s_record->Add('F'); });
    return *port;
  }

  // Closes the port as the program does before it lets the port go: its
  // sockets, its serial device, and so its threads, which read the panel link
  // (a panel link clears itself from there before the port's own part stops
  // the threads).
  void StopPort() {
    if (!port) return;
    if (port->IsSocketOpen()) port->OpenSockets(FALSE);
    if (port->IsComPortOpen()) port->OpenComPort(FALSE);
    port->StopThreads(kStopPortMs);
  }
  static constexpr DWORD kStopPortMs = 10000;

  PortRecord record;
  std::unique_ptr<TestPanelLink> port;
  static inline PortRecord* s_record = nullptr;
};
