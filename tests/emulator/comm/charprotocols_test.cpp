// The character protocol modules (STX hex-address, ENQ command frames,
// CR-terminated frames, host link, hex-ASCII with 8-bit sums, STX two-digit
// commands, STX station frames): request frames byte for byte, reply checks
// with their messages and retries, and whole exchanges with a scripted PLC
// through the real port on a pseudo-terminal. Expected bytes are written out
// here with the test's own sums, never with the modules' encoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/imagetablestate.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"
#include "platform/test/ptypair.h"
#include "tests/emulator/comm/frametext.h"
#include "tests/emulator/comm/protocolfixture.h"
#include "tests/emulator/comm/randomslave.h"
#include "tests/support/scriptedpeer.h"

namespace sp = hmi::sysparam;

namespace {

// ---- Frame arithmetic of the tests' own ----

using frametext::H2;
using frametext::Printable;
using frametext::Sum;
using frametext::Xor;
const std::string STX = "\x02", ETX = "\x03", EOT = "\x04", ENQ = "\x05", ACK = "\x06", NAK = "\x15";

// STX body ETX, then the sum of body and ETX (types 10, 11, 48).
std::string StxEtxSum(const std::string& body) { return STX + body + ETX + H2(Sum(body + ETX)); }
// ENQ body, then the sum of body (types 15, 41, 55).
std::string EnqSum(const std::string& body) { return ENQ + body + H2(Sum(body)); }
// The XOR of everything, then CR (types 21, 27).
std::string XorCr(const std::string& s) { return s + H2(Xor(s)) + "\r"; }
// '&', the sum of everything up to it, ')' CR (type 28).
std::string Paren(const std::string& s) { return s + "&" + H2(Sum(s + "&")) + ")\r"; }
// The XOR of everything, '*' CR (host link).
std::string AtFrame(const std::string& s) { return s + H2(Xor(s)) + "*\r"; }
// EOT, then the sum of everything (types 6 and 22).
std::string EotSum(const std::string& s) { return s + EOT + H2(Sum(s + EOT)); }
// STX body, the sum of body, ETX (type 40).
std::string StxSumEtx(const std::string& body) { return STX + body + H2(Sum(body)) + ETX; }
// STX body EOT, the sum of body and EOT (types 50, 52).
std::string StxEotSum(const std::string& body) { return STX + body + EOT + H2(Sum(body + EOT)); }
// STX body, the sum of STX and body, ETX (type 7).
std::string Stx7(const std::string& body) { return STX + body + H2(Sum(STX + body)) + ETX; }

struct Req {
  BYTE type = 0;
  INT address = 0;
  INT count = 1;
  bool write = false;
  BYTE access = 1;
  WORD station = 1;
  std::vector<WORD> data{};
};

Req Read(BYTE type, INT address, INT count, WORD station = 1) { return {type, address, count, false, 1, station}; }
Req BitRead(BYTE type, INT address, INT count, WORD station = 1) { return {type, address, count, false, 0, station}; }
Req WordWrite(BYTE type, INT address, std::vector<WORD> data, WORD station = 1) {
  return {type, address, INT(data.size()), true, 1, station, std::move(data)};
}
Req BitWrite(BYTE type, INT address, INT bit, WORD value, WORD station = 1) {
  return {type, address, bit, true, 0, station, {value}};
}

class CharProtocolTest : public ProtocolPortFixture {
 protected:
  void SetUp() override {
    ProtocolPortFixture::SetUp();
    Parameters({{sp::kPlcType, 10}, {sp::kReplyTimeout, 10}, {sp::kRetryCount, 3}, {17, 1}});
    g_stImageTables.wDriverKind = 1;
    InstallDriverDispatch();
    LocalMemoryReset();
  }
  void Use(INT plcType, std::map<DWORD, BYTE> more = {}) {
    std::map<DWORD, BYTE> p = {{sp::kPlcType, BYTE(plcType)}, {sp::kReplyTimeout, 10}, {sp::kRetryCount, 3}, {17, 1}};
    for (auto& [k, v] : more) p[k] = v;
    Parameters(p);
    Reset();
    LinkStateReset();
    InstallDriverDispatch();
    DriverCommInit();
  }

  PlcRequest Make(const Req& q) {
    data_.assign(q.data.begin(), q.data.end());
    data_.resize(64);
    PlcRequest r;
    r.nWindow = 0;
    r.bTarget = 1;
    r.bKind = q.write ? 1 : 0;
    r.bAccess = q.access;
    r.bDeviceType = q.type;
    r.nAddress = q.address;
    r.nBaseAddress = q.address;
    r.nCount = q.count;
    r.wStation = q.station;
    r.pData = reinterpret_cast<BYTE*>(data_.data());
    return r;
  }

  void ExpectNoType27ValueFromAnotherRegister(bool always);
  void ExpectEveryHostLinkValueFromItsWord(std::uint64_t (*delayMs)(size_t));
  RandomSlaveLine CharRandomLine(INT plcType, int stations, BYTE timeout);
  RandomSlaveLine HostLinkRandomLine(int stations, BYTE timeout);

  // Makes the request current and sends it as the scheduler would.
  void Send(const Req& q) {
    raised.clear();
    g_stLinkState.bRetryPending = 0;
    g_stLinkState.nTransmitLength = 0;
    g_stLinkState.bState = LINK_IDLE;
    SetCurrentRequest(Make(q));
    SendPlcRequest();
  }
  std::vector<WORD> data_;
};

using FrameCase = FrameVerdict<Req>;

}  // namespace

TEST(CharProtocolCodecs, BothLetterCasesDecodeAndWordsKeepTheirByteOrder) {
  const BYTE lower[] = {'f', 'f'}, upper[] = {'F', 'F'}, mixed[] = {'a', 'B'}, bad[] = {'7', 'g'};
  EXPECT_EQ(HexPairToByte(lower), 0xFF);
  EXPECT_EQ(HexPairToByte(upper), 0xFF);
  EXPECT_EQ(DecodeHexByte(mixed), 0xAB);
  EXPECT_EQ(DecodeHexByte(bad), 0x70);
  const BYTE quad[] = {'0', 'A', '0', '0'};
  EXPECT_EQ(HexQuadToWord(quad), 0x000A);
  const BYTE swapped[] = {'c', 'd', 'A', 'b'};
  EXPECT_EQ(Hex4ToWordSwapped(swapped), 0xABCD);
  BYTE out[8] = {};
  EncodeHex24LowFirst(0x5020, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "205000");
  const WORD words[2] = {0x1234, 0xABCD};
  EncodeHexWordsLowFirst(words, 2, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), "3412CDAB");
  EncodeHexWordsHighFirst(words, 2, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), "1234ABCD");
  WORD back[2] = {};
  DecodeHexWordsLowFirst(reinterpret_cast<const BYTE*>("3412cdab"), 2, back);
  EXPECT_EQ(back[0], 0x1234);
  EXPECT_EQ(back[1], 0xABCD);
  EncodeDecimal3Hex1(12, 5, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "0125");
  EncodeDecimal4Hex2(197, 0x3C, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "01973C");
  EncodeHexByteSigned(-2, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "FE");
}

TEST_F(CharProtocolTest, RoutingMarksEveryCharacterModuleBuilt) {
  for (INT id : {6, 7, 10, 11, 13, 15, 21, 22, 27, 28, 40, 41, 44, 48, 50, 52, 55}) {
    const ProtocolModule* m = FindProtocolModule(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_TRUE(m->bBuilt) << id;
    EXPECT_NE(m->pfnSend, nullptr) << id;
    EXPECT_NE(m->pfnReceive, nullptr) << id;
  }
  EXPECT_EQ(FindProtocolModule(13)->nBitWriteMode, 1);
  Use(21);
  EXPECT_EQ(QueryPortMode(), 2);
  Use(7);
  EXPECT_EQ(QueryPortMode(), 2);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[5], 16);
  Use(28);
  EXPECT_EQ(QueryPortMode(), 1);
  EXPECT_EQ(g_stLinkState.bDriverStartError, 0);
}

