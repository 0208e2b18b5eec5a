// The binary frame module of PLC type 2: frames that open with the letters
// "white" and a zero byte, carry their length in one byte, big-endian address
// and count fields, and end with an 8-bit additive sum. Device type 1 holds
// bits, 9 words.

#include "emulator/comm/protocols/binaryframe.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

constexpr BYTE kBits = 1;
constexpr BYTE kWords = 9;
constexpr INT kHeaderLength = 13;
constexpr INT kBitWriteLength = 16;

constexpr INT kBadReply = 10001;
constexpr INT kBadSum = 10003;

// Each check has its parameter for device type 1 and for device type 9.
struct Params {
  INT overflow, tooLong, badHead;
};
constexpr Params kBitParams{304, 300, 301};
constexpr Params kWordParams{305, 302, 303};

bool Served(BYTE type) { return type == kBits || type == kWords; }

// The reply the request waits for.
INT ExpectedLength(const PlcRequest& r) {
  if (!IsWriteRequest(r)) return 2 * r.nCount + 9;
  return r.bDeviceType == kBits ? kBitWriteLength : 2 * r.nCount + 14;
}

TextFrame& Word16(TextFrame& f, INT value) { return f.Byte(BYTE(value >> 8)).Byte(BYTE(value)); }

}  // namespace

BOOL WhiteFrameSendRequest() {
  const PlcRequest& r = Current();
  if (!Served(r.bDeviceType) || r.nCount < 0) return TRUE;
  const bool write = IsWriteRequest(r);
  INT length = kHeaderLength + 1;
  if (write) length = r.bDeviceType == kBits ? kBitWriteLength : 2 * r.nCount + 14;
  // The frame's length goes out as one byte: a longer frame cannot be sent.
  if (length > 0xFF || (write && !r.pData)) return TRUE;
  TextFrame f;
  f.Text("white").Byte(0).Byte(BYTE(length)).Byte(write ? 1 : 0).Byte(r.bDeviceType);
  Word16(Word16(f, r.nAddress), r.nCount);
  if (write) {
    const INT dataBytes = r.bDeviceType == kBits ? 2 : 2 * r.nCount;
    for (INT i = 0; i < dataBytes; ++i) f.Byte(r.pData[i]);
  }
  f.Byte(f.Sum(0));
  g_stModuleState.nExpectedReplyLength = ExpectedLength(r);
  return f.Transmit(write);
}

INT WhiteFrameParseReply(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE state = g_stLinkState.bState;
  if ((state != LINK_READ && state != LINK_WRITE) || !Served(r.bDeviceType)) return 0;
  const Params& p = r.bDeviceType == kBits ? kBitParams : kWordParams;
  if (!ModuleAppend(bytes, length, p.overflow)) return 0;
  if (HeldLength() < 7) return 0;
  const INT expected = ExpectedLength(r);
  if ((state == LINK_READ || r.bDeviceType == kWords) && expected > kReceiveFrameSize) return ModuleRetry(kBadReply, p.tooLong);
  if (HeldLength() < expected) return 0;
  if (Held()[0] != 'w' || Held()[1] != 'h') return ModuleRetry(kBadReply, p.badHead);
  if (HeldSum(0, expected - 2) != Held()[expected - 1]) return ModuleRetry(kBadSum, 0);
  if (state == LINK_WRITE) {
    if (r.bDeviceType == kBits) ModuleDeliverBitWrite();
    else ModuleDeliverWrittenWords();
    return 1;
  }
  return DeliverHeldWords(8, RequestWords(r));
}
