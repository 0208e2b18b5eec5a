// What the emulator's monitors see of the running kernel: the ring that
// records dispatched object events for the message monitor with the table of
// event names, the per-type describe routines that turn an object into texts
// (type name, subtype, address, current data, and the result lines of an
// address search), and the PLC-address overlay objects draw over themselves
// when the shell's overlay settings ask for it.
#pragma once

#include <string>

#include "emulator/kernel/kernelservices.h"
#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

// ---- Overlay ------------------------------------------------------------------

// The shell's overlay switches (settings section "EMULATOR"), each 0 or 1.
struct OverlaySettings {
  BYTE bPlcAddress = 0;     // "m_PLC_Address"
  BYTE bObjectId = 0;       // "m_Object_Id"
  BYTE bTransparent = 0;    // "w_dwTransparent"
  BYTE bSmallFont = 0;      // "w_dwFont"
  BYTE bObjectFrame = 0;    // "object_frame"
  BYTE bCommonWindow = 0;   // "m_common_window"
  BYTE bAllObjects = 0;     // "all_object"
  BYTE abType[kObjectTypeCount] = {};   // the per-type switches, by internal type
};

extern OverlaySettings g_stOverlaySettings;

// The settings keys of the per-type switches and the type each governs.
struct OverlayTypeKey {
  const char* pszKey;
  INT nType;
};
extern const OverlayTypeKey kOverlayTypeKeys[];
extern const INT kOverlayTypeKeyCount;

inline constexpr BYTE kOverlayColour = 135;
inline constexpr INT kOverlayWarning = 10036;

BOOL OverlayTypeEnabled(const ObjectRecord* record);
void DrawOverlayFrame(INT window, INT index, const KernelRect& rect);
// Draws the overlay of one address field (null: none) of an object after it
// has drawn itself: kind 0 a bit address, 1 a word address; line 0 the first
// address, 1 the second.
void DrawAddressOverlay(INT kind, INT line, INT window, INT index, ObjectRecord* record,
                        const PlcAddressRef* address, const ObjectRect& rect);
// The handlers' call: the overlay once the kernel is ready.
void ObjectOverlay(INT kind, INT line, INT window, INT index, ObjectRecord* record, const PlcAddressRef* address,
                   const ObjectRect& rect);

// ---- Event record ring and names -----------------------------------------------

inline constexpr INT kEventRingSize = 1000;
inline constexpr INT kEventNameCount = 91;   // codes 0 to 90

struct EventRecord {
  INT nSequence = 0;
  INT nWindow = 0;
  INT nIndex = 0;
  INT nEvent = 0;
  INT nZero = 0;
  INT nElapsed = 0;
};

struct EventRing {
  EventRecord aEntries[kEventRingSize];
  INT nCount = 0;
  INT nReadPosition = 0;
  INT nSequence = 0;
};

extern EventRing g_stEventRing;

// Fills the name table and empties the ring (kernel init).
void InitEventNameTable();
// The name of an event code; empty for codes without one.
const char* EventName(INT code);
// Called by the dispatcher after each handler call while the message monitor
// records; a full ring drops the record.
void RecordObjectEvent(INT window, INT index, INT event, LPARAM data, LPARAM elapsed);
// The monitor line of one record.
std::string FormatEventRecord(const EventRecord& record);
// Moves every waiting record into the message monitor: each line goes to
// `sink` with the item data (window << 16) | index; without a sink (the
// monitor is closed) the records are consumed all the same. Takes the kernel
// lock for each record and calls the sink without it.
using MonitorLineSink = void (*)(void* context, const char* line, DWORD itemData);
void MonitorListRefresh(MonitorLineSink sink, void* context);

// ---- Object descriptions ---------------------------------------------------------

inline constexpr INT kDescribeSearch = 84;
inline constexpr INT kDescribeName = 85;
inline constexpr INT kDescribeSubtype = 86;
inline constexpr INT kDescribeAddress = 87;
inline constexpr INT kDescribeData = 88;

// An address search: bounds are bit numbers (word x 16 + bit) for bit
// searches and word addresses for word searches. The address type entry's
// first two bytes are its device type and kind (0 bit, 1 word). A match writes
// a result line into the first or second result text.
struct SearchRecord {
  WORD wStation = 0;
  INT nLow = 0;
  INT nHigh = 0;
  std::string* pFirst = nullptr;
  std::string* pSecond = nullptr;
  const BYTE* pAddressType = nullptr;
};

// For codes 85 to 88 `output` is the std::string the text goes into (the
// caller empties it); for 84 a SearchRecord.
using DescribeRoutine = INT (*)(INT window, INT index, ObjectRecord* record, INT code, void* output);
extern DescribeRoutine ObjectDescribeTable[kObjectTypeCount];

void InitObjectDescribeTable();
INT DescribeObject(INT window, INT index, INT code, void* output);
// Whether alarm-scan and event-log entries describe their texts (code 86).
extern BYTE g_bDescribeAlarmTexts;

BOOL RangesOverlap(INT a1, INT a2, INT b1, INT b2);

// Puts the ring's recorder into the kernel's services and the name and
// describe tables into the object tables' init.
void InstallMonitorSupport();
