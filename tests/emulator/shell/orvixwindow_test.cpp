// The emulator program's window on a compiled project, off-line: the
// application starts as the launcher starts it, the window shows the
// kernel's frame buffer pixel for pixel, a press on the set bit lights the
// lamp on its coil, the status panes follow the pointer, and closing the
// main window runs the close sequence. Pictures go to the artifacts folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "emulator/comm/panellink.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/shell/animdoc.h"
#include "emulator/shell/animview.h"
#include "emulator/shell/mainframe.h"
#include "emulator/shell/orvixapp.h"
#include "emulator/shell/orvixids.h"
#include "emulator/shell/printids.h"
#include "emulator/shell/screenroad.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/test/ptypair.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/uihooks.h"
#include <cstring>
#include "tests/emulator/shell/emulatorproject.h"

using hmi::shell::CAnimDoc;
using hmi::shell::CAnimView;
using hmi::shell::CMainFrame;
using hmi::shell::COrvixApp;

namespace {

class OrvixWindowTest : public hmi::test::EmulatorProjectTest {
 protected:
  void TearDown() override {
    if (app_) {
      if (app_->m_pMainWnd) app_->m_pMainWnd->OnClose();
      hmi::ui::DeletePendingObjects();
      app_->ExitInstance();
      app_.reset();
    }
    EmulatorProjectTest::TearDown();
  }

  void Start(const char* mode) {
    WritePrivateProfileString("EMULATOR", "MODE", mode, "Kovani.ini");
    app_ = std::make_unique<COrvixApp>();
    app_->m_lpCmdLine = commandLine_;
    ASSERT_TRUE(app_->InitInstance());
    frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame_, nullptr);
    view_ = dynamic_cast<CAnimView*>(frame_->GetActiveView());
    ASSERT_NE(view_, nullptr);
    doc_ = view_->GetAnimDoc();
  }

  // Runs the event loop until the condition holds (at most 30 s).
  bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 3000; ++i) {
      QCoreApplication::processEvents();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The panel's pixels of the window as colours of the off-screen bitmap.
  int Mismatches(const QImage& shown, CPoint origin) {
    std::lock_guard kernel(KernelLock());
    std::lock_guard lock(doc_->Screen().Lock());
    const hmi::shell::CDIB& bitmap = doc_->Screen().Bitmap();
    int wrong = 0;
    for (INT y = 0; y < GetScreenHeight(); ++y)
      for (INT x = 0; x < GetScreenWidth(); ++x) {
        const BYTE index = *ScreenPixelAddress(x, y);
        const COLORREF c = bitmap.ColorOf(index);
        const QRgb want = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        wrong += *bitmap.PixelAddress(x, y) != index || shown.pixel(origin.x + x, origin.y + y) != want;
      }
    return wrong;
  }

  // Pictures go to artifacts/ of the folder the test started in (the build tree).
  void SaveArtifact(const QImage& image, const std::string& name) {
    std::filesystem::create_directories(oldDir_ + "/artifacts");
    image.save(QString::fromStdString(oldDir_ + "/artifacts/" + name), "PNG");
  }

  QImage Lamp(const QImage& shown) { return shown.copy(200, 20, 101, 41); }

  char commandLine_[64] = "-ma -c0 -b4 -frun.qob";
  std::unique_ptr<COrvixApp> app_;
  CMainFrame* frame_ = nullptr;
  CAnimView* view_ = nullptr;
  CAnimDoc* doc_ = nullptr;
};

}  // namespace

