// The windows that KernelStart opens: windows 0 and 1, the task-bar windows,
// then, unless the kernel has halted meanwhile, the message board, the common,
// print and base windows.
#include "emulator/kernel/startwindows.h"

#include "emulator/kernel/alarmhistory.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/printeroutput.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

// The base window's number is written to this local word at the very end of OpenBaseWindow, so it
// changes only once that window is fully open.
constexpr INT kLocalWordBaseWindow = 9050;
constexpr INT kMissingBaseMessage = 10004;
constexpr INT kMissingBaseParam = 10101;

// What differs between the windows opened through OpenStartWindow. The record and the pixels may
// come from different pools, so two pool numbers are kept.
struct SystemWindow {
  INT nWindow;
  INT nPool;          // record, objects and reads
  INT nBufferPool;    // pixel buffer; 0 for none
  INT nKind;
  INT nShowState;
  bool bRegisterReads;
};

// The open sequence every start window follows; false when the window could
// not be opened.
bool OpenStartWindow(const SystemWindow& s) {
  // Nothing has been set up yet at this point, so a refused open needs no undoing here.
  if (!OpenWindow(-1, s.nWindow, s.nPool)) return false;
  // The window's pool becomes the buffer pool when there is one, while the reads below are still
  // registered with nPool.
  SetWindowPool(s.nWindow, s.nBufferPool ? s.nBufferPool : s.nPool);
  if (s.nBufferPool && !AllocWindowBuffer(s.nWindow, s.nBufferPool, FALSE)) return false;
  SetWindowKind(s.nWindow, s.nKind);
  SetWindowShowState(s.nWindow, s.nShowState);
  if (s.bRegisterReads) Link().RegisterWindowReads(s.nWindow, s.nPool);
  return true;
}

// For windows that live in the general pool without a pixel buffer of their own. They are neither
// added to the open-window list nor counted as system windows, unlike those of
// OpenStackedSystemWindow.
void OpenAlwaysOpenWindow(INT n, INT kind, bool initObjects) {
  if (IsWindowUndefined(n)) return;
  if (!OpenStartWindow({n, POOL_GENERAL, 0, kind, kShown, true})) return;
  LoadWindowObjects(n, FALSE);
  if (initObjects) InitWindowObjects(n);
}

// Opens, loads and stacks a system window kept above the ordinary ones.
void OpenStackedSystemWindow(const SystemWindow& s) {
  // The undefined check stands first, so a window that the project lacks is skipped without being
  // opened. A failed open skips the loading, the stacking and the count together.
  if (IsWindowUndefined(s.nWindow) || !OpenStartWindow(s)) return;
  LoadWindowObjects(s.nWindow, FALSE);
  AddOpenWindow(s.nWindow, s.nPool, 0);
  SystemWindowCountUp();
}

void OpenTaskBarWindows() {
  if (!SystemParameterByte(sp::kTaskBar)) return;
  OpenStackedSystemWindow({kTaskBarWindow, POOL_GENERAL, POOL_GENERAL, WK_TASK_BAR, kShown, false});
  // The service hooks are optional. The creation hook runs between the bar and the button window,
  // and the layout hook only after both have had their turn to open.
  if (g_stKernelServices.pfnCreateTaskBarWindow) g_stKernelServices.pfnCreateTaskBarWindow();
  OpenStackedSystemWindow({kTaskButtonWindow, POOL_GENERAL, POOL_GENERAL, WK_TASK_BUTTONS, kShown, false});
  if (g_stKernelServices.pfnTaskBarLayout) g_stKernelServices.pfnTaskBarLayout();
  SetFastSelectWindow(kFastSelectWindowNumber);
  // Unlike the two windows before it, fast select has a pool of its own, starts minimized and
  // registers its reads.
  OpenStackedSystemWindow(
      {kFastSelectWindowNumber, POOL_FAST_SELECT, POOL_FAST_SELECT, WK_FAST_SELECT, kMinimized, true});
}

void OpenMessageBoard() {
  // The cast to SHORT makes the parameter signed: 0xFFFF is read as -1, not as 65535.
  const INT n = SHORT(SystemParameterWord(sp::kMessageBoardWindow));
  if (n < kFirstProjectWindow || IsWindowUndefined(n)) {
    // A number that cannot be a board is cleared in the parameter itself, so later readers of it
    // find 0.
    SetSystemParameterWord(sp::kMessageBoardWindow, 0);
    return;
  }
  // The slot number serves as the pool for the board's record, its pixels and its reads; 0 means
  // that no slot was free.
  const INT pool = AllocWindowPoolSlot();
  if (pool == 0) return;
  if (!OpenWindow(-1, n, pool)) {
    FreeWindowPoolSlot(pool);   // the slot is not kept for a board that did not open
    return;
  }
  SetWindowPool(n, pool);
  SetWindowX(n, 10000);
  SetWindowY(n, 10000);
  if (!AllocWindowBuffer(n, pool, FALSE)) return;
  SetWindowKind(n, WK_POPUP);
  SetWindowShowState(n, kHiddenBoard);
  Link().RegisterWindowReads(n, pool);
  LoadWindowObjects(n, FALSE);
  AddOpenWindow(n, pool, 0);
  RestackOpenWindow(1, n);
  // Set only after the board is open, loaded and stacked; each early return above leaves the flag
  // as it was.
  w_stScreenManager.w_bMessageBoardReady = 1;
  SystemWindowCountUp();
}

