// The request queues of the PLC link: the poll queue fed from the windows'
// poll lists, the command queue of object writes and one-shot reads, and the
// internal queue of requests the panel answers from its own memories. All of
// it is plain data under the kernel lock.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "emulator/comm/requestring.h"
#include "emulator/comm/writedataring.h"
#include "emulator/kernel/plcrequest.h"

inline constexpr int kPollQueueSize = 10;
inline constexpr int kCommandQueueSize = 300;
inline constexpr int kInternalQueueSize = 300;
inline constexpr int kCommandQueueBusyLevel = 100;

struct PlcQueues {
  RequestRing<kPollQueueSize> poll;
  RequestRing<kCommandQueueSize> command;
  RequestRing<kInternalQueueSize> internal;
  WriteDataRing writeData;
  // Handed out when a write cannot be queued, so that the caller's values
  // never land on the data of a write that is still waiting.
  std::vector<BYTE> scratch;
  // The data of the command and internal request last taken: still in use
  // until the next take, as the request runs and may be sent again.
  WriteDataRing::Piece takenCommand;
  WriteDataRing::Piece takenInternal;
  bool bPollLocked = false;       // set when the emulator closes
  bool bAlternate = false;        // the module alternates commands and poll reads
  bool bAlternateFlag = false;    // a command was taken last
  bool bSchedulerBusy = false;
  // Turns of peers' requests and the panel's own (PlcRequestScheduler).
  INT nPeerTurnsLeft = 0;         // peers' turns left in the round under way
  DWORD dwOwnTurnTick = 0;        // link tick of the own requests' last turn
  bool bOwnTurnLast = false;      // the last request taken was the panel's own
  bool bClosing = false;          // nothing more is sent
  DWORD dwGapCounter = 0;         // ms since the last gap test passed
};

extern PlcQueues g_stPlcQueues;

void PlcRequestQueueReset();      // also clears the lock and closing flags
void PlcCommandQueueReset();      // also empties the internal queue
// The same, but the protocol module's conversation steps (IsModuleStep) stay
// queued in their order: what a re-attach leaves, so that the connection is
// still made again first. So does the second word of a write sent in two
// (bSecondOfTwo), whose first has gone. Returns how many of the panel's own
// PLC writes were dropped.
INT PlcCommandQueueKeepModuleSteps();
void PlcRequestQueueLock();

void PlcRequestQueuePut(const PlcRequest& request);
// Queues a write or one-shot read (`mode` 1 counts the request for its window
// and reserves write data, 2 reserves write data, any other keeps the caller's
// data pointer) and returns the area the caller writes the values into.
BYTE* PlcCommandQueuePut(PlcRequest request, INT mode, INT front);
void PlcRequestQueuePurge();

INT PlcRequestQueueCount();
INT PlcCommandQueueCount();
INT InternalRequestCount();
INT PendingRequestCount();
bool PlcCommandQueueBusy();

PlcRequest TakeNextRequest();
// The record a take from empty queues yields.
bool IsEmptyRequest(const PlcRequest& request);
PlcRequest TakeInternalRequest();

void RequestGapTick();
bool RequestGapElapsed();
// Milliseconds of ticks until the gap has passed (1 once it has).
DWORD RequestGapRemainingMs();
void RequestGapReset();
