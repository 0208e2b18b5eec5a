// The binary and selection protocol modules (memory map, SOH hex, EOT
// selection, white header, binary CRC-16): request frames byte for byte,
// replies with their checks, messages and retries, the multi-step exchanges,
// and exchanges with a scripted PLC through the real port on a
// pseudo-terminal. Expected bytes are written out here with the test's own
// sums, XORs and CRCs, never with the modules' encoders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/panelmemory.h"
#include "tests/emulator/comm/frametext.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/support/scriptedpeer.h"

namespace sp = hmi::sysparam;

namespace {

// ---- Frame arithmetic of the tests' own ----

using frametext::H2;
using frametext::Sum;
using frametext::Xor;
// The Modbus CRC-16, bit by bit, appended low byte first.
std::string WithCrc(const std::string& s) {
  WORD crc = 0xFFFF;
  for (char c : s) {
    crc ^= BYTE(c);
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? WORD((crc >> 1) ^ 0xA001) : WORD(crc >> 1);
  }
  return s + Bytes({crc & 0xFF, crc >> 8});
}
std::string WithSum(const std::string& s) { return s + char(Sum(s)); }
// Memory-map requests: the sum leaves out the command byte.
std::string MapRequest(const std::string& s) { return s + char(Sum(s.substr(1))); }
// "A2 07 00" as bytes.
std::string Hex2Bytes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); i += 3) out.push_back(char(std::stoi(text.substr(i, 2), nullptr, 16)));
  return out;
}

const std::string STX = "\x02", ETX = "\x03", EOT = "\x04", ACK = "\x06", ETB = "\x17";

// Memory map: a reply of `data` with the operation echo `op` (length, 0, op,
// data, sum of everything before it).
std::string MapReply(BYTE op, const std::string& data) {
  const size_t l = data.size() + 3;
  return WithSum(Bytes({int(l & 0xFF), int(l >> 8), 0, op}) + data);
}
// SOH hex: a read reply of a 32-bit value given as eight digits; a write acknowledgement.
std::string SohRead(const std::string& digits) {
  const std::string body = "01" + digits + ETX;
  return STX + body + H2(Sum(body));
}
std::string SohAck(char code = 'A') {
  const std::string body = std::string("1") + code + ETX;
  return STX + body + H2(Sum(body));
}
// EOT selection: the answer to the opening, a read result carrying `data`, a write result.
const std::string kSelected = Bytes({'K', 0x30, 0x31});
std::string SelectionRead(const std::string& data, BYTE status = 0xC0) {
  const std::string checked = Bytes({int(data.size() + 3), 0, status, 0, 0}) + data;
  return ACK + "\x01" + checked + ETB + char(Xor(checked));
}
std::string SelectionWrite(BYTE status = 0x88) {
  const std::string checked = Bytes({2, 0, 0, status});
  return ACK + "\x01" + checked + ETB + char(Xor(checked));
}
// White header: a reply of `total` bytes carrying `data` from offset 8.
std::string WhiteReply(const std::string& data, size_t total) {
  std::string f = std::string("white") + Bytes({0, int(total), 0}) + data;
  f.resize(total - 1, '\0');
  return WithSum(f);
}
// Binary CRC: the acknowledgement, the result query and results (station 1, unit 5).
const std::string kCrcAck = WithCrc(Bytes({1, 5, 0x80, 0, 0}));
const std::string kCrcQuery = WithCrc(Bytes({1, 5, 0, 1, 0}));
std::string CrcResult(BYTE code, const std::string& data) { return WithCrc(Bytes({1, 5, code, int(data.size())}) + data); }
std::string CrcWriteResult(BYTE code) { return WithCrc(Bytes({1, 5, code, 0, 0})); }

class BinaryProtocolTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    LocalMemoryReset();
  }
  // The project's PLC type with its module's init, as at kernel start.
  void Use(INT plcType, WORD memoryMapParameter = 0) {
    Parameters({{sp::kPlcType, BYTE(plcType)}, {sp::kPlcStation, 1}, {sp::kReplyTimeout, 10}, {sp::kRetryCount, 3},
                {16, 5}});
    SetSystemParameterWord(212, memoryMapParameter);
    Reset();
    LinkStateReset();
    InstallDriverDispatch();
    DriverCommInit();
  }
};

using FrameCase = FrameVerdict<PlcRequest>;

WORD g_on[2] = {1, 0};
WORD g_off[2] = {0, 0};
WORD g_words[4] = {0x1234, 0xABCD, 0x0005, 0x0006};

}  // namespace