void OpenCommonWindow() {
  // The common page is set even when the window turns out to be undefined; the enable flag at the
  // end is set only after a successful open.
  SetCommonPage(kCommonWindowNumber);
  if (IsWindowUndefined(kCommonWindowNumber)) return;
  PoolReset(POOL_COMMON_WINDOW);
  if (!OpenStartWindow({kCommonWindowNumber, POOL_COMMON_WINDOW, 0, WK_COMMON, kShown, true})) return;
  AddOpenWindow(kCommonWindowNumber, POOL_COMMON_WINDOW, 0);
  SystemWindowCountUp();
  w_stScreenManager.w_dwCommonPageEnable = 1;
}

void OpenPrintWindow() {
  // Printer type 0 stands for no printer: the window is neither defined nor opened.
  if (SystemParameterByte(sp::kPrinterType) == 0) return;
  // Has to come before the undefined check, which would otherwise judge the window without this
  // definition.
  PrintWindowDefine();
  if (IsWindowUndefined(kPrintWindow)) return;
  const INT slot = AllocWindowPoolSlot();
  if (slot == 0) return;
  // Record, objects and reads use the general pool; the slot is for the buffer only and is handed
  // back when the open fails.
  if (!OpenWindow(-1, kPrintWindow, POOL_GENERAL)) {
    FreeWindowPoolSlot(slot);
    return;
  }
  SetWindowPool(kPrintWindow, slot);
  if (!AllocWindowBuffer(kPrintWindow, slot, FALSE)) return;
  // The print pop-up empties the slot's pool for itself: the print window
  // draws into pixels of its own.
  WindowRecord* print = GetWindowRecord(kPrintWindow);
  print->pPixels = PrintWindowPixels(print->dwWidth, print->dwHeight);
  if (!print->pPixels) return;
  // Clearing follows the switch of pPixels, so it acts on the window's own pixels and not on the
  // slot's buffer.
  ClearWindow(kPrintWindow);
  SetWindowKind(kPrintWindow, WK_PRINT);
  SetWindowShowState(kPrintWindow, kShown);
  Link().RegisterWindowReads(kPrintWindow, POOL_GENERAL);
  LoadWindowObjects(kPrintWindow, FALSE);
  AddOpenWindow(kPrintWindow, POOL_GENERAL, 0);
  PrinterRingCreate();
}

void OpenBaseWindow() {
  PoolReset(POOL_BASE_WINDOW);
  const INT base = SystemParameterWord(sp::kStartWindow);
  // A start window that is already open is refused too, for instance when the parameter names the
  // window just opened as message board. This test therefore depends on the base window being
  // opened last.
  if (IsWindowUndefined(base) || IsWindowOpen(base)) {
    RaiseSystemMessage(kMissingBaseMessage, kMissingBaseParam);
    return;
  }
  if (!OpenWindow(-1, base, POOL_BASE_WINDOW)) return;
  SetWindowPool(base, POOL_BASE_WINDOW);
  SetWindowX(base, 0);
  SetWindowY(base, 0);
  if (!AllocWindowBuffer(base, POOL_BASE_WINDOW, FALSE)) return;
  SetWindowKind(base, WK_BASE);
  SetWindowShowState(base, kShown);
  // The common window takes over the base window's clip rectangle and screen area. This needs
  // OpenCommonWindow to have run before, and the base window's own position, buffer and state to
  // be set.
  if (IsCommonPageEnabled()) {
    SetWindowClipRect(kCommonWindowNumber, GetWindowClipRect(base));
    SetWindowScreenArea(kCommonWindowNumber, GetWindowScreenArea(base));
  }
  SetBaseWindow(base);
  Link().RegisterWindowReads(base, POOL_BASE_WINDOW);
  LoadWindowObjects(base, TRUE);
  AddOpenWindow(base, POOL_BASE_WINDOW, 0);
  if (g_stKernelServices.pfnLocalWriteWord) g_stKernelServices.pfnLocalWriteWord(kLocalWordBaseWindow, base);
}

}  // namespace

void OpenStartWindows() {
  // The image parser has just sized the window table and its scratch slot.
  w_stScreenManager.w_dwScratchWindow = INT(w_dwScratchWindow);
  OpenAlwaysOpenWindow(kWindowZero, WK_WINDOW_ZERO, true);
  OpenAlwaysOpenWindow(kWindowOne, WK_WINDOW_ONE, false);
  SetShowWindowMode(0);
  AlarmHistoryRestore();
  OpenTaskBarWindows();
  // The halt is tested once, here; a halt raised by one of the later windows does not stop the
  // ones after it.
  if (KernelHalted) return;
  OpenMessageBoard();
  OpenCommonWindow();
  OpenPrintWindow();
  OpenBaseWindow();
}
