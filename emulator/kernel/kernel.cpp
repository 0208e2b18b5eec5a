#include "emulator/kernel/kernel.h"

#include <algorithm>
#include <atomic>

#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelinittable.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/startwindows.h"
#include "emulator/kernel/systemparameters.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

BYTE KernelRunning = 0;
INT KernelHalted = 0;
BYTE KernelReady = 0;
DWORD ReceivedByteCount = 0;

namespace {

constexpr BYTE kRoleNone = 0;
constexpr BYTE kRoleServer = 1;
constexpr BYTE kRoleClient = 2;

constexpr const char* kBootRomNotice = "BootRom B1.5 Or Later Required";

void SetUpPlcPort() {
  KernelLink& link = Link();
  // The role is the copy of byte +77 taken at init; the panel network byte
  // only matters for a client.
  const BYTE role = SystemParameterByte(sp::kNetworkRole);
  if (role == kRoleNone || role == kRoleServer) {
    link.SetPlcPortMode(SystemParameterByte(sp::kPortMode));
    link.SetPlcPortParams(SystemParameterByte(sp::kBaud), SystemParameterByte(sp::kParity),
                          SystemParameterByte(sp::kDataBits), SystemParameterByte(sp::kStopBits));
  } else if (role == kRoleClient && SystemParameterByte(sp::kPanelNetwork) == 0) {
    link.SetPlcPortMode(0);
    link.SetPlcPortParams(SystemParameterByte(sp::kNetworkSpeed), 1, 1, 0);
  }
}

// The end of every start that got as far as the image: let the link send its
// first request.
void FinishStart() {
  KernelLink& link = Link();
  link.CommPauseReset();
  link.PlcRequestScheduler(1);
  Host().Clock().Sleep(70);
  CheckDriverStartError();
}

void HandleOneTouch() {
  const KernelServices& s = g_stKernelServices;
  if (!s.pfnGetTouchQueueCount || !s.pfnPopTouchEvent || s.pfnGetTouchQueueCount() < 1) return;
  const TouchEvent touch = s.pfnPopTouchEvent();
  void (*const handlers[])(INT, INT) = {s.pfnTouchDown, s.pfnTouchUp, s.pfnTouchMove,
                                        s.pfnTouchDoubleClick};
  if (touch.nKind >= 0 && touch.nKind < 4 && handlers[touch.nKind])
    handlers[touch.nKind](touch.nX, touch.nY);
}

void HandleOneMessage() {
  if (GetPendingMessageCount() < 1) return;
  const ObjectMessage message = PopObjectMessage();
  // Messages for windows closed since they were posted, and cancelled ones,
  // are dropped here.
  if (IsMessageWanted(message)) DispatchObjectEvent(message);
}

}  // namespace

void KernelHaltReset() {
  KernelHalted = 0;
}

void MarkKernelReady() {
  KernelReady = 1;
}

std::recursive_mutex& KernelLock() {
  static std::recursive_mutex lock;
  return lock;
}

namespace {

std::atomic<void (*)()> s_pfnKernelWake{nullptr};
std::atomic<void (*)(DWORD*, DWORD*)> s_pfnKernelOwed{nullptr};
thread_local bool t_bKernelThread = false;
thread_local bool t_bScanWakeDeferred = false;

}  // namespace

void SetKernelWakeRoutine(void (*routine)()) { s_pfnKernelWake = routine; }

void MarkKernelThread() { t_bKernelThread = true; }

void SetKernelOwedRoutine(void (*routine)(DWORD*, DWORD*)) { s_pfnKernelOwed = routine; }

void KernelOwedTicks(DWORD* msSteps, DWORD* hundredSteps) {
  *msSteps = 0;
  *hundredSteps = 0;
  if (void (*owed)(DWORD*, DWORD*) = s_pfnKernelOwed.load()) owed(msSteps, hundredSteps);
}

ScanWakeDeferral::ScanWakeDeferral() { t_bScanWakeDeferred = true; }
ScanWakeDeferral::~ScanWakeDeferral() { t_bScanWakeDeferred = false; }

void KernelWake() {
  if (t_bKernelThread) return;
  if (void (*wake)() = s_pfnKernelWake.load()) wake();
}

DWORD KernelQuietMs() {
  const KernelServices& s = g_stKernelServices;
  if (GetPendingMessageCount() > 0) return 1;
  if (s.pfnGetTouchQueueCount && s.pfnGetTouchQueueCount() > 0) return 1;
  if (KernelRunning && SystemParameterByte(sp::kPanelNetwork) == 1) return 1;
  DWORD quiet = Link().LinkQuietMs();
  quiet = std::min(quiet, MsTimersQuietMs());
  quiet = std::min(quiet, CpuMonitorQuietMs());
  return std::max<DWORD>(quiet, 1);
}

void KernelInit() {
  KernelRunning = 0;
  KernelReady = 0;
  KernelFilesOpen();
  ReceivedByteCount = 0;
  KernelHost& host = Host();
  host.InitStatusPanes();
  host.InitInfoPanes();
  host.SetInfoText(0, kBootRomNotice);
  for (const KernelModuleInit& module : KernelInitTable()) {
    // Without a project the kernel stays idle: nothing past the load runs.
    if (module.nSlot > kLoadProjectSlot && !g_stKernelImage.bLoaded) break;
    module.pfnInit();
  }
  // Nor is any window known or open: the window tables of a run before this
  // one point into pools that went with it, and the close's poll walk reads them.
  if (!g_stKernelImage.bLoaded) {
    ResourceTablesReset();
    ScreenManagerInit();
  }
}

BOOL KernelStart() {
  // With no image, no module after the load was initialised: touch none.
  if (!g_stKernelImage.bLoaded) return TRUE;
  KernelLink& link = Link();
  // A bad image leaves the kernel halted and not running.
  if (!ParseImageContents()) {
    FinishStart();
    return TRUE;
  }
  if (SystemParameterByte(sp::kExternalDriver)) link.BindPlcDriver();
  link.BindAuxDriver();
  link.CommInit();
  ReadClockNow(0);
  MirrorParametersToLocal();
  SettingsPersistenceCheck();
  link.SetBitWriteMode(link.QueryBitWriteMode());
  if (g_stKernelServices.pfnTaskBarPurge) g_stKernelServices.pfnTaskBarPurge();
  SetShowWindowMode(0);
  WindowPoolSlotsReset();
  SetPlcConnected();
  CpuMonitorStart();
  if (Host().RunMode() != kRunModeOffline) SetUpPlcPort();
  Host().Clock().Sleep(300);
  OpenStartWindows();
  KernelRunning = 1;
  FinishStart();
  return TRUE;
}

BOOL KernelScan() {
  // A scan of another thread (received bytes, a touch) may leave work due.
  if (!t_bScanWakeDeferred) KernelWake();
  if (!KernelRunning) return TRUE;
  KernelLink& link = Link();
  link.CommPauseUpdate();
  if (KernelHalted) return TRUE;
  // One touch and one message at most, so a scan stays short.
  HandleOneTouch();
  link.PlcReplyDistribute(0);
  HandleOneMessage();
  if (g_stKernelServices.pfnCpuMonitorTick) g_stKernelServices.pfnCpuMonitorTick();
  if (SystemParameterByte(sp::kPanelNetwork) == 1) link.NetLinkPoll();
  link.PlcRequestScheduler(1);
  link.PlcReplyDistribute(0);
  if (g_stKernelServices.pfnAttachFollowUp) g_stKernelServices.pfnAttachFollowUp();
  return TRUE;
}
