// The Modbus TCP client of PLC type 58: the Modbus RTU master's requests in
// the MBAP header, sent on the port's PLC socket, plus device type 12 (32-bit
// values in register pairs, high word in the lower register).
#include <algorithm>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/modbusframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/kernelservices.h"

namespace {

constexpr BYTE kDiscreteInputs = 1;
constexpr BYTE kCoils = 2;
constexpr BYTE kInputRegisters1 = 4;
constexpr BYTE kHoldingRegisters1 = 5;
constexpr BYTE kInputRegisters0 = 9;
constexpr BYTE kHoldingRegisters0 = 11;
constexpr BYTE kLongRegisters = 12;

constexpr INT kHeader = 6;            // transaction, protocol, length
constexpr INT kMostRegisters = modbus::kMostWriteRegisters;

constexpr INT kBadReply = 10001;
constexpr INT kNotSupported = 10035;
constexpr INT kReadOverflow = 900;
constexpr INT kReadMismatch = 902;
constexpr INT kBitOverflow = 903;
constexpr INT kBitMismatch = 905;
constexpr INT kWordOverflow = 906;
constexpr INT kWordMismatch = 908;

bool Served(BYTE type) {
  switch (type) {
    case kDiscreteInputs: case kCoils: case kInputRegisters1: case kHoldingRegisters1:
    case kInputRegisters0: case kHoldingRegisters0: case kLongRegisters: return true;
    default: return false;
  }
}

bool SwitchOn(const PlcRequest& r) { return r.pData && r.pData[0] != 0; }

// A bit write carries the bit number in its count and the value in its first
// data byte; a word write carries its count of words.
bool BitWrite(const PlcRequest& r) { return r.bAccess == 0; }

WORD DataWord(const PlcRequest& r, INT i) {
  WORD w = 0;
  if (r.pData) std::memcpy(&w, r.pData + 2 * i, 2);
  return w;
}

// The function a write of this device type uses.
BYTE WriteFunction(BYTE type) { return type == kCoils ? modbus::kWriteSingleCoil : modbus::kWriteRegisters; }

// The length of an RTU frame less its CRC; 0 when none was built.
INT WithoutCrc(INT rtuLength) { return rtuLength > 2 ? rtuLength - 2 : 0; }

// The request after the header, built as the RTU frame without its CRC;
// its length, or 0 when nothing is to be sent.
INT BuildPdu(const PlcRequest& r, BYTE* f) {
  const BYTE unit = BYTE(r.wStation);
  const INT n = r.nCount;
  constexpr INT kCrc = 2;
  if ((r.bKind & 1) == 0) {
    const WORD quantity = WORD(modbus::IsBitArea(r.bDeviceType) ? n * 16 : n);
    return modbus::BuildRequest(f, unit, modbus::AreaReadFunction(r.bDeviceType),
                                modbus::AreaStart(r.bDeviceType, r.nAddress), quantity) - kCrc;
  }
  switch (r.bDeviceType) {
    case kCoils:
      return modbus::BuildRequest(f, unit, modbus::kWriteSingleCoil, modbus::BitNumber(r.nAddress, r.nCount),
                                  SwitchOn(r) ? 0xFF00 : 0x0000) - kCrc;
    case kHoldingRegisters1: {
      if (!BitWrite(r))
        return WithoutCrc(modbus::BuildWriteRegisterData(f, unit, modbus::RegisterFromOne(r.nAddress), r.pData, n));
      // One bit: the register that holds it, as last read, with the bit changed.
      const WORD value = modbus::ChangeBit(GetBitWordValue(0), r.nCount, SwitchOn(r));
      return modbus::BuildWriteRegisters(f, unit, modbus::RegisterFromOne(r.nAddress), &value, 1) - kCrc;
    }
    case kHoldingRegisters0:
      return WithoutCrc(modbus::BuildWriteRegisterData(f, unit, WORD(r.nAddress), r.pData, n));
    case kLongRegisters: {
      if (n == 1) {
        // The other register of the pair.
        const WORD value = DataWord(r, 0);
        const WORD other = WORD((r.nAddress & 1) ? FrameAddress(r.nAddress) - 1 : FrameAddress(r.nAddress) + 1);
        return modbus::BuildWriteRegisters(f, unit, other, &value, 1) - kCrc;
      }
      if (n < 2 || n > kMostRegisters - 1 || !r.pData) return 0;
      // Each 32-bit value (low word first in the request) goes high word first.
      WORD values[kMostRegisters];
      for (INT i = 0; i + 1 < n; i += 2) {
        values[i] = DataWord(r, i + 1);
        values[i + 1] = DataWord(r, i);
      }
      return modbus::BuildWriteRegisters(f, unit, WORD(r.nAddress), values, n) - kCrc;
    }
    default:
      return 0;
  }
}

// Takes complete replies of another transaction out of the receive frame.
// Returns the length of the current transaction's complete reply, or 0 while
// it is incomplete.
INT CurrentReply() {
  LinkState& s = g_stLinkState;
  BYTE* f = s.abReceiveFrame;
  const WORD id = s.stCurrent.wTransaction;
  while (s.nReceivedLength >= kHeader) {
    const INT length = kHeader + f[5];
    if (s.nReceivedLength < length) return 0;
    if (f[0] == BYTE(id >> 8) && f[1] == BYTE(id)) return length;
    std::memmove(f, f + length, size_t(s.nReceivedLength - length));
    s.nReceivedLength -= length;
  }
  return 0;
}

// The reply's function, its exception and (for reads) its byte count;
// 1 when it answers the request, else 0 after the retry.
INT CheckReply(INT length, BYTE function, INT dataBytes, INT mismatchParam) {
  const BYTE* f = g_stLinkState.abReceiveFrame;
  if (length < kHeader + 2) return ModuleRetry(kBadReply, mismatchParam);
  if (f[7] == (function | modbus::kExceptionBit))
    return ModuleRetry(kBadReply, length > kHeader + 2 ? f[8] : mismatchParam);
  if (f[7] != function) return ModuleRetry(kBadReply, mismatchParam);
  if (dataBytes >= 0 && (f[8] != dataBytes || length != kHeader + 3 + dataBytes))
    return ModuleRetry(kBadReply, mismatchParam);
  return 1;
}

INT ReceiveRead(const BYTE* bytes, INT count) {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  if (!ModuleAppend(bytes, count, kReadOverflow)) return 0;
  const INT length = CurrentReply();
  if (length == 0) return 0;
  const INT n = std::clamp(r.nCount, 0, 127);
  if (!CheckReply(length, modbus::AreaReadFunction(r.bDeviceType), 2 * n, kReadMismatch)) return 0;
  const BYTE* data = s.abReceiveFrame + kHeader + 3;
  BYTE* out = GetReplyDataBuffer(0);
  if (modbus::IsBitArea(r.bDeviceType)) {
    std::memcpy(out, data, size_t(2 * n));
  } else if (r.bDeviceType == kLongRegisters) {
    for (INT i = 0; i + 3 < 2 * n; i += 4)
      for (INT k = 0; k < 4; ++k) out[i + k] = data[i + 3 - k];
  } else {
    for (INT i = 0; i < n; ++i) {
      out[2 * i] = data[2 * i + 1];
      out[2 * i + 1] = data[2 * i];
    }
  }
  SetReplyWordCount(n);
  return 1;
}

INT ReceiveWrite(const BYTE* bytes, INT count) {
  const PlcRequest& r = g_stLinkState.stCurrent;
  const bool bit = r.bDeviceType == kCoils || (r.bDeviceType == kHoldingRegisters1 && BitWrite(r));
  if (!ModuleAppend(bytes, count, bit ? kBitOverflow : kWordOverflow)) return 0;
  const INT length = CurrentReply();
  if (length == 0) return 0;
  if (!CheckReply(length, WriteFunction(r.bDeviceType), -1, bit ? kBitMismatch : kWordMismatch)) return 0;
  bit ? ModuleDeliverBitWrite() : ModuleDeliverWrittenWords();
  return 1;
}

}  // namespace

