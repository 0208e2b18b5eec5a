// What the two DF1 full-duplex masters (PLC types 18 and 45) share: the
// envelope of a frame (DLE STX, the body with every DLE doubled, DLE ETX,
// CRC), the byte receiver that takes a reply frame apart, the reply checks
// against the request in flight, the DLE ACK and DLE NAK answers, and the
// element field in its short or 0xFF-prefixed form.
#pragma once

#include "platform/base/types.h"

namespace df1 {

inline constexpr BYTE kDle = 0x10;
inline constexpr BYTE kStx = 0x02;
inline constexpr BYTE kEtx = 0x03;
inline constexpr BYTE kEnq = 0x05;
inline constexpr BYTE kAck = 0x06;
inline constexpr BYTE kNak = 0x15;
inline constexpr INT kFirstLimit = 200;

// One module's byte receiver; the data bytes go to the link core's receive
// frame buffer.
struct Receiver {
  INT nState = 0;
  INT nCount = 0;             // data bytes of the frame so far
  INT nLimit = kFirstLimit;   // 200 to 209
  BYTE bTerminator = 0;
  BYTE bCrcLow = 0;
  BYTE bCrcHigh = 0;
  BYTE bLinkEvent = 0;        // 0, 0x15 a stray byte while idle, 5 DLE ENQ
};

// Takes one received byte; 1 when a frame is complete (DLE ETX and both
// check bytes), else 0.
INT ReceiveByte(Receiver& rx, BYTE byte);
void ResetReceiver(Receiver& rx);

// What a device type of the DF1 masters (and of the token link) addresses:
// its file, file type and element, and how it is written.
enum class FileKind { kBit, kStructure, kWords, kBitInWord };
struct FileTarget {
  INT nFile = 0;
  BYTE bFileType = 0;
  INT nElement = 0;
  FileKind kind = FileKind::kWords;
  BYTE bSubElement = 0;   // structures: 1 or 2
};
// False for a device type without a file.
bool LookupFile(BYTE deviceType, INT address, FileTarget* t);

// Wraps `n` body bytes into the whole frame at `out` (room for 2n + 6 bytes);
// returns its length.
INT Wrap(const BYTE* body, INT n, BYTE* out);
// Writes an element number: one byte below 255, else 0xFF and the number low
// byte first. Returns the bytes written.
INT PutElement(BYTE* p, INT element);

// The start of a send: a stray byte or DLE ENQ seen since the last frame
// raises 10013 and the request goes out again on the retry (true: send
// nothing now).
bool SkipForLinkEvent(Receiver& rx);
// Takes the next transaction number (the counter grows by `step`) into the
// current request and returns it.
WORD NextTransaction(DWORD step);
// Announces the frame in TxFrame as a read or a write, writes it, records
// the sent length and sets the link state.
void Transmit(INT length, bool write);

// Checks a complete reply frame against the request in flight: the CRC (a
// mismatch answers DLE NAK and retries with 10003), the transaction number
// (another one is acknowledged and the request keeps waiting) and the
// status (not 0 retries). True when the frame answers the request.
bool AcceptReply(Receiver& rx);

// DLE ACK and DLE NAK through the panel link's copy buffer, then a 5 ms pause.
void SendAck();
void SendNak();

}  // namespace df1
