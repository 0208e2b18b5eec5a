// The ENQ command-frame modules of PLC types 15 (hexadecimal X and Y
// numbers), 41 (octal X and Y numbers, bit commands) and 55 (six-character
// device numbers): ENQ, station, network F F, a two-letter command, the
// message-wait digit, the device, a count, data and a two-digit sum. Reads
// are answered STX ... ETX with a sum, writes with ACK or NAK.
#include <cstring>

#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

// Each format is paired with a name length in the tables so that the device field has one width: 5
// characters in types 15 and 41 ("D" with 4 digits, "TN" with 3), 7 in type 55 ("D" with 6, "TN"
// with 5).
enum class Number { kHex4, kOct4, kDec4, kDec3, kHex4Wide, kDec5Wide, kDec5 };

struct Device {
  const char* name = nullptr;   // null: not served
  Number number = Number::kDec4;
};

// Indexed by device type 0 to 13.
const Device kType41[14] = {
    {}, {"X", Number::kOct4}, {"Y", Number::kOct4}, {"M", Number::kDec4}, {"TS", Number::kDec3},
    {"CS", Number::kDec3}, {"M", Number::kDec4}, {}, {}, {"TN", Number::kDec3},
    {"CN", Number::kDec3}, {"D", Number::kDec4}, {"CN", Number::kDec3}, {"D", Number::kDec4}};
const Device kType15[14] = {
    {}, {"X", Number::kHex4}, {"Y", Number::kHex4}, {"M", Number::kDec4}, {"TC", Number::kDec3},
    {"CC", Number::kDec3}, {"B", Number::kHex4}, {"F", Number::kDec4}, {}, {"TN", Number::kDec3},
    {"CN", Number::kDec3}, {"D", Number::kDec4}, {"W", Number::kHex4}, {"R", Number::kDec4}};
// The same devices in the same slots as kType15; only the number formats are wider.
const Device kType55[14] = {
    {}, {"X", Number::kHex4Wide}, {"Y", Number::kHex4Wide}, {"M", Number::kDec5Wide}, {"TC", Number::kDec5},
    {"CC", Number::kDec5}, {"B", Number::kHex4Wide}, {"F", Number::kDec5Wide}, {}, {"TN", Number::kDec5},
    {"CN", Number::kDec5}, {"D", Number::kDec5Wide}, {"W", Number::kHex4Wide}, {"R", Number::kDec5Wide}};

enum class Family { k15, k41, k55 };

const Device* Lookup(Family family, BYTE deviceType) {
  // The range test must come before the indexing, since the tables end at 13. An empty slot also
  // gives null, so callers have one test for "not served".
  if (deviceType >= 14) return nullptr;
  const Device* table = family == Family::k41 ? kType41 : family == Family::k15 ? kType15 : kType55;
  return table[deviceType].name ? &table[deviceType] : nullptr;
}

void PutDevice(TextFrame& f, const Device& d, WORD value) {
  f.Text(d.name);
  switch (d.number) {
    case Number::kHex4: f.Hex4(value); break;
    case Number::kHex4Wide: f.Text("00").Hex4(value); break;
    case Number::kDec4: f.Dec4(value); break;
    case Number::kDec5Wide: f.Text("0").Dec5(value); break;
    case Number::kDec5: f.Dec5(value); break;
    case Number::kDec3: f.LastDigits(value, 3); break;
    // Three bits per digit, highest first: 83 gives 0, 1, 2, 3, sent as "0123". The first digit is
    // not masked, so four octal digits need a value below 4096.
    case Number::kOct4: {
      f.Byte(BYTE('0' + value / 512));
      for (INT shift = 6; shift >= 0; shift -= 3) f.Byte(BYTE('0' + ((value >> shift) & 7)));
      break;
    }
  }
}

bool IsBitDeviceType(BYTE deviceType) { return deviceType >= 1 && deviceType <= 7; }

