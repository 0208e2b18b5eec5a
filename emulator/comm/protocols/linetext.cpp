// The line-text module of PLC type 47: a request is one line of text ended by
// CR; a read is answered by one CR-ended line per value and a write by
// silence (any text within 100 ms is an error). Bits travel as '0'/'1' lines,
// values as decimal text, floating values with a decimal point.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/plcconnection.h"

namespace {

constexpr BYTE kClientRole = 2;
constexpr INT kSilenceMs = 100;
constexpr INT kOverflow = 104;
constexpr INT kBadLine = 102;
constexpr INT kWriteAnswered = 103;
constexpr INT kMostCharacters = 300;

enum class Value { Bits, Word, Dword, Float, Word4 };

struct Device {
  char letter = 0;
  Value value = Value::Word;
};

// The command letter and value kind of a device type; letter 0 when the
// module does not serve it.
Device DeviceOf(BYTE deviceType) {
  static const Value kinds[4] = {Value::Word, Value::Dword, Value::Float, Value::Word4};
  if (deviceType == 1) return {'M', Value::Bits};
  if (deviceType >= 9 && deviceType <= 12) return {'P', kinds[deviceType - 9]};
  if (deviceType >= 13 && deviceType <= 16) return {'Q', kinds[deviceType - 13]};
  return {};
}

bool Wide(Value v) { return v == Value::Dword || v == Value::Float; }

struct State {
  INT nLines = 0;
  INT nExpectedValues = 0;
  INT nWriteWait = 0;   // 0 idle, else milliseconds since a write (from 1)
  bool bSilence = false;
};
State g_state;

void Decimal(TextFrame& f, DWORD value) {
  char text[16];
  LineTextFormatUnsigned(value, text);
  f.Text(text);
}

DWORD DataDword(const PlcRequest& r, INT i) {
  return DWORD(DataWord(r, 2 * i)) | (DWORD(DataWord(r, 2 * i + 1)) << 16);
}

// The held lines, one after the other, each ended by a zero byte; a line is
// read up to its first 300 characters.
class Lines {
 public:
  const char* Next() {
    INT n = 0;
    while (m_at < HeldLength() && Held()[m_at] != 0) {
      if (n < kMostCharacters) m_line[n++] = char(Held()[m_at]);
      ++m_at;
    }
    ++m_at;
    m_line[n] = 0;
    return m_line;
  }

 private:
  INT m_at = 0;
  char m_line[kMostCharacters + 1] = {};
};

INT CompleteRead(const PlcRequest& r, const Device& d) {
  const INT words = std::min(RequestWords(r), kReplyDataWords);
  BYTE* out = GetReplyDataBuffer(0);
  std::memset(out, 0, size_t(words) * 2);
  Lines lines;
  if (d.value == Value::Bits) {
    // Only a line's first character counts.
    for (INT i = 0; i < 2 * words; ++i) {
      char firsts[8][2] = {};
      const char* eight[8];
      for (INT k = 0; k < 8; ++k) {
        firsts[k][0] = lines.Next()[0];
        eight[k] = firsts[k];
      }
      out[i] = LineTextPackBits(eight, 8);
    }
  } else if (Wide(d.value)) {
    // Each value fills two words, the low word first.
    for (INT i = 0; i < g_state.nExpectedValues && 2 * i < words; ++i) {
      DWORD value = 0;
      if (d.value == Value::Float) {
        float f = 0;
        if (!LineTextParseFloat(lines.Next(), &f)) return ModuleRetry(10001, kBadLine);
        std::memcpy(&value, &f, 4);
      } else {
        value = DWORD(LineTextParseLong(lines.Next()));
      }
      const WORD pair[2] = {WORD(value), WORD(value >> 16)};
      std::memcpy(out + 4 * i, pair, size_t(std::min(4, 2 * (words - 2 * i))));
    }
  } else {
    for (INT i = 0; i < words; ++i) {
      const WORD w = WORD(LineTextParseWord(lines.Next()));
      std::memcpy(out + 2 * i, &w, 2);
    }
  }
  SetReplyWordCount(words);
  return 1;
}

INT CompleteWrite(const PlcRequest& r, const Device& d) {
  g_state.bSilence = false;
  g_state.nWriteWait = 0;
  // Silence, or an empty first line, is the PLC's yes.
  if (HeldLength() > 0 && Held()[0] != 0) return ModuleRetry(10001, kWriteAnswered);
  return d.value == Value::Bits ? DeliverBitEcho() : DeliverWordEcho();
}

}  // namespace

INT LineTextFormatUnsigned(DWORD value, char* out) { return std::snprintf(out, 11, "%u", unsigned(value)); }

INT LineTextFormatWord(WORD value, char* out) { return std::snprintf(out, 6, "%04u", unsigned(value % 100000u)); }

INT LineTextFormatFloat(float value, char* out, INT size) {
  const INT n = std::snprintf(out, size_t(std::max(size, 0)), "%f", double(value));
  return std::min(n, size - 1);
}