TEST_F(BinaryProtocolTest, RoutingServesEveryTypeOfTheseModules) {
  for (INT id : {2, 5, 9, 26, 30, 31, 32, 33, 43}) {
    const ProtocolModule* m = FindProtocolModule(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_TRUE(m->bBuilt) << id;
    EXPECT_NE(m->pfnSend, nullptr) << id;
    EXPECT_NE(m->pfnReceive, nullptr) << id;
    EXPECT_EQ(m->nBitWriteMode, 0) << id;
    EXPECT_EQ(m->pfnAttach, nullptr) << id;
    EXPECT_EQ(m->pfnNotify, nullptr) << id;
  }
  EXPECT_EQ(FindProtocolModule(2)->pfnInit, nullptr);
  EXPECT_EQ(FindProtocolModule(26)->pfnInit, nullptr);
  EXPECT_STREQ(ProtocolModuleName(26), "Binary CRC-16 module with a two-step exchange");
  Use(26);
  EXPECT_EQ(QueryPortMode(), 2);
  for (INT id : {2, 5, 43, 9}) {
    Use(id);
    EXPECT_EQ(QueryPortMode(), 1) << id;
    EXPECT_EQ(g_stLinkState.bDriverStartError, 0) << id;
  }
  // Every variant becomes type 9 and keeps its variant.
  const std::pair<INT, INT> variants[] = {{9, 0}, {31, 0}, {30, 1}, {32, 3}, {33, 4}};
  for (auto [id, variant] : variants) {
    Use(id);
    EXPECT_EQ(SystemParameterWord(sp::kPlcType), 9) << id;
    EXPECT_EQ(g_stModuleState.nMemoryMapVariant, variant) << id;
  }
  // Word limits set by the inits.
  Use(43);
  for (INT type : {1, 2, 3, 4, 5, 9, 10}) EXPECT_EQ(g_stLinkState.anMaxReadWords[type], 2) << type;
  EXPECT_EQ(g_stLinkState.anMaxReadWords[11], kDefaultWordLimit);
  Use(5);
  for (INT type : {1, 2, 3, 4, 5, 6, 11}) {
    EXPECT_EQ(g_stLinkState.anMaxReadWords[type], 26) << type;
    EXPECT_EQ(g_stLinkState.anMaxWriteWords[type], 26) << type;
  }
  EXPECT_EQ(g_stLinkState.anMaxReadWords[9], kDefaultWordLimit);
  Use(2);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[9], kDefaultWordLimit);
}

