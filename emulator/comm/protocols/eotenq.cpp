// The EOT-addressed module of PLC type 53: ASCII frames addressed with EOT,
// the station in two digits and a parameter address after '!'. A read is a
// short poll ended by ENQ; a write carries STX, the value (hexadecimal after
// 'H', decimal, or a decimal fraction), ETX and an XOR check, and is answered
// with ACK. Read replies are complete when their second-last byte is ETX.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/digitcodec.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

constexpr INT kReadOverflow = 900;
constexpr INT kShortRead = 902;
constexpr INT kWriteOverflow = 906;
constexpr INT kNotAcknowledged = 908;
constexpr INT kMostValueCharacters = 300;

bool Served(BYTE deviceType) {
  return deviceType == 1 || (deviceType >= 9 && deviceType <= 14);
}
bool Wide(BYTE deviceType) { return deviceType == 10 || deviceType == 11 || deviceType == 13 || deviceType == 14; }

// The main address (four hex digits) and the sub-address (two) of a request.
void AddressOf(BYTE deviceType, INT address, WORD* main, BYTE* sub) {
  const INT unit = Wide(deviceType) ? address / 2 : address;
  const bool paged = deviceType >= 9 && deviceType <= 11;
  *main = WORD(paged ? unit / 64 : unit);
  *sub = BYTE(paged ? unit % 64 : 0);
}

void PutStation(TextFrame& f, WORD station) {
  BYTE digits[2];
  EotEnqStationDigits(BYTE(station), digits);
  f.Byte(digits[0]).Byte(digits[1]);
}

// The value of a word write, after the addresses.
void PutValue(TextFrame& f, const PlcRequest& r) {
  switch (r.bDeviceType) {
    case 9: case 12: {
      char text[8];
      std::snprintf(text, sizeof text, "%u", unsigned(DataWord(r, 0)));
      f.Text(text);
      break;
    }
    case 10: case 13:
      f.Byte('H').Hex4(DataWord(r, 1)).Hex4(DataWord(r, 0));
      break;
    default: {
      const DWORD bits = DWORD(DataWord(r, 0)) | DWORD(DataWord(r, 1)) << 16;
      float value = 0;
      std::memcpy(&value, &bits, 4);
      char text[64];
      EotEnqFormatFloat(value, text, INT(sizeof text));
      f.Text(text);
      break;
    }
  }
}

// The hex digits of `n` words at `at`, when the reply holds them before its ETX.
bool HexWords(INT at, INT n, INT end, WORD* words) {
  if (at + 4 * n > end) return false;
  DecodeHexWordsHighFirst(Held() + at, n, words);
  return true;
}

// Decimal text from `at` up to `end` as a 16-bit value; a leading '-' negates.
WORD DecimalWord(INT at, INT end) {
  const BYTE* h = Held();
  bool negative = false;
  if (at < end && h[at] == '-') {
    negative = true;
    ++at;
  }
  DWORD value = 0;
  for (; at < end && h[at] >= '0' && h[at] <= '9'; ++at) value = value * 10 + DWORD(h[at] - '0');
  return WORD(negative ? 0u - value : value);
}

INT DeliverWords(const WORD* words, INT n) {
  std::memcpy(GetReplyDataBuffer(0), words, size_t(n) * 2);
  SetReplyWordCount(n);
  return 1;
}

INT ParseRead(const PlcRequest& r) {
  const BYTE* h = Held();
  const INT n = HeldLength();
  if (n < 2 || h[n - 2] != kEtx) return 0;
  const INT end = n - 2;
  WORD words[2] = {};
  switch (r.bDeviceType) {
    case 1:
      if (!HexWords(9, 1, end, words)) return ModuleRetry(10001, kShortRead);
      return DeliverWords(words, 1);
    case 9: case 12:
      if (end <= 8) return ModuleRetry(10001, kShortRead);
      if (h[8] == 'H') {
        if (!HexWords(9, 1, end, words)) return ModuleRetry(10001, kShortRead);
      } else {
        words[0] = DecimalWord(8, end);
      }
      return DeliverWords(words, 1);
    case 10: case 13: {
      WORD pair[2];
      if (!HexWords(9, 2, end, pair)) return ModuleRetry(10001, kShortRead);
      words[0] = pair[1];
      words[1] = pair[0];
      return DeliverWords(words, 2);
    }
    default: {
      if (end <= 8) return ModuleRetry(10001, kShortRead);
      const float value = EotEnqParseFloat(h + 8, end - 8);
      std::memcpy(words, &value, 4);
      return DeliverWords(words, 2);
    }
  }
}

}  // namespace

