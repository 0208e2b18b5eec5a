// The emulator's print commands on a compiled project, off-line: a window as
// the table of its objects and as a picture to PDF files, a window and the
// screen to ".bmp" files, and the Page Setup written to the settings file.
// One page of each PDF goes to the artifacts folder as a PNG.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/shell/animdoc.h"
#include "emulator/shell/animview.h"
#include "emulator/shell/mainframe.h"
#include "emulator/shell/orvixapp.h"
#include "emulator/shell/orvixids.h"
#include "emulator/shell/printids.h"
#include "emulator/shell/printlayout.h"
#include "platform/base/profile.h"
#include "platform/gdi/cprinterdc.h"
#include "platform/test/commandoutput.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/listbox.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/uihooks.h"
#include "tests/emulator/shell/emulatorproject.h"

using hmi::shell::CAnimView;
using hmi::shell::CMainFrame;
using hmi::shell::COrvixApp;
using hmi::shell::IDC_PW_IMAGE;
using hmi::shell::IDC_PW_LIST;
using hmi::shell::IDC_PW_TABLE;
using hmi::shell::IDC_PS_DATE;
using hmi::shell::IDC_PS_LEFT;
using hmi::shell::IDC_ES_ALARM_BAR;
using hmi::shell::IDC_ES_ALL_OBJECTS;
using hmi::shell::IDC_ES_MODE;
using hmi::shell::IDC_ES_RECIPE_TRANSFER;


namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using hmi::test::CommandOutput;

class OrvixPrintTest : public hmi::test::EmulatorProjectTest {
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

  void Start() {
    WritePrivateProfileString("EMULATOR", "MODE", "0", "Kovani.ini");
    app_ = std::make_unique<COrvixApp>();
    app_->m_lpCmdLine = commandLine_;
    ASSERT_TRUE(app_->InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    view_ = dynamic_cast<CAnimView*>(frame->GetActiveView());
    ASSERT_NE(view_, nullptr);
    // The base window is open once the kernel has drawn it.
    bool open = false;
    for (int i = 0; i < 3000 && !open; ++i) {
      QCoreApplication::processEvents();
      std::lock_guard lock(KernelLock());
      open = IsWindowOpen(10);
      if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(open);
  }

  // The Print Window dialog's script: the base window in the mode given.
  void ChooseBaseWindow(hmi::test::UiScript& ui, bool table) {
    ui.Dialog("IDD_PRINT_WINDOW")
        .Check(table ? IDC_PW_TABLE : IDC_PW_IMAGE)
        .Then([](CDialog& d) {
          auto* list = static_cast<CListBox*>(d.GetDlgItem(IDC_PW_LIST));
          ASSERT_NE(list, nullptr);
          int base = -1;
          for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            if (std::string(LPCTSTR(text)).rfind("Base Window 10 (", 0) == 0) base = i;
          }
          ASSERT_GE(base, 0);
          list->SetCurSel(base);
        })
        .Ok();
  }

  // Page 1 of the PDF as a PNG in the artifacts folder.
  QImage KeepPage(const std::string& pdf, const std::string& name) {
    const std::string folder = oldDir_ + "/artifacts";
    std::filesystem::create_directories(folder);
    CommandOutput("pdftoppm -png -r 50 -f 1 -l 1 -singlefile '" + pdf + "' '" + folder + "/" + name + "'");
    return QImage(QString::fromStdString(folder + "/" + name + ".png"));
  }
  static int DarkPixels(const QImage& page) {
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    return dark;
  }

  char commandLine_[64] = "-ma -c0 -b4 -frun.qob";
  std::unique_ptr<COrvixApp> app_;
  CAnimView* view_ = nullptr;
};

bool HavePoppler() { return !CommandOutput("command -v pdftoppm").empty(); }

// A page that keeps the flags and sizes its table cells are given.
class CellRecorder : public hmi::shell::CPrintLayout {
 public:
  using CPrintLayout::CPrintLayout;
  void PrintTableCell(hmi::shell::PrintTableSpec&, int, int, UINT flags, int size, const char*, ...) override {
    cells.emplace_back(flags, size);
  }
  std::vector<std::pair<UINT, int>> cells;
};

TEST_F(OrvixPrintTest, PrintsAWindowAsTableAndPictureToPdfAndBmp) {
  CompileProject(true, true);
  Start();
  const std::string table = dir_ + "/table.pdf";
  const std::string picture = dir_ + "/picture.pdf";
  const std::string bmp = dir_ + "/window.bmp";
  {
    hmi::test::UiScript ui;
    ChooseBaseWindow(ui, true);
    ui.PrintDialog(table.c_str());
    view_->OnCmdMsg(hmi::shell::ID_PRINT_WINDOW, int(CN_COMMAND), nullptr, nullptr);
    ui.Verify();
  }
  EXPECT_EQ(ReadAll(table).substr(0, 4), "%PDF");
  {
    // Every cell of the three objects' rows is bold and left-aligned at 12
    // points, never underlined or struck out.
    CPrinterDC dc(72, QPageSize::A4);
    dc.SetPreview(true);
    dc.StartDoc("cells");
    dc.StartPage();
    CellRecorder page(CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)), &dc, MM_ANISOTROPIC);
    view_->PrintTablePage(page, 1);
    EXPECT_EQ(page.cells, (std::vector<std::pair<UINT, int>>(18, {hmi::shell::kPrintBold | hmi::shell::kPrintLeft, 12})));
  }
  char mode[8] = {};
  GetPrivateProfileString("Printer", "Mode", "", mode, sizeof mode, "Kovani.ini");
  EXPECT_STREQ(mode, "1");
  {
    hmi::test::UiScript ui;
    ChooseBaseWindow(ui, false);
    ui.PrintDialog(picture.c_str());
    view_->OnCmdMsg(hmi::shell::ID_PRINT_WINDOW, int(CN_COMMAND), nullptr, nullptr);
    ui.Verify();
  }
  EXPECT_EQ(ReadAll(picture).substr(0, 4), "%PDF");
  {
    hmi::test::UiScript ui;
    ui.Dialog("IDD_PRINT_WINDOW")
        .Then([](CDialog& d) { EXPECT_FALSE(d.GetDlgItem(IDC_PW_TABLE)->IsWindowEnabled()); })
        .Ok();
    ui.FileDialog(bmp.c_str());
    view_->OnCmdMsg(hmi::shell::ID_PRINT_WINDOW_FILE, int(CN_COMMAND), nullptr, nullptr);
    ui.Verify();
  }
  const std::string b = ReadAll(bmp);
  ASSERT_GE(b.size(), 1078u);
  EXPECT_EQ(b.substr(0, 2), "BM");
  const int width = GetScreenWidth(), height = GetScreenHeight();
  EXPECT_EQ(b.size(), 1078u + size_t((width + 3) & ~3) * size_t(height));

  if (!HavePoppler()) GTEST_SKIP() << "pdftoppm is not installed";
  // The page must not be blank, and its texts are text in the file.
  EXPECT_GT(DarkPixels(KeepPage(table, "print_window_table")), 500);
  EXPECT_GT(DarkPixels(KeepPage(picture, "print_window_picture")), 500);
  EXPECT_NE(CommandOutput("pdftotext -f 1 -l 1 '" + table + "' -").find("Window 10 Object Information -1/1"),
            std::string::npos);
  EXPECT_NE(CommandOutput("pdftotext -f 1 -l 1 '" + picture + "' -").find("Window 10"), std::string::npos);
}

