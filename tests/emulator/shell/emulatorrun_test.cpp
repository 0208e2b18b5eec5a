// The emulator's document on a project built by the editor's code and
// compiled by the project compiler: started off-line as the launcher starts
// it, it runs the kernel over the real link, and the off-screen bitmap the
// window shows holds the kernel's screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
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
#include "emulator/shell/animdoc.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/test/test_env.h"
#include "tests/editor/compiler/compilertestsupport.h"

namespace {

class EmulatorRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir_ = cwd;
    dir_ = hmi::test::MakeTempDir("EmulatorRun");
    const std::string source = hmi::test::SourceDir();
    const char* names[3] = {"ASCFONT.8", "ASCFONT.16", "ASCFONT.24"};
    for (int f = 0; f < 3; ++f) {
      const std::string path = source + "/data/" + names[f];
      ASSERT_TRUE(fonts_[size_t(f)].Open(path.c_str(), CFile::modeRead)) << path;
      environment_.asciiFonts[size_t(f)] = &fonts_[size_t(f)];
    }
    environment_.startDir = CString(dir_);
    LoadPlcTables(plcTypes_, plcDefaults_, CString((source + "/data").c_str()));
    environment_.plcTypes = &plcTypes_;
    const hmi::FileBytes types = hmi::ReadWholeFile(hmi::JoinPath(source, "data/PLCType.plb"), 1u << 20);
    ASSERT_EQ(types.status, hmi::FileBytes::kRead);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ASSERT_TRUE(hmi::WriteWholeFileAtomic("PLCType.plb", types.bytes));
  }
  void TearDown() override {
    doc_.reset();
    KernelRunning = 0;
    KernelFilesClose();
    PoolFreeAll();
    g_stKernelServices = KernelServices{};
    g_stLinkHooks = LinkHooks{};
    g_bOfflineSimulation = 0;
    SetKernelLink(nullptr);
    ASSERT_EQ(chdir(oldDir_.c_str()), 0);
  }

  // A one-window project with a rectangle (and a bit lamp on coil 17 when
  // `lamp`), compiled to run.qob.
  void CompileProject(bool lamp = false) {
    CKDDoc project;
    project.SetTitle("run.qpj");
    project.m_plcTypeId = 4;
    project.SetWindowExists(10, 1);
    project.SetWindowName(10, "Run");
    CDrawObject* rect = compilertest::MakeDrawing(hmi::kRectangle, CRect(40, 60, 140, 100));
    rect->m_penColor = 9;
    project.m_windowObjects[10].AddTail(rect);
    if (lamp) {
      project.m_plcDataBits = 1;
      project.m_plcStation = 1;  // 8 data bits, as Modbus RTU runs (a pseudo-terminal takes no other)
      CPartObject* part = compilertest::MakePart(hmi::kBitLamp, CRect(200, 20, 300, 60));
      part->m_hasText = 1;
      part->m_stateCount = 2;
      part->m_stateText[0] = "Off";
      part->m_stateText[1] = "On";
      part->m_fontSize = {1, 1};
      part->m_textColor = {9, 9};
      part->m_addrDevice[0] = 2;  // the PLC's coils
      part->m_addrText[0] = "17";
      part->m_style = 0;
      project.m_windowObjects[10].AddTail(part);
    }
    CProjectCompiler compiler(project, environment_);
    compiler.SetProjectPath(CString(dir_ + "/run.qpj"));
    ASSERT_TRUE(compiler.Run());
    ASSERT_EQ(compiler.GetErrorCount(), 0);
  }

  std::string oldDir_, dir_;
  std::array<CFile, 3> fonts_;
  CompileEnvironment environment_;
  CPLCTypeLIB plcTypes_;
  CPLCDefault plcDefaults_;
  std::unique_ptr<hmi::shell::CAnimDoc> doc_;
};

}  // namespace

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
  doc_ = std::make_unique<hmi::shell::CAnimDoc>();
  std::mutex m;
  std::condition_variable presented;
  int frames = 0;
  doc_->Screen().SetPresenter([&](const KernelRect&) {
    std::lock_guard lock(m);
    ++frames;
    presented.notify_all();
  });
  ASSERT_TRUE(doc_->StartUp(" -md -c0 -b2 -frun.qob"));
  EXPECT_EQ(g_bOfflineSimulation, 0);
  auto waitFor = [&](auto condition) {
    std::unique_lock lock(m);
    // Woken by each presented frame; a frame-less change is seen at the next tick.
    for (int tick = 0; tick < 300; ++tick) {
      lock.unlock();
      const bool done = condition();
      lock.lock();
      if (done) return true;
      presented.wait_for(lock, std::chrono::milliseconds(100));
    }
    return false;
  };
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
