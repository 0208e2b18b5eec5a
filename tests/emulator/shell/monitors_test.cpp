// The emulator's monitors in the program's window: Data Monitors opened
// from the view (ten at most, each in its own slot), fed from the kernel's
// data changes through the refresh thread in batches on the user-interface
// thread; the Message Monitor's capture of the kernel's object events; the
// close of Search and the Message and PLC Monitors on leaving them.
//
// MonitorsXvfbTest runs the same window on a real X display (started by
// scripts/xvfb_emulator.sh with HMI_TEST_QPA=xcb), on-line against a Modbus
// RTU server, driven by xdotool: a Data Monitor shows each change of a
// polled register, Search finds the register's user and the part kind, the
// Message Monitor's rows show the lines of a stream of events as they come,
// the PLC Monitor lists the window's block and its requests, and Emulator
// Setting's boxes mark the objects of their types on the panel; every
// dialog's picture is kept in the artifacts folder.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWindow>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/shell/animdoc.h"
#include "emulator/shell/animview.h"
#include "emulator/shell/mainframe.h"
#include "emulator/shell/monitorids.h"
#include "emulator/shell/orvixapp.h"
#include "emulator/shell/orvixids.h"
#include "emulator/shell/printids.h"
#include "platform/base/profile.h"
#include "platform/test/ptypair.h"
#include "platform/test/uiscript.h"
#include "platform/ui/combobox.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/listbox.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/treectrl.h"
#include "platform/ui/uihooks.h"
#include "tests/emulator/shell/emulatorproject.h"
#include "tests/support/modbusserver.h"
#include "tests/support/xvfbwait.h"
#include "tools/xwdpicture/xwdimage.h"

using hmi::shell::CAnimView;
using hmi::shell::CDataMonitorDialog;
using hmi::shell::COrvixApp;

namespace {

class MonitorsTest : public hmi::test::EmulatorProjectTest {
 protected:
  void TearDown() override {
    CloseApp();
    EmulatorProjectTest::TearDown();
  }
  // Closes the main window (the document's close sequence) and ends the
  // application; an on-line test does it before its PLC goes.
  void CloseApp() {
    if (!app_) return;
    if (app_->m_pMainWnd) app_->m_pMainWnd->OnClose();
    hmi::ui::DeletePendingObjects();
    app_->ExitInstance();
    app_.reset();
    // The windows closed from their own handlers go now, not in the next
    // test, where their going would move the active window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void Start(const char* commandLine) {
    WritePrivateProfileString("EMULATOR", "MODE", "0", "Kovani.ini");
    std::snprintf(commandLine_, sizeof commandLine_, "%s", commandLine);
    app_ = std::make_unique<COrvixApp>();
    app_->m_lpCmdLine = commandLine_;
    ASSERT_TRUE(app_->InitInstance());
    auto* frame = dynamic_cast<hmi::shell::CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    view_ = dynamic_cast<CAnimView*>(frame->GetActiveView());
    ASSERT_NE(view_, nullptr);
  }

