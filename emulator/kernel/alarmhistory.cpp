/*
 * Records alarms in two ways, both kept in the shared g_stAlarmHistory. Category 0 objects sit in
 * a linked list while they are active; category 1 events become timed entries in a ring read
 * newest first, with an optional copy in recipe memory. AlarmOccur and AlarmRecover drive both,
 * and for events they also update the copy and queue print requests. AlarmHistoryInit must come
 * first, as it resets the state and allocates the ring; AlarmHistoryRestore then refills the ring
 * from recipe memory, and needs the objects of window 0 to be there. Displays register here so
 * that others can visit them.
 */
#include "emulator/kernel/alarmhistory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace sp = hmi::sysparam;

AlarmHistoryState g_stAlarmHistory;
// Returns true when the request was queued. While it is null, nothing is printed.
bool (*g_pfnAlarmPrintQueuePut)(const AlarmPrintRequest& request) = nullptr;

namespace {

AlarmHistoryState& H() { return g_stAlarmHistory; }

constexpr INT kAlarmScanType = 29;
constexpr INT kEventLogType = 31;
constexpr INT kCategoryEvent = 1;
// 24 bytes are 12 words, so the signature fills header words 0 to 11, below the numbered words
// that follow.
constexpr INT kSignatureBytes = 24;
constexpr INT kRecipeWords = 65536;
// Header words of the persisted area.
constexpr INT kWordMarker = 13;
constexpr INT kWordEntryWords = 14;
// A slot number from 0 to capacity - 1, not a word offset; SlotOffset turns it into one.
constexpr INT kWordOldest = 15;
constexpr INT kWordCount = 16;
constexpr INT kWordCapacity = 17;
constexpr INT kWordZero = 18;
constexpr INT kMarkerValue = 5;
constexpr INT kLocalEntryWords = 9057;
constexpr INT kLocalAreaWords = 9058;

bool ValidCategory(INT category) { return category == 0 || category == 1; }

// Covers a single step back only: any negative index becomes n - 1, and an index of n or more
// comes back unchanged.
INT Wrap(INT i, INT n) { return i < 0 ? n - 1 : i; }

// ---- Times --------------------------------------------------------------------

void PutTime(BYTE* at, const AlarmTime& t) {
  hmi::PutLE16(at, t.wYear);
  hmi::PutLE16(at + 2, t.wMonth);
  at[4] = t.bDay;
  at[5] = t.bHour;
  at[6] = t.bMinute;
  at[7] = t.bSecond;
}

AlarmTime GetTime(const BYTE* at) {
  return {WORD(hmi::GetLE16(at)), WORD(hmi::GetLE16(at + 2)), at[4], at[5], at[6], at[7]};
}

// ---- The persisted area ---------------------------------------------------------

void EntryToBytes(const AlarmHistory& e, BYTE* b) {
  // Bytes 0 to 3 stay zero. The object pointer is not stored, as it would mean nothing after a
  // restart; wIndex is what leads back to the object. EntryFromBytes must keep the same offsets.
  std::memset(b, 0, kAlarmEntryBytes);
  PutTime(b + 4, e.stOccurred);
  PutTime(b + 12, e.stAcknowledged);
  PutTime(b + 20, e.stRecovered);
  b[28] = e.bState;
  b[29] = e.bAcknowledgeSet;
  hmi::PutLE16(b + 30, e.wIndex);
  hmi::PutLE32(b + 32, e.dwSlotOffset);
  hmi::PutLE32(b + 36, e.dwSequence);
}

AlarmHistory EntryFromBytes(const BYTE* b) {
  AlarmHistory e;
  e.stOccurred = GetTime(b + 4);
  e.stAcknowledged = GetTime(b + 12);
  e.stRecovered = GetTime(b + 20);
  e.bState = b[28];
  e.bAcknowledgeSet = b[29];
  e.wIndex = WORD(hmi::GetLE16(b + 30));
  e.dwSlotOffset = hmi::GetLE32(b + 32);
  e.dwSequence = hmi::GetLE32(b + 36);
  return e;
}

INT AreaWord(INT n) { return RecipeReadWord(H().nAreaBase + n); }
void SetAreaWord(INT n, INT value) { RecipeWriteWord(H().nAreaBase + n, value); }

// Does no bounds check of its own: the callers must pass an offset that lies on a slot inside the
// area.
void WriteEntryWords(INT offset, const AlarmHistory& e) {
  BYTE bytes[kAlarmEntryBytes];
  EntryToBytes(e, bytes);
  for (INT i = 0; i < kAlarmEntryWords; ++i) RecipeStoreWord(H().nAreaBase + offset + i, hmi::GetLE16(bytes + 2 * i));
}

void ReadSignature(BYTE* out) {
  for (INT i = 0; i < kSignatureBytes / 4; ++i) hmi::PutLE32(out + 4 * i, RecipeReadDword(H().nAreaBase + 2 * i));
}

// The slot offset of slot i, from the area's start.
INT SlotOffset(INT slot) { return slot * kAlarmEntryWords + kAlarmAreaHeaderWords; }

// The capacity an area at `base` can hold inside recipe memory.
INT FittingCapacity(INT base) {
  // The division drops a partial entry at the end, and the lower bound of 0 covers a base so close
  // to the end that not even the header fits.
  return std::max((kRecipeWords - base - kAlarmAreaHeaderWords) / kAlarmEntryWords, 0);
}

void LayOutArea(const BYTE* signature) {
  // The area gets the configured size or what fits behind its base, whichever is smaller, so it
  // may hold fewer entries than the ring.
  const INT capacity = std::min(H().nCapacity, FittingCapacity(H().nAreaBase));
  SetAreaWord(kWordEntryWords, kAlarmEntryWords);
  SetAreaWord(kWordCapacity, capacity);
  SetAreaWord(kWordMarker, kMarkerValue);
  SetAreaWord(kWordOldest, 0);
  SetAreaWord(kWordCount, 0);
  SetAreaWord(kWordZero, 0);
  for (INT i = 0; i < kSignatureBytes / 4; ++i)
    RecipeWriteDword(H().nAreaBase + 2 * i, hmi::GetLE32(signature + 4 * i));
}

// ---- Print ------------------------------------------------------------------------

void PrintAlarm(AlarmScanRecord* object, BYTE flag, BYTE recovery) {
  const BYTE printer = SystemParameterByte(sp::kPrinterType);
  // The flag is the object's own choice to print this kind of change; the occurrence and the
  // recovery each have their own bit.
  if (printer < 1 || printer > 3 || IsPrintingHeld() || !(object->bFlags & flag)) return;
  AlarmPrintRequest request;
  AlarmTimeNow(&request.stTime);
  request.pObject = object;
  request.bRecovery = recovery;
  // The print window is woken only when the queue took the request, so a refused one leaves no
  // event without work behind it.
  if (g_pfnAlarmPrintQueuePut && g_pfnAlarmPrintQueuePut(request))
    PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
}

// The category-1 alarm scan object of window 0 at `index`, or null.
AlarmScanRecord* EventObjectAt(INT index) {
  ObjectRecord* object = GetWindowObject(kWindowZero, index);
  // The type is checked before the cast, because only these two object types are read as an
  // AlarmScanRecord.
  if (!object || (object->wType != kAlarmScanType && object->wType != kEventLogType)) return nullptr;
  AlarmScanRecord* scan = reinterpret_cast<AlarmScanRecord*>(object);
  return scan->bCategory == kCategoryEvent ? scan : nullptr;
}

}  // namespace

