/*
 * Holds the requests waiting for the PLC link and for the panel's own memories, and hands them out
 * one at a time. Writes and one-shot reads enter through PlcCommandQueuePut, which decodes the
 * address, picks the internal or the PLC side and reserves room for the values; poll reads enter
 * through PlcRequestQueuePut. The takes then feed the scheduler and the internal server. The
 * queues, the write data area and the turn flags share one global, so each step relies on the
 * others having left it consistent.
 */
#include "emulator/comm/plcqueues.h"

#include <algorithm>

#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelservices.h"

PlcQueues g_stPlcQueues;

namespace {

constexpr INT kQueueFull = 10017;
constexpr INT kPollQueueFullParam = 10151;
constexpr INT kCommandQueueFullParam = 10106;
constexpr size_t kScratchMinimum = WriteDataRing::kSize;

bool WindowOpen(INT window) {
  return g_stKernelServices.pfnIsWindowOpen && g_stKernelServices.pfnIsWindowOpen(window);
}

// The area is shared by the refused writes and grows on demand. Growing may move it, so a pointer
// from an earlier call must not be kept.
BYTE* Scratch(const PlcRequest& request) {
  const size_t need = std::max(kScratchMinimum, WriteDataRing::PieceSize(request.bAccess, request.nCount));
  if (g_stPlcQueues.scratch.size() < need) g_stPlcQueues.scratch.resize(need);
  return g_stPlcQueues.scratch.data();
}

WriteDataRing::Piece PieceOf(const PlcRequest& request) {
  return {request.pData, WriteDataRing::PieceSize(request.bAccess, request.nCount)};
}

// Every piece of the write data area that a queued or running write still needs.
std::vector<WriteDataRing::Piece> PiecesInUse() {
  // Reserve must not hand out any of these pieces: beside the queued requests they cover the
  // parked ones and the two last taken, whose data may still be sent.
  const PlcQueues& q = g_stPlcQueues;
  std::vector<WriteDataRing::Piece> pieces;
  pieces.reserve(q.command.Count() + q.internal.Count() + 2);
  for (int i = 0; i < q.command.Count(); ++i) pieces.push_back(PieceOf(q.command.At(i)));
  for (int i = 0; i < q.internal.Count(); ++i) pieces.push_back(PieceOf(q.internal.At(i)));
  for (INT i = 0; i < g_stLinkState.nParked; ++i) pieces.push_back(PieceOf(g_stLinkState.astParked[i].stRequest));
  pieces.push_back(q.takenCommand);
  pieces.push_back(q.takenInternal);
  return pieces;
}

// Chooses where a write goes by its device type; true for the panel's own memory.
bool WriteIsInternal(PlcRequest& request) {
  const BYTE role = linkparam::NetworkRole();
  switch (request.bDeviceType) {
    case 120:
    case 121:
      // The index is added here once, at queueing time; a later change of the index register does
      // not move a write already queued.
      request.nAddress = IndexedAddress(request.nAddress, linklocal::Read(linklocal::kIndexRegister));
      return true;
    case 0:
    case 8:
    case 140:
    case 141:
      return true;
    case 122:
    case 123:
      return role != linkparam::kRoleClient;
    case 160:
    case 161:
    case 180:
    case 181:
      if (role == linkparam::kRoleServer) {
        static constexpr BYTE kServed[] = {140, 0, 141, 8};   // 160, 161, 180, 181
        // Maps the type to its place in kServed: 161 gives 0 / 20 * 2 + 1 = 1, hence type 0; 180
        // gives 20 / 20 * 2 + 0 = 2, hence type 141.
        const int i = (request.bDeviceType - 160) / 20 * 2 + (request.bDeviceType & 1);
        request.bDeviceType = kServed[i];
        return true;
      }
      break;
    default:
      break;
  }
  // Reached for writes that go to the PLC; the panel's own types have returned above and take no
  // window offset.
  if (request.nWindow == linklocal::Read(linklocal::kOffsetWindow))
    request.nAddress = IndexedAddress(request.nBaseAddress, linklocal::Read(linklocal::kOffsetValue));
  return false;
}

bool QueueAccepts(const PlcRequest& request) {
  return StationEnabledOn(request.wLink, request.wStation) == 1;
}

}  // namespace

