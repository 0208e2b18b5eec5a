// The colon-framed hex module of PLC type 56: ASCII frames from ':' to ';'
// whose first field is the frame's length in hex and whose check is a 16-bit
// word checksum in hex. Requests larger than one frame go out as a series of
// frames, each sent once the previous reply has been checked; bits are read
// eight at a time by listing their addresses. A connection frame (pseudo-
// request 201) goes first. A request sent afresh starts its series from its
// first frame.
#include <algorithm>
#include <cstring>

#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/connectrequests.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

constexpr INT kOverflow = 104;
constexpr INT kBitRefused = 101;
constexpr INT kRefused = 201;
constexpr BYTE kConnect = 201;
constexpr char kConnectFrame[] = ":004AFFB6;";
constexpr INT kConnectReply = 8;
constexpr INT kBitReadReply = 28;
constexpr INT kWordReadReply = 76;
constexpr INT kWriteReply = 12;
constexpr INT kBitsPerFrame = 8;
constexpr INT kReadWords = 15;
constexpr INT kWriteWords = 14;

// The request in flight: words (or bits) already transferred and the size of the frame sent.
struct ColonState {
  INT nDone = 0;
  INT nChunk = 0;
};
ColonState g_colon;

// How a device's unit numbers become addresses: below `shortLimit` one word
// (unit + shortBase); beyond, a block word (longBase + unit / span) and an
// offset word (unit modulo span + offsetBase).
struct AddressForm {
  DWORD shortLimit, shortBase, longBase, span, offsetBase;
};

bool FormOf(BYTE deviceType, AddressForm* form) {
  switch (deviceType) {
    case 1: *form = {0x200, 1, 0x7000, 512, 1}; return true;
    case 2: *form = {0x400, 0x4001, 0x7000, 1024, 0x4001}; return true;
    case 3: *form = {0x400, 0x6001, 0x7000, 1024, 0x6001}; return true;
    case 9: *form = {0x400, 0, 0x7800, 1024, 0}; return true;
    case 10: *form = {0x400, 0x2001, 0x7800, 1024, 0x2001}; return true;
    case 11: *form = {0x80, 0x4001, 0x7800, 128, 0x4001}; return true;
    case 12: *form = {0x80, 0x4081, 0x7800, 128, 0x4081}; return true;
    case 13: *form = {0x400, 0x6001, 0x7800, 1024, 0x6001}; return true;
    case 14: *form = {0x400, 0x7001, 0x7800, 1024, 0x7001}; return true;
    default: return false;
  }
}
bool BitDevice(BYTE deviceType) { return deviceType >= 1 && deviceType <= 3; }

void PutAddress(TextFrame& f, const AddressForm& form, DWORD unit) {
  if (unit < form.shortLimit) {
    f.Hex4(WORD(unit + form.shortBase));
  } else {
    f.Hex4(WORD(form.longBase + unit / form.span));
    f.Hex4(WORD(unit % form.span + form.offsetBase));
  }
}

// The sum of the text read as words of four hex digits (padded with '0').
WORD WordSum(const BYTE* text, INT n) {
  WORD sum = 0;
  for (INT i = 0; i < n; i += 4) {
    BYTE quad[4] = {'0', '0', '0', '0'};
    std::memcpy(quad, text + i, size_t(std::min(4, n - i)));
    WORD w = 0;
    DecodeHexWordsHighFirst(quad, 1, &w);
    sum = WORD(sum + w);
  }
  return sum;
}

// Closes the frame built so far: its length into the two digits after ':',
// the checksum over everything after ':', then ';'. Sends it.
BOOL Finish(TextFrame& f, bool write, INT expected) {
  const INT total = f.Length() + 5;
  BYTE* frame = g_stLinkState.abTransmitFrame;
  if (f.Fits() && total <= kTransmitFrameSize) ByteToHexPair(BYTE(total), frame + 1);
  BYTE check[4];
  ColonHexChecksum(frame + 1, f.Length() - 1, check);
  for (BYTE c : check) f.Byte(c);
  f.Byte(';');
  g_stModuleState.nExpectedReplyLength = expected;
  return f.Transmit(write);
}

