// The CR-terminated character modules: PLC type 21 (ENQ, station, R or W,
// XOR check), type 27 ('%', station, '#', command letters, XOR check) and
// type 28 ('(', 'A', station, D R or D W, comma-separated fields, '&', 8-bit
// sum, ')'). Every request ends in a carriage return; each send stores the
// length of the reply it expects and the receive waits for it.
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/panelmemory.h"

namespace {

constexpr INT kBadReply = 10001;

// The send functions of all three modules leave the reply length here and the receive functions
// read it back, so it has to be set before the frame goes out.
void SetExpected(INT length) { g_stModuleState.nExpectedReplyLength = length; }
INT Expected() { return g_stModuleState.nExpectedReplyLength; }

// Appends and tells whether the expected reply is held.
bool Collect(const BYTE* bytes, INT length, INT overflowParam, bool* failed) {
  *failed = !ModuleAppend(bytes, length, overflowParam);
  // False covers two cases, a refused append and a reply still incomplete. The callers return 0
  // for both.
  return !*failed && HeldLength() >= Expected();
}

// The XOR of the first held - 3 bytes against the pair at held - 3.
bool HeldXorMatches() {
  // The positions count back from the end of what is held, since two check digits and the carriage
  // return close the reply. With 19 bytes held the digits are at 16 and 17, and the XOR runs over
  // bytes 0 to 15.
  const INT held = HeldLength();
  BYTE check = 0;
  return held >= 3 && HeldHexByte(held - 3, &check) && HeldXor(0, held - 4) == check;
}

// The 8-bit sum of the first held - 4 bytes against the pair at held - 4.
bool HeldSumMatches() {
  // One byte more than in the XOR form, because ')' stands between the check digits and the
  // carriage return. The '&' at held - 5 is still part of the sum.
  const INT held = HeldLength();
  BYTE sum = 0;
  return held >= 4 && HeldHexByte(held - 4, &sum) && HeldSum(0, held - 5) == sum;
}

// A position outside the held bytes counts as no match, so callers may pass a computed one such as
// held - 5 without testing it first.
bool HeldAt(INT at, BYTE value) { return at >= 0 && at < HeldLength() && Held()[at] == value; }

// ---- Type 21 ----

char Type21Letter(BYTE deviceType) {
  // A result of 0 marks a device type that has no letter; EnqXorSend then returns TRUE without
  // sending.
  switch (deviceType) {
    case 1: return 'X';
    case 2: return 'Y';
    case 3: return 'M';
    case 9: return 'T';
    case 10: return 'C';
    case 11: return 'D';
    default: return 0;
  }
}

bool Type21BitDevice(BYTE deviceType) { return deviceType >= 1 && deviceType <= 3; }

// ---- Type 27 ----

struct PercentDevice {
  const char* read;    // read command and device code
  const char* write;
  INT digits;          // 4 or 5 digits of start and end; 3 for device type 12
};

const PercentDevice* Type27Device(BYTE deviceType) {
  // Indexed by device type. An empty entry has a null read code, which Type27Device reports as not
  // served, so a new type needs both its entry and the bound below.
  static const PercentDevice kDevices[13] = {
      {}, {"RCCX", "WCSX", 4}, {"RCCY", "WCSY", 4}, {"RCCR", "WCSR", 4}, {"RCCL", "WCSL", 4},
      {"RCCT", "WCST", 4}, {"RCCC", "WCSC", 4}, {}, {}, {"RS", "WS", 4},
      {"RK", "WK", 4}, {"RDD", "WDD", 5}, {"RR0", "WR0", 3}};
  if (deviceType >= 13 || !kDevices[deviceType].read) return nullptr;
  return &kDevices[deviceType];
}

void PutNumber(TextFrame& f, WORD value, INT digits) {
  if (digits == 3) f.Dec3(value);
  else if (digits == 5) f.Dec5(value);
  else f.Dec4(value);
}

// Type 27 and 28 deliver a write by the request's access: a bit write's echo,
// a word write's words, nothing for any other access.
INT DeliverByAccess() {
  const PlcRequest& r = Current();
  if (r.bAccess == 0) return DeliverBitEcho();
  if (r.bAccess == 1) return DeliverWordEcho();
  SetReplyWordCount(0);
  return 1;
}

// ---- Type 28 ----

struct ParenDevice {
  const char* read;
  const char* bitWrite;    // null: no bit write
  const char* wordWrite;   // null: no word write
};

const ParenDevice* Type28Device(BYTE deviceType) {
  // Indexed by device type. Types 1 to 6 have only a bit write code and types 9 to 18 only a word
  // write code, so the entry alone settles which form a write takes. The read codes of 1 to 3
  // return at 16 to 18 with word writes.
  static const ParenDevice kDevices[19] = {
      {},
      {"XW", "X", nullptr}, {"YW", "Y", nullptr}, {"RW", "R", nullptr}, {"SW", "S", nullptr},
      {"LW", "L", nullptr}, {"W", "Z", nullptr},  {},                   {},
      {"T", nullptr, "T"},  {"C", nullptr, "C"},  {"D", nullptr, "D"},  {"W", nullptr, "W"},
      {"W", nullptr, "W"},  {"W", nullptr, "W"},  {"F", nullptr, "F"},  {"XW", nullptr, "XW"},
      {"YW", nullptr, "YW"}, {"RW", nullptr, "RW"}};
  if (deviceType >= 19 || !kDevices[deviceType].read) return nullptr;
  return &kDevices[deviceType];
}

constexpr INT kTimerStatusBit = 9050;

}  // namespace