void PlcRequestQueueReset() {
  g_stPlcQueues.poll.Clear();
  // A run's start (its kernel init): what the close of an earlier run in
  // this process locked is open again.
  g_stPlcQueues.bPollLocked = false;
  g_stPlcQueues.bClosing = false;
  g_stPlcQueues.bAlternate = false;
  g_stPlcQueues.bAlternateFlag = false;
  // Ends any round of peers' turns, so that the scheduler starts counting afresh.
  g_stPlcQueues.nPeerTurnsLeft = 0;
  g_stPlcQueues.dwOwnTurnTick = 0;
  g_stPlcQueues.bOwnTurnLast = false;
}

void PlcCommandQueueReset() {
  g_stPlcQueues.command.Clear();
  g_stPlcQueues.internal.Clear();
  // With the queues empty and these pieces cleared, apart from parked writes nothing holds on to
  // the write data area.
  g_stPlcQueues.takenCommand = {};
  g_stPlcQueues.takenInternal = {};
}

INT PlcCommandQueueKeepModuleSteps() {
  PlcQueues& q = g_stPlcQueues;
  INT writes = 0;
  // The filter keeps what the lambda returns true for. Dropped one-shot reads are not counted, nor
  // are the internal writes cleared below.
  q.command.Filter([&writes](const PlcRequest& request) {
    if (IsModuleStep(request) || request.bSecondOfTwo) return true;
    if (request.bKind == 1) ++writes;
    return false;
  });
  q.internal.Clear();
  q.takenCommand = {};
  q.takenInternal = {};
  return writes;
}

void PlcRequestQueueLock() { g_stPlcQueues.bPollLocked = true; }

void PlcRequestQueuePut(const PlcRequest& request) {
  PlcQueues& q = g_stPlcQueues;
  // A locked queue or a switched-off station drops the read without a message; a full queue is
  // reported.
  if (q.bPollLocked || !QueueAccepts(request)) return;
  if (q.poll.Full()) {
    RaiseSystemMessage(kQueueFull, kPollQueueFullParam);
    return;
  }
  q.poll.PushBack(request);
}

BYTE* PlcCommandQueuePut(PlcRequest request, INT mode, INT front) {
  KernelWake();
  PlcQueues& q = g_stPlcQueues;
  // A request for a closed window is dropped, yet its caller still gets an area to write its
  // values into.
  if (request.nWindow != -1 && !WindowOpen(request.nWindow)) return Scratch(request);
  // Both queues must have room, since which one a write goes to is known only after
  // WriteIsInternal below.
  if (q.command.Full() || q.internal.Full()) {
    RaiseSystemMessage(kQueueFull, kCommandQueueFullParam);
    return Scratch(request);
  }
  INT address = 0;
  // Decoding must come before WriteIsInternal: the index and offset are added to an address that
  // no longer carries link or station bits.
  request.wLink = WORD(DecodePlcAddress(request.bDeviceType, request.nAddress, &address, &request.wStation));
  request.nAddress = address;
  request.nBaseAddress = address;

  const bool write = (request.bKind & 1) != 0;
  if (write) {
    // Reads keep the target their caller set; for a write it is decided here from the device type
    // and network role.
    request.bTarget = WriteIsInternal(request) ? 0 : 1;
    if (mode == 1 || mode == 2) {
      // A write whose values do not fit beside those still waiting is refused
      // like a full queue; its caller writes into the scratch area instead.
      BYTE* piece = q.writeData.Reserve(WriteDataRing::PieceSize(request.bAccess, request.nCount), PiecesInUse());
      if (!piece) {
        RaiseSystemMessage(kQueueFull, kCommandQueueFullParam);
        return Scratch(request);
      }
      request.pData = piece;
    }
  }

  if (request.bTarget == 0) {
    if (front) q.internal.PushFront(request);
    else q.internal.PushBack(request);
    return request.pData;
  }
  // The station check applies to PLC requests alone. A refused write still returns its piece,
  // which no queue lists, so a later write may be given the same room.
  if (!QueueAccepts(request)) return request.pData;
  // The window waits for this request only once it is really queued.
  if (write && mode == 1 && request.nWindow != -1 && g_stKernelServices.pfnWindowRequestUp)
    g_stKernelServices.pfnWindowRequestUp(request.nWindow);
  if (front) q.command.PushFront(request);
  else q.command.PushBack(request);
  return request.pData;
}

