/*
 * Drives one kernel run from set-up to teardown and turns the outcome into a report that can be
 * printed or saved as a picture. RunKernelHeadless plugs in the fake host and link, installs the
 * services, starts the kernel, steps it, copies the results out, then restores the service table
 * and clears its pointers. The kernel's state is global, so runs must follow one another and not
 * overlap. The printing and picture functions work from the finished report and need no live
 * kernel.
 */
#include "tools/kernelrun/kernelrunner.h"

#include <mutex>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/imageloader.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/macrointerpreter.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/systemmessages.h"
#include "formats/panelpalette.h"
#include "formats/systemparameters.h"
#include "tools/kernelrun/pngwriter.h"

namespace {

// Points at the message list of the run in progress and is null between runs. The message hook
// captures nothing, so it has to reach the report through this static.
std::vector<std::pair<INT, INT>>* s_pRaised = nullptr;

// Without a PLC nothing ever arrives: every object of the start window is
// told that its bit and its word came, as a PLC whose memory is all zeros
// would first answer, so that lamps and the like show their state 0.
void AnswerStartWindowReads() {
  const INT window = SystemParameterWord(hmi::sysparam::kStartWindow);
  for (INT i = 0; i < GetWindowObjectCount(window); ++i) {
    PostObjectEvent(window, i, OE_DRAW_PLC_BIT, 0);
    PostObjectEvent(window, i, OE_DRAW_PLC_WORD, 0);
  }
}

}  // namespace

KernelRunReport RunKernelHeadless(const std::string& objectFile, INT scans, BYTE runMode, bool answerReads) {
  KernelRunReport report;

  // Both fakes are locals whose addresses the kernel is given, so the two setters must be called
  // with null before this function returns.
  FakeKernelHost host;
  FakeKernelLink link;
  host.runMode = runMode;
  host.projectFileName = objectFile;
  SetKernelHost(&host);
  SetKernelLink(&link);
  s_pRaised = &report.systemMessages;
  // Copied before the installers run, so that putting it back at the end also undoes the hook set
  // below.
  KernelServices savedServices = g_stKernelServices;
  InstallObjectTables();
  InstallScreenManager();
  InstallSystemMessages();
  InstallMacroInterpreter();
  // Every message is recorded and then shown by the system-message window.
  g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) {
    s_pRaised->emplace_back(code, param);
    RaiseSystemMessageToWindow(code, param);
  };
  InstallPanelMemory();
  InstallKernelTimers();
  InstallPlcConnection();

  KernelInit();
  report.nImageBytes = GetImageLength();
  {
    std::lock_guard<std::recursive_mutex> lock(KernelLock());
    KernelStart();
    // A start can leave KernelRunning at 0; the answers are then not posted. They go in under the
    // same lock as the start, ahead of the first scan.
    if (answerReads && KernelRunning) AnswerStartWindowReads();
  }
  for (INT i = 0; i < scans; ++i) {
    // Time moves before the scan, so the first scan already sees 1 ms gone by and 100 scans cover
    // 100 ms of kernel time, however long they really take. The lock is dropped between scans.
    host.clock.Advance(1);
    std::lock_guard<std::recursive_mutex> lock(KernelLock());
    KernelScan();
  }

  // From here the results are copied out while the kernel still holds them; the teardown below
  // clears KernelRunning, so this must come first.
  report.bRunning = KernelRunning;
  report.nHalted = KernelHalted;
  report.nScans = scans;
  report.nMessagesLeft = GetPendingMessageCount();
  for (INT pool = 0; pool < kPoolCount; ++pool) {
    report.adwPoolSize[pool] = PoolSize(pool);
    // Usage is derived from the free count: a pool of 1000 bytes with 400 free is reported as 600
    // used.
    report.adwPoolUsed[pool] = PoolSize(pool) - PoolFreeBytes(pool);
  }
  report.linkCalls = link.callCounts;
  for (const auto& [pane, text] : host.infoTexts) report.infoTexts.push_back(text);
  report.messageBoxes = host.messageBoxes;
  report.nDirtyRects = host.dirtyRects.size();
  report.nScreenUpdates = host.screenUpdates;
  report.wPanelModel = SystemParameterWord(hmi::sysparam::kPanelModel);
  // Without a frame buffer or a positive size, abScreen stays empty, which WriteScreenPng takes as
  // "no screen". Otherwise one byte per pixel is copied, 76800 for 320 x 240, so the picture
  // outlives the kernel's buffer.
  if (GetFrameBuffer() && GetScreenWidth() > 0 && GetScreenHeight() > 0) {
    report.nScreenWidth = GetScreenWidth();
    report.nScreenHeight = GetScreenHeight();
    const BYTE* frame = GetFrameBuffer();
    report.abScreen.assign(frame, frame + size_t(report.nScreenWidth) * size_t(report.nScreenHeight));
  }

  KernelRunning = 0;
  KernelFilesClose();
  g_stKernelServices = savedServices;
  s_pRaised = nullptr;
  SetKernelHost(nullptr);
  SetKernelLink(nullptr);
  return report;
}

void PrintKernelRunReport(const KernelRunReport& r, std::FILE* out) {
  std::fprintf(out, "image: %zu bytes\n", r.nImageBytes);
  std::fprintf(out, "running: %d  halted: %d  scans: %d  messages left: %d\n", r.bRunning, r.nHalted,
               r.nScans, r.nMessagesLeft);
  std::fprintf(out, "pools (used/size):\n");
  for (INT pool = 0; pool < kPoolCount; ++pool)
    std::fprintf(out, "  %2d %8u/%u\n", pool, unsigned(r.adwPoolUsed[pool]), unsigned(r.adwPoolSize[pool]));
  std::fprintf(out, "system messages: %zu\n", r.systemMessages.size());
  for (const auto& [code, param] : r.systemMessages) std::fprintf(out, "  %d (%d)\n", code, param);
  std::fprintf(out, "link calls:\n");
  for (const auto& [name, count] : r.linkCalls) std::fprintf(out, "  %-24s %d\n", name.c_str(), count);
  for (const std::string& text : r.infoTexts) std::fprintf(out, "status: %s\n", text.c_str());
  for (const std::string& text : r.messageBoxes) std::fprintf(out, "message box: %s\n", text.c_str());
  std::fprintf(out, "dirty rectangles: %zu  screen updates: %d\n", r.nDirtyRects, r.nScreenUpdates);
  std::fprintf(out, "screen: %d x %d\n", r.nScreenWidth, r.nScreenHeight);
}

std::array<COLORREF, 256> PanelPalette(WORD model) {
  return hmi::palette::IsGreyModel(model) ? hmi::palette::MakeGreyPalette() : hmi::palette::MakeColorPalette();
}

bool WriteScreenPng(const KernelRunReport& report, const std::string& path) {
  if (report.abScreen.empty()) return false;
  return WriteIndexedPng(path, report.nScreenWidth, report.nScreenHeight, report.abScreen.data(),
                         PanelPalette(report.wPanelModel));
}
