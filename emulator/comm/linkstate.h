// The request in flight and everything the link keeps about it: the link
// state byte, the current request, the receive and reply buffers, the
// supervision counters and totals, the per-device-type word limits and the
// small flags that drivers and kernel objects read through the link. One block,
// cleared as a whole by LinkStateReset, under the kernel lock.
#pragma once

#include "platform/base/types.h"
#include "emulator/kernel/plcrequest.h"

inline constexpr INT kReceiveFrameSize = 1024;
inline constexpr INT kTransmitFrameSize = 1024;
inline constexpr INT kReplyDataWords = 1024;
inline constexpr INT kDeviceTypeCount = 256;
inline constexpr INT kDefaultWordLimit = 32;
inline constexpr INT kStationSlots = 256;
// Tries of one request whose answers the link keeps count of.
inline constexpr INT kOwedTriesKept = 32;

enum LinkStateValue : BYTE {
  LINK_IDLE = 0,
  LINK_READ = 1,
  LINK_WRITE = 2,
};

struct LinkState {
  BYTE bState = LINK_IDLE;
  BYTE bDeviceType = 0;           // device type of the request in flight, beside the state
  BYTE bCurrentKind = 0;
  BYTE bNetSequence = 0;
  PlcRequest stCurrent;

  INT nReceivedLength = 0;        // bytes collected in abReceiveFrame
  BYTE abReceiveFrame[kReceiveFrameSize] = {};
  WORD awReplyData[kReplyDataWords] = {};
  INT nReplyWords = 0;            // words the last reply carried
  BYTE abTransmitFrame[kTransmitFrameSize] = {};
  INT nTransmitLength = 0;

  INT nTimeoutCounter = 0;        // 100 ms ticks
  INT nRetryCounter = 0;
  // Multi-station mode: each station's requests that timed out in a row.
  BYTE abStationFailures[kStationSlots] = {};
  DWORD dwTimeoutTotal = 0;
  DWORD dwReadSuccess = 0;
  DWORD dwWriteSuccess = 0;
  BYTE bRetryPending = 0;
  // Counts the ends of requests and of their tries (a reply, a failure, a
  // drop, a time-out): a retry timer carries the count of its own try and
  // does nothing once that try has ended.
  DWORD dwTrySerial = 0;
  // After a reply time-out nothing goes out until the line has been quiet for
  // a reply time-out: 100 ms ticks since the last byte arrived, and since the
  // wait began or its last answer ended (a noisy line cannot hold the link
  // longer than a few time-outs). Bytes that came in the wait and were not
  // yet followed by a reply time-out of quiet: an answer on its way.
  BYTE bQuietWait = 0;
  INT nQuietTicks = 0;
  INT nQuietWaitTicks = 0;
  BYTE bQuietWaitBytes = 0;
  // The link's 100 ms ticks (PlcReplyTimeoutTick) counted since its reset.
  DWORD dwLinkTicks = 0;
  // The tries whose answers may still come, oldest first: the link tick each
  // went out at (an answer taken, dropped in a quiet wait or as an earlier
  // request's, or found bad ends the oldest; an answer in time ends them
  // all). Those of an earlier request whose wait gave up stay, so that their
  // answers are counted as theirs.
  DWORD adwOwedTrySent[kOwedTriesKept] = {};
  INT nOwedTries = 0;
  INT nOwedEarlier = 0;           // the first of them, an earlier request's
  // Ticks of quiet the link waits for each answer still owed after one was
  // taken (the lateness the slave showed plus a reply time-out); 0 when it
  // waits for none.
  INT nOwedAnswerTicks = 0;
  // The most ticks from a try to its answer the slave has shown since it last
  // answered a request in time.
  DWORD dwLatenessShown = 0;
  // The same, each station's own (a slow station of a multi-drop line among
  // stations that answer in time).
  BYTE abStationLateness[kStationSlots] = {};
  // The quiet wait follows a time-out of the current request, whose protocol
  // module had no step of a conversation under way: an answer of that request
  // that comes in it is taken (see QuietWaitTakes). Whether any byte came in it.
  BYTE bQuietWaitAfterTimeout = 0;
  BYTE bTimeoutStepFree = 0;
  BYTE bQuietWaitHeard = 0;
  // Waits in a row that heard no byte while answers were owed, for those
  // still owed after one was taken [0] and after a time-out [1].
  INT anSilentOwedWaits[2] = {};
  // The current request has timed out: its answers come late.
  BYTE bTimedOut = 0;
  // Reply time-outs in a row with no byte received since the one before.
  INT nSilentTimeouts = 0;
  // The current request is to go out once the quiet wait or the pause ends.
  BYTE bSendHeld = 0;
  BYTE bPause = 0;
  INT nPauseCountdown = 0;        // ms
  DWORD dwResponseErrors = 0;
  INT nBitWriteMode = 0;
  INT nProtocolStep = 0;          // protocol modules' step counter, cleared at every time-out
  WORD wModbusTcpTransaction = 0; // the Modbus TCP client's next transaction identifier
  BYTE bAuxCurrent = 0;           // the current request goes over the auxiliary link
  BYTE bRefreshDue = 0;           // internal readers are to be refreshed
  INT nRefreshCounter = 0;
  INT nRefreshPeriod = 1;         // 100 ms ticks: the link's cycle divider
  INT nZeroTimeSuccesses = 0;
  BYTE bCatchingUp = 0;           // the kernel thread runs the ticks of a late pass
  BYTE bSentCatchingUp = 0;       // the current request went out while one ran
  // 100 ms ticks the kernel thread owed when the time-out count began (a send
  // or a retry by another thread's scan while it slept): they are not counted.
  DWORD dwUncountedTicks = 0;

  BYTE bDriverStartError = 0;     // set by a driver or module whose start failed
  BYTE abStationReenable[kStationSlots] = {};   // stations switched on again by an object
  INT anMaxReadWords[kDeviceTypeCount] = {};
  INT anMaxWriteWords[kDeviceTypeCount] = {};
};

extern LinkState g_stLinkState;

void LinkStateReset();
BYTE GetLinkState();
void SetLinkState(BYTE state);
// Address of the state byte, for the kernel and the drivers' host block.
BYTE* GetLinkStateAddress();
BYTE* DriverStartErrorAddress();
BYTE* StationReenableFlags();
INT* PlcMaxReadWords();
INT* PlcMaxWriteWords();
// The internal refresh runs every `divider` 100 ms ticks.
void SetLinkCycleDivider(INT divider);
INT LinkCycleDivider();
// The driver code the image carries: 1 PLC, 2 auxiliary, 3 both.
INT DriverCodeKind();
// Every device type is served by one channel.
INT GetPlcChannel(INT deviceType);

// The request's window is open and is the opening the request was built for.
bool WindowStillCurrent(const PlcRequest& request);
void SetCurrentRequest(const PlcRequest& request);
const PlcRequest& CurrentRequest();
BYTE* GetRequestData();
BYTE* GetReceiveFrameBuffer(INT offset);
BYTE* GetReplyDataBuffer(INT offset);
// The reply decoder says how many words it put into the reply data buffer;
// nothing beyond them is ever delivered.
void SetReplyWordCount(INT words);

INT GetBitWriteMode();
void SetBitWriteMode(INT mode);

// A request in flight for `window` (device type below 200) loses its window,
// so its reply is dropped.
void DetachRequestFromWindow(INT window);

// The request records protocol modules keep for their own connection steps.
inline constexpr INT kModuleRequestCount = 3;
extern PlcRequest g_astModuleRequests[kModuleRequestCount];
void ClearModuleRequests();
