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
// Shapes of check a protocol module may frame (see ProtocolModule::pfnBuildCheck).
inline constexpr INT kCheckShapes = 2;
// Frames a station is counted to owe one by one (beyond, the oldest is kept
// as a count of its kind, or taken as lost when the station is silent).
inline constexpr INT kOwedKept = 32;
// Reads set aside after the PLC kept refusing them (see SetRequestInFlightAside).
inline constexpr INT kSetAsideKept = 16;
// Writes waiting aside on a multi-drop line while their station owes answers
// (see ResumeParkedRequest).
inline constexpr INT kParkedKept = 64;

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
  // After a reply time-out nothing goes out until the line has been quiet
  // long enough (see SendsHeld): 100 ms ticks since the last byte arrived,
  // and since the wait began (a noisy line cannot hold the link longer than
  // a few time-outs).
  BYTE bQuietWait = 0;
  INT nQuietTicks = 0;
  INT nQuietWaitTicks = 0;
  // The link's 100 ms ticks (PlcReplyTimeoutTick) counted since its reset.
  DWORD dwLinkTicks = 0;
  // Ticks of quiet the current wait asks for beyond a reply time-out (the
  // station's pace).
  INT nQuietExtraTicks = 0;
  // The quiet wait follows a time-out of the current request, whose protocol
  // module had no step of a conversation under way: an answer of that request
  // that comes in it is taken.
  BYTE bQuietWaitAfterTimeout = 0;
  BYTE bTimeoutStepFree = 0;
  // The current request has timed out: its answers come late.
  BYTE bTimedOut = 0;
  // The current request's first try has not gone out yet; the try going out
  // now is a resend (it repeats the first try's bytes).
  BYTE bFirstTryDue = 0;
  BYTE bResending = 0;
  BYTE bResendTry = 0;            // the try going out now is one of the request's tries after its first

  // What each station owes (see requestsupervision.h): its frames that expect
  // an answer, numbered in the order they went, oldest first, and the pace at
  // which its answers come.
  struct OwedFrame {
    DWORD dwNumber = 0;
    BYTE bShape = 0;                 // 0: a try of a request, 1 + s: a check of shape s
    BYTE bCounts = 0;                // a check sent while the station answered: overtaken, it counts as refused
    DWORD dwSent = 0;                // ms
    DWORD dwRequest = 0;             // a try: the number of its request's first try
    DWORD dwMark = 0;                // a try: what its answer tells of it (AnswerMarks), 0: nothing
  };
  struct StationAccount {
    DWORD dwNext = 0;                // the number its last frame got
    OwedFrame astOwed[kOwedKept];
    BYTE bOwed = 0;
    DWORD dwPace = 0;                // ms
    DWORD dwLastAnswer = 0;          // ms: when its last answer came
    DWORD dwOwedAtLastAnswer = 0;    // the number of its newest frame owed then
    DWORD dwLastPaidRequest = 0;     // the request whose try that answer paid (0: a check)
    DWORD dwLastPaidSent = 0;        // ms: when the frame that answer paid went
    BYTE bAnswered = 0;              // it answered a frame since its last outage (a frame timed out
                                     // with nothing from it after the frame went)
    BYTE bOvertaken = 0;             // its checks overtaken in a row
    BYTE bShape = 0;                 // the shape of check it gets first
    BYTE bNoCheck = 0;               // it answers no check
    BYTE bCheckAnswered = 0;         // it answered a check
    BYTE bLateLast = 0;              // its last answer came later than a reply time-out after its frame
    BYTE bBehindLast = 0;            // ... and after every try it owed then: it works off a queue
    BYTE bSentSinceAnswer = 0;       // frames sent to it since its last answer
    DWORD dwPromptBy = 0;            // its last answer was taken as prompt for this try, sent just before it
    BYTE bQuietOwingChecks = 0;      // quiet for its pace, owing both shapes of check: its next try goes
    // Owed before astOwed[0], beyond kOwedKept: tries and checks of each
    // shape, the newest of them sent at dwOldestSent.
    WORD wOldestTries = 0;
    WORD awOldestChecks[kCheckShapes] = {};
    DWORD dwOldestSent = 0;
  };
  StationAccount astAccount[kStationSlots];
  // The number of the current request's first try.
  DWORD dwFirstTry = 0;
  // The last frame sent for the current request was a check, of this shape.
  BYTE bCheckOut = 0;
  BYTE bCheckShape = 0;
  // The current request was answered; the link waits for the answers its
  // station still owes before anything else goes.
  BYTE bDraining = 0;
  // The quiet wait that just ended held the line for the station's reply
  // time-out and its pace.
  BYTE bQuietDone = 0;

  // Reads the PLC kept refusing, set aside: a refusal of one of them ends it
  // without a retry or a response error.
  struct SetAsideRead {
    BYTE bDeviceType = 0;
    WORD wStation = 0;
    WORD wLink = 0;
    INT nAddress = 0;
    INT nCount = 0;
  };
  SetAsideRead astSetAside[kSetAsideKept];
  INT nSetAside = 0;
  // On a multi-drop line, writes whose station owes answers past its reply
  // time-out, waiting in their order while the other stations are polled.
  struct ParkedRequest {
    PlcRequest stRequest;
    DWORD dwFirstTry = 0;
    BYTE bFirstTryDue = 0;
    BYTE bTimedOut = 0;
    BYTE bAnswered = 0;   // a try of it was answered while it waited
  };
  ParkedRequest astParked[kParkedKept];
  INT nParked = 0;
  // The current request waited aside: parked again, it goes before its
  // station's writes that were parked after it; its next frame is built afresh.
  BYTE bResumed = 0;
  BYTE bRebuild = 0;
  // Bytes of the line not yet cut into whole frames (modules that delimit
  // their frames, see ProtocolModule::pfnFrameLength).
  BYTE abLineBytes[kReceiveFrameSize] = {};
  INT nLineBytes = 0;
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
