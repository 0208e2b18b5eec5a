// The host-link module of PLC types 13 and 44 (44: the same protocol on a
// two-wire line, folded into 13 at init): '@', a two-digit unit number, a
// two-letter header code, decimal or hexadecimal fields, a two-digit XOR
// frame check, '*' and CR. A write the PLC refuses for its operating mode
// (end code 01) is followed by a mode change and then the write again.
#include <cstring>
#include <vector>

#include "emulator/comm/bitword.h"
#include "emulator/comm/digitcodec.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"

namespace {

constexpr BYTE kAt = 0x40;
constexpr BYTE kModeChange = 201;
constexpr INT kVariantType = 44;
constexpr INT kBaseType = 13;
constexpr BYTE kClientRole = 2;

// Parameters of the failed checks.
constexpr INT kBitOverflow = 0;
constexpr INT kWordOverflow = 2;
constexpr INT kBitRefused = 5;
constexpr INT kWordRefused = 6;
constexpr INT kModeRefused = 7;
constexpr INT kReadRefused = 8;

struct Area {
  const char* read;
  const char* write;
};

const Area* AreaOf(BYTE deviceType) {
  static const Area kAreas[12] = {{}, {"RR", "WR"}, {"RH", "WH"}, {"RJ", "WJ"}, {"RL", "WL"}, {}, {}, {}, {},
                                  {"RC", "WC"}, {}, {"RD", "WD"}};
  if (deviceType >= 12 || !kAreas[deviceType].read) return nullptr;
  return &kAreas[deviceType];
}

bool IsBitArea(BYTE deviceType) { return deviceType >= 1 && deviceType <= 4; }

// The write that was refused for the PLC's mode and has had its mode change.
// A second refusal of the same write is an error, not another mode change.
struct ModeChangeRecord {
  bool active = false;
  BYTE deviceType = 0;
  INT address = 0;
  INT count = 0;
  WORD station = 0;
};
ModeChangeRecord g_modeChanged;

bool SameWrite(const PlcRequest& r) {
  const ModeChangeRecord& m = g_modeChanged;
  return m.active && m.deviceType == r.bDeviceType && m.address == r.nAddress && m.count == r.nCount &&
         m.station == r.wStation;
}

BOOL SendFrame(TextFrame& f, bool write) {
  f.Hex2(f.Xor(0)).Text("*").Byte(kCr);
  const bool twoWire = GetPortMode() == 2;
  const BOOL sent = f.Transmit(write, twoWire);
  g_stLinkState.nReceivedLength = 0;
  return sent;
}

INT OverflowParam(BYTE deviceType) {
  if (deviceType == kModeChange) return kModeRefused;
  return IsBitArea(deviceType) ? kBitOverflow : kWordOverflow;
}

// Drops bytes before the '@' of a reply, then appends within the frame.
bool Collect(const BYTE* bytes, INT length, INT overflowParam) {
  if (length <= 0 || !bytes) return true;
  INT skip = 0;
  if (HeldLength() == 0)
    while (skip < length && bytes[skip] != kAt) ++skip;
  return ModuleAppend(bytes + skip, length - skip, overflowParam);
}

bool FrameCheckMatches(INT checkAt) {
  BYTE check = 0;
  return HeldHexByte(checkAt, &check) && HeldXor(0, checkAt - 1) == check;
}

// The bytes held are a whole frame, ended by its CR, whose unit is not the
// request's: another station's answer (of a request given up before, on a
// multi-drop line), no answer of this request and no fault of it.
bool OtherUnitsAnswer(const PlcRequest& r) {
  const INT held = HeldLength();
  if (held < 3 || Held()[held - 1] != kCr) return false;
  BYTE unit[2] = {};
  ByteToDec2(BYTE(r.wStation), unit);
  if (Held()[1] == unit[0] && Held()[2] == unit[1]) return false;
  g_stLinkState.nReceivedLength = 0;
  return true;
}

INT DeliverWrite() {
  const PlcRequest& r = Current();
  if (!IsBitArea(r.bDeviceType)) return DeliverWordEcho();
  const BYTE bit = BYTE(r.nCount & 15);
  const WORD value = WORD(FirstDataWord(r) << bit);
  WORD fallback = 0;
  if (WORD* word = GetBitWordPointer(&fallback)) *word = WORD(value | (*word & ~(1u << bit)));
  return DeliverBitEcho();
}

}  // namespace

