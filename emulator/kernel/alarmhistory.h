// The alarm history: what the alarm scan entries of window 0 report. Alarms
// (category 0) are kept while they are on, in a list of active alarms, newest
// first; events (category 1) are recorded in a ring of history entries with
// the times they occurred, were acknowledged and recovered. The ring can be
// kept in recipe memory under the project's signature, so that it survives a
// restart. Alarm and event displays register here and are found by category.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

// The run-time record of an alarm scan entry (types 29 and 31): "AS" alarms
// and "EL" events. The converter loads the address, flags, spare byte and
// text item (and for "EL" the reference value and event code); the rest is
// kept at run time. The history reads and writes the category, flags, active
// flag, own index and the links of the active list.
struct AlarmScanRecord {
  ObjectRecord head;
  PlcAddressRef address;      // bit number, or word count and BCD flag in word mode
  BYTE bFlags;
  BYTE bSpare;
  WORD wTextItem;
  SHORT sReference;           // "EL" only
  WORD wEventCode;            // "EL" only
  BYTE bCategory;             // 0 alarm, 1 event
  BYTE bActive;
  BYTE bFontSize;
  BYTE bCacheBit;             // the bit the data arrival stored (bit mode)
  SHORT sBitValue;            // -1 until the first bit
  SHORT sWordValue;
  WORD wOwnIndex;
  INT nTextWidth;
  AlarmScanRecord* pNext;     // the active-alarm list
  AlarmScanRecord* pPrevious;
};

inline constexpr BYTE kAlarmFlagTriggerLevel = 0x01;
inline constexpr BYTE kAlarmFlagPrintOccur = 0x02;
inline constexpr BYTE kAlarmFlagPrintRecover = 0x04;
inline constexpr BYTE kAlarmFlagWordMode = 0x08;

// One history entry. In recipe memory an entry is 20 words laid as 40 bytes:
// bytes 0-3 (the object in memory) are written as 0 and not read back; the
// object comes from the index at byte 30.
struct AlarmTime {
  WORD wYear = 0;
  WORD wMonth = 0;
  BYTE bDay = 0;
  BYTE bHour = 0;
  BYTE bMinute = 0;
  BYTE bSecond = 0;
};

struct AlarmHistory {
  AlarmScanRecord* pObject = nullptr;
  AlarmTime stOccurred;
  AlarmTime stAcknowledged;
  AlarmTime stRecovered;
  BYTE bState = 0;            // 0 occurred, 1 acknowledged, 2 recovered
  BYTE bAcknowledgeSet = 0;
  WORD wIndex = 0;            // the alarm scan object's index in window 0
  DWORD dwSlotOffset = 0;     // recipe word offset of its persisted slot, from the area's start
  DWORD dwSequence = 0;
};

inline constexpr INT kAlarmEntryBytes = 40;
inline constexpr INT kAlarmEntryWords = 20;
inline constexpr INT kAlarmAreaHeaderWords = 30;
inline constexpr INT kAlarmDisplaySlots = 64;

enum AlarmEntryState : BYTE { kAlarmOccurred = 0, kAlarmAcknowledged = 1, kAlarmRecovered = 2 };

// A registered alarm or event display, kept in the history's own table from
// its window's load until AlarmDisplayUnregisterWindow as the window goes. It
// is called only while its window is open under the pattern id it registered
// with, so a display whose window went is never called.
struct AlarmDisplayNode {
  INT nWindow = -1;
  INT nIndex = 0;
  BYTE bCategory = 0;
  INT nPatternId = 0;
  DWORD dwOrder = 0;          // registration order: the newest first
};

struct AlarmHistoryState {
  INT nRememberedWindow = 0;
  INT nRememberedIndex = 0;
  INT anCategoryTotal[2] = {};
  INT anActiveCount[2] = {};
  AlarmDisplayNode aDisplays[kAlarmDisplaySlots];
  DWORD dwDisplayOrder = 0;
  AlarmScanRecord* pActiveHead = nullptr;
  AlarmScanRecord* pActiveTail = nullptr;
  INT nCapacity = 0;          // N
  INT nCount = 0;
  INT nNewest = 0;
  INT nSequence = 0;
  AlarmHistory* pRing = nullptr;
  BYTE bPersist = 0;
  // The persisted area: its first recipe word and the capacity laid out there.
  INT nAreaBase = 0;
  INT nAreaCapacity = 0;
};

extern AlarmHistoryState g_stAlarmHistory;

// OE_SYSTEM_INITIAL clears the state and takes the ring from pool 1; any other event does nothing.
void AlarmHistoryInit(INT event);
void AlarmCategoryCountUp(INT category);
INT AlarmCategoryCount(INT category);
void RememberAlarmDisplay(INT window, INT index);
void AlarmOccur(AlarmScanRecord* object, INT restore, const AlarmHistory* entry);
void AlarmRecover(AlarmScanRecord* object);
void AlarmDisplayRegister(INT window, INT index, INT category);
void AlarmDisplayUnregisterWindow(INT window);
// Calls `visit` for every registered display of the category whose window
// is still the one it registered in, the newest registration first.
void ForEachAlarmDisplay(INT category, void (*visit)(INT window, INT index, void* context), void* context);
void AlarmHistoryRestore();
void AlarmHistoryPersist(AlarmHistory* entry);
void AlarmHistoryReadSlot(AlarmHistory* out, INT slot);
void AlarmHistoryWriteBack(const AlarmHistory* entry);
void AlarmHistoryClear();
// The time of an occurrence, acknowledgement or recovery by the time source
// (system parameter byte +90); false when the source writes no time.
bool AlarmTimeNow(AlarmTime* time);
// Ring slot of the k-th entry from the newest (k from 0), or null.
AlarmHistory* AlarmHistoryEntry(INT k);

// A print request of an occurrence or recovery, as the print server queues it.
struct AlarmPrintRequest {
  BYTE bKind = 20;
  AlarmTime stTime;
  AlarmScanRecord* pObject = nullptr;
  INT nZero = 0;
  BYTE bRecovery = 0;
};
// The print server's queue; until a print server is installed nothing is
// queued. Answers true when the request was queued.
extern bool (*g_pfnAlarmPrintQueuePut)(const AlarmPrintRequest& request);

// Puts the history's clear and display memory into the kernel's services.
void InstallAlarmHistory();