TEST_F(CharProtocolTest, RequestFramesByteForByte) {
  const FrameCase cases[] = {
      // STX hex-address, short commands.
      {10, Read(9, 0x10, 2), "\x02" "00820" "04" "\x03" "61"},
      {10, BitWrite(2, 1, 3, 1), "\x02" "71305" "\x03" "03"},
      {10, BitWrite(2, 1, 3, 0), StxEtxSum("81305")},
      {10, WordWrite(11, 2, {0x1234, 0xABCD}), StxEtxSum("1100404" "3412" "CDAB")},
      {10, Read(7, 0, 1), ""},
      {10, Read(6, 0, 1), ""},
      // STX hex-address, E commands.
      {11, BitWrite(6, 0, 0, 0), "\x02" "E8C0EE" "\x03" "7D"},
      {11, Read(1, 1, 1), StxEtxSum("E00024202")},
      {11, Read(6, 2, 1), StxEtxSum("E00FDDC02")},
      {11, WordWrite(9, 0, {0x0102}), StxEtxSum("E10100002" "0201")},
      {11, Read(14, 0, 1), ""},
      // ENQ command frames, octal numbers.
      {41, Read(11, 100, 1, 0), EnqSum("00FFWR0D010001"), 12},
      {41, Read(4, 3, 2, 0), EnqSum("00FFBR0TS00320"), 40},
      {41, BitRead(1, 10, 1, 0), EnqSum("00FFWR0X024001"), 12},
      {41, Read(12, 10, 3, 0), EnqSum("00FFWR0CN00502"), 24},
      {41, WordWrite(12, 10, {1, 2, 3}, 0), EnqSum("00FFWW0CN00502" "00020001" "00000003"), 5},
      {41, BitWrite(6, 1, 2, 1, 0), EnqSum("00FFBW0M001801" "1"), 5},
      {41, Read(7, 0, 1), ""},
      // ENQ command frames, hexadecimal numbers.
      {15, BitWrite(1, 2, 5, 1, 0), EnqSum("00FFBW0X002501" "1")},
      {15, Read(7, 2, 1, 2), EnqSum("02FFWR0F003201")},
      {15, WordWrite(12, 0x1A, {0xBEEF}, 2), EnqSum("02FFWW0W001A01" "BEEF")},
      {15, Read(8, 0, 1), ""},
      // ENQ command frames, six-character numbers.
      {55, Read(9, 7, 1, 0), EnqSum("00FFQR0TN0000701")},
      {55, BitWrite(3, 1, 1, 1, 0), EnqSum("00FFJW0M00001701" "1")},
      {55, WordWrite(11, 5, {7}, 0), EnqSum("00FFQW0D00000501" "0007")},
      {55, Read(1, 2, 1, 0), EnqSum("00FFQR0X00002001")},
      // CR-terminated: ENQ and XOR.
      {21, BitWrite(1, 5, 11, 1), XorCr(ENQ + "010Wx0113" "1"), 6},
      {21, Read(3, 4, 2), XorCr(ENQ + "010RM0080" "04"), 15},
      {21, WordWrite(11, 12, {0x00FF}), XorCr(ENQ + "010WD0012" "02" "00FF"), 6},
      {21, Read(12, 0, 1), ""},
      // CR-terminated: '%' frames.
      {27, Read(11, 100, 3, 0), XorCr("%EE#RDD0010000102"), 21},
      {27, BitWrite(5, 2, 1, 1, 2), XorCr("%02#WCST00331"), 9},
      {27, BitWrite(6, 0, 0, 0, 2), XorCr("%02#WCSC00000")},
      {27, BitWrite(2, 12, 10, 1, 2), XorCr("%02#WCSY012A1")},
      {27, WordWrite(9, 5, {0x1234, 0x5678}, 2), XorCr("%02#WS00050006" "3412" "7856")},
      {27, Read(12, 7, 1, 2), XorCr("%02#RR0007007")},
      {27, Read(1, 3, 2, 2), XorCr("%02#RCCX00030004")},
      {27, Read(13, 0, 1), ""},
      // CR-terminated: parenthesised frames.
      {28, Read(11, 100, 2), Paren("(A01DRD0100,02"), 19},
      {28, Read(9, 1, 2), Paren("(A01DRT0001,02"), 23},
      {28, BitWrite(1, 12, 3, 1), Paren("(A01DWX0123,01,0001"), 15},
      {28, BitWrite(6, 2, 15, 0), Paren("(A01DWZ002F,01,0000")},
      {28, WordWrite(17, 4, {0xABCD}), Paren("(A01DWYW0004,01,ABCD")},
      {28, Read(7, 0, 1), ""},
      // Host link.
      {13, Read(11, 100, 2, 0), AtFrame("@00RD01000002")},
      {13, WordWrite(9, 5, {1234, 42}, 0), AtFrame("@00WC0005" "1234" "0042")},
      {13, WordWrite(11, 0, {0xABCD}, 3), AtFrame("@03WD0000" "ABCD")},
      {13, Read(3, 7, 1, 12), AtFrame("@12RJ00070001")},
      {13, Read(5, 0, 1), ""},
      // Percent device names.
      {6, Read(11, 100, 2), EotSum(ENQ + "01rSB07%DW010002"), 21},
      {6, BitWrite(3, 12, 5, 1), EotSum(ENQ + "01wSS0107%MX0125" "01")},
      {22, BitWrite(3, 12, 5, 1), EotSum(ENQ + "01wSS0107%MX0197" "01")},
      {6, WordWrite(9, 3, {0x1234}), EotSum(ENQ + "01wSB07%TW000301" "1234")},
      {6, Read(7, 0, 1), ""},
      {22, Read(13, 0, 1), ""},
      // STX memory frames.
      {40, Read(9, 0x10, 3), StxSumEtx("rM" "205000" "06"), 17},
      {40, BitWrite(1, 1, 4, 1), StxSumEtx("oM" "025C00" "1000")},
      {40, BitWrite(1, 1, 4, 0), StxSumEtx("nM" "025C00" "EFFF")},
      {40, WordWrite(11, 0, {0x1234}), StxSumEtx("wM" "000000" "02" "3412")},
      {40, Read(6, 0, 1), ""},
      // ENQ handshake: the first unit is ENQ alone.
      {50, Read(9, 1, 2), ENQ},
      {52, WordWrite(7, 0, {1}), ENQ},
      {50, Read(6, 0, 1), ""},
      // STX two-digit commands.
      {7, Read(3, 10, 2), Stx7("0146" "02" "WM0160"), 17},
      {7, BitRead(5, 0, 1), Stx7("0144" "10" "T0000"), 25},
      {7, BitWrite(1, 2, 3, 0), Stx7("0142" "4" "X0035"), 9},
      {7, BitWrite(6, 1, 0, 1), Stx7("0142" "3" "C0016"), 9},
      {7, Read(13, 4, 3), Stx7("0146" "02" "DRT0004"), 25},
      {7, WordWrite(11, 7, {0xBEEF}), Stx7("0147" "01" "R00007" "BEEF"), 9},
      {7, WordWrite(14, 2, {0x1111, 0x2222}), Stx7("0147" "01" "DRC0002" "22221111"), 9},
      {7, Read(7, 0, 1), ""},
      // STX station frames.
      {48, Read(10, 0x10, 3), StxEtxSum("0151" "1820" "06"), 22},
      {48, BitWrite(2, 5, 10, 0), StxEtxSum("0171" "025A"), 10},
      {48, BitWrite(2, 5, 10, 1), StxEtxSum("0170" "025A"), 10},
      {48, WordWrite(9, 1, {0x1234}), StxEtxSum("0161" "1402" "02" "3412"), 10},
      {48, Read(6, 0x50, 1), StxEtxSum("0151" "001B" "02")},
      {48, Read(8, 0, 1), ""},
  };
  ExpectFrames(
      cases, [&](INT plcType) { Use(plcType); },
      [&](const Req& q) {
        Send(q);
        PlcRequest sent;
        sent.bDeviceType = q.type;
        sent.bKind = q.write ? 1 : 0;
        return sent;
      },
      Printable);
}

