/*
 * Frames, sends and collects the units of the handshaked conversation. TelegramReceiveByte stores
 * bytes straight into the link's receive frame and returns 1 when a unit is complete; a reply
 * handler then tests it with HeldStartsWith or CollectedBlockGood and answers through SendUnit or
 * SendByte. StartSend has to run before a request's first byte goes out, because it puts the
 * shared collector back to idle. Connection telegrams pass through StartSend twice, with
 * TelegramNotify and a timer in between.
 */
#include "emulator/comm/protocols/telegramlink.h"

#include <algorithm>
#include <cstring>

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"

namespace telegram {

Collector g_stCollector;

namespace {

constexpr INT kBadReply = 10001;
constexpr INT kAttaching = 10013;
constexpr INT kOneShot = 1;
constexpr INT kConnectCode = 10201;
constexpr INT kSecondConnectCode = 10202;
constexpr INT kConnectResend = 10001;
constexpr INT kSecondConnectResend = 10002;
constexpr INT kConnectWaitMs = 30;
constexpr INT kSecondConnectWaitMs = 50;
constexpr BYTE kFirstPseudoType = 200;

// Stores a byte of the unit; false when the receive frame buffer is full.
bool Store(BYTE byte) {
  Collector& c = g_stCollector;
  if (c.nCount >= kReceiveFrameSize) return false;
  g_stLinkState.abReceiveFrame[c.nCount++] = byte;
  return true;
}

// Publishes the length but keeps nCount and the bytes, so the handler can still read the unit; the
// flag makes the next received byte restart at offset 0.
INT UnitDone() {
  Collector& c = g_stCollector;
  g_stLinkState.nReceivedLength = c.nCount;
  c.bUnitDone = true;
  return 1;
}

// A block longer than the frame buffer: the request is retried, the bytes
// that follow start again from the idle state.
INT Overflow() {
  const INT param = g_stCollector.nOverflowParam;
  ResetCollector();
  const LinkState& s = g_stLinkState;
  // Only user requests are retried here; for a connection pseudo-request (201, 202) the collector
  // is reset and nothing else happens.
  if ((s.bState == LINK_READ || s.bState == LINK_WRITE) && s.stCurrent.bDeviceType < kFirstPseudoType)
    ModuleRetry(kBadReply, param);
  return 0;
}

}  // namespace

void ResetCollector(INT state) {
  Collector& c = g_stCollector;
  c.nState = state;
  c.nCount = 0;
  c.bXor = 0;
  c.bUnitDone = false;
}

INT BuildBlock(const BYTE* body, INT n, BYTE* out, INT room) {
  INT at = 0;
  BYTE check = 0;
  auto put = [&](BYTE b) {
    // Past the end of the buffer, bytes are still counted but not written, so the room test below
    // sees the full length.
    if (at < room) out[at] = b;
    ++at;
    check ^= b;
  };
  for (INT i = 0; i < n; ++i) {
    put(body[i]);
    if (body[i] == kDle) put(kDle);
  }
  put(kDle);
  put(kEtx);
  if (at + 1 > room) return 0;
  // The check bypasses put: it is never doubled, even when it equals DLE. An empty body gives 10
  // 03 13.
  out[at++] = check;
  return at;
}

void SendUnit(const BYTE* bytes, INT n, bool write) {
  LinkState& s = g_stLinkState;
  n = std::clamp(n, 0, kTransmitFrameSize);
  if (bytes != s.abTransmitFrame && n > 0) std::memmove(s.abTransmitFrame, bytes, size_t(n));
  s.nTransmitLength = n;
  if (CPanelLink* link = PanelLink()) {
    write ? link->AnnounceWrite(n) : link->AnnounceRead(n);
    if (n == 1) link->QueueWriteByte(s.abTransmitFrame[0]);
    else link->QueueWriteBlock(s.abTransmitFrame, DWORD(n));
  }
  g_stModuleState.nTxSentLength = n;
  s.nReceivedLength = 0;
}

void SendByte(BYTE byte, bool write) { SendUnit(&byte, 1, write); }

void SendDleStx(bool write) {
  const BYTE pair[2] = {kDle, kStx};
  SendUnit(pair, 2, write);
}

bool HeldStartsWith(BYTE first, BYTE second) {
  const LinkState& s = g_stLinkState;
  return s.nReceivedLength >= 2 && s.abReceiveFrame[0] == first && s.abReceiveFrame[1] == second;
}

// Must use the running XOR, since the frame holds doubled DLEs once. Body 21 10 03 arrives as 21
// 10 10 03 10 03 with check 31, but XORing the stored 21 10 03 10 03 would give 21.
bool CollectedBlockGood() {
  const LinkState& s = g_stLinkState;
  const INT n = s.nReceivedLength;
  return n >= 3 && s.abReceiveFrame[n - 3] == kDle && s.abReceiveFrame[n - 2] == kEtx &&
         s.abReceiveFrame[n - 1] == g_stCollector.bXor;
}

bool RawBlockGood(INT minimum) {
  const LinkState& s = g_stLinkState;
  const INT n = s.nReceivedLength;
  if (n < std::max(minimum, 3) || s.abReceiveFrame[n - 3] != kDle || s.abReceiveFrame[n - 2] != kEtx) return false;
  BYTE check = 0;
  for (INT i = 0; i < n - 1; ++i) check ^= s.abReceiveFrame[i];
  return check == s.abReceiveFrame[n - 1];
}

// For 21 10 10 03 10 03 31 the pair at offset 1 is skipped whole, so the result is 7, or 0 while
// the check has not arrived. Stepping by one byte would see a false DLE ETX at offset 2.
INT RawBlockLength(const BYTE* bytes, INT n) {
  for (INT i = 0; i + 1 < n; ++i) {
    if (bytes[i] != kDle) continue;
    if (bytes[i + 1] == kEtx) return i + 3 <= n ? i + 3 : 0;
    ++i;  // the DLE's partner is data
  }
  return 0;
}

bool StartSend() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  ResetCollector();
  s.nReceivedLength = 0;
  if (r.bDeviceType != kConnectRequest && r.bDeviceType != kSecondConnectRequest) return false;
  if (!(r.bKind & 1)) return true;
  // Step 1 means the pause is running; step 2 is where ConnectReply takes over and waits for the
  // reply to this STX.
  if (s.nProtocolStep == 1) {
    s.nProtocolStep = 2;
    SendByte(kStx, false);
  } else {
    s.nProtocolStep = 1;
    RaiseSystemMessage(kAttaching, 0);
    PostCommMessage(r.bDeviceType, 0);
  }
  s.bState = LINK_WRITE;
  return true;
}

