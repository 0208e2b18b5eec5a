// The DLE STX frame module of PLC type 20: binary frames that open with DLE
// STX, carry a fixed header with the byte 0xFE, little-endian address and
// count fields, every later DLE doubled, and end with an 8-bit sum. A bit
// read fetches its two bytes with two frames. The PLC's reply is taken apart
// as it arrives: its doubled DLEs are taken once, its length comes from byte
// 1 and its last byte is the sum of every byte before it as it arrived.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"
#include "formats/systemparameters.h"

namespace {

constexpr BYTE kDle = 0x10;
constexpr BYTE kStx = 0x02;
constexpr BYTE kMarker = 0xFE;
constexpr INT kMarkerAt = 5;
constexpr INT kStatusAt = 9;
constexpr INT kBitDataAt = 10;
constexpr INT kWordDataAt = 11;
constexpr INT kFirstGuess = 100;      // expected length until byte 1 arrives
constexpr INT kWordWriteGuess = 11;
constexpr INT kBadReply = 10001;
constexpr INT kBadSum = 10003;
constexpr INT kResendMessage = 10000;  // comm message: the reply was not the PLC's answer
constexpr INT kResendTimer = 10001;    // the pause before the request goes out again
constexpr INT kResendPauseMs = 100;
constexpr INT kOneShot = 1;
constexpr INT kMostWrittenWords = 120;   // 2n + 14 bytes after the length byte

// The reply being taken apart.
struct Reply {
  INT nExpected = kFirstGuess;   // bytes of the reply after undoubling, its sum included
  BYTE bSum = 0;                 // of every byte before the sum, as it arrived
  bool bDleOpen = false;         // a DLE arrived; its double comes next
  bool bClosed = false;          // refused: later bytes wait for the request to go out again
};

Reply g_reply;
BYTE g_bFirstBitByte = 0;
bool g_bResendPending = false;

INT& Step() { return g_stLinkState.nProtocolStep; }

bool IsWrite(const PlcRequest& r) { return (r.bKind & 1) != 0; }
bool IsBitDevice(BYTE type) { return type == 2 || type == 3; }
bool IsWordDevice(BYTE type) { return type == 4 || (type >= 9 && type <= 11); }

BYTE AreaOf(BYTE type) { return type == 9 ? 0x69 : type == 10 ? 0x6A : 0x68; }

void PutWord(BYTE* p, DWORD value) {
  p[0] = BYTE(value);
  p[1] = BYTE(value >> 8);
}

WORD DataWord(const PlcRequest& r, INT i) {
  WORD w = 0;
  if (r.pData) std::memcpy(&w, r.pData + 2 * i, 2);
  return w;
}

void ResetReply(INT expected) {
  g_reply = Reply{};
  g_reply.nExpected = expected;
  g_stLinkState.nReceivedLength = 0;
  g_stModuleState.nExpectedReplyLength = expected;
}

// The request bytes of a bit read: `second` asks for the byte after the first.
INT BuildBitRead(const PlcRequest& r, bool second, BYTE* b) {
  b[10] = r.bDeviceType == 2 ? 0x01 : 0x00;
  b[11] = 0x07;
  PutWord(b + 12, 16 * FrameAddress(r.nAddress) + (second ? 8 : 0));
  return 14;
}

// The request of the current request before DLE doubling; 0 when the module
// does not serve it.
INT BuildRequest(const PlcRequest& r, BYTE* b) {
  const BYTE type = r.bDeviceType;
  const bool write = IsWrite(r);
  if (!IsBitDevice(type) && !IsWordDevice(type)) return 0;
  const INT n = std::max(r.nCount, 0);
  b[0] = kDle;
  b[1] = kStx;
  b[2] = SystemParameterByte(hmi::sysparam::kPanelStation);
  b[4] = 0x20;
  b[5] = 0x00;
  b[6] = kMarker;
  b[7] = b[8] = b[9] = 0x00;
  INT length = 0;
  if (!write && IsBitDevice(type)) {
    length = BuildBitRead(r, false, b);
  } else if (!write) {
    b[10] = 0x36;
    b[11] = 0x07;
    b[12] = AreaOf(type);
    b[13] = 0x07;
    PutWord(b + 14, r.nAddress);
    PutWord(b + 16, n);
    length = 18;
  } else if (IsBitDevice(type)) {
    b[10] = type == 2 ? 0x11 : 0x10;
    b[11] = 0x07;
    PutWord(b + 12, 16 * FrameAddress(r.nAddress) + (r.nCount & 15));
    b[14] = r.pData ? r.pData[0] : 0;
    length = 15;
  } else if (type == 4) {
    const BYTE bit = BYTE(r.nCount & 15);
    const bool on = r.pData && r.pData[0] != 0;
    WORD word = GetBitWordValue(0);
    word = on ? WORD(word | (1u << bit)) : WORD(word & ~(1u << bit));
    b[10] = 0x37;
    b[11] = 0x07;
    b[12] = 0x68;
    b[13] = 0x07;
    PutWord(b + 14, r.nAddress);
    PutWord(b + 16, 1);
    PutWord(b + 18, word);
    length = 20;
  } else {
    // The frame carries its length in one byte.
    if (n > kMostWrittenWords || (n > 0 && !r.pData)) return 0;
    b[10] = 0x37;
    b[11] = 0x07;
    b[12] = AreaOf(type);
    b[13] = 0x07;
    PutWord(b + 14, r.nAddress);
    PutWord(b + 16, n);
    for (INT i = 0; i < n; ++i) PutWord(b + 18 + 2 * i, DataWord(r, i));
    length = 18 + 2 * n;
  }
  b[3] = BYTE(length - 4);
  return length;
}

// A reply that is not the PLC's answer to the request: 10001 and, while the
// retries last, the request again after the pause. When they are used up the
// request is left in flight, one short of the limit, so the reply time-out
// that follows shows "no response" and fails it as for a silent PLC.
INT RefuseHeader() {
  g_reply.bClosed = true;
  RaiseSystemMessage(kBadReply, 0);
  LinkState& s = g_stLinkState;
  const INT retries = std::int8_t(SystemParameterByte(linkparam::kRetryCount));
  if (++s.nRetryCounter < retries) {
    g_bResendPending = true;
    s.nTimeoutCounter = 0;
    PostCommMessage(kResendMessage, 0);
  } else {
    s.nRetryCounter = std::max(retries - 1, 0);
  }
  return 0;
}

INT Refuse(INT code) {
  g_reply.bClosed = true;
  return ModuleRetry(code, 0);
}

INT Deliver(const PlcRequest& r) {
  const LinkState& s = g_stLinkState;
  const BYTE* f = s.abReceiveFrame;
  const INT body = s.nReceivedLength;   // bytes before the sum
  const BYTE type = r.bDeviceType;
  if (IsWrite(r)) {
    const BYTE bit = BYTE(r.nCount & 15);
    if (IsBitDevice(type)) {
      const WORD value = WORD((r.pData ? r.pData[0] : 0) << bit);
      std::memcpy(GetReplyDataBuffer(0), &value, 2);
      SetReplyWordCount(1);
    } else if (type == 4) {
      const WORD value = WORD(DataWord(r, 0) << bit);
      WORD fallback = 0;
      if (WORD* word = GetBitWordPointer(&fallback)) *word = WORD(value | (*word & ~(1u << bit)));
      ModuleDeliverBitWrite();
    } else {
      ModuleDeliverWrittenWords();
    }
    return 1;
  }
  if (IsBitDevice(type)) {
    if (body <= kBitDataAt || f[kStatusAt] != (type == 2 ? '1' : '0')) return Refuse(kBadReply);
    if (Step() == 0) {
      g_bFirstBitByte = f[kBitDataAt];
      Step() = 1;
      BYTE request[32] = {};
      BuildRequest(r, request);
      const INT n = BuildBitRead(r, true, request);
      ResetReply(kFirstGuess);
      DleFeWriteFrame(request, n);
      return 0;
    }
    const WORD word = WORD(g_bFirstBitByte | (f[kBitDataAt] << 8));
    std::memcpy(GetReplyDataBuffer(0), &word, 2);
    SetReplyWordCount(1);
    return 1;
  }
  const INT n = std::clamp(r.nCount, 0, kReplyDataWords);
  if (body <= kStatusAt || f[kStatusAt] != 'f' || body < kWordDataAt + 2 * n) return Refuse(kBadReply);
  std::memcpy(GetReplyDataBuffer(0), f + kWordDataAt, size_t(2 * n));
  SetReplyWordCount(n);
  return 1;
}

// The whole reply is held (its sum just arrived): check and deliver.
INT Complete(const PlcRequest& r, BYTE sum) {
  if (sum != g_reply.bSum) return Refuse(kBadSum);
  const LinkState& s = g_stLinkState;
  if (s.nReceivedLength <= kMarkerAt || s.abReceiveFrame[kMarkerAt] != kMarker) return RefuseHeader();
  return Deliver(r);
}

// Keeps one byte of the reply (undoubled) and its share of the sum.
void Keep(BYTE byte) {
  LinkState& s = g_stLinkState;
  g_reply.bSum = BYTE(g_reply.bSum + byte);
  if (s.nReceivedLength < kReceiveFrameSize) s.abReceiveFrame[s.nReceivedLength++] = byte;
  if (s.nReceivedLength == 2) {
    g_reply.nExpected = s.abReceiveFrame[1] + 4;
    g_stModuleState.nExpectedReplyLength = g_reply.nExpected;
  }
}

}  // namespace

