// Modbus RTU frames as the masters of the main and the auxiliary link build
// and check them: 16-bit fields high byte first, the CRC-16 low byte first.
#pragma once

#include "platform/base/types.h"

namespace modbus {

inline constexpr BYTE kReadCoils = 1;
inline constexpr BYTE kReadDiscreteInputs = 2;
inline constexpr BYTE kReadHoldingRegisters = 3;
inline constexpr BYTE kReadInputRegisters = 4;
inline constexpr BYTE kWriteSingleCoil = 5;
inline constexpr BYTE kWriteSingleRegister = 6;
inline constexpr BYTE kWriteRegisters = 16;
inline constexpr BYTE kReadExceptionStatus = 7;
inline constexpr BYTE kCommEventCounter = 11;
inline constexpr BYTE kCommEventLog = 12;
inline constexpr BYTE kReportSlaveId = 17;
inline constexpr BYTE kExceptionBit = 0x80;

inline constexpr INT kRequestLength = 8;          // reads, function 5 and function 6
inline constexpr INT kWriteReplyLength = 8;
inline constexpr INT kExceptionLength = 5;
// The most registers one function 16 carries: its byte count is one byte.
inline constexpr INT kMostWriteRegisters = 123;
// Function 16: 9 + 2n bytes.
inline constexpr INT WriteRegistersLength(INT words) { return 9 + 2 * words; }
// A read reply of n words: station, function, byte count, 2n bytes, CRC.
inline constexpr INT ReadReplyLength(INT words) { return 2 * words + 5; }

// The length of the master's reply frame that starts at `f` (`held` bytes),
// from its own bytes: an exception's 5, a read's byte count at byte 2 plus 5,
// a write's 8. 0 while too few bytes tell; -1 when no reply starts so.
INT ReplyFrameLength(const BYTE* f, INT held);

// The device types of the Modbus masters' PLC types (RTU and TCP) and the
// areas they name: 1 discrete inputs, 2 coils, 4/5 input/holding registers
// numbered from 1, 9/11 numbered from 0, 12 holding registers in 32-bit pairs.
bool IsBitArea(BYTE deviceType);
BYTE AreaReadFunction(BYTE deviceType);
// Start of a read: bit areas address x 16, areas numbered from 1 address - 1.
WORD AreaStart(BYTE deviceType, INT address);
// The coil or input of bit `bit` of the 16-bit word at `address`: address x 16
// + bit, computed unsigned, so the largest addresses wrap as the 16-bit field
// does.
inline WORD BitNumber(INT address, INT bit) { return WORD(DWORD(address) * 16u + DWORD(bit)); }
// A register numbered from 1 as the frame's field numbers it from 0 (0 wraps
// to 0xFFFF, as the field does).
inline WORD RegisterFromOne(INT address) { return WORD(DWORD(address) - 1u); }

// The register that holds a written bit, with bit number `bit` (0 to 15) set or cleared.
inline WORD ChangeBit(WORD word, INT bit, bool on) {
  const WORD mask = WORD(1u << (bit & 15));
  return on ? WORD(word | mask) : WORD(word & ~mask);
}

// A request of `function` with no data field: station, function, CRC.
INT BuildBare(BYTE* f, BYTE station, BYTE function);

// Each builder writes the whole frame with its CRC into f and returns its length.
INT BuildRequest(BYTE* f, BYTE station, BYTE function, WORD first, WORD second);  // 8 bytes: reads, 5, 6
INT BuildWriteRegisters(BYTE* f, BYTE station, WORD start, const WORD* values, INT count);
// Function 16 of the `count` words at `data`, each a little-endian 16-bit
// value as a request holds its written words; 0 (nothing built) without data
// or when count is outside 1 to kMostWriteRegisters.
INT BuildWriteRegisterData(BYTE* f, BYTE station, WORD start, const BYTE* data, INT count);
// The CRC over the first length - 2 bytes equals the last two.
bool CrcMatches(const BYTE* f, INT length);

enum class Reply {
  kIncomplete,   // more bytes are needed
  kGood,         // complete, CRC good, station and function those of the request
  kBadCrc,
  kMismatch,     // another station or function
  kException,    // an exception reply of the request's station and function
};
// Examines the `held` bytes of a reply to a request of `station` and
// `function` that expects `expected` bytes; for an exception reply *code gets
// its exception code.
Reply ExamineReply(const BYTE* f, INT held, BYTE station, BYTE function, INT expected, BYTE* code);

}  // namespace modbus