TEST_F(CharProtocolTest, Type28TimerWritesCarryTheStatusBitAndType27SetsTheLineVariant) {
  LocalSetBit(9050, 1);
  Use(28);
  Send(WordWrite(9, 3, {0x10, 0x20}));
  EXPECT_EQ(Printable(SentBytes()), Printable(Paren("(A01DWT0003,02,0010,0020,01,01")));
  Use(27, {{17, 0}});
  EXPECT_EQ(g_stLinkState.anMaxReadWords[11], 24);
  EXPECT_EQ(g_stLinkState.anMaxWriteWords[15], 24);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[7], kDefaultWordLimit);
  Use(41);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[4], 16);
  Use(52);
  EXPECT_EQ(g_stLinkState.anMaxWriteWords[7], 30);
  EXPECT_EQ(g_stLinkState.anMaxWriteWords[8], kDefaultWordLimit);
}

namespace {

using ReplyCase = ReplyVerdict<Req>;

}  // namespace

// Each reply is fed whole and then again one byte at a time: the same verdict
// must come at its last byte and not before.
TEST_F(CharProtocolTest, RepliesCompleteFailAndRetryWithTheirMessages) {
  const std::string reply41 = "00FF" "1234" + ETX;
  const std::string bits41 = "00FF" "1000000000000001" + ETX;
  const std::string pairs41 = "00FF" "00010002" + ETX;
  const std::string hl = "@00RD00" "1234";
  const ReplyCase cases[] = {
      // STX hex-address.
      {10, Read(9, 0, 1), STX + "0A00" + ETX + H2(Sum("0A00" + ETX)), 1, {0x000A}},
      {10, Read(9, 0, 2), STX + "0a00ffee" + ETX + H2(Sum("0a00ffee" + ETX)), 1, {0x000A, 0xEEFF}},
      {10, Read(9, 0, 1), STX + "0A00" + ETX + "00", 0, {}, {10003, 0}},
      {10, Read(9, 0, 1), "?" "0A00" + ETX + H2(Sum("0A00" + ETX)), 0, {}, {10001, 101}},
      {10, WordWrite(9, 0, {0x4321}), ACK, 1, {0x4321}},
      {10, BitWrite(1, 0, 4, 1), ACK, 1, {0x0010}},
      {11, BitWrite(6, 0, 4, 1), NAK, 0, {}, {10001, 102}},
      {10, WordWrite(9, 0, {1}), NAK, 0, {}, {10001, 103}},
      {10, WordWrite(9, 0, {1}), "x", 0},
      // ENQ command frames, type 41.
      {41, Read(11, 100, 1, 0), STX + reply41 + H2(Sum(reply41)), 1, {0x1234}},
      {41, Read(4, 0, 1, 0), STX + bits41 + H2(Sum(bits41)), 1, {0x8001}},
      {41, Read(12, 0, 2, 0), STX + pairs41 + H2(Sum(pairs41)), 1, {0x0002, 0x0001}},
      {41, Read(11, 100, 1, 0), STX + reply41 + "FF", 0, {}, {10003, 0}},
      {41, Read(11, 100, 1, 0), "\x01" + reply41 + H2(Sum(reply41)), 0, {}, {10001, 101}},
      {41, WordWrite(11, 0, {9, 8}), ACK + "00FF", 1, {9, 8}},
      {41, BitWrite(3, 0, 2, 1), NAK + "00FF", 0, {}, {10001, 102}},
      {41, WordWrite(13, 0, {1}), NAK + "00FF", 0, {}, {10001, 103}},
      // ENQ command frames, types 15 and 55.
      {15, Read(11, 0, 1, 0), STX + reply41 + H2(Sum(reply41)), 1, {0x1234}},
      {55, Read(9, 0, 1, 0), STX + reply41 + "00", 0, {}, {10003, 604}},
      {15, Read(9, 0, 1, 0), "\x01" + reply41 + H2(Sum(reply41)), 0, {}, {10001, 603}},
      {55, BitWrite(1, 0, 3, 1), ACK + "00FF", 1, {0x0008}},
      {15, WordWrite(9, 0, {1}), NAK + "00FF12", 0, {}, {10001, 606}},
      // CR-terminated, type 21.
      {21, Read(11, 0, 1), XorCr(ACK + "01R" "1234"), 1, {0x1234}},
      {21, Read(1, 0, 1), XorCr(ACK + "01R" "abCD"), 1, {0xCDAB}},
      {21, Read(11, 0, 1), ACK + "01R" "1234" "00\r", 0, {}, {10001, 102}},
      {21, WordWrite(11, 0, {5}), XorCr(ACK + "01"), 1, {5}},
      {21, WordWrite(11, 0, {5}), XorCr(ACK + "0A"), 0, {}, {10001, 103}},
      {21, BitWrite(2, 0, 1, 1), XorCr(ACK + "01"), 1, {0x0002}},
      // CR-terminated, type 27.
      {27, Read(11, 0, 1), XorCr("%01$RD" "3412"), 1, {0x1234}},
      {27, Read(11, 0, 1), XorCr("%01!RD" "3412"), 0, {}, {10001, 0}},
      {27, WordWrite(9, 0, {3, 4}), XorCr("%01$WD"), 1, {3, 4}},
      {27, BitWrite(5, 0, 2, 1), XorCr("%01$WC"), 1, {0x0004}},
      {27, WordWrite(9, 0, {3}), XorCr("%01$WD").replace(6, 2, "00"), 0, {}, {10001, 0}},
      // CR-terminated, type 28.
      {28, Read(11, 0, 1), Paren("(A01DR" "1234"), 1, {0x1234}},
      {28, Read(11, 0, 1), Paren("(A01DX" "1234"), 0, {}, {10001, 0}},
      {28, WordWrite(11, 0, {7}), Paren("(A01ST" "0000"), 1, {7}},
      {28, WordWrite(11, 0, {7}), Paren("(A01CE" "12"), 0, {}, {10001, 0}},
      // Host link.
      {13, Read(11, 0, 1, 0), AtFrame(hl), 1, {0x1234}},
      {13, Read(11, 0, 1, 0), "zz\r" + AtFrame(hl), 1, {0x1234}},
      {13, Read(11, 0, 1, 0), hl + "00*\r", 0, {}, {10003, 0}},
      {13, Read(11, 0, 1, 0), AtFrame("@00RD01" "1234"), 0, {}, {10001, 8}},
      {13, WordWrite(11, 0, {6}, 0), AtFrame("@00WD00"), 1, {6}},
      {13, WordWrite(9, 0, {6}, 0), AtFrame("@00WC13"), 0, {}, {10001, 6}},
      {13, BitWrite(1, 0, 2, 1, 0), AtFrame("@00WR14"), 0, {}, {10001, 5}},
      // Percent device names.
      {6, Read(11, 0, 1), EotSum(ACK + "01rSB0701" "1234"), 1, {0x1234}},
      {6, Read(11, 0, 1), EotSum(NAK + "01rSB0701" "1234"), 0, {}, {10001, 1}},
      {22, Read(11, 0, 1), ACK + "01rSB0701" "1234" + EOT + "00", 0, {}, {10001, 0}},
      {6, WordWrite(11, 0, {4}), EotSum(ACK + "01wSB"), 1, {4}},
      {6, BitWrite(1, 0, 3, 1), EotSum(ACK + "01wSB"), 1, {0x0008}},
      {22, WordWrite(11, 0, {4}), EotSum(NAK + "01wSB" "1234"), 0, {}, {10001, 0}},
      // STX memory frames.
      {40, Read(9, 0, 1), ACK + STX + "3412" + H2(Sum(STX + "3412")) + ETX, 1, {0x1234}},
      {40, Read(9, 0, 1), NAK + STX + "3412" + H2(Sum(STX + "3412")) + ETX, 0, {}, {10001, 1}},
      {40, Read(9, 0, 1), ACK + STX + "3412" + "00" + ETX, 0, {}, {10001, 0}},
      {40, WordWrite(9, 0, {2}), ACK + "0" + H2('0') + ETX, 1, {2}},
      {40, WordWrite(9, 0, {2}), NAK + "01" + H2(Sum("01")) + ETX, 0, {}, {10001, 0}},
      // STX two-digit commands.
      {7, Read(11, 0, 1), Stx7("0146" "0" "1234"), 1, {0x1234}},
      {7, BitRead(5, 0, 1), Stx7("0144" "0" "1000000000000001"), 1, {0x8001}},
      {7, Read(13, 0, 1), Stx7("0146" "0" "00010002"), 1, {0x0002, 0x0001}},
      {7, Read(11, 0, 1), Stx7("0146" "1" "1234"), 0, {}, {10001, 102}},
      {7, WordWrite(11, 0, {1}), Stx7("0147" "1"), 0, {}, {10001, 103}},
      {7, BitWrite(1, 0, 1, 1), Stx7("0142" "0"), 1, {0x0002}},
      // STX station frames.
      {48, Read(9, 0, 1), ACK + "0151" "00" "3412" + ETX + H2(Sum("0151" "00" "3412" + ETX)), 1, {0x1234}},
      {48, Read(1, 0, 1), ACK + "0151" "00" "0F80" + ETX + H2(Sum("0151" "00" "0F80" + ETX)), 1, {0x800F}},
      {48, Read(9, 0, 1), ACK + "0151" "01" "3412" + ETX + H2(Sum("0151" "01" "3412" + ETX)), 0, {}, {10001, 101}},
      {48, Read(9, 0, 1), ACK + "0151" "00" "3412" + ETX + "00", 0, {}, {10003, 0}},
      {48, WordWrite(9, 0, {1}), ACK + "0161" "01" + ETX + "00", 0, {}, {10001, 201}},
      {48, WordWrite(9, 0, {9}), ACK + "0161" "00" + ETX + "00", 1, {9}},
  };
  ExpectReplyVerdicts(
      cases,
      [&](const ReplyCase& c) {
        Use(c.plcType);
        Send(c.request);
      },
      [](const ReplyCase& c) { return "type " + std::to_string(c.plcType) + " reply " + Printable(c.reply); });
}

