// The windows' poll lists: each open window keeps its reads grouped per device
// type, station and link and cut into blocks (poll ranges). The poll cursor
// hands the scheduler one range at a time, window after window; objects may
// ask for an urgent read of a range of their own, served first.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "emulator/kernel/plcrequest.h"

struct PlcAddressRef;

inline constexpr INT kMaxNodesPerBlock = 80;
inline constexpr INT kUnregisterDepthLimit = 12;
// The memory pool of the base window's poll lists.
inline constexpr INT kBaseWindowPool = 5;

struct PollCursor {
  INT nWindowPosition = 0;      // in the open-window list; the list's length stands for window 0
  INT nRangePosition = 0;
  PlcRequest* pCurrent = nullptr;
  PlcRequest* pUrgentHead = nullptr;   // last in, first out
  INT nUrgentCount = 0;
  INT nUnregisterDepth = 0;
};

extern PollCursor g_stPollCursor;

void PollListInit();
// The open-window list from its head (windows 0 and 1 are not in it); valid
// until the next call.
const std::vector<INT>& OpenWindowList();
// The window record's poll lists, or null.
WindowPollLists* PollListsOf(INT window);
BOOL RegisterWindowReads(INT window, INT pool);
BOOL UnregisterWindowReads(INT window);
void PollRestartAtWindow(INT window);
// The next range to read, or null; `urgent` tells a range from the urgent list.
PlcRequest* PollNextNode(INT* urgent);
// An object's urgent read of a record of its own (never a range linked in a
// window's list: the urgent list links records through the same fields).
INT RequestNodeRead(PlcRequest* range);
// The same for a request an object prepared itself: its target (the PLC or
// the panel's own memory) is taken from the device type first, as a
// registered read of that access would be listed.
INT RequestObjectRead(PlcRequest* request);
// Whether a read of the device type is answered from the panel's own memory.
bool IsInternalRead(BYTE deviceType, bool word);
void PollListReindexAll();
void PollListReindexWindow(INT mode, INT window);
bool IsPlcDeviceType(INT deviceType);

// Registration of one address of object `owner` (bit 31: its second address)
// into the window's lists, and the cutting of a list into blocks. The
// per-type registration walk is built on these. RegisterWordRead also serves
// a module that adds a read of its own (owner -1: no object) while the window's
// lists are being built: the read becomes a range at the head of the list.
bool RegisterBitRead(INT window, INT pool, PlcAddressRef* address, INT owner);
bool RegisterWordRead(INT window, INT pool, PlcAddressRef* address, INT owner, INT count);
void CutPollList(INT pool, PlcRequest* first, INT* count);
// Takes every record of `window` off the urgent list.
void PurgeUrgentReads(INT window);