TEST_F(BinaryProtocolTest, RequestFramesByteForByte) {
  const auto mapRead = [](int cmd, DWORD address, int bytes) {
    return Hex(MapRequest(Bytes({cmd, 7, 0, 0xFF, 2, int(address & 0xFF), int((address >> 8) & 0xFF), int(address >> 16), bytes})));
  };
  const auto mapBit = [](int cmd, DWORD address, bool set, int mask) {
    return Hex(MapRequest(Bytes({cmd, 9, 0, 0xFF, 6, 1, set ? 0 : 1, int(address & 0xFF), int((address >> 8) & 0xFF),
                              int(address >> 16), mask})));
  };
  const auto soh = [](const std::string& body) { return Hex("\x01" + body + ETX + H2(Sum(body + ETX))); };
  const FrameCase cases[] = {
      // Memory map: the Part's examples.
      {30, Read(11, 5, 1), "A2 07 00 FF 02 0A 88 00 02 9C"},
      {33, BitWrite(2, 3, 9, g_on), "A4 09 00 FF 06 01 00 07 04 08 02 24"},
      // Variant 1 writes 0 to a bit of device type 1 as a set, and 1 as a clear.
      {30, BitWrite(1, 2, 3, g_off), mapBit(0xA2, 0x8008, true, 0x08)},
      {30, BitWrite(1, 2, 11, g_on), mapBit(0xA2, 0x800A, false, 0xF7)},
      // Variant 0: device type 1 one byte further, bit devices four bytes a word.
      {9, BitWrite(1, 2, 3, g_on), mapBit(0xA3, 0x8009, true, 0x08)},
      {9, BitWrite(3, 1, 12, g_off), mapBit(0xA3, 0x8406, false, 0xEF)},
      {9, Read(2, 4, 3), mapRead(0xA3, 0x8210, 12)},
      {31, Read(2, 4, 3), mapRead(0xA3, 0x8210, 12)},
      {9, Read(9, 1, 2), mapRead(0xA3, 0x9802, 4)},
      {9, Read(13, 1, 1), mapRead(0xA3, 0x2F002, 2)},
      {30, Read(13, 0, 1), mapRead(0xA2, 0x27000, 2)},
      {32, Read(1, 8, 2), mapRead(0xA4, 0x90010, 4)},
      {32, BitWrite(10, 0, 0, g_on), ""},   // word devices take word writes only
      {33, Read(6, 1, 1), mapRead(0xA4, 0x80C02, 2)},
      {33, Read(13, 0, 1), mapRead(0xA4, 0x2F000, 2)},
      {9, Write(11, 3, 2, g_words),
       Hex(MapRequest(Bytes({0xA3, 11, 0, 0xFF, 4, 0x06, 0x88, 0, 4, 0x34, 0x12, 0xCD, 0xAB})))},
      // Device types without a base in the variant, and those never served.
      {32, Read(6, 0, 1), ""},
      {32, Read(7, 0, 1), ""},
      {32, Read(12, 0, 1), ""},
      {32, Read(13, 0, 1), ""},
      {9, Read(4, 0, 1), ""},
      {9, Read(8, 0, 1), ""},
      {9, Read(14, 0, 1), ""},
      // SOH hex.
      {43, Read(2, 7, 1, 3), soh("312" + STX + "40"), 14},
      {43, Read(2, 30, 1, 3), soh("312" + STX + "40")},
      {43, Read(9, 4, 2, 15), soh("F6E" + STX + "03"), 14},
      {43, Read(10, 0, 2), soh("16D" + STX + "01")},
      {43, Read(5, 0, 2), soh("112" + STX + "C0")},
      {43, Write(9, 2, 2, g_words), soh("1BA" + STX + "02" + "ABCD1234"), 6},
      {43, BitWrite(3, 1, 4, g_on), soh("192" + STX + "60" + "00100000"), 6},
      {43, Read(2, 0, 2, 16), ""},   // one hex digit of station
      {43, Read(6, 0, 2), ""},
      {43, BitWrite(3, 2, 0, g_on), ""},   // bit 32 lies outside the value
      // EOT selection: the opening first.
      {5, Read(11, 0x0102, 3), "04 4B 21 05"},
      {5, BitWrite(1, 2, 5, g_on), "04 4B 21 05"},
      {5, Read(7, 0, 1), ""},
      // White header: the Part's example with its sum.
      {2, Read(9, 0x0102, 3), Hex(WithSum(Bytes({0x77, 0x68, 0x69, 0x74, 0x65, 0, 0x0E, 0, 9, 1, 2, 0, 3}))), 15},
      {2, Write(9, 0x10, 2, g_words),
       Hex(WithSum(Bytes({0x77, 0x68, 0x69, 0x74, 0x65, 0, 0x12, 1, 9, 0, 0x10, 0, 2, 0x34, 0x12, 0xCD, 0xAB}))), 18},
      {2, BitWrite(1, 0x0203, 9, g_on), Hex(WithSum(Bytes({0x77, 0x68, 0x69, 0x74, 0x65, 0, 0x10, 1, 1, 2, 3, 0, 9, 1, 0}))), 16},
      {2, Read(10, 0, 1), ""},
      {2, Write(9, 0, 121, g_words), ""},   // a length above 255 does not fit its byte
      // Binary CRC-16: the Part's examples.
      {26, Read(2, 5, 3), Hex(WithCrc(Bytes({1, 5, 3, 3, 0x45, 0x01, 3}))), 7},
      {26, BitWrite(3, 2, 7, g_on), Hex(WithCrc(Bytes({1, 5, 2, 3, 0x27, 0x0C, 1}))), 7},
      {26, BitWrite(1, 0, 0, g_off, 2), Hex(WithCrc(Bytes({2, 5, 2, 3, 0, 0, 0})))},
      {26, Write(11, 0x10, 2, g_words), Hex(WithCrc(Bytes({1, 5, 4, 6, 0x10, 0x02, 0x34, 0x12, 0xCD, 0xAB}))), 7},
      {26, Read(11, 1, 1), Hex(WithCrc(Bytes({1, 5, 3, 3, 0x01, 0x02, 1})))},
      {26, Read(4, 1, 2), Hex(WithCrc(Bytes({1, 5, 3, 3, 0xC1, 0x01, 2})))},
      {26, Read(0, 0, 1), ""},
      {26, Read(9, 0, 1), ""},
  };
  // Device type 13 moves with system parameter 212 (2 here): 0x30000 - 0x1000 in variants 0 and 4.
  ExpectFrames(
      cases, [&](INT plcType) { Use(plcType, 2); },
      [&](const PlcRequest& r) {
        Start(r);
        return r;
      },
      Hex);
}

namespace {

using ReplyCase = ReplyVerdict<PlcRequest>;

}  // namespace