void DleFeInit() {
  for (INT type = 0; type < kDeviceTypeCount; ++type) g_stLinkState.anMaxReadWords[type] = kDefaultWordLimit;
  g_stLinkState.anMaxReadWords[2] = 1;
  g_stLinkState.anMaxReadWords[3] = 1;
  g_bResendPending = false;
  ResetReply(kFirstGuess);
}

void DleFeWriteFrame(const BYTE* request, INT n) {
  LinkState& s = g_stLinkState;
  BYTE* out = s.abTransmitFrame;
  INT at = 0;
  BYTE sum = 0;
  auto put = [&](BYTE b) {
    if (at < kTransmitFrameSize) out[at++] = b;
    sum = BYTE(sum + b);
  };
  if (n > 0) put(request[0]);
  for (INT i = 1; i < n; ++i) {
    put(request[i]);
    if (request[i] == kDle) put(kDle);
  }
  if (at < kTransmitFrameSize) out[at++] = sum;
  const bool write = IsWrite(s.stCurrent);
  s.nTransmitLength = at;
  if (CPanelLink* link = PanelLink()) {
    write ? link->AnnounceWrite(at) : link->AnnounceRead(at);
    link->QueueWriteBlock(out, DWORD(at));
  }
  g_stModuleState.nTxSentLength = at;
  s.bState = write ? LINK_WRITE : LINK_READ;
}