TEST_F(OrvixWindowTest, ShowsTheKernelScreenTakesATouchAndClosesInOrder) {
  CompileProject(true, true);
  Start("0");
  EXPECT_EQ(app_->BezelMode(), 0);
  EXPECT_TRUE(frame_->HasStatusBars());
  EXPECT_TRUE(view_->HasMenuBar());
  EXPECT_EQ(frame_->MainWindow()->windowTitle().toStdString(), "Orvix  2.1   -   run.qob    -   off-line");
  EXPECT_EQ(view_->GetQWidget()->width(), 641);
  EXPECT_EQ(frame_->MainWindow()->width(), 641) << "the status panes do not widen the window";
  // The second status bar (its row below the first) keeps its first pane,
  // where the boot-ROM notice shows, whole; the panes at the far end are cut.
  QStatusBar* info = nullptr;
  for (QStatusBar* bar : frame_->MainWindow()->findChildren<QStatusBar*>())
    if (qobject_cast<QToolBar*>(bar->parentWidget())) info = bar;
  ASSERT_NE(info, nullptr);
  const QList<QLabel*> infoPanes = info->findChildren<QLabel*>();
  ASSERT_EQ(infoPanes.size(), 4);
  EXPECT_EQ(infoPanes[0]->width(), 282);
  EXPECT_GT(infoPanes[1]->mapTo(info, QPoint(infoPanes[1]->width(), 0)).x(), info->width());

  // The first frame of the kernel: the rectangle's outline and the lamp's "Off".
  ASSERT_TRUE(WaitFor([&] {
    if (!KernelStarted()) return false;
    std::lock_guard lock(doc_->Screen().Lock());
    return *doc_->Screen().Bitmap().PixelAddress(40, 80) == 9;
  }));
  QImage shown;
  ASSERT_TRUE(WaitFor([&] {
    shown = hmi::test::GrabWindow(*view_);
    return Mismatches(shown, CPoint(0, 0)) == 0;
  })) << "the window shows the frame buffer";
  SaveArtifact(shown, "orvix_offscreen.png");
  const QImage off = Lamp(shown);

  // A press and release on the set bit sets the coil; the lamp follows.
  hmi::test::MouseDown(*view_, CPoint(250, 100));
  hmi::test::MouseUp(*view_, CPoint(250, 100));
  ASSERT_TRUE(WaitFor([&] {
    shown = hmi::test::GrabWindow(*view_);
    return Lamp(shown) != off && Mismatches(shown, CPoint(0, 0)) == 0;
  })) << "the lamp turns on";
  SaveArtifact(shown, "orvix_offscreen_touched.png");

  // The pointer over the lamp: its window, type and place.
  hmi::test::MouseMove(*view_, CPoint(250, 40));
  EXPECT_EQ(std::string(frame_->GetStatusText(4)), "BitLamp");   // the object's own type text
  EXPECT_EQ(std::string(frame_->GetStatusText(5)), "X:200");
  EXPECT_EQ(std::string(frame_->GetStatusText(7)), "W:101");
  EXPECT_EQ(std::string(frame_->GetStatusText(9)), "250,40");
  EXPECT_EQ(std::string(frame_->GetStatusText(2)), "OI:2/3");
  hmi::test::MouseMove(*view_, CPoint(600, 400));
  EXPECT_EQ(std::string(frame_->GetStatusText(2)), "OI:");
  EXPECT_EQ(std::string(frame_->GetInfoText(1)), "No Information");

  // With a menu bar the popup holds the separator and the touchable objects
  // under the point.
  const std::vector<hmi::shell::PopupItem> items = view_->PopupItems(CPoint(250, 100));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].nFlags, UINT(MF_SEPARATOR));
  EXPECT_EQ(items[1].nId, hmi::shell::ID_DATA_MONITOR);

  // System Resource opens once and shows the capacities.
  frame_->OnCmdMsg(hmi::shell::ID_SYSTEM_RESOURCE, int(CN_COMMAND), nullptr, nullptr);
  ASSERT_TRUE(view_->SystemResource().m_bOpen);
  CString text;
  view_->SystemResource().GetDlgItemText(hmi::shell::IDC_RES_SECOND_TIMERS, text);
  EXPECT_TRUE(std::string(text).ends_with("/500")) << text;
  view_->SystemResource().OnOK();
  EXPECT_FALSE(view_->SystemResource().m_bOpen);

  // Closing the main window stops the kernel and writes the memories.
  frame_->OnClose();
  EXPECT_EQ(KernelRunning, 0);
  EXPECT_FALSE(doc_->CommObject()->IsComPortOpen());
  hmi::ui::DeletePendingObjects();
  EXPECT_EQ(app_->m_pMainWnd, nullptr);
}

