// Pieces shared by the character protocol modules: the text codecs under the
// names each module family uses, a bounded builder of request frames in
// TxFrame, the fields of the current request, and the delivery of a reply's
// words (decoded text, or the echo of what a write sent).
#pragma once

#include "emulator/comm/digitcodec.h"
#include "emulator/comm/linkstate.h"
#include "platform/base/types.h"

inline constexpr BYTE kStx = 0x02;
inline constexpr BYTE kEtx = 0x03;
inline constexpr BYTE kEot = 0x04;
inline constexpr BYTE kEnq = 0x05;
inline constexpr BYTE kAck = 0x06;
inline constexpr BYTE kNak = 0x15;
inline constexpr BYTE kCr = 0x0D;

// Codecs. Every decoder takes digits and both letter cases; any other
// character counts as 0. Outputs are upper case.
void ByteToHexPair(BYTE value, BYTE* out);               // high nibble first
BYTE HexPairToByte(const BYTE* in);
WORD HexQuadToWord(const BYTE* in);                       // first pair = low byte
WORD Hex4ToWordSwapped(const BYTE* in);                   // first pair = low byte
void EncodeHexByte(BYTE value, BYTE* out);
void EncodeHexByteSigned(INT value, BYTE* out);           // its low byte
BYTE DecodeHexByte(const BYTE* in);
void EncodeHex24LowFirst(DWORD value, BYTE* out);         // low, middle, high byte
void EncodeDecimal4(WORD value, BYTE* out);
void EncodeDecimal3Hex1(WORD value, BYTE nibble, BYTE* out);
void EncodeDecimal4Hex2(WORD value, BYTE byte, BYTE* out);
void EncodeHexWordsHighFirst(const WORD* words, INT n, BYTE* out);
void EncodeHexWordsLowFirst(const WORD* words, INT n, BYTE* out);
void DecodeHexWordsHighFirst(const BYTE* in, INT n, WORD* out);
void DecodeHexWordsLowFirst(const BYTE* in, INT n, WORD* out);

// Builds a request in the link's transmit frame. Every put is bounded by the
// frame: a request that would not fit marks the builder and is never sent.
class TextFrame {
 public:
  TextFrame();
  TextFrame& Byte(BYTE value);
  TextFrame& Text(const char* text);
  TextFrame& Hex2(BYTE value);
  TextFrame& Hex4(WORD value);              // most significant digit first
  TextFrame& Hex4LowFirst(WORD value);      // low byte's pair, then the high byte's
  TextFrame& Dec2(BYTE value);
  TextFrame& Dec3(WORD value);
  TextFrame& Dec4(WORD value);
  TextFrame& Dec5(WORD value);
  TextFrame& LastDigits(WORD value, INT digits);   // the last `digits` of four decimal digits
  // 8-bit sum and XOR of the bytes from `from` up to the last one put.
  BYTE Sum(INT from) const;
  BYTE Xor(INT from) const;
  INT Length() const { return m_length; }
  bool Fits() const { return !m_overflow; }
  // Announces and queues the frame (when it fitted) as a read or a write.
  // Returns true.
  BOOL Transmit(bool write, bool twoWire = false);

 private:
  BYTE* Room(INT n);
  BYTE* m_frame;
  INT m_length = 0;
  bool m_overflow = false;
};

// The request in flight and its fields.
const PlcRequest& Current();
bool IsWriteRequest(const PlcRequest& r);
BYTE FirstDataByte(const PlcRequest& r);
WORD FirstDataWord(const PlcRequest& r);
// Word i of the write data, 0 past a missing data area.
WORD DataWord(const PlcRequest& r, INT i);
// The request's count as a word count a reply can carry (0 when negative).
INT RequestWords(const PlcRequest& r);

// The received frame and its length.
inline const BYTE* Held() { return g_stLinkState.abReceiveFrame; }
inline INT HeldLength() { return g_stLinkState.nReceivedLength; }
// 8-bit sum and XOR of received bytes [from, to] (inclusive; clipped to what is held).
BYTE HeldSum(INT from, INT to);
BYTE HeldXor(INT from, INT to);
// The two hex digits at `at` of the received frame, when both are held.
bool HeldHexByte(INT at, BYTE* value);

// Deliveries; each returns 1, the receive's result for a complete good reply.
// A bit write puts its first data word shifted left by the bit number (the
// request's count); a word write puts a copy of the words it wrote.
INT DeliverBitEcho();
INT DeliverWordEcho();
// n words decoded from groups of four digits at `at` of the received frame
// (`lowFirst`: the first pair is the low byte). Returns 0 without delivering
// when the frame does not hold them.
INT DeliverHexWords(INT at, INT n, bool lowFirst);
// 32-bit values as groups of eight digits at `at`, the high word first:
// `pairs` pairs stored low word first, `words` of them delivered.
INT DeliverHexPairs(INT at, INT pairs, INT words);
// n words of bit characters at `at`, 16 per word, character k ('1' = set)
// giving bit k of the word.
INT DeliverBitCharacters(INT at, INT n);
