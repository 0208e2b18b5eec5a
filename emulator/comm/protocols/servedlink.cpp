// The served-memory module of PLC types 24 and 25. PLC and panel are peers on
// one line: either side opens an exchange with STX and writes into the other.
// The PLC writes into the panel's served memory (device types 122 bits, 123
// words); the panel forwards changes of its served memory to the PLC as
// writes of device type 1 (a bit) or 9 (words). Type 25 yields to the PLC
// when both sides start at once, type 24 does not.
//
// Frames (both ways), after the STX/ACK opening: command (1 words, 2 bit),
// address low/high, byte count or bit value, data, DLE ETX and the XOR of
// every byte before it; DLE bytes up to the data's end are sent twice.
#include <algorithm>
#include <cstring>

#include "emulator/comm/linkhooks.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"

namespace {

constexpr BYTE kClientRole = 2;
constexpr BYTE kDle = 0x10;
constexpr BYTE kWordCommand = 0x01;
constexpr BYTE kBitCommand = 0x02;
constexpr INT kOverflow = 304;
constexpr INT kFrameLimit = 256;        // bytes of a PLC frame that are kept
constexpr INT kMessageWindow = 5;
constexpr BYTE kKeptKind = 0x10;
constexpr INT kServedBitsCode = 122;
constexpr INT kServedWordsCode = 123;

// The handshake bytes go out from buffers of their own: the port writes them
// later from the pointer.
const BYTE kStxByte[1] = {kStx};
const BYTE kAckByte[1] = {kAck};
const BYTE kNakByte[1] = {kNak};

struct State {
  bool bPlcInitiated = false;
  bool bDle = false;
  bool bCheckNext = false;
  bool bClosingSet = false;   // the closing flag is ours to clear
  bool bOwnWrite = false;     // the panel's own exchange carries a write
  BYTE bXor = 0;              // of the PLC frame's bytes as they came
};
State g_state;

bool NetworkClient() { return GetNetworkRole() == kClientRole; }
INT& Step() { return g_stLinkState.nProtocolStep; }
PlcRequest& Request() { return g_stLinkState.stCurrent; }

// Every byte and frame is announced to the panel link as a read.
void Put(const BYTE* bytes, INT length) {
  if (CPanelLink* link = PanelLink()) {
    link->AnnounceRead(length);
    link->QueueWriteBlock(bytes, DWORD(length));
  }
  g_stModuleState.nTxSentLength = length;
}

void ResetReceiver() {
  g_state.bDle = false;
  g_state.bCheckNext = false;
  g_state.bXor = 0;
  g_stLinkState.nReceivedLength = 0;
}

void SetClosing(bool on) {
  if (on) {
    g_state.bClosingSet = !g_stPlcQueues.bClosing;
    g_stPlcQueues.bClosing = true;
  } else if (g_state.bClosingSet) {
    g_stPlcQueues.bClosing = false;
    g_state.bClosingSet = false;
  }
}

bool Yields() { return SystemParameterWord(hmi::sysparam::kPlcType) == 25; }

// The request in flight goes back to the head of the command queue, a write
// with a copy of its values, to be sent after the PLC's frame.
void PutBack(bool write) {
  PlcRequest r = Request();
  if (write) r.bKind |= 1;
  const INT bytes = !write || !r.pData ? 0 : r.bAccess == 0 ? 2 : std::clamp(r.nCount, 0, kReplyDataWords) * 2;
  const BYTE* data = r.pData;
  BYTE* area = PlcCommandQueuePut(r, bytes ? 2 : 0, 1);
  if (bytes && area && data) std::memmove(area, data, size_t(bytes));
}

// Turns the link to receiving the PLC's frame.
void ReceivePlcFrame() {
  Request().bKind |= 1;
  Step() = 1;
  ResetReceiver();
  g_stLinkState.bState = LINK_READ;
}

// The panel's frame of the write in flight, DLEs doubled, in TxFrame.
void SendWriteFrame() {
  const PlcRequest& r = Request();
  TextFrame f;
  BYTE body[4 + 2 * 127];
  INT n = 0;
  if (r.bDeviceType == 1) {
    const DWORD bit = 16 * FrameAddress(r.nAddress) + r.nCount;
    body[n++] = kBitCommand;
    body[n++] = BYTE(bit);
    body[n++] = BYTE(bit >> 8);
    body[n++] = FirstDataByte(r) ? 1 : 0;
  } else {
    const INT words = std::clamp(r.nCount, 0, 127);
    body[n++] = kWordCommand;
    body[n++] = BYTE(r.nAddress);
    body[n++] = BYTE(r.nAddress >> 8);
    body[n++] = BYTE(2 * words);
    for (INT i = 0; i < words; ++i) {
      const WORD w = DataWord(r, i);
      body[n++] = BYTE(w);
      body[n++] = BYTE(w >> 8);
    }
  }
  for (INT i = 0; i < n; ++i) {
    f.Byte(body[i]);
    if (body[i] == kDle) f.Byte(kDle);
  }
  f.Byte(kDle).Byte(kEtx);
  f.Byte(f.Xor(0));
  g_stLinkState.nTransmitLength = f.Length();
  Put(g_stLinkState.abTransmitFrame, f.Length());
}

// A PLC frame with its check byte: written into the served memory when its
// XOR, length and area agree.
bool ExecuteFrame() {
  const BYTE* frame = Held();
  const INT held = HeldLength();
  if (held < 6 || frame[held - 1] != g_state.bXor || frame[held - 2] != kEtx) return false;
  const INT address = frame[1] | (frame[2] << 8);
  if (frame[0] == kWordCommand) {
    const INT bytes = frame[3];
    if (held != bytes + 6) return false;
    const INT words = (bytes + 1) / 2;
    if (bytes > 0 && (!ServedWordAddress(address) || !ServedWordAddress(address + words - 1))) return false;
    if (bytes > 0) ServedWriteWords(address, frame + 4, bytes);
    return true;
  }
  if (frame[0] == kBitCommand && held == 6 && ServedBitByteAddress(address / 8)) {
    ServedSetBit(address, frame[3]);
    return true;
  }
  return false;
}

INT PlcFrameByte(BYTE b) {
  LinkState& s = g_stLinkState;
  if (s.nReceivedLength >= kFrameLimit) return 0;
  if (g_state.bCheckNext) {
    s.abReceiveFrame[s.nReceivedLength++] = b;
    if (!ExecuteFrame()) {
      // Refused: the PLC may send its frame again.
      Put(kNakByte, 1);
      ResetReceiver();
      return 0;
    }
    PlcRequest& r = Request();
    r.nWindow = -1;
    r.bKind &= kKeptKind;
    Put(kAckByte, 1);
    Step() = 0;
    ResetReceiver();
    SetClosing(false);
    g_state.bPlcInitiated = false;
    return 1;
  }
  g_state.bXor ^= b;
  if (g_state.bDle) {
    g_state.bDle = false;
    if (b == kEtx) {
      s.abReceiveFrame[s.nReceivedLength++] = b;
      g_state.bCheckNext = true;
    } else if (b == kDle) {
      s.abReceiveFrame[s.nReceivedLength++] = b;
    }
  } else if (b == kDle) {
    g_state.bDle = true;
  } else {
    s.abReceiveFrame[s.nReceivedLength++] = b;
  }
  return 0;
}

INT OwnExchangeByte(BYTE b) {
  PlcRequest& r = Request();
  if (r.bDeviceType != 1 && r.bDeviceType != 9) return 0;
  if (Step() == 1) {
    if (b == kAck) {
      SendWriteFrame();
      Step() = 2;
      g_stModuleState.nExpectedReplyLength = 1;
    } else if (b == kStx && Yields()) {
      PutBack(g_state.bOwnWrite);
      Put(kAckByte, 1);
      ReceivePlcFrame();
    } else if (b == kNak) {
      ScheduleRequestRetry();
    }
    return 0;
  }
  if (Step() == 2 && b == kAck) {
    Step() = 0;
    ResetReceiver();
    g_state.bPlcInitiated = false;
    // The forwarded write ends as the write it is.
    if (g_state.bOwnWrite) r.bKind |= 1;
    return r.bDeviceType == 1 ? DeliverBitEcho() : DeliverWordEcho();
  }
  return 0;
}

INT ReceiveByte(BYTE b) {
  LinkState& s = g_stLinkState;
  if (s.nReceivedLength + 1 >= kReceiveFrameSize + 1) return ModuleRetry(10001, kOverflow);
  if (s.bState == LINK_IDLE) {
    if (b != kStx) return 0;
    if (!g_stPlcQueues.bSchedulerBusy) {
      Put(kAckByte, 1);
      ReceivePlcFrame();
      g_state.bPlcInitiated = true;
      SetClosing(true);
    } else if (Yields()) {
      Put(kAckByte, 1);
      g_state.bPlcInitiated = true;
    }
    return 0;
  }
  if ((Request().bKind & 1) == 0) return OwnExchangeByte(b);
  return Step() == 1 ? PlcFrameByte(b) : 0;
}

}  // namespace