// A check that fails, then the right reply within the retry delay.
TEST_F(CharProtocolTest, AfterABadReplyOnlyTheRetryIsAnswered) {
  auto spoilt = [](std::string frame) {
    frame[frame.size() - 2] ^= 1;   // the check's last digit
    return frame;
  };
  const BadThenRight<Req> cases[] = {
      {27, Read(11, 0, 1), spoilt(XorCr("%01$RD" "3412")), XorCr("%01$RD" "3412"), 0x1234},
      {27, Read(11, 0, 1), XorCr("%01!RD" "3412"), XorCr("%01$RD" "3412"), 0x1234},
      {21, Read(11, 0, 1), spoilt(XorCr(ACK + "01R" "1234")), XorCr(ACK + "01R" "1234"), 0x1234},
      {28, Read(11, 0, 1), Paren("(A01DX" "1234"), Paren("(A01DR" "1234"), 0x1234},
  };
  ExpectTheRetryAsksAgainAfterABadReply(cases, [this](const BadThenRight<Req>& c) {
    Use(c.plcType);
    Send(c.request);
  });
}

TEST_F(CharProtocolTest, OverflowingRepliesAreRetriedAndNothingIsKeptBeyondTheFrame) {
  const std::pair<INT, INT> cases[] = {{10, 104}, {41, 104}, {15, 601}, {21, 104}, {27, 1203}, {28, 1203},
                                       {13, 2},   {6, 304},  {40, 304}, {7, 104},  {48, 104}};
  for (auto [type, param] : cases) {
    Use(type);
    // A long read whose reply cannot complete before the frame is full.
    Send(Read(11, 0, 250, 0));
    ASSERT_NE(GetLinkState(), LINK_IDLE) << type;
    EXPECT_EQ(ReceiveWhole((type == 13 ? "@" : "") + std::string(999, '0')), 0) << type;
    EXPECT_TRUE(raised.empty()) << type;
    EXPECT_EQ(ReceiveWhole(std::string(30, '0')), 0) << type;
    ASSERT_FALSE(raised.empty()) << type;
    EXPECT_EQ(raised.back(), std::make_pair(10001, param)) << type;
    EXPECT_LE(g_stLinkState.nReceivedLength, kReceiveFrameSize) << type;
  }
}

TEST_F(CharProtocolTest, WriteRepliesOfTypes10And15WaitAsTheirRulesSay) {
  // Type 10 looks only at the first byte of each delivery.
  Use(10);
  Send(WordWrite(9, 0, {1}));
  EXPECT_EQ(ReceiveWhole("x" + ACK), 0);
  EXPECT_EQ(ReceiveWhole(ACK), 1);
  // Type 15 judges a NAK only once seven bytes have arrived.
  Use(15);
  Send(WordWrite(9, 0, {1}));
  EXPECT_EQ(ReceiveWhole(NAK + "00FF1"), 0);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(ReceiveWhole("2"), 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10001, 606}}));
}

TEST_F(CharProtocolTest, HostLinkModeChangeThenTheWriteAgainAndOnlyOnce) {
  Use(13);
  const Req write = WordWrite(11, 4, {0x0102}, 1);
  PlcRequest r = Make(write);
  SetCurrentRequest(r);
  SendPlcRequest();
  EXPECT_EQ(Printable(SentBytes()), Printable(AtFrame("@01WD0004" "0102")));
  // End code 01: the mode change goes out at once, the write waits behind it.
  EXPECT_EQ(ReceiveWhole(AtFrame("@01WD01")), 0);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(Printable(SentBytes()), Printable(AtFrame("@01SC02")));
  EXPECT_EQ(CurrentRequest().bDeviceType, 201);
  EXPECT_EQ(CurrentRequest().bAccess, 2);
  EXPECT_EQ(GetLinkState(), LINK_WRITE);
  ASSERT_EQ(PlcCommandQueueCount(), 1);
  // Its success lets the scheduler send the refused write again, with its value.
  EXPECT_EQ(ReceiveWhole(AtFrame("@01SC00")), 1);
  EXPECT_EQ(CurrentRequest().bDeviceType, 11);
  EXPECT_EQ(CurrentRequest().nAddress, 4);
  EXPECT_EQ(Printable(SentBytes()), Printable(AtFrame("@01WD0004" "0102")));
  // Refused for the mode a second time: an error, not a second mode change.
  EXPECT_EQ(ReceiveWhole(AtFrame("@01WD01")), 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10001, 6}}));
  EXPECT_EQ(PlcCommandQueueCount(), 0);
  // A mode change answered with another end code fails.
  raised.clear();
  g_stLinkState.bRetryPending = 0;
  Send(write);
  ReceiveWhole(AtFrame("@01WD01"));
  EXPECT_EQ(ReceiveWhole(AtFrame("@01SC03")), 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10001, 7}}));
}

TEST_F(CharProtocolTest, HostLinkBitWriteSetsTheBitInTheWordItWrites) {
  Use(13);
  // A forwarded request carries the word that holds the bit as its second word.
  Req q = BitWrite(1, 10, 3, 1, 0);
  q.data = {1, 0x0001};
  PlcRequest r = Make(q);
  r.bKind = 3;
  SetCurrentRequest(r);
  SendPlcRequest();
  EXPECT_EQ(Printable(SentBytes()), Printable(AtFrame("@00WR0010" "0009")));
  EXPECT_EQ(ReceiveWhole(AtFrame("@00WR00")), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x0008});
  EXPECT_EQ(data_[1], 0x0009);
}

TEST_F(CharProtocolTest, HostLinkType44FoldsIntoThirteenOnTheTwoWireLine) {
  Use(44);
  EXPECT_EQ(SystemParameterWord(sp::kPlcType), 13);
  EXPECT_EQ(QueryPortMode(), 2);
  EXPECT_EQ(QueryBitWriteMode(), 1);
  EXPECT_EQ(g_stLinkState.anMaxReadWords[9], 29);
  Use(13);
  EXPECT_EQ(QueryPortMode(), 1);
}