void HostLinkInit() {
  for (BYTE type : {1, 2, 3, 4, 9, 11}) {
    g_stLinkState.anMaxReadWords[type] = 29;
    g_stLinkState.anMaxWriteWords[type] = 29;
  }
  g_modeChanged = {};
  if (GetNetworkRole() == kClientRole) return;
  g_stModuleState.nPortVariantFlag = SystemParameterWord(hmi::sysparam::kPlcType) == kVariantType ? 1 : 0;
  SetSystemParameterWord(hmi::sysparam::kPlcType, kBaseType);
}

BOOL HostLinkSend() {
  const PlcRequest& r = Current();
  const Area* a = AreaOf(r.bDeviceType);
  if (!a && r.bDeviceType != kModeChange) return TRUE;
  TextFrame f;
  f.Byte(kAt).Dec2(BYTE(r.wStation));
  if (!a) {
    f.Text("SC02");
    return SendFrame(f, true);
  }
  if (!SameWrite(r)) g_modeChanged.active = false;
  if (!IsWriteRequest(r)) {
    f.Text(a->read).Dec4(WORD(r.nAddress)).Dec4(WORD(r.nCount));
    return SendFrame(f, false);
  }
  f.Text(a->write).Dec4(WORD(r.nAddress));
  if (IsBitArea(r.bDeviceType)) {
    // The word as last read when the first try went, with the bit changed; a
    // resend repeats it.
    static WORD s_word = 0;
    const BYTE bit = BYTE(r.nCount & 15);
    if (!g_stLinkState.bResending) s_word = WORD((GetBitWordValue(0) & ~(1u << bit)) | (FirstDataByte(r) << bit));
    f.Hex4(s_word);
  } else {
    for (INT i = 0; i < r.nCount && f.Fits(); ++i) {
      if (r.bDeviceType == 9) f.Dec4(DataWord(r, i));
      else f.Hex4(DataWord(r, i));
    }
  }
  return SendFrame(f, true);
}

INT HostLinkReceive(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE state = g_stLinkState.bState;
  const bool modeChange = r.bDeviceType == kModeChange;
  if ((state != LINK_READ && state != LINK_WRITE) || (!modeChange && !AreaOf(r.bDeviceType))) return 0;
  if (!Collect(bytes, length, OverflowParam(r.bDeviceType))) return 0;
  if (OtherUnitsAnswer(r)) return 0;
  const INT held = HeldLength();

  if (modeChange) {
    if (held < 11) return 0;
    BYTE end = 0;
    HeldHexByte(5, &end);
    return end == 0 ? 1 : ModuleRetry(10001, kModeRefused);
  }

  if (state == LINK_READ) {
    if (held < 5) return 0;
    const INT n = RequestWords(r);
    if (4 * n + 11 > kReceiveFrameSize) return ModuleRetry(10001, OverflowParam(r.bDeviceType));
    if (held < 4 * n + 11) {
      // A whole frame, ended by its CR, shorter than the read's answer: the
      // PLC's refusal (its end code), or no answer of this read (an earlier
      // request's of fewer words), dropped without a message.
      if (held < 11 || Held()[held - 1] != kCr) return 0;
      BYTE end = 0;
      if (held == 11 && FrameCheckMatches(7) && HeldHexByte(5, &end) && end != 0)
        return RefusalOfSetAsideRead() ? 0 : ModuleRetry(10001, kReadRefused);
      g_stLinkState.nReceivedLength = 0;
      return 0;
    }
    if (!FrameCheckMatches(4 * n + 7)) return ModuleRetry(10003, 0);
    BYTE end = 0;
    HeldHexByte(5, &end);
    if (end != 0) return RefusalOfSetAsideRead() ? 0 : ModuleRetry(10001, kReadRefused);
    return DeliverHexWords(7, n, false);
  }

  if (held < 11) return 0;
  if (!FrameCheckMatches(7)) return ModuleRetry(10003, 0);
  BYTE end = 0;
  HeldHexByte(5, &end);
  if (end == 0) {
    g_modeChanged.active = false;
    return DeliverWrite();
  }
  const INT refused = IsBitArea(r.bDeviceType) ? kBitRefused : kWordRefused;
  if (end == 1 && !SameWrite(r)) {
    HostLinkModeChange();
    return 0;
  }
  g_modeChanged.active = false;
  return ModuleRetry(10001, refused);
}

