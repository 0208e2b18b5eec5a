// The ESC-X block module of PLC type 3: fixed 24-byte request blocks that open
// with ESC 'X' and close with a rotate-XOR check. The link is opened by a
// connect exchange (pseudo-request 201) before any request: the panel is told
// with command 0x0A, and 300 ms and then 40 ms later the connect block goes
// out. Word writes of more than one word take a header block and then a data
// block; a base window without PLC data keeps the link polled.
#include <algorithm>
#include <cstring>

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/connectrequests.h"
#include "emulator/comm/protocols/moduleconnect.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectmessage.h"

namespace {

constexpr BYTE kEsc = 0x1B;
constexpr BYTE kEtb = 0x17;
constexpr INT kBlockLength = 24;
constexpr INT kWriteReplyLength = 15;
constexpr BYTE kConnect = 201;
constexpr BYTE kAccepted = 0x82;
constexpr BYTE kConnected = 0x80;

// Comm codes of the connect steps.
constexpr INT kPrepared = 10201;      // posted as 201
constexpr INT kPanelWaited = 10202;   // 300 ms after command 0x0A
constexpr INT kSendConnect = 10203;   // 40 ms later

BYTE g_abEscBlockHeader[10];

struct EscArea {
  BYTE bRead = 0;
  BYTE bWrite = 0;      // 0: not written
  bool bBits = false;   // byte addresses, bit writes
};

bool AreaOf(BYTE deviceType, EscArea* area) {
  switch (deviceType) {
    case 1: *area = {0x10, 0x46, true}; return true;
    case 2: *area = {0x12, 0x48, true}; return true;
    case 3: *area = {0x16, 0x4C, true}; return true;
    case 4: *area = {0x38, 0x56, true}; return true;
    case 5: *area = {0x14, 0x4A, true}; return true;
    case 100: *area = {0x18, 0x4E, true}; return true;
    case 101: *area = {0x1A, 0x50, true}; return true;
    case 102: *area = {0x1C, 0x52, true}; return true;
    case 103: *area = {0x1E, 0, true}; return true;
    case 9: *area = {0x0A, 0x0A, false}; return true;
    case 10: *area = {0x0C, 0x0C, false}; return true;
    case 11: *area = {0x08, 0x08, false}; return true;
    default: return false;
  }
}

// The conversation phase: the link's protocol step word, cleared at every
// reply time-out.
INT& Phase() { return g_stLinkState.nProtocolStep; }

void PutWord(BYTE* at, DWORD value) {
  at[0] = BYTE(value);
  at[1] = BYTE(value >> 8);
}
void PutDword(BYTE* at, DWORD value) {
  PutWord(at, value);
  PutWord(at + 2, value >> 16);
}

// A request block in TxFrame: header, operation, area and address; the rest
// zero but 0x17 at offset 18. The caller fills offsets 14-20 and closes it.
BYTE* StartBlock(BYTE operation, BYTE area, DWORD address) {
  BYTE* f = g_stLinkState.abTransmitFrame;
  std::memset(f, 0, kBlockLength);
  std::memcpy(f, g_abEscBlockHeader, sizeof g_abEscBlockHeader);
  f[10] = operation;
  f[11] = area;
  PutWord(f + 12, address);
  f[18] = kEtb;
  return f;
}
void CloseBlock(BYTE* f) { f[kBlockLength - 1] = EscBlockCheck(f, kBlockLength - 1); }

BOOL SendConnect() {
  if (Phase() == 0) {
    // Prepared first: the panel is told, the block follows on the timers.
    PostCommMessage(201, 0);
    Phase() = 1;
    SetLinkState(LINK_WRITE);
    return TRUE;
  }
  if (Phase() != 1) return TRUE;
  // ESC 'X', zeros but 0x17 at offset 18, and the check.
  BYTE* f = g_stLinkState.abTransmitFrame;
  std::memset(f, 0, kBlockLength);
  f[0] = kEsc;
  f[1] = 'X';
  f[18] = kEtb;
  CloseBlock(f);
  ModuleTransmit(kBlockLength, false, false);
  SetLinkState(LINK_WRITE);
  Phase() = 0;
  return TRUE;
}

BOOL SendWrite(const PlcRequest& r, const EscArea& area) {
  if (!area.bWrite) {
    // An area that takes no writes: the write fails with its message.
    RaiseSystemMessage(10035, 0);
    return FALSE;
  }
  if (area.bBits) {
    const INT bit = r.nCount & 15;
    const int64_t address = 16 * WideAddress(r.nAddress) + bit;
    if (r.nAddress < 0 || address > 0xFFFF) return TRUE;
    BYTE* f = StartBlock(2, area.bWrite, DWORD(address));
    PutWord(f + 14, 1);
    PutWord(f + 16, DWORD(FirstDataByte(r)) << (bit % 8));
    CloseBlock(f);
    ModuleTransmit(kBlockLength, true, false);
    return TRUE;
  }
  const INT n = r.nCount;
  // The header block announces the data block's length in one byte, and the
  // data block must fit the transmit frame.
  if (n < 1 || (n + 4) * 2 > 0xFF || r.nAddress < 0 || r.nAddress > 0xFFFF) return TRUE;
  BYTE* f = StartBlock(2, area.bWrite, DWORD(r.nAddress));
  if (n == 1) {
    PutWord(f + 14, 1);
    PutWord(f + 16, DataWord(r, 0));
  } else {
    PutDword(f + 14, DWORD(n));
    f[19] = 'T';
    f[20] = BYTE((n + 4) * 2);
    Phase() = 1;
  }
  CloseBlock(f);
  ModuleTransmit(kBlockLength, true, false);
  return TRUE;
}

// The data block of a multi-word write: ESC 'T', the 2n data bytes, 0x17,
// four zero bytes and the check.
void SendDataBlock(const PlcRequest& r) {
  BYTE* f = g_stLinkState.abTransmitFrame;
  const INT n = r.nCount;
  f[0] = kEsc;
  f[1] = 'T';
  for (INT i = 0; i < n; ++i) PutWord(f + 2 + 2 * i, DataWord(r, i));
  const INT end = 2 + 2 * n;
  f[end] = kEtb;
  std::memset(f + end + 1, 0, 4);
  f[end + 5] = EscBlockCheck(f, end + 5);
  ModuleTransmit(end + 6, true, false);
  g_stLinkState.nReceivedLength = 0;
  Phase() = 2;
}

// The checks of a 15-byte write reply; false after the retry of a bad one.
bool WriteReplyGood(BYTE second) {
  const BYTE* h = Held();
  if (h[0] != kEsc || h[1] != second) return ModuleRetry(10001, 403), false;
  if (EscBlockCheck(h, kWriteReplyLength - 1) != h[kWriteReplyLength - 1]) return ModuleRetry(10003, 404), false;
  if (h[5] != 0 || h[6] != 0) return ModuleRetry(10001, 406), false;
  if (h[2] != kAccepted) return ModuleRetry(10001, 405), false;
  return true;
}

INT ReceiveRead(const PlcRequest& r, const EscArea& area, const BYTE* bytes, INT length) {
  if (!ModuleAppend(bytes, length, area.bBits ? 408 : 409)) return 0;
  if (HeldLength() < 9) return 0;
  const INT n = RequestWords(r);
  const INT expected = 2 * n + 15;
  if (expected > kReceiveFrameSize || n > kReplyDataWords) return ModuleRetry(10001, 0);
  if (HeldLength() < expected) return 0;
  const BYTE* h = Held();
  if (h[0] != kEsc || h[1] != 'X') return ModuleRetry(10001, 401);
  if (EscBlockCheck(h, expected - 1) != h[expected - 1]) return ModuleRetry(10003, 402);
  std::memcpy(GetReplyDataBuffer(0), h + 9, size_t(n) * 2);
  SetReplyWordCount(n);
  return 1;
}

INT ReceiveWrite(const PlcRequest& r, const EscArea& area, const BYTE* bytes, INT length) {
  if (area.bBits) {
    if (!ModuleAppend(bytes, length, 410)) return 0;
    if (HeldLength() < kWriteReplyLength) return 0;
    if (!WriteReplyGood('X')) return 0;
    ModuleDeliverBitWrite();
    return 1;
  }
  if (!ModuleAppend(bytes, length, 411)) return 0;
  const INT n = r.nCount;
  if (Phase() == 1 && n >= 2) {
    if (HeldLength() < kWriteReplyLength) return 0;
    if (!WriteReplyGood('x')) return 0;
    SendDataBlock(r);
    return 0;
  }
  if (Phase() != 2 && n != 1) return 0;
  if (HeldLength() < kWriteReplyLength) return 0;
  if (!WriteReplyGood('X')) return 0;
  Phase() = 0;
  ModuleDeliverWrittenWords();
  return 1;
}

INT ReceiveConnect(const BYTE* bytes, INT length) {
  if (!ModuleAppend(bytes, length, 412)) return 0;
  const BYTE* h = Held();
  if (HeldLength() >= 2 && (h[0] != kEsc || h[1] != 'X')) {
    g_stLinkState.nReceivedLength = 0;
    return 0;
  }
  if (HeldLength() <= 23) return 0;
  if (h[10] == kConnected) {
    SetReplyWordCount(0);
    return 1;
  }
  // Refused: the request is left to the reply time-out and its retries.
  RaiseSystemMessage(10001, 400);
  PostCommMessage(10000, 0);
  g_stLinkState.nReceivedLength = 0;
  return 0;
}

}  // namespace

