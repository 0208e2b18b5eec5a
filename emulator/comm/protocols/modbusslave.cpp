// The Modbus RTU slave of PLC type 54: a master on the PLC line reads and
// writes the panel's local bits and words. The module never sends a request
// of its own; it assembles the master's frames byte by byte, answers those
// for the panel's station at once, counts off the answers of other stations
// and abandons a partial frame after 100 ms of silence.
#include <algorithm>
#include <cstring>

#include "emulator/comm/framechecks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/modbusframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"

namespace {

constexpr INT kFrameStore = 256;      // the longest Modbus RTU frame
constexpr INT kSilenceLimit = 100;    // ms
constexpr BYTE kClientRole = 2;
constexpr BYTE kFiller = 0x22;

// Modbus exception codes.
constexpr BYTE kIllegalFunction = 1;
constexpr BYTE kIllegalAddress = 2;
constexpr BYTE kIllegalValue = 3;
// The most bits and registers one request may carry.
constexpr INT kMostBits = 2000;
constexpr INT kMostReadRegisters = 125;
constexpr INT kMostWriteRegisters = 123;

struct SlaveState {
  WORD wStation = 0;
  BYTE abFrame[kFrameStore] = {};
  INT nCount = 0;
  INT nExpected = 0;          // 0: not known yet
  bool bActive = false;
  BYTE bFunction = 0;
  BYTE bRequestStation = 0;
  bool bSkipping = false;     // the next frame is another station's answer
  INT nSilence = 0;
};
SlaveState g_slave;

WORD Word(const BYTE* p) { return WORD((p[0] << 8) | p[1]); }
void PutWord(BYTE* p, WORD value) {
  p[0] = BYTE(value >> 8);
  p[1] = BYTE(value);
}

bool Served(BYTE function) {
  switch (function) {
    case 1: case 2: case 3: case 4: case 5: case 16: return true;
    default: return false;
  }
}

void FrameReset() {
  g_slave.nCount = 0;
  g_slave.nExpected = 0;
  g_slave.bActive = false;
}

// Seals the answer of `length` bytes in TxFrame with its CRC and writes it.
void Answer(INT length) {
  BYTE* f = g_stLinkState.abTransmitFrame;
  const WORD crc = Crc16Modbus(f, size_t(length));
  f[length] = BYTE(crc);
  f[length + 1] = BYTE(crc >> 8);
  length += 2;
  g_stLinkState.nTransmitLength = length;
  if (CPanelLink* link = PanelLink()) link->QueueWriteBlock(f, DWORD(length));
  g_stModuleState.nTxSentLength = length;
}

void AnswerException(BYTE code) {
  BYTE* f = g_stLinkState.abTransmitFrame;
  f[0] = g_slave.abFrame[0];
  f[1] = BYTE(g_slave.abFrame[1] | modbus::kExceptionBit);
  f[2] = code;
  Answer(3);
}

// Function 1 or 2: q bits from local bit s, the first into bit 0.
BYTE ReadBits(const BYTE* q, BYTE* f) {
  const INT start = Word(q + 2), quantity = Word(q + 4);
  if (quantity < 1 || quantity > kMostBits) return kIllegalValue;
  if (start + quantity > kLocalBitCount) return kIllegalAddress;
  const INT bytes = (quantity + 7) / 8;
  f[2] = BYTE(bytes);
  for (INT i = 0; i < bytes; ++i) {
    BYTE value = 0;
    if (start % 16 == 0) {
      if (const BYTE* p = LocalBitByteAddress(SHORT(2 * (start / 16) + i))) value = *p;
    } else {
      for (INT b = 0; b < 8; ++b) value |= BYTE(LocalGetBit(start + 8 * i + b) << b);
    }
    f[3 + i] = value;
  }
  Answer(3 + bytes);
  return 0;
}

// Function 3 or 4: q local words from s, each high byte first.
BYTE ReadWords(const BYTE* q, BYTE* f) {
  const INT start = Word(q + 2), quantity = Word(q + 4);
  if (quantity < 1 || quantity > kMostReadRegisters) return kIllegalValue;
  if (start + quantity > kLocalWordCount) return kIllegalAddress;
  f[2] = BYTE(2 * quantity);
  for (INT i = 0; i < quantity; ++i) {
    const WORD* p = LocalWordAddress(SHORT(start + i));
    PutWord(f + 3 + 2 * i, p ? *p : 0);
  }
  Answer(3 + 2 * quantity);
  return 0;
}

// Function 5: one local bit, FF 00 on, 00 00 off; the answer echoes.
BYTE WriteBit(const BYTE* q, BYTE* f) {
  const INT address = Word(q + 2);
  const WORD value = Word(q + 4);
  if (value != 0xFF00 && value != 0x0000) return kIllegalValue;
  if (address >= kLocalBitCount) return kIllegalAddress;
  LocalSetBit(address, value != 0);
  std::memcpy(f, q, 6);
  Answer(6);
  return 0;
}

// Function 16: q words from offset 7, each high byte first, into local words.
BYTE WriteWords(const BYTE* q, BYTE* f, INT length) {
  const INT start = Word(q + 2), quantity = Word(q + 4);
  if (quantity < 1 || quantity > kMostWriteRegisters || q[6] != 2 * quantity || length != 2 * quantity + 9)
    return kIllegalValue;
  if (start + quantity > kLocalWordCount) return kIllegalAddress;
  for (INT i = 0; i < quantity; ++i)
    if (WORD* p = LocalWordAddress(SHORT(start + i))) *p = Word(q + 7 + 2 * i);
  std::memcpy(f, q, 6);
  Answer(6);
  return 0;
}

// A complete request of the panel's station with a good CRC.
void Serve(INT length) {
  BYTE* f = g_stLinkState.abTransmitFrame;
  std::fill(f, f + kTransmitFrameSize, kFiller);
  const BYTE* q = g_slave.abFrame;
  f[0] = q[0];
  f[1] = q[1];
  BYTE refused = kIllegalFunction;
  switch (q[1]) {
    case 1: case 2: refused = ReadBits(q, f); break;
    case 3: case 4: refused = ReadWords(q, f); break;
    case 5: refused = WriteBit(q, f); break;
    case 16: refused = WriteWords(q, f, length); break;
    default: break;
  }
  if (refused) AnswerException(refused);
}

// The frame has reached its expected length.
void FrameComplete() {
  const INT length = g_slave.nExpected;
  if (g_slave.bSkipping) {
    g_slave.bSkipping = false;
  } else if (g_slave.bRequestStation != BYTE(g_slave.wStation)) {
    g_slave.bSkipping = true;
  } else if (modbus::CrcMatches(g_slave.abFrame, length)) {
    Serve(length);
  }
  FrameReset();
}

void Take(BYTE byte) {
  SlaveState& m = g_slave;
  m.nSilence = 0;
  if (m.nCount >= kFrameStore) return;   // held until the silence abandons it
  m.abFrame[m.nCount++] = byte;
  m.bActive = true;
  if (m.nCount == 2) {
    m.bRequestStation = m.abFrame[0];
    m.bFunction = m.abFrame[1];
    if (m.bSkipping && (m.bFunction & modbus::kExceptionBit)) m.nExpected = modbus::kExceptionLength;
    else if (m.bFunction >= 1 && m.bFunction <= modbus::kWriteSingleCoil) m.nExpected = modbus::kRequestLength;
    else m.nExpected = 0;
  }
  if (m.nCount == 6) {
    if (m.bSkipping) {
      // Another station's answer: an echo, or a read with its byte count.
      const bool echo = m.bFunction == modbus::kWriteSingleCoil || m.bFunction == modbus::kWriteRegisters;
      m.nExpected = echo ? modbus::kWriteReplyLength : m.abFrame[2] + 5;
    } else if (m.bFunction == modbus::kWriteRegisters) {
      m.nExpected = std::min(2 * Word(m.abFrame + 4) + 9, kFrameStore);
    }
  }
  if (m.nExpected > 0 && m.nCount >= m.nExpected) FrameComplete();
}

}  // namespace

void ModbusSlaveInit() {
  if (GetNetworkRole() == kClientRole) return;
  g_slave = SlaveState{};
  g_slave.wStation = SystemParameterByte(hmi::sysparam::kPlcStation);
}

BOOL ModbusSlaveSend() { return TRUE; }

INT ModbusSlaveReceive(const BYTE* bytes, INT length) {
  if (!bytes || length <= 0) return 0;
  for (INT i = 0; i < length; ++i) Take(bytes[i]);
  return 0;
}

void ModbusSlaveTick() {
  SlaveState& m = g_slave;
  if (++m.nSilence < kSilenceLimit) return;
  // A whole request of a function the panel does not serve, for its station,
  // is refused once the line has gone quiet.
  if (m.bActive && !m.bSkipping && !Served(m.bFunction) && m.nCount >= 4 &&
      m.bRequestStation == BYTE(m.wStation) && modbus::CrcMatches(m.abFrame, m.nCount))
    AnswerException(kIllegalFunction);
  m.nSilence = 0;
  m.bSkipping = false;
  FrameReset();
}