BOOL SendNext() {
  const PlcRequest& r = Current();
  const bool write = IsWriteRequest(r);
  if (r.bDeviceType == kConnect) {
    std::memcpy(g_stLinkState.abTransmitFrame, kConnectFrame, sizeof kConnectFrame - 1);
    g_stModuleState.nExpectedReplyLength = kConnectReply;
    ModuleTransmit(INT(sizeof kConnectFrame - 1), write, false);
    return TRUE;
  }
  AddressForm form;
  const int64_t a = WideAddress(r.nAddress);
  const INT done = g_colon.nDone;
  const bool bits = BitDevice(r.bDeviceType);
  const bool bitWrite = write && r.bAccess == 0;
  // Bit devices take bit writes, word devices word writes.
  if (!FormOf(r.bDeviceType, &form) || a < 0 || (write && bits != bitWrite)) return TRUE;
  TextFrame f;
  f.Byte(':').Text("00");
  if (bits) {
    if (write) {
      f.Text("14");
      PutAddress(f, form, DWORD(16 * a + (r.nCount & 15)));
      f.Text("0").Text(FirstDataByte(r) ? "1" : "0");
      return Finish(f, true, kWriteReply);
    }
    if (r.nCount <= 0) return TRUE;
    f.Text("12");
    for (INT k = 0; k < kBitsPerFrame; ++k) PutAddress(f, form, DWORD(16 * a + done + k));
    g_colon.nChunk = kBitsPerFrame;
    return Finish(f, false, kBitReadReply);
  }
  const INT rest = r.nCount - done;
  if (rest <= 0) return TRUE;
  INT chunk = std::min(rest, write ? kWriteWords : kReadWords);
  const INT s = INT((a + done) % 1025);
  if (s + chunk > 1024) chunk = 1025 - s;
  g_colon.nChunk = chunk;
  f.Text(write ? "51" : "50");
  PutAddress(f, form, DWORD(done + a));
  if (!write) return Finish(f, false, kWordReadReply);
  for (INT i = 0; i < chunk; ++i) f.Hex4(DataWord(r, done + i));
  return Finish(f, true, kWriteReply);
}

}  // namespace

void ColonHexChecksum(const BYTE* text, INT n, BYTE* output) {
  const WORD check = WORD(0x10000 - WordSum(text, std::max(n, 0)));
  ByteToHexPair(BYTE(check >> 8), output);
  ByteToHexPair(BYTE(check), output + 2);
}

void ColonHexVerify(const BYTE* text, INT n, WORD* output) { *output = WORD(0x10000 - WordSum(text, std::max(n, 0))); }

void ColonHexInit() {
  g_colon = ColonState{};
  for (INT type : {1, 2, 3}) g_stLinkState.anMaxReadWords[type] = g_stLinkState.anMaxWriteWords[type] = 1;
  for (INT type = 9; type <= 14; ++type) g_stLinkState.anMaxReadWords[type] = g_stLinkState.anMaxWriteWords[type] = 32;
  QueueConnectRequest();
}

BOOL ColonHexSendRequest() {
  g_colon.nDone = 0;
  return SendNext();
}

INT ColonHexParseReply(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE state = g_stLinkState.bState;
  AddressForm form;
  if ((state != LINK_READ && state != LINK_WRITE) || (r.bDeviceType != kConnect && !FormOf(r.bDeviceType, &form)))
    return 0;
  if (!ModuleAppend(bytes, length, kOverflow)) return 0;
  const INT expected = g_stModuleState.nExpectedReplyLength;
  if (expected < kConnectReply || HeldLength() < expected) return 0;
  const BYTE* h = Held();
  if (r.bDeviceType == kConnect) {
    // The PLC confirms the connection with '8' 'F' at bytes 2 and 3.
    if (h[2] != '8' || h[3] != 'F') return ModuleRetry(10001, kRefused);
    SetReplyWordCount(0);
    return 1;
  }
  WORD sum = 0, check = 0;
  DecodeHexWordsHighFirst(h + expected - 7, 1, &sum);
  ColonHexVerify(h + 1, expected - 8, &check);
  if (sum != check) return ModuleRetry(10003, 0);

  const bool bits = BitDevice(r.bDeviceType);
  const INT done = g_colon.nDone;
  if (state == LINK_WRITE) {
    if (bits) {
      if (h[3] != '1') return ModuleRetry(10001, kBitRefused);
      g_colon.nDone = 0;
      ModuleDeliverBitWrite();
      return 1;
    }
    if (h[3] != '5') return ModuleRetry(10001, kRefused);
  } else if (bits) {
    BYTE value = 0;
    for (INT k = 0; k < kBitsPerFrame; ++k)
      if (h[6 + 2 * k] == '1') value = BYTE(value | (1u << k));
    if (done / 8 < 2 * kReplyDataWords) *GetReplyDataBuffer(done / 8) = value;
  } else {
    const INT n = std::min(g_colon.nChunk, kReplyDataWords - done);
    if (n > 0) {
      WORD words[kReadWords];
      DecodeHexWordsHighFirst(h + 5, n, words);
      std::memcpy(GetReplyDataBuffer(2 * done), words, size_t(n) * 2);
    }
  }
  g_colon.nDone = done + g_colon.nChunk;
  const INT size = bits ? 16 * r.nCount : r.nCount;
  if (g_colon.nDone < size) {
    g_stLinkState.nReceivedLength = 0;
    SendNext();
    return 0;
  }
  g_colon.nDone = 0;
  if (state == LINK_WRITE) {
    ModuleDeliverWrittenWords();
  } else {
    SetReplyWordCount(std::clamp(r.nCount, 0, kReplyDataWords));
  }
  return 1;
}
