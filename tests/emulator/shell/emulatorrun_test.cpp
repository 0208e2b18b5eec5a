// The emulator's document on a project built by the editor's code and
// compiled by the project compiler: started off-line as the launcher starts
// it, it runs the kernel over the real link, and the off-screen bitmap the
// window shows holds the kernel's screen.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <algorithm>
#include <vector>

#include "editor/compiler/projectcompiler.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/partobject.h"
#include "platform/test/ptypair.h"
#include "tests/support/modbusserver.h"
#include "editor/model/objecttypes.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/panellink.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/objects/systemmessages.h"
#include "emulator/shell/animdoc.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/test/test_env.h"
#include "tests/editor/compiler/compilertestsupport.h"
#include "tests/emulator/shell/emulatorproject.h"

using EmulatorRunTest = hmi::test::EmulatorProjectTest;

TEST_F(EmulatorRunTest, OfflineStartShowsTheKernelScreenAndClosesInOrder) {
  CompileProject();
  doc_ = std::make_unique<hmi::shell::CAnimDoc>();
  std::mutex m;
  std::condition_variable presented;
  int frames = 0;
  doc_->Screen().SetPresenter([&](const KernelRect&) {
    std::lock_guard lock(m);
    ++frames;
    presented.notify_all();
  });
  ASSERT_TRUE(doc_->StartUp(" -ma -c0 -b4 -frun.qob"));
  EXPECT_EQ(doc_->LinkMode(), 10);
  EXPECT_EQ(g_bOfflineSimulation, 1);
  {
    // Start-up shows the blank screen with the marker sprite; the kernel's
    // first frame comes from the kernel thread.
    std::lock_guard lock(m);
    EXPECT_GT(frames, 0);
    frames = 0;
  }
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(presented.wait_for(lock, std::chrono::seconds(30), [&] { return frames > 0; }));
  }
  {
    // The window's bitmap is the kernel's frame buffer, pixel for pixel.
    std::lock_guard kernel(KernelLock());
    EXPECT_EQ(KernelRunning, 1);
    EXPECT_EQ(KernelHalted, 0);
    doc_->Screen().Render(nullptr);
    const hmi::shell::CDIB& bitmap = doc_->Screen().Bitmap();
    ASSERT_EQ(bitmap.GetWidth(), GetScreenWidth());
    ASSERT_EQ(bitmap.GetHeight(), GetScreenHeight());
    int mismatches = 0, pen = 0;
    for (INT y = 0; y < GetScreenHeight(); ++y)
      for (INT x = 0; x < GetScreenWidth(); ++x) {
        mismatches += *bitmap.PixelAddress(x, y) != *ScreenPixelAddress(x, y);
        pen += *bitmap.PixelAddress(x, y) == 9;
      }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(pen, 100);  // the rectangle's outline
    EXPECT_EQ(*bitmap.PixelAddress(40, 80), 9);
    RecipeStoreWord(7, 0x1234);
  }
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
  EXPECT_FALSE(doc_->CommObject()->IsComPortOpen());
  // The recipe memory was written back to its file.
  const hmi::FileBytes recipe = hmi::ReadWholeFile(kRecipeFileName, 1u << 20);
  ASSERT_EQ(recipe.status, hmi::FileBytes::kRead);
  ASSERT_GE(recipe.bytes.size(), size_t(kRecipeMemorySize));
}

TEST_F(EmulatorRunTest, AnExitWhileTheKernelRunsClosesTheDocumentFirst) {
  // The windowing system ends the program with exit() when its display goes
  // away: the document, never destroyed then, is closed before the program's
  // static objects go, so the memories are written and no thread outlives them.
  CompileProject();
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        auto* doc = new hmi::shell::CAnimDoc;
        std::mutex m;
        std::condition_variable presented;
        bool frame = false;
        doc->Screen().SetPresenter([&](const KernelRect&) {
          std::lock_guard lock(m);
          frame = true;
          presented.notify_all();
        });
        if (!doc->StartUp(" -ma -c0 -b4 -frun.qob")) std::_Exit(90);
        {
          std::unique_lock lock(m);
          frame = false;
          if (!presented.wait_for(lock, std::chrono::seconds(30), [&] { return frame; })) std::_Exit(91);
        }
        {
          std::lock_guard kernel(KernelLock());
          if (KernelRunning != 1) std::_Exit(92);
          RecipeStoreWord(7, 0x4321);
        }
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  const hmi::FileBytes recipe = hmi::ReadWholeFile(kRecipeFileName, 1u << 20);
  ASSERT_EQ(recipe.status, hmi::FileBytes::kRead);
  ASSERT_GE(recipe.bytes.size(), size_t(kRecipeMemorySize));
  std::copy_n(recipe.bytes.data(), kRecipeMemorySize, RecipeMemoryBytes());
  EXPECT_EQ(RecipeFetchWord(7), 0x4321) << "the recipe memory was written at the exit";
}

