// The DF1 word-range master of PLC type 45: the DF1 full-duplex envelope and
// byte receiver with the word-range read (0x01) and write (0x00) functions of
// command 0x0F and logical binary addresses with a level mask; 32-bit values
// travel as word pairs, second word first.
#include <algorithm>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/protocols/df1link.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"

namespace {

constexpr BYTE kClientRole = 2;
constexpr BYTE kRead = 0x01;
constexpr BYTE kWrite = 0x00;
constexpr BYTE kThreeLevels = 0x07;
constexpr BYTE kFourLevels = 0x0F;
constexpr INT kMostStructures = 12;
constexpr INT kMostWords = 240;   // keeps the body within its buffer
constexpr INT kTooMany = 10004;
constexpr INT kStructureWriteCount = 10102;
constexpr INT kStructureReadCount = 10103;
constexpr INT kBadReply = 10001;
constexpr INT kReadShort = 1001;

struct Target {
  INT nFile = 0;
  INT nElement = 0;
  BYTE bSubElement = 0;   // 0: three levels
};

// Negative addresses count as 0. Types without an entry, such as 8 and 12, return false, and the
// send routine then transmits nothing.
bool Lookup(BYTE type, INT address, Target* t) {
  const INT a = std::max(address, 0);
  switch (type) {
    case 1: *t = {1, a}; return true;
    case 2: *t = {0, a}; return true;
    case 3: *t = {3, a}; return true;
    case 4: case 5: case 6: case 7: *t = {type + 6, a}; return true;
    case 11: case 13: case 14: case 15: case 16: case 17: case 18: case 19: *t = {type - 4, a}; return true;
    case 20: *t = {a / 1024, a % 1024}; return true;
    // A nonzero sub-element makes BuildBody add a fourth address level: type 10 gives file 4,
    // sub-element 2.
    case 9: case 10: *t = {4, a, BYTE(type - 8)}; return true;
    case 80: case 81: *t = {5, a, BYTE(type - 79)}; return true;
    // Dividing by 2048 is halving and then dividing by 1024: address 4100 gives file 2, element 2.
    case 21: *t = {a / 2048, (a / 2) % 1024}; return true;
    case 82: *t = {8, a / 2}; return true;
    default: return false;
  }
}

bool IsBitDevice(BYTE type) { return type >= 1 && type <= 7; }
bool IsLong(BYTE type) { return type == 21 || type == 82; }

df1::Receiver g_rx;

// Bytes 2, 3, 0, 1 of each whole 4-byte group (the second word first); a
// part group at the end is copied as it is.
void SwapWordPairs(const BYTE* from, BYTE* to, INT bytes) {
  INT i = 0;
  for (; i + 3 < bytes; i += 4) {
    to[i] = from[i + 2];
    to[i + 1] = from[i + 3];
    to[i + 2] = from[i];
    to[i + 3] = from[i + 1];
  }
  std::memcpy(to + i, from + i, size_t(bytes - i));
}

INT BuildBody(const PlcRequest& r, const Target& t, WORD tns, BYTE* b) {
  const bool write = r.bKind & 1;
  const INT n = r.nCount;
  // In a bit write nCount holds the bit number, not a word count, so the transaction size is fixed
  // at one word below.
  const bool bit = write && IsBitDevice(r.bDeviceType);
  INT at = 0;
  b[at++] = SystemParameterByte(hmi::sysparam::kPlcStation);
  b[at++] = SystemParameterByte(hmi::sysparam::kPanelStation);
  b[at++] = 0x0F;
  b[at++] = 0;
  // High byte first at positions 4 and 5, where AcceptReply looks for the number in the reply.
  b[at++] = BYTE(tns >> 8);
  b[at++] = BYTE(tns);
  b[at++] = write ? kWrite : kRead;
  b[at++] = 0;      // packet offset
  b[at++] = 0;
  b[at++] = BYTE(bit ? 1 : n);   // total transaction
  b[at++] = 0;
  b[at++] = t.bSubElement ? kFourLevels : kThreeLevels;
  b[at++] = 0;      // level 1
  b[at++] = BYTE(t.nFile);
  at += df1::PutElement(b + at, t.nElement);
  if (t.bSubElement) b[at++] = t.bSubElement;
  if (!write) {
    b[at++] = BYTE(2 * n);
    return at;
  }
  if (bit) {
    // The whole word is sent with one bit changed: 0x0005 with bit 3 switched on becomes 0x000D,
    // sent as 0D 00. Missing data counts as off.
    WORD value = GetBitWordValue(0);
    const WORD mask = WORD(1u << (r.nCount & 15));
    value = r.pData && r.pData[0] ? WORD(value | mask) : WORD(value & ~mask);
    b[at++] = BYTE(value);
    b[at++] = BYTE(value >> 8);
    return at;
  }
  const INT bytes = t.bSubElement ? 2 : 2 * n;
  // Without data, zeros are sent, so the body is as long as it would be with data.
  if (!r.pData) {
    std::memset(b + at, 0, size_t(bytes));
  } else if (IsLong(r.bDeviceType)) {
    SwapWordPairs(r.pData, b + at, bytes);
  } else {
    std::memcpy(b + at, r.pData, size_t(bytes));
  }
  return at + bytes;
}

}  // namespace

