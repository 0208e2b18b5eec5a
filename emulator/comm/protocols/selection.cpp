// The EOT selection module of PLC type 5: every exchange opens with EOT 'K'
// '!' ENQ; once the PLC answers with a unit beginning with 'K' the request
// goes out (SOH, command, address, count or data, ETB, XOR check); the PLC
// answers with its result, the module acknowledges it with ACK and the PLC
// closes with EOT, which completes the request. The phase is the link's
// protocol step word, so a reply time-out starts the exchange over.
#include <algorithm>
#include <array>

#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/binaryframe.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

constexpr BYTE kSoh = 0x01;
constexpr BYTE kEtb = 0x17;
constexpr BYTE kReadCommand = 0x40;
constexpr BYTE kSetCommand = 'D';
constexpr BYTE kResetCommand = 'E';
constexpr BYTE kWordWriteCommand = 'F';
constexpr BYTE kWordDevice = 11;
constexpr INT kWordLimit = 26;

enum Phase : INT { kOpeningSent = 1, kRequestSent = 2, kAckSent = 3 };

constexpr INT kBadReply = 10001;
constexpr INT kBadCheck = 10003;
constexpr INT kReadResultRefused = 200;
constexpr INT kWriteResultRefused = 201;
constexpr INT kReadOpeningOverflow = 202;
constexpr INT kReadResultOverflow = 203;
constexpr INT kWriteOpeningOverflow = 204;
constexpr INT kWriteResultOverflow = 205;

std::array<BYTE, 4> SelectionOpening{};

struct Bases {
  WORD read;
  WORD bitWrite;
};

bool BasesOf(BYTE type, Bases* bases) {
  switch (type) {
    case 1: *bases = {0x4100, 0xE000}; return true;
    case 2: *bases = {0x4140, 0xE800}; return true;
    case 3: *bases = {0x4180, 0xF000}; return true;
    case 4: *bases = {0x4240, 0xFC00}; return true;
    case 5: *bases = {0x4260, 0xFD00}; return true;
    case 6: *bases = {0x4000, 0xC000}; return true;
    case kWordDevice: *bases = {0, 0}; return true;
    default: return false;
  }
}

INT& SelectionPhase() { return g_stLinkState.nProtocolStep; }

TextFrame& Address(TextFrame& f, WORD address) { return f.Byte(BYTE(address >> 8)).Byte(BYTE(address)); }

// Builds the request in TxFrame and sends it (the opening has been answered).
void SendRequest(const PlcRequest& r) {
  Bases bases{};
  BasesOf(r.bDeviceType, &bases);
  const bool write = IsWriteRequest(r);
  TextFrame f;
  f.Byte(kSoh);
  if (!write) {
    Address(f.Byte(kReadCommand).Byte(0x01), WORD(bases.read + FrameAddress(r.nAddress))).Byte(BYTE(r.nCount));
  } else if (r.bDeviceType != kWordDevice) {
    const WORD at = WORD(bases.bitWrite + 16 * FrameAddress(r.nAddress) + r.nCount);
    Address(f.Byte(FirstDataByte(r) ? kSetCommand : kResetCommand).Byte(0x01), at);
  } else {
    Address(f.Byte(kWordWriteCommand).Byte(0x01), WORD(r.nAddress)).Byte(BYTE(r.nCount));
    for (INT i = 0; i < 2 * RequestWords(r) && f.Fits(); ++i) f.Byte(r.pData ? r.pData[i] : 0);
  }
  const BYTE check = f.Xor(1);
  f.Byte(kEtb).Byte(check);
  g_stLinkState.nReceivedLength = 0;
  SelectionPhase() = kRequestSent;
  f.Transmit(write);
}

// The acknowledgement of a result, one byte; the link state stays as it is.
void SendAck() {
  LinkState& s = g_stLinkState;
  s.abTransmitFrame[0] = kAck;
  s.nTransmitLength = 1;
  if (CPanelLink* link = PanelLink()) {
    link->AnnounceRead(1);
    link->QueueWriteByte(kAck);
  }
  g_stModuleState.nTxSentLength = 1;
  s.nReceivedLength = 0;
  SelectionPhase() = kAckSent;
}

// The result's check: the XOR of bytes 2 to held - 3 against the last byte.
bool CheckGood() { return HeldXor(2, HeldLength() - 3) == Held()[HeldLength() - 1]; }

INT ReceiveResult(const PlcRequest& r, bool write) {
  const INT held = HeldLength();
  if (!write) {
    if (held <= 2 || Held()[0] != kAck || held < Held()[2] + 6) return 0;
    if (!CheckGood()) return ModuleRetry(kBadCheck, 0);
    const INT n = std::min(RequestWords(r), kReplyDataWords);
    // The data asked for must lie in the result, before its ETB and check.
    if (Held()[4] != 0xC0 || 7 + 2 * n > held - 2) return ModuleRetry(kBadReply, kReadResultRefused);
    DeliverHeldWords(7, n);
  } else {
    if (held <= 7) return 0;
    if (!CheckGood()) return ModuleRetry(kBadCheck, 0);
    if (Held()[5] != 0x88) return ModuleRetry(kBadReply, kWriteResultRefused);
    if (r.bDeviceType == kWordDevice) ModuleDeliverWrittenWords();
    else ModuleDeliverBitWrite();
  }
  SendAck();
  return 0;
}

}  // namespace

void SelectionInit() {
  SelectionOpening = {kEot, 'K', '!', kEnq};
  for (BYTE type : {1, 2, 3, 4, 5, 6, 11}) {
    g_stLinkState.anMaxReadWords[type] = kWordLimit;
    g_stLinkState.anMaxWriteWords[type] = kWordLimit;
  }
}

BOOL SelectionSend() {
  const PlcRequest& r = Current();
  Bases bases{};
  if (!BasesOf(r.bDeviceType, &bases)) return TRUE;
  const bool write = IsWriteRequest(r);
  // A read's count and a word write's count go out as one byte; a word write must fit the frame.
  if (r.nCount < 0 || (!write && r.nCount > 0xFF)) return TRUE;
  if (write && r.bDeviceType == kWordDevice && (r.nCount > 0xFF || 2 * r.nCount + 8 > kTransmitFrameSize)) return TRUE;
  // The opening goes out from the transmit frame like every unit.
  std::copy(SelectionOpening.begin(), SelectionOpening.end(), g_stLinkState.abTransmitFrame);
  ModuleTransmit(INT(SelectionOpening.size()), write, false);
  SelectionPhase() = kOpeningSent;
  return TRUE;
}

INT SelectionReceive(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE state = g_stLinkState.bState;
  Bases bases{};
  if ((state != LINK_READ && state != LINK_WRITE) || !BasesOf(r.bDeviceType, &bases)) return 0;
  const bool write = state == LINK_WRITE;
  switch (SelectionPhase()) {
    case kOpeningSent:
      if (!ModuleAppend(bytes, length, write ? kWriteOpeningOverflow : kReadOpeningOverflow)) return 0;
      if (HeldLength() >= 3 && Held()[0] == 'K') SendRequest(r);
      return 0;
    case kRequestSent:
      if (!ModuleAppend(bytes, length, write ? kWriteResultOverflow : kReadResultOverflow)) return 0;
      return ReceiveResult(r, write);
    case kAckSent:
      // The PLC closes with EOT, alone or at the end of whatever else it sent.
      return bytes && length > 0 && std::find(bytes, bytes + length, kEot) != bytes + length ? 1 : 0;
    default:
      return 0;
  }
}
