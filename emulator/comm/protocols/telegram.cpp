// The STX/DLE telegram module of PLC type 16: a request is a conversation.
// The send only opens with STX; after the PLC's DLE the telegram (0x21, the
// operation, the area, address and count) goes out as a block, the PLC
// accepts it and opens its answer block with DLE STX, the module accepts with
// DLE, and after the answer block the module acknowledges with DLE. Two
// connection telegrams (device types 201 and 202) go first, each after a
// short pause that a comm message and a timer measure.
#include <algorithm>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/byteorder.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/protocols/connectrequests.h"
#include "emulator/comm/protocols/moduleconnect.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/protocols/telegramlink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"

using namespace telegram;

namespace {

constexpr BYTE kClientRole = 2;
constexpr INT kWordLimit = 20;
constexpr BYTE kWordArea = 11;
constexpr BYTE kTelegramHead = 0x21;
constexpr BYTE kConnectAnswerHead = 0x80;
constexpr INT kBadReply = 10001;
constexpr INT kRefused = 10014;

// Parameters of the failed checks.
constexpr INT kReadOverflow = 700;
constexpr INT kWriteOverflow = 702;
constexpr INT kBadBlock = 703;
constexpr INT kBadWriteAnswer = 704;
constexpr INT kConnectOverflow = 705;
constexpr INT kSecondConnectOverflow = 706;
constexpr INT kShortBlock = 707;

// The connection telegram 201 as it goes out (its body, DLE ETX and check).
constexpr BYTE kConnectBody[] = {0x01, 0x03, 0x02, 0x17, 0x00, 0x9F, 0x01, 0x3C, 0x00, 0x90, 0x01, 0x14,
                                 0x00, 0x00, 0x14, 0x02, 0x03, 0x0F, 0x05, 0x01, 0x01, 0x03, 0x81};
// The body of telegram 202: its 0x10 goes out doubled; fourteen zero bytes end it.
constexpr BYTE kSecondConnectBody[26] = {0x21, 0x80, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01};

// The telegram of the request in flight, built by the send and sent after
// the PLC's DLE.
BYTE g_abTelegram[kTransmitFrameSize];
INT g_nTelegramLength = 0;
bool g_bRefusalShown = false;

struct Operation {
  BYTE read;
  BYTE write;
};

const Operation* OperationOf(BYTE deviceType) {
  static const Operation kBits[3] = {{0x12, 0x13}, {0x10, 0x11}, {0x14, 0x15}};
  static const Operation kWords = {0x1A, 0x1B};
  if (deviceType >= 1 && deviceType <= 3) return &kBits[deviceType - 1];
  return deviceType == kWordArea ? &kWords : nullptr;
}

bool IsWrite(const PlcRequest& r) { return (r.bKind & 1) != 0; }

INT& Step() { return g_stLinkState.nProtocolStep; }

WORD FirstWord(const PlcRequest& r) {
  WORD w = 0;
  if (r.pData) std::memcpy(&w, r.pData, 2);
  return w;
}

// The telegram of a user request into g_abTelegram; false when it does not fit.
bool BuildTelegram(const PlcRequest& r, const Operation& op) {
  const bool write = IsWrite(r);
  const bool words = r.bDeviceType == kWordArea;
  const INT n = std::max(r.nCount, 0);
  if (write && words && (n > (kTransmitFrameSize - 32) / 2 || (n > 0 && !r.pData))) return false;
  BYTE body[kTransmitFrameSize];
  INT at = 0;
  body[at++] = kTelegramHead;
  body[at++] = write ? op.write : op.read;
  body[at++] = 0;
  body[at++] = 0;
  body[at++] = 0;
  body[at++] = !write ? BYTE(words ? 6 : 4) : BYTE(words ? (n + 3) * 2 : 6);
  body[at++] = 1;
  body[at++] = 1;
  body[at++] = 0;
  body[at++] = 0;
  if (words) {
    body[at++] = 0;
    body[at++] = 10;
  }
  body[at++] = BYTE(r.nAddress >> 7);
  body[at++] = BYTE(FrameAddress(r.nAddress) << 1);
  if (!write || words) {
    body[at++] = BYTE(n >> 7);
    body[at++] = BYTE(n << 1);
  } else {
    body[at++] = 0;
    body[at++] = 2;
  }
  if (write && words) {
    if (n > 0) std::memcpy(body + at, r.pData, size_t(n) * 2);
    at += 2 * n;
  } else if (write) {
    const BYTE bit = BYTE(r.nCount & 15);
    const bool on = r.pData && r.pData[0] != 0;
    WORD value = GetBitWordValue(0);
    value = on ? WORD(value | (1u << bit)) : WORD(value & ~(1u << bit));
    body[at++] = BYTE(value);
    body[at++] = BYTE(value >> 8);
  }
  g_nTelegramLength = BuildBlock(body, at, g_abTelegram, kTransmitFrameSize);
  return g_nTelegramLength > 0;
}

INT DeliverRead(const PlcRequest& r) {
  const INT n = std::clamp(r.nCount, 0, kReplyDataWords);
  // The data must lie in the block, before its DLE ETX and check.
  if (g_stLinkState.nReceivedLength < 10 + 2 * n + 3) return ModuleRetry(kBadReply, kShortBlock);
  std::memcpy(GetReplyDataBuffer(0), g_stLinkState.abReceiveFrame + 10, size_t(n) * 2);
  SetReplyWordCount(n);
  return 1;
}

void DeliverWrite(const PlcRequest& r) {
  if (r.bDeviceType == kWordArea) {
    ModuleDeliverWrittenWords();
    return;
  }
  const BYTE bit = BYTE(r.nCount & 15);
  const WORD value = WORD(FirstWord(r) << bit);
  WORD fallback = 0;
  if (WORD* word = GetBitWordPointer(&fallback)) *word = WORD(value | (*word & ~(1u << bit)));
  ModuleDeliverBitWrite();
}

// A user request's conversation, one unit of the collector at a time.
INT UserReply(const PlcRequest& r) {
  const bool write = IsWrite(r);
  switch (Step()) {
    case 0:
      if (g_stLinkState.nReceivedLength < 1 || g_stLinkState.abReceiveFrame[0] != kDle) return 0;
      SendUnit(g_abTelegram, g_nTelegramLength, write);
      Step() = 1;
      return 0;
    case 1:
      if (!HeldStartsWith(kDle, kStx)) return write ? ModuleRetry(kBadReply, kBadBlock) : 0;
      SendByte(kDle, write);
      Step() = 2;
      return 0;
    case 2: {
      const INT held = g_stLinkState.nReceivedLength;
      const BYTE* f = g_stLinkState.abReceiveFrame;
      if (!write) {
        if (!CollectedBlockGood()) return ModuleRetry(kBadReply, kBadBlock);
        if (!DeliverRead(r)) return 0;
      } else {
        if (held <= 11 || f[0] != kTelegramHead || f[2] != 0 || !CollectedBlockGood())
          return ModuleRetry(kBadReply, kBadWriteAnswer);
        DeliverWrite(r);
      }
      SendByte(kDle, write);
      Step() = 0;
      return 1;
    }
    default:
      return 0;
  }
}

// A connection telegram's conversation over the raw bytes.
INT ConnectReply(const PlcRequest& r, const BYTE* bytes, INT length) {
  const bool second = r.bDeviceType == kSecondConnectRequest;
  if (!ModuleAppend(bytes, length, second ? kSecondConnectOverflow : kConnectOverflow)) return 0;
  const INT held = g_stLinkState.nReceivedLength;
  const BYTE* f = g_stLinkState.abReceiveFrame;
  switch (Step()) {
    case 2: {
      BYTE frame[64];
      const INT n = second ? BuildBlock(kSecondConnectBody, INT(sizeof kSecondConnectBody), frame, INT(sizeof frame))
                           : BuildBlock(kConnectBody, INT(sizeof kConnectBody), frame, INT(sizeof frame));
      g_bRefusalShown = false;
      SendUnit(frame, n, false);
      Step() = 3;
      return 0;
    }
    case 3:
      if (!HeldStartsWith(kDle, kStx)) return 0;
      SendByte(kDle, false);
      Step() = 4;
      return 0;
    case 4:
      if (!second) {
        if (held <= 11 || f[0] != 0x01 || f[1] != 0x03) return 0;
      } else {
        if (held > 3 && f[2] == 1 && !g_bRefusalShown) {
          // Shown once per answer, not again for every byte that follows.
          g_bRefusalShown = true;
          RaiseSystemMessage(kRefused, 0);
        }
        if (held <= 29 || f[0] != kTelegramHead || f[1] != kConnectAnswerHead) return 0;
      }
      // Either answer is a block: one longer than counted is taken to its
      // check, so none of it is left to be taken for the next telegram's DLE.
      if (RawBlockLength(f, held) == 0) return 0;
      SendByte(kDle, false);
      Step() = 0;
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void TelegramInit() {
  for (BYTE type : {1, 2, 3, 11}) {
    g_stLinkState.anMaxReadWords[type] = kWordLimit;
    g_stLinkState.anMaxWriteWords[type] = kWordLimit;
  }
  g_dwPlcByteOrder = 1;
  if (GetNetworkRole() != kClientRole) {
    g_nByteWiseReceive = 1;
    ResetCollector();
  }
  QueueConnectPair();
}

INT TelegramAttach() {
  const BYTE type = g_stLinkState.stCurrent.bDeviceType;
  if (type < 200) RequeueCurrentRequest();
  else if (type != kSecondConnectRequest) return 0;
  QueueConnectPair();
  return 1;
}

BOOL TelegramSend() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  if (StartSend()) return TRUE;
  const bool write = IsWrite(r);
  const Operation* op = OperationOf(r.bDeviceType);
  if (!op || !BuildTelegram(r, *op)) return TRUE;
  g_stCollector.nOverflowParam = write ? kWriteOverflow : kReadOverflow;
  Step() = 0;
  SendByte(kStx, write);
  s.bState = write ? LINK_WRITE : LINK_READ;
  return TRUE;
}

void PlcWindowKeepAlive(INT window, INT plcRanges) {
  if (BYTE(plcRanges) == 0 && GetNetworkRole() != kClientRole) ModuleKeepAliveRead(window);
}

INT TelegramParseReply(const BYTE* bytes, INT length) {
  const LinkState& s = g_stLinkState;
  if (!ReplyExpected()) return 0;
  const PlcRequest& r = s.stCurrent;
  if (r.bDeviceType == kConnectRequest || r.bDeviceType == kSecondConnectRequest) return ConnectReply(r, bytes, length);
  if (!OperationOf(r.bDeviceType)) return 0;
  return UserReply(r);
}