INT HostLinkFrameLength(const BYTE* bytes, INT held) {
  if (held < 1) return 0;
  if (bytes[0] != kAt) return -1;
  const BYTE* end = static_cast<const BYTE*>(std::memchr(bytes, kCr, size_t(held)));
  return end ? INT(end - bytes) + 1 : 0;
}

// '@' and the unit's two decimal digits.
INT HostLinkFrameStation(const BYTE* frame, INT length) {
  if (length < 3 || frame[0] != kAt) return -1;
  if (frame[1] < '0' || frame[1] > '9' || frame[2] < '0' || frame[2] > '9') return -1;
  return (frame[1] - '0') * 10 + (frame[2] - '0');
}

namespace {

// The checks: reads of the PLC's status and of its model, headers no request
// of a unit uses; the answer names its header.
constexpr char kCheckHeaders[kHostLinkCheckKinds][3] = {"MS", "MM"};

BYTE FrameXor(const BYTE* bytes, INT count) {
  BYTE x = 0;
  for (INT i = 0; i < count; ++i) x = BYTE(x ^ bytes[i]);
  return x;
}

INT HexDigit(BYTE c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

INT HostLinkBuildCheck(BYTE* frame, WORD station, INT kind) {
  if (kind < 0 || kind >= kHostLinkCheckKinds) return 0;
  TextFrame f;
  f.Byte(kAt).Dec2(BYTE(station)).Text(kCheckHeaders[kind]);
  f.Hex2(f.Xor(0)).Text("*").Byte(kCr);
  // The builder writes into the link's transmit frame.
  const INT length = f.Fits() ? f.Length() : 0;
  if (frame != g_stLinkState.abTransmitFrame) std::memcpy(frame, g_stLinkState.abTransmitFrame, size_t(length));
  return length;
}

// '@', the unit, the header, the end code and whatever the answer carries,
// the two-digit check, '*' and CR.
INT HostLinkCheckKind(const BYTE* frame, INT length) {
  if (length < 11 || frame[0] != kAt || frame[length - 1] != kCr || frame[length - 2] != '*') return kFrameUnsound;
  const INT high = HexDigit(frame[length - 4]), low = HexDigit(frame[length - 3]);
  if (high < 0 || low < 0 || FrameXor(frame, length - 4) != BYTE(high * 16 + low)) return kFrameUnsound;
  for (INT kind = 0; kind < kHostLinkCheckKinds; ++kind)
    if (frame[3] == BYTE(kCheckHeaders[kind][0]) && frame[4] == BYTE(kCheckHeaders[kind][1])) return kind;
  return kFrameSound;
}

BOOL HostLinkModeChange() {
  const PlcRequest refused = Current();
  g_modeChanged = {true, refused.bDeviceType, refused.nAddress, refused.nCount, refused.wStation};

  // The refused write goes back to the head of the command queue with a copy
  // of its values; the mode change goes in front of it.
  const bool write = IsWriteRequest(refused) && refused.bDeviceType < 200;
  const size_t size = write ? WriteDataRing::PieceSize(refused.bAccess, refused.nCount) : 0;
  std::vector<BYTE> values(size);
  if (size && refused.pData) std::memcpy(values.data(), refused.pData, size);
  // Its station's writes waiting aside do not overtake it.
  if (!(write && ParkAheadOfItsStation(refused))) {
    BYTE* area = PlcCommandQueuePut(refused, write ? 2 : 0, 1);
    if (size && area && area != refused.pData) std::memcpy(area, values.data(), size);
  }

  PlcRequest mode;
  mode.nWindow = -1;
  mode.bKind = 1;
  mode.bAccess = 2;
  mode.bTarget = 1;
  mode.bDeviceType = kModeChange;
  mode.wStation = refused.wStation;
  PlcCommandQueuePut(mode, 0, 1);

  const PlcRequest next = TakeNextRequest();
  if (IsEmptyRequest(next)) {
    // Neither could be queued: the refused write is retried as it stands.
    g_modeChanged.active = false;
    return ModuleRetry(10001, IsBitArea(refused.bDeviceType) ? kBitRefused : kWordRefused);
  }
  // The mode change goes as any request does: counted owed, its answer proven.
  SetCurrentRequest(next);
  NewRequestCurrent();
  g_stLinkState.nTimeoutCounter = 0;
  SendCurrentRequest();
  return TRUE;
}
