// The token-link command module of PLC type 17: the panel runs the token
// network's link layer, the emulator exchanges the application messages
// only: a length byte, then command 0x0F with its typed logical reads (0xA1)
// and writes (0xAA, 0xA9, masked 0xAB), the same files and element numbers as
// the DF1 master, without DLE framing or CRC.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/df1link.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"

namespace {

constexpr BYTE kClientRole = 2;
constexpr BYTE kRead = 0xA1;
constexpr BYTE kWordWrite = 0xAA;
constexpr BYTE kFloatWrite = 0xA9;
constexpr BYTE kMaskedWrite = 0xAB;
constexpr INT kMostStructures = 12;
constexpr INT kBadReply = 10001;
constexpr INT kOverflow = 800;
constexpr INT kReadShort = 801;
constexpr INT kReadStatus = 802;
constexpr INT kReadOtherTns = 803;
constexpr INT kWriteStatus = 805;
constexpr INT kWriteOtherTns = 806;
constexpr INT kResendMessage = 10000;   // comm message: resend after the pause
constexpr INT kResendTimer = 10001;     // the pause's timer
constexpr INT kResendPauseMs = 100;
constexpr DWORD kStationLimit = 71;     // system parameter byte the PLC station must stay below

using Kind = df1::FileKind;
using Target = df1::FileTarget;

// The DF1 files; the token link serves no floating-point range (device type 21).
bool Lookup(BYTE type, INT address, Target* t) { return type != 21 && df1::LookupFile(type, address, t); }

// A resend waits for its pause; bytes that arrive meanwhile are not read.
bool g_resendPending = false;

void PutLow(BYTE* p, WORD value) {
  p[0] = BYTE(value);
  p[1] = BYTE(value >> 8);
}

WORD DataWord(const PlcRequest& r, INT i) {
  WORD w = 0;
  if (r.pData) std::memcpy(&w, r.pData + 2 * i, 2);
  return w;
}

// The message of the request in TxFrame; its length.
INT BuildMessage(const PlcRequest& r, const Target& t, WORD tns, BYTE* m) {
  const bool write = r.bKind & 1;
  const INT n = std::max(r.nCount, 0);
  const bool on = r.pData && r.pData[0] != 0;
  INT at = 0;
  m[at++] = 1;
  m[at++] = 1;
  m[at++] = 0;   // the length, filled in last
  m[at++] = 0x0F;
  m[at++] = 0;
  PutLow(m + at, tns);
  at += 2;
  if (!write) {
    m[at++] = kRead;
    m[at++] = BYTE(t.kind == Kind::kStructure ? 6 * n : 2 * n);
    m[at++] = BYTE(t.nFile);
    m[at++] = t.bFileType;
    at += df1::PutElement(m + at, t.nElement);
  } else if (t.kind == Kind::kBit || t.kind == Kind::kStructure) {
    const bool structure = t.kind == Kind::kStructure;
    m[at++] = kMaskedWrite;
    m[at++] = 2;
    m[at++] = BYTE(t.nFile);
    m[at++] = t.bFileType;
    at += df1::PutElement(m + at, t.nElement);
    m[at++] = structure ? t.bSubElement : 0;
    PutLow(m + at, structure ? 0xFFFF : WORD(1u << (r.nCount & 15)));
    PutLow(m + at + 2, structure ? DataWord(r, 0) : on ? 0xFFFF : 0x0000);
    at += 4;
  } else if (r.bDeviceType == 82) {
    m[at++] = kFloatWrite;
    m[at++] = BYTE(2 * n);
    m[at++] = BYTE(t.nFile);
    m[at++] = t.bFileType;
    at += df1::PutElement(m + at, t.nElement);
    for (INT i = 0; i < n; ++i, at += 2) PutLow(m + at, DataWord(r, i));
  } else {
    // 0xAA writes name the word as the sub-element of element 0.
    const bool bitInWord = t.kind == Kind::kBitInWord;
    m[at++] = kWordWrite;
    m[at++] = BYTE(bitInWord ? 2 : 2 * n);
    m[at++] = BYTE(t.nFile);
    m[at++] = t.bFileType;
    m[at++] = 0;
    at += df1::PutElement(m + at, t.nElement);
    if (bitInWord) {
      const WORD bit = WORD(1u << (r.nCount & 15));
      const WORD value = GetBitWordValue(0);
      PutLow(m + at, on ? WORD(value | bit) : WORD(value & ~bit));
      at += 2;
    } else {
      for (INT i = 0; i < n; ++i, at += 2) PutLow(m + at, DataWord(r, i));
    }
  }
  m[2] = BYTE(at - 3);
  return at;
}

// A resend counts as a retry of the request: once the retries are spent the
// module stops resending and leaves the request to the reply time-out, which
// then reaches the retry limit ("PLC no response") and fails the request.
bool RetryLeft() {
  LinkState& s = g_stLinkState;
  const INT retries = std::int8_t(SystemParameterByte(linkparam::kRetryCount));
  if (++s.nRetryCounter < retries) return true;
  s.nRetryCounter = retries - 1;
  return false;
}

void ResendNow() {
  g_resendPending = false;
  g_stLinkState.nTimeoutCounter = 0;
  SetLinkState(LINK_IDLE);
  SendCurrentRequest();
}

// A bad reply: its message, then the resend after the pause while retries last.
INT Refuse(INT param) {
  RaiseSystemMessage(kBadReply, param);
  g_stLinkState.nReceivedLength = 0;
  if (RetryLeft()) {
    g_resendPending = true;
    g_stLinkState.nTimeoutCounter = 0;
    PostCommMessage(kResendMessage, 0);
  }
  return 0;
}

}  // namespace

