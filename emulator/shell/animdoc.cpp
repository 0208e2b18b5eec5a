#include "emulator/shell/animdoc.h"

#include "emulator/shell/animview.h"
#include "emulator/shell/commlog.h"
#include "emulator/shell/mainframe.h"
#include "emulator/shell/orvixapp.h"
#include "emulator/shell/shelldialogs.h"
#include "emulator/shell/viewlayout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/objects/systemmessages.h"
#include "formats/systemparameters.h"
#include "platform/base/ctime.h"
#include "platform/base/paths.h"
#include "platform/sys/clock.h"
#include "platform/ui/guithread.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapp.h"

namespace hmi::shell {

IMPLEMENT_DYNCREATE(CAnimDoc, CDocument)

namespace {

constexpr UINT kNotifyMessage = 1025;
constexpr DWORD kCloseWaitMs = 1000;

void SleepMs(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The close's message line for a memory file that could not be written back.
std::string MemoryFileMessage(const std::string& path) { return "Cannot write the file " + hmi::PathInText(path) + ".\n"; }

// The started document, for the close at a process exit that does not come
// through the window (the windowing system ends the program with exit() when
// its display goes away): the memories are written and the threads stopped
// before the program's static objects, which the kernel thread calls, go.
CAnimDoc* s_liveDocument = nullptr;
std::once_flag s_exitCloseRegistered;

std::function<std::unique_ptr<CPanelLink>()>& PortMaker() {
  static std::function<std::unique_ptr<CPanelLink>()> make;
  return make;
}

void CloseLiveDocumentAtExit() {
  if (CAnimDoc* doc = s_liveDocument) {
    // No window is left to show a message in: it goes to stderr.
    doc->SetMessageRoutine(nullptr);
    doc->CloseDown();
  }
}

}  // namespace

DWORD SystemKernelClock::TickCount() { return ::GetTickCount(); }
void SystemKernelClock::Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }
KernelTime SystemKernelClock::LocalTime() {
  SYSTEMTIME st{};
  ::GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wDayOfWeek, st.wHour, st.wMinute, st.wSecond};
}


CAnimDoc::CAnimDoc() { m_screen.SetSpriteList(&m_sprites); }

void CAnimDoc::SetPortMaker(std::function<std::unique_ptr<CPanelLink>()> make) { PortMaker() = std::move(make); }

CAnimDoc::~CAnimDoc() {
  if (s_liveDocument == this) s_liveDocument = nullptr;
  CloseDown();
  KernelFilesClose();
  m_sprites.RemoveAll();
  if (m_hostInstalled) {
    // The kernel's pools go with the document, once the port's threads have
    // ended: the close waits for them only so long, and on a busy machine the
    // kernel thread can outlast that wait (the port's end waits for it).
    m_comm.reset();
    PoolFreeAll();
    // The modules pointed into those pools: no kernel is set up until the next init.
    KernelReady = 0;
    SetKernelHost(nullptr);
  }
}

void CAnimDoc::DetachView(CAnimView* view) {
  std::lock_guard lock(KernelLock());
  if (m_view == view) {
    m_view = nullptr;
    m_screen.SetPresenter({});
  }
  m_sprites.NotifyObject().m_view = &m_screen;
}

void CAnimDoc::SetBackground(std::unique_ptr<CDIB> background) {
  m_sprites.RemoveAll();
  m_marker = nullptr;
  m_background = std::move(background);
  if (!m_background) return;
  if (m_view) {
    m_view->NewBackground(*m_background);
  } else {
    const WORD model = SystemParameterWord(kParamPanelModel);
    m_screen.Create(m_background->GetWidth(), m_background->GetHeight(), model);
  }
}

bool CAnimDoc::LoadBezelPicture(const std::string& name, INT screenWidth, INT screenHeight) {
  if (!m_view || !m_view->BezelPicture().LoadFromFile(name.c_str())) return false;
  BITMAP picture{};
  m_view->BezelPicture().GetBitmap(&picture);
  return BezelOffsets(picture.bmWidth, picture.bmHeight, screenWidth, screenHeight).has_value();
}

