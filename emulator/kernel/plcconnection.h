// Small kernel states between the objects and the PLC communication: whether
// the PLC has answered since the last attach, the touch lock until it does,
// the attach follow-up, the recipe-transfer busy flag, the panel-device
// exchange, the panel network role and the waiting remote request, the request
// service for PLC drivers, and the key-click and reject tones.
#pragma once

#include "emulator/kernel/plcrequest.h"
#include "platform/base/types.h"

void SetPlcConnected();
void ResetPlcConnected();
BOOL IsPlcConnected();
BOOL IsTouchLocked();
// The timed message of a write that never reached the PLC (the link gave it
// up): "PLC write error ??? real write is:0".
inline constexpr INT kWriteDroppedMessage = 10025;
// Once per scan after an attach: without local bit 9055 the waiting writes
// and the write in flight are dropped, told with kWriteDroppedMessage.
void AttachFollowUp();
void PlcConnectionReset();     // kernel init: not connected, no lock, no follow-up

void SetRecipeTransferBusy();
void ClearRecipeTransferBusy();
BOOL IsRecipeTransferBusy();

// Panel-device requests (device types 210 and up) over the panel link.
inline constexpr INT kPanelDeviceReplySize = 258;   // ACK, 256-byte information block, sum
BOOL PanelDeviceSend();
BOOL PanelDeviceReceive(const BYTE* bytes, INT length);
struct BootRomState {
  DWORD dwVersion = 0;
  BYTE bUpdateNeeded = 0;
  DWORD dwModelIndex = 0;
};
const BootRomState& GetBootRomState();
void PanelDeviceReset();

void CheckDriverStartError();

// Panel-to-panel network.
// A remote request's access when it carries none: that of its device type.
inline constexpr BYTE kAccessOfDeviceType = 0xFF;
struct RemoteRequest {
  BYTE bPending = 0;
  BYTE bKind = 0;
  BYTE bDeviceType = 0;
  BYTE bCount = 0;
  DWORD dwAddress = 0;
  WORD wStation = 0;
  BYTE bSequence = 0;
  WORD wDecodedStation = 0;
  DWORD dwPeer = 0;
  INT nPeerSocket = 0;
  // A write's access as the peer's frame carried it (0 bit, 1 word); a read's
  // is that of its device type.
  BYTE bAccess = kAccessOfDeviceType;
};
inline constexpr INT kNetworkDataSize = 1024;
void NetworkStateReset();
void NetworkRoleInit();
BYTE GetNetworkRole();
BYTE IsNetworkRequestPending();
RemoteRequest& WaitingRemoteRequest();
// The next peer request for the scheduler. Its data is copied where the
// request in flight keeps it, so a later peer request never changes the data
// of one being sent or sent again; the next waiting request (if any) becomes
// pending.
PlcRequest TakeNetworkRequest();
// A peer's request for the PLC. It is pending when none is, otherwise it
// waits its turn: in arrival order, at most one per peer (dwPeer and
// nPeerSocket), a newer one of a peer replacing the one it has waiting.
// FALSE when no more can wait (the peer is refused).
inline constexpr INT kRemoteRequestsWaiting = 12;
inline constexpr INT kRemoteDataBytes = 256;
BOOL PutRemoteRequest(const RemoteRequest& request, const BYTE* data, INT bytes);
// The peers' requests for the PLC: the pending one and those behind it.
INT NetworkRequestsWaiting();
// A peer that left: its pending or waiting request goes.
void DropRemoteRequests(DWORD peer, INT socket);

BOOL DriverQueueRequest(INT kind, INT station, INT deviceType, INT address, INT count, const BYTE* data);

void BeepShort();
void KeyClick();
void KeyReject();

// Fills the link-state entries of the kernel services.
void InstallPlcConnection();
