// The memory-map module of PLC types 9 and 30 to 33: byte-coded frames that
// read and write the PLC's memory by absolute byte addresses (command byte, a
// 16-bit length, 0xFF, an operation code, a 24-bit address, a count or a bit
// mask, data and an 8-bit sum). The variant recorded at init picks the
// command byte and the memory map; every request is preceded by the panel
// link's command 0x0B.
#include <algorithm>

#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"

namespace {

constexpr WORD kBaseType = 9;
constexpr DWORD kDeviceBaseParameter = 212;   // u16: moves the base of device type 13
constexpr BYTE kReadOperation = 2;
constexpr BYTE kWordWriteOperation = 4;
constexpr BYTE kBitWriteOperation = 6;

constexpr INT kBadReply = 10001;
constexpr INT kBadSum = 10003;
constexpr INT kReadWrongOperation = 500;
constexpr INT kReadOverflow = 501;
constexpr INT kReadTooLong = 502;
constexpr INT kReadSumMismatch = 402;
constexpr INT kWriteOverflow = 503;
constexpr INT kWriteWrongOperation = 504;

bool IsBitDevice(BYTE type) { return type == 1 || type == 2 || type == 3 || type == 6 || type == 7; }

// Variants 0 and 1 keep two bytes per 8 bits of a bit device, 3 and 4 one.
bool WideBits(INT variant) { return variant == 0 || variant == 1; }

BYTE CommandByte(INT variant) { return variant == 1 ? 0xA2 : variant == 0 ? 0xA3 : 0xA4; }

// The byte address of a device type's first unit in this variant; false for
// a device type the variant has no base for (and for an unknown variant).
bool DeviceBase(BYTE type, INT variant, DWORD* base) {
  struct Row {
    BYTE type;
    DWORD narrow;   // variants 0 and 1
    DWORD v3;       // 0: none
    DWORD v4;
  };
  static constexpr Row kRows[] = {
      {1, 0x8000, 0x90000, 0x80000}, {2, 0x8200, 0x90800, 0x80400}, {3, 0x8400, 0x90C00, 0x80800},
      {6, 0x8600, 0, 0x80C00},       {7, 0x8700, 0, 0x80E00},       {9, 0x9800, 0x9A800, 0x87000},
      {10, 0x9A00, 0x92000, 0x81800}, {11, 0x8800, 0x96800, 0x84000}, {12, 0x9000, 0, 0x82000}};
  if (variant != 0 && variant != 1 && variant != 3 && variant != 4) return false;
  if (type == 13) {
    if (variant == 3) return false;
    const DWORD top = variant == 1 ? 0x28000 : 0x30000;
    *base = top - 2048 * DWORD(SystemParameterWord(kDeviceBaseParameter));
    return true;
  }
  for (const Row& row : kRows) {
    if (row.type != type) continue;
    const DWORD b = WideBits(variant) ? row.narrow : variant == 3 ? row.v3 : row.v4;
    if (b == 0) return false;
    *base = b;
    return true;
  }
  return false;
}

// Bytes one 16-bit word of the device takes in the PLC's memory.
DWORD UnitBytes(BYTE type, INT variant) { return IsBitDevice(type) && WideBits(variant) ? 4 : 2; }

TextFrame& Address24(TextFrame& f, DWORD address) {
  return f.Byte(BYTE(address)).Byte(BYTE(address >> 8)).Byte(BYTE(address >> 16));
}

// Builds the request in TxFrame; false when nothing is to be sent.
bool Build(const PlcRequest& r, INT variant, TextFrame& f) {
  DWORD base = 0;
  if (!DeviceBase(r.bDeviceType, variant, &base)) return false;
  const bool bits = IsBitDevice(r.bDeviceType);
  const DWORD address = base + UnitBytes(r.bDeviceType, variant) * DWORD(r.nAddress);
  f.Byte(CommandByte(variant));
  if (!IsWriteRequest(r)) {
    const INT bytes = INT(UnitBytes(r.bDeviceType, variant)) * r.nCount;
    // The byte count is one byte.
    if (r.nCount < 0 || bytes > 0xFF) return false;
    Address24(f.Byte(7).Byte(0).Byte(0xFF).Byte(kReadOperation), address).Byte(BYTE(bytes));
  } else if (bits) {
    const INT bit = r.nCount & 15;
    DWORD at = WideBits(variant) ? address + 2 * DWORD(bit / 8) : address + DWORD(bit / 8);
    if (variant == 0 && r.bDeviceType == 1) ++at;
    bool set = FirstDataByte(r) != 0;
    if (variant == 1 && r.bDeviceType == 1) set = !set;
    const BYTE mask = BYTE(1u << (bit % 8));
    Address24(f.Byte(9).Byte(0).Byte(0xFF).Byte(kBitWriteOperation).Byte(1).Byte(set ? 0 : 1), at)
        .Byte(set ? mask : BYTE(~mask));
  } else {
    const INT n = r.nCount;
    if (n < 1 || 2 * n > 0xFF || !r.pData) return false;
    const WORD length = WORD(2 * n + 7);
    Address24(f.Byte(BYTE(length)).Byte(BYTE(length >> 8)).Byte(0xFF).Byte(kWordWriteOperation), address)
        .Byte(BYTE(2 * n));
    for (INT i = 0; i < 2 * n; ++i) f.Byte(r.pData[i]);
  }
  f.Byte(f.Sum(1));
  return f.Fits();
}

// A read reply's data as the objects take it: 2n bytes from offset 4, or, for
// bit devices kept two bytes per 8 bits, every second byte (device type 1
// folding its pair of bytes into one).
INT DeliverRead(const PlcRequest& r, INT variant, INT frameLength) {
  const INT n = std::min(RequestWords(r), kReplyDataWords);
  const BYTE* in = Held() + 4;
  BYTE* out = GetReplyDataBuffer(0);
  const bool spread = IsBitDevice(r.bDeviceType) && WideBits(variant);
  // The data must lie before the sum byte.
  if (4 + (spread ? 4 : 2) * n > frameLength - 1) return ModuleRetry(kBadReply, kReadWrongOperation);
  for (INT i = 0; i < 2 * n; ++i) {
    if (!spread) out[i] = in[i];
    else if (r.bDeviceType != 1) out[i] = in[2 * i];
    else if (variant == 0) out[i] = BYTE(in[2 * i + 1] | BYTE(~in[2 * i]));
    else out[i] = BYTE(~in[2 * i]);
  }
  SetReplyWordCount(n);
  return 1;
}

}  // namespace