void CAnimDoc::PrepareScreen() {
  COrvixApp* app = OrvixApp();
  const INT width = m_background ? m_background->GetWidth() : 0;
  const INT height = m_background ? m_background->GetHeight() : 0;
  if (app && app->BezelMode()) {
    const std::string picture = BezelPictureName(ScreenClassOf(width, height), IsPortraitLayout());
    if (!picture.empty() && !LoadBezelPicture(picture, width, height)) app->SetBezelMode(0);
  }
  if (!m_marker) {
    auto marker = std::make_unique<CSprite>();
    if (marker->CreateMarker()) {
      m_marker = marker.release();
      m_sprites.Insert(m_marker);
      if (m_view) m_view->NewSprite(m_marker);
      else m_screen.RedrawAll();
      m_screen.UpdateScreen();
    }
  }
}

BOOL CAnimDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  // The process command line, with the blank before the first switch that
  // the switch search expects.
  CWinApp* app = AfxGetApp();
  const std::string line = std::string(" ") + (app && app->m_lpCmdLine ? app->m_lpCmdLine : "");
  SetMessageRoutine([](const std::string& text) { AfxMessageBox(text.c_str(), MB_OK); });
  return StartUp(line.c_str());
}

BOOL CAnimDoc::ParseCommandLine(const char* commandLine) {
  const BOOL ok = ParseSwitches(commandLine, m_switches);
  m_kernelPath = m_switches.szPath[0] ? m_switches.szPath : "flash.rom";
  g_bOfflineSimulation = m_switches.bLinkMode == kLinkModeOffline ? 1 : 0;
  return ok;
}