BOOL EnqXorSend() {
  const PlcRequest& r = Current();
  const char letter = Type21Letter(r.bDeviceType);
  const bool write = IsWriteRequest(r);
  if (!letter) return TRUE;
  const bool bits = Type21BitDevice(r.bDeviceType);
  const INT n = r.nCount;
  TextFrame f;
  f.Byte(kEnq).Hex2(BYTE(r.wStation)).Text("0").Text(write ? "W" : "R");
  if (write && bits) {
    // In a bit write nCount holds the bit number, not a count. The PLC address is in bytes, two to
    // a word, so word 5 bit 11 becomes byte 2 * 5 + 1 = 11 and, on the next line, bit 3.
    f.Byte(BYTE(letter - 'A' + 'a')).LastDigits(WORD(2 * FrameAddress(r.nAddress) + (r.nCount & 15) / 8), 3);
    f.Byte(BYTE('0' + (r.nCount & 7))).Text(FirstDataByte(r) ? "1" : "0");
    SetExpected(6);
  } else {
    f.Byte(BYTE(letter));
    if (bits) f.LastDigits(WORD(2 * FrameAddress(r.nAddress)), 3).Text("0");
    else f.Dec4(WORD(r.nAddress));
    // The length field counts bytes, two for each word: 16 words are announced as hex 20.
    f.Hex2(BYTE(2 * n));
    if (write)
      for (INT i = 0; i < n && f.Fits(); ++i) f.Hex4(DataWord(r, i));
    // Four characters before the data, four hex digits a word, then two check digits and the
    // carriage return. Three words make 19.
    SetExpected(write ? 6 : 4 * n + 7);
  }
  // The XOR is taken from the ENQ on and before its own digits are appended, so neither they nor
  // the carriage return enter it.
  f.Hex2(f.Xor(0)).Byte(kCr);
  return f.Transmit(write, true);
}

INT EnqXorReceive(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE type = r.bDeviceType;
  const BYTE state = g_stLinkState.bState;
  const bool served = state == LINK_READ ? (type >= 1 && type <= 3) || (type >= 9 && type <= 11)
                                         : (type >= 1 && type <= 3) || (type >= 9 && type <= 12);
  if ((state != LINK_READ && state != LINK_WRITE) || !served) return 0;
  bool failed = false;
  if (!Collect(bytes, length, 104, &failed)) return 0;
  const bool bits = Type21BitDevice(type);
  // The second code handed to the retry tells the cases apart: 103 for a word write, 102 for a
  // read or a bit write.
  const INT param = state == LINK_WRITE && !bits ? 103 : 102;
  if (!HeldXorMatches() || (state == LINK_WRITE && !HeldAt(3, '0'))) return ModuleRetry(kBadReply, param);
  if (state == LINK_WRITE) return bits ? DeliverBitEcho() : DeliverWordEcho();
  return DeliverHexWords(4, RequestWords(r), bits);
}

void PercentFrameInit() {
  if (SystemParameterByte(17) == 0)
    if (CPanelLink* link = PanelLink()) link->SetLineVariant(2);
  for (INT type = 1; type <= 15; ++type) {
    if (type == 7 || type == 8) continue;
    g_stLinkState.anMaxReadWords[type] = 24;
    g_stLinkState.anMaxWriteWords[type] = 24;
  }
}

BOOL PercentFrameSend() {
  const PlcRequest& r = Current();
  const PercentDevice* d = Type27Device(r.bDeviceType);
  if (!d) return TRUE;
  const bool write = IsWriteRequest(r);
  const INT n = r.nCount;
  TextFrame f;
  f.Byte('%');
  // Station 0 is sent as the letters EE instead of two zeros.
  if (r.wStation == 0) f.Text("EE");
  else f.Hex2(BYTE(r.wStation));
  f.Text("#");
  const bool bits = r.bDeviceType <= 6;
  if (write && bits) {
    const BYTE bit = BYTE(r.nCount & 15);
    f.Text(d->write);
    // Types 1 to 4 name a bit by a three-digit word number and one hex digit, types 5 and 6 by a
    // running number. Word 3 bit 5 is 003 and 5 in the first form, 16 * 3 + 5 = 53 in the second.
    if (r.bDeviceType <= 4) f.Dec3(WORD(r.nAddress)).Byte(NibbleToHex(bit));
    else f.Dec4(WORD(16 * FrameAddress(r.nAddress) + bit));
    f.Text(FirstDataByte(r) ? "1" : "0");
  } else {
    f.Text(write ? d->write : d->read);
    PutNumber(f, WORD(r.nAddress), d->digits);
    // The frame carries the first and last address, both inclusive, rather than a count: 8 words
    // from 100 give 100 and 107.
    PutNumber(f, WORD(FrameAddress(r.nAddress) + n - 1), d->digits);
    if (write)
      for (INT i = 0; i < n && f.Fits(); ++i) f.Hex4LowFirst(DataWord(r, i));
  }
  f.Hex2(f.Xor(0)).Byte(kCr);
  // Six characters come before the data and three after it, so three words make 21. The receive
  // reads its data from offset 6 to match.
  SetExpected(write ? 9 : 4 * n + 9);
  return f.Transmit(write);
}

