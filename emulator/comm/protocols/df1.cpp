// The DF1 full-duplex master of PLC type 18: PCCC command 0x0F with the typed
// logical read (0xA2), write (0xA9) and masked write (0xAB) functions, to
// node 1 from node 0, received byte by byte.
#include <algorithm>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/protocols/df1link.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/plcconnection.h"

namespace {

constexpr BYTE kClientRole = 2;
constexpr BYTE kRead = 0xA2;
constexpr BYTE kWrite = 0xA9;
constexpr BYTE kMaskedWrite = 0xAB;
constexpr INT kMostStructures = 12;
constexpr INT kTooMany = 10004;
constexpr INT kStructureWriteCount = 10102;
constexpr INT kStructureReadCount = 10103;
constexpr INT kBadReply = 10001;
constexpr INT kReadShort = 1001;

using Kind = df1::FileKind;
using Target = df1::FileTarget;
bool Lookup(BYTE type, INT address, Target* t) { return df1::LookupFile(type, address, t); }

// Carries the reception from one byte to the next: Df1ReceiveByte feeds it and Df1ParseReply asks
// it whether a reply is ready.
df1::Receiver g_rx;

WORD DataWord(const PlcRequest& r, INT i) {
  WORD w = 0;
  // A request without data yields zeros instead of reading through a null pointer.
  if (r.pData) std::memcpy(&w, r.pData + 2 * i, 2);
  return w;
}

void PutLow(BYTE* p, WORD value) {
  p[0] = BYTE(value);
  p[1] = BYTE(value >> 8);
}

// The body of the request; its length.
INT BuildBody(const PlcRequest& r, const Target& t, WORD tns, BYTE* b) {
  const bool write = r.bKind & 1;
  const INT n = std::max(r.nCount, 0);
  const bool on = r.pData && r.pData[0] != 0;
  INT at = 0;
  b[at++] = 1;      // destination node
  b[at++] = 0;      // source node
  b[at++] = 0x0F;
  b[at++] = 0;
  // The transaction number goes high byte first, unlike the data words, which PutLow writes low
  // byte first.
  b[at++] = BYTE(tns >> 8);
  b[at++] = BYTE(tns);
  const bool masked = write && (t.kind == Kind::kBit || t.kind == Kind::kStructure);
  b[at++] = !write ? kRead : masked ? kMaskedWrite : kWrite;
  // The size is in bytes: two a word, or six for a structure, which is read whole as three words.
  // The writes singled out below carry one word, and for a bit nCount is the bit number, so 2 * n
  // would be meaningless: bit 5 would announce 10 bytes.
  BYTE size = BYTE(2 * n);
  if (!write && t.kind == Kind::kStructure) size = BYTE(6 * n);
  if (masked || (write && t.kind == Kind::kBitInWord)) size = 2;
  b[at++] = size;
  b[at++] = BYTE(t.nFile);
  b[at++] = t.bFileType;
  // The element field varies in length, so everything after it is placed through the running
  // offset.
  at += df1::PutElement(b + at, t.nElement);
  if (!write) {
    // A read names sub-element 0, the start of the element. A masked write has its sub-element in
    // this place, and a plain write has no such byte.
    b[at++] = 0;
    return at;
  }
  if (masked) {
    b[at++] = t.kind == Kind::kStructure ? t.bSubElement : 0;
    // The mask limits what the PLC changes. Bit 5 gets mask 0x0020 with data of all ones or all
    // zeros; a structure's sub-element is replaced as a whole word.
    const WORD mask = t.kind == Kind::kStructure ? 0xFFFF : WORD(1u << (r.nCount & 15));
    PutLow(b + at, mask);
    at += 2;
    PutLow(b + at, t.kind == Kind::kStructure ? DataWord(r, 0) : on ? 0xFFFF : 0x0000);
    return at + 2;
  }
  if (t.kind == Kind::kBitInWord) {
    // The whole word is written here, without a mask, so the other fifteen bits are sent as the
    // fetched value has them. Setting bit 3 in 0x0012 sends 0x001A.
    WORD value = GetBitWordValue(0);
    const WORD bit = WORD(1u << (r.nCount & 15));
    value = on ? WORD(value | bit) : WORD(value & ~bit);
    PutLow(b + at, value);
    return at + 2;
  }
  for (INT i = 0; i < n; ++i) PutLow(b + at + 2 * i, DataWord(r, i));
  return at + 2 * n;
}

}  // namespace