bool AlarmTimeNow(AlarmTime* time) {
  switch (SystemParameterByte(sp::kAlarmClockSource)) {
    case 0:
      *time = {WORD(LocalReadWordBcd(9015)), WORD(LocalReadWordBcd(9014)), BYTE(LocalReadWordBcd(9013)),
               BYTE(LocalReadWordBcd(9012)), BYTE(LocalReadWordBcd(9011)), BYTE(LocalReadWordBcd(9010))};
      return true;
    case 1:
      ReadClockNow(0);
      *time = {WORD(RecipeReadWordBcd(60005)), WORD(RecipeReadWordBcd(60004)), BYTE(RecipeReadWordBcd(60003)),
               BYTE(RecipeReadWordBcd(60002)), BYTE(RecipeReadWordBcd(60001)), BYTE(RecipeReadWordBcd(60000))};
      return true;
    default:
      // The target is left untouched, so a caller that ignores the result keeps the time its
      // record started with.
      return false;
  }
}

void AlarmHistoryInit(INT event) {
  if (event != OE_SYSTEM_INITIAL) return;
  // Everything starts over here, the active list and the registered displays included.
  H() = AlarmHistoryState{};
  H().nCapacity = SystemParameterWord(sp::kAlarmHistorySize);
  if (H().nCapacity <= 0) return;
  BYTE* ring = PoolAllocAligned(POOL_GENERAL, INT(sizeof(AlarmHistory)) * H().nCapacity, alignof(AlarmHistory));
  // With the capacity at 0, category 1 events are ignored from here on, while the category 0 list
  // still works.
  if (!ring) {
    H().nCapacity = 0;
    return;
  }
  H().pRing = reinterpret_cast<AlarmHistory*>(ring);
  // The pool hands out raw bytes, so each entry is constructed before anything assigns to it or
  // reads it.
  for (INT i = 0; i < H().nCapacity; ++i) new (&H().pRing[i]) AlarmHistory();
}

