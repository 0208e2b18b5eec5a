#include "emulator/kernel/plcconnection.h"

#include <algorithm>
#include <cstring>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kKeepQueueBit = 9055;
constexpr INT kMaxDriverWriteWords = 0xFFFF;
constexpr INT kTouchLockBit = 9056;
constexpr INT kAttachEvent = 66;
constexpr INT kMaxOpenWindows = 2000;

BOOL s_bPlcConnected = FALSE;
BOOL s_bTouchLock = FALSE;
BOOL s_bFollowUp = FALSE;
BOOL s_bRecipeBusy = FALSE;

constexpr INT kPanelDeviceSends = 3;
constexpr INT kPanelReceiveSize = 1024;
constexpr BYTE kAck = 0x06;
constexpr DWORD kCurrentBootRom = 0x1002;
INT s_nPanelDeviceSends = 0;
BYTE s_abPanelReceive[kPanelReceiveSize];
INT s_nPanelReceived = 0;
BootRomState s_stBootRom;

BYTE s_bNetworkRole = 0;
RemoteRequest s_stRemote;
BYTE s_abNetworkData[kNetworkDataSize];
// The data of the peer request taken last, as it is sent and sent again.
BYTE s_abNetworkInFlight[kNetworkDataSize];
// Peer requests behind the pending one, in arrival order.
struct WaitingRemote {
  RemoteRequest request;
  BYTE abData[kRemoteDataBytes];
  INT nBytes;
};
WaitingRemote s_astWaiting[kRemoteRequestsWaiting];
INT s_nWaiting = 0;

bool SamePeer(const RemoteRequest& a, const RemoteRequest& b) {
  return a.dwPeer == b.dwPeer && a.nPeerSocket == b.nPeerSocket;
}

void MakePending(const RemoteRequest& request, const BYTE* data, INT bytes) {
  s_stRemote = request;
  s_stRemote.bPending = 1;
  if (bytes > 0) std::memcpy(s_abNetworkData, data, size_t(bytes));
}

void RemoveWaiting(INT index) {
  for (INT i = index; i + 1 < s_nWaiting; ++i) s_astWaiting[i] = s_astWaiting[i + 1];
  --s_nWaiting;
}

// The first waiting request becomes pending, or none is.
void PendNextWaiting() {
  if (s_nWaiting == 0) {
    s_stRemote.bPending = 0;
    return;
  }
  const WaitingRemote& next = s_astWaiting[0];
  MakePending(next.request, next.abData, next.nBytes);
  RemoveWaiting(0);
}

constexpr WORD kBeepFrequency = 800;
constexpr DWORD kClickMs = 30;
constexpr DWORD kRejectMs = 20;
constexpr DWORD kRejectPauseMs = 40;
constexpr INT kTaskBarWindow = 3;
constexpr INT kCornerWindow = 2;

bool BuzzerOn() { return SystemParameterByte(sp::kBuzzer) == 1; }

// The touch-message object of window 3 is told of the touch's outcome.
void TouchMessage(INT event) {
  if (SystemParameterByte(sp::kTouchMessages) == 1 && IsWindowOpen(kCornerWindow))
    PostObjectEvent(kTaskBarWindow, PopupSlotCount(), event, 0);
}

BYTE WordAccess(INT deviceType) { return (deviceType >= 8 && deviceType <= 99) || deviceType >= 120 ? 1 : 0; }

DWORD Le32(const BYTE* p) { return p[0] | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }

}  // namespace

// ---- Connected state and touch lock ------------------------------------------------

void SetPlcConnected() {
  s_bPlcConnected = TRUE;
  Link().ResponseErrorCountReset();
  s_bTouchLock = FALSE;
}

void ResetPlcConnected() {
  if (LocalGetBit(kTouchLockBit)) s_bTouchLock = TRUE;
  if (KernelRunning) s_bFollowUp = TRUE;
  s_bPlcConnected = FALSE;
}

BOOL IsPlcConnected() { return s_bPlcConnected; }
BOOL IsTouchLocked() { return s_bTouchLock; }

