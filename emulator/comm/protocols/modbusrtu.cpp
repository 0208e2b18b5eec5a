// The Modbus RTU master of PLC types 4 and 51 (51: the same protocol on an
// RS-485 two-wire line, folded into 4 at init).
#include <algorithm>
#include <cstring>
#include <iterator>

#include "emulator/comm/bitword.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/modbusframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"

namespace {

// Device types of the project's PLC type and the areas they name.
constexpr BYTE kDiscreteInputs = 1;
constexpr BYTE kCoils = 2;
constexpr BYTE kInputRegisters1 = 4;     // numbered from 1
constexpr BYTE kHoldingRegisters1 = 5;   // numbered from 1
constexpr BYTE kInputRegisters0 = 9;     // numbered from 0
constexpr BYTE kHoldingRegisters0 = 11;  // numbered from 0

constexpr INT kVariantType = 51;
constexpr INT kBaseType = 4;
constexpr BYTE kClientRole = 2;

// System message parameters of the failed checks.
constexpr INT kBadReply = 10001;
constexpr INT kBadCrc = 10003;
constexpr INT kReadOverflow = 900;
constexpr INT kReadTooLong = 901;
constexpr INT kReadCrc = 902;
constexpr INT kBitOverflow = 903;
constexpr INT kBitCrc = 904;
constexpr INT kBitFunction = 905;
constexpr INT kWordOverflow = 906;
constexpr INT kWordCrc = 907;
constexpr INT kWordFunction = 908;
constexpr INT kOtherStation = 909;   // a reply of another station

bool Served(BYTE type) {
  switch (type) {
    case kDiscreteInputs: case kCoils: case kInputRegisters1: case kHoldingRegisters1:
    case kInputRegisters0: case kHoldingRegisters0: return true;
    default: return false;
  }
}

bool SwitchOn(const PlcRequest& r) { return r.pData && r.pData[0] != 0; }

// A bit write carries the bit number in its count and the value in its first
// data byte; a word write carries its count of words.
bool BitWrite(const PlcRequest& r) { return r.bAccess == 0; }

// Whether the write's reply delivers the written words (else the bit's word).
bool WordWrite(const PlcRequest& r) {
  return r.bDeviceType == kHoldingRegisters0 || (r.bDeviceType == kHoldingRegisters1 && !BitWrite(r));
}

// The function a write of this device type uses.
BYTE WriteFunction(BYTE type) { return type == kCoils ? modbus::kWriteSingleCoil : modbus::kWriteRegisters; }

// Builds the write of the current request into TxFrame; 0 when the area takes
// no write. A block whose byte count would not fit its one byte is not sent.
INT BuildWrite(const PlcRequest& r, BYTE* f) {
  const BYTE station = BYTE(r.wStation);
  switch (r.bDeviceType) {
    case kCoils:
      return modbus::BuildRequest(f, station, modbus::kWriteSingleCoil, modbus::BitNumber(r.nAddress, r.nCount),
                                  SwitchOn(r) ? 0xFF00 : 0x0000);
    case kHoldingRegisters1: {
      if (!BitWrite(r)) return modbus::BuildWriteRegisterData(f, station, modbus::RegisterFromOne(r.nAddress), r.pData, r.nCount);
      // One bit: the register that holds it, as last read when the first try
      // went, with the bit changed; a resend repeats it.
      static WORD s_value = 0;
      if (!g_stLinkState.bResending) s_value = modbus::ChangeBit(GetBitWordValue(0), r.nCount, SwitchOn(r));
      return modbus::BuildWriteRegisters(f, station, modbus::RegisterFromOne(r.nAddress), &s_value, 1);
    }
    case kHoldingRegisters0:
      return modbus::BuildWriteRegisterData(f, station, WORD(r.nAddress), r.pData, r.nCount);
    default:
      return 0;
  }
}

// Retries a reply that failed a check; an exception fails the request at
// once with its code as the parameter.
INT Refuse(modbus::Reply result, INT crcParam, INT functionParam, BYTE exceptionCode) {
  switch (result) {
    case modbus::Reply::kBadCrc: return ModuleRetry(kBadCrc, crcParam);
    case modbus::Reply::kException:
      // A read set aside after the pause is refused again: it ends here.
      if (RefusalOfSetAsideRead()) return 0;
      return ModuleRetry(kBadReply, exceptionCode);
    default: {
      const LinkState& s = g_stLinkState;
      const bool otherStation = s.nReceivedLength > 0 && s.abReceiveFrame[0] != BYTE(s.stCurrent.wStation);
      return ModuleRetry(kBadReply, otherStation ? kOtherStation : functionParam);
    }
  }
}

// The bytes held are a whole frame of its own length, sound by its own check,
// that this request's reply cannot be (`expected` long): an earlier request's
// answer of another function or count. It is no reply to this request and no
// fault of it: dropped without a message.
bool OtherRequestsAnswer(INT expected) {
  LinkState& s = g_stLinkState;
  const BYTE* f = s.abReceiveFrame;
  const INT own = modbus::ReplyFrameLength(f, s.nReceivedLength);
  if (own <= 0 || own != s.nReceivedLength || own == expected || (f[1] & modbus::kExceptionBit) ||
      !modbus::CrcMatches(f, own))
    return false;
  s.nReceivedLength = 0;
  return true;
}

INT ReceiveRead(const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  if (!ModuleAppend(bytes, length, kReadOverflow)) return 0;
  if (s.nReceivedLength < 3) return 0;
  const INT n = r.nCount;
  const INT expected = modbus::ReadReplyLength(n);
  if (n < 0 || expected > kReceiveFrameSize) return ModuleRetry(kBadReply, kReadTooLong);
  if (OtherRequestsAnswer(expected)) return 0;
  BYTE code = 0;
  const modbus::Reply result =
      modbus::ExamineReply(s.abReceiveFrame, s.nReceivedLength, BYTE(r.wStation), modbus::AreaReadFunction(r.bDeviceType), expected, &code);
  if (result == modbus::Reply::kIncomplete) return 0;
  if (result != modbus::Reply::kGood) return Refuse(result, kReadCrc, kReadCrc, code);
  BYTE* out = GetReplyDataBuffer(0);
  const BYTE* data = s.abReceiveFrame + 3;
  if (modbus::IsBitArea(r.bDeviceType)) {
    std::memcpy(out, data, size_t(2 * n));
  } else {
    for (INT i = 0; i < n; ++i) {
      out[2 * i] = data[2 * i + 1];
      out[2 * i + 1] = data[2 * i];
    }
  }
  SetReplyWordCount(n);
  return 1;
}

INT ReceiveWrite(const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  const bool words = WordWrite(r);
  if (!ModuleAppend(bytes, length, words ? kWordOverflow : kBitOverflow)) return 0;
  if (OtherRequestsAnswer(modbus::kWriteReplyLength)) return 0;
  BYTE code = 0;
  const modbus::Reply result = modbus::ExamineReply(s.abReceiveFrame, s.nReceivedLength, BYTE(r.wStation),
                                                    WriteFunction(r.bDeviceType), modbus::kWriteReplyLength, &code);
  if (result == modbus::Reply::kIncomplete) return 0;
  if (result != modbus::Reply::kGood)
    return Refuse(result, words ? kWordCrc : kBitCrc, words ? kWordFunction : kBitFunction, code);
  words ? ModuleDeliverWrittenWords() : ModuleDeliverBitWrite();
  return 1;
}

}  // namespace