// Single-step replies, fed whole and then one byte at a time: the same verdict
// comes at the last byte and not before.
TEST_F(BinaryProtocolTest, RepliesCompleteFailAndRetryWithTheirMessages) {
  const std::string bits = Bytes({0xFF, 0x01, 0x0F, 0x00});
  const ReplyCase cases[] = {
      // Memory map: words as they lie; bit devices of variants 0 and 1 take every second byte.
      {9, Read(11, 0, 2), MapReply(2, Bytes({0x34, 0x12, 0xCD, 0xAB})), 1, {0x1234, 0xABCD}},
      {9, Read(1, 0, 1), MapReply(2, bits), 1, {0xF001}},
      {9, Read(2, 0, 1), MapReply(2, bits), 1, {0x0FFF}},
      {30, Read(1, 0, 1), MapReply(2, bits), 1, {0xF000}},
      {30, Read(3, 0, 1), MapReply(2, bits), 1, {0x0FFF}},
      {33, Read(1, 0, 1), MapReply(2, Bytes({0xFF, 0x01})), 1, {0x01FF}},
      {9, Read(11, 0, 1), MapReply(3, Bytes({1, 2})), 0, {}, {10001, 500}},
      {9, Read(11, 0, 2), MapReply(2, Bytes({1, 2})), 0, {}, {10001, 500}},   // shorter than asked for
      {9, Read(11, 0, 1), Bytes({3, 0, 0, 2, 1}), 0, {}, {10003, 402}},
      {9, Read(11, 0, 1), Bytes({0xFF, 0x03}), 0, {}, {10001, 502}},
      {9, Write(11, 0, 2, g_words), Bytes({3, 0, 0, 4, 0}), 1, {0x1234, 0xABCD}},
      {9, BitWrite(2, 0, 3, g_on), Bytes({3, 0, 0, 6, 0}), 1, {0x0008}},
      {9, BitWrite(2, 0, 3, g_on), Bytes({3, 0, 0, 4, 0}), 0, {}, {10001, 504}},
      // SOH hex: one 32-bit value, the high word first.
      {43, Read(2, 0, 1), SohRead("00120034"), 1, {0x0034, 0x0012}},
      {43, Read(10, 0, 2), SohRead("0001fffe"), 1, {0xFFFE, 0x0001}},
      {43, Read(2, 0, 1), "\x01" + SohRead("00120034").substr(1), 0, {}, {10001, 101}},
      {43, Read(2, 0, 1), SohRead("00120034").substr(0, 12) + "00", 0, {}, {10003, 0}},
      {43, Write(9, 0, 2, g_words), SohAck(), 1, {0x1234, 0xABCD}},
      {43, BitWrite(3, 0, 6, g_on), SohAck(), 1, {0x0040}},
      {43, BitWrite(3, 0, 6, g_on), SohAck('N'), 0, {}, {10001, 102}},
      {43, Write(10, 0, 2, g_words), SohAck('N'), 0, {}, {10001, 103}},
      {43, Write(10, 0, 2, g_words), SohAck().substr(0, 4) + "00", 0, {}, {10003, 0}},
      // White header.
      {2, Read(9, 0, 2), WhiteReply(Bytes({0x34, 0x12, 0xCD, 0xAB}), 13), 1, {0x1234, 0xABCD}},
      {2, Read(9, 0x0102, 3), WhiteReply(Bytes({1, 0, 2, 0, 3, 0}), 15), 1, {1, 2, 3}},
      {2, Read(1, 0, 1), WhiteReply(Bytes({0x01, 0x80}), 11), 1, {0x8001}},
      {2, Write(9, 0, 2, g_words), WhiteReply("", 18), 1, {0x1234, 0xABCD}},
      {2, BitWrite(1, 0, 2, g_on), WhiteReply("", 16), 1, {0x0004}},
      {2, Read(9, 0, 1), "xh" + WhiteReply("\x01\x00", 11).substr(2), 0, {}, {10001, 303}},
      {2, Read(1, 0, 1), "wx" + WhiteReply("\x01\x00", 11).substr(2), 0, {}, {10001, 301}},
      {2, Read(9, 0, 1), WhiteReply("\x01\x00", 11).substr(0, 10) + "\x7F", 0, {}, {10003, 0}},
      {2, Read(9, 0, 600), std::string("white") + Bytes({0, 0}), 0, {}, {10001, 302}},
      {2, Read(1, 0, 600), std::string("white") + Bytes({0, 0}), 0, {}, {10001, 300}},
  };
  ExpectReplyVerdicts(
      cases,
      [&](const ReplyCase& c) {
        Use(c.plcType);
        Start(c.request);
      },
      [](const ReplyCase& c) {
        return "type " + std::to_string(c.plcType) + " device " + std::to_string(c.request.bDeviceType) + " reply " +
               Hex(c.reply);
      });
}

// A bad reply, then the right one within the retry delay.
TEST_F(BinaryProtocolTest, AfterABadReplyOnlyTheRetryIsAnswered) {
  const BadThenRight<PlcRequest> cases[] = {
      {43, Read(2, 0, 1), SohRead("00120034").substr(0, 12) + "00", SohRead("00120034"), 0x0034},
      {43, Read(2, 0, 1), "\x01" + SohRead("00120034").substr(1), SohRead("00120034"), 0x0034},
      {2, Read(9, 0, 1), WhiteReply(Bytes({0x34, 0x12}), 11).substr(0, 10) + "\x7F", WhiteReply(Bytes({0x34, 0x12}), 11),
       0x1234},
  };
  ExpectTheRetryAsksAgainAfterABadReply(cases, [this](const BadThenRight<PlcRequest>& c) {
    Use(c.plcType);
    Start(c.request);
  });
}

// A chunk that would overflow the receive frame is not kept: the request is retried with the module's parameter.
TEST_F(BinaryProtocolTest, OverflowingRepliesAreRetriedWithTheirParameters) {
  struct Case {
    INT plcType;
    PlcRequest request;
    INT param;
  };
  const Case cases[] = {{9, Read(11, 0, 1), 501},  {9, Write(11, 0, 1, g_words), 503}, {43, Read(9, 0, 2), 104},
                        {2, Read(1, 0, 100), 304}, {2, Read(9, 0, 100), 305},          {26, Read(11, 0, 1), 1203}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plcType);
    Use(c.plcType);
    Start(c.request);
    EXPECT_EQ(Receive(std::string(kReceiveFrameSize + 1, '\x00')), 0) << c.plcType;
    ExpectRetried({10001, c.param});
  }
}

