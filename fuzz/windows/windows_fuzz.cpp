// Feeds any bytes to the kernel as its object file and, when it starts, opens
// every window the image defines over the base window, moves, composes,
// redraws, hit-tests and closes them, then opens and closes them as pop-ups and
// makes each the base window: window definitions, referenced windows
// and attribute records are outside data, and whatever they hold, every
// record, buffer and frame-buffer access must stay inside its memory.
#include <cstdint>
#include <cstdio>
#include <string>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/windowservices.h"
#include "fuzz/fuzzfolder.h"

namespace {

class QuietHost : public FakeKernelHost {
 public:
  void AddDirtyRect(const KernelRect&) override {}
  void UpdateScreen() override {}
  void MessageBox(const char*) override {}
};

void Exercise() {
  const INT base = GetBaseWindow();
  INT opened = 0;
  for (INT n = kFirstProjectWindow; n < INT(GetWindowTableSize()) && opened < 12; ++n) {
    if (IsWindowUndefined(n) || IsWindowOpen(n)) continue;
    const INT pool = AllocWindowPoolSlot();
    if (!pool) break;
    PoolReset(pool);
    ++opened;
    if (!OpenWindow(base, n, pool) || !AllocWindowBuffer(n, pool, FALSE)) {
      FreeWindowPoolSlot(pool);
      continue;
    }
    SetWindowKind(n, WK_POPUP);
    LoadWindowObjects(n, FALSE);
    AddOpenWindow(n, pool, 0);
    RaiseWindow(n, 1, 1, 0, 0);
    PlaceWindow(n, GetWindowX(n) - 7, GetWindowY(n) + 5, kPlaceMove);
    RedrawWindowArea(n, -3, -3, 5000, 5000);
    BYTE outline[2 * (640 + 640) + 4];
    SaveRectOutline(n, -10, -10, 9000, 9000, outline);
    RestoreRectOutline(n, 9000, 9000, -10, -10, outline);
  }
  InvalidateAllWindows(0);
  for (INT y = -1; y < 500; y += 37) {
    for (INT x = -1; x < 700; x += 41) {
      const INT w = WindowAtPoint(x, y);
      StartWindowHitWalk(w);
      INT index = 0;
      INT window = 0;
      while (HitTestWindow(w, x, y, &index, &window)) {
      }
      EndWindowHitWalk(w);
    }
  }
  RedrawAllWindows();
  for (INT n = kFirstProjectWindow; n < INT(GetWindowTableSize()); ++n)
    if (n != base && IsWindowOpen(n)) CloseWindow(0, n, 0);
}

// The window services over the same image: pop-ups opened, minimised,
// restored and closed, then every defined window made the base window.
void ChangeWindows() {
  INT changes = 0;
  for (INT n = kFirstProjectWindow; n < INT(GetWindowTableSize()) && changes < 12 && !KernelHalted; ++n) {
    if (IsWindowUndefined(n)) continue;
    ++changes;
    const INT base = GetBaseWindow();
    if (OpenPopupWindow(OE_TOUCH_DOWN, base, n, 0) == 1 && IsWindowOpen(n) && n != base) {
      MinimizeWindow(n);
      RestoreWindow(n);
      ClosePopupWindow(n, 0, OE_TOUCH_DOWN);
    }
    ChangeBaseWindow(base, n, changes & 1, changes & 2 ? 1 : 0, 0, OE_TOUCH_DOWN);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzzfolder::Enter("windows_fuzz_");
  static QuietHost host;
  static FakeKernelLink link;
  SetKernelHost(&host);
  SetKernelLink(&link);
  g_stKernelServices = KernelServices{};
  InstallObjectTables();
  InstallScreenManager();

  std::FILE* file = std::fopen("flash.rom", "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  KernelInit();
  KernelStart();
  if (KernelRunning && !KernelHalted) Exercise();
  if (KernelRunning && !KernelHalted) ChangeWindows();
  link.calls.clear();
  link.callCounts.clear();
  KernelRunning = 0;
  KernelFilesClose();
  // The pools stay: the next KernelInit fills the same blocks again.
  return 0;
}