void ModbusRtuInit() {
  for (BYTE type : {kInputRegisters1, kHoldingRegisters1}) {
    g_stLinkState.anMaxReadWords[type] = 1;
    g_stLinkState.anMaxWriteWords[type] = 1;
  }
  if (GetNetworkRole() == kClientRole) return;
  // Frames on the line keep the silence between them: a request goes once
  // both the scheduler's minimum request gap and that silence have passed.
  if (CPanelLink* link = PanelLink()) link->KeepFrameSilence();
  g_stModuleState.nPortVariantFlag = SystemParameterWord(hmi::sysparam::kPlcType) == kVariantType ? 1 : 0;
  SetSystemParameterWord(hmi::sysparam::kPlcType, kBaseType);
}

BOOL ModbusRtuSend() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  if (!Served(r.bDeviceType)) return TRUE;
  const bool twoWire = GetPortMode() == 2;
  BYTE* f = s.abTransmitFrame;
  if ((r.bKind & 1) == 0) {
    const INT n = r.nCount;
    const WORD quantity = WORD(modbus::IsBitArea(r.bDeviceType) ? n * 16 : n);
    ModuleTransmit(modbus::BuildRequest(f, BYTE(r.wStation), modbus::AreaReadFunction(r.bDeviceType), modbus::AreaStart(r.bDeviceType, r.nAddress), quantity),
                   false, twoWire);
    return TRUE;
  }
  // Read-only areas and blocks a frame cannot carry are not sent: with the
  // link left idle the request ends.
  const INT length = BuildWrite(r, f);
  if (length == 0) return TRUE;
  ModuleTransmit(length, true, twoWire);
  return TRUE;
}