// Type 41's device type 12 carries 32-bit values: pairs of words.
bool IsPairDevice(Family family, BYTE deviceType) { return family == Family::k41 && deviceType == 12; }
// These two devices are read as single points, one character each, so the count sent, the expected
// length and the decoding all work with 16 per word.
bool IsBitRead(Family family, BYTE deviceType) { return family == Family::k41 && (deviceType == 4 || deviceType == 5); }

// Builds and sends the current request. An unserved device returns TRUE with nothing sent.
BOOL Send(Family family) {
  const PlcRequest& r = Current();
  const Device* d = Lookup(family, r.bDeviceType);
  if (!d) return TRUE;
  const bool write = IsWriteRequest(r);
  const bool bitWrite = write && IsBitDeviceType(r.bDeviceType);
  const bool pairs = IsPairDevice(family, r.bDeviceType);
  const INT n = r.nCount;
  // Rounded up, so an odd word count still covers its last word: 3 words ask for 2 pairs.
  const INT pairCount = (n + 1) / 2;

  const char* command = nullptr;
  if (!write) command = family == Family::k55 ? "QR" : IsBitRead(family, r.bDeviceType) ? "BR" : "WR";
  else if (bitWrite) command = family == Family::k55 ? "JW" : "BW";
  else command = family == Family::k55 ? "QW" : "WW";

  WORD number = 0;
  if (bitWrite) {
    // On a bit write nCount holds the bit number, not a count. Frame address 3 with bit 5 gives
    // point 53, which goes out as "0035" in hexadecimal, "0065" in octal or "0053" in decimal.
    number = WORD(16 * FrameAddress(r.nAddress) + r.nCount);
  } else if (pairs) {
    // The device is numbered by pair, so word address 10 is number 5.
    number = WORD(WORD(r.nAddress) / 2);
  } else if (write) {
    number = WORD(r.nAddress);
  } else if (family == Family::k41) {
    // Type 41 reads choose between point and word numbering by the access kind; the other families
    // go by the device type.
    number = WORD(r.bAccess == 0 ? 16 * FrameAddress(r.nAddress) : FrameAddress(r.nAddress));
  } else {
    number = WORD(IsBitDeviceType(r.bDeviceType) ? 16 * FrameAddress(r.nAddress) : FrameAddress(r.nAddress));
  }

  TextFrame f;
  f.Byte(kEnq).Hex2(BYTE(r.wStation)).Text("FF").Text(command).Text("0");
  PutDevice(f, *d, number);
  // The count is in the command's own unit: one point, pairs, points or words. It has two hex
  // digits, so a bit read of 16 words, 256 points, goes out as "00".
  if (bitWrite) f.Text("01");
  else if (pairs) f.Hex2(BYTE(pairCount));
  else if (!write && IsBitRead(family, r.bDeviceType)) f.Hex2(BYTE(16 * n));
  else f.Hex2(BYTE(n));

  if (bitWrite) {
    const bool on = family == Family::k41 ? FirstDataByte(r) != 0 : FirstDataWord(r) != 0;
    f.Text(on ? "1" : "0");
  } else if (write && pairs) {
    // The high word of each pair goes first: words 0x1234, 0x5678 are sent as "56781234".
    for (INT i = 0; i < pairCount && f.Fits(); ++i) f.Hex4(DataWord(r, 2 * i + 1)).Hex4(DataWord(r, 2 * i));
  } else if (write) {
    for (INT i = 0; i < n && f.Fits(); ++i) f.Hex4(DataWord(r, i));
  }
  // The sum leaves out ENQ and is taken before its own two digits are appended.
  f.Hex2(f.Sum(1));

  if (family == Family::k41) {
    // EnqBitWordReceive relies on this length to know when a reply is whole. A read has 8
    // characters around its data: STX, four header characters, ETX and two sum digits. Three words
    // thus make 20 characters, or 24 when sent as two pairs.
    INT expected = 5;
    if (!write) expected = pairs ? 8 * pairCount + 8 : IsBitRead(family, r.bDeviceType) ? 16 * n + 8 : 4 * n + 8;
    g_stModuleState.nExpectedReplyLength = expected;
  }
  return f.Transmit(write);
}