TEST_F(CharProtocolTest, HandshakeSendsTheFrameAfterAckAndStartsOverAfterATimeOut) {
  Use(50);
  Send(BitWrite(3, 4, 9, 1));
  EXPECT_EQ(SentBytes(), ENQ);
  EXPECT_EQ(ReceiveWhole(ACK), 0);
  EXPECT_EQ(Printable(SentBytes()), Printable(StxEotSum("o800902")));
  EXPECT_EQ(g_stLinkState.nProtocolStep, 1);
  EXPECT_EQ(ReceiveWhole(ACK + "0" + ACK + "000"), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x0200});
  // Clearing the bit sends the AND mask.
  Send(BitWrite(3, 4, 9, 0));
  ReceiveWhole(ACK);
  EXPECT_EQ(Printable(SentBytes()), Printable(StxEotSum("p8009FD")));
  EXPECT_EQ(ReceiveWhole(ACK + "0" + NAK + "000"), 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10001, 0}}));
  // No ACK to ENQ: a retry without a message.
  Send(Read(9, 1, 2));
  EXPECT_EQ(ReceiveWhole(NAK), 0);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(g_stLinkState.bRetryPending, 1);
  // Type 52 reads from its own bases and decodes low byte first.
  Use(52);
  Send(Read(7, 0, 1));
  ReceiveWhole(ACK);
  EXPECT_EQ(Printable(SentBytes()), Printable(StxEotSum("gFBEA02")));
  EXPECT_EQ(ReceiveWhole(ACK + STX + "3412" + EOT + H2(Sum("3412" + EOT))), 1);
  EXPECT_EQ(Words(1), std::vector<WORD>{0x1234});
  // A reply time-out in the middle of the exchange: the request starts again with ENQ.
  Send(Read(9, 0, 1));
  ReceiveWhole(ACK);
  ASSERT_EQ(g_stLinkState.nProtocolStep, 1);
  for (INT i = 0; i < 12 && g_stLinkState.nProtocolStep != 0; ++i) PlcReplyTimeoutTick();
  EXPECT_EQ(g_stLinkState.nProtocolStep, 0);
  Send(Read(9, 0, 1));
  EXPECT_EQ(SentBytes(), ENQ);
}

namespace {

// Data fields of a reply, as the test writes them.
std::string HighFirst(const std::vector<WORD>& w) {
  std::string s;
  for (WORD v : w) s += H2(v >> 8) + H2(v);
  return s;
}
std::string LowFirst(const std::vector<WORD>& w) {
  std::string s;
  for (WORD v : w) s += H2(v) + H2(v >> 8);
  return s;
}
std::string BitCharacters(const std::vector<WORD>& w) {
  std::string s;
  for (WORD v : w)
    for (int bit = 0; bit < 16; ++bit) s += (v >> bit) & 1 ? '1' : '0';
  return s;
}
std::string Pairs(const std::vector<WORD>& w) {
  std::string s;
  for (size_t i = 0; i + 1 < w.size(); i += 2) s += H2(w[i + 1] >> 8) + H2(w[i + 1]) + H2(w[i] >> 8) + H2(w[i]);
  return s;
}

struct ModuleRules {
  INT plcType;
  std::vector<BYTE> bitDevices;
  std::vector<BYTE> wordDevices;
  // The PLC's answer to a read of `words` from device type `type` (for the
  // ENQ handshake, the answer after the ACK), and to any write.
  std::string (*readReply)(BYTE type, const std::vector<WORD>& words);
  std::string writeReply;
  bool handshake = false;
};

}  // namespace

// Every device type each module serves: a read of two words and a write (a
// bit write on bit devices, a word write on word devices) complete with the
// values the PLC sent or the request wrote.
TEST_F(CharProtocolTest, EveryServedDeviceTypeReadsAndWrites) {
  const auto stxHex = +[](BYTE, const std::vector<WORD>& w) { return STX + LowFirst(w) + ETX + H2(Sum(LowFirst(w) + ETX)); };
  const auto enq41 = +[](BYTE type, const std::vector<WORD>& w) {
    const std::string d = "01FF" + (type == 4 || type == 5 ? BitCharacters(w) : type == 12 ? Pairs(w) : HighFirst(w)) + ETX;
    return STX + d + H2(Sum(d));
  };
  const auto enq = +[](BYTE, const std::vector<WORD>& w) {
    const std::string d = "01FF" + HighFirst(w) + ETX;
    return STX + d + H2(Sum(d));
  };
  const auto enqXor = +[](BYTE type, const std::vector<WORD>& w) {
    return XorCr(ACK + "01R" + (type <= 3 ? LowFirst(w) : HighFirst(w)));
  };
  const auto percent = +[](BYTE, const std::vector<WORD>& w) { return XorCr("%01$RD" + LowFirst(w)); };
  const auto paren = +[](BYTE type, const std::vector<WORD>& w) {
    return Paren("(A01DR" + HighFirst(w) + (type == 9 || type == 10 ? std::string(2 * w.size(), '0') : ""));
  };
  const auto hostLink = +[](BYTE, const std::vector<WORD>& w) { return AtFrame("@01RR00" + HighFirst(w)); };
  const auto percentAscii = +[](BYTE, const std::vector<WORD>& w) { return EotSum(ACK + "01rSB0701" + HighFirst(w)); };
  const auto stxMemory = +[](BYTE, const std::vector<WORD>& w) {
    return ACK + STX + LowFirst(w) + H2(Sum(STX + LowFirst(w))) + ETX;
  };
  const auto handshake = +[](BYTE, const std::vector<WORD>& w) {
    return ACK + STX + LowFirst(w) + EOT + H2(Sum(LowFirst(w) + EOT));
  };
  const auto stxCommand = +[](BYTE type, const std::vector<WORD>& w) {
    return Stx7("0146" "0" + (type == 5 || type == 6 ? BitCharacters(w) : type >= 13 ? Pairs(w) : HighFirst(w)));
  };
  const auto stxStation = +[](BYTE, const std::vector<WORD>& w) {
    return ACK + "015100" + LowFirst(w) + ETX + H2(Sum("015100" + LowFirst(w) + ETX));
  };
  const ModuleRules modules[] = {
      {10, {1, 2, 3, 4, 5}, {9, 10, 11, 12, 13}, stxHex, ACK},
      {11, {1, 2, 3, 4, 5, 6}, {9, 10, 11, 12, 13}, stxHex, ACK},
      {41, {1, 2, 3, 4, 5, 6}, {9, 10, 11, 12, 13}, enq41, ACK + "01FF"},
      {15, {1, 2, 3, 4, 5, 6, 7}, {9, 10, 11, 12, 13}, enq, ACK + "01FF"},
      {55, {1, 2, 3, 4, 5, 6, 7}, {9, 10, 11, 12, 13}, enq, ACK + "01FF"},
      {21, {1, 2, 3}, {9, 10, 11}, enqXor, XorCr(ACK + "01")},
      {27, {1, 2, 3, 4, 5, 6}, {9, 10, 11, 12}, percent, XorCr("%01$WC")},
      {28, {1, 2, 3, 4, 5, 6}, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, paren, Paren("(A01ST0000")},
      {13, {1, 2, 3, 4}, {9, 11}, hostLink, AtFrame("@01WR00")},
      {6, {1, 2, 3, 4, 5}, {9, 10, 11, 12}, percentAscii, EotSum(ACK + "01wSB")},
      {22, {1, 2, 3, 4, 5}, {9, 10, 11, 12}, percentAscii, EotSum(ACK + "01wSB")},
      {40, {1, 2, 3, 4, 5}, {9, 10, 11}, stxMemory, ACK + "0" + H2('0') + ETX},
      {50, {1, 2, 3, 4, 5}, {9, 10, 11}, handshake, ACK + "0" + ACK + "000", true},
      {52, {1, 2, 3, 4, 5, 6, 7}, {9, 10, 11}, handshake, ACK + "0" + ACK + "000", true},
      {7, {1, 2, 3, 4, 5, 6}, {9, 10, 11, 12, 13, 14}, stxCommand, Stx7("0142" "0")},
      {48, {1, 2, 3, 4, 5, 6}, {9, 10, 11, 12, 13}, stxStation, ACK + "016100" + ETX + "00"},
  };
  const std::vector<WORD> values = {0xA55A, 0x0102};
  for (const ModuleRules& m : modules) {
    Use(m.plcType);
    std::vector<BYTE> all = m.bitDevices;
    all.insert(all.end(), m.wordDevices.begin(), m.wordDevices.end());
    for (BYTE type : all) {
      const bool bits = std::find(m.bitDevices.begin(), m.bitDevices.end(), type) != m.bitDevices.end();
      const std::string where = "type " + std::to_string(m.plcType) + " device " + std::to_string(type);
      for (bool write : {false, true}) {
        Send(!write ? Read(type, 3, 2) : bits ? BitWrite(type, 3, 6, 1) : WordWrite(type, 3, values));
        ASSERT_EQ(GetLinkState(), write ? LINK_WRITE : LINK_READ) << where;
        if (m.handshake) EXPECT_EQ(ReceiveWhole(ACK), 0) << where;
        const INT result = ReceiveWhole(write ? m.writeReply : m.readReply(type, values));
        EXPECT_EQ(result, 1) << where << (write ? " write" : " read");
        EXPECT_TRUE(raised.empty()) << where;
        EXPECT_EQ(Words(2 - (write && bits)), write && bits ? std::vector<WORD>{0x0040} : values)
            << where << (write ? " write" : " read");
      }
    }
  }
}