TEST_F(EmulatorRunTest, StartWithoutTheLaunchersSwitchesRefuses) {
  doc_ = std::make_unique<hmi::shell::CAnimDoc>();
  std::string shown;
  doc_->SetMessageRoutine([&](const std::string& text) { shown = text; });
  EXPECT_FALSE(doc_->StartUp(" -ma -c0 -b4"));
  EXPECT_EQ(shown, "Orvix MUST running from Kovani or Kaldor.");
  EXPECT_FALSE(doc_->Started());
}

namespace {

// The lamp's area of the window's bitmap.
std::vector<BYTE> LampPixels(hmi::shell::CAnimDoc& doc) {
  std::lock_guard lock(doc.Screen().Lock());
  std::vector<BYTE> pixels;
  for (INT y = 20; y <= 60; ++y)
    for (INT x = 200; x <= 300; ++x) pixels.push_back(*doc.Screen().Bitmap().PixelAddress(x, y));
  return pixels;
}

}  // namespace

TEST_F(EmulatorRunTest, DirectOnlineLampFollowsACoilOfAModbusServer) {
  CompileProject(true);
  hmi::test::PtyPair pty;
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  StartOnline();
  EXPECT_EQ(g_bOfflineSimulation, 0);
  auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
  // The lamp shows "Off" once the server answered its poll.
  ASSERT_TRUE(waitFor([&] { return server.Requests() > 0; }));
  std::vector<BYTE> off;
  ASSERT_TRUE(waitFor([&] {
    off = LampPixels(*doc_);
    return std::count(off.begin(), off.end(), BYTE(9)) > 0;
  }));
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_bits[16] = 1;  // coil "17" counts from 1
  }
  EXPECT_TRUE(waitFor([&] { return LampPixels(*doc_) != off; })) << "the lamp follows the coil";
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}

