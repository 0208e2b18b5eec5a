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
// Kinds of check a protocol module may frame (see ProtocolModule::pfnBuildCheck).
inline constexpr INT kCheckKindsMost = 4;
// Check tries of one kind a station is counted to owe answers of at once
// (beyond, the oldest is taken as lost).
inline constexpr INT kOpenChecksKept = 8;
// The oldest tries of a station's requests whose numbers are kept while they
// are counted open (beyond, they are counted only).
inline constexpr INT kOpenTriesKept = 8;
// Reads set aside after the PLC kept refusing them (see SetRequestInFlightAside).
inline constexpr INT kSetAsideKept = 16;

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
  // Ticks of quiet the current wait asks for beyond a reply time-out (a check
  // that went unanswered is tried again later each time).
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

  // What each station may still owe (see requestsupervision.h). A station is
  // unproven once a try of it went unanswered at its time-out, until the
  // answer of a check sent after its last other try came, or every try of it
  // has had its answer. The link numbers its tries; an answer of a check of a
  // kind is taken as the answer of the oldest try of that kind still open (a
  // slave answers in turn: it answered that try or a later one).
  struct StationProof {
    BYTE bUnproven = 0;
    BYTE bKind = 0;                          // the kind of check the station gets now
    BYTE bTries = 0;                         // its check tries unanswered in a row
    BYTE bMissed = 0;                        // kinds known not to be answered (a bit each)
    BYTE abMisses[kCheckKindsMost] = {};     // answers of another kind that overtook a kind's tries
    BYTE bNoCheck = 0;                       // no kind left: its answers are taken as they come
    DWORD dwOpen = 0;                        // tries of its requests not answered by a sound frame
    DWORD dwLastOther = 0;                   // the number of its last try that was no check
    BYTE bOpenTries = 0;                     // the oldest of the dwOpen tries, their numbers oldest first:
    DWORD adwOpenTries[kOpenTriesKept] = {};
    BYTE abOpenChecks[kCheckKindsMost] = {}; // check tries of each kind still open, oldest first:
    DWORD adwOpenChecks[kCheckKindsMost][kOpenChecksKept] = {};
  };
  StationProof astProof[kStationSlots];
  DWORD dwTryNumber = 0;
  // The current request is a check, sent in front of `stHeld` (the request
  // its station gets once the check is answered).
  BYTE bCheckCurrent = 0;
  // The answers its station still owes were waited for before the check.
  BYTE bOwedWaited = 0;
  PlcRequest stHeld;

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