namespace {

using Conversation = PlcConversation<Req>;

}  // namespace

// Reads and writes of each module against a scripted PLC through the port.
TEST_F(CharProtocolTest, ExchangesWithAScriptedPlcThroughThePort) {
  const std::string r41 = "01FF" "00C8" + ETX;
  const std::string hlRead = "@01RD00" "0010" "0020";
  const Conversation conversations[] = {
      {10, Read(9, 0x10, 1), {{StxEtxSum("0082002"), STX + "3412" + ETX + H2(Sum("3412" + ETX))}}, {0x1234}},
      {10, WordWrite(11, 2, {0x1234}), {{StxEtxSum("1100402" "3412"), ACK}}},
      {11, BitWrite(1, 0, 0, 1), {{StxEtxSum("E70012"), ACK}}},
      {41, Read(11, 100, 1), {{EnqSum("01FFWR0D010001"), STX + r41 + H2(Sum(r41))}}, {0x00C8}},
      {41, WordWrite(11, 3, {0x0A0B}), {{EnqSum("01FFWW0D000301" "0A0B"), ACK + "01FF"}}},
      {15, Read(9, 2, 1), {{EnqSum("01FFWR0TN00201"), STX + r41 + H2(Sum(r41))}}, {0x00C8}},
      {55, BitWrite(2, 0, 1, 1), {{EnqSum("01FFJW0Y00000101" "1"), ACK + "01FF"}}},
      {21, Read(10, 3, 1), {{XorCr(ENQ + "010RC0003" "02"), XorCr(ACK + "01R" "00FF")}}, {0x00FF}},
      {21, BitWrite(3, 1, 9, 1), {{XorCr(ENQ + "010Wm0031" "1"), XorCr(ACK + "01")}}},
      {27, Read(9, 1, 1), {{XorCr("%01#RS00010001"), XorCr("%01$RS" "0100")}}, {0x0001}},
      {27, WordWrite(10, 2, {0x00FF}), {{XorCr("%01#WK00020002" "FF00"), XorCr("%01$WK")}}},
      {28, Read(11, 5, 1), {{Paren("(A01DRD0005,01"), Paren("(A01DR" "ABCD")}}, {0xABCD}},
      {28, BitWrite(3, 0, 1, 1), {{Paren("(A01DWR0001,01,0001"), Paren("(A01ST" "0000")}}},
      {13, Read(11, 0, 2), {{AtFrame("@01RD00000002"), "\x7F" + AtFrame(hlRead)}}, {0x0010, 0x0020}},
      {13, WordWrite(11, 0, {0x0001}),
       {{AtFrame("@01WD0000" "0001"), AtFrame("@01WD01")},
        {AtFrame("@01SC02"), AtFrame("@01SC00")},
        {AtFrame("@01WD0000" "0001"), AtFrame("@01WD00")}}},
      {6, Read(10, 1, 1), {{EotSum(ENQ + "01rSB07%CW000101"), EotSum(ACK + "01rSB0701" "0102")}}, {0x0102}},
      {22, WordWrite(11, 2, {0x0304}), {{EotSum(ENQ + "01wSB07%DW000201" "0304"), EotSum(ACK + "01wSB")}}},
      {40, Read(11, 1, 1), {{StxSumEtx("rM" "020000" "02"), ACK + STX + "0201" + H2(Sum(STX + "0201")) + ETX}}, {0x0102}},
      {50, Read(10, 2, 1),
       {{ENQ, ACK}, {StxEotSum("g840402"), ACK + STX + "CDAB" + EOT + H2(Sum("CDAB" + EOT))}}, {0xABCD}},
      {52, WordWrite(9, 0, {0x0005}), {{ENQ, ACK}, {StxEotSum("wFC0002" "0500"), ACK + "0" + ACK + "000"}}},
      {7, Read(12, 3, 1), {{Stx7("0146" "01" "D00003"), Stx7("0146" "0" "7FFF")}}, {0x7FFF}},
      {7, BitWrite(2, 0, 1, 1), {{Stx7("0142" "3" "Y0001"), Stx7("0142" "0")}}},
      {48, Read(11, 0, 1), {{StxEtxSum("0151" "1C00" "02"), ACK + "0151" "00" "FF00" + ETX + H2(Sum("0151" "00" "FF00" + ETX))}}, {0x00FF}},
      {48, WordWrite(12, 0, {0x1234}), {{StxEtxSum("0161" "16E0" "02" "3412"), ACK + "0161" "00" + ETX + "00"}}},
  };
  OpenPort();
  ConverseAll(
      conversations, [&](INT plcType) { Use(plcType); }, [&](const Req& q) { return Make(q); }, Printable);
}

// Type 21 announces its frames with the two-wire commands whatever the panel's
// PLC port: on RS-232 the panel forwards them as well.
TEST_F(CharProtocolTest, AType21PlcBehindThePanelOnAnRs232PortIsRead) {
  OpenPort(nullptr, kLinkModeThroughPanel);
  const std::string request = XorCr(ENQ + "010RC0003" "02");
  const PlcScript script = {{PanelHead(0x17, request.size()) + request, XorCr(ACK + "01R" "00FF")}};
  std::vector<WORD> out(2, 0xEEEE);
  PlcRequest r = Make(Read(10, 3, 1));
  r.pData = reinterpret_cast<BYTE*>(out.data());
  ScriptedExchange(
      script, r,
      [this] {
        Use(21, {{sp::kPortMode, 0}});
        SetPlcPortMode(0);
      },
      "type 21 on RS-232", Printable);
  std::lock_guard lock(port->KernelLock());
  EXPECT_EQ(out[0], 0x00FF);
}

namespace {

// Data register a holds a value of its own.
WORD RegisterValue(INT address) { return WORD(0x2000 + 0x123 * address); }

// A type 27 PLC's answer to a read of one data register ("%01#RDD" start end
// check CR): its value, low byte first.
std::string PercentRegisterReply(const std::string& request) {
  const WORD value = RegisterValue(std::stoi(request.substr(7, 5)));
  return XorCr("%" + request.substr(1, 2) + "$RD" + H2(value & 0xFF) + H2(value >> 8));
}

}  // namespace

