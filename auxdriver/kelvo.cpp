/*
 * Speaks Modbus RTU as the master through routines that the host calls from a table filled by the
 * entry function. Sending turns the host's current request into a frame in the host's transmit
 * buffer and marks the link as waiting for a read or a write reply. Receiving gathers bytes until
 * the reply is whole, checks it and puts the data in the host's reply buffer. The routines keep no
 * state of their own: both read the request afresh from the host block, so it must not change
 * between a send and its reply.
 */
#include "auxdriver/kelvo.h"

#include <cstring>
#include <utility>

#include "emulator/comm/protocols/modbusframe.h"

int nKelvo = 0;

CKelvo::CKelvo() = default;
CKelvo& CKelvo::operator=(const CKelvo&) = default;

int fnKelvo() { return 42; }

namespace {

// Device types of the auxiliary link.
constexpr BYTE kDiscreteInputs = 1;
constexpr BYTE kCoils = 2;
constexpr BYTE kRegisterBits = 3;      // holding registers from 1: words, or bits written into their word
constexpr BYTE kRegisters1 = 4;        // holding registers from 1, read only
constexpr BYTE kInputRegisters = 9;
constexpr BYTE kRegisters = 11;
constexpr BYTE kLongRegisters = 12;    // 32-bit values, high word first
constexpr BYTE kSingleRegister = 13;

constexpr INT kFrameSize = 1024;
constexpr INT kReceiveSize = 1024;
constexpr BYTE kTwoWire = 2;
constexpr INT kBadReply = 10001;
constexpr INT kNotSupported = 10035;
constexpr INT kOverflowParam = 301;
constexpr INT kOddCountParam = 301;
constexpr INT kCrcParam = 902;
constexpr INT kMismatchParam = 909;

struct Request {
  BYTE station;
  // Only bit 0 counts: odd values are writes, even ones reads.
  BYTE kind;
  BYTE deviceType;
  INT address;
  // Registers in register transfers, words of 16 bits in bit reads, and the bit number in coil
  // writes and one-bit register writes.
  INT count;
  BYTE access;   // 0: a bit write carries the bit number in its count
};

DriverHostTail& Tail(DriverHostBlock* host) { return AuxHostTail(host); }

Request Current(DriverHostBlock* host) {
  const DriverHostTail& t = Tail(host);
  return {BYTE(*t.pwStation), *t.pbKind, *t.pbDeviceType, *t.pnAddress, *t.pnCount, *t.pbAccess};
}

bool Write(const Request& r) { return r.kind & 1; }
bool BitWrite(const Request& r) { return Write(r) && r.access == 0; }

// Without request data the word is 0; memcpy lets the data start at any alignment.
WORD DataWord(DriverHostBlock* host, INT i) {
  const BYTE* data = Tail(host).pfnGetRequestData();
  WORD w = 0;
  if (data) std::memcpy(&w, data + 2 * i, 2);
  return w;
}

bool FrameFits(INT words) { return words >= 0 && modbus::WriteRegistersLength(words) <= kFrameSize; }

// The function of the current request, or 0 when no frame is built.
BYTE Function(const Request& r) {
  if (!Write(r)) {
    switch (r.deviceType) {
      case kDiscreteInputs: return modbus::kReadDiscreteInputs;
      case kCoils: return modbus::kReadCoils;
      case kInputRegisters: return modbus::kReadInputRegisters;
      case kRegisterBits: case kRegisters1: case kRegisters: case kLongRegisters: case kSingleRegister:
        return modbus::kReadHoldingRegisters;
      default: return 0;
    }
  }
  switch (r.deviceType) {
    case kCoils: return modbus::kWriteSingleCoil;
    // A one-bit register write uses this function too, so its reply is matched against the same
    // code.
    case kRegisterBits: case kRegisters: case kLongRegisters: return modbus::kWriteRegisters;
    case kSingleRegister: return modbus::kWriteSingleRegister;
    default: return 0;
  }
}

// Addresses are computed unsigned and cut to the frame's 16-bit field: an
// object file holds addresses up to 0x7FFFFFFF, whose multiples overflow an INT.
WORD ReadStart(const Request& r) {
  switch (r.deviceType) {
    case kDiscreteInputs: case kCoils: return modbus::BitNumber(r.address, 0);
    case kRegisterBits: case kRegisters1: return modbus::RegisterFromOne(r.address);
    // Only the low 16 bits go out: 0x10005 is sent as 5.
    default: return WORD(r.address);
  }
}

// Builds the frame of the current request into f; 0 when none is built.
INT BuildFrame(DriverHostBlock* host, const Request& r, BYTE* f) {
  const BYTE function = Function(r);
  if (!function) return 0;
  if (!Write(r)) {
    const bool bits = r.deviceType == kDiscreteInputs || r.deviceType == kCoils;
    // Bit areas are counted in words, so a count of 2 asks for 32 bits.
    return modbus::BuildRequest(f, r.station, function, ReadStart(r), WORD(bits ? DWORD(r.count) * 16u : DWORD(r.count)));
  }
  const BYTE* data = Tail(host).pfnGetRequestData();
  const bool on = data && data[0] != 0;
  switch (r.deviceType) {
    case kCoils:
      // Modbus codes a coil as 0xFF00 for on and 0 for off; the count picks the bit.
      return modbus::BuildRequest(f, r.station, function, modbus::BitNumber(r.address, r.count), on ? 0xFF00 : 0);
    case kRegisterBits: {
      if (!BitWrite(r)) return modbus::BuildWriteRegisterData(f, r.station, modbus::RegisterFromOne(r.address), data, r.count);
      // One bit: the register that holds it, as last read, with the bit changed.
      const WORD value = modbus::ChangeBit(Tail(host).pfnGetBitWordValue(0), r.count, on);
      // The function writes whole registers, so the other 15 bits travel along with the changed
      // one.
      return modbus::BuildWriteRegisters(f, r.station, modbus::RegisterFromOne(r.address), &value, 1);
    }
    case kRegisters:
    case kLongRegisters: {
      if (r.count < 1 || !FrameFits(r.count)) return 0;
      // Room for 507 words, which with the 9 bytes around them make 1023; the check above must
      // keep larger counts from reaching the copy.
      WORD values[(kFrameSize - 9) / 2];
      for (INT i = 0; i < r.count; ++i) values[i] = DataWord(host, i);
      // 32-bit values go high word first.
      if (r.deviceType == kLongRegisters)
        for (INT i = 0; i + 1 < r.count; i += 2) std::swap(values[i], values[i + 1]);
      return modbus::BuildWriteRegisters(f, r.station, WORD(r.address), values, r.count);
    }
    case kSingleRegister:
      // The count is ignored here: one register takes the first data word.
      return modbus::BuildRequest(f, r.station, function, WORD(r.address), DataWord(host, 0));
    default:
      return 0;
  }
}

void AuxDrvInit(DriverHostBlock* host) { *host->head.pnVariantFlag = 1; }

INT AuxDrvGetPortMode(DriverHostBlock* host) { return *Tail(host).pbPortMode == kTwoWire ? 2 : 1; }

// Fills the slots that need an answer but have no work here; the empty routines below fill the
// others.
INT AuxReturnFalse(DriverHostBlock*) { return 0; }
void AuxNotifyNop(DriverHostBlock*, INT, LPARAM) {}
void AuxWindowNop(DriverHostBlock*, INT, BYTE) {}
void AuxTickNop(DriverHostBlock*) {}

// Returns 1 only when a frame went to the host, and 0 when nothing was sent.
INT AuxDrvSendRequest(DriverHostBlock* host) {
  DriverHostTail& t = Tail(host);
  const Request r = Current(host);
  const bool write = Write(r);
  // Writes to read-only areas send nothing.
  if (write && (r.deviceType == kDiscreteInputs || r.deviceType == kRegisters1 || r.deviceType == kInputRegisters))
    return 0;
  // An odd count would leave half of a 32-bit value, so the write is refused with a message.
  if (write && r.deviceType == kLongRegisters && (r.count & 1)) {
    t.pfnRaiseSystemMessage(kNotSupported, kOddCountParam);
    return 0;
  }
  // A request without a frame ends here with the link idle: nothing is sent,
  // so the frame of an earlier request is never written again.
  const INT length = BuildFrame(host, r, t.pbTxFrame);
  if (length == 0) return 0;
  *t.pnTxLength = length;
  const bool twoWire = *t.pbPortMode == kTwoWire;
  // The first argument is 0 for a read and 1 for a write, plus 2 on a two-wire port.
  t.pfnAnnounceAndWrite(write ? (twoWire ? 3 : 1) : (twoWire ? 2 : 0), t.pbTxFrame, length);
  *t.pnTxSentLength = length;
  t.pfnSetLinkState(write ? 2 : 1);
  return 1;
}

// Returns 0 so that the receive routine can report the error, schedule the retry and leave in one
// statement.
INT Retry(DriverHostTail& t, INT param) {
  t.pfnRaiseSystemMessage(kBadReply, param);
  t.pfnScheduleRequestRetry();
  return 0;
}

// A reply may come in pieces: each call appends its bytes and examines everything held so far. The
// result is 1 only once the reply buffer is filled.
INT AuxDrvReceiveReply(DriverHostBlock* host, const BYTE* bytes, INT length) {
  DriverHostTail& t = Tail(host);
  const INT state = t.pfnGetLinkState();
  if (state != 1 && state != 2) return 0;
  INT& held = *t.pnRxCount;
  // Tested before the copy: with 1000 bytes held, 30 more would pass the 1024 of the buffer.
  if (length < 0 || held + length > kReceiveSize) return Retry(t, kOverflowParam);
  BYTE* frame = t.pfnGetReceiveFrameBuffer(0);
  if (length > 0 && bytes) std::memcpy(frame + held, bytes, size_t(length));
  held += length;
  const Request r = Current(host);
  const BYTE function = Function(r);
  if (!function) return 0;
  // Write replies have one fixed length; read replies grow by two bytes a word, for bits and
  // registers alike.
  const INT expected = Write(r) ? modbus::kWriteReplyLength : modbus::ReadReplyLength(r.count);
  // A reply longer than the buffer could never become complete, so this does not wait for it.
  if (expected > kReceiveSize) return Retry(t, kOverflowParam);
  BYTE code = 0;
  switch (modbus::ExamineReply(frame, held, r.station, function, expected, &code)) {
    case modbus::Reply::kIncomplete: return 0;
    case modbus::Reply::kBadCrc: return Retry(t, kCrcParam);
    case modbus::Reply::kMismatch: return Retry(t, kMismatchParam);
    case modbus::Reply::kException: return Retry(t, code);
    case modbus::Reply::kGood: break;
  }
  BYTE* out = t.pfnGetReplyDataBuffer(0);
  if (!Write(r)) {
    // Skips the station, function and byte count.
    const BYTE* data = frame + 3;
    const bool bits = r.deviceType == kDiscreteInputs || r.deviceType == kCoils;
    for (INT i = 0; i < r.count; ++i) {
      // Registers arrive high byte first; 32-bit values high word first.
      INT word = i;
      // Swaps neighbours, so words 0, 1, 2, 3 land at 1, 0, 3, 2; the last word of an odd count
      // stays in place.
      if (r.deviceType == kLongRegisters && i + 1 < r.count) word = i ^ 1;
      // Bit data is already low byte first and is copied straight; register bytes 12 34 are stored
      // as 34 12.
      out[2 * word] = bits ? data[2 * i] : data[2 * i + 1];
      out[2 * word + 1] = bits ? data[2 * i + 1] : data[2 * i];
    }
    return 1;
  }
  if ((r.deviceType == kRegisterBits && BitWrite(r)) || r.deviceType == kCoils) {
    // The host gets the written bit back at its place in the word: data 1 with count 21 gives bit
    // 5, 0x0020.
    const WORD bit = WORD(DataWord(host, 0) << (r.count & 15));
    std::memcpy(out, &bit, 2);
  } else {
    const INT words = r.deviceType == kSingleRegister ? 1 : r.count;
    const BYTE* data = t.pfnGetRequestData();
    if (data) std::memcpy(out, data, size_t(words) * 2);
  }
  return 1;
}

}  // namespace

void LumoAuxDrv_Entry(LumoAuxDrvRoutineArray* array) {
  if (!array) return;
  DriverRoutines& s = array->slots;
  s.pfnInit = AuxDrvInit;
  s.pfnGetPortMode = AuxDrvGetPortMode;
  s.pfnAttach = AuxReturnFalse;
  s.pfnTimeoutHook = AuxReturnFalse;
  s.pfnNotify = AuxNotifyNop;
  s.pfnGetBitWriteMode = AuxReturnFalse;
  s.pfnWindowNotify = AuxWindowNop;
  s.pfnSendRequest = AuxDrvSendRequest;
  s.pfnReceiveReply = AuxDrvReceiveReply;
  s.pfnTick = AuxTickNop;
}