void ServedLinkInit() {
  ServedMemoryInit();
  g_stLinkHooks.pfnServedMemoryWritten = ServedMemoryForward;
  if (NetworkClient()) return;
  g_state = State{};
  g_nByteWiseReceive = 1;
}

void ServedLinkTimeoutHook() {
  if (NetworkClient()) return;
  g_state.bPlcInitiated = false;
  SetClosing(false);
}

void ServedMemoryForward(INT code, INT address, INT count, const BYTE* data) {
  if (g_bOfflineSimulation || (code != kServedBitsCode && code != kServedWordsCode)) return;
  const INT type = SHORT(SystemParameterWord(hmi::sysparam::kPlcType));
  if (type != 24 && type != 25) return;
  const bool bit = code == kServedBitsCode;
  if (!bit && (count <= 0 || count > kReplyDataWords)) return;
  PlcRequest r;
  // The system-message window owns the write; while it is not open the write
  // goes as the system's own, so that the PLC still receives it.
  const KernelServices& k = g_stKernelServices;
  r.nWindow = k.pfnIsWindowOpen && k.pfnIsWindowOpen(kMessageWindow) ? kMessageWindow : -1;
  r.bKind = 1;
  r.bTarget = 1;
  r.bAccess = bit ? 0 : 1;
  r.bDeviceType = bit ? 1 : 9;
  r.nAddress = address;
  r.nBaseAddress = address;
  r.nCount = count;
  r.nNodeCount = 1;
  if (r.nWindow == kMessageWindow && k.pfnGetWindowPatternId) r.nWindowPatternId = k.pfnGetWindowPatternId(kMessageWindow);
  BYTE* area = PlcCommandQueuePut(r, 1, 0);
  const INT bytes = bit ? 2 : 2 * count;
  if (area && data) std::memcpy(area, data, size_t(bit ? 1 : bytes));
  if (area && bit) area[1] = 0;
}

BOOL ServedLinkSendRequest() {
  PlcRequest& r = Request();
  if (g_state.bPlcInitiated) {
    PutBack(r.bKind & 1);
    ReceivePlcFrame();
    g_state.bPlcInitiated = false;
    SetClosing(false);
    return TRUE;
  }
  g_state.bOwnWrite = r.bKind & 1;
  r.bKind &= kKeptKind;
  g_stLinkState.nReceivedLength = 0;
  Put(kStxByte, 1);
  g_stModuleState.nExpectedReplyLength = 1;
  g_stLinkState.bState = LINK_READ;
  Step() = 1;
  g_state.bDle = false;
  g_state.bCheckNext = false;
  g_state.bXor = 0;
  return TRUE;
}

INT ServedLinkParseReply(const BYTE* bytes, INT length) {
  if (length <= 0 || !bytes) return 0;
  for (INT i = 0; i < length; ++i)
    if (ReceiveByte(bytes[i]) == 1) return 1;
  return 0;
}