// Device types from 9 up are written as words, lower ones as single bits, matching the split made
// in Send.
INT DeliverWriteReply() { return Current().bDeviceType >= 9 ? DeliverWordEcho() : DeliverBitEcho(); }

// Type 41's read data: 16 bit characters per word for bit reads, 8 digits per
// pair (the high word first) for device type 12, four digits per word else.
INT DeliverRead41() {
  const PlcRequest& r = Current();
  const INT n = RequestWords(r);
  if (IsBitRead(Family::k41, r.bDeviceType)) return DeliverBitCharacters(5, n);
  // The reply holds whole pairs, so the pair count is rounded up as in Send, while n remains the
  // number of words requested.
  if (IsPairDevice(Family::k41, r.bDeviceType)) return DeliverHexPairs(5, (n + 1) / 2, n);
  return DeliverHexWords(5, n, false);
}

}  // namespace

void EnqBitWordInit() {
  // The limit is in words: 16 of them come back as 256 bit characters, a reply of 264 with its
  // framing.
  g_stLinkState.anMaxReadWords[4] = 16;
  g_stLinkState.anMaxReadWords[5] = 16;
}

BOOL EnqBitWordSend() { return Send(Family::k41); }
BOOL EnqHexSend() { return Send(Family::k15); }
BOOL EnqExtSend() { return Send(Family::k55); }

// Collects a reply across calls and returns 0 until it is long enough to judge. The device types
// turned away first are those with no entry in the type 15 and 55 tables.
INT EnqFrameReceive(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  if (r.bDeviceType == 0 || r.bDeviceType == 8 || r.bDeviceType > 13) return 0;
  if (g_stLinkState.bState == LINK_READ) {
    if (!ModuleAppend(bytes, length, 601)) return 0;
    const INT n = RequestWords(r);
    if (HeldLength() < 4 * n + 8) return 0;
    if (Held()[0] != kStx) return ModuleRetry(10001, 603);
    BYTE sum = 0;
    // With n words the data starts at 5, ETX is at 4n + 5 and the sum digits follow at 4n + 6. The
    // sum covers everything after STX, ETX included.
    HeldHexByte(4 * n + 6, &sum);
    if (HeldSum(1, 4 * n + 5) != sum) return ModuleRetry(10003, 604);
    return DeliverHexWords(5, n, false);
  }
  if (g_stLinkState.bState == LINK_WRITE) {
    if (!ModuleAppend(bytes, length, 605)) return 0;
    // An ACK reply is complete at 5 characters; any other opening waits for 7 before it is
    // refused.
    if (HeldLength() < 1 || HeldLength() < (Held()[0] == kAck ? 5 : 7)) return 0;
    if (Held()[0] != kAck) return ModuleRetry(10001, 606);
    return DeliverWriteReply();
  }
  return 0;
}

INT EnqBitWordReceive(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const bool served = Lookup(Family::k41, r.bDeviceType) != nullptr;
  if (g_stLinkState.bState == LINK_READ) {
    if (!ModuleAppend(bytes, length, 104)) return 0;
    const INT expected = g_stModuleState.nExpectedReplyLength;
    // The lower bound of 3 keeps the sum offsets below, expected - 2 and expected - 3, from going
    // negative.
    if (!served || expected < 3 || HeldLength() < expected) return 0;
    if (Held()[0] != kStx) return ModuleRetry(10001, 101);
    BYTE sum = 0;
    HeldHexByte(expected - 2, &sum);
    if (HeldSum(1, expected - 3) != sum) return ModuleRetry(10003, 0);
    return DeliverRead41();
  }
  if (g_stLinkState.bState == LINK_WRITE) {
    if (!ModuleAppend(bytes, length, 104)) return 0;
    if (!served || HeldLength() < 5) return 0;
    if (Held()[0] == kAck) return DeliverWriteReply();
    // Both answers are judged at 5 characters here. Any other first character starts no retry and
    // leaves the request waiting.
    if (Held()[0] == kNak) return ModuleRetry(10001, r.bDeviceType <= 6 ? 102 : 103);
  }
  return 0;
}