void AttachFollowUp() {
  if (!s_bFollowUp) return;
  s_bFollowUp = FALSE;
  if (LocalGetBit(kKeepQueueBit)) return;
  KernelLink& link = Link();
  // The writes waiting from before the link was lost are dropped, but the
  // steps of a module's connection are not: without them the link, whose
  // PLC may want its connection again after the silence, would never recover.
  // Nor is the second word of a write sent in two whose first has gone.
  bool writesDropped = link.DropWaitingCommands() > 0;
  // So is the write in flight, and a read in flight when the PLC's refusals
  // started the pause: it is set aside, and its refusals hold the line no more.
  const BYTE state = link.GetLinkState();
  if ((state == 2 || (state == 1 && link.CommPauseActive())) && link.InFlightDeviceType() < kFirstModuleStepType)
    writesDropped = link.DropRequestInFlight() || writesDropped;
  // A write the operator made that never reaches the PLC is told, once for
  // all that went: "PLC write error ??? real write is:0".
  if (writesDropped) RaiseSystemMessage(kWriteDroppedMessage, 0);
  BroadcastOpenWindows(kAttachEvent, 0);
  INT windows[kMaxOpenWindows];
  const INT open = GetOpenWindows(windows, kMaxOpenWindows);
  for (INT i = 0; i < open; ++i) {
    if (WindowRecord* record = GetWindowRecord(windows[i])) {
      record->dwRequestCount = 0;
      record->dwWriteCount = 0;
    }
  }
}

void PlcConnectionReset() {
  s_bPlcConnected = FALSE;
  s_bTouchLock = FALSE;
  s_bFollowUp = FALSE;
  s_bRecipeBusy = FALSE;
}

void SetRecipeTransferBusy() { s_bRecipeBusy = TRUE; }
void ClearRecipeTransferBusy() { s_bRecipeBusy = FALSE; }
BOOL IsRecipeTransferBusy() { return s_bRecipeBusy; }

// ---- Panel-device exchange ------------------------------------------------------------

BOOL PanelDeviceSend() {
  KernelLink& link = Link();
  if (s_nPanelDeviceSends < kPanelDeviceSends) {
    link.SendPanelDeviceQuery();
    link.SetLinkState(2);
  } else {
    link.SetLinkState(0);
    SetPlcConnected();
    link.PlcRequestScheduler(1);
  }
  ++s_nPanelDeviceSends;
  return TRUE;
}

BOOL PanelDeviceReceive(const BYTE* bytes, INT length) {
  KernelLink& link = Link();
  if (length < 0 || (length > 0 && !bytes) || length > kPanelReceiveSize - s_nPanelReceived) {
    s_nPanelReceived = 0;
    RaiseSystemMessage(10001, 305);
    link.ScheduleRequestRetry();
    return FALSE;
  }
  if (length > 0) std::memcpy(s_abPanelReceive + s_nPanelReceived, bytes, size_t(length));
  s_nPanelReceived += length;
  if (s_nPanelReceived < kPanelDeviceReplySize) return FALSE;
  BYTE sum = 0;
  for (INT i = 1; i <= 256; ++i) sum = BYTE(sum + s_abPanelReceive[i]);
  link.ClearInFlightDeviceType();
  s_nPanelReceived = 0;
  if (s_abPanelReceive[0] != kAck || sum != s_abPanelReceive[257]) {
    RaiseSystemMessage(10003, 0);
    link.ScheduleRequestRetry();
    return FALSE;
  }
  const BYTE* block = s_abPanelReceive + 1;
  s_stBootRom.dwVersion = Le32(block + 8);
  if (s_stBootRom.dwVersion >= kCurrentBootRom) return TRUE;
  s_stBootRom.bUpdateNeeded = 1;
  if (s_stBootRom.dwVersion != 0) s_stBootRom.dwModelIndex = Le32(block + 4);
  else s_stBootRom.dwModelIndex = SystemParameterWord(sp::kPanelModel) == 0 ? 0 : 1;
  return TRUE;
}

const BootRomState& GetBootRomState() { return s_stBootRom; }

void PanelDeviceReset() {
  s_nPanelDeviceSends = 0;
  s_nPanelReceived = 0;
  s_stBootRom = {};
}

void CheckDriverStartError() {
  if (Link().DriverStartError()) RaiseSystemMessage(10004, 10013);
}

// ---- Panel network --------------------------------------------------------------------

void NetworkStateReset() {
  s_bNetworkRole = 0;
  s_stRemote.bPending = 0;
  s_stRemote.wDecodedStation = 0;
  s_nWaiting = 0;
}

void NetworkRoleInit() { s_bNetworkRole = SystemParameterByte(sp::kNetworkRole); }
BYTE GetNetworkRole() { return s_bNetworkRole; }
BYTE IsNetworkRequestPending() { return s_stRemote.bPending; }
RemoteRequest& WaitingRemoteRequest() { return s_stRemote; }

