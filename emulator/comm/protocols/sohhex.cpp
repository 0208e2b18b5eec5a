// The SOH hex module of PLC type 43: SOH, the station as one hex digit, a
// two-character command, STX, data as hex digits, ETX and a two-digit sum.
// Every read fetches one 32-bit value; timer and counter values are corrected
// by offsets the panel keeps in its local memory.
#include <algorithm>
#include <cstdint>

#include "emulator/comm/bitword.h"
#include "emulator/comm/digitcodec.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/kernelservices.h"

namespace {

constexpr BYTE kSoh = 0x01;
constexpr INT kReadRequestWords = 2;
constexpr INT kReadReplyLength = 14;
constexpr INT kWriteReplyLength = 6;
constexpr INT kHighestStation = 15;      // one hex digit

constexpr INT kNoCorrectionBit = 9070;
constexpr INT kCounterHighDigitsBit = 9071;
constexpr INT kCorrectionWords = 9110;   // local double words: + address (10), + address + 4 (9)

constexpr INT kBadReply = 10001;
constexpr INT kBadSum = 10003;
constexpr INT kNotSupported = 10035;
constexpr INT kReadWithoutStx = 101;
constexpr INT kBitWriteRefused = 102;
constexpr INT kWordWriteRefused = 103;
constexpr INT kOverflow = 104;

constexpr BYTE kTimers = 9;
constexpr BYTE kCounters = 10;
constexpr BYTE kWritableBits = 3;

struct Device {
  const char* read = nullptr;     // command; null: not served
  const char* write = nullptr;    // null: a write is refused
  BYTE fixedAddress = 0;          // bit devices: the address digits of every read
};

const Device* DeviceOf(BYTE type) {
  static const Device kDevices[11] = {{},
                                     {"12", nullptr, 0x00},
                                     {"12", nullptr, 0x40},
                                     {"12", "92", 0x60},
                                     {"12", nullptr, 0x80},
                                     {"12", nullptr, 0xC0},
                                     {},
                                     {},
                                     {},
                                     {"6E", "BA", 0},
                                     {"6D", "B9", 0}};
  if (type > 10 || !kDevices[type].read) return nullptr;
  return &kDevices[type];
}

bool IsWordDevice(BYTE type) { return type == kTimers || type == kCounters; }

// The address digits of a timer or counter: address / 2 + 1, modulo 256.
BYTE WordAddress(const PlcRequest& r) { return BYTE(r.nAddress / 2 + 1); }

// The offset the panel adds to a timer or counter value it reads (and takes
// off a value it writes); 0 when local bit 9070 is set or the offset would lie
// outside local memory.
DWORD Correction(const PlcRequest& r) {
  if (LocalGetBit(kNoCorrectionBit)) return 0;
  const int64_t at = int64_t(kCorrectionWords) + r.nAddress + (r.bDeviceType == kTimers ? 4 : 0);
  if (at < 0 || at > kLocalWordCount - 2) return 0;
  return LocalReadDword(INT(at));
}

TextFrame& Hex32(TextFrame& f, DWORD value) { return f.Hex4(WORD(value >> 16)).Hex4(WORD(value)); }

DWORD RequestDword(const PlcRequest& r) { return DWORD(DataWord(r, 0)) | (DWORD(DataWord(r, 1)) << 16); }

// Device type 3: the 32-bit value of the writing object with the request's
// bit changed; false when the bit lies outside the value.
bool BitPairValue(const PlcRequest& r, DWORD* value) {
  const int64_t bit = int64_t(16) * r.nAddress + r.nCount;
  if (bit < 0 || bit >= 32) return false;
  WORD fallback[2] = {0, 0};
  const WORD* pair = GetBitPairPointer(fallback);
  DWORD v = DWORD(pair[0]) | (DWORD(pair[1]) << 16);
  const DWORD mask = DWORD(1) << bit;
  v = FirstDataByte(r) ? (v | mask) : (v & ~mask);
  *value = v;
  return true;
}

// SOH, the station digit, the command and STX.
TextFrame& Open(TextFrame& f, const PlcRequest& r, const char* command) {
  return f.Byte(kSoh).Byte(NibbleToHex(BYTE(r.wStation))).Text(command).Byte(kStx);
}

BOOL Close(TextFrame& f, bool write) {
  f.Byte(kEtx);
  f.Hex2(f.Sum(1));
  return f.Transmit(write);
}

BOOL SendWrite(PlcRequest& r, const Device& d) {
  if (!d.write) {
    // Nothing in this PLC takes the write: it ends now, without a reply to wait for.
    RaiseSystemMessage(kNotSupported, 0);
    return TRUE;
  }
  TextFrame f;
  Open(f, r, d.write);
  if (r.bDeviceType == kWritableBits) {
    DWORD value = 0;
    if (!BitPairValue(r, &value)) {
      RaiseSystemMessage(kNotSupported, 0);
      return TRUE;
    }
    Hex32(f.Text("60"), value);
    r.nAddress = 0;
  } else {
    f.Hex2(WordAddress(r));
    const INT digitsAt = f.Length();
    Hex32(f, RequestDword(r) - Correction(r));
    if (r.bDeviceType == kCounters) {
      // The counter's first two digits are fixed: 03, or 00 with local bit 9071 set.
      g_stLinkState.abTransmitFrame[digitsAt] = '0';
      g_stLinkState.abTransmitFrame[digitsAt + 1] = LocalGetBit(kCounterHighDigitsBit) ? '0' : '3';
    }
  }
  g_stModuleState.nExpectedReplyLength = kWriteReplyLength;
  return Close(f, true);
}

}  // namespace

