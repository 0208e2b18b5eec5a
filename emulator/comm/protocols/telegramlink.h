// The handshaked block procedure that PLC types 16, 29 and 60 speak: the
// sender opens with STX, the partner accepts with DLE, the block travels with
// every DLE doubled and ends with DLE ETX and the XOR of every byte sent
// before it, and the receiver acknowledges with DLE. One byte receiver (the
// telegram collector) serves the three types on the same state; it hands the
// reply handler one unit at a time in the receive frame buffer: the single
// acceptance byte, the two bytes DLE STX, or a block from its first byte to
// its check, with the doubled DLEs taken once.
#pragma once

#include "platform/base/types.h"

namespace telegram {

inline constexpr BYTE kDle = 0x10;
inline constexpr BYTE kStx = 0x02;
inline constexpr BYTE kEtx = 0x03;
// The connection telegrams' pseudo-requests.
inline constexpr BYTE kConnectRequest = 201;
inline constexpr BYTE kSecondConnectRequest = 202;

// Collector states: 0 idle (the next byte is a unit of its own), 10 the
// two-byte answer, 1 block data, 2 DLE seen inside a block, 23 the check next.
enum : INT { kIdle = 0, kBlock = 1, kDleSeen = 2, kAnswer = 10, kCheckNext = 23 };

struct Collector {
  INT nState = kIdle;
  INT nCount = 0;        // bytes of the unit stored so far
  BYTE bXor = 0;         // running XOR of the block as it arrived, through ETX
  bool bUnitDone = false;   // a unit was handed over: the next byte starts a new one
  INT nOverflowParam = 700;  // the 10001 parameter of a block that outgrows the frame buffer
};

extern Collector g_stCollector;

// Puts the collector into `state` with nothing stored and the XOR cleared.
void ResetCollector(INT state = kIdle);

// Builds a block at `out`: the body with every DLE doubled, DLE ETX and the
// XOR of all of them. Returns its length, 0 when it would not fit `room`.
INT BuildBlock(const BYTE* body, INT n, BYTE* out, INT room);

// Sends n bytes as one frame of the conversation: copied into the transmit
// frame, announced to the panel as a read or a write, handed to the port, the
// sent length recorded and the received count cleared. The link state is
// the caller's.
void SendUnit(const BYTE* bytes, INT n, bool write);
void SendByte(BYTE byte, bool write);
void SendDleStx(bool write);

// The unit or the raw bytes held in the receive frame buffer.
bool HeldStartsWith(BYTE first, BYTE second);
// A held block from the collector: it ends with DLE ETX and its check byte
// equals the running XOR.
bool CollectedBlockGood();
// Raw bytes held (collected without the byte receiver): at least `minimum`
// of them, ending DLE ETX and a check equal to the XOR of the bytes before it.
bool RawBlockGood(INT minimum);
// The length of the block that raw bytes begin with, through the check byte
// after its DLE ETX (a doubled DLE is data); 0 while the block is still open.
INT RawBlockLength(const BYTE* bytes, INT n);

// The start of every send: the collector and the received count cleared;
// then, for a connection telegram's pseudo-request (201 or 202, a write), its
// pass: the first shows 10013 and posts the comm message that starts its
// pause, the pass after the pause sends STX (a conversation cut off at any
// other step starts again with its pause); link state 2. True when the
// request was such a pseudo-request (or one that is not a write).
bool StartSend();

// Whether a reply handler takes what arrives: a request is in flight and no
// retry waits (bytes that follow a refused answer wait for the retry).
bool ReplyExpected();

// Comm messages of the conversation: 201 and 202 (as 10201, 10202) start the
// 30 ms and 50 ms timers whose expiry (10001, 10002) sends the request again.
void StartTimer(INT code, INT ms);

}  // namespace telegram
