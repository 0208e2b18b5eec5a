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

#include "editor/compiler/projectcompiler.h"
#include "editor/document/kddoc.h"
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

  // A one-window project with a filled rectangle, compiled to run.qob.
  void CompileProject() {
    CKDDoc project;
    project.SetTitle("run.qpj");
    project.m_plcTypeId = 4;
    project.SetWindowExists(10, 1);
    project.SetWindowName(10, "Run");
    CDrawObject* rect = compilertest::MakeDrawing(hmi::kRectangle, CRect(40, 60, 140, 100));
    rect->m_penColor = 9;
    project.m_windowObjects[10].AddTail(rect);
    CProjectCompiler compiler(project, environment_);
    compiler.SetProjectPath(CString(dir_ + "/run.qpj"));
    ASSERT_TRUE(compiler.Run());
    ASSERT_EQ(compiler.GetErrorCount(), 0);
  }

  std::string oldDir_, dir_;
  std::array<CFile, 3> fonts_;
  CompileEnvironment environment_;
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