  // Runs the event loop until the condition holds (at most the virtual
  // display tests' deadline of a wait, 120 s unless HMI_XVFB_DEADLINE says).
  bool WaitFor(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(hmi::test::XvfbDeadlineSeconds());
    while (std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The rows of a Data Monitor, each as its seven texts joined by '|'.
  static std::vector<std::string> Rows(CDataMonitorDialog& monitor) {
    std::vector<std::string> rows;
    CListCtrl* list = monitor.List();
    for (int r = 0; list && r < list->GetItemCount(); ++r) {
      std::string row;
      for (int c = 0; c < hmi::shell::kDataMonitorColumns; ++c)
        row += std::string(list->GetItemText(r, c).GetString()) + (c + 1 < hmi::shell::kDataMonitorColumns ? "|" : "");
      rows.push_back(row);
    }
    return rows;
  }

  static std::vector<std::string> Lines(CWnd& dialog, int list) {
    std::vector<std::string> lines;
    auto* box = dynamic_cast<CListBox*>(dialog.GetDlgItem(list));
    for (int i = 0; box && i < box->GetCount(); ++i) {
      CString text;
      box->GetText(i, text);
      lines.push_back(text.GetString());
    }
    return lines;
  }

  char commandLine_[64] = {};
  std::unique_ptr<COrvixApp> app_;
  CAnimView* view_ = nullptr;
};

TEST_F(MonitorsTest, TenDataMonitorsAtMostEachFedWithTheChangesItsBoxesLetThrough) {
  CompileProject(true, true);
  Start("-ma -c0 -b4 -frun.qob");
  ASSERT_TRUE(WaitFor([] {
    std::lock_guard lock(KernelLock());
    return KernelRunning == 1 && IsWindowOpen(10);
  }));
  for (int i = 0; i < 11; ++i) view_->OnDataMonitor();
  EXPECT_EQ(view_->DataMonitorCount(), 10) << "the eleventh command does nothing";
  CString title;
  view_->DataMonitor(0)->GetWindowText(title);
  EXPECT_EQ(std::string(title.GetString()), "Data Monitor 0");
  // Closing monitor 0 frees its slot for the next one.
  view_->DataMonitor(0)->OnCancel();
  EXPECT_EQ(view_->DataMonitorCount(), 9);
  EXPECT_EQ(view_->DataMonitor(0), nullptr);
  view_->OnDataMonitor();
  ASSERT_NE(view_->DataMonitor(0), nullptr);
  for (INT slot = 2; slot < 10; ++slot) view_->DataMonitor(slot)->OnOK();
  EXPECT_EQ(view_->DataMonitorCount(), 2);

  // Monitor 0 takes every object, monitor 1 only bit lamps.
  CDataMonitorDialog& all = *view_->DataMonitor(0);
  CDataMonitorDialog& lamps = *view_->DataMonitor(1);
  all.OnCmdMsg(UINT(hmi::shell::IDC_DATA_ALL_OBJECT), int(BN_CLICKED), nullptr, nullptr);
  lamps.OnCmdMsg(UINT(hmi::shell::IDC_DATA_BIT_LAMP), int(BN_CLICKED), nullptr, nullptr);
  TapPanel(250, 100);  // the set bit writes the lamp's coil
  auto has = [](const std::vector<std::string>& rows, const std::string& part) {
    for (const std::string& row : rows)
      if (row.find(part) != std::string::npos) return true;
    return false;
  };
  // The reads of the coil come first (OFF), the touch's write after them: on
  // a busy machine the ON rows can come a pass later.
  ASSERT_TRUE(WaitFor([&] { return has(Rows(all), "|Bit Lamp|read|") && has(Rows(all), "|Set Bit|"); }))
      << ::testing::PrintToString(Rows(all));
  EXPECT_TRUE(WaitFor([&] { return has(Rows(all), "|ON"); })) << ::testing::PrintToString(Rows(all));
  ASSERT_TRUE(WaitFor([&] { return !Rows(lamps).empty(); }));
  for (const std::string& row : Rows(lamps)) EXPECT_NE(row.find("|Bit Lamp|"), std::string::npos) << row;
  EXPECT_EQ(Rows(all).front().substr(0, 2), std::to_string(Rows(all).size() - 1) + "|")
      << "newest on top: " << ::testing::PrintToString(Rows(all));
}

TEST_F(MonitorsTest, TheMessageMonitorListsEventsOnlyWhileCapturingAndBlinksTheChosenObject) {
  CompileProject(true, true);
  Start("-ma -c0 -b4 -frun.qob");
  ASSERT_TRUE(WaitFor([] {
    std::lock_guard lock(KernelLock());
    return KernelRunning == 1 && IsWindowOpen(10);
  }));
  hmi::shell::CMessageMonitorDialog& monitor = view_->MessageMonitor();
  view_->OnMessageMonitor();
  ASSERT_TRUE(monitor.IsOpen());
  // The lamp is told to draw itself again: one dispatched event.
  auto redraw = [] {
    std::lock_guard lock(KernelLock());
    PostObjectEvent(10, 1, OE_REDRAW, 0);
  };
  redraw();
  for (int i = 0; i < 20; ++i) WaitFor([] { return true; });
  EXPECT_TRUE(Lines(monitor, hmi::shell::IDC_MESSAGE_LIST).empty()) << "Capture is off";

  monitor.OnCmdMsg(UINT(hmi::shell::IDC_MESSAGE_CAPTURE), int(BN_CLICKED), nullptr, nullptr);
  ASSERT_TRUE(monitor.Recording());
  redraw();
  std::vector<std::string> lines;
  ASSERT_TRUE(WaitFor([&] {
    lines = Lines(monitor, hmi::shell::IDC_MESSAGE_LIST);
    for (const std::string& line : lines)
      if (line.find(" 010 001 ") != std::string::npos && line.find(" OE_REDRAW ") != std::string::npos) return true;
    return false;
  })) << ::testing::PrintToString(lines);

  // Choosing the lamp's line outlines it and names its type.
  auto* list = dynamic_cast<CListBox*>(monitor.GetDlgItem(hmi::shell::IDC_MESSAGE_LIST));
  ASSERT_NE(list, nullptr);
  int chosen = -1;
  for (int i = 0; i < list->GetCount() && chosen < 0; ++i)
    if (list->GetItemData(i) == DWORD_PTR((10 << 16) | 1)) chosen = i;
  ASSERT_GE(chosen, 0) << ::testing::PrintToString(lines);
  list->SetCurSel(chosen);
  monitor.OnSelectionChange();
  EXPECT_EQ(monitor.Highlight().Current(), hmi::shell::SelectionOf(10, 1));
  CString name;
  monitor.GetDlgItemText(hmi::shell::IDC_MESSAGE_TYPE, name);
  EXPECT_FALSE(name.IsEmpty());
  {
    std::lock_guard lock(KernelLock());
    EXPECT_EQ(*ScreenPixelAddress(200, 20), monitor.Highlight().Phase() == 1 ? 127 : 128) << "the outline";
  }
  monitor.OnOK();
  EXPECT_FALSE(monitor.Recording());
  EXPECT_FALSE(view_->MessageMonitor().IsOpen());

  // A record an earlier capture left in the kernel's ring: with the monitor
  // closed the refresh passes leave the ring alone; opening it again lets
  // the record go, so the new capture lists only its own events.
  auto waiting = [] {
    std::lock_guard lock(KernelLock());
    return g_stEventRing.nCount;
  };
  // (An event dispatched as the monitor closed may have been recorded too.)
  INT before = 0;
  {
    std::lock_guard lock(KernelLock());
    before = g_stEventRing.nCount;
    RecordObjectEvent(99, 7, OE_REDRAW, 0, 0);
  }
  view_->FlushMonitorLines();
  EXPECT_EQ(waiting(), before + 1);
  view_->OnMessageMonitor();
  EXPECT_EQ(waiting(), 0);
  monitor.OnCmdMsg(UINT(hmi::shell::IDC_MESSAGE_CAPTURE), int(BN_CLICKED), nullptr, nullptr);
  redraw();
  ASSERT_TRUE(WaitFor([&] {
    lines = Lines(monitor, hmi::shell::IDC_MESSAGE_LIST);
    return !lines.empty();
  }));
  for (const std::string& line : lines) EXPECT_EQ(line.find(" 099 007 "), std::string::npos) << line;
  monitor.OnOK();
}

TEST_F(MonitorsTest, SearchAndTheMessageAndPlcMonitorsCloseWhenTheUserLeavesThem) {
  CompileProject(true, true);
  Start("-ma -c0 -b4 -frun.qob");
  view_->OnSearch();
  view_->OnMessageMonitor();
  view_->OnPlcMonitor();
  hmi::shell::CSearchDialog& search = view_->Search();
  hmi::shell::CMessageMonitorDialog& messages = view_->MessageMonitor();
  hmi::shell::CPLCMonitorDialog& plc = view_->PlcMonitor();
  ASSERT_TRUE(search.m_bOpen && messages.IsOpen() && plc.m_open);
  messages.OnCmdMsg(UINT(hmi::shell::IDC_MESSAGE_CAPTURE), int(BN_CLICKED), nullptr, nullptr);
  ASSERT_TRUE(messages.Recording());
  plc.OnBlockCapture();
  ASSERT_TRUE(plc.Captures());
  // Each, once the active window, loses that to another.
  QEvent deactivate(QEvent::WindowDeactivate);
  for (CWnd* dialog : {static_cast<CWnd*>(&search), static_cast<CWnd*>(&messages), static_cast<CWnd*>(&plc)}) {
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(dialog->GetQWidget(), &activate);
    QCoreApplication::sendEvent(dialog->GetQWidget(), &deactivate);
  }
  EXPECT_TRUE(WaitFor([&] { return !search.m_bOpen && !messages.IsOpen() && !plc.m_open; }));
  EXPECT_FALSE(messages.Recording()) << "leaving the monitor ends the capture";
  EXPECT_FALSE(plc.Captures()) << "leaving the PLC Monitor ends its capture";
  EXPECT_EQ(search.GetQWidget(), nullptr);
  EXPECT_EQ(messages.GetQWidget(), nullptr);
  EXPECT_EQ(plc.GetQWidget(), nullptr);
}

// ---- On a real display, on-line, driven by xdotool ------------------------------------

class MonitorsXvfbTest : public MonitorsTest {
 protected:
  void SetUp() override {
    MonitorsTest::SetUp();
    const char* artifacts = std::getenv("ORVIX_ARTIFACTS");
    if (!artifacts || !std::getenv("DISPLAY") || QGuiApplication::platformName() != "xcb")
      GTEST_SKIP() << "run by scripts/xvfb_emulator.sh with HMI_TEST_QPA=xcb";
    artifacts_ = artifacts;
  }

  // A bar graph on holding register 1, compiled to run.qob.
  void CompileRegisterProject() {
    CKDDoc project;
    project.SetTitle("run.qpj");
    project.m_plcTypeId = 4;
    project.m_plcDataBits = 1;
    project.m_plcStation = 1;
    project.SetWindowExists(10, 1);
    project.SetWindowName(10, "Run");
    project.m_windowObjects[10].AddTail(MakeRegisterBar(12));
    CProjectCompiler compiler(project, environment_);
    compiler.SetProjectPath(CString(dir_ + "/run.qpj"));
    ASSERT_TRUE(compiler.Run());
    ASSERT_EQ(compiler.GetErrorCount(), 0);
  }

  // An alarm bar and a recipe transfer on window 10, compiled to run.qob.
  inline static const CRect kAlarmBar{20, 150, 319, 169}, kRecipe{20, 200, 119, 239};
  void CompileBarAndRecipeProject() {
    CKDDoc project;
    project.SetTitle("run.qpj");
    project.m_plcTypeId = 4;
    project.m_plcDataBits = 1;
    project.m_plcStation = 1;
    project.SetWindowExists(10, 1);
    project.SetWindowName(10, "Run");
    CPartObject* bar = compilertest::MakePart(hmi::kAlarmBar, kAlarmBar);
    bar->m_paramA = 2;
    bar->m_paramB = 40;
    CPartObject* recipe = compilertest::MakePart(hmi::kRecipeTransfer, kRecipe);
    recipe->m_addrDevice[0] = 5;  // "4x", holding registers
    recipe->m_addrText[0] = "1";
    recipe->m_addrWords[0] = 3;
    recipe->m_addrFlag[0] = 1;
    recipe->m_paramA = 300;
    recipe->m_style = 1;
    project.m_windowObjects[10].AddTail(bar);
    project.m_windowObjects[10].AddTail(recipe);
    CProjectCompiler compiler(project, environment_);
    compiler.SetProjectPath(CString(dir_ + "/run.qpj"));
    ASSERT_TRUE(compiler.Run());
    ASSERT_EQ(compiler.GetErrorCount(), 0);
  }
  // How many pixels of an object's edges show the overlay's colour.
  static int OverlayEdgePixels(const CRect& r) {
    std::lock_guard lock(KernelLock());
    int n = 0;
    for (INT x = r.left; x <= r.right; ++x)
      n += (*ScreenPixelAddress(x, r.top) == kOverlayColour) + (*ScreenPixelAddress(x, r.bottom) == kOverlayColour);
    for (INT y = r.top + 1; y < r.bottom; ++y)
      n += (*ScreenPixelAddress(r.left, y) == kOverlayColour) + (*ScreenPixelAddress(r.right, y) == kOverlayColour);
    return n;
  }
  static int SettingBox(const std::string& caption) {
    for (const hmi::shell::EmulatorSettingBox& box : hmi::shell::kEmulatorSettingBoxes)
      if (caption == box.caption) return box.id;
    return 0;
  }

  // Runs xdotool with the words given while the event loop goes on.
  bool Xdo(const std::string& words) {
    std::atomic<bool> done{false};
    int status = -1;
    std::thread run([&] {
      status = std::system(("xdotool " + words + " >/dev/null 2>&1").c_str());
      done = true;
    });
    WaitFor([&] { return done.load(); });
    run.join();
    return status == 0;
  }
  // A command's output, read while the event loop goes on (the clipboard's
  // owner is this process).
  std::string Output(const std::string& command) {
    std::atomic<bool> done{false};
    std::string text;
    std::thread run([&] {
      if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        pclose(pipe);
      }
      done = true;
    });
    WaitFor([&] { return done.load(); });
    run.join();
    return text;
  }
  // A click at the middle of a widget, or at a point of it.
  bool Click(QWidget* widget) { return widget && Click(widget, widget->rect().center()); }
  bool Click(QWidget* widget, QPoint point) {
    const QPoint at = widget->mapToGlobal(point);
    return Xdo("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1");
  }
  // Opens a menu of the frame's menu bar and clicks one of its commands.
  bool MenuCommand(const QString& menu, const QString& command) {
    QMainWindow* window = view_->GetMainFrame()->MainWindow();
    QMenuBar* bar = window ? window->menuBar() : nullptr;
    if (!bar) return false;
    for (QAction* action : bar->actions()) {
      if (action->text().remove('&') != menu) continue;
      const QPoint at = bar->mapToGlobal(bar->actionGeometry(action).center());
      Xdo("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1");
      QMenu* popup = nullptr;
      if (!WaitFor([&] { return (popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
        return false;
      for (QAction* item : popup->actions()) {
        if (item->text().remove('&') != command) continue;
        const QPoint p = popup->mapToGlobal(popup->actionGeometry(item).center());
        return Xdo("mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()) + " click 1");
      }
    }
    return false;
  }
  // The dialog's window as xwd dumps it, kept as a picture.
  void Shoot(CWnd& dialog, const std::string& name) { Shoot(dialog.GetQWidget(), name); }
  void Shoot(QWidget* window, const std::string& name) {
    WaitFor([] { return true; });
    const std::string path = artifacts_ + "/" + name;
    const std::string id = std::to_string(window->winId());
    QImage shot;
    WaitFor([&] {
      std::system(("xwd -silent -id " + id + " -out " + path + ".xwd").c_str());
      shot = ReadXwd(path + ".xwd");
      return !shot.isNull();
    });
    std::filesystem::remove(path + ".xwd");
    EXPECT_FALSE(shot.isNull()) << name;
    shot.save(QString::fromStdString(path + ".png"), "PNG");
  }
  // The first item of the tree (depth first) whose text begins with `text`
  // under `from` (the whole tree for null).
  static HTREEITEM FindItem(CTreeCtrl& tree, const std::string& text, HTREEITEM from = nullptr) {
    for (HTREEITEM item = from ? tree.GetChildItem(from) : tree.GetRootItem(); item;
         item = tree.GetNextSiblingItem(item)) {
      if (std::string(tree.GetItemText(item).GetString()).rfind(text, 0) == 0) return item;
      if (HTREEITEM below = FindItem(tree, text, item)) return below;
    }
    return nullptr;
  }
  // The panel's pixels over a rectangle, as the kernel drew them.
  static std::vector<BYTE> PanelPixels(const CRect& r) {
    std::lock_guard lock(KernelLock());
    std::vector<BYTE> pixels;
    for (INT y = r.top; y <= r.bottom; ++y)
      for (INT x = r.left; x <= r.right; ++x) pixels.push_back(*ScreenPixelAddress(x, y));
    return pixels;
  }
  // How many rows of text the list paints now: the bands of its viewport's
  // picture that hold anything but the background, top down. A row the
  // list has not laid out yet paints blank.
  static int PaintedTextRows(CListBox& list) {
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(list.GetQWidget())->viewport();
    const QImage picture = viewport->grab().toImage();
    const QRgb background = viewport->palette().color(QPalette::Base).rgb();
    int rows = 0;
    bool inText = false;
    for (int y = 0; y < picture.height(); ++y) {
      bool ink = false;
      for (int x = 0; x < picture.width() && !ink; ++x) ink = picture.pixel(x, y) != background;
      rows += ink && !inText;
      inText = ink;
    }
    return rows;
  }
  static bool HasRow(const std::vector<std::string>& rows, const std::string& part) {
    for (const std::string& row : rows)
      if (row.find(part) != std::string::npos) return true;
    return false;
  }

  std::string artifacts_;
};

TEST_F(MonitorsXvfbTest, DataMonitorAndSearchOnAModbusServer) {
  CompileRegisterProject();
  hmi::test::PtyPair pty;
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_registers[0] = 50;
  }
  Start("-md -c0 -b2 -frun.qob");
  ASSERT_TRUE(WaitFor([&] { return server.Requests() > 0 && view_->GetQWidget()->isVisible(); }));

  // Tool > Data Monitor, then its BarGraph box.
  ASSERT_TRUE(MenuCommand("Tool", "Data Monitor"));
  ASSERT_TRUE(WaitFor([&] { return view_->DataMonitor(0) != nullptr; })) << "the menu opened a Data Monitor";
  CDataMonitorDialog& monitor = *view_->DataMonitor(0);
  ASSERT_TRUE(Click(monitor.GetDlgItem(hmi::shell::IDC_DATA_BAR_GRAPH)->GetQWidget()));
  ASSERT_TRUE(WaitFor([&] { return monitor.Log().Filter(18); })) << "the box was ticked";
  // Each new value of the register comes as a row with its address and bytes.
  for (WORD value : {51, 52, 300}) {
    {
      std::lock_guard lock(server.Lock());
      server.Map()->tab_registers[0] = value;
    }
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "|%02X %02X ", value & 0xFF, value >> 8);
    EXPECT_TRUE(WaitFor([&] { return HasRow(Rows(monitor), bytes); }))
        << bytes << ::testing::PrintToString(Rows(monitor));
  }
  const std::vector<std::string> rows = Rows(monitor);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_NE(rows.front().find("|10/1|Bar Graph|read|"), std::string::npos) << rows.front();
  EXPECT_NE(rows.front().find("|2C 01 "), std::string::npos) << "300, low byte first: " << rows.front();
  Shoot(monitor, "datamonitor");

  // Tool > Search: by part kind, then by the register's address.
  ASSERT_TRUE(MenuCommand("Tool", "Search"));
  hmi::shell::CSearchDialog& search = view_->Search();
  ASSERT_TRUE(WaitFor([&] { return search.m_bOpen && search.GetQWidget() && search.GetQWidget()->isVisible(); }));
  ASSERT_TRUE(Click(search.GetDlgItem(hmi::shell::IDC_SEARCH_PART)->GetQWidget()));
  ASSERT_TRUE(WaitFor([&] { return search.Mode() == 1; }));
  auto* parts = dynamic_cast<CComboBox*>(search.GetDlgItem(hmi::shell::IDC_SEARCH_PARTS));
  ASSERT_NE(parts, nullptr);
  parts->SetCurSel(parts->FindStringExact(-1, "BarGraph"));
  search.OnPartChange();
  ASSERT_TRUE(Click(search.GetDlgItem(hmi::shell::IDC_SEARCH_RUN)->GetQWidget()));
  std::vector<std::string> found;
  EXPECT_TRUE(WaitFor([&] {
    found = Lines(search, hmi::shell::IDC_SEARCH_RESULTS);
    return found.size() == 1 && found[0] == "W(0010) Ob(000) -Bargraph";
  })) << ::testing::PrintToString(found);
  Shoot(search, "search_part");

  ASSERT_TRUE(Click(search.GetDlgItem(hmi::shell::IDC_SEARCH_PLC)->GetQWidget()));
  ASSERT_TRUE(WaitFor([&] { return search.Mode() == 0; }));
  auto* devices = dynamic_cast<CComboBox*>(search.GetDlgItem(hmi::shell::IDC_SEARCH_DEVICE));
  ASSERT_NE(devices, nullptr);
  for (INT i = 0; i < g_nAddressTypeCount; ++i)
    if (g_astAddressTypes[i].typeId == 5) devices->SetCurSel(i);
  search.OnDeviceChange();
  ASSERT_TRUE(Click(search.GetDlgItem(hmi::shell::IDC_SEARCH_FROM)->GetQWidget()));
  ASSERT_TRUE(Xdo("type 1"));
  ASSERT_TRUE(Click(search.GetDlgItem(hmi::shell::IDC_SEARCH_RUN)->GetQWidget()));
  EXPECT_TRUE(WaitFor([&] {
    found = Lines(search, hmi::shell::IDC_SEARCH_RESULTS);
    return found.size() == 1 && found[0].rfind("W(0010) Ob(000) Ad(", 0) == 0;
  })) << ::testing::PrintToString(found);
  Shoot(search, "search_address");
  // A click on the panel leaves the dialog: it closes as its close box would.
  const QPoint panel = view_->GetQWidget()->mapToGlobal(QPoint(300, 300));
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(panel.x()) + " " + std::to_string(panel.y()) + " click 1"));
  EXPECT_TRUE(WaitFor([&] { return !search.m_bOpen; })) << "Search closed when it lost the focus";
  search.Close();

  // The Message Monitor, Capture ticked, while the register keeps changing
  // (the bar graph gets an event at each new value): each batch of lines
  // that comes is shown at once, its rows with their texts.
  view_->OnMessageMonitor();
  hmi::shell::CMessageMonitorDialog& messages = view_->MessageMonitor();
  ASSERT_TRUE(WaitFor([&] { return messages.GetQWidget() && messages.GetQWidget()->isVisible(); }));
  ASSERT_TRUE(Click(messages.GetDlgItem(hmi::shell::IDC_MESSAGE_CAPTURE)->GetQWidget()));
  std::atomic<bool> streaming{true};
  std::thread counter([&] {
    for (WORD value = 100; streaming; ++value) {
      {
        std::lock_guard lock(server.Lock());
        server.Map()->tab_registers[0] = value;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  auto& list = *dynamic_cast<CListBox*>(messages.GetDlgItem(hmi::shell::IDC_MESSAGE_LIST));
  // Right after each batch, before the event loop turns to anything else
  // (the check is queued behind the batch), the rows the list paints.
  std::string top;
  int batches = 0, painted = 0;
  auto checker = std::make_unique<QObject>();
  QObject::connect(
      qobject_cast<QAbstractItemView*>(list.GetQWidget())->model(), &QAbstractItemModel::rowsInserted, checker.get(),
      [&] {
        CString text;
        if (list.GetCount() < 5 || painted < 0) return;
        list.GetText(0, text);
        if (top == text.GetString()) return;
        top = text.GetString();
        ++batches;
        if (PaintedTextRows(list) < 5) painted = -batches;
      },
      Qt::QueuedConnection);
  WaitFor([&] { return painted < 0 || batches >= 20; });
  checker.reset();  // and the checks still queued
  streaming = false;
  counter.join();
  const std::vector<std::string> lines = Lines(messages, hmi::shell::IDC_MESSAGE_LIST);
  EXPECT_EQ(painted, 0) << "batch " << -painted << " painted fewer than 5 rows of text; the list holds "
                        << ::testing::PrintToString(lines);
  EXPECT_GE(batches, 20) << "the lines kept coming";
  EXPECT_TRUE(HasRow(lines, " 010 000 ")) << "the bar graph's events: " << ::testing::PrintToString(lines);
  Shoot(messages, "messagemonitor");
  messages.Close();
  CloseApp();
}

// Tool > Emulator Setting as a user ticks its boxes, off-line: "Alarm Bar"
// with "Object Frame" frames the alarm bar on the panel and leaves the
// recipe transfer plain; "Recipe Transfer" in its place frames the recipe
// transfer and no longer the alarm bar.
TEST_F(MonitorsXvfbTest, EmulatorSettingMarksTheObjectsOfTheTypesTicked) {
  CompileBarAndRecipeProject();
  Start("-ma -c0 -b4 -frun.qob");
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(KernelLock());
    return KernelRunning == 1 && IsWindowOpen(10) && view_->GetQWidget()->isVisible();
  }));
  ASSERT_EQ(OverlayEdgePixels(kAlarmBar) + OverlayEdgePixels(kRecipe), 0);
  struct Step {
    std::vector<const char*> clicks;
    CRect marked, plain;
    const char* picture;
  };
  const Step steps[] = {
      {{"Alarm Bar", "Object Frame"}, kAlarmBar, kRecipe, "setting_alarmbar"},
      {{"Alarm Bar", "Recipe Transfer"}, kRecipe, kAlarmBar, "setting_recipetransfer"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.picture);
    hmi::test::UiScript ui;
    ui.Dialog("IDD_EMULATOR_SETTING").Then([&](CDialog& dialog) {
      // Clicks only once the dialog's window is shown where it stays.
      ASSERT_TRUE(WaitFor([&] {
        QWindow* window = dialog.GetQWidget()->windowHandle();
        return window && window->isExposed();
      }));
      for (const char* caption : step.clicks) {
        const int id = SettingBox(caption);
        CWnd* box = dialog.GetDlgItem(id);
        ASSERT_NE(box, nullptr) << caption;
        const UINT before = dialog.IsDlgButtonChecked(id);
        // On its box: a check box takes clicks on its box and caption only.
        ASSERT_TRUE(Click(box->GetQWidget(), QPoint(6, box->GetQWidget()->height() / 2))) << caption;
        ASSERT_TRUE(WaitFor([&] { return dialog.IsDlgButtonChecked(id) != before; })) << caption << " took the click";
      }
      Shoot(dialog, std::string(step.picture) + "_dialog");
      ASSERT_TRUE(Click(dialog.GetDlgItem(IDOK)->GetQWidget()));
      ASSERT_TRUE(WaitFor([&] { return !dialog.IsModalRunning(); }));
    });
    ASSERT_TRUE(MenuCommand("Tool", "Emulator Setting"));
    const int edges = 2 * (step.marked.Width() + step.marked.Height());
    EXPECT_TRUE(WaitFor([&] { return OverlayEdgePixels(step.marked) >= edges / 2 && OverlayEdgePixels(step.plain) == 0; }))
        << OverlayEdgePixels(step.marked) << " of " << edges << " edge pixels marked, "
        << OverlayEdgePixels(step.plain) << " on the other object";
    Shoot(view_->GetMainFrame()->MainWindow(), step.picture);
  }
  CloseApp();
}

// The PLC Monitor as a user drives it, on-line: Tool > PLC Monitor, Block
// Capture and Update Information clicked; the tree lists the base window's
// PLC block with its two objects; the activity list shows the block's
// finished requests (the poll's reads, then the set bit's write); a click
// on an object in the tree outlines it on the panel; Esc puts the lines on
// the X clipboard; Exit closes the monitor and takes the outline away.
TEST_F(MonitorsXvfbTest, PlcMonitorOnAModbusServer) {
  if (std::system("command -v xclip >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is not installed (scripts/setup.sh)";
  CompileProject(true, true);
  hmi::test::PtyPair pty;
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  Start("-md -c0 -b2 -frun.qob");
  ASSERT_TRUE(WaitFor([&] { return server.Requests() > 0 && view_->GetQWidget()->isVisible(); }));

  ASSERT_TRUE(MenuCommand("Tool", "PLC Monitor"));
  hmi::shell::CPLCMonitorDialog& plc = view_->PlcMonitor();
  ASSERT_TRUE(WaitFor([&] { return plc.m_open && plc.GetQWidget() && plc.GetQWidget()->isVisible(); }))
      << "the menu opened the PLC Monitor";
  ASSERT_TRUE(Click(plc.GetDlgItem(hmi::shell::IDC_PLCMON_CAPTURE)->GetQWidget()));
  ASSERT_TRUE(WaitFor([&] { return plc.Captures(); })) << "Block Capture was ticked";
  ASSERT_TRUE(Click(plc.GetDlgItem(hmi::shell::IDC_PLCMON_UPDATE)->GetQWidget()));
  CTreeCtrl& tree = *plc.Tree();
  ASSERT_TRUE(WaitFor([&] { return tree.GetCount() > 0; })) << "Update Information built the tree";

  HTREEITEM window = FindItem(tree, "Window 10(Base Window)");
  ASSERT_NE(window, nullptr);
  HTREEITEM block = FindItem(tree, "PLC Block 0:", window);
  ASSERT_NE(block, nullptr);
  EXPECT_NE(FindItem(tree, "Number Of Object:2", block), nullptr);
  HTREEITEM lamp = FindItem(tree, "BitLamp", block);
  HTREEITEM setBit = FindItem(tree, "SetBit", block);
  ASSERT_TRUE(lamp && setBit);

  // The poll's reads come as lines; the set bit's touch (given to the kernel
  // here: a click on the panel would leave the monitor, which closes it)
  // writes the coil.
  auto hasLine = [&](const char* kind) {
    for (const std::string& line : Lines(plc, hmi::shell::IDC_PLCMON_ACTIVITY))
      if (line.rfind(kind, 0) == 0 && line.find(" WIN-010  ") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(WaitFor([&] { return hasLine("R("); }))
      << ::testing::PrintToString(Lines(plc, hmi::shell::IDC_PLCMON_ACTIVITY));
  TapPanel(250, 100);
  EXPECT_TRUE(WaitFor([&] { return hasLine("W("); }))
      << ::testing::PrintToString(Lines(plc, hmi::shell::IDC_PLCMON_ACTIVITY));
  ASSERT_TRUE(Click(plc.GetDlgItem(hmi::shell::IDC_PLCMON_CAPTURE)->GetQWidget()));
  ASSERT_TRUE(WaitFor([&] { return !plc.Captures(); }));

  // A click on the set bit's item: its outline blinks on the panel.
  const CRect setBitRect(200, 80, 300, 120);
  const std::vector<BYTE> plain = PanelPixels(setBitRect);
  tree.Expand(window, TVE_EXPAND);
  tree.Expand(block, TVE_EXPAND);
  tree.Expand(tree.GetParentItem(setBit), TVE_EXPAND);
  tree.EnsureVisible(setBit);
  RECT r{};
  ASSERT_TRUE(WaitFor([&] { return tree.GetItemRect(setBit, &r, TRUE) != FALSE; }));
  auto* area = qobject_cast<QAbstractScrollArea*>(tree.GetQWidget());
  ASSERT_NE(area, nullptr);
  const QPoint at = area->viewport()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1"));
  EXPECT_TRUE(WaitFor([&] { return plc.Highlight().Current() == hmi::shell::SelectionOf(10, 2); }));
  EXPECT_TRUE(WaitFor([&] { return PanelPixels(setBitRect) != plain; })) << "the set bit's outline";
  Shoot(view_->GetMainFrame()->MainWindow(), "plcmonitor_outline");
  Shoot(plc, "plcmonitor");

  // Esc: the lines on the clipboard, each with CR LF; the monitor stays.
  ASSERT_TRUE(Xdo("key Escape"));
  std::string copied;
  EXPECT_TRUE(WaitFor([&] {
    copied = Output("xclip -o -selection clipboard 2>/dev/null");
    return !copied.empty() && copied == plc.ActivityText();
  })) << copied;
  std::ofstream(artifacts_ + "/plcmonitor_clipboard.txt") << copied;
  EXPECT_TRUE(plc.m_open);

  // Exit closes it and the set bit is drawn plainly again.
  ASSERT_TRUE(Click(plc.GetDlgItem(IDOK)->GetQWidget()));
  EXPECT_TRUE(WaitFor([&] { return !plc.m_open && !plc.GetQWidget(); })) << "Exit closed the monitor";
  EXPECT_TRUE(WaitFor([&] { return PanelPixels(setBitRect) == plain; }));
  CloseApp();
}

}  // namespace
