// Entry points of kernel modules that the spine (scan, message dispatch, pool
// check) hands work to but that are built on their own: touch intake, the
// screen manager, the object tables, local memory, the monitors, link state and
// the system-message window. Each module fills its entries when it is built
// into the program; an empty entry is a module this build does not have, and
// the spine leaves that step out.
#pragma once

#include <span>

#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/plcrequest.h"
#include "platform/base/types.h"

struct ObjectRecord;  // the run-time record of one object of an open window

// One queued touch: kind 0 down, 1 up, 2 move, 3 double click; screen pixels.
struct TouchEvent {
  INT nKind = 0;
  INT nX = 0;
  INT nY = 0;
};

// An object's behaviour, one per internal type; the result is ignored.
using ObjectHandler = INT (*)(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);

inline constexpr INT kObjectTypeCount = 49;  // internal types 0 to 48

// Handlers by internal type, filled by the object tables' init.
extern ObjectHandler ObjectHandlerTable[kObjectTypeCount];

// The panel memories that panel-internal requests read and write.
enum class MemoryArea : INT {
  LocalBits,     // local bit area, 16 bits a word
  LocalWords,
  Recipe,
  ServedBits,    // the memories this panel serves to network peers
  ServedWords,
};

struct KernelServices {
  // Touch intake.
  INT (*pfnGetTouchQueueCount)() = nullptr;
  TouchEvent (*pfnPopTouchEvent)() = nullptr;
  void (*pfnTouchDown)(INT x, INT y) = nullptr;
  void (*pfnTouchUp)(INT x, INT y) = nullptr;
  void (*pfnTouchMove)(INT x, INT y) = nullptr;
  void (*pfnTouchDoubleClick)(INT x, INT y) = nullptr;

  // Screen manager and object records.
  BOOL (*pfnIsWindowOpen)(INT window) = nullptr;
  INT (*pfnGetPrintingWindow)() = nullptr;                  // -1 when none
  INT (*pfnGetOpenWindows)(INT* windows, INT capacity) = nullptr;  // list order, from the head
  INT (*pfnGetWindowObjectCount)(INT window) = nullptr;
  ObjectRecord* (*pfnGetWindowObject)(INT window, INT index) = nullptr;
  INT (*pfnGetObjectRecordType)(const ObjectRecord* object) = nullptr;
  void (*pfnWindowRequestUp)(INT window) = nullptr;         // one more PLC request outstanding
  void (*pfnWindowRequestDown)(INT window) = nullptr;

  // Window records as the PLC link reads them: the poll lists, the identity a
  // window got when it was opened, its show state (1 minimized, 2 hidden),
  // its memory pool; the read buffers and object links of its ranges.
  WindowPollLists* (*pfnGetWindowPollLists)(INT window) = nullptr;
  INT (*pfnGetWindowPatternId)(INT window) = nullptr;
  INT (*pfnGetWindowShowState)(INT window) = nullptr;
  INT (*pfnGetWindowPool)(INT window) = nullptr;
  void (*pfnAllocPollBuffers)(INT window, INT pool) = nullptr;
  void (*pfnRememberAlarmDisplay)(INT window, INT index) = nullptr;
  // Where the data arrival keeps an object's value for its first or second address.
  BOOL (*pfnGetArrivalFields)(ObjectRecord* object, INT type, INT second, PlcArrivalFields* fields) = nullptr;

  // Timers: a millisecond timer (its expiry reaches an owner of 10000 or more
  // as a communication code) and a second-style timer in 100 ms ticks.
  void (*pfnTimerStartMs)(INT owner, INT index, INT oneShot, INT period, LPARAM data) = nullptr;
  void (*pfnTimerStartSecond)(INT owner, INT index, INT mode, INT period, ObjectRecord* object) = nullptr;

  INT (*pfnCurrentLanguage)() = nullptr;                    // 0 to 3
  void (*pfnScreenSize)(INT* width, INT* height) = nullptr;  // the panel screen in pixels

  // Local and recipe memory: Write and Read convert by the project's byte
  // order, Poke stores the value as it is.
  // Screen manager, for drawing: a window's pixel buffer and row stride (null
  // draws on the screen, as in show-window mode), its clip rectangle (false:
  // the whole screen), the window that drawing for a window really goes to (the
  // base window for the common page; `always` ignores whether the common page
  // is enabled), and marking a window-local area dirty and refreshing.
  BYTE* (*pfnGetWindowPixels)(INT window, INT* width) = nullptr;
  BOOL (*pfnGetWindowClipRect)(INT window, KernelRect* rect) = nullptr;
  INT (*pfnDrawTargetWindow)(INT window, BOOL always) = nullptr;
  void (*pfnInvalidateArea)(INT window, INT left, INT top, INT right, INT bottom) = nullptr;
  void (*pfnRefreshScreen)() = nullptr;

  // Image loader: an item's bytes, bounded by the end of its section (empty
  // when the item does not exist). Shape and bitmap libraries by id, resource
  // items (point lists) by number; `kind` is 0 plain, 1 packed.
  std::span<const BYTE> (*pfnGetShapeData)(INT id) = nullptr;
  std::span<const BYTE> (*pfnGetBitmapData)(INT id, INT* kind) = nullptr;
  std::span<const BYTE> (*pfnGetResourceItem)(INT n) = nullptr;

