/*
 * Turns request values into text in the link's transmit frame and received text back into reply
 * words. Every put of the builder claims its space through Room, so the first put that does not
 * fit also stops the send in Transmit. On the receive side the Deliver functions fill the reply
 * buffer from its start and then set the word count; those that decode text check the held length
 * first and return 0 with the reply untouched. Both sides work on the one global link state.
 */
#include "emulator/comm/protocols/charframe.h"

#include <algorithm>
#include <cstring>

#include "emulator/comm/protocols/protocolmodule.h"

void ByteToHexPair(BYTE value, BYTE* out) { ByteToHex2(value, out); }
BYTE HexPairToByte(const BYTE* in) { return HexToByte(in); }
// The pair order is low byte first: the characters "3412" give 0x1234.
WORD HexQuadToWord(const BYTE* in) { return WORD(HexToByte(in) | (HexToByte(in + 2) << 8)); }
WORD Hex4ToWordSwapped(const BYTE* in) { return HexQuadToWord(in); }
void EncodeHexByte(BYTE value, BYTE* out) { ByteToHex2(value, out); }
void EncodeHexByteSigned(INT value, BYTE* out) { ByteToHex2(BYTE(value & 0xFF), out); }
BYTE DecodeHexByte(const BYTE* in) { return HexToByte(in); }

// Bits 24 to 31 are dropped; 0x123456 goes out as "563412".
void EncodeHex24LowFirst(DWORD value, BYTE* out) {
  for (INT i = 0; i < 3; ++i) ByteToHex2(BYTE(value >> (8 * i)), out + 2 * i);
}

void EncodeDecimal4(WORD value, BYTE* out) { WordToDec4(value, out); }

void EncodeDecimal3Hex1(WORD value, BYTE nibble, BYTE* out) {
  WordToDec3(value, out);
  out[3] = NibbleToHex(nibble);
}

void EncodeDecimal4Hex2(WORD value, BYTE byte, BYTE* out) {
  WordToDec4(value, out);
  ByteToHex2(byte, out + 4);
}

void EncodeHexWordsHighFirst(const WORD* words, INT n, BYTE* out) {
  for (INT i = 0; i < n; ++i) WordToHex4(words[i], out + 4 * i);
}

void EncodeHexWordsLowFirst(const WORD* words, INT n, BYTE* out) {
  for (INT i = 0; i < n; ++i) {
    ByteToHex2(BYTE(words[i]), out + 4 * i);
    ByteToHex2(BYTE(words[i] >> 8), out + 4 * i + 2);
  }
}

void DecodeHexWordsHighFirst(const BYTE* in, INT n, WORD* out) {
  for (INT i = 0; i < n; ++i) out[i] = Hex4ToWord(in + 4 * i);
}

void DecodeHexWordsLowFirst(const BYTE* in, INT n, WORD* out) {
  for (INT i = 0; i < n; ++i) out[i] = HexQuadToWord(in + 4 * i);
}

// Building starts at byte 0 of the shared transmit frame, so a second builder overwrites what the
// first one put there.
TextFrame::TextFrame() : m_frame(g_stLinkState.abTransmitFrame) {}

// Reserves n bytes whole or not at all, so a field is never cut in half. The overflow mark stays
// set: after one put has failed, a shorter one that would still fit is refused too, which keeps a
// frame with a gap from being sent.
BYTE* TextFrame::Room(INT n) {
  if (m_overflow || m_length + n > kTransmitFrameSize) {
    m_overflow = true;
    return nullptr;
  }
  BYTE* at = m_frame + m_length;
  m_length += n;
  return at;
}

TextFrame& TextFrame::Byte(BYTE value) {
  if (BYTE* at = Room(1)) *at = value;
  return *this;
}

TextFrame& TextFrame::Text(const char* text) {
  const INT n = INT(std::strlen(text));
  if (BYTE* at = Room(n)) std::memcpy(at, text, size_t(n));
  return *this;
}

TextFrame& TextFrame::Hex2(BYTE value) {
  if (BYTE* at = Room(2)) ByteToHex2(value, at);
  return *this;
}

TextFrame& TextFrame::Hex4(WORD value) {
  if (BYTE* at = Room(4)) WordToHex4(value, at);
  return *this;
}

TextFrame& TextFrame::Hex4LowFirst(WORD value) {
  if (BYTE* at = Room(4)) EncodeHexWordsLowFirst(&value, 1, at);
  return *this;
}

TextFrame& TextFrame::Dec2(BYTE value) {
  if (BYTE* at = Room(2)) ByteToDec2(value, at);
  return *this;
}

TextFrame& TextFrame::Dec3(WORD value) {
  if (BYTE* at = Room(3)) WordToDec3(value, at);
  return *this;
}

TextFrame& TextFrame::Dec4(WORD value) {
  if (BYTE* at = Room(4)) WordToDec4(value, at);
  return *this;
}

TextFrame& TextFrame::Dec5(WORD value) {
  if (BYTE* at = Room(5)) WordToDec5(value, at);
  return *this;
}

// Takes the tail of the four-digit text: 1234 with 2 digits puts "34". A digit count outside 0 to
// 4 is clamped, and 0 puts nothing.
TextFrame& TextFrame::LastDigits(WORD value, INT digits) {
  BYTE four[4];
  WordToDec4(value, four);
  digits = std::clamp(digits, 0, 4);
  if (BYTE* at = Room(digits)) std::memcpy(at, four + 4 - digits, size_t(digits));
  return *this;
}