TEST_F(OrvixWindowTest, BezelModeShowsTheScreenInsideThePictureAndMovesByItsEdge) {
  CompileProject();
  // A bezel picture of a 640 x 480 panel: 60 pixels of grey around the screen.
  hmi::shell::CDIB bezel;
  ASSERT_TRUE(bezel.Create(760, 600, 0));
  bezel.Fill(133);
  ASSERT_TRUE(bezel.SavePath("HX70.bmp"));
  Start("1");
  EXPECT_EQ(app_->BezelMode(), 1);
  EXPECT_FALSE(frame_->HasStatusBars());
  EXPECT_FALSE(view_->HasMenuBar());
  EXPECT_EQ(view_->ViewMode(), 0);
  EXPECT_EQ(view_->Placement().ptBezel, CPoint(60, 60));
  EXPECT_EQ(view_->ToPanel(CPoint(60, 60)), CPoint(0, 0));
  QImage shown;
  ASSERT_TRUE(WaitFor([&] {
    shown = hmi::test::GrabWindow(*view_);
    return KernelStarted() && Mismatches(shown, CPoint(60, 60)) == 0;
  }));
  EXPECT_EQ(shown.size(), QSize(760, 600));
  const COLORREF edge = bezel.ColorOf(133);
  EXPECT_EQ(shown.pixel(5, 5), qRgb(GetRValue(edge), GetGValue(edge), GetBValue(edge)));
  SaveArtifact(shown, "orvix_bezel.png");
  // The bezel popup offers the whole command list.
  EXPECT_GT(view_->PopupItems(CPoint(-10, -10)).size(), 20u);
}

// A bezel picture that is missing, or smaller than the panel's screen
// (which would stand outside it), gives the plain window.
TEST_F(OrvixWindowTest, AMissingOrTooSmallBezelPictureFallsBackToThePlainWindow) {
  CompileProject();
  const CSize pictures[] = {{0, 0}, {639, 600}, {760, 479}, {320, 240}};
  for (const CSize& size : pictures) {
    SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
    std::remove("HX70.bmp");
    hmi::shell::CDIB bezel;
    if (size.cx > 0) ASSERT_TRUE(bezel.Create(size.cx, size.cy, 0) && bezel.SavePath("HX70.bmp"));
    Start("1");
    EXPECT_EQ(app_->BezelMode(), 0);
    EXPECT_TRUE(view_->HasMenuBar());
    EXPECT_FALSE(view_->Placement().bBezel);
    EXPECT_EQ(view_->ToPanel(CPoint(5, 5)), CPoint(5, 5));
    TearDown();
  }
}

// Help in the view's popup and Help Topics in the frame's menu show the help
// file; without one the user is told.
TEST_F(OrvixWindowTest, HelpCommandsShowTheHelpFile) {
  CompileProject();
  Start("0");
  const std::string help = dir_ + "/Orvix.html";
  app_->m_pszHelpFilePath = help.c_str();
  hmi::test::UiScript ui;  // answers the message box; any other box fails
  std::vector<std::string> shown;
  hmi::ui::Hooks().showFile = [&shown](LPCTSTR path) {
    shown.emplace_back(path);
    return true;
  };
  const UINT commands[] = {hmi::shell::ID_EMULATOR_HELP, hmi::shell::ID_HELP_TOPICS};
  for (UINT id : commands) {
    CCmdUI state;
    state.m_nID = id;
    state.DoUpdate(frame_, TRUE);
    EXPECT_TRUE(state.m_enabled) << id;
  }
  ui.MessageBox(("Cannot show the help file " + help + ".").c_str());
  frame_->OnCmdMsg(hmi::shell::ID_EMULATOR_HELP, int(CN_COMMAND), nullptr, nullptr);
  EXPECT_TRUE(shown.empty());
  std::ofstream(help) << "<html></html>";
  for (UINT id : commands) frame_->OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr);
  ui.Verify();
  EXPECT_EQ(shown, std::vector<std::string>(2, help));
  app_->m_pszHelpFilePath = nullptr;
}