INT PercentFrameReceive(const BYTE* bytes, INT length) {
  const BYTE state = g_stLinkState.bState;
  if (state != LINK_READ && state != LINK_WRITE) return 0;
  bool failed = false;
  if (!Collect(bytes, length, 1203, &failed)) return 0;
  // The request has '#' at offset 3; only a reply with '$' there is taken as an answer, and
  // anything else is retried.
  if (!HeldXorMatches() || !HeldAt(0, '%') || !HeldAt(3, '$')) return ModuleRetry(kBadReply, 0);
  if (state == LINK_WRITE) return DeliverByAccess();
  return DeliverHexWords(6, RequestWords(Current()), true);
}

BOOL ParenFrameSend() {
  const PlcRequest& r = Current();
  const ParenDevice* d = Type28Device(r.bDeviceType);
  if (!d) return TRUE;
  const bool write = IsWriteRequest(r);
  // Both codes stay null for a read, which leads to the last branch below. A write's form follows
  // the device table while its delivery follows bAccess, so a request's access has to fit its
  // device.
  const char* bitCode = write ? d->bitWrite : nullptr;
  const char* wordCode = write ? d->wordWrite : nullptr;
  if (write && !bitCode && !wordCode) return TRUE;
  const INT n = r.nCount;
  TextFrame f;
  f.Text("(A").Hex2(BYTE(r.wStation)).Text(write ? "DW" : "DR");
  if (bitCode) {
    f.Text(bitCode).Dec3(WORD(r.nAddress)).Byte(NibbleToHex(BYTE(r.nCount))).Text(",01,");
    f.Dec4(FirstDataByte(r) ? 1 : 0);
    SetExpected(15);
  } else if (wordCode) {
    f.Text(wordCode).Dec4(WORD(r.nAddress)).Text(",").Dec2(BYTE(n));
    for (INT i = 0; i < n && f.Fits(); ++i) f.Text(",").Hex4(DataWord(r, i));
    // Timers and counters take a status field for each value, after all the values. Every field
    // repeats the same panel bit, so two words are followed by two equal fields.
    if (r.bDeviceType == 9 || r.bDeviceType == 10) {
      const BYTE status = BYTE(LocalGetBit(kTimerStatusBit));
      for (INT i = 0; i < n && f.Fits(); ++i) f.Text(",").Dec2(status);
    }
    SetExpected(15);
  } else {
    f.Text(d->read).Dec4(WORD(r.nAddress)).Text(",").Dec2(BYTE(n));
    // Six characters precede the data and five follow it: '&', two sum digits, ')' and the
    // carriage return. Five words make 31 characters, but five timers or counters make 41, at six
    // characters each.
    SetExpected(r.bDeviceType == 9 || r.bDeviceType == 10 ? 6 * n + 11 : 4 * n + 11);
  }
  f.Text("&");
  // The '&' is already in the frame and so counts in the sum; ')' and the carriage return do not.
  f.Hex2(f.Sum(0)).Text(")").Byte(kCr);
  return f.Transmit(write);
}

INT ParenFrameReceive(const BYTE* bytes, INT length) {
  const BYTE state = g_stLinkState.bState;
  if (state != LINK_READ && state != LINK_WRITE) return 0;
  if (!ModuleAppend(bytes, length, 1203)) return 0;
  const INT held = HeldLength();
  // Worked out before the length is known to suffice, so on a partial reply it is usually false.
  // That alone causes no retry: it is judged only with the early error answer or once the full
  // length is held.
  const bool framed = HeldSumMatches() && HeldAt(0, '(');
  if (state == LINK_WRITE && held < Expected()) {
    // An error answer comes early: retried at once rather than waited for.
    if (held >= 6 && HeldAt(held - 5, '&') && framed && HeldAt(4, 'C') && HeldAt(5, 'E'))
      return ModuleRetry(kBadReply, 0);
    return 0;
  }
  if (held < Expected()) return 0;
  // A read reply repeats the request's DR, while a write sent as DW is answered with ST.
  const char* head = state == LINK_WRITE ? "ST" : "DR";
  if (!framed || !HeldAt(4, BYTE(head[0])) || !HeldAt(5, BYTE(head[1]))) return ModuleRetry(kBadReply, 0);
  if (state == LINK_WRITE) return DeliverByAccess();
  return DeliverHexWords(6, RequestWords(Current()), false);
}