// Covers only what has been put so far, so it must be taken before the check characters themselves
// are added.
BYTE TextFrame::Sum(INT from) const {
  BYTE sum = 0;
  for (INT i = std::max(from, 0); i < m_length; ++i) sum = BYTE(sum + m_frame[i]);
  return sum;
}

BYTE TextFrame::Xor(INT from) const {
  BYTE x = 0;
  for (INT i = std::max(from, 0); i < m_length; ++i) x ^= m_frame[i];
  return x;
}

BOOL TextFrame::Transmit(bool write, bool twoWire) {
  // A request too long for the frame is not sent: the link stays idle and
  // the scheduler takes the next request.
  if (Fits()) ModuleTransmit(m_length, write, twoWire);
  return TRUE;
}

const PlcRequest& Current() { return g_stLinkState.stCurrent; }
bool IsWriteRequest(const PlcRequest& r) { return (r.bKind & 1) != 0; }
BYTE FirstDataByte(const PlcRequest& r) { return r.pData ? r.pData[0] : 0; }

WORD FirstDataWord(const PlcRequest& r) {
  WORD w = 0;
  if (r.pData) std::memcpy(&w, r.pData, 2);
  return w;
}

// An index outside the request's count also gives 0, so a caller may pad past the end of the data.
WORD DataWord(const PlcRequest& r, INT i) {
  WORD w = 0;
  if (r.pData && i >= 0 && i < r.nCount) std::memcpy(&w, r.pData + 2 * i, 2);
  return w;
}

INT RequestWords(const PlcRequest& r) { return std::max(r.nCount, 0); }

// The sum wraps at 256, and a range with nothing held in it gives 0.
BYTE HeldSum(INT from, INT to) {
  BYTE sum = 0;
  for (INT i = std::max(from, 0); i <= to && i < HeldLength(); ++i) sum = BYTE(sum + Held()[i]);
  return sum;
}

BYTE HeldXor(INT from, INT to) {
  BYTE x = 0;
  for (INT i = std::max(from, 0); i <= to && i < HeldLength(); ++i) x ^= Held()[i];
  return x;
}

// On false the target value is left as it was.
bool HeldHexByte(INT at, BYTE* value) {
  if (at < 0 || at + 2 > HeldLength()) return false;
  *value = HexToByte(Held() + at);
  return true;
}

// The count field is a bit number here, not a length: data 1 with count 5 delivers 0x0020. The
// mask keeps the shift within 0 to 15.
INT DeliverBitEcho() {
  const PlcRequest& r = Current();
  const WORD bit = WORD(FirstDataWord(r) << (r.nCount & 15));
  std::memcpy(GetReplyDataBuffer(0), &bit, 2);
  SetReplyWordCount(1);
  return 1;
}

// Without write data the reply is still complete, but with a word count of 0.
INT DeliverWordEcho() {
  const PlcRequest& r = Current();
  const INT n = std::min(RequestWords(r), kReplyDataWords);
  if (r.pData && n > 0) std::memcpy(GetReplyDataBuffer(0), r.pData, size_t(n) * 2);
  SetReplyWordCount(r.pData ? n : 0);
  return 1;
}

INT DeliverHexWords(INT at, INT n, bool lowFirst) {
  if (at < 0 || n < 0 || n > kReplyDataWords || at + 4 * n > HeldLength()) return 0;
  WORD* out = reinterpret_cast<WORD*>(GetReplyDataBuffer(0));
  if (lowFirst) DecodeHexWordsLowFirst(Held() + at, n, out);
  else DecodeHexWordsHighFirst(Held() + at, n, out);
  SetReplyWordCount(n);
  return 1;
}

// The text "12345678" stores 0x5678 in word 0 and 0x1234 in word 1.
INT DeliverHexPairs(INT at, INT pairs, INT words) {
  if (at < 0 || pairs < 0 || 2 * pairs > kReplyDataWords || at + 8 * pairs > HeldLength()) return 0;
  WORD* out = reinterpret_cast<WORD*>(GetReplyDataBuffer(0));
  for (INT k = 0; k < pairs; ++k) {
    out[2 * k + 1] = Hex4ToWord(Held() + at + 8 * k);
    out[2 * k] = Hex4ToWord(Held() + at + 8 * k + 4);
  }
  // An odd word count drops the high word of the last pair: 3 words of 2 pairs leave word 3
  // written but not counted.
  SetReplyWordCount(std::clamp(words, 0, 2 * pairs));
  return 1;
}

// The first character is bit 0, so "1001" followed by twelve "0" gives 0x0009. A character other
// than '1' leaves its bit clear and is not treated as an error.
INT DeliverBitCharacters(INT at, INT n) {
  if (at < 0 || n < 0 || n > kReplyDataWords || at + 16 * n > HeldLength()) return 0;
  WORD* out = reinterpret_cast<WORD*>(GetReplyDataBuffer(0));
  for (INT k = 0; k < n; ++k) {
    WORD w = 0;
    for (INT bit = 0; bit < 16; ++bit)
      if (Held()[at + 16 * k + bit] == '1') w = WORD(w | (1u << bit));
    out[k] = w;
  }
  SetReplyWordCount(n);
  return 1;
}