void MemoryMapInit() {
  INT variant = 0;
  switch (SystemParameterWord(hmi::sysparam::kPlcType)) {
    case 30: variant = 1; break;
    case 32: variant = 3; break;
    case 33: variant = 4; break;
    default: variant = 0; break;   // 9 and 31
  }
  g_stModuleState.nMemoryMapVariant = variant;
  SetSystemParameterWord(hmi::sysparam::kPlcType, kBaseType);
}

BOOL MemoryMapSend() {
  const PlcRequest& r = Current();
  TextFrame f;
  if (!Build(r, g_stModuleState.nMemoryMapVariant, f)) return TRUE;
  if (CPanelLink* link = PanelLink()) link->SendCommand0B();
  return f.Transmit(IsWriteRequest(r));
}

INT MemoryMapReceive(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const INT variant = g_stModuleState.nMemoryMapVariant;
  DWORD base = 0;
  if (!DeviceBase(r.bDeviceType, variant, &base)) return 0;
  const BYTE state = g_stLinkState.bState;
  if (state == LINK_WRITE) {
    if (!ModuleAppend(bytes, length, kWriteOverflow)) return 0;
    if (HeldLength() < 5) return 0;
    const bool bits = IsBitDevice(r.bDeviceType);
    if (Held()[3] != (bits ? kBitWriteOperation : kWordWriteOperation)) return ModuleRetry(kBadReply, kWriteWrongOperation);
    if (bits) ModuleDeliverBitWrite();
    else ModuleDeliverWrittenWords();
    return 1;
  }
  if (state != LINK_READ) return 0;
  if (!ModuleAppend(bytes, length, kReadOverflow)) return 0;
  if (HeldLength() < 2) return 0;
  const INT frameLength = INT(Held()[0] | (Held()[1] << 8)) + 2;
  if (frameLength > kReceiveFrameSize) return ModuleRetry(kBadReply, kReadTooLong);
  if (HeldLength() < frameLength) return 0;
  // The operation echo at byte 3 must lie inside the frame, before its sum.
  if (frameLength < 5 || Held()[3] != kReadOperation) return ModuleRetry(kBadReply, kReadWrongOperation);
  if (HeldSum(0, frameLength - 2) != Held()[frameLength - 1]) return ModuleRetry(kBadSum, kReadSumMismatch);
  return DeliverRead(r, variant, frameLength);
}