TEST_F(OrvixPrintTest, ScreenToFileAndPageSetupWriteTheirFiles) {
  CompileProject(true, true);
  Start();
  const std::string bmp = dir_ + "/screen.bmp";
  {
    hmi::test::UiScript ui;
    ui.FileDialog(bmp.c_str());
    view_->OnCmdMsg(hmi::shell::ID_PRINT_SCREEN_FILE, int(CN_COMMAND), nullptr, nullptr);
    ui.Verify();
    EXPECT_EQ(ui.FileFilters().back(), "Bitmap file(*.bmp)|*.bmp||");
  }
  EXPECT_EQ(ReadAll(bmp).size(), 1078u + size_t((GetScreenWidth() + 3) & ~3) * size_t(GetScreenHeight()));
  {
    hmi::test::UiScript ui;
    ui.Dialog("IDD_EMULATOR_PAGE_SETUP").Type(IDC_PS_LEFT, "0.75").Check(IDC_PS_DATE).Ok();
    view_->OnCmdMsg(hmi::shell::ID_PAGE_SETUP, int(CN_COMMAND), nullptr, nullptr);
    ui.Verify();
  }
  char text[32] = {};
  GetPrivateProfileString("Printer640", "Left", "", text, sizeof text, "Kovani.ini");
  EXPECT_STREQ(text, "0.75");
  GetPrivateProfileString("Printer", "m_h_date", "", text, sizeof text, "Kovani.ini");
  EXPECT_STREQ(text, "1");
  EXPECT_EQ(view_->PrintSettings().left, 0.75);
}