void Df1WordRangeInit() {
  for (INT type = 0; type < kDeviceTypeCount; ++type) g_stLinkState.anMaxReadWords[type] = kDefaultWordLimit;
  // Has to follow the loop that sets the defaults, which would otherwise overwrite these limits.
  // The 20 words for type 82 are ten 32-bit values.
  for (INT type : {9, 10, 80, 81}) g_stLinkState.anMaxReadWords[type] = kMostStructures;
  g_stLinkState.anMaxReadWords[82] = 20;
  // In this role only the word limits are set; the receiver and the transaction counter stay as
  // they are.
  if (GetNetworkRole() == kClientRole) return;
  g_nByteWiseReceive = 1;
  g_rx = df1::Receiver{};
  g_stModuleState.dwDf1Tns = 0;
}

void Df1WordRangeResetReceiver() { df1::ResetReceiver(g_rx); }

BOOL Df1WordRangeSendRequest() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  // Comes before NextTransaction, so a send that is put off uses up no transaction number.
  if (df1::SkipForLinkEvent(g_rx)) return TRUE;
  const WORD tns = df1::NextTransaction(1);
  Target t;
  // A request refused here has already taken a number, but nothing is transmitted and the link
  // state does not change.
  if (!Lookup(r.bDeviceType, r.nAddress, &t) || r.nCount < 0 || r.nCount > kMostWords) {
    Df1WordRangeResetReceiver();
    return TRUE;
  }
  const bool write = r.bKind & 1;
  // The two messages only report; the frame is still built and sent.
  if (t.bSubElement && !write && r.nCount > kMostStructures) RaiseSystemMessage(kTooMany, kStructureReadCount);
  if (t.bSubElement && write && r.nCount > 1) RaiseSystemMessage(kTooMany, kStructureWriteCount);
  // The largest body is a word write: 14 fixed bytes, 3 for a long element number and 480 of data
  // make 497.
  BYTE body[512];
  const INT n = BuildBody(r, t, tns, body);
  df1::Transmit(df1::Wrap(body, n, s.abTransmitFrame), write);
  // Drops a half-received frame so that the reply starts from idle; a pending link event is kept
  // for the next send.
  Df1WordRangeResetReceiver();
  return TRUE;
}

INT Df1WordRangeReceiveByte(BYTE byte) { return df1::ReceiveByte(g_rx, byte); }

// The arguments are unused, because the frame was already gathered by Df1WordRangeReceiveByte.
INT Df1WordRangeParseReply(const BYTE*, INT) {
  if (!df1::AcceptReply(g_rx)) return 0;
  const LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  const INT n = std::clamp(r.nCount, 0, kReplyDataWords);
  if (s.bState == LINK_READ) {
    // Six header bytes come before the data, so a read of 10 words needs at least 26 bytes.
    if (s.nReceivedLength < 6 + 2 * n) return ModuleRetry(kBadReply, kReadShort);
    const BYTE* data = s.abReceiveFrame + 6;
    BYTE* out = GetReplyDataBuffer(0);
    // n counts words, two to a value: 6 words are 3 values, or 12 bytes.
    if (IsLong(r.bDeviceType)) SwapWordPairs(data, out, 4 * (n / 2));
    else std::memcpy(out, data, size_t(2 * n));
    SetReplyWordCount(n);
  } else if (IsBitDevice(r.bDeviceType)) {
    ModuleDeliverBitWrite();
    // The word the panel holds for the object takes the written bit at once.
    WORD fallback = 0;
    if (WORD* held = GetBitWordPointer(&fallback)) {
      const WORD mask = WORD(1u << (r.nCount & 15));
      *held = r.pData && r.pData[0] ? WORD(*held | mask) : WORD(*held & ~mask);
    }
  } else {
    ModuleDeliverWrittenWords();
  }
  // Reached only after the data or the write has been taken over; a read that is too short returns
  // above without this acknowledgement.
  df1::SendAck();
  return 1;
}
