// The hex-ASCII modules with 8-bit sums: PLC types 6 and 22 (ENQ frames that
// name the device as a percent-prefixed text), type 40 (STX memory frames
// with a 24-bit byte address) and types 50 and 52 (an ENQ/ACK handshake, then
// STX frames with a 16-bit byte address). Replies begin with ACK or NAK and
// carry an additive sum as two hexadecimal characters.
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"

namespace {

constexpr INT kBadReply = 10001;
constexpr INT kOverflow = 304;
constexpr INT kNoAck = 1;
constexpr INT kBadSum = 0;

bool BitAccess(const PlcRequest& r) { return r.bAccess == 0; }

INT DeliverWritten() { return BitAccess(Current()) ? DeliverBitEcho() : DeliverWordEcho(); }

// ---- Types 6 and 22 ----

char PercentLetter(BYTE deviceType) {
  switch (deviceType) {
    case 1: return 'P';
    case 2: return 'K';
    case 3: return 'M';
    case 4: return 'L';
    case 5: return 'F';
    case 9: return 'T';
    case 10: return 'C';
    case 11: return 'D';
    case 12: return 'M';
    default: return 0;   // no device letter: the request is not sent
  }
}

// ---- Type 40 and types 50/52 ----

INT Base(const INT* bases, BYTE deviceType) { return deviceType < 12 ? bases[deviceType] : -1; }

constexpr INT kBases40[12] = {-1, 0x5C00, 0x6000, 0x5D00, 0x5F00, 0x6300, -1, -1, -1, 0x5000, 0x5200, 0x0000};
constexpr INT kBases50[12] = {-1, 0x8080, 0x80C0, 0x8000, 0x8100, 0x8140, -1, -1, -1, 0x8200, 0x8400, 0x8700};
constexpr INT kBases52[12] = {-1, 0xFBA0, 0xFBA4, 0xFB80, 0xFBB4, 0xFBC4, 0xFBE4, 0xFBEA, -1, 0xFC00, 0xFC60, 0xFC80};

// Appends a reply chunk; false when it overflowed (retried) or nothing to do.
bool Append(const BYTE* bytes, INT length) { return ModuleAppend(bytes, length, kOverflow); }

// The sum of held bytes [from, to] against the two characters after `to`.
bool SumMatches(INT from, INT to) {
  BYTE sum = 0;
  return HeldHexByte(to + 1, &sum) && HeldSum(from, to) == sum;
}

// Queues a built request and waits for `expected` reply bytes.
BOOL SendUnit(TextFrame& f, bool write, INT expected) {
  g_stModuleState.nExpectedReplyLength = expected;
  f.Transmit(write);
  g_stLinkState.nReceivedLength = 0;
  return TRUE;
}

// A read reply, once the expected length is held: ACK first, the sum of the
// bytes from `sumFrom` to the two characters `sumTail` bytes from the end,
// then the words from `dataAt`.
INT ReadReply(INT sumFrom, INT sumTail, INT dataAt, bool lowFirst) {
  const INT held = HeldLength();
  if (held < g_stModuleState.nExpectedReplyLength) return 0;
  if (Held()[0] != kAck) return ModuleRetry(kBadReply, kNoAck);
  if (!SumMatches(sumFrom, held - sumTail)) return ModuleRetry(kBadReply, kBadSum);
  return DeliverHexWords(dataAt, RequestWords(Current()), lowFirst);
}

}  // namespace

void PercentAsciiInit() { g_stPlcQueues.bAlternate = true; }

BOOL PercentAsciiSendRequest() {
  const PlcRequest& r = Current();
  const char letter = PercentLetter(r.bDeviceType);
  if (!letter) return TRUE;
  const bool write = IsWriteRequest(r);
  const INT n = r.nCount;
  TextFrame f;
  f.Byte(kEnq).Hex2(BYTE(r.wStation));
  if (write && BitAccess(r)) {
    const BYTE bit = BYTE(r.nCount & 15);
    f.Text("wSS01").Text("07%").Byte(BYTE(letter)).Text("X");
    if (SHORT(SystemParameterWord(hmi::sysparam::kPlcType)) == 22) f.Dec4(WORD(16 * FrameAddress(r.nAddress) + bit));
    else f.Dec3(WORD(r.nAddress)).Byte(NibbleToHex(bit));
    f.Text("0").Byte(BYTE('0' + FirstDataByte(r)));
  } else {
    f.Text(write ? "wSB07%" : "rSB07%").Byte(BYTE(letter)).Text("W").Dec4(WORD(r.nAddress)).Hex2(BYTE(n));
    if (write)
      for (INT i = 0; i < n && f.Fits(); ++i) f.Hex4(DataWord(r, i));
  }
  f.Byte(kEot).Hex2(f.Sum(0));
  return SendUnit(f, write, 4 * n + 13);
}

INT PercentAsciiParseReply(const BYTE* bytes, INT length) {
  const BYTE state = g_stLinkState.bState;
  if (state != LINK_READ && state != LINK_WRITE) return 0;
  if (!Append(bytes, length)) return 0;
  const INT held = HeldLength();
  if (state == LINK_READ) return ReadReply(0, 3, 10, false);
  if (held < 9 || held < (Held()[0] == kAck ? 9 : 13)) return 0;
  if (!SumMatches(0, held - 3) || Held()[0] != kAck) return ModuleRetry(kBadReply, kBadSum);
  return DeliverWritten();
}