namespace {

// The system messages the kernel raised, taken on their way to the window.
std::mutex g_raisedMutex;
std::vector<INT> g_raisedCodes;

void RecordAndRaise(INT code, INT param) {
  {
    std::lock_guard lock(g_raisedMutex);
    g_raisedCodes.push_back(code);
  }
  RaiseSystemMessageToWindow(code, param);
}

INT RaisedCount(INT code) {
  std::lock_guard lock(g_raisedMutex);
  return INT(std::count(g_raisedCodes.begin(), g_raisedCodes.end(), code));
}

// Throws away what the emulator wrote to a line nobody read.
void Drain(int fd) {
  char bytes[256];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) && read(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

// The compiled project sets no retry count: when the PLC stops answering, the
// panel says so at the first reply time-out, and the message goes when the
// PLC answers again.
TEST_F(EmulatorRunTest, AModbusServerThatStopsAnsweringShowsNoResponseUntilItReturns) {
  CompileProject(true);
  hmi::test::PtyPair pty;
  pty.AttachAsCom(1);
  auto server = std::make_unique<hmi::test::ModbusRtuServer>(pty.MasterFd(), 1);
  StartOnline();
  CPanelLink* port = doc_->CommObject();
  ASSERT_NE(port, nullptr);
  auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
  auto showing = [&] {
    std::lock_guard lock(port->KernelLock());
    return IsLinkMessageShowing() == TRUE;
  };
  {
    std::lock_guard lock(port->KernelLock());
    g_raisedCodes.clear();
    g_stKernelServices.pfnRaiseSystemMessage = RecordAndRaise;
  }
  ASSERT_TRUE(waitFor([&] { return server->Requests() > 2; }));
  EXPECT_FALSE(showing());
  server.reset();
  // A reply time-out of 1.5 s (the project's default) passes before the message.
  EXPECT_TRUE(waitFor(showing)) << "no-response message shown";
  EXPECT_GE(RaisedCount(10000), 1);
  EXPECT_EQ(RaisedCount(10001), 0);
  Drain(pty.MasterFd());
  server = std::make_unique<hmi::test::ModbusRtuServer>(pty.MasterFd(), 1);
  EXPECT_TRUE(waitFor([&] { return !showing(); })) << "the message goes once the server answers";
  EXPECT_GE(RaisedCount(10100), 1);
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}

namespace {

constexpr BYTE kBarColour = 12;
constexpr BYTE kCurveColour = 13;

// The frame buffer's pixel as the window shows it.
BYTE ShownPixel(hmi::shell::CAnimDoc& doc, INT x, INT y) {
  std::lock_guard lock(doc.Screen().Lock());
  return *doc.Screen().Bitmap().PixelAddress(x, y);
}

INT CountShown(hmi::shell::CAnimDoc& doc, INT l, INT t, INT r, INT b, BYTE colour) {
  std::lock_guard lock(doc.Screen().Lock());
  INT n = 0;
  for (INT y = t; y <= b; ++y)
    for (INT x = l; x <= r; ++x) n += *doc.Screen().Bitmap().PixelAddress(x, y) == colour;
  return n;
}

}  // namespace

TEST_F(EmulatorRunTest, BarGraphAndTrendFollowHoldingRegistersOfAModbusServer) {
  {
    CKDDoc project;
    project.SetTitle("run.qpj");
    project.m_plcTypeId = 4;
    project.m_plcDataBits = 1;
    project.m_plcStation = 1;
    project.SetWindowExists(10, 1);
    project.SetWindowName(10, "Run");
    // An upward bar over register 1 (0 to 100) in 20..119.
    project.m_windowObjects[10].AddTail(MakeRegisterBar(kBarColour));
    // A continuous trend of register 2 (0 to 100), sampled every second, 10 points.
    CPartObject* trend = compilertest::MakePart(hmi::kTrendDisplay, CRect(100, 20, 280, 119));
    trend->m_addrDevice[0] = 5;
    trend->m_addrText[0] = "2";
    trend->m_addrWords[0] = 1;
    trend->m_paramA = 1;
    trend->m_paramB = 10;
    trend->m_keyFunction = 0;
    trend->m_option = 1;
    trend->m_textColor[0] = kCurveColour;
    trend->m_fontSize[0] = 1;
    trend->m_channelA[0] = 0;
    trend->m_channelB[0] = 100;
    project.m_windowObjects[10].AddTail(trend);
    CProjectCompiler compiler(project, environment_);
    compiler.SetProjectPath(CString(dir_ + "/run.qpj"));
    ASSERT_TRUE(compiler.Run());
    ASSERT_EQ(compiler.GetErrorCount(), 0);
  }
  hmi::test::PtyPair pty;
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_registers[0] = 50;
    server.Map()->tab_registers[1] = 20;
  }
  StartOnline();
  auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
  // Value 50 of 0 to 100 over rows 20 to 119: filled from row 70 down.
  ASSERT_TRUE(waitFor([&] { return ShownPixel(*doc_, 40, 72) == kBarColour; })) << "the bar shows register 1";
  EXPECT_NE(ShownPixel(*doc_, 40, 68), kBarColour);
  // Two samples of 20 draw a line at row 119 - 20 x 99 / 100 = 100 from the left edge.
  ASSERT_TRUE(waitFor([&] { return ShownPixel(*doc_, 101, 100) == kCurveColour; })) << "the trend draws register 2";
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_registers[0] = 90;
    server.Map()->tab_registers[1] = 80;
  }
  EXPECT_TRUE(waitFor([&] { return ShownPixel(*doc_, 40, 32) == kBarColour; })) << "the bar follows the register";
  // A later sample of 80 lies at row 119 - 80 x 99 / 100 = 40.
  EXPECT_TRUE(waitFor([&] { return CountShown(*doc_, 100, 38, 280, 42, kCurveColour) > 0; }))
      << "the trend follows the register";
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}
