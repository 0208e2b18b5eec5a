/*
 * Decides which poll read comes next and keeps the addresses of the windows' ranges up to date.
 * PollNextNode serves urgent reads first, then walks the open windows and window 0 in turn, one
 * range per call, with its place kept in g_stPollCursor between calls. Urgent reads form a linked
 * list through the records themselves, so a window's records have to be purged from it before they
 * go away. The reindex functions recompute range addresses from their base when the index or
 * offset changes.
 */
#include "emulator/comm/polllist.h"

#include <algorithm>
#include <vector>

#include "emulator/comm/internalanswer.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/kernel/kernelservices.h"

PollCursor g_stPollCursor;

namespace {

constexpr INT kMaxOpenWindows = 2000;
constexpr INT kOffsetAllWindowsAbove = 10;

// The scheduler asks at every scan: the kernel fills a buffer that stays at
// full size, and only the open windows are copied out (no clearing, no
// allocation). Built with the program, not at the link thread's first call,
// so they outlive the emulator's close at a process exit.
std::vector<INT> s_openWindowBuffer(kMaxOpenWindows);
std::vector<INT> s_openWindows(kMaxOpenWindows);

}  // namespace

const std::vector<INT>& OpenWindowList() {
  std::vector<INT>& buffer = s_openWindowBuffer;
  std::vector<INT>& windows = s_openWindows;
  const INT open = g_stKernelServices.pfnGetOpenWindows ? g_stKernelServices.pfnGetOpenWindows(buffer.data(), kMaxOpenWindows) : 0;
  // The clamp keeps a wrong count from reading past the buffer. The list returned is shared and is
  // overwritten by the next call.
  windows.assign(buffer.begin(), buffer.begin() + std::clamp(open, 0, kMaxOpenWindows));
  return windows;
}

namespace {

void AdvanceWindow(INT openCount) {
  PollCursor& c = g_stPollCursor;
  // Positions run from 0 to openCount inclusive, the last standing for window 0. With 3 windows
  // open the cursor goes 0, 1, 2, 3 and back to 0.
  if (++c.nWindowPosition > openCount) c.nWindowPosition = 0;
}

void UrgentUnlink(PlcRequest* record) {
  PollCursor& c = g_stPollCursor;
  if (record->pPrevious) record->pPrevious->pNext = record->pNext;
  else c.pUrgentHead = record->pNext;
  if (record->pNext) record->pNext->pPrevious = record->pPrevious;
  record->pNext = record->pPrevious = nullptr;
  // Clearing the mark lets RequestNodeRead queue the same record again.
  record->bUrgent = 0;
  --c.nUrgentCount;
}

template <typename Apply>
void ForEachRange(PlcRequest* first, INT count, Apply apply) {
  PlcRequest* range = first;
  // Ends at the count or at the end of the chain, whichever comes first.
  for (INT i = 0; range && i < count; ++i, range = range->pNext) apply(*range);
}

void ReindexInternal(INT window) {
  WindowPollLists* lists = PollListsOf(window);
  if (!lists) return;
  const INT index = linklocal::Read(linklocal::kIndexRegister);
  ForEachRange(lists->pInternalFirst, lists->nInternalCount, [&](PlcRequest& range) {
    // Starts from the base address, so repeated calls do not add up: base 100 with index 5, then
    // 7, gives 105, then 107.
    if (range.bDeviceType == 120 || range.bDeviceType == 121) range.nAddress = IndexedAddress(range.nBaseAddress, index);
  });
}

}  // namespace

void PollListInit() { g_stPollCursor = PollCursor{}; }

WindowPollLists* PollListsOf(INT window) {
  return g_stKernelServices.pfnGetWindowPollLists ? g_stKernelServices.pfnGetWindowPollLists(window) : nullptr;
}

bool IsPlcDeviceType(INT deviceType) {
  const BYTE role = linkparam::NetworkRole();
  // Draws the same line between panel and PLC types as WriteIsInternal in the queues; the two must
  // change together, or reads and writes of a type would go different ways.
  switch (deviceType) {
    case 0: case 8: case 120: case 121: case 140: case 141: return false;
    case 122: case 123: return role == linkparam::kRoleClient;
    case 160: case 161: case 180: case 181: return role != linkparam::kRoleServer;
    default: return true;
  }
}