TEST_F(OrvixWindowTest, WithoutTheLaunchersSwitchesThereIsNoWindow) {
  std::string shown;
  hmi::ui::Hooks().messageBox = [&](LPCTSTR text, LPCTSTR, UINT) {
    shown = text;
    return IDOK;
  };
  std::strcpy(commandLine_, "-ma -c0 -b4");
  WritePrivateProfileString("EMULATOR", "MODE", "0", "Kovani.ini");
  app_ = std::make_unique<COrvixApp>();
  app_->m_lpCmdLine = commandLine_;
  EXPECT_FALSE(app_->InitInstance());
  hmi::ui::Hooks().messageBox = nullptr;
  hmi::ui::DeletePendingObjects();
  EXPECT_EQ(shown, "Orvix MUST running from Kovani or Kaldor.");
  EXPECT_EQ(app_->m_pMainWnd, nullptr);
}

// An object file that cannot be opened, after a run in the same process:
// the user is told which and why, then the idle window opens with no window
// of the kernel open (the run's windows lay in pools that went with it), and
// it closes as the run did.
TEST_F(OrvixWindowTest, AnObjectFileThatCannotBeOpenedIsReportedBeforeTheIdleWindow) {
  CompileProject();
  Start("0");
  ASSERT_TRUE(WaitFor([] { return KernelStarted(); }));
  TearDown();  // the run's close, and the kernel's pools freed
  std::strcpy(commandLine_, "-ma -c0 -b4 -fmissing.qob");
  hmi::test::UiScript ui;
  ui.MessageBox("Open missing.qob Error: No such file or directory");
  Start("0");
  ui.Verify();
  EXPECT_EQ(KernelRunning, 0);
  EXPECT_TRUE(frame_->HasStatusBars());
  INT open[8];
  EXPECT_EQ(GetOpenWindows(open, 8), 0);
}

namespace {

// A port object that records the end of the process instead of ending it.
class RecordedEndLink : public CPanelLink {
 public:
  using CPanelLink::CPanelLink;
  std::atomic<int> endStatus{-1};

 protected:
  void EndProcess(int status) override { endStatus = status; }
};

// The program on-line on a pseudo-terminal whose far end goes, as a pulled
// adapter, after the session changed both memories and printed the screen.
class OrvixLostLineEndTest : public OrvixWindowTest {
 protected:
  void SetUp() override {
    OrvixWindowTest::SetUp();
    tmp_ = dir_ + "/tmp";
    std::filesystem::create_directories(tmp_);
    oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", tmp_.c_str(), 1);
    CompileModbusProject([](CKDDoc& project) { project.m_windowObjects[10].AddTail(MakeRegisterBar(12)); });
    CAnimDoc::SetPortMaker([this] {
      auto link = std::make_unique<RecordedEndLink>(nullptr, 1025);
      link_ = link.get();
      return link;
    });
  }
  void TearDown() override {
    hmi::ui::Hooks().messageBox = nullptr;
    OrvixWindowTest::TearDown();
    CAnimDoc::SetPortMaker(nullptr);
    if (oldTmp_.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp_.c_str(), 1);
  }