BYTE EscBlockCheck(const BYTE* bytes, INT count) {
  BYTE check = 0;
  for (INT i = 0; i < count; ++i) {
    check ^= bytes[i];
    check = BYTE((check << 1) | (check >> 7));
  }
  return check;
}

void EscBlockInit() {
  std::memset(g_abEscBlockHeader, 0, sizeof g_abEscBlockHeader);
  g_abEscBlockHeader[0] = kEsc;
  g_abEscBlockHeader[1] = 'X';
  QueueConnectRequest();
}

BOOL EscBlockSend() {
  const PlcRequest& r = Current();
  if (r.bDeviceType == kConnect) return SendConnect();
  EscArea area;
  if (!AreaOf(r.bDeviceType, &area)) return TRUE;
  if (IsWriteRequest(r)) return SendWrite(r, area);
  const INT n = r.nCount;
  const int64_t address = area.bBits ? 2 * WideAddress(r.nAddress) : r.nAddress;
  if (n < 0 || r.nAddress < 0 || address > 0xFFFF) return TRUE;
  BYTE* f = StartBlock(1, area.bRead, DWORD(address));
  PutDword(f + 14, DWORD(area.bBits ? 2 * n : n));
  CloseBlock(f);
  ModuleTransmit(kBlockLength, false, false);
  return TRUE;
}

