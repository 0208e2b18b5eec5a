// The print server: the one object of the print window (window 7). Function
// keys, the PLC control objects and the alarm history put print requests into
// its ring and post OE_PRINT_REQUEST to (7, 0); the server renders the window
// (or an alarm line) into the print window and hands it to the printer output
// one 24-row band every half second, ends the page, tells the requester and
// asks for the next request.
#pragma once

#include <string>

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

// Request types.
inline constexpr BYTE kPrintWindowType = 0;         // 0, 2, 4: a window; 1, 3 outline only
inline constexpr BYTE kPrintEject = 5;              // one form feed
inline constexpr BYTE kPrintMarkedWindowType = 10;  // 10-14: as 0-4, the window's PLC draw events held
inline constexpr BYTE kPrintAlarmLine = 20;

// Unnamed events of the print server and its requesters.
inline constexpr INT kEventPrintDone = 72;          // posted to a requester that asked for it
inline constexpr INT kEventPrintDirect = 73;        // start the request given as data
inline constexpr INT kEventPrintFinished = 74;      // sent to that requester just before 72
inline constexpr INT kEventPrintResumed = 78;

// One print request, as requesters fill it and the ring keeps it.
struct PrintRequest {
  BYTE bType = 0;
  WORD wYear = 0;            // the time stamp of an alarm line
  WORD wMonth = 0;
  BYTE bDay = 0;
  BYTE bHour = 0;
  BYTE bMinute = 0;
  BYTE bSecond = 0;
  INT nTarget = 0;           // the window to print; for an alarm line the
                             // alarm scan object's index in window 0
  INT nRequesterWindow = 0;
  INT nRequesterIndex = 0;
  INT nReplyEvent = 0;       // kEventPrintDone: the requester is told
  INT nSequence = 0;         // set by PrintQueuePut for alarm lines
  BYTE bAlarmOff = 0;        // alarm line: 1 the alarm went off, 0 it came on
};

inline constexpr INT kPrintSequenceBytes = 48;

// The print server's run-time record (type 41).
struct PrintServerRecord {
  ObjectRecord head;
  ObjectRect rect;            // zero
  INT nBandCount;
  INT nBandIndex;             // 0 idle, else the next band from 1
  INT nRowsPerBand;           // in groups of 8 rows
  BYTE bCapacity;
  BYTE bCurrentType;
  BYTE bFont16;
  BYTE bWindowPrint;          // 1 while a window print runs
  INT nRequesterWindow;
  INT nRequesterIndex;
  INT nReplyEvent;
  BYTE bBusy;
  signed char cHead;
  signed char cCount;
  PrintRequest* pRing;
  BYTE abSequence[kPrintSequenceBytes];
  BYTE bRasterBegun;
  BYTE bSecondFlag;
  INT nMarkedWindow;          // the window this print marked as being printed, or -1
};

// The print server of window 7, or null when the print window is not open
// (no printer configured).
PrintServerRecord* PrintServer();

// Adds a copy of the request. 1 accepted (and in off-line simulation, where
// nothing is done), 0 refused: the ring is full (system message 10030), or a
// window print (type below 5) meets a ring that is not empty.
INT PrintQueuePut(PrintServerRecord* server, const PrintRequest& request);
// The oldest request (the head advances past it), or null.
const PrintRequest* PrintQueueGet(PrintServerRecord* server);
INT PrintQueueCount(const PrintServerRecord* server);
void PrintQueueClear(PrintServerRecord* server);

// Starts the request at once (event 73 to the print server); answers the
// handler's result (0 when the window was not open or nothing could start).
INT PrintWindowRequest(const PrintRequest& request);

// The text before an alarm line's alarm text, by the print options (system
// parameter byte +94): sequence number, on/off mark, date, time.
std::string AlarmLinePrefix(const PrintRequest& request, BYTE options);

// Type 41's handler.
INT PrintServerHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);

// Installs the handler, the record size, the printer-output hooks of the
// kernel and the alarm history's print queue.
void InstallPrintServer();