void AlarmCategoryCountUp(INT category) {
  if (ValidCategory(category)) ++H().anCategoryTotal[category];
}

INT AlarmCategoryCount(INT category) { return ValidCategory(category) ? H().anCategoryTotal[category] : 0; }

void RememberAlarmDisplay(INT window, INT index) {
  H().nRememberedWindow = window;
  H().nRememberedIndex = index;
}

void AlarmOccur(AlarmScanRecord* object, INT restore, const AlarmHistory* entry) {
  if (!object) return;
  AlarmHistoryState& h = H();
  if (object->bCategory == 0) {
    // An object already in the list must not be linked again: its links would be overwritten and
    // the list broken. New objects go in at the head, so the list runs from newest to oldest.
    if (object->bActive) return;
    object->pPrevious = nullptr;
    object->pNext = h.pActiveHead;
    if (h.pActiveHead) h.pActiveHead->pPrevious = object;
    else h.pActiveTail = object;
    h.pActiveHead = object;
    object->bActive = 1;
    ++h.anActiveCount[0];
    return;
  }
  if (object->bCategory != kCategoryEvent || !h.pRing || h.nCapacity <= 0) return;
  // A restored entry only enters the ring. It is not written to recipe memory again, not printed,
  // and does not mark its object active.
  if (restore) {
    if (!entry) return;
    h.nNewest = Wrap(h.nNewest - 1, h.nCapacity);
    h.pRing[h.nNewest] = *entry;
    if (h.nCount < h.nCapacity) ++h.nCount;
    return;
  }
  if (object->bActive) return;
  object->bActive = 1;
  // The ring grows downwards, so entry k lies at nNewest + k. With capacity 3, a full ring and
  // nNewest 0, the new entry goes to index 2, where the oldest one (k = 2) was, and replaces it.
  const INT i = Wrap(h.nNewest - 1, h.nCapacity);
  AlarmHistory& e = h.pRing[i];
  e = AlarmHistory{};
  e.pObject = object;
  AlarmTimeNow(&e.stOccurred);
  e.wIndex = object->wOwnIndex;
  e.dwSequence = DWORD(h.nSequence);
  if (h.nCount < h.nCapacity) ++h.nCount;
  ++h.nSequence;
  h.nNewest = i;
  // Comes after the other fields are set, since the whole entry is copied; it also puts the slot
  // offset into the ring entry, which a later write-back needs.
  AlarmHistoryPersist(&e);
  PrintAlarm(object, kAlarmFlagPrintOccur, 0);
}

void AlarmRecover(AlarmScanRecord* object) {
  if (!object) return;
  AlarmHistoryState& h = H();
  if (object->bCategory == 0) {
    // The bActive test keeps an object that is not in the list from being unlinked, which would
    // damage both ends of the list and the count.
    if (h.anActiveCount[0] <= 0 || !object->bActive) return;
    if (object->pPrevious) object->pPrevious->pNext = object->pNext;
    else h.pActiveHead = object->pNext;
    if (object->pNext) object->pNext->pPrevious = object->pPrevious;
    else h.pActiveTail = object->pPrevious;
    --h.anActiveCount[0];
    object->pNext = object->pPrevious = nullptr;
    object->bActive = 0;
    return;
  }
  if (object->bCategory != kCategoryEvent || !object->bActive) return;
  object->bActive = 0;
  // Searches from the newest entry and closes only the first one of this object that has not
  // recovered. If the ring has already dropped that entry, nothing is updated, but the recovery
  // still goes on to the printer.
  for (INT k = 0; k < h.nCount; ++k) {
    AlarmHistory* e = AlarmHistoryEntry(k);
    if (!e || e->pObject != object || e->bState == kAlarmRecovered) continue;
    AlarmTimeNow(&e->stRecovered);
    e->bState = kAlarmRecovered;
    AlarmHistoryWriteBack(e);
    break;
  }
  PrintAlarm(object, kAlarmFlagPrintRecover, 1);
}