void Df1Init() {
  // The default goes to every type first; the two loops below then lower it for particular types,
  // so they have to come after.
  for (INT type = 0; type < kDeviceTypeCount; ++type) g_stLinkState.anMaxReadWords[type] = kDefaultWordLimit;
  for (INT type : {9, 10, 80, 81}) g_stLinkState.anMaxReadWords[type] = kMostStructures;
  for (INT type : {21, 82}) g_stLinkState.anMaxReadWords[type] = 20;
  g_rx = df1::Receiver{};
  g_stModuleState.dwDf1Tns = 0;
  if (GetNetworkRole() != kClientRole) g_nByteWiseReceive = 1;
}

void Df1ReceiverReset() { df1::ResetReceiver(g_rx); }

BOOL Df1Send() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  if (df1::SkipForLinkEvent(g_rx)) return TRUE;
  Target t;
  // Past the link event check, each way out of this function resets the receiver, whether or not a
  // frame was sent.
  if (!Lookup(r.bDeviceType, r.nAddress, &t)) {
    Df1ReceiverReset();
    return TRUE;
  }
  const WORD tns = df1::NextTransaction(4);
  const bool write = r.bKind & 1;
  // The request's count is bounded by the frame: a body of at most 512 bytes.
  if (r.nCount < 0 || r.nCount > 240) {
    Df1ReceiverReset();
    return TRUE;
  }
  // A structure write carries only the first data word, hence the limit of one. The message does
  // not stop the request, which is still built and sent.
  if (t.kind == Kind::kStructure && write && r.nCount > 1) RaiseSystemMessage(kTooMany, kStructureWriteCount);
  if (t.kind == Kind::kStructure && !write && r.nCount > kMostStructures) RaiseSystemMessage(kTooMany, kStructureReadCount);
  BYTE body[512];
  const INT n = BuildBody(r, t, tns, body);
  df1::Transmit(df1::Wrap(body, n, s.abTransmitFrame), write);
  Df1ReceiverReset();
  return TRUE;
}

INT Df1ReceiveByte(BYTE byte) { return df1::ReceiveByte(g_rx, byte); }

// The arguments are ignored: the bytes have already arrived one at a time through Df1ReceiveByte,
// and the reply is read from the receive frame.
INT Df1ParseReply(const BYTE*, INT) {
  if (!df1::AcceptReply(g_rx)) return 0;
  const LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  const BYTE type = r.bDeviceType;
  // The clamp keeps the copies below within the reply buffer.
  const INT n = std::clamp(r.nCount, 0, kReplyDataWords);
  const BYTE* f = s.abReceiveFrame;
  if (s.bState == LINK_READ) {
    const bool structure = type == 9 || type == 10 || type == 80 || type == 81;
    // A reply must carry the data asked for.
    if (s.nReceivedLength < 6 + (structure ? 6 : 2) * n) return ModuleRetry(kBadReply, kReadShort);
    BYTE* out = GetReplyDataBuffer(0);
    if (structure) {
      // One word of the three is kept from each structure: word 1 for types 9 and 80, word 2 for
      // 10 and 81. For the second structure of type 10 that is bytes 16 and 17.
      const INT word = (type == 9 || type == 80) ? 1 : 2;
      for (INT k = 0; k < n; ++k) {
        out[2 * k] = f[6 + 6 * k + 2 * word];
        out[2 * k + 1] = f[7 + 6 * k + 2 * word];
      }
    } else {
      std::memcpy(out, f + 6, size_t(2 * n));
    }
    SetReplyWordCount(n);
  } else {
    (type >= 8 && type <= 98) ? ModuleDeliverWrittenWords() : ModuleDeliverBitWrite();
  }
  // The acknowledgement follows the delivery; a reply found too short has left through the retry
  // above without reaching it.
  df1::SendAck();
  return 1;
}