TEST_F(BinaryProtocolTest, SohHexCorrectsTimersAndCountersAndRefusesWhatItCannotSend) {
  Use(43);
  // A timer value 16 with the correction 5 at 9114 + address delivers 21.
  LocalWriteDword(9114 + 6, 5);
  Start(Read(9, 6, 1));
  EXPECT_EQ(g_stLinkState.stCurrent.nCount, 2);
  EXPECT_EQ(Receive(SohRead("00000010")), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{21, 0}));
  // A counter's correction lies at 9110 + address; its write takes it off.
  LocalWriteDword(9112, 0x100);
  WORD value[2] = {0x0105, 0x0012};
  Start(Write(10, 2, 2, value));
  EXPECT_EQ(Sent(), Hex("\x01" "1B9" + STX + "02" "03120005" + ETX + H2(Sum("1B9" + STX + "02" "03120005" + ETX))));
  LocalSetBit(9071, 1);
  Start(Write(10, 2, 2, value));
  EXPECT_EQ(Sent().substr(0, 3 * 9 - 1), Hex("\x01" "1B9" + STX + "02" "00"));
  // Local bit 9070 switches the correction off.
  LocalSetBit(9070, 1);
  Start(Read(9, 6, 1));
  EXPECT_EQ(Receive(SohRead("00000010")), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{16, 0}));
  LocalSetBit(9070, 0);
  // A correction beyond local memory is not read.
  Start(Read(9, 0x7FFFFFF0, 1));
  EXPECT_EQ(Receive(SohRead("00000010")), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{16, 0}));
  // A write that no device takes ends at once with 10035: nothing sent, the link idle.
  for (BYTE type : {1, 2, 4, 5}) {
    Start(Write(type, 0, 1, g_words));
    EXPECT_EQ(g_stLinkState.nTransmitLength, 0) << int(type);
    EXPECT_EQ(GetLinkState(), LINK_IDLE) << int(type);
    EXPECT_EQ(raised, (Raised{{10035, 0}})) << int(type);
  }
  // The bit of device type 3 is set into the word pair of a forwarded request, the address then 0.
  WORD forwarded[3] = {1, 0x0001, 0x8000};
  PlcRequest r = BitWrite(3, 1, 2, forwarded);
  r.bKind = 3;
  Start(r);
  EXPECT_EQ(Sent(), Hex("\x01" "192" + STX + "60" "80040001" + ETX + H2(Sum("192" + STX + "60" "80040001" + ETX))));
  EXPECT_EQ(g_stLinkState.stCurrent.nAddress, 0);
}

