// The DLE block module of PLC types 29 and 60: the PLC is reached through a
// serial adapter that speaks the handshaked block procedure of the telegram
// module. Inside the blocks travel job telegrams with protocol identifier
// 0x32 (read variable, write variable) addressed by memory area, block
// number and bit address. Before user data can flow the module runs a fixed
// connection set-up through the adapter as pseudo-request 201; type 29 learns
// the adapter's address there, type 60 always uses 3.
#include <algorithm>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/byteorder.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/protocols/connectrequests.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/protocols/telegramlink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"

using namespace telegram;

namespace {

constexpr BYTE kClientRole = 2;
constexpr INT kWordLimit = 20;
constexpr BYTE kFixedAdapter = 3;
constexpr INT kBadReply = 10001;
constexpr INT kOverflow = 700;
constexpr INT kBadBlock = 703;
constexpr INT kSetupOverflow = 705;
constexpr INT kShortBlock = 707;
constexpr INT kMostWords = 125;
constexpr INT kDataAt = 24;           // the read data in the adapter's data block

enum class Style { kNone, kBit, kWords };

struct Target {
  BYTE area = 0;
  BYTE block = 0;
  DWORD offset = 0;   // word offset; only bits 0 to 11 reach the bit address
  Style style = Style::kNone;
};

// Third byte of the job telegram. For type 29 it stays 0 until step 7 of SetupReply takes it from
// the adapter's block.
BYTE g_bAdapter = 0;
bool g_bType60 = false;
// Filled by Send before anything goes out and kept until UserReply transmits it in step 0.
BYTE g_abJob[kTransmitFrameSize];
INT g_nJobLength = 0;

// The set-up and the user exchange share this counter: Send restarts it at 0, while SetupReply
// handles steps 2 to 17.
INT& Step() { return g_stLinkState.nProtocolStep; }
bool IsWrite(const PlcRequest& r) { return (r.bKind & 1) != 0; }

// The types cover the data blocks in pieces: as words, blocks 0 to 3, 4 and 5, 6 to 9 and 10 to
// 60; as bits, 0 to 9, 10 to 29 and 30 to 50. The style matters only for writes, since a read
// fetches words either way.
Target Lookup29(BYTE type, INT address) {
  auto block = [&](INT b, Style s) { return Target{0x84, BYTE(b), FrameAddress(address), s}; };
  if (type >= 1 && type <= 3) return Target{BYTE(0x80 + type), 0, FrameAddress(address), Style::kBit};
  if (type >= 4 && type <= 7) return block(type - 4, Style::kWords);
  if (type == 9 || type == 10) return block(type - 5, Style::kWords);
  if (type >= 93 && type <= 96) return block(type - 87, Style::kWords);
  if (type >= 11 && type <= 61) return block(type - 1, Style::kWords);
  if (type >= 62 && type <= 71) return block(type - 62, Style::kBit);
  if (type >= 100 && type <= 119) return block(type - 90, Style::kBit);
  if (type >= 72 && type <= 92) return block(type - 42, Style::kBit);
  return Target{};
}

Target Lookup60(BYTE type, INT address) {
  const INT high = (address >> 12) & 15;            // the block offset in bits 12 to 15
  const INT page = (address / 4096) & 0xFF;
  const DWORD word = FrameAddress(address), second = word + 2048;   // second: the block's second half
  auto block = [&](INT b, DWORD offset, Style s) { return Target{0x84, BYTE(b), offset, s}; };
  if (type >= 1 && type <= 3) return Target{BYTE(0x80 + type), 0, word, Style::kBit};
  // The type gives the tens and the address adds to them: type 11 with address 0x2005 is 10 + 2,
  // block 12. Bits above 11 that remain in the offset are cut off when BuildJob writes the bit
  // address.
  if (type >= 11 && type <= 19) return block(10 * type - 100 + high, word, Style::kWords);
  // The mask brings the base back to tens: 10 * 20 + 66 is 266, which leaves 10. Types 20 to 28
  // thus reach the same bases, 10 to 90, as types 11 to 19, but in the second half of the block.
  if (type >= 20 && type <= 28) return block(((10 * type + 66) & 0xFF) + high, second, Style::kWords);
  // Here the address alone names the block: 0x2A005 has page 0x2A, block 42.
  if (type == 29) return block(page, word, Style::kWords);
  if (type == 30) return block(page, second, Style::kWords);
  // The same folding for bits: 10 * 100 + 34 is 1034, which leaves 10, and for type 109 below 10 *
  // 129 is 1290, which also leaves 10.
  if (type >= 100 && type <= 108) return block(((10 * type + 34) & 0xFF) + high, word, Style::kBit);
  if (type >= 109 && type <= 117) return block(((10 * (type + 20)) & 0xFF) + page, second, Style::kBit);
  if (type == 118) return block(page, word, Style::kBit);
  if (type == 119) return block(page, second, Style::kBit);
  return Target{};
}

Target Lookup(BYTE type, INT address) { return g_bType60 ? Lookup60(type, address) : Lookup29(type, address); }

// Must agree with Lookup29: a type accepted here without an entry there would get word limits in
// Init, yet BuildJob would refuse it. The same holds for Served60 and Lookup60.
bool Served29(INT type) { return type >= 1 && type <= 119 && type != 8 && (type < 97 || type > 99); }
bool Served60(INT type) { return (type >= 1 && type <= 3) || (type >= 11 && type <= 30) || (type >= 100 && type <= 119); }

BYTE Sequence() { return BYTE(g_stModuleState.dwDf1Tns); }

WORD FirstWord(const PlcRequest& r) {
  WORD w = 0;
  if (r.pData) std::memcpy(&w, r.pData, 2);
  return w;
}

// The job telegram of the request in flight into g_abJob; false when the
// module does not serve it or it does not fit.
bool BuildJob(const PlcRequest& r) {
  const Target t = Lookup(r.bDeviceType, std::max(r.nAddress, 0));
  if (t.style == Style::kNone) return false;
  const bool write = IsWrite(r);
  const bool bitWrite = write && t.style == Style::kBit;
  const INT n = std::max(r.nCount, 0);
  // The data length and the element count are single bytes.
  if (n > kMostWords || (write && !bitWrite && n > 0 && !r.pData)) return false;
  BYTE b[kTransmitFrameSize];
  INT at = 0;
  for (BYTE x : {BYTE(0x00), BYTE(0x0C), g_bAdapter, BYTE(0x03), BYTE(0xF1), Sequence(), BYTE(0x32), BYTE(0x01),
                 BYTE(0x00), BYTE(0x00)})
    b[at++] = x;
  b[at++] = write ? 0x44 : 0x33;
  b[at++] = 0x01;
  b[at++] = 0x00;
  // Counts the 14 bytes from the function byte 0x04 or 0x05 through the bit address, so it has to
  // change if one is added or removed there.
  b[at++] = 0x0E;
  b[at++] = 0x00;
  // Four bytes of data header plus the data itself: 3 words give (3 + 2) * 2 = 10, and a bit
  // write, which sends one word, gives 6.
  b[at++] = !write ? 0x00 : bitWrite ? 0x06 : BYTE((n + 2) * 2);
  b[at++] = write ? 0x05 : 0x04;
  b[at++] = 0x01;
  b[at++] = 0x12;
  b[at++] = 0x0A;
  b[at++] = 0x10;
  b[at++] = 0x02;
  b[at++] = 0x00;
  // The count is in bytes, so 3 words are 6.
  b[at++] = bitWrite ? 2 : BYTE(2 * n);
  b[at++] = 0x00;
  b[at++] = t.block;
  b[at++] = t.area;
  b[at++] = 0x00;
  // Together these two bytes hold the word offset times 16: offset 0x123 gives 12 30, which is bit
  // 0x1230. Offset 0x2123 gives the same bytes.
  b[at++] = BYTE(t.offset / 16);
  b[at++] = BYTE(t.offset * 16);
  if (write) {
    b[at++] = 0x30;
    b[at++] = 0x04;
    // This length is in bits, high byte first: 20 words are 320 bits, sent as 01 40.
    const INT bits = bitWrite ? 16 : 16 * n;
    b[at++] = BYTE(bits >> 8);
    b[at++] = BYTE(bits);
    if (bitWrite) {
      const BYTE bit = BYTE(r.nCount & 15);
      const bool on = r.pData && r.pData[0] != 0;
      // The other 15 bits are sent as the panel holds them: 0x0010 with bit 0 switched on goes out
      // as 0x0011, low byte first.
      WORD word = GetBitWordValue(0);
      word = on ? WORD(word | (1u << bit)) : WORD(word & ~(1u << bit));
      b[at++] = BYTE(word);
      b[at++] = BYTE(word >> 8);
    } else {
      if (n > 0) std::memcpy(b + at, r.pData, size_t(2 * n));
      at += 2 * n;
    }
  }
  g_nJobLength = BuildBlock(b, at, g_abJob, kTransmitFrameSize);
  return g_nJobLength > 0;
}

// A telegram of the exchange (body before doubling) sent as one frame.
void SendTelegram(std::initializer_list<BYTE> body, bool write) {
  // Callers keep the body within these 32 bytes; the longest one here has 24. Even with every byte
  // doubled, 64 bytes leave room in the frame for the block's ending.
  BYTE b[32];
  INT n = 0;
  for (BYTE x : body) b[n++] = x;
  BYTE frame[80];
  SendUnit(frame, BuildBlock(b, n, frame, INT(sizeof frame)), write);
}

void DeliverWrite(const PlcRequest& r) {
  const Target t = Lookup(r.bDeviceType, std::max(r.nAddress, 0));
  if (t.style == Style::kWords) {
    ModuleDeliverWrittenWords();
    return;
  }
  if (r.bDeviceType >= 1 && r.bDeviceType <= 3) {
    const BYTE bit = BYTE(r.nCount & 15);
    // The first data word is shifted to its place: a value of 1 for bit 3 turns a held 0x0001 into
    // 0x0009.
    const WORD value = WORD(FirstWord(r) << bit);
    WORD fallback = 0;
    if (WORD* word = GetBitWordPointer(&fallback)) *word = WORD((*word & ~(1u << bit)) | value);
  }
  ModuleDeliverBitWrite();
}

// The exchange of a user request, one unit of the collector at a time.
INT UserReply(const PlcRequest& r) {
  const bool write = IsWrite(r);
  const LinkState& s = g_stLinkState;
  const INT held = s.nReceivedLength;
  switch (Step()) {
    case 0:
      if (held < 1 || s.abReceiveFrame[0] != kDle) return 0;
      SendUnit(g_abJob, g_nJobLength, write);
      Step() = 1;
      return 0;
    case 1:
      if (!HeldStartsWith(kDle, kStx)) return 0;
      SendByte(kDle, write);
      Step() = 2;
      return 0;
    case 2:
      // A short or bad block leaves the step as it is and the wait continues, whereas a bad block
      // in step 4 asks for a retry.
      if (held < 9 || !CollectedBlockGood()) return 0;
      SendByte(kDle, write);
      Step() = 3;
      return 0;
    case 3:
      // The adapter's STX opens the data block.
      ResetCollector(kBlock);
      SendByte(kDle, write);
      Step() = 4;
      return 0;
    case 4: {
      if (held < 4) return 0;
      if (!CollectedBlockGood()) return ModuleRetry(kBadReply, kBadBlock);
      if (!write) {
        // For 20 words the block must hold at least 24 + 40 + 3 = 67 bytes.
        const INT n = std::clamp(r.nCount, 0, kReplyDataWords);
        // The data must lie in the block, before its DLE ETX and check.
        if (held < kDataAt + 2 * n + 3) return ModuleRetry(kBadReply, kShortBlock);
        std::memcpy(GetReplyDataBuffer(0), s.abReceiveFrame + kDataAt, size_t(2 * n));
        SetReplyWordCount(n);
      }
      // One frame does two things: the DLE accepts the data block, and the STX announces the
      // closing telegram of step 5.
      SendDleStx(write);
      Step() = 5;
      return 0;
    }
    case 5:
      ResetCollector(kIdle);
      // Sequence() reads the counter that Send advanced for the job, so the counter must not move
      // before this telegram has gone out.
      SendTelegram({0x00, 0x0C, g_bAdapter, 0x03, 0xB0, 0x01, Sequence()}, write);
      Step() = 6;
      return 0;
    case 6:
      g_stLinkState.nReceivedLength = 0;
      Step() = 0;
      // A write is reported only after the closing telegram has been answered, while read data was
      // already stored in step 4.
      if (write) DeliverWrite(r);
      return 1;
    default:
      return 0;
  }
}

// The connection set-up over the raw bytes: each step waits for what the
// adapter sends since the module's last frame.
INT SetupReply(const BYTE* bytes, INT length) {
  // Bytes gather over several calls until a step's condition holds; the break then moves on by one
  // step. Steps 2, 5, 8, 11, 14, 16 and 17 act on whatever arrives, while the others check it
  // first.
  if (!ModuleAppend(bytes, length, kSetupOverflow)) return 0;
  const LinkState& s = g_stLinkState;
  const INT held = s.nReceivedLength;
  const BYTE* f = s.abReceiveFrame;
  const BYTE a = g_bAdapter;
  switch (Step()) {
    case 2:
      SendTelegram({0x01, 0x03, 0x02, 0x17, 0x00, 0x9F, 0x01, 0x3C, 0x00, 0x90, 0x01, 0x14,
                    0x00, 0x00, 0x14, 0x02, 0x00, 0x0F, 0x05, 0x01, 0x00, 0x03, 0x00}, false);
      break;
    case 3: case 6: case 9: case 12:
      // Each round runs alike: after a telegram the adapter sends DLE STX, this DLE lets its block
      // come, and the next step checks that block.
      if (!HeldStartsWith(kDle, kStx)) return 0;
      SendByte(kDle, false);
      break;
    case 4:
      if (held < 12 || f[0] != 0x01 || f[1] != 0x03) return 0;
      SendDleStx(false);
      break;
    case 5:
      SendTelegram({0x00, 0x0D, 0x00, 0x03, 0xE0, 0x04, 0x00, 0x80, 0x00, 0x02, 0x01, 0x06, 0x01, 0x00, 0x00,
                    0x01, 0x02, 0x02, 0x01, 0x00}, false);
      break;
    case 7:
      if (!RawBlockGood(23)) return 0;
      // The local copy a was made on entry, so the learned address is first used in step 8, in a
      // later call.
      if (!g_bType60) g_bAdapter = f[3];
      SendDleStx(false);
      break;
    case 8:
      SendTelegram({0x00, 0x0C, a, 0x03, 0x05, 0x01}, false);
      break;
    case 10:
      if (!RawBlockGood(9)) return 0;
      SendDleStx(false);
      break;
    case 11:
      SendTelegram({0x00, 0x0C, a, 0x03, 0xF1, 0x00, 0x32, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x08, 0x00, 0x00,
                    0xF0, 0x00, 0x00, 0x03, 0x00, 0x03, 0x01, 0x00}, false);
      break;
    case 13:
      if (!RawBlockGood(9)) return 0;
      // A plain DLE instead of DLE STX, because the adapter has another block to send, which step
      // 15 checks, before the module's next telegram.
      SendByte(kDle, false);
      break;
    case 14:
      SendByte(kDle, false);
      break;
    case 15:
      if (!RawBlockGood(28)) return 0;
      SendDleStx(false);
      break;
    case 16:
      SendTelegram({0x00, 0x0C, a, 0x03, 0xB0, 0x01, 0x00}, false);
      break;
    case 17:
      // The last bytes only mark the end of the set-up; dropping them leaves the buffer empty for
      // the next exchange.
      g_stLinkState.nReceivedLength = 0;
      return 1;
    default:
      return 0;
  }
  ++Step();
  return 0;
}

void Init(bool type60) {
  g_bType60 = type60;
  for (INT type = 0; type < kDeviceTypeCount; ++type) {
    // Types that are not served keep the limits they had.
    if (type60 ? !Served60(type) : !Served29(type)) continue;
    g_stLinkState.anMaxReadWords[type] = kWordLimit;
    g_stLinkState.anMaxWriteWords[type] = kWordLimit;
  }
  g_dwPlcByteOrder = 1;
  g_bAdapter = type60 ? kFixedAdapter : 0;
  g_stModuleState.dwDf1Tns = 0;
  // In the client role the byte-wise receiver is left alone, but the connect request below is
  // still queued.
  if (GetNetworkRole() != kClientRole) {
    g_nByteWiseReceive = 1;
    ResetCollector();
  }
  // Queued last, when the adapter address and the sequence counter have their starting values.
  DleBlockQueueConnect();
}

BOOL Send(bool type60) {
  // Both variants share this flag, and Lookup reads it, so Send and Parse set it before anything
  // else.
  g_bType60 = type60;
  LinkState& s = g_stLinkState;
  PlcRequest& r = s.stCurrent;
  if (StartSend()) return TRUE;
  const bool write = IsWrite(r);
  if (r.bDeviceType >= 200 || !(g_bType60 ? Served60(r.bDeviceType) : Served29(r.bDeviceType))) return TRUE;
  // Advanced before BuildJob, which writes the number into the telegram. After 255 comes 1,
  // because 0 is skipped; the set-up telegrams carry 0 in that position.
  g_stModuleState.dwDf1Tns = (g_stModuleState.dwDf1Tns + 1) % 256;
  if (g_stModuleState.dwDf1Tns == 0) g_stModuleState.dwDf1Tns = 1;
  r.wTransaction = WORD(g_stModuleState.dwDf1Tns);
  // A job that cannot be built ends here with nothing sent and the link state unchanged.
  if (!BuildJob(r)) return TRUE;
  g_stCollector.nOverflowParam = kOverflow;
  Step() = 0;
  // Only the STX goes out now; the prepared job follows when the adapter answers with DLE.
  SendByte(kStx, write);
  s.bState = write ? LINK_WRITE : LINK_READ;
  return TRUE;
}

INT Parse(bool type60, const BYTE* bytes, INT length) {
  g_bType60 = type60;
  const LinkState& s = g_stLinkState;
  if (!ReplyExpected()) return 0;
  const PlcRequest& r = s.stCurrent;
  // The set-up works on the raw bytes of this call, while UserReply reads what the collector has
  // gathered and needs neither argument.
  if (r.bDeviceType == kConnectRequest) return SetupReply(bytes, length);
  if (r.bDeviceType >= 200) return 0;
  return UserReply(r);
}

}  // namespace

void DleBlockQueueConnect() { QueueConnectRequest(); }

void DleBlockInit() { Init(false); }
void DleBlockInit60() { Init(true); }

INT DleBlockAttach() {
  const BYTE type = g_stLinkState.stCurrent.bDeviceType;
  INT taken = 1;
  // A user request is put back and a new set-up queued; the second connect request only queues the
  // set-up again. Other types from 200 up are left to the caller with a result of 0.
  if (type < 200) {
    RequeueCurrentRequest();
    DleBlockQueueConnect();
  } else if (type == kSecondConnectRequest) {
    DleBlockQueueConnect();
  } else {
    taken = 0;
  }
  // Done in all cases, so the next user request carries sequence number 1.
  g_stModuleState.dwDf1Tns = 0;
  return taken;
}

BOOL DleBlockSendRequest() { return Send(false); }
BOOL DleBlockSendRequest60() { return Send(true); }
INT DleBlockParseReply(const BYTE* bytes, INT length) { return Parse(false, bytes, length); }
INT DleBlockParseReply60(const BYTE* bytes, INT length) { return Parse(true, bytes, length); }

BYTE DleBlockAdapterAddress() { return g_bAdapter; }