BOOL ModbusTcpSend() {
  LinkState& s = g_stLinkState;
  PlcRequest& r = s.stCurrent;
  if (!Served(r.bDeviceType)) return TRUE;
  const bool write = r.bKind & 1;
  if (write && (r.bDeviceType == kDiscreteInputs || r.bDeviceType == kInputRegisters1 ||
                r.bDeviceType == kInputRegisters0))
    return TRUE;
  // 32-bit values are read and written in whole pairs (a single word write
  // aside): an odd count cannot be carried.
  if (r.bDeviceType == kLongRegisters && (r.nCount & 1) && (!write || r.nCount > 1)) {
    RaiseSystemMessage(kNotSupported, 0);
    return TRUE;
  }
  BYTE* f = s.abTransmitFrame;
  const INT pdu = BuildPdu(r, f + kHeader);
  if (pdu <= 0) return TRUE;
  const WORD id = s.wModbusTcpTransaction++;
  r.wTransaction = id;
  f[0] = BYTE(id >> 8);
  f[1] = BYTE(id);
  f[2] = 0;
  f[3] = 0;
  f[4] = 0;
  f[5] = BYTE(pdu);
  const INT length = kHeader + pdu;
  s.nTransmitLength = length;
  // Without a connection nothing leaves; the reply time-out ends the request.
  if (CPanelLink* link = PanelLink(); link && link->IsConnected()) link->SendPlcSocket(f, length);
  g_stModuleState.nTxSentLength = length;
  s.bState = write ? LINK_WRITE : LINK_READ;
  return TRUE;
}

INT ModbusTcpReceive(const BYTE* bytes, INT length) {
  const LinkState& s = g_stLinkState;
  if (!Served(s.stCurrent.bDeviceType)) return 0;
  if (s.bState == LINK_READ) return ReceiveRead(bytes, length);
  if (s.bState == LINK_WRITE) return ReceiveWrite(bytes, length);
  return 0;
}