TEST_F(BinaryProtocolTest, SelectionOpensRequestsAcknowledgesAndCompletesOnEot) {
  Use(5);
  WORD out[4] = {};
  PlcRequest r = Read(11, 0x0102, 3);
  r.pData = reinterpret_cast<BYTE*>(out);
  Start(r);
  EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
  // The answer to the opening must begin with 'K' and hold three bytes.
  EXPECT_EQ(Receive("K"), 0);
  EXPECT_EQ(Sent(), "04 4B 21 05");
  EXPECT_EQ(Receive("01"), 0);
  EXPECT_EQ(Sent(), "01 40 01 01 02 03 17 41");
  EXPECT_EQ(GetLinkState(), LINK_READ);
  EXPECT_EQ(g_stLinkState.nProtocolStep, 2);
  EXPECT_EQ(g_stLinkState.nReceivedLength, 0);
  // A complete result is acknowledged, but it is not yet the end.
  EXPECT_EQ(Receive(SelectionRead(Bytes({1, 2, 3, 4, 5, 6}))), 0);
  EXPECT_EQ(Sent(), "06");
  EXPECT_EQ(g_stLinkState.nProtocolStep, 3);
  EXPECT_EQ(Words(3), (std::vector<WORD>{0x0201, 0x0403, 0x0605}));
  EXPECT_EQ(Receive("\x30"), 0);
  // The EOT completes the request, even inside a chunk of several bytes.
  EXPECT_EQ(Receive(Bytes({0x30, 0x04, 0x30})), 1);
  EXPECT_TRUE(raised.empty());

  // Bit write: the Part's example; the write result.
  Start(BitWrite(1, 2, 5, g_on));
  EXPECT_EQ(Receive(kSelected), 0);
  EXPECT_EQ(Sent(), "01 44 01 E0 25 17 80");
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  EXPECT_EQ(Receive(SelectionWrite()), 0);
  EXPECT_EQ(Sent(), "06");
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  EXPECT_EQ(Receive(EOT), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x0020});
  // Reset, and a word write of device type 11.
  Start(BitWrite(6, 1, 0, g_off));
  Receive(kSelected);
  EXPECT_EQ(Sent(), Hex(Bytes({1, 'E', 1, 0xC0, 0x10, 0x17, 'E' ^ 1 ^ 0xC0 ^ 0x10})));
  Start(Write(11, 0x20, 2, g_words));
  Receive(kSelected);
  EXPECT_EQ(Sent(), Hex(Bytes({1, 'F', 1, 0, 0x20, 2, 0x34, 0x12, 0xCD, 0xAB, 0x17,
                               'F' ^ 1 ^ 0x20 ^ 2 ^ 0x34 ^ 0x12 ^ 0xCD ^ 0xAB})));
  EXPECT_EQ(Receive(SelectionWrite()), 0);
  EXPECT_EQ(Receive(EOT), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{0x1234, 0xABCD}));

  // Failing results: check, status; each retried.
  std::string bad = SelectionRead(Bytes({1, 2}));
  bad.back() ^= 1;
  const std::pair<std::string, std::pair<INT, INT>> failures[] = {
      {bad, {10003, 0}}, {SelectionRead(Bytes({1, 2}), 0xC1), {10001, 200}}, {SelectionRead(""), {10001, 200}}};
  for (const auto& [reply, message] : failures) {
    Start(Read(1, 0, 1));
    Receive(kSelected);
    EXPECT_EQ(Receive(reply), 0) << Hex(reply);
    ExpectRetried(message);
  }
  Start(Write(11, 0, 1, g_words));
  Receive(kSelected);
  EXPECT_EQ(Receive(SelectionWrite(0x89)), 0);
  ExpectRetried({10001, 201});
  // Overflow in each phase, for reads and for writes.
  const std::pair<bool, std::pair<INT, INT>> overflows[] = {
      {false, {202, 203}}, {true, {204, 205}}};
  for (const auto& [write, params] : overflows) {
    Start(write ? Write(11, 0, 1, g_words) : Read(11, 0, 1));
    EXPECT_EQ(Receive(std::string(1030, 'x')), 0);
    ExpectRetried({10001, params.first});
    Start(write ? Write(11, 0, 1, g_words) : Read(11, 0, 1));
    Receive(kSelected);
    EXPECT_EQ(Receive(ACK + std::string(1030, '\xFF')), 0);
    ExpectRetried({10001, params.second});
  }
  // A reply time-out in the middle of the exchange: the request goes out again from the opening.
  Start(Read(11, 0, 1));
  Receive(kSelected);
  ASSERT_EQ(g_stLinkState.nProtocolStep, 2);
  ASSERT_EQ(Sent(), "01 40 01 00 00 01 17 40");
  bool timedOut = false;
  for (INT i = 0; i < 12 && !timedOut; ++i) timedOut = PlcReplyTimeoutTick();
  ASSERT_TRUE(timedOut);
  TicksOfQuiet();
  EXPECT_EQ(Sent(), "04 4B 21 05");
  EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
  EXPECT_EQ(Receive(SelectionRead(Bytes({1, 2}))), 0);
  EXPECT_EQ(Sent(), "04 4B 21 05");
}

TEST_F(BinaryProtocolTest, BinaryCrcAsksForTheResultAfterTheAcknowledgement) {
  Use(26);
  Start(Read(2, 5, 3));
  EXPECT_EQ(Receive(kCrcAck.substr(0, 6)), 0);
  EXPECT_EQ(ReceiveByteByByte(kCrcAck.substr(6)), 0);
  EXPECT_EQ(Sent(), Hex(kCrcQuery));
  EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
  EXPECT_EQ(g_stModuleState.nExpectedReplyLength, 12);
  EXPECT_EQ(g_stLinkState.nReceivedLength, 0);
  EXPECT_EQ(GetLinkState(), LINK_READ);
  const std::string result = CrcResult(0x83, Bytes({0x34, 0x12, 0xCD, 0xAB, 0x05, 0x00}));
  EXPECT_EQ(ReceiveByteByByte(result), 1);
  EXPECT_EQ(Words(3), (std::vector<WORD>{0x1234, 0xABCD, 0x0005}));
  EXPECT_TRUE(raised.empty());
  // Writes: the bit echo and the words written.
  Start(BitWrite(3, 2, 7, g_on));
  Receive(kCrcAck);
  EXPECT_EQ(g_stModuleState.nExpectedReplyLength, 7);
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  EXPECT_EQ(Receive(CrcWriteResult(0x82)), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x0080});
  Start(Write(11, 0, 2, g_words));
  Receive(kCrcAck);
  EXPECT_EQ(Receive(CrcWriteResult(0x84)), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{0x1234, 0xABCD}));

  // A wrong CRC or code fails at once, in either step.
  std::string badAck = kCrcAck;
  badAck[5] ^= 1;
  std::string badResult = CrcResult(0x83, Bytes({1, 0}));
  badResult.back() ^= 1;
  struct Failure {
    PlcRequest request;
    std::string ack;        // empty: the reply goes to the first step
    std::string reply;
    std::pair<INT, INT> message;
  };
  const Failure failures[] = {
      {Read(11, 0, 1), "", badAck, {10003, 1200}},
      {Read(11, 0, 1), "", WithCrc(Bytes({1, 5, 0x81, 0, 0})), {10001, 1201}},
      {Read(11, 0, 1), kCrcAck, badResult, {10003, 1202}},
      {Read(11, 0, 1), kCrcAck, CrcResult(0x82, Bytes({1, 0})), {10001, 1204}},
      {BitWrite(1, 0, 0, g_on), kCrcAck, CrcWriteResult(0x84), {10001, 1204}},
      {Write(11, 0, 1, g_words), kCrcAck, CrcWriteResult(0x82), {10001, 1204}},
  };
  for (const Failure& f : failures) {
    Start(f.request);
    if (!f.ack.empty()) EXPECT_EQ(Receive(f.ack), 0);
    EXPECT_EQ(Receive(f.reply), 0) << Hex(f.reply);
    ExpectRetried(f.message);
  }
  // A reply time-out after the acknowledgement: the request starts again from its first step.
  Start(Read(11, 0, 1));
  Receive(kCrcAck);
  ASSERT_EQ(g_stLinkState.nProtocolStep, 1);
  for (INT i = 0; i < 12 && g_stLinkState.nProtocolStep != 0; ++i) PlcReplyTimeoutTick();
  EXPECT_EQ(g_stLinkState.nProtocolStep, 0);
  Start(Read(11, 0, 1));
  EXPECT_EQ(Sent(), Hex(WithCrc(Bytes({1, 5, 3, 3, 0, 2, 1}))));
  EXPECT_EQ(g_stLinkState.nProtocolStep, 0);
}