BOOL StxMemorySendRequest() {
  const PlcRequest& r = Current();
  const INT base = Base(kBases40, r.bDeviceType);
  if (base < 0) return TRUE;
  const bool write = IsWriteRequest(r);
  const INT n = r.nCount;
  BYTE address[6];
  EncodeHex24LowFirst((base + 2 * FrameAddress(r.nAddress)) & 0xFFFFFF, address);
  TextFrame f;
  f.Byte(kStx);
  if (write && BitAccess(r)) {
    const BYTE bit = BYTE(r.nCount & 15);
    const bool set = FirstDataByte(r) != 0;
    const WORD mask = set ? WORD(FirstDataByte(r) << bit) : WORD(~(1u << bit));
    f.Text(set ? "oM" : "nM");
    for (BYTE c : address) f.Byte(c);
    f.Hex4LowFirst(mask);
  } else {
    f.Text(write ? "wM" : "rM");
    for (BYTE c : address) f.Byte(c);
    f.Hex2(BYTE(2 * n));
    if (write)
      for (INT i = 0; i < n && f.Fits(); ++i) f.Hex4LowFirst(DataWord(r, i));
  }
  f.Hex2(f.Sum(1)).Byte(kEtx);
  return SendUnit(f, write, 4 * n + 5);
}

INT StxMemoryParseReply(const BYTE* bytes, INT length) {
  const BYTE state = g_stLinkState.bState;
  if (state != LINK_READ && state != LINK_WRITE) return 0;
  if (!Append(bytes, length)) return 0;
  const INT held = HeldLength();
  if (state == LINK_READ) return ReadReply(1, 4, 2, true);
  const bool ack = held > 0 && Held()[0] == kAck;
  if (held < (ack ? 5 : 6)) return 0;
  if (!ack || !SumMatches(1, 1)) return ModuleRetry(kBadReply, kBadSum);
  return DeliverWritten();
}

namespace {

// Step 1 of the handshake: the request frame after the PLC's ACK to ENQ.
void SendHandshakeFrame(const INT* bases) {
  const PlcRequest& r = Current();
  const INT base = Base(bases, r.bDeviceType);
  const bool write = IsWriteRequest(r);
  const INT n = r.nCount;
  TextFrame f;
  f.Byte(kStx);
  if (write && BitAccess(r)) {
    const BYTE bit = BYTE(r.nCount & 7);
    const bool set = FirstDataByte(r) != 0;
    f.Text(set ? "o" : "p").Hex4(WORD(base + 2 * FrameAddress(r.nAddress) + (r.nCount & 15) / 8));
    f.Hex2(set ? BYTE(FirstDataByte(r) << bit) : BYTE(~(1u << bit)));
  } else {
    f.Text(write ? "w" : "g").Hex4(WORD(base + 2 * FrameAddress(r.nAddress))).Hex2(BYTE(2 * n));
    if (write)
      for (INT i = 0; i < n && f.Fits(); ++i) f.Hex4LowFirst(DataWord(r, i));
  }
  f.Byte(kEot).Hex2(f.Sum(1));
  g_stLinkState.nProtocolStep = 1;
  SendUnit(f, write, write ? 6 : 4 * n + 5);
}

INT HandshakeReply(const INT* bases, const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  if (s.bState != LINK_READ && s.bState != LINK_WRITE) return 0;
  if (Base(bases, s.stCurrent.bDeviceType) < 0) return 0;
  if (s.nProtocolStep == 0) {
    if (length < 1 || !bytes) return 0;
    if (bytes[0] != kAck) {
      ScheduleRequestRetry();
      return 0;
    }
    SendHandshakeFrame(bases);
    return 0;
  }
  if (!Append(bytes, length)) return 0;
  const INT held = HeldLength();
  if (s.bState == LINK_READ) return ReadReply(2, 3, 2, true);
  if (held < 6) return 0;
  if (Held()[0] != kAck || Held()[2] != kAck) return ModuleRetry(kBadReply, kBadSum);
  return DeliverWritten();
}

BOOL SendEnq(const INT* bases) {
  const PlcRequest& r = Current();
  if (Base(bases, r.bDeviceType) < 0) return TRUE;
  g_stLinkState.nProtocolStep = 0;
  TextFrame f;
  f.Byte(kEnq);
  return SendUnit(f, IsWriteRequest(r), 0);
}

const INT* HandshakeBases() {
  return SHORT(SystemParameterWord(hmi::sysparam::kPlcType)) == 52 ? kBases52 : kBases50;
}

}  // namespace

BOOL EnqHandshakeSendEnq() { return SendEnq(HandshakeBases()); }
INT EnqHandshakeParseReply(const BYTE* bytes, INT length) { return HandshakeReply(kBases50, bytes, length); }
INT EnqHandshakeParseReply52(const BYTE* bytes, INT length) { return HandshakeReply(kBases52, bytes, length); }

void EnqHandshakeInit52() {
  for (INT type = 1; type <= 11; ++type) {
    if (type == 8) continue;
    g_stLinkState.anMaxReadWords[type] = 30;
    g_stLinkState.anMaxWriteWords[type] = 30;
  }
}