void PlcRequestQueuePurge() {
  // Without a window service every window counts as closed and the whole queue is emptied.
  g_stPlcQueues.poll.Filter([](const PlcRequest& request) { return WindowOpen(request.nWindow); });
  // An emptied queue is refilled at once through a scheduler pass instead of waiting for the next
  // one.
  if (g_stPlcQueues.poll.Count() == 0) PlcRequestScheduler(0);
}

INT PlcRequestQueueCount() { return g_stPlcQueues.poll.Count(); }
INT PlcCommandQueueCount() { return g_stPlcQueues.command.Count(); }
INT InternalRequestCount() { return g_stPlcQueues.internal.Count(); }
INT PendingRequestCount() { return PlcRequestQueueCount() + PlcCommandQueueCount(); }
bool PlcCommandQueueBusy() { return PlcCommandQueueCount() > kCommandQueueBusyLevel; }

PlcRequest TakeNextRequest() {
  PlcQueues& q = g_stPlcQueues;
  // Commands go before poll reads unless the module alternates. With bAlternate set, two commands
  // and two reads waiting leave as command, read, command, read.
  if (q.command.Count() > 0 && !q.bAlternateFlag) {
    if (q.bAlternate) q.bAlternateFlag = true;
    PlcRequest request = q.command.PopFront();
    // Keeps the values reserved after the request has left the queue; a poll read taken later
    // leaves this piece as it is.
    q.takenCommand = PieceOf(request);
    // Reports the number still waiting, the one just taken not included.
    if (g_stKernelServices.pfnLocalWriteWord) g_stKernelServices.pfnLocalWriteWord(linklocal::kCommandsWaiting, q.command.Count());
    return request;
  }
  if (q.poll.Count() > 0) {
    if (q.bAlternate) q.bAlternateFlag = false;
    return q.poll.PopFront();
  }
  // The poll read's turn with none waiting: this pass is idle, and the next
  // take may serve a command again rather than wait for a poll read forever.
  q.bAlternateFlag = false;
  return PlcRequest{};
}

bool IsEmptyRequest(const PlcRequest& request) {
  // Compares against the fields of a default record, so a real request must differ in at least one
  // of them to be sent.
  return request.nWindow == -1 && request.bTarget == 0 && request.bKind == 0 && request.nCount == 0 &&
         request.nAddress == 0 && request.bDeviceType == 0 && !request.pFirstNode && !request.pData;
}

PlcRequest TakeInternalRequest() {
  PlcQueues& q = g_stPlcQueues;
  if (q.internal.Count() == 0) return PlcRequest{};
  PlcRequest request = q.internal.PopFront();
  q.takenInternal = PieceOf(request);
  return request;
}

void RequestGapTick() { ++g_stPlcQueues.dwGapCounter; }

namespace {

// The gap of parameter 214 in milliseconds; 0 for none.
DWORD RequestGapMs() {
  // Read as a signed word in steps of 10 ms: 5 gives 50 ms, while 0xFFFF reads as -1 and means no
  // gap.
  const INT gap = SHORT(SystemParameterWord(linkparam::kRequestGap));
  return gap <= 0 ? 0 : DWORD(gap) * 10;
}

}  // namespace

bool RequestGapElapsed() { return g_stPlcQueues.dwGapCounter >= RequestGapMs(); }

DWORD RequestGapRemainingMs() {
  const DWORD gap = RequestGapMs(), counted = g_stPlcQueues.dwGapCounter;
  // The result is at least 1, so a caller that waits this long does not wait for zero time.
  return counted >= gap ? 1 : gap - counted;
}

void RequestGapReset() { g_stPlcQueues.dwGapCounter = 0; }