AlarmHistory* AlarmHistoryEntry(INT k) {
  const AlarmHistoryState& h = H();
  if (!h.pRing || k < 0 || k >= h.nCount || h.nCapacity <= 0) return nullptr;
  return &h.pRing[(h.nNewest + k) % h.nCapacity];
}

void AlarmDisplayRegister(INT window, INT index, INT category) {
  // A display registers while its window loads, before the window counts as
  // open: a node is therefore kept whatever its window's state, until
  // AlarmDisplayUnregisterWindow takes it out as the window goes. The same
  // display registered again takes its old node's place.
  AlarmHistoryState& h = H();
  AlarmDisplayNode* slot = nullptr;
  // Runs through the whole table even after a free node is found, because an older node of the
  // same display may lie further on. The new order number makes a display registered again the
  // newest.
  for (AlarmDisplayNode& node : h.aDisplays) {
    if (node.nWindow == window && node.nIndex == index) node.nWindow = -1;
    if (node.nWindow < 0 && !slot) slot = &node;
  }
  if (!slot) return;   // a full table registers no more displays
  *slot = {window, index, BYTE(category), GetWindowPatternId(window), ++h.dwDisplayOrder};
}

void AlarmDisplayUnregisterWindow(INT window) {
  for (AlarmDisplayNode& node : H().aDisplays)
    if (node.nWindow == window) node.nWindow = -1;
}

void ForEachAlarmDisplay(INT category, void (*visit)(INT window, INT index, void* context), void* context) {
  // Newest registration first; a visit may register or unregister displays.
  DWORD below = 0xFFFFFFFFu;
  // Each round searches the table afresh for the highest order below the last one visited: orders
  // 7, 12 and 9 are visited as 12, 9, 7. A display registered during a visit gets a higher order
  // and waits for the next call.
  for (;;) {
    const AlarmDisplayNode* next = nullptr;
    for (const AlarmDisplayNode& node : H().aDisplays)
      if (node.nWindow >= 0 && node.bCategory == category && node.dwOrder < below &&
          (!next || node.dwOrder > next->dwOrder))
        next = &node;
    if (!next) return;
    below = next->dwOrder;
    // Copied before the visit, which may free or reuse the node.
    const INT window = next->nWindow, index = next->nIndex;
    // A window number can by now belong to another pattern; such a node is passed over but stays
    // in the table.
    if (IsWindowOpen(window) && GetWindowPatternId(window) == next->nPatternId) visit(window, index, context);
  }
}

void AlarmHistoryRestore() {
  AlarmHistoryState& h = H();
  h.bPersist = 0;
  if (!SystemParameterByte(sp::kAlarmHistoryKept)) return;
  // Compared as unsigned, so a huge value is refused before it is cast to INT, where it could turn
  // negative.
  const DWORD base = SystemParameterDword(sp::kAlarmHistoryRecipeWord);
  // The header must lie inside recipe memory.
  if (base > DWORD(kRecipeWords - kAlarmAreaHeaderWords)) return;
  h.nAreaBase = INT(base);
  BYTE first[kSignatureBytes], second[kSignatureBytes];
  ReadSignature(first);
  SleepMs(1);
  ReadSignature(second);
  // Two readings a millisecond apart must agree. Otherwise bPersist stays 0 and the history lives
  // in the ring alone.
  if (std::memcmp(first, second, kSignatureBytes) != 0) return;
  h.bPersist = 1;
  BYTE project[kSignatureBytes];
  for (INT i = 0; i < kSignatureBytes; ++i) project[i] = SystemParameterByte(sp::kSignature + DWORD(i));
  // Another project's area, or one laid out with other entries, starts afresh.
  if (std::memcmp(first, project, kSignatureBytes) != 0 || AreaWord(kWordEntryWords) != kAlarmEntryWords)
    LayOutArea(project);
  // The stored numbers are limited before use and corrected in the area, because
  // AlarmHistoryPersist reads the oldest slot and the count from there each time. If 300 entries
  // fit, a stored capacity of 500, count of 400 and oldest of 450 become 300, 300 and 299.
  h.nAreaCapacity = std::clamp(AreaWord(kWordCapacity), 0, FittingCapacity(h.nAreaBase));
  const INT capacity = h.nAreaCapacity;
  const INT count = std::clamp(AreaWord(kWordCount), 0, capacity);
  const INT oldest = capacity ? std::clamp(AreaWord(kWordOldest), 0, capacity - 1) : 0;
  if (capacity != AreaWord(kWordCapacity) || count != AreaWord(kWordCount) || oldest != AreaWord(kWordOldest)) {
    SetAreaWord(kWordCapacity, capacity);
    SetAreaWord(kWordCount, count);
    SetAreaWord(kWordOldest, oldest);
  }
  const AlarmHistory* last = nullptr;
  // Goes from oldest to newest, as each entry enters the ring as its newest. If the area holds
  // more than the ring, the oldest ones drop out. Events recorded before this call would end up
  // behind the restored ones.
  for (INT k = 0; k < count; ++k) {
    AlarmHistory entry;
    AlarmHistoryReadSlot(&entry, oldest + k);
    // Only entries that name an event entry of window 0 are shown.
    entry.pObject = EventObjectAt(entry.wIndex);
    if (!entry.pObject) continue;
    AlarmOccur(entry.pObject, 1, &entry);
    last = AlarmHistoryEntry(0);
  }
  // Numbering goes on after the newest restored entry, so new events do not repeat its number.
  if (last) h.nSequence = INT(last->dwSequence) + 1;
  LocalWriteWord(kLocalEntryWords, kAlarmEntryWords);
  LocalWriteDword(kLocalAreaWords, DWORD(capacity * kAlarmEntryWords + kAlarmAreaHeaderWords));
}