  // Local memory (the word accessor that converts by the project's byte order).
  void (*pfnLocalWriteWord)(INT word, INT value) = nullptr;
  void (*pfnLocalWriteBit)(INT bit, INT value) = nullptr;
  INT (*pfnLocalReadWord)(INT word) = nullptr;
  void (*pfnLocalWriteDword)(INT word, DWORD value) = nullptr;
  void (*pfnLocalPokeWord)(INT word, INT value) = nullptr;
  INT (*pfnRecipeReadWord)(INT word) = nullptr;
  void (*pfnRecipeWriteWord)(INT word, INT value) = nullptr;
  DWORD (*pfnRecipeReadDword)(INT word) = nullptr;
  void (*pfnRecipeWriteDword)(INT word, DWORD value) = nullptr;
  // A memory's words as stored (no byte-order conversion), bounded by its size.
  std::span<WORD> (*pfnMemoryWords)(MemoryArea area) = nullptr;
  // Side effects of a write at a system-reserved local address (9000 and up).
  void (*pfnSystemAddressWrite)(INT isWord, INT address, const BYTE* data) = nullptr;
  // 0 copies the real-time clock into recipe words 60000-60006, 1 sets it from them.
  void (*pfnReadClockNow)(INT direction) = nullptr;

  // The system-message window: made and opened before the image's windows are
  // read; handed the object records of window 5 when the image defines it.
  void (*pfnOpenSystemMessageWindow)() = nullptr;
  void (*pfnAttachSystemMessageWindow)(const BYTE* records) = nullptr;

  // The macro interpreter: handed the image's macro section ("ME" excluded),
  // or null and 0 when the image has none.
  void (*pfnMacroLoad)(const BYTE* section, DWORD length) = nullptr;

  // The object engine as the window opener and the redraw use it: the size of
  // a type's run-time record, building a record from its image record (the
  // tag picks the variant of the types that share one), an object's bounding
  // rectangle (false for types without one), and linking a reading object to
  // the poll range and address node that read its value.
  INT (*pfnObjectRecordSize)(INT type) = nullptr;
  INT (*pfnInitObjectFromImage)(ObjectRecord* record, WORD tag, SHORT type, const BYTE* body) = nullptr;
  BOOL (*pfnGetObjectRect)(const ObjectRecord* object, KernelRect* rect) = nullptr;
  void (*pfnLinkPollRange)(ObjectRecord* object, INT type, INT second, PlcRequest* range,
                           PollAddressNode* node) = nullptr;

  // What closing a window undoes elsewhere: the touch capture it holds and
  // its second-style timers.
  void (*pfnReleaseTouchCapture)(INT window) = nullptr;
  void (*pfnStopWindowTimers)(INT window) = nullptr;
  // The printer output's print record: both areas and the two mode bytes.
  void (*pfnSetPrintRecord)(const KernelRect& area, INT mode1, INT mode2) = nullptr;

  // The object tables' fillers, run by KernelInit in its object-table slot.
  void (*pfnInitObjectInitTable)() = nullptr;
  void (*pfnInitObjectHandlerTable)() = nullptr;
  // The active input's init: no input holds the entry focus.
  void (*pfnInputFocusInit)() = nullptr;

  // System messages and the rest of the scan.
  void (*pfnRaiseSystemMessage)(INT code, INT param) = nullptr;
  void (*pfnRecordObjectEvent)(INT window, INT index, INT event, LPARAM data, LPARAM value) = nullptr;
  void (*pfnCpuMonitorTick)() = nullptr;
  void (*pfnAttachFollowUp)() = nullptr;

  // The recipe cells one word at a time, as stored (no byte-order conversion),
  // for the internal-memory request service; reads outside give 0.
  WORD (*pfnRecipeFetchWord)(INT word) = nullptr;
  void (*pfnRecipeStoreWord)(INT word, INT value) = nullptr;
  // The task bar's corner buttons (kTaskPageButton, kTaskBarButton): where the
  // button lies and whether its target is hidden; false when there is none.
  BOOL (*pfnFindTaskButton)(INT which, INT* window, INT* index, BOOL* targetHidden) = nullptr;
  // The task bar's part of the start: the definition of the task-button
  // strip (before the strip opens), the placing of its buttons (after), and
  // dropping the task buttons of windows that are no longer open.
  void (*pfnCreateTaskBarWindow)() = nullptr;
  void (*pfnTaskBarLayout)() = nullptr;
  void (*pfnTaskBarPurge)() = nullptr;
  // Kernel-init resets of the task table and of the previous base window.
  void (*pfnTaskBarInit)() = nullptr;
  void (*pfnResetPreviousWindow)() = nullptr;
  // Empties the alarm history.
  void (*pfnAlarmHistoryClear)() = nullptr;

  // Link state the kernel keeps, and the macros a failed request aborts.
  void (*pfnSetPlcConnected)() = nullptr;
  void (*pfnResetPlcConnected)() = nullptr;
  // Clears the transfer state of PLC-control objects whose macro waits, so it asks again.
  void (*pfnMacroResetWaitingTransfers)() = nullptr;
  void (*pfnMacroAbortAll)() = nullptr;
};

inline constexpr INT kTaskPageButton = 0;
inline constexpr INT kTaskBarButton = 1;

extern KernelServices g_stKernelServices;

// Routes a numbered system message to the system-message window.
void RaiseSystemMessage(INT code, INT param);