namespace {

// Spaces, tabs and line feeds around a value are not part of it.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

bool LineTextParseFloat(const char* text, float* value) {
  const char* end = text + strnlen(text, size_t(kMostCharacters));
  while (text < end && Blank(*text)) ++text;
  while (end > text && Blank(end[-1])) --end;
  const bool negative = text < end && *text == '-';
  if (negative) ++text;
  double v = 0, scale = 0;
  bool digits = false;
  for (; text < end; ++text) {
    if (*text == '.' && scale == 0) {
      scale = 0.1;
    } else if (*text >= '0' && *text <= '9') {
      digits = true;
      if (scale == 0) {
        v = v * 10 + (*text - '0');
      } else {
        v += (*text - '0') * scale;
        scale /= 10;
      }
    } else {
      return false;   // letters and other characters are no number
    }
  }
  if (!digits) return false;
  *value = float(negative ? -v : v);
  return true;
}

long LineTextParseLong(const char* text) {
  const char* end = text + strnlen(text, size_t(kMostCharacters));
  while (text < end && Blank(*text)) ++text;
  const bool negative = text < end && *text == '-';
  if (negative || (text < end && *text == '+')) ++text;
  unsigned long v = 0;
  for (; text < end && *text >= '0' && *text <= '9'; ++text) v = v * 10 + unsigned(*text - '0');
  const DWORD low = DWORD(v);
  return long(int32_t(negative ? 0u - low : low));
}

SHORT LineTextParseWord(const char* text) { return SHORT(LineTextParseLong(text)); }

BYTE LineTextPackBits(const char* const* lines, INT count) {
  BYTE bits = 0;
  for (INT i = 0; i < count && i < 8; ++i)
    if (lines[i][0] != '0') bits = BYTE(bits | (1u << i));
  return bits;
}

void LineTextInit() {
  g_state = State{};
  if (GetNetworkRole() != kClientRole) g_nByteWiseReceive = 1;
}

BOOL LineTextSendRequest() {
  const PlcRequest& r = Current();
  const Device d = DeviceOf(r.bDeviceType);
  if (!d.letter) return TRUE;
  const bool write = IsWriteRequest(r);
  if (write && d.value != Value::Bits && r.bAccess == 0) return TRUE;   // bit writes reach only M
  g_state.nLines = 0;
  const char letter[2] = {d.letter, 0};
  const bool bits = d.value == Value::Bits;
  // The numbers go out as 32-bit unsigned decimals.
  const DWORD address = FrameAddress(r.nAddress);
  const DWORD first = bits ? 16 * address : Wide(d.value) ? DWORD(r.nAddress / 2) : address;
  const INT n = bits ? 16 * r.nCount : Wide(d.value) ? r.nCount / 2 : r.nCount;
  TextFrame f;
  if (!write) {
    if (n <= 0) return TRUE;
    f.Text(letter);
    Decimal(f, first);
    if (n > 1) {
      f.Text("..");
      Decimal(f, first + n - 1);
    }
    g_state.nExpectedValues = n;
  } else if (bits) {
    f.Text("M");
    Decimal(f, 16 * address + (r.nCount & 15));
    f.Text(FirstDataByte(r) ? "=1" : "=0");
  } else {
    for (INT i = 0; i < n && f.Fits(); ++i) {
      char value[64];
      switch (d.value) {
        case Value::Word: LineTextFormatUnsigned(DataWord(r, i), value); break;
        case Value::Word4: LineTextFormatWord(DataWord(r, i), value); break;
        case Value::Dword: LineTextFormatUnsigned(DataDword(r, i), value); break;
        default: {
          float v = 0;
          const DWORD raw = DataDword(r, i);
          std::memcpy(&v, &raw, 4);
          LineTextFormatFloat(v, value, INT(sizeof value));
          break;
        }
      }
      f.Text(letter);
      Decimal(f, first + i);
      f.Text("=").Text(value);
    }
  }
  f.Byte(kCr);
  if (!f.Fits()) return TRUE;
  f.Transmit(write);
  if (write) {
    g_state.nWriteWait = 1;
    g_state.bSilence = false;
  }
  return TRUE;
}

void LineTextTick() {
  if (g_state.nWriteWait <= 0) return;
  if (++g_state.nWriteWait <= kSilenceMs) return;
  g_state.bSilence = true;
  g_state.nWriteWait = 0;
  ReceivePlcReply(nullptr, 0);
  g_state.bSilence = false;
}

INT LineTextParseReply(const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = Current();
  const Device d = DeviceOf(r.bDeviceType);
  if (!d.letter || length < 0 || (length > 0 && !bytes)) return 0;
  if (s.bState == LINK_WRITE && g_state.bSilence) return CompleteWrite(r, d);
  if (s.bState != LINK_READ && s.bState != LINK_WRITE) return 0;
  for (INT i = 0; i < length; ++i) {
    if (bytes[i] == kCr && s.nReceivedLength == 0) continue;
    if (s.nReceivedLength + 1 > kReceiveFrameSize) return ModuleRetry(10001, kOverflow);
    if (bytes[i] == kCr) ++g_state.nLines;
    s.abReceiveFrame[s.nReceivedLength++] = bytes[i] == kCr ? 0 : bytes[i];
  }
  // A write is judged once the PLC has kept silent for its time.
  if (s.bState == LINK_WRITE || g_state.nLines < g_state.nExpectedValues) return 0;
  return CompleteRead(r, d);
}