void AlarmHistoryPersist(AlarmHistory* entry) {
  AlarmHistoryState& h = H();
  const INT capacity = h.nAreaCapacity;
  if (!h.bPersist || !entry || capacity <= 0) return;
  const INT oldest = AreaWord(kWordOldest);
  const INT count = AreaWord(kWordCount);
  // The next free slot follows the newest entry. When the area is full this is the oldest slot:
  // with capacity 4, oldest 1 and count 4, slot 5 wraps to 1, is overwritten, and the oldest
  // becomes 2 while the count stays 4.
  INT slot = oldest + count;
  if (slot >= capacity) slot -= capacity;
  slot = std::clamp(slot, 0, capacity - 1);
  entry->dwSlotOffset = DWORD(SlotOffset(slot));
  WriteEntryWords(SlotOffset(slot), *entry);
  if (count >= capacity) SetAreaWord(kWordOldest, oldest + 1 >= capacity ? 0 : oldest + 1);
  else SetAreaWord(kWordCount, count + 1);
}

void AlarmHistoryReadSlot(AlarmHistory* out, INT slot) {
  const INT capacity = H().nAreaCapacity;
  if (!out || capacity <= 0) return;
  // One subtraction is enough for oldest + k, as both are below the capacity: with capacity 10,
  // oldest 8 and k 3, slot 11 becomes 1.
  if (slot >= capacity) slot -= capacity;
  slot = std::clamp(slot, 0, capacity - 1);
  BYTE bytes[kAlarmEntryBytes];
  for (INT i = 0; i < kAlarmEntryWords; ++i)
    hmi::PutLE16(bytes + 2 * i, RecipeFetchWord(H().nAreaBase + SlotOffset(slot) + i));
  *out = EntryFromBytes(bytes);
}

void AlarmHistoryWriteBack(const AlarmHistory* entry) {
  const AlarmHistoryState& h = H();
  if (!h.bPersist || !entry) return;
  const DWORD last = DWORD(SlotOffset(h.nAreaCapacity - 1));
  // An offset inside the header or past the last slot is refused, so a bad one cannot overwrite
  // the signature or the words behind the area.
  if (h.nAreaCapacity <= 0 || entry->dwSlotOffset < DWORD(kAlarmAreaHeaderWords) || entry->dwSlotOffset > last) return;
  WriteEntryWords(INT(entry->dwSlotOffset), *entry);
}

void AlarmHistoryClear() {
  AlarmHistoryState& h = H();
  // Only the count and the oldest slot are reset; the signature, the capacity and the old slot
  // contents stay. Active events also stay active, so their recovery later finds no entry to
  // update.
  if (h.bPersist) {
    SetAreaWord(kWordCount, 0);
    SetAreaWord(kWordOldest, 0);
  }
  h.nNewest = 0;
  h.nCount = 0;
  h.nSequence = 0;
  BroadcastOpenWindows(OE_ALARM_SCAN_TO_DISPLAY, 0);
}

void InstallAlarmHistory() {
  g_stKernelServices.pfnAlarmHistoryClear = AlarmHistoryClear;
  g_stKernelServices.pfnRememberAlarmDisplay = RememberAlarmDisplay;
}