  // Runs on-line until the program has ended after the line was lost (the
  // boxes it showed meanwhile in boxes_); `spoil` runs just before the line
  // goes. The recipe cell 7 the session changed is in cell_.
  void RunUntilTheLineIsLost(const std::function<void()>& spoil) {
    hmi::test::PtyPair pty;
    pty.AttachAsCom(1);
    std::strcpy(commandLine_, "-md -c0 -b0 -frun.qob");
    Start("0");
    ASSERT_TRUE(WaitFor([&] { return !pty.Read(1, 1).empty(); })) << "no request went out";
    {
      std::lock_guard kernel(KernelLock());
      RecipeStoreWord(7, 0x1234);
      BatteryMemory[1000] = 0x5A;
      cell_.assign(reinterpret_cast<const char*>(RecipeMemoryBytes()) + 7 * 4, 4);
    }
    {
      hmi::test::UiScript ui;
      ui.PrintDialog((dir_ + "/screen.pdf").c_str());
      view_->OnCmdMsg(hmi::shell::ID_PRINT_SCREEN, int(CN_COMMAND), nullptr, nullptr);
      ui.Verify();
    }
    ASSERT_EQ(PrintPictures().size(), 1u) << "the print job left no picture to remove";
    hmi::ui::Hooks().messageBox = [this](LPCTSTR text, LPCTSTR, UINT) {
      boxes_.emplace_back(hmi::ShownText(text));  // as the box shows it
      return IDOK;
    };
    spoil();
    pty.HangUp();
    ASSERT_TRUE(WaitFor([&] { return link_->endStatus != -1; })) << "the program did not end";
    EXPECT_EQ(link_->endStatus, 1);
  }
  // The print pictures left in the temporary folder.
  std::vector<std::string> PrintPictures() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tmp_))
      if (entry.path().filename().string().starts_with("Vorena")) names.push_back(entry.path().string());
    return names;
  }

  RecordedEndLink* link_ = nullptr;
  std::vector<std::string> boxes_;
  std::string cell_;
  std::string tmp_, oldTmp_;
};

}  // namespace

// The lost line's end keeps what a close keeps without the device: both
// memories in their files, and no print picture left behind.
TEST_F(OrvixLostLineEndTest, KeepsTheMemoriesAndLeavesNoPrintPicture) {
  RunUntilTheLineIsLost([] {});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].rfind("Error 5: ", 0), 0u) << boxes_[0];
  EXPECT_EQ(boxes_[0].find("Cannot write"), std::string::npos) << boxes_[0];
  const std::string recipe = hmi::test::ReadFileBytes(kRecipeFileName);
  const std::string battery = hmi::test::ReadFileBytes(kBatteryFileName);
  ASSERT_EQ(recipe.size(), size_t(kRecipeMemorySize));
  ASSERT_EQ(battery.size(), size_t(kBatteryMemorySize));
  EXPECT_EQ(recipe.substr(7 * 4, 4), cell_);
  EXPECT_NE(cell_.substr(0, 2), std::string(2, '\0'));
  EXPECT_EQ(battery[1000], '\x5A');
  EXPECT_EQ(PrintPictures(), std::vector<std::string>{});
}

// Memories that cannot be written are named in the lost line's one box, and
// their files keep their old content whole.
TEST_F(OrvixLostLineEndTest, MemoriesThatCannotBeWrittenJoinTheOneBox) {
  const std::string oldRecipe(kRecipeMemorySize, '\x11'), oldBattery(kBatteryMemorySize, '\x22');
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(kRecipeFileName, oldRecipe));
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(kBatteryFileName, oldBattery));
  {
    // A disk that fills as the line goes.
    std::optional<hmi::test::ScopedFileSizeLimit> full;
    RunUntilTheLineIsLost([&] { full.emplace(65536); });
  }
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].rfind("Error 5: ", 0), 0u) << boxes_[0];
  const std::string folder = std::filesystem::current_path().string();
  EXPECT_TRUE(boxes_[0].ends_with("\r\nCannot write the file " + folder + "/" + kRecipeFileName +
                                  ".\nCannot write the file " + folder + "/" + kBatteryFileName + "."))
      << boxes_[0];
  EXPECT_TRUE(hmi::test::ReadFileBytes(kRecipeFileName) == oldRecipe);
  EXPECT_TRUE(hmi::test::ReadFileBytes(kBatteryFileName) == oldBattery);
  EXPECT_EQ(PrintPictures(), std::vector<std::string>{});
}