void EotEnqStationDigits(BYTE station, BYTE* out) {
  const INT tens = station / 10;
  out[0] = BYTE(tens <= 9 ? '0' + tens : 'A' + tens - 10);
  out[1] = BYTE('0' + station % 10);
}

void EotEnqHexWord(WORD value, BYTE* out) { WordToHex4(value, out); }

INT EotEnqFormatFloat(float value, char* out, INT capacity) {
  if (!out || capacity <= 0) return 0;
  INT n = std::snprintf(out, size_t(capacity), "%f", double(value));
  n = std::clamp(n, 0, capacity - 1);
  // Trailing zeros go; the decimal point stays.
  if (std::memchr(out, '.', size_t(n)))
    while (n > 0 && out[n - 1] == '0') --n;
  out[n] = '\0';
  return n;
}

float EotEnqParseFloat(const BYTE* text, INT length) {
  double whole = 0, fraction = 0, scale = 0.1;
  bool negative = false, after = false;
  const INT n = std::min(length, kMostValueCharacters);
  for (INT i = 0; i < n && text[i] != kEtx; ++i) {
    const BYTE c = text[i];
    if (c == '-') {
      negative = true;
    } else if (c == '+') {
    } else if (c == '.') {
      after = true;
    } else if (c >= '0') {
      // A character above '9' counts as its code minus 55, as hex letters do.
      const INT digit = c <= '9' ? c - '0' : c - 55;
      if (after) {
        fraction += digit * scale;
        scale /= 10;
      } else {
        whole = whole * 10 + digit;
      }
    }
  }
  const double value = whole + fraction;
  return float(negative ? -value : value);
}

void EotEnqInit() {
  for (INT type : {1, 9, 12}) g_stLinkState.anMaxReadWords[type] = g_stLinkState.anMaxWriteWords[type] = 1;
  for (INT type : {10, 11, 13, 14}) g_stLinkState.anMaxReadWords[type] = g_stLinkState.anMaxWriteWords[type] = 2;
}

BOOL EotEnqSendRequest() {
  const PlcRequest& r = Current();
  if (!Served(r.bDeviceType)) return TRUE;
  const bool write = IsWriteRequest(r);
  const bool bitWrite = write && r.bAccess == 0;
  // Bit writes go to the bit device only, as the word that holds the bit.
  if (bitWrite != (write && r.bDeviceType == 1) || r.nAddress < 0) return TRUE;
  WORD main = 0;
  BYTE sub = 0;
  AddressOf(r.bDeviceType, r.nAddress, &main, &sub);
  TextFrame f;
  f.Byte(kEot);
  PutStation(f, r.wStation);
  if (!write) {
    f.Byte('!').Hex4(main).Hex2(sub).Byte(kEnq);
    return f.Transmit(false, GetPortMode() == 2);
  }
  f.Byte(kStx);
  const INT from = f.Length();
  f.Byte('!').Hex4(main).Hex2(sub);
  if (bitWrite) {
    const INT bit = r.nCount & 15;
    const WORD held = GetBitWordValue(0);
    f.Byte('H').Hex4(WORD(FirstDataByte(r) ? held | (1u << bit) : held & ~(1u << bit)));
  } else {
    PutValue(f, r);
  }
  f.Byte(kEtx);
  f.Byte(f.Xor(from));
  return f.Transmit(true, GetPortMode() == 2);
}

INT EotEnqParseReply(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE state = g_stLinkState.bState;
  if ((state != LINK_READ && state != LINK_WRITE) || !Served(r.bDeviceType)) return 0;
  if (state == LINK_READ) {
    if (!ModuleAppend(bytes, length, kReadOverflow)) return 0;
    return ParseRead(r);
  }
  if (!ModuleAppend(bytes, length, kWriteOverflow)) return 0;
  if (HeldLength() < 1) return 0;
  if (Held()[0] != kAck) return ModuleRetry(10001, kNotAcknowledged);
  if (r.bAccess == 0) {
    // The written bit also goes into the word the object holds.
    const INT bit = r.nCount & 15;
    WORD fallback = 0;
    WORD* held = GetBitWordPointer(&fallback);
    *held = WORD(FirstDataByte(r) ? *held | (1u << bit) : *held & ~(1u << bit));
    ModuleDeliverBitWrite();
    return 1;
  }
  ModuleDeliverWrittenWords();
  return 1;
}