BOOL DleFeSendRequest() {
  LinkState& s = g_stLinkState;
  PlcRequest& r = s.stCurrent;
  g_bResendPending = false;
  Step() = 0;
  BYTE request[300] = {};
  const INT n = BuildRequest(r, request);
  if (n == 0) return TRUE;
  ResetReply(IsWrite(r) && !IsBitDevice(r.bDeviceType) && r.bDeviceType != 4 ? kWordWriteGuess : kFirstGuess);
  r.wTransaction = WORD(g_stModuleState.dwDf1Tns);
  ++g_stModuleState.dwDf1Tns;
  DleFeWriteFrame(request, n);
  return TRUE;
}

INT DleFeParseReply(const BYTE* bytes, INT length) {
  const LinkState& s = g_stLinkState;
  if ((s.bState != LINK_READ && s.bState != LINK_WRITE) || s.bRetryPending || !bytes) return 0;
  const PlcRequest& r = s.stCurrent;
  for (INT i = 0; i < length; ++i) {
    if (g_reply.bClosed) return 0;
    const BYTE byte = bytes[i];
    if (g_reply.bDleOpen) {
      // The second DLE of a doubled pair counts in the sum only.
      g_reply.bDleOpen = false;
      if (byte == kDle) {
        g_reply.bSum = BYTE(g_reply.bSum + byte);
        continue;
      }
    }
    if (s.nReceivedLength >= 2 && s.nReceivedLength >= g_reply.nExpected - 1) {
      const INT result = Complete(r, byte);
      if (result != 0 || g_reply.bClosed || Step() == 1) return result;
      continue;
    }
    Keep(byte);
    if (byte == kDle && s.nReceivedLength > 1) g_reply.bDleOpen = true;
  }
  return 0;
}

void DleFeNotify(INT code) {
  if (code == kResendMessage) {
    if (g_bResendPending && g_stKernelServices.pfnTimerStartMs)
      g_stKernelServices.pfnTimerStartMs(kResendTimer, 0, kOneShot, kResendPauseMs, 0);
  } else if (code == kResendTimer && g_bResendPending) {
    g_bResendPending = false;
    g_stLinkState.nTimeoutCounter = 0;
    SendPlcRequest();
  }
}