PlcRequest* PollNextNode(INT* urgent) {
  PollCursor& c = g_stPollCursor;
  *urgent = 0;
  if (PlcRequest* head = c.pUrgentHead) {
    // An urgent read leaves the window cursor where it was, so the regular round goes on from the
    // same place afterwards.
    UrgentUnlink(head);
    *urgent = 1;
    return head;
  }
  const std::vector<INT>& open = OpenWindowList();
  const INT openCount = INT(open.size());
  // Windows may have closed since the last call, leaving the position beyond the shorter list.
  if (c.nWindowPosition > openCount) c.nWindowPosition = 0;
  const INT window = c.nWindowPosition < openCount ? open[size_t(c.nWindowPosition)] : 0;
  const WindowPollLists* lists = PollListsOf(window);
  const INT shown = g_stKernelServices.pfnGetWindowShowState ? g_stKernelServices.pfnGetWindowShowState(window) : 0;
  // A window with nothing to poll, or in show state 1 or 2, uses up this call: the cursor moves on
  // and the caller gets null, to try again.
  if (!lists || lists->nPlcCount <= 0 || shown == 1 || shown == 2) {
    AdvanceWindow(openCount);
    return nullptr;
  }
  // Goes on from the range handed out last, or begins at the window's first range when its round
  // starts.
  PlcRequest* range = c.nRangePosition == 0 || !c.pCurrent ? lists->pPlcFirst : c.pCurrent->pNext;
  if (!range) {
    c.nRangePosition = 0;
    AdvanceWindow(openCount);
    return nullptr;
  }
  // With 2 ranges the first call leaves the position at 1; the second reaches 2, resets it to 0
  // and moves to the next window while still returning its range.
  if (++c.nRangePosition >= lists->nPlcCount) {
    c.nRangePosition = 0;
    AdvanceWindow(openCount);
  }
  c.pCurrent = range;
  return range;
}

INT RequestNodeRead(PlcRequest* range) {
  if (!range) return 0;
  // A range of the panel's own memory is answered on the spot and does not enter the urgent list.
  if (range->bTarget == 0) {
    ServeInternalRequest(*range);
    return range->bUrgent;
  }
  PollCursor& c = g_stPollCursor;
  // A record already in the list is not linked twice, which would break the chain. New ones go to
  // the head, so the latest asked for is read first.
  if (!range->bUrgent) {
    range->pPrevious = nullptr;
    range->pNext = c.pUrgentHead;
    if (c.pUrgentHead) c.pUrgentHead->pPrevious = range;
    c.pUrgentHead = range;
    ++c.nUrgentCount;
    range->bUrgent = 1;
  }
  return range->bUrgent;
}

void PurgeUrgentReads(INT window) {
  PlcRequest* record = g_stPollCursor.pUrgentHead;
  while (record) {
    // Taken before unlinking, as UrgentUnlink clears the record's own links.
    PlcRequest* next = record->pNext;
    if (record->nWindow == window) UrgentUnlink(record);
    record = next;
  }
}

void PollRestartAtWindow(INT window) {
  const std::vector<INT>& open = OpenWindowList();
  for (size_t i = 0; i < open.size(); ++i) {
    if (open[i] != window) continue;
    g_stPollCursor.nWindowPosition = INT(i);
    g_stPollCursor.nRangePosition = 0;
    // The cursor is set first because the purge may run the scheduler at once, which then polls
    // from this window. A window that is not open changes nothing.
    PlcRequestQueuePurge();
    return;
  }
}

void PollListReindexAll() {
  // Windows 0 and 1 are done apart from the open list; one that is also in the list is merely
  // computed twice with the same result.
  ReindexInternal(0);
  ReindexInternal(1);
  for (INT window : OpenWindowList()) ReindexInternal(window);
}

void PollListReindexWindow(INT mode, INT window) {
  if (mode == 0) {
    ReindexInternal(window);
    return;
  }
  const INT offsetWindow = linklocal::Read(linklocal::kOffsetWindow);
  // An offset window number above 10 applies the offset to whichever window is asked for; 10 or
  // less limits it to the window of that number.
  if (offsetWindow <= kOffsetAllWindowsAbove && offsetWindow != window) return;
  WindowPollLists* lists = PollListsOf(window);
  if (!lists) return;
  const INT offset = linklocal::Read(linklocal::kOffsetValue);
  // Changes the addresses in the window's list; reads already copied into the poll queue keep
  // their old ones.
  ForEachRange(lists->pPlcFirst, lists->nPlcCount, [&](PlcRequest& range) {
    range.nAddress = IndexedAddress(range.nBaseAddress, offset);
  });
}