namespace {

using Conversation = PlcConversation<PlcRequest>;

}  // namespace

// Reads and writes of each module against a scripted PLC through the port.
TEST_F(BinaryProtocolTest, ExchangesWithAScriptedPlcThroughThePort) {
  const Conversation conversations[] = {
      {30, Read(11, 5, 1), {{Hex2Bytes("A2 07 00 FF 02 0A 88 00 02 9C"), MapReply(2, Bytes({0x22, 0x11}))}}, {0x1122}},
      {33, BitWrite(2, 3, 9, g_on), {{Hex2Bytes("A4 09 00 FF 06 01 00 07 04 08 02 24"), Bytes({3, 0, 0, 6, 0})}}},
      {9, Write(12, 0, 1, g_words),
       {{MapRequest(Bytes({0xA3, 9, 0, 0xFF, 4, 0, 0x90, 0, 2, 0x34, 0x12})), Bytes({3, 0, 0, 4, 0})}}},
      {43, Read(9, 0, 2), {{"\x01" "16E" + STX + "01" + ETX + H2(Sum("16E" + STX + "01" + ETX)), SohRead("0000ABCD")}},
       {0xABCD, 0}},
      {43, Write(9, 2, 2, g_words),
       {{"\x01" "1BA" + STX + "02" "ABCD1234" + ETX + H2(Sum("1BA" + STX + "02" "ABCD1234" + ETX)), SohAck()}}},
      {5, Read(11, 0x0102, 3),
       {{Hex2Bytes("04 4B 21 05"), kSelected},
        {Hex2Bytes("01 40 01 01 02 03 17 41"), SelectionRead(Bytes({1, 0, 2, 0, 3, 0}))},
        {ACK, EOT}},
       {1, 2, 3}},
      {5, BitWrite(1, 2, 5, g_on),
       {{Hex2Bytes("04 4B 21 05"), kSelected}, {Hex2Bytes("01 44 01 E0 25 17 80"), SelectionWrite()}, {ACK, EOT}}},
      {2, Read(9, 0x0102, 1),
       {{WithSum(Bytes({0x77, 0x68, 0x69, 0x74, 0x65, 0, 0x0E, 0, 9, 1, 2, 0, 1})), WhiteReply(Bytes({0x78, 0x56}), 11)}},
       {0x5678}},
      {2, Write(9, 0, 1, g_words),
       {{WithSum(Bytes({0x77, 0x68, 0x69, 0x74, 0x65, 0, 0x10, 1, 9, 0, 0, 0, 1, 0x34, 0x12})), WhiteReply("", 16)}}},
      {26, Read(2, 5, 3),
       {{WithCrc(Bytes({1, 5, 3, 3, 0x45, 0x01, 3})), kCrcAck},
        {kCrcQuery, CrcResult(0x83, Bytes({9, 0, 8, 0, 7, 0}))}},
       {9, 8, 7}},
      {26, Write(11, 1, 1, g_words),
       {{WithCrc(Bytes({1, 5, 4, 4, 0x01, 0x02, 0x34, 0x12})), kCrcAck}, {kCrcQuery, CrcWriteResult(0x84)}}},
  };
  OpenPort();
  ConverseAll(
      conversations, [&](INT plcType) { Use(plcType); }, [](const PlcRequest& r) { return r; });
}

