// A test folder holding the PLC type file and the one-window project of
// runproject.h built by the editor's code and compiled by the project
// compiler to run.qob, for the emulator's tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <optional>
#include <mutex>
#include <climits>
#include <memory>
#include <string>

#include "editor/compiler/projectcompiler.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/shell/animdoc.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/test/ptypair.h"
#include "platform/test/test_env.h"
#include "tests/editor/compiler/compilertestsupport.h"
#include "tests/emulator/shell/runproject.h"

namespace hmi::test {

class EmulatorProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string source = hmi::test::SourceDir();
    const std::string missing = tools_.Open(source + "/data", dir_);
    ASSERT_TRUE(missing.empty()) << missing;
    const hmi::FileBytes types = hmi::ReadWholeFile(hmi::JoinPath(source, "data/PLCType.plb"), 1u << 20);
    ASSERT_EQ(types.status, hmi::FileBytes::kRead);
    ASSERT_TRUE(hmi::WriteWholeFileAtomic("PLCType.plb", types.bytes));
  }
  void TearDown() override {
    doc_.reset();
    line_.reset();
    KernelRunning = 0;
    KernelFilesClose();
    PoolFreeAll();
    g_stKernelServices = KernelServices{};
    g_stLinkHooks = LinkHooks{};
    g_bOfflineSimulation = 0;
    SetKernelLink(nullptr);
  }

  // The project of MakeRunProject compiled to run.qob; without
  // `systemMessages` window 5 is empty and undefined, so the panel has no
  // texts of the project's for its messages.
  void CompileProject(bool lamp = false, bool setBit = false, bool systemMessages = true) {
    CKDDoc project;
    project.SetTitle("run.qpj");
    MakeRunProject(project, lamp, setBit);
    if (!systemMessages) {
      CObList& window5 = project.m_windowObjects[5];
      while (!window5.IsEmpty()) delete window5.RemoveHead();
      project.SetWindowExists(5, 0);
    }
    CProjectCompiler compiler(project, environment_);
    compiler.SetProjectPath(CString(dir_ + "/run.qpj"));
    ASSERT_TRUE(compiler.Run());
    ASSERT_EQ(compiler.GetErrorCount(), 0);
  }

  // A Modbus RTU project (station 1, 8 data bits) whose window 10 "Run" holds
  // what `addParts` puts there, compiled to run.qob. With `tcp` the PLC is a
  // Modbus TCP server on the loopback address, asked with a reply time-out of
  // `replyTimeout` (100 ms units).
  void CompileModbusProject(const std::function<void(CKDDoc&)>& addParts, bool tcp = false, WORD replyTimeout = 15) {
    CKDDoc project;
    project.SetTitle("run.qpj");
    project.m_plcTypeId = tcp ? 58 : 4;
    project.m_plcDataBits = 1;
    project.m_plcStation = 1;
    if (tcp) {
      project.m_plcPort = 4;  // Ethernet
      project.m_serverIp = "127.0.0.1";
      project.m_plcTimeout = replyTimeout;
    }
    project.SetWindowExists(10, 1);
    project.SetWindowName(10, "Run");
    addParts(project);
    CProjectCompiler compiler(project, environment_);
    compiler.SetProjectPath(CString(dir_ + "/run.qpj"));
    ASSERT_TRUE(compiler.Run());
    ASSERT_EQ(compiler.GetErrorCount(), 0);
  }

  // An upward bar graph over holding register 1 ("4x", 0 to 100) drawn in
  // `colour` at (20, 20)-(60, 119).
  static CPartObject* MakeRegisterBar(BYTE colour) {
    CPartObject* bar = compilertest::MakePart(hmi::kBarGraph, CRect(20, 20, 60, 119));
    bar->m_addrDevice[0] = 5;  // "4x", holding registers
    bar->m_addrText[0] = "1";
    bar->m_addrWords[0] = 1;
    bar->m_format = 0;
    bar->m_formatB = 1;  // constant limits
    bar->m_textColor = {colour, 14, 15, 16};
    bar->m_limitLow = DWORD(-1000) & 0xFFFF;
    bar->m_limitHigh = 1000;
    bar->m_scaleLow = 0;
    bar->m_scaleHigh = 100;
    return bar;
  }

  // Whether the kernel runs, read under its lock as the kernel thread writes it.
  static bool KernelStarted() {
    std::lock_guard kernel(KernelLock());
    return KernelRunning == 1;
  }

  // A press and release at a panel point, as the view hands them on.
  static void TapPanel(INT x, INT y) {
    std::lock_guard kernel(KernelLock());
    TouchIntake(0, x, y);
    SetTouchPressed(1);
    KernelScan();
    TouchIntake(1, x, y);
    SetTouchPressed(0);
    KernelScan();
  }

  // Starts the compiled project with the launcher's switches; frames wake WaitFor.
  void StartWith(const char* switches) {
    doc_ = std::make_unique<hmi::shell::CAnimDoc>();
    doc_->SetPlcSocketPort(WORD(plcSocketPort_));
    doc_->Screen().SetPresenter([this](const KernelRect&) {
      std::lock_guard lock(frameMutex_);
      ++frames_;
      presented_.notify_all();
    });
    ASSERT_TRUE(doc_->StartUp(switches));
  }
  // Starts the compiled project directly on-line.
  void StartOnline() { StartWith(" -md -c0 -b2 -frun.qob"); }
  // Waits up to 30 s for `condition`, checking it at each presented frame
  // and at least every 100 ms (frames coming often do not shorten the wait).
  bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::unique_lock lock(frameMutex_);
    for (;;) {
      lock.unlock();
      const bool done = condition();
      lock.lock();
      if (done) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      presented_.wait_for(lock, std::chrono::milliseconds(100));
    }
  }

  std::mutex frameMutex_;
  std::condition_variable presented_;
  int frames_ = 0;
  ScopedWorkDir workDir_{"EmulatorRun"};
  const std::string oldDir_ = workDir_.Before(), dir_ = workDir_.Path();
  RunProjectTools tools_;
  CompileEnvironment& environment_ = tools_.environment;
  CPLCTypeLIB& plcTypes_ = tools_.plcTypes;
  CPLCDefault& plcDefaults_ = tools_.plcDefaults;
  // The PLC line (a pseudo-terminal), made at the first ask.
  hmi::test::PtyPair& Line() {
    if (!line_) line_.emplace();
    return *line_;
  }
  // Kept until the run is closed: a test that ends early (a failed check)
  // leaves its emulator reading the line, and a line that hangs up under a
  // running emulator ends the program as a pulled adapter does.
  std::optional<hmi::test::PtyPair> line_;
  std::unique_ptr<hmi::shell::CAnimDoc> doc_;
  int plcSocketPort_ = 0;   // the port an Ethernet PLC is reached on, when not 0
};


}  // namespace hmi::test