PlcRequest TakeNetworkRequest() {
  PlcRequest r{};
  r.nWindow = 0;
  r.wStation = s_stRemote.wStation;
  r.bKind = BYTE(s_stRemote.bKind | 2);
  r.bTarget = 1;
  r.bDeviceType = s_stRemote.bDeviceType;
  r.bAccess = s_stRemote.bAccess == kAccessOfDeviceType ? WordAccess(s_stRemote.bDeviceType) : s_stRemote.bAccess;
  r.nAddress = INT(s_stRemote.dwAddress);
  r.nBaseAddress = INT(s_stRemote.dwAddress);
  r.nCount = s_stRemote.bCount;
  std::memcpy(s_abNetworkInFlight, s_abNetworkData, sizeof s_abNetworkInFlight);
  r.pData = s_abNetworkInFlight;
  r.bSequence = s_stRemote.bSequence;
  r.wTransaction = s_stRemote.wDecodedStation;
  if (SystemParameterByte(sp::kPanelNetwork) == 1) {
    r.dwPeer = s_stRemote.dwPeer;
    r.nPeerSocket = s_stRemote.nPeerSocket;
  }
  PendNextWaiting();
  return r;
}

BOOL PutRemoteRequest(const RemoteRequest& request, const BYTE* data, INT bytes) {
  bytes = data ? std::clamp(bytes, 0, kRemoteDataBytes) : 0;
  if (!s_stRemote.bPending || SamePeer(s_stRemote, request)) {
    MakePending(request, data, bytes);
    return TRUE;
  }
  INT at = 0;
  while (at < s_nWaiting && !SamePeer(s_astWaiting[at].request, request)) ++at;
  if (at == kRemoteRequestsWaiting) return FALSE;
  if (at == s_nWaiting) ++s_nWaiting;
  WaitingRemote& w = s_astWaiting[at];
  w.request = request;
  w.nBytes = bytes;
  if (bytes > 0) std::memcpy(w.abData, data, size_t(bytes));
  return TRUE;
}

INT NetworkRequestsWaiting() { return s_stRemote.bPending ? 1 + s_nWaiting : 0; }

void DropRemoteRequests(DWORD peer, INT socket) {
  RemoteRequest gone{};
  gone.dwPeer = peer;
  gone.nPeerSocket = socket;
  for (INT i = s_nWaiting - 1; i >= 0; --i)
    if (SamePeer(s_astWaiting[i].request, gone)) RemoveWaiting(i);
  if (s_stRemote.bPending && SamePeer(s_stRemote, gone)) PendNextWaiting();
}

// ---- Request service for PLC drivers ---------------------------------------------------

BOOL DriverQueueRequest(INT kind, INT station, INT deviceType, INT address, INT count, const BYTE* data) {
  if (kind != 0 && kind != 1) return TRUE;
  // A write moves at most a 16-bit count of words; the queue has no area for
  // more, and copying them would run past the one it hands back.
  if (kind == 1 && WordAccess(deviceType) && (count < 0 || count > kMaxDriverWriteWords)) return TRUE;
  KernelLink& link = Link();
  PlcRequest r{};
  r.nWindow = -1;
  r.wStation = WORD(station & 0xFF);
  r.bKind = BYTE(kind);
  r.bTarget = 1;
  r.bDeviceType = BYTE(deviceType);
  r.bAccess = WordAccess(deviceType);
  const INT encoded = link.EncodeStationAddress(address, station & 0xFF);
  r.nAddress = encoded;
  r.nBaseAddress = encoded;
  r.nCount = count;
  r.nNodeCount = 1;
  BYTE* area = link.PlcCommandQueuePut(r, 1, 0);
  if (!area || !data) return TRUE;
  if (kind == 0) {
    std::memcpy(area, data, 2);
  } else if (count > 0) {
    // The queue gives a bit request a 4-byte area only.
    const size_t bytes = size_t(count) * 2;
    std::memcpy(area, data, r.bAccess ? bytes : std::min<size_t>(bytes, 4));
  }
  return TRUE;
}

// ---- Tones ------------------------------------------------------------------------------

void BeepShort() {
  if (BuzzerOn()) Host().Beep(kBeepFrequency, kClickMs);
}

void KeyClick() {
  TouchMessage(OE_TOUCH_VALID_DOWN_MESSAGE);
  BeepShort();
}

void KeyReject() {
  TouchMessage(OE_TOUCH_INVALID_DOWN_MESSAGE);
  if (!BuzzerOn()) return;
  KernelHost& host = Host();
  host.Beep(kBeepFrequency, kRejectMs);
  host.Clock().Sleep(kRejectPauseMs);
  host.Beep(kBeepFrequency, kRejectMs);
}

void InstallPlcConnection() {
  KernelServices& s = g_stKernelServices;
  s.pfnSetPlcConnected = SetPlcConnected;
  s.pfnResetPlcConnected = ResetPlcConnected;
  s.pfnAttachFollowUp = AttachFollowUp;
}