// Over a pseudo-terminal, type 27 reads of six data registers, each holding
// its own value, against a PLC that answers every request only after the
// reply time-out (`always`), or does so once: each late answer is taken as
// its own request's in the wait after the time-out, and no register ever
// shows another's value.
void CharProtocolTest::ExpectNoType27ValueFromAnotherRegister(bool always) {
  // The parameters before the port's threads read them.
  Use(27, {{sp::kReplyTimeout, 3}});
  OpenPort();
  std::vector<PlcRequest> reads;
  for (INT a = 0; a < 6; ++a) reads.push_back(Make(Read(11, a, 1)));
  ExpectNoValueOfAnotherRegister(reads, 20, PercentRegisterReply, RegisterValue, always);
}

TEST_F(CharProtocolTest, Type27PlcSlowerThanTheTimeoutShowsNoOtherRegistersValue) {
  ExpectNoType27ValueFromAnotherRegister(true);
}

TEST_F(CharProtocolTest, Type27OneLateReplyIsTakenWithoutAResendAndNoOtherRegistersValue) {
  ExpectNoType27ValueFromAnotherRegister(false);
}

namespace {

// A host link PLC's answer to a read of one data memory word ("@01RD" address
// count, check, '*' CR): its value in four hexadecimal digits.
std::string HostLinkRegisterReply(const std::string& request) {
  const WORD value = RegisterValue(std::stoi(request.substr(5, 4)));
  return AtFrame(request.substr(0, 5) + "00" + H2(value >> 8) + H2(value & 0xFF));
}

}  // namespace

// Over a pseudo-terminal, host link reads of eight data memory words, each
// holding its own value, at a reply time-out of 300 ms, against a PLC that
// answers every try in turn, the resend's too, each after its full delay:
// every read shows its own word's value.
void CharProtocolTest::ExpectEveryHostLinkValueFromItsWord(std::uint64_t (*delayMs)(size_t)) {
  // The parameters before the port's threads read them.
  Use(13, {{sp::kReplyTimeout, 3}});
  OpenPort();
  std::vector<PlcRequest> reads;
  for (INT round = 0; round < 4; ++round)
    for (INT a = 0; a < 8; ++a) reads.push_back(Make(Read(11, a, 1)));
  ExpectEveryValueFromItsRegister(reads, 17, HostLinkRegisterReply, RegisterValue, delayMs, 600000);
}

// On a multi-drop line a late answer of another unit (of a request given up
// before) can come while a read is in flight: it is no answer of the read,
// and no fault of it; the read's own answer is taken.
// Unit 1's late answer before or after unit 2's, in reads of their own or in
// one, on a line of one unit and on a multi-drop line: unit 2's read takes
// its own answer, and nothing is raised.
TEST_F(CharProtocolTest, HostLinkAnswerOfAnotherUnitIsNotTakenForTheRead) {
  const std::string other = AtFrame("@01RD00" "1234"), own = AtFrame("@02RD00" "ABCD");
  for (const BYTE multiDrop : {0, 1}) {
    const struct {
      const char* what;
      std::vector<std::string> reads;
    } cases[] = {{"apart, the other first", {other, own}},
                 {"in one read, the other first", {other + own}},
                 {"in one read, the other after", {own + other}}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (multiDrop ? ", multi-drop" : ""));
      PlcCommandQueueReset();
      Use(13, {{205, multiDrop}});
      raised.clear();
      Send(Read(11, 2, 1, 2));
      INT result = 0;
      for (const std::string& read : c.reads) result = ReceiveWhole(read) == 1 ? 1 : result;
      EXPECT_EQ(result, 1);
      EXPECT_EQ(Words(1), (std::vector<WORD>{0xABCD}));
      EXPECT_TRUE(raised.empty());
    }
  }
}

// A host link line of one unit or three against the scripted slave of
// randomslave.h, at reply time-out `timeout` (100 ms units); a multi-drop
// line as the compiler writes it (retry count 0).
RandomSlaveLine CharProtocolTest::HostLinkRandomLine(int stations, BYTE timeout) {
  RandomSlaveLine line = CharRandomLine(13, stations, timeout);
  line.station = [](const std::string& frame) { return std::stoi(frame.substr(1, 2)); };
  line.answer = [](const std::string& frame) {
    const std::string header = frame.substr(3, 2);
    if (header == "WD" || header == "WR" || header == "SC") return AtFrame(frame.substr(0, 5) + "00");
    const WORD value = WORD(0x1000 * std::stoi(frame.substr(1, 2)) + RegisterValue(std::stoi(frame.substr(5, 4))));
    return AtFrame(frame.substr(0, 5) + "00" + H2(value >> 8) + H2(value & 0xFF));
  };
  line.refusal = [](const std::string& frame) { return AtFrame(frame.substr(0, 5) + "15"); };
  line.checkKind = [](const std::string& frame) {
    const std::string header = frame.substr(3, 2);
    return header == "MS" ? 0 : header == "MM" ? 1 : -1;
  };
  line.checkAnswer = [](const std::string& frame) { return AtFrame(frame.substr(0, 5) + "00"); };
  // End code 16: a command the unit does not take.
  line.checkRefusal = [](const std::string& frame) { return AtFrame(frame.substr(0, 5) + "16"); };
  line.modeChange = [](const std::string& frame) { return frame.substr(3, 2) == "SC"; };
  // End code 01: not in RUN.
  line.runRefusal = [](const std::string& frame) { return AtFrame(frame.substr(0, 5) + "01"); };
  line.written = [](const std::string& frame, INT* address, WORD* value) {
    if (frame.substr(3, 2) != "WD" && frame.substr(3, 2) != "WR") return false;
    *address = std::stoi(frame.substr(5, 4));
    *value = WORD(std::stoi(frame.substr(9, 4), nullptr, 16));
    return true;
  };
  line.name = [](const std::string& frame) { return frame.substr(0, 9); };
  line.write = [this](WORD station, INT address) {
    PlcRequest w = Make(Read(11, address, 1, station));
    w.bKind = 1;
    w.pData = nullptr;
    return w;
  };
  // A bit of an IR/SR word, its word carried as a forwarded write's.
  line.bitWrite = [this](WORD station, INT bit, WORD* data) {
    PlcRequest w = Make(BitWrite(1, randomslave::kBitRegister, bit, 1, station));
    w.bKind = 3;
    w.pData = reinterpret_cast<BYTE*>(data);
    return w;
  };
  return line;
}

// A line of `plcType` for the scripted slave of randomslave.h, at reply
// time-out `timeout` (100 ms units): reads of data registers, each holding a
// value of its own and its station's, replies handed over whole.
RandomSlaveLine CharProtocolTest::CharRandomLine(INT plcType, int stations, BYTE timeout) {
  PlcCommandQueueReset();
  Use(plcType, {{sp::kReplyTimeout, timeout}, {sp::kRetryCount, BYTE(stations == 1 ? 3 : 0)},
                {205, BYTE(stations == 1 ? 0 : 1)}});
  RandomSlaveLine line;
  line.stations = stations;
  line.replyTimeoutTicks = timeout;
  line.value = [](WORD station, INT address) { return WORD(0x1000 * station + RegisterValue(address)); };
  line.read = [this](WORD station, INT address) {
    PlcRequest r = Make(Read(11, address, 1, station));
    r.pData = nullptr;
    return r;
  };
  line.receive = [](const std::string& bytes) { ReceiveWhole(bytes); };
  line.expireRetry = [this] { ExpireRetryTimer(); };
  line.statusBar = &host.infoTexts;
  return line;
}

// The slave's behaviour drawn at random frame by frame (randomslave.h), on
// one station and on a multi-drop line of three, at reply time-outs of 100,
// 300 and 1,000 ms, reads and writes.
TEST_F(CharProtocolTest, HostLinkRandomSlaveBehaviourShowsNoOtherWordsValueAndKeepsTheNewestWrite) {
  PlayRandomSlaveSeeds([this](int stations, BYTE timeout) { return HostLinkRandomLine(stations, timeout); },
                       {1, 2, 3, 564, 741, 1099, 2359});
}