// A PLC that answers badly first: the module reports the fault with its
// message, the retry sends the request again, and the good answer completes it.
TEST_F(BinaryProtocolTest, ScriptedPlcFaultsAreRetriedThroughThePort) {
  std::string badSum = MapReply(2, Bytes({1, 0}));
  badSum.back() ^= 0x10;
  std::string badCrc = kCrcAck;
  badCrc.back() ^= 0x01;
  std::string badCheck = SelectionRead(Bytes({4, 0}));
  badCheck.back() ^= 0x01;
  const std::string white = WithSum(Bytes({0x77, 0x68, 0x69, 0x74, 0x65, 0, 0x0E, 0, 9, 0, 0, 0, 1}));
  const std::string crcRead = WithCrc(Bytes({1, 5, 3, 3, 0, 2, 1}));
  struct Fault {
    INT plcType;
    PlcRequest request;
    std::vector<std::pair<std::string, std::string>> bad, good;
    Raised messages;
    WORD delivered;
  };
  const Fault faults[] = {
      {9, Read(11, 0, 1), {{MapRequest(Bytes({0xA3, 7, 0, 0xFF, 2, 0, 0x88, 0, 2})), badSum}},
       {{MapRequest(Bytes({0xA3, 7, 0, 0xFF, 2, 0, 0x88, 0, 2})), MapReply(2, Bytes({1, 0}))}}, {{10003, 402}}, 1},
      {43, Read(9, 0, 2), {{"16E" + STX + "01" + ETX + H2(Sum("16E" + STX + "01" + ETX)), SohRead("00000002").substr(0, 12) + "00"}},
       {{"16E" + STX + "01" + ETX + H2(Sum("16E" + STX + "01" + ETX)), SohRead("00000002")}}, {{10003, 0}}, 2},
      {5, Read(11, 0, 1), {{Hex2Bytes("04 4B 21 05"), kSelected}, {Hex2Bytes("01 40 01 00 00 01 17 40"), badCheck}},
       {{Hex2Bytes("04 4B 21 05"), kSelected}, {Hex2Bytes("01 40 01 00 00 01 17 40"), SelectionRead(Bytes({4, 0}))},
        {ACK, EOT}}, {{10003, 0}}, 4},
      {2, Read(9, 0, 1), {{white, "wX" + WhiteReply(Bytes({5, 0}), 11).substr(2)}},
       {{white, WhiteReply(Bytes({5, 0}), 11)}}, {{10001, 303}}, 5},
      // Binary CRC: a wrong CRC (10003), then a wrong code (10001), then the answer.
      {26, Read(11, 0, 1), {{crcRead, badCrc}}, {{crcRead, kCrcAck}, {kCrcQuery, CrcResult(0x81, Bytes({6, 0}))}},
       {{10003, 1200}}, 6},
  };
  OpenPort();
  for (const Fault& f : faults) {
    const std::string where = "type " + std::to_string(f.plcType);
    {
      std::lock_guard lock(port->KernelLock());
      Use(f.plcType);
      raised.clear();
    }
    std::vector<WORD> out(8, 0xEEEE);
    PlcRequest r = f.request;
    r.pData = reinterpret_cast<BYTE*>(out.data());
    hmi::test::ScriptedPeer peer(pty_.MasterFd());
    for (const auto& [request, reply] : f.bad) peer.Expect(request, reply);
    peer.Start();
    Queue(r);
    ASSERT_TRUE(peer.AwaitDone(5000)) << where << " " << Hex(peer.Received());
    ASSERT_TRUE(record.WaitUntil([this](PortRecord&) { return retryPending.load(); })) << where;
    peer.Stop();
    // The retry sends the request again.
    hmi::test::ScriptedPeer again(pty_.MasterFd());
    for (const auto& [request, reply] : f.good) again.Expect(request, reply);
    again.Start();
    {
      std::lock_guard lock(port->KernelLock());
      EXPECT_EQ(raised, f.messages) << where;
      DriverNotify(kRetryTimerOwner, 0, RetryTimerData());
    }
    ASSERT_TRUE(again.AwaitDone(5000)) << where << " " << Hex(again.Received());
    if (f.plcType == 26) {
      // The wrong code of the result fails as well; the third attempt is answered.
      ASSERT_TRUE(record.WaitUntil([this](PortRecord&) { return retryPending.load(); })) << where;
      again.Stop();
      hmi::test::ScriptedPeer third(pty_.MasterFd());
      third.Expect(crcRead, kCrcAck);
      third.Expect(kCrcQuery, CrcResult(0x83, Bytes({6, 0})));
      third.Start();
      {
        std::lock_guard lock(port->KernelLock());
        EXPECT_EQ(raised, (Raised{{10003, 1200}, {10001, 1204}})) << where;
        idle = false;
        DriverNotify(kRetryTimerOwner, 0, RetryTimerData());
      }
      ASSERT_TRUE(third.AwaitDone(5000)) << Hex(third.Received());
      third.Stop();
    }
    ASSERT_TRUE(record.WaitUntil([this](PortRecord&) { return idle.load(); })) << where;
    again.Stop();
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(out[0], f.delivered) << where;
  }
}