void SohHexInit() {
  for (BYTE type : {1, 2, 3, 4, 5, 9, 10}) g_stLinkState.anMaxReadWords[type] = kReadRequestWords;
}

BOOL SohHexSend() {
  PlcRequest& r = g_stLinkState.stCurrent;
  const Device* d = DeviceOf(r.bDeviceType);
  // The station goes out as one hex digit: a station above 15 cannot be addressed.
  if (!d || r.wStation > kHighestStation) return TRUE;
  if (IsWriteRequest(r)) return SendWrite(r, *d);
  r.nCount = kReadRequestWords;
  TextFrame f;
  Open(f, r, d->read).Hex2(IsWordDevice(r.bDeviceType) ? WordAddress(r) : d->fixedAddress);
  g_stModuleState.nExpectedReplyLength = kReadReplyLength;
  return Close(f, false);
}

INT SohHexReceive(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const Device* d = DeviceOf(r.bDeviceType);
  const BYTE state = g_stLinkState.bState;
  if (!d || (state != LINK_READ && state != LINK_WRITE)) return 0;
  if (!ModuleAppend(bytes, length, kOverflow)) return 0;
  BYTE sum = 0;
  if (state == LINK_READ) {
    if (HeldLength() < kReadReplyLength) return 0;
    if (Held()[0] != kStx) return ModuleRetry(kBadReply, kReadWithoutStx);
    if (!HeldHexByte(12, &sum) || HeldSum(1, 11) != sum) return ModuleRetry(kBadSum, 0);
    DWORD value = DWORD(Hex4ToWord(Held() + 3)) << 16 | Hex4ToWord(Held() + 7);
    if (IsWordDevice(r.bDeviceType)) value += Correction(r);
    const WORD words[2] = {WORD(value), WORD(value >> 16)};
    std::copy(words, words + 2, reinterpret_cast<WORD*>(GetReplyDataBuffer(0)));
    SetReplyWordCount(2);
    return 1;
  }
  if (!d->write) return 0;
  if (HeldLength() < kWriteReplyLength) return 0;
  if (!HeldHexByte(4, &sum) || HeldSum(1, 3) != sum) return ModuleRetry(kBadSum, 0);
  const bool bits = r.bDeviceType == kWritableBits;
  if (Held()[0] != kStx || Held()[2] != 'A') return ModuleRetry(kBadReply, bits ? kBitWriteRefused : kWordWriteRefused);
  return bits ? DeliverBitEcho() : DeliverWordEcho();
}