bool ReplyExpected() {
  const LinkState& s = g_stLinkState;
  return (s.bState == LINK_READ || s.bState == LINK_WRITE) && !s.bRetryPending;
}

void StartTimer(INT code, INT ms) {
  if (g_stKernelServices.pfnTimerStartMs) g_stKernelServices.pfnTimerStartMs(code, 0, kOneShot, ms, 0);
}

}  // namespace telegram

using namespace telegram;

INT TelegramReceiveByte(BYTE byte) {
  Collector& c = g_stCollector;
  if (c.bUnitDone) {
    c.nCount = 0;
    c.bUnitDone = false;
  }
  switch (c.nState) {
    case kIdle:
      if (!Store(byte)) return Overflow();
      c.nState = kAnswer;
      return UnitDone();
    case kAnswer:
      if (!Store(byte)) return Overflow();
      if (c.nCount < 2) return 0;
      // DLE STX lies outside the check, so the XOR starts with the first block byte.
      c.bXor = 0;
      c.nState = kBlock;
      return UnitDone();
    case kBlock:
      // Folded in before the DLE test, so both halves of a doubled DLE count, as they do in
      // BuildBlock.
      c.bXor ^= byte;
      if (byte == kDle) c.nState = kDleSeen;
      else if (!Store(byte)) return Overflow();
      return 0;
    case kDleSeen:
      c.bXor ^= byte;
      if (byte == kEtx) {
        if (!Store(kDle) || !Store(kEtx)) return Overflow();
        c.nState = kCheckNext;
      } else {
        // A doubled DLE (or whatever follows a DLE) is kept once.
        if (!Store(byte)) return Overflow();
        c.nState = kBlock;
      }
      return 0;
    case kCheckNext:
      // The check byte is stored but not folded into bXor, which CollectedBlockGood compares it
      // with.
      if (!Store(byte)) return Overflow();
      c.nState = kIdle;
      return UnitDone();
    default:
      ResetCollector();
      return 0;
  }
}

void TelegramNotify(INT code) {
  switch (code) {
    case kConnectCode: StartTimer(kConnectResend, kConnectWaitMs); break;
    case kSecondConnectCode: StartTimer(kSecondConnectResend, kSecondConnectWaitMs); break;
    case kConnectResend:
    case kSecondConnectResend: {
      // Only a connection telegram that still waits for its pause is sent
      // again; a request that went on meanwhile is left alone.
      const LinkState& s = g_stLinkState;
      if (s.bState == LINK_WRITE && s.stCurrent.bDeviceType >= 201 && s.nProtocolStep == 1) SendPlcRequest();
      break;
    }
    default: break;
  }
}