INT ModbusRtuReceive(const BYTE* bytes, INT length) {
  const LinkState& s = g_stLinkState;
  if (!Served(s.stCurrent.bDeviceType)) return 0;
  if (s.bState == LINK_READ) return ReceiveRead(bytes, length);
  if (s.bState == LINK_WRITE) return ReceiveWrite(bytes, length);
  return 0;
}

INT ModbusRtuFrameLength(const BYTE* bytes, INT held) { return modbus::ReplyFrameLength(bytes, held); }

INT ModbusRtuFrameStation(const BYTE* frame, INT length) { return length >= 1 ? frame[0] : -1; }

namespace {

// The checks: requests without a data field that slaves frame, whose answers
// (or exceptions) name their function, and that no read or write uses (Report
// Slave ID and Get Comm Event Counter; libmodbus leaves Read Exception Status
// unanswered).
constexpr BYTE kCheckFunctions[kModbusRtuCheckKinds] = {modbus::kReportSlaveId, modbus::kCommEventCounter};

}  // namespace

INT ModbusRtuBuildCheck(BYTE* frame, WORD station, INT kind) {
  if (kind < 0 || kind >= kModbusRtuCheckKinds) return 0;
  return modbus::BuildBare(frame, BYTE(station), kCheckFunctions[kind]);
}

INT ModbusRtuCheckKind(const BYTE* frame, INT length) {
  if (length < modbus::kExceptionLength || modbus::ReplyFrameLength(frame, length) != length ||
      !modbus::CrcMatches(frame, length))
    return kFrameUnsound;
  const BYTE function = BYTE(frame[1] & ~modbus::kExceptionBit);
  const BYTE* kind = std::find(std::begin(kCheckFunctions), std::end(kCheckFunctions), function);
  return kind == std::end(kCheckFunctions) ? kFrameSound : INT(kind - std::begin(kCheckFunctions));
}

DWORD ModbusRtuTryMark(const BYTE* frame, INT length, bool answer) {
  if (length < 3) return 0;
  const BYTE function = BYTE(frame[1] & ~modbus::kExceptionBit);
  // A refusal names its function alone.
  if (answer && (frame[1] & modbus::kExceptionBit)) return kMarkKindOnly | DWORD(function) << 16;
  const bool read = function >= modbus::kReadCoils && function <= modbus::kReadInputRegisters;
  // A write's answer echoes its function (what else it echoes, slaves do not
  // all keep to).
  if (!read) return DWORD(function) << 16;
  // A read's answer counts the bytes it asked for.
  if (answer) return DWORD(function) << 16 | frame[2];
  if (length < 6) return 0;
  const DWORD quantity = DWORD(frame[4]) << 8 | frame[5];
  const DWORD bytes = function <= modbus::kReadDiscreteInputs ? (quantity + 7) / 8 : 2 * quantity;
  return DWORD(function) << 16 | (bytes & 0xFF);
}

INT ModbusRtuReplyBytesDue() {
  const LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  // Before its first byte, when the reply comes is the station's affair.
  if (!Served(r.bDeviceType) || s.nReceivedLength <= 0) return 0;
  INT length = 0;
  if (s.bState == LINK_READ) length = modbus::ReadReplyLength(std::max<INT>(r.nCount, 0));
  else if (s.bState == LINK_WRITE) length = modbus::kWriteReplyLength;
  else return 0;
  // An exception reply is shorter: once its function byte says so.
  if (s.nReceivedLength >= 2 && (s.abReceiveFrame[1] & modbus::kExceptionBit))
    length = std::min(length, modbus::kExceptionLength);
  return std::max<INT>(0, std::min(length, kReceiveFrameSize) - s.nReceivedLength);
}
