/*
 * Builds Modbus RTU requests in the caller's buffer and judges the replies. A device type selects
 * a read function and start address, the builders lay out station, function and fields, and Seal
 * ends the frame and yields the length to send. For replies, ReplyFrameLength derives a frame's
 * size from its first bytes, and ExamineReply sorts the held bytes into an outcome. Nothing is
 * kept between calls.
 */
#include "emulator/comm/protocols/modbusframe.h"

#include "emulator/comm/framechecks.h"

namespace modbus {

namespace {

void PutWord(BYTE* p, WORD value) {
  p[0] = BYTE(value >> 8);
  p[1] = BYTE(value);
}

// The CRC goes low byte first, unlike the fields from PutWord, so f needs two spare bytes after
// length.
INT Seal(BYTE* f, INT length) {
  const WORD crc = Crc16Modbus(f, size_t(length));
  f[length] = BYTE(crc);
  f[length + 1] = BYTE(crc >> 8);
  return length + 2;
}

}  // namespace

bool IsBitArea(BYTE deviceType) { return deviceType == 1 || deviceType == 2; }

BYTE AreaReadFunction(BYTE deviceType) {
  switch (deviceType) {
    case 1: return kReadDiscreteInputs;
    case 2: return kReadCoils;
    case 4: case 9: return kReadInputRegisters;
    default: return kReadHoldingRegisters;
  }
}

WORD AreaStart(BYTE deviceType, INT address) {
  switch (deviceType) {
    case 1: case 2: return BitNumber(address, 0);
    case 4: case 5: return RegisterFromOne(address);
    default: return WORD(address);
  }
}

INT BuildBare(BYTE* f, BYTE station, BYTE function) {
  f[0] = station;
  f[1] = function;
  return Seal(f, 2);
}

INT BuildRequest(BYTE* f, BYTE station, BYTE function, WORD first, WORD second) {
  f[0] = station;
  f[1] = function;
  PutWord(f + 2, first);
  PutWord(f + 4, second);
  return Seal(f, 6);
}

// The byte count is a single byte and count is not checked here, so callers must bound it. Two
// registers give 7 + 4 + 2 = 13 bytes.
INT BuildWriteRegisters(BYTE* f, BYTE station, WORD start, const WORD* values, INT count) {
  f[0] = station;
  f[1] = kWriteRegisters;
  PutWord(f + 2, start);
  PutWord(f + 4, WORD(count));
  f[6] = BYTE(2 * count);
  for (INT i = 0; i < count; ++i) PutWord(f + 7 + 2 * i, values[i]);
  return Seal(f, 7 + 2 * count);
}

// Data holds each word low byte first: 34 12 (hex) becomes 0x1234 and is sent as 12 34. A result
// of 0 means f was left untouched.
INT BuildWriteRegisterData(BYTE* f, BYTE station, WORD start, const BYTE* data, INT count) {
  if (!data || count < 1 || count > kMostWriteRegisters) return 0;
  WORD values[kMostWriteRegisters];
  for (INT i = 0; i < count; ++i) values[i] = WORD(data[2 * i] | data[2 * i + 1] << 8);
  return BuildWriteRegisters(f, station, start, values, count);
}

bool CrcMatches(const BYTE* f, INT length) {
  if (length < 2) return false;
  const WORD crc = Crc16Modbus(f, size_t(length - 2));
  return f[length - 2] == BYTE(crc) && f[length - 1] == BYTE(crc >> 8);
}

// 0 asks for more bytes; -1 means the function's reply length is unknown.
INT ReplyFrameLength(const BYTE* f, INT held) {
  if (held < 2) return 0;
  if (f[1] & kExceptionBit) return kExceptionLength;
  switch (f[1]) {
    case kReadCoils: case kReadDiscreteInputs: case kReadHoldingRegisters: case kReadInputRegisters:
    case kCommEventLog: case kReportSlaveId:
      return held < 3 ? 0 : ReadReplyLength(0) + f[2];
    case kReadExceptionStatus:
      return 5;
    case kCommEventCounter:
      return 8;
    case kWriteSingleCoil: case kWriteSingleRegister: case kWriteRegisters:
      return kWriteReplyLength;
    default:
      return -1;
  }
}

Reply ExamineReply(const BYTE* f, INT held, BYTE station, BYTE function, INT expected, BYTE* code) {
  // Exceptions are tested before the expected length, since a refusal can be shorter than the
  // normal reply and would otherwise stay incomplete.
  if (held >= 2 && (f[1] & kExceptionBit)) {
    if (held < kExceptionLength) return Reply::kIncomplete;
    if (!CrcMatches(f, kExceptionLength)) return Reply::kBadCrc;
    if (f[0] != station || (f[1] & ~kExceptionBit) != function) return Reply::kMismatch;
    if (code) *code = f[2];
    return Reply::kException;
  }
  if (held < expected) return Reply::kIncomplete;
  // The CRC comes before the station and function comparison, so a garbled byte counts as
  // corruption, not as a mismatch.
  if (!CrcMatches(f, expected)) return Reply::kBadCrc;
  if (f[0] != station || f[1] != function) return Reply::kMismatch;
  return Reply::kGood;
}

}  // namespace modbus