// Unit 2 of three (reply time-out 100 ms) disturbed so that checks of it
// stay open, then prompt, one answer of it garbled (so that only a check can
// tell its answers apart again): that of the request after the disturbance,
// or one a while later. Its reads are at pace within 2 s of the garbled
// answer, as are the other units'. Disturbed: silent for 6 s (checks it
// never heard; switched off, the operator switches it on again at once), or
// late 6 s with the answers of the later tries and of the checks glued to
// that one in one read (the answer that proves it, check answers read after
// it). A check stays owed only until an answer of a later try of the unit's
// requests shows it answered or lost: were it owed longer, each later
// check's answer would be taken as one of theirs, and the unit checked for
// ever while the others waited.
TEST_F(CharProtocolTest, HostLinkChecksOfAUnitLeftOpenDoNotHoldItAfterAGarbledAnswer) {
  constexpr int kSilent = -1, kTwoClose = 3, kGarbage = 4;   // randomslave::Kind
  const struct Case {
    const char* what;
    int kind;
    int lateMs;
    int garbled;   // unit 2's request garbled (the 10th is disturbed)
  } cases[] = {{"silent 6 s, garbled at once", kSilent, 6000, 11},
               {"silent 6 s, garbled later", kSilent, 6000, 100},
               {"late 6 s, the later answers glued to it, garbled at once", kTwoClose, 6000, 11},
               {"late 6 s, the later answers glued to it, garbled later", kTwoClose, 6000, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RandomSlaveLine line = HostLinkRandomLine(3, 1);
    static const Case* s_case = nullptr;
    static int s_garbledMs = -1, s_requests = 0;   // of unit 2
    s_case = &c;
    s_garbledMs = -1;
    s_requests = 0;
    line.script = [](int, int nowMs, int* kind, int* lateMs, int* closeMs) {
      *kind = 0;
      if (randomslave::ScriptedStation() != 2) return;
      if (++s_requests == 10) {
        *kind = s_case->kind;
        *lateMs = s_case->kind == kSilent ? nowMs + s_case->lateMs : s_case->lateMs;
        *closeMs = 0;
      } else if (s_requests == s_case->garbled) {
        *kind = kGarbage;
        s_garbledMs = nowMs;
      }
    };
    const RandomSlaveStats stats = PlayRandomSlave(line, 0, 20000, 20000);
    ASSERT_GE(s_garbledMs, 0);
    ASSERT_LE(s_garbledMs, 16000);
    for (int st = 1; st <= 3; ++st) {
      const std::vector<int>& t = stats.stationCompletions[size_t(st)];
      const auto from = std::lower_bound(t.begin(), t.end(), s_garbledMs + 2000);
      const auto to = std::lower_bound(t.begin(), t.end(), s_garbledMs + 4000);
      // Prompt, a unit's reads come about 25 a second. While unit 2 is
      // disturbed (garbled at once: its 6 s are not over) its writes are
      // still tried on and hold the line, each up to its switch-off: the
      // others at a quarter of their pace at the least.
      const bool silentUnit = c.garbled == 11;
      EXPECT_GE(to - from, silentUnit ? (st == 2 ? 0 : 6) : 20) << "unit " << st << ", garbled answer at " << s_garbledMs << " ms";
    }
  }
}

// One host link unit answering each try in turn N ms after its previous
// answer, later than the reply time-out (ExpectInTurnSlaveReadAtItsOwnSpeed):
// read at no less than 85 % of its own speed, every word showing its own value.
TEST_F(CharProtocolTest, HostLinkUnitAnsweringInTurnLaterThanTheTimeoutIsReadAtItsOwnSpeed) {
  ExpectInTurnSlaveReadAtItsOwnSpeed([this](BYTE timeout) { return HostLinkRandomLine(1, timeout); });
}

// A host link unit in RUN refuses a write for its mode: the unit gets the
// mode change once, then the write again; every word read shows its own
// value. One frame behind (each frame answered only when the next comes, at
// a reply time-out of 300 ms); or answering each frame in turn 700-2,500 ms
// after its previous answer, with the compiler's retry count of 0 (every
// time-out is the last) and the kernel's scan running the re-attach's
// follow-up: the link's own wait before the mode change is no silence of the
// unit, and the refused write waiting in the queue is not dropped.
TEST_F(CharProtocolTest, HostLinkUnitInRunOneFrameBehindGetsTheModeChangeOnceThenTheWrite) {
  KernelLink& before = Link();
  SetKernelLink(&CommKernelLink());
  KernelRunning = 1;
  for (const bool inTurn : {false, true}) {
    const std::string what = inTurn ? "in turn 700-2,500 ms late" : "one frame behind";
    static bool s_inTurn = false;
    s_inTurn = inTurn;
    RandomSlaveLine line = HostLinkRandomLine(1, 3);
    line.bitWrite = nullptr;
    if (inTurn) {
      SetSystemParameterByte(sp::kRetryCount, 0);
      line.scan = [] { AttachFollowUp(); };
    }
    line.script = [](int request, int, int* kind, int* lateMs, int* mostLateMs) {
      if (request == 12) randomslave::PutInRun(1);
      *kind = int(s_inTurn ? randomslave::Kind::kQueue : randomslave::Kind::kBehind);
      *lateMs = 700;
      *mostLateMs = 2500;
    };
    const RandomSlaveStats stats = PlayRandomSlave(line, 0, inTurn ? 60000 : 30000, inTurn ? 60000 : 30000, 10000);
    EXPECT_EQ(stats.wrong, 0) << what;
    std::string log;
    for (const auto& [atMs, name] : stats.frames) log += " " + name.substr(3, 2);
    const auto isMode = [](const std::pair<int, std::string>& f) { return f.second.substr(3, 2) == "SC"; };
    ASSERT_EQ(std::count_if(stats.frames.begin(), stats.frames.end(), isMode), 1) << what << ":" << log;
    const auto mode = std::find_if(stats.frames.begin(), stats.frames.end(), isMode);
    const auto refused = std::find_if(std::make_reverse_iterator(mode), stats.frames.rend(),
                                      [](const auto& f) { return f.second.substr(3, 2) == "WD"; });
    ASSERT_NE(refused, stats.frames.rend()) << what << ":" << log;
    const auto next = std::find_if(mode + 1, stats.frames.end(), [](const auto& f) { return f.second[0] == '@'; });
    ASSERT_NE(next, stats.frames.end()) << what << ":" << log;
    EXPECT_EQ(next->second, refused->second) << what << ":" << log;
  }
  KernelRunning = 0;
  SetKernelLink(&before);
}

namespace {

// A type 27 PLC's answer to a read frame of one data register: its value, low byte first.
std::string Type27Reply(const std::string& frame) {
  const int station = std::stoi(frame.substr(1, 2), nullptr, 16);
  const WORD value = WORD(0x1000 * station + RegisterValue(std::stoi(frame.substr(7, 5))));
  return XorCr("%" + frame.substr(1, 2) + "$RD" + H2(value & 0xFF) + H2(value >> 8));
}

}  // namespace

// A type 27 PLC late on its tries (ExpectNoValueOfAnotherRegisterFromALateSlave):
// no register shows another's value.
TEST_F(CharProtocolTest, Type27PlcLateByVaryingTimesShowsNoOtherRegistersValue) {
  ExpectNoValueOfAnotherRegisterFromALateSlave([this] {
    RandomSlaveLine line = CharRandomLine(27, 1, 3);
    line.station = [](const std::string& frame) { return std::stoi(frame.substr(1, 2), nullptr, 16); };
    line.answer = Type27Reply;
    line.name = [](const std::string& frame) { return frame.substr(0, 17); };
    return line;
  });
}

TEST_F(CharProtocolTest, HostLinkPlcLateOnEveryTryShowsEveryWordsOwnValue) {
  ExpectEveryHostLinkValueFromItsWord(LateOnEveryTry);
}

TEST_F(CharProtocolTest, HostLinkLateReplyAndItsResendsLaterReplyShowEveryWordsOwnValue) {
  ExpectEveryHostLinkValueFromItsWord(OneLateAndItsResendLater);
}

TEST_F(CharProtocolTest, HostLinkPlcLateByVaryingTimesOnEveryTryShowsEveryWordsOwnValue) {
  ExpectEveryHostLinkValueFromItsWord(LateByVaryingTimes);
}