void CAnimDoc::ShowMessage(const std::string& text) {
  if (m_message)
    m_message(text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}

bool CAnimDoc::OpensSockets() const {
  return SystemParameterByte(linkparam::kPanelNetwork) == 1 ||
         (SystemParameterByte(linkparam::kPortInterface) == linkparam::kEthernetPort &&
          linkparam::NetworkRole() != linkparam::kRoleClient);
}

bool CAnimDoc::OpensSerial() const {
  const BYTE network = SystemParameterByte(linkparam::kPanelNetwork);
  if (network == 0) return true;
  return (network == 1 || SystemParameterByte(linkparam::kPortInterface) == linkparam::kEthernetPort) &&
         linkparam::NetworkRole() != linkparam::kRoleClient;
}

void CAnimDoc::SetLineSettings() {
  m_comm->SetHandshaking(0);
  if (m_switches.bLinkMode != kLinkModeOffline) m_comm->SetBaudRate(BaudRateOfCode(m_switches.nBaudCode));
  if (m_switches.bLinkMode != kLinkModeDirect || linkparam::NetworkRole() == linkparam::kRoleClient) return;
  const BYTE parity = SystemParameterByte(hmi::sysparam::kParity);
  if (parity <= 2) m_comm->SetParity(parity == 0 ? 0 : parity == 1 ? 2 : 1);  // 1 even, 2 odd
  const BYTE bits = SystemParameterByte(hmi::sysparam::kDataBits);
  if (bits <= 1) m_comm->SetByteSize(bits == 0 ? 7 : 8);
  const BYTE stop = SystemParameterByte(hmi::sysparam::kStopBits);
  if (stop <= 1) m_comm->SetStopBits(stop == 0 ? 0 : 2);
  static const DWORD kRates[] = {9600, 19200, 38400, 57600, 115200};
  const BYTE baud = SystemParameterByte(hmi::sysparam::kBaud);
  if (baud <= 4)
    m_comm->SetBaudRate(kRates[baud]);
  else if (baud == 10)
    m_comm->SetBaudRate(2400);
  else if (baud == 11)
    m_comm->SetBaudRate(4800);
}

BOOL CAnimDoc::StartUp(const char* commandLine) {
  if (!ParseCommandLine(commandLine)) {
    ShowMessage(MissingSwitchesMessage());
    return FALSE;
  }
  SetKernelHost(this);
  m_hostInstalled = true;
  InstallEmulatorKernel();
  InstallCommKernelLink();
  CommLogReset();
  InstallCommLog();
  g_stLinkHooks.pfnSystemMessageShowing = IsLinkMessageShowing;
  // The view takes the sprites' areas and the screen's.
  POSITION pos = GetFirstViewPosition();
  m_view = pos ? dynamic_cast<CAnimView*>(GetNextView(pos)) : nullptr;
  if (m_view) {
    m_view->SetScreenRoad(&m_screen);
    // Each rendered area goes to the window (posted to the GUI thread).
    CAnimView* view = m_view;
    m_screen.SetPresenter([view](const KernelRect& r) { view->Draw(&r); });
  }
  m_sprites.NotifyObject().m_view = &m_screen;
  KernelInit();

  if (!m_comm) m_comm = PortMaker() ? PortMaker()() : std::make_unique<CPanelLink>(nullptr, kNotifyMessage);
  m_comm->SetPortNumber(m_switches.nPortIndex + 1);
  m_comm->SetLinkMode(m_switches.bLinkMode);
  if (m_plcSocketPort) m_comm->SetPeerPortOverride(m_plcSocketPort);
  m_comm->SetReportRoutine([this](const std::string& text) { ShowMessage(text); });
  // The port's worker threads show nothing themselves: their reports, and
  // the end after a fatal one, are the GUI thread's.
  m_comm->SetMainThreadPost([](std::function<void()> work) { return hmi::ui::PostToGuiThread(std::move(work)); });
  m_comm->SetFatalEndRoutine([this] { return KeepAtLostLine(); });
  // The refresh thread empties the communication log into the PLC Monitor,
  // the data changes for the Data Monitors and the recorded events for the
  // Message Monitor.
  m_comm->SetRefreshRoutine([this] {
    if (CAnimView* view = m_view) {
      view->FlushCommLog();
      view->FlushDataChanges();
      view->FlushMonitorLines();
    } else {
      CommLogFlush(nullptr, nullptr);
    }
  });
  // What the refresh routine takes, so its thread sleeps while nothing waits.
  m_comm->SetRefreshDueRoutine([this] {
    CAnimView* view = m_view;
    return view ? view->RefreshDue() : GetCommLogState().nCount > 0;
  });
  // With no monitor open nothing waits for it: the log is emptied in batches.
  m_comm->SetRefreshWatchedRoutine([this] {
    CAnimView* view = m_view;
    return view && view->MonitorWatching();
  });

  // The off-screen bitmap follows the panel's screen; a screen of no
  // known class keeps the 16 x 16 background.
  auto background = std::make_unique<CDIB>();
  const INT screenClass = ScreenClassOf(GetScreenWidth(), GetScreenHeight());
  if (screenClass == kScreenClass640 || screenClass == kScreenClass320 || screenClass == kScreenClass480)
    background->Create(GetScreenWidth(), GetScreenHeight());
  SetBackground(std::move(background));
  PrepareScreen();

  // The line's settings go first: opening the port starts the worker
  // threads, and the kernel thread reckons the line's frame timing from them.
  if (OpensSerial()) SetLineSettings();
  if (OpensSockets() && !m_comm->IsSocketOpen() && !m_comm->OpenSockets(TRUE)) {
    ShowMessage("Open client socket error");
    return FALSE;
  }
  if (OpensSerial() && !m_comm->IsComPortOpen() && !m_comm->OpenComPort(TRUE)) {
    char text[160];
    std::snprintf(text, sizeof text, "Open COM %d Port Error (Orvix Need COM Port)", m_switches.nPortIndex + 1);
    ShowMessage(text);
    return FALSE;
  }
  m_started = true;
  // Registered once everything the kernel calls exists, so the close runs
  // before those objects' destructors.
  s_liveDocument = this;
  std::call_once(s_exitCloseRegistered, [] { std::atexit(CloseLiveDocumentAtExit); });
  return TRUE;
}

std::string CAnimDoc::WriteMemoryFiles() {
  std::string failed;
  {
    // Under the kernel lock, so the kernel thread cannot change them mid-write.
    std::lock_guard lock(KernelLock());
    if (!WriteKernelFile(KernelFile::kRecipe, RecipeMemoryBytes(), kRecipeMemorySize))
      failed += MemoryFileMessage(KernelFilePath(KernelFile::kRecipe));
    if (!WriteKernelFile(KernelFile::kBattery, BatteryMemory, kBatteryMemorySize))
      failed += MemoryFileMessage(KernelFilePath(KernelFile::kBattery));
  }
  if (!failed.empty()) failed.pop_back();
  return failed;
}

void CAnimDoc::WriteMemories() {
  // The old files are kept whole; the user is told that this run's memories
  // were not kept.
  const std::string failed = WriteMemoryFiles();
  if (!failed.empty()) ShowMessage(failed);
}

std::string CAnimDoc::KeepAtLostLine() {
  // The lost line's end skips the close, whose steps wait on the device: what
  // the close keeps without it is kept here.
  if (m_view) m_view->RemovePrintPicture();
  return WriteMemoryFiles();
}

void CAnimDoc::CloseDown(CWnd* waitParent) {
  if (m_closed || !m_comm) return;
  m_closed = true;
  const bool offline = m_switches.bLinkMode == kLinkModeOffline;
  std::unique_ptr<CWaitCloseDialog> wait;
  if (!offline && waitParent && waitParent->IsWindow()) {
    wait = std::make_unique<CWaitCloseDialog>(waitParent);
    if (!wait->Open()) wait.reset();
  }
  {
    std::lock_guard lock(KernelLock());
    g_stPlcQueues.bClosing = true;
    PlcRequestQueueLock();
    PlcRequestQueuePurge();
    PlcCommandQueueReset();
  }
  const DWORD t0 = ::GetTickCount();
  WriteMemories();
  bool bootRomUpdate = false;
  {
    std::lock_guard lock(KernelLock());
    bootRomUpdate = GetBootRomState().bUpdateNeeded != 0;
  }
  if (m_started && !bootRomUpdate) {
    for (;;) {
      {
        std::lock_guard lock(KernelLock());
        if (GetLinkState() == 0 || !IsPlcConnected() || ::GetTickCount() - t0 > kCloseWaitMs) break;
      }
      SleepMs(10);
    }
    SleepMs(100);
    {
      std::lock_guard lock(KernelLock());
      KernelRunning = 0;
      if (m_switches.bLinkMode != kLinkModeOffline) m_comm->SendCloseCommand();
    }
    if (m_switches.bLinkMode != kLinkModeOffline) SleepMs(600);
  }
  // Closed without the kernel lock: the kernel thread takes it for each step.
  if (m_comm->IsSocketOpen()) m_comm->OpenSockets(FALSE);
  if (m_comm->IsComPortOpen()) m_comm->OpenComPort(FALSE);
  if (bootRomUpdate) {
    SleepMs(200);
    DWORD model = 0;
    {
      std::lock_guard lock(KernelLock());
      model = GetBootRomState().dwModelIndex;
    }
    const std::string command = BootRomUpdateCommand(model);
    if (!command.empty()) {
      if (m_launch)
        m_launch(command);
      else
        StartLauncherCommand(command);
    }
  } else if (wait) {
    // The notice stays at least a second.
    const DWORD shown = ::GetTickCount() - t0;
    if (shown < kCloseWaitMs) SleepMs(kCloseWaitMs - shown);
    wait->DestroyWindow();
  }
}

void CAnimDoc::InitStatusPanes() {
  if (m_view)
    if (CMainFrame* frame = m_view->GetMainFrame()) frame->InitStatusPanes();
}

void CAnimDoc::InitInfoPanes() {
  if (m_view)
    if (CMainFrame* frame = m_view->GetMainFrame()) frame->InitInfoPanes();
}

void CAnimDoc::PostDataChange(const DataChange& change) {
  if (m_view) m_view->PostDataChange(change);
}

bool CAnimDoc::IsMessageCaptureOn() { return m_view && m_view->MessageMonitor().Recording(); }

void CAnimDoc::SetInfoText(INT pane, const char* text) {
  if (m_info) m_info(pane, text ? text : "");
  if (!m_view) return;
  const std::string copy = text ? text : "";
  if (hmi::ui::IsGuiThread()) {
    if (CMainFrame* frame = m_view->GetMainFrame()) frame->SetInfoText(pane, copy.c_str());
    return;
  }
  // The kernel thread never touches a window.
  hmi::ui::PostToGuiThread([pane, copy] {
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->SetInfoText(pane, copy.c_str());
  });
}

void CAnimDoc::Beep(DWORD, DWORD milliseconds) {
  // No sound device is assumed: the tone's length is kept so the kernel's
  // timing stays as on the panel.
  SleepMs(milliseconds);
}

}  // namespace hmi::shell