INT EscBlockReceive(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE state = g_stLinkState.bState;
  if (state == LINK_IDLE) return 0;
  if (r.bDeviceType == kConnect) return ReceiveConnect(bytes, length);
  EscArea area;
  if (!AreaOf(r.bDeviceType, &area)) return 0;
  if (state == LINK_READ) return ReceiveRead(r, area, bytes, length);
  if (state == LINK_WRITE) return ReceiveWrite(r, area, bytes, length);
  return 0;
}

INT EscBlockAttach() {
  if (Current().bDeviceType >= kConnect) return 0;
  RequeueCurrentRequest();
  QueueConnectRequest();
  return 1;
}

void EscBlockNotify(INT code) {
  const KernelServices& s = g_stKernelServices;
  switch (code) {
    case kPrepared:
      if (s.pfnTimerStartSecond) s.pfnTimerStartSecond(kPanelWaited, 0, kTimerOneShot, 3, nullptr);
      if (CPanelLink* link = PanelLink()) link->SendCommand0A();
      break;
    case kPanelWaited:
      // Mode 1: a millisecond timer that fires once.
      if (s.pfnTimerStartMs) s.pfnTimerStartMs(kSendConnect, 0, kTimerOneShotConnected, 40, 0);
      break;
    case kSendConnect:
      // Only the connect that is still waiting for its block.
      if (Current().bDeviceType == kConnect && GetLinkState() == LINK_WRITE && Phase() == 1) SendPlcRequest();
      break;
    default:
      break;
  }
}

void EscBlockWindowNotify(INT window, INT plcRanges) {
  if (BYTE(plcRanges) == 0) ModuleKeepAliveRead(window);
}