void TokenLinkInit() {
  for (INT type = 0; type < kDeviceTypeCount; ++type) g_stLinkState.anMaxReadWords[type] = kDefaultWordLimit;
  for (INT type : {9, 10, 80, 81}) g_stLinkState.anMaxReadWords[type] = kMostStructures;
  g_stLinkState.anMaxReadWords[82] = 20;
  g_stModuleState.dwDf1Tns = 0;
  g_resendPending = false;
  if (GetNetworkRole() == kClientRole) return;
  if (CPanelLink* link = PanelLink()) link->SetLineVariant(1);
  if (SystemParameterByte(linkparam::kMainStation) >= SystemParameterByte(kStationLimit)) RaiseSystemMessage(10023, 0);
}

BOOL TokenLinkSend() {
  LinkState& s = g_stLinkState;
  PlcRequest& r = s.stCurrent;
  g_resendPending = false;
  Target t;
  if (!Lookup(r.bDeviceType, r.nAddress, &t)) return TRUE;
  const bool write = r.bKind & 1;
  // A message carries its length in one byte: at most 120 words.
  if (r.nCount < 0 || r.nCount > 120) return TRUE;
  if (t.kind == Kind::kStructure && write && r.nCount > 1) RaiseSystemMessage(10004, 10102);
  const WORD tns = WORD(g_stModuleState.dwDf1Tns);
  g_stModuleState.dwDf1Tns += 1;
  r.wTransaction = tns;
  ModuleTransmit(BuildMessage(r, t, tns, s.abTransmitFrame), write, false);
  return TRUE;
}

INT TokenLinkReceive(const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  Target t;
  if ((s.bState != LINK_READ && s.bState != LINK_WRITE) || g_resendPending || !Lookup(r.bDeviceType, r.nAddress, &t))
    return 0;
  if (length < 0 || (length > 0 && !bytes) || s.nReceivedLength + length > kReceiveFrameSize) {
    RaiseSystemMessage(kBadReply, kOverflow);
    s.nReceivedLength = 0;
    if (RetryLeft()) ResendNow();
    return 0;
  }
  if (length > 0) std::memcpy(s.abReceiveFrame + s.nReceivedLength, bytes, size_t(length));
  s.nReceivedLength += length;
  const BYTE* f = s.abReceiveFrame;
  const INT held = s.nReceivedLength;
  if (held < 4 || held < f[2] + 3) return 0;
  const bool read = s.bState == LINK_READ;
  const WORD tns = WORD(f[5] | (f[6] << 8));
  if (held < 7 || tns != r.wTransaction) return Refuse(read ? kReadOtherTns : kWriteOtherTns);
  if (f[4] != 0) return Refuse(read ? kReadStatus : kWriteStatus);
  if (!read) {
    (r.bDeviceType >= 8 && r.bDeviceType <= 98) ? ModuleDeliverWrittenWords() : ModuleDeliverBitWrite();
    return 1;
  }
  const INT n = std::clamp(r.nCount, 0, kReplyDataWords);
  const bool structure = t.kind == Kind::kStructure;
  // The reply must hold the data asked for before anything is delivered.
  if (held < 7 + (structure ? 6 : 2) * n) return Refuse(kReadShort);
  BYTE* out = GetReplyDataBuffer(0);
  if (structure) {
    const INT at = t.bSubElement == 1 ? 9 : 11;
    for (INT k = 0; k < n; ++k) {
      out[2 * k] = f[at + 6 * k];
      out[2 * k + 1] = f[at + 1 + 6 * k];
    }
  } else {
    std::memcpy(out, f + 7, size_t(2 * n));
  }
  SetReplyWordCount(n);
  return 1;
}

void TokenLinkNotify(INT code) {
  if (code == kResendMessage) {
    if (g_resendPending && g_stKernelServices.pfnTimerStartMs)
      g_stKernelServices.pfnTimerStartMs(kResendTimer, 0, 1, kResendPauseMs, 0);
  } else if (code == kResendTimer) {
    if (g_resendPending) ResendNow();
  }
}