// A picture or PDF file that cannot be written whole (the disk fills midway,
// the folder takes no new file) is reported, and the file that was there
// stays as it was, with nothing left beside it.
TEST_F(OrvixPrintTest, PrintingToAFileThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
  CompileProject(true, true);
  Start();
  enum Script { kScreenFile, kWindowFile, kWindowTable, kScreen };
  struct Case {
    const char* name;
    UINT command;
    Script script;
    const char* file;
    bool underAFile;
    const char* message;  // null: "Cannot write the file <path>."
    const char* typed;    // null: the file's own name
  };
  // A name typed in another case or without its extension is the old file.
  const Case cases[] = {
      {"screen to file", hmi::shell::ID_PRINT_SCREEN_FILE, kScreenFile, "old.bmp", false,
       "Cannot write the file (screen 0).", "OLD"},
      {"window to file", hmi::shell::ID_PRINT_WINDOW_FILE, kWindowFile, "old.bmp", false,
       "Cannot write the file (window 10).", nullptr},
      {"window table to PDF", hmi::shell::ID_PRINT_WINDOW, kWindowTable, "old.pdf", false, nullptr, "Old.PDF"},
      {"screen to PDF in no folder", hmi::shell::ID_PRINT_SCREEN, kScreen, "old.pdf", true, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = hmi::test::MakeTempDir("printfail");
    const std::string path =
        c.underAFile ? hmi::test::PathUnderAFile(folder, c.file) : folder + "/" + c.file;
    if (!c.underAFile) hmi::test::WriteTempFile(std::string("printfail/") + c.file, "the old file");
    const auto files = std::distance(std::filesystem::directory_iterator(folder), {});
    {
      hmi::test::UiScript ui;
      if (c.script == kWindowFile || c.script == kWindowTable) ChooseBaseWindow(ui, c.script == kWindowTable);
      const std::string typed = c.typed ? folder + "/" + c.typed : path;
      if (c.script == kScreenFile || c.script == kWindowFile) ui.FileDialog(typed.c_str());
      else ui.PrintDialog(typed.c_str());
      if (!c.underAFile)
        ui.MessageBox((std::string(c.file) + " already exists.\nDo you want to replace it?").c_str(), IDYES);
      ui.MessageBox(c.message ? c.message : ("Cannot write the file " + path + ".").c_str());
      // The disk is full for the picture or the PDF only.
      std::unique_ptr<hmi::test::ScopedFileSizeLimit> full;
      if (!c.underAFile) full = std::make_unique<hmi::test::ScopedFileSizeLimit>(4096);
      view_->OnCmdMsg(c.command, int(CN_COMMAND), nullptr, nullptr);
      full.reset();
      ui.Verify();
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), files);
    if (!c.underAFile) EXPECT_TRUE(ReadAll(path) == "the old file") << ReadAll(path).size() << " bytes";
  }
}

TEST_F(OrvixPrintTest, EmulatorSettingWritesEveryBoxToItsOwnKey) {
  CompileProject(true, true);
  WritePrivateProfileString("EMULATOR", "recipe_transfer", "1", "Kovani.ini");
  Start();
  EXPECT_EQ(view_->Settings().Get("recipe_transfer"), 1);
  {
    hmi::test::UiScript ui;
    ui.Dialog("IDD_EMULATOR_SETTING")
        .Then([](CDialog& d) {
          // The stored mode (0 in this run) and the flags fill the boxes.
          EXPECT_FALSE(static_cast<CButton*>(d.GetDlgItem(IDC_ES_MODE))->GetCheck());
          EXPECT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_ES_RECIPE_TRANSFER))->GetCheck());
          EXPECT_FALSE(static_cast<CButton*>(d.GetDlgItem(IDC_ES_ALARM_BAR))->GetCheck());
          EXPECT_TRUE(static_cast<CButton*>(d.GetDlgItem(188))->GetCheck());
        })
        .Check(IDC_ES_ALARM_BAR)
        .Check(IDC_ES_RECIPE_TRANSFER, false)
        .Check(188, false)
        .Check(IDC_ES_ALL_OBJECTS)
        .Ok();
    // The command has its handler, so its menu item is enabled.
    EXPECT_TRUE(view_->OnCmdMsg(hmi::shell::ID_EMULATOR_SETTING, int(CN_COMMAND), nullptr, nullptr));
    ui.Verify();
  }
  auto stored = [](const char* key) {
    char text[8] = {};
    GetPrivateProfileString("EMULATOR", key, "?", text, sizeof text, "Kovani.ini");
    return std::string(text);
  };
  EXPECT_EQ(stored("alarm_bar"), "1");
  EXPECT_EQ(stored("recipe_transfer"), "0");
  EXPECT_EQ(stored("m_offline_write"), "0");
  EXPECT_EQ(stored("all_object"), "1");
  EXPECT_EQ(stored("bit_lamp"), "0");
  EXPECT_EQ(stored("MODE"), "0");
  EXPECT_EQ(view_->Settings().Get("alarm_bar"), 1);
  EXPECT_EQ(view_->Settings().Get("recipe_transfer"), 0);
  // Cancel keeps nothing.
  {
    hmi::test::UiScript ui;
    ui.Dialog("IDD_EMULATOR_SETTING").Check(IDC_ES_ALARM_BAR, false).Cancel();
    view_->OnCmdMsg(hmi::shell::ID_EMULATOR_SETTING, int(CN_COMMAND), nullptr, nullptr);
    ui.Verify();
  }
  EXPECT_EQ(stored("alarm_bar"), "1");
  EXPECT_EQ(view_->Settings().Get("alarm_bar"), 1);
}

}  // namespace
