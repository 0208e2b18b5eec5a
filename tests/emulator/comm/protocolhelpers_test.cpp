/*
 * Checks the digit, hexadecimal, BCD, checksum and byte-order helpers directly against fixed byte
 * vectors, with no port or link involved. Each test calls a helper on a small buffer and compares
 * the bytes written, the return value or both. Two globals steer the BCD and byte-order results:
 * g_dwPlcByteOrder, which selects the PLC's order, and the system message hook, through which an
 * overflow is reported. The fixture resets both around every test, so a test may change the flag
 * midway without affecting the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "emulator/comm/bcdcodec.h"
#include "emulator/comm/byteorder.h"
#include "emulator/comm/digitcodec.h"
#include "emulator/comm/framechecks.h"
#include "emulator/kernel/kernelservices.h"

namespace {

using ByteVector = std::vector<BYTE>;

// Code and parameter of each system message raised, in order. It lives outside the fixture because
// the hook's lambda captures nothing and so cannot reach a test object.
std::vector<std::pair<INT, INT>> g_raised;

class ProtocolHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    g_raised.clear();
    g_dwPlcByteOrder = 0;
    g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) { g_raised.push_back({code, param}); };
  }
  void TearDown() override {
    g_stKernelServices.pfnRaiseSystemMessage = nullptr;
    g_dwPlcByteOrder = 0;
  }
};

std::string Text(const BYTE* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

TEST_F(ProtocolHelpers, DecimalDigitsKeepAnOverwideLeadingPlace) {
  BYTE out[6] = {};
  WordToDec4(12345, out);
  // The leading place is not reduced modulo 10: 12345 / 1000 = 12, and '0' + 12 = 60. The lower
  // places are ordinary digits.
  EXPECT_EQ(ByteVector(out, out + 4), (ByteVector{60, '3', '4', '5'}));
  WordToDec5(12345, out);
  EXPECT_EQ(Text(out, 5), "12345");
  WordToDec6(7, out);
  EXPECT_EQ(Text(out, 6), "000007");
  WordToDec3(1234, out);
  EXPECT_EQ(ByteVector(out, out + 3), (ByteVector{12 + 48, '3', '4'}));
  ByteToDec2(9, out);
  EXPECT_EQ(Text(out, 2), "09");
}

TEST_F(ProtocolHelpers, HexDigitsEncodeUpperCaseAndDecodeEitherCase) {
  BYTE out[6] = {};
  WordToHex4(41201, out);
  EXPECT_EQ(Text(out, 4), "A0F1");
  WordToHex6(255, out);
  EXPECT_EQ(Text(out, 6), "0000FF");
  ByteToHex2(0x3C, out);
  EXPECT_EQ(Text(out, 2), "3C");

  // A character that is no hex digit counts as 0 in its own nibble, so "7g" gives 0x70. ':'
  // directly follows '9' in ASCII and checks the upper edge of the digit range.
  const struct { const char* text; BYTE value; } cases[] = {{"7g", 0x70}, {"ff", 0xFF}, {"FF", 0xFF}, {"a5", 0xA5}, {"::", 0}};
  for (const auto& c : cases) {
    const BYTE* in = reinterpret_cast<const BYTE*>(c.text);
    EXPECT_EQ(HexToByte(in), c.value) << c.text;
    // Preset to a value no case expects, so an output left unwritten fails even where the result
    // is 0.
    BYTE written = 0xEE;
    HexToByte(in, &written);
    EXPECT_EQ(written, c.value) << c.text;
  }
  WORD word = 0;
  EXPECT_EQ(Hex4ToWord(reinterpret_cast<const BYTE*>("a0F1"), &word), 41201);
  EXPECT_EQ(word, 41201);
}

TEST_F(ProtocolHelpers, ChecksAndCrcVectors) {
  const ByteVector modbus = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
  // Modbus sends the low byte first, so this value goes on the line as 84 0A.
  EXPECT_EQ(Crc16Modbus(modbus.data(), modbus.size()), 0x0A84);
  const std::string check = "123456789";
  const BYTE* digits = reinterpret_cast<const BYTE*>(check.data());
  EXPECT_EQ(Crc16Modbus(digits, check.size()), 0x4B37);
  EXPECT_EQ(Crc16Modbus(digits, 0), 0xFFFF);

  EXPECT_EQ(Checksum8(digits, check.size()), BYTE(0x31 + 0x32 + 0x33 + 0x34 + 0x35 + 0x36 + 0x37 + 0x38 + 0x39));
  // The nine 0x30 parts leave 0x30 and the digits 1 to 9 leave 1, hence 0x31.
  EXPECT_EQ(Xor8(digits, check.size()), 0x31);
  EXPECT_EQ(Checksum8(digits, 0), 0);
}

TEST_F(ProtocolHelpers, Df1CrcAddsEtxAndCountsDoubledDleOnce) {
  const ByteVector doubled = {0x10, 0x10, 0x05};
  const ByteVector single = {0x10, 0x05};
  // With the flag at 1 the pair 10 10 enters the CRC as a single 10; with 0, as below, both bytes
  // count.
  EXPECT_EQ(Df1Crc(1, doubled.data(), doubled.size()), Df1Crc(0, single.data(), single.size()));
  EXPECT_NE(Df1Crc(0, doubled.data(), doubled.size()), Df1Crc(0, single.data(), single.size()));
  // An empty block still takes the ETX: 0x03 through eight shifts from 0.
  EXPECT_EQ(Df1Crc(0, nullptr, 0), 0x0140);
}

TEST_F(ProtocolHelpers, ConvertByteOrderByFlagAndForm) {
  const ByteVector source = {1, 2, 3, 4, 5};
  // With the flag at 0 bytes are copied as they are. With it at 1, whole = 0 swaps each pair and
  // copies an odd last byte, while whole = 1 reverses the full value; length 3 has no whole form
  // and leaves the output zero.
  const struct { DWORD flag; INT whole; size_t length; ByteVector expect; } cases[] = {
      {0, 1, 4, {1, 2, 3, 4, 0}},
      {1, 0, 4, {2, 1, 4, 3, 0}},
      {1, 0, 5, {2, 1, 4, 3, 5}},
      {1, 1, 4, {4, 3, 2, 1, 0}},
      {1, 1, 2, {2, 1, 0, 0, 0}},
      {1, 1, 3, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    g_dwPlcByteOrder = c.flag;
    ByteVector out(5, 0);
    ConvertByteOrder(0, c.whole, out.data(), source.data(), c.length);
    EXPECT_EQ(out, c.expect) << "flag " << c.flag << " whole " << c.whole << " length " << c.length;
  }
  ByteVector inPlace = {1, 2, 3, 4, 5, 6, 7, 8};
  // The flag is still 1 from the last case. Source and destination are the same buffer, so the
  // reversal must not read bytes it has already overwritten.
  ConvertByteOrder(0, 1, inPlace.data(), inPlace.data(), 8);
  EXPECT_EQ(inPlace, (ByteVector{8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(ProtocolHelpers, Bcd16BothWaysAndOverflow) {
  BYTE in[2] = {0xD2, 0x04};  // 1234
  BYTE out[2] = {};
  EXPECT_EQ(BinToBcd16(0, 2, in, out), 0);
  EXPECT_EQ(ByteVector(out, out + 2), (ByteVector{0x34, 0x12}));
  EXPECT_TRUE(g_raised.empty());

  BYTE over[2] = {0x10, 0x27};  // 10000
  // Overflow still returns 0 and writes a result: the thousands place of 10000 is 10, which
  // becomes nibble A. Only the raised message tells it from a good conversion.
  EXPECT_EQ(BinToBcd16(0, 2, over, out), 0);
  EXPECT_EQ(ByteVector(out, out + 2), (ByteVector{0x00, 0xA0}));
  EXPECT_EQ(g_raised, (std::vector<std::pair<INT, INT>>{{10018, 10101}}));

  BYTE bcd[2] = {0x99, 0x09};
  EXPECT_EQ(Bcd16ToBin(0, 2, bcd, out), 0);
  EXPECT_EQ(ByteVector(out, out + 2), (ByteVector{0xE7, 0x03}));  // 999

  g_dwPlcByteOrder = 1;
  EXPECT_EQ(BinToBcd16(0, 2, in, out), 0);
  // Only the BCD side follows the PLC's order; the binary side stays low byte first, as the
  // conversion back shows.
  EXPECT_EQ(ByteVector(out, out + 2), (ByteVector{0x12, 0x34}));
  BYTE swapped[2] = {0x09, 0x99};
  Bcd16ToBin(0, 2, swapped, out);
  EXPECT_EQ(ByteVector(out, out + 2), (ByteVector{0xE7, 0x03}));

  BYTE untouched[2] = {0xAA, 0xBB};
  // A size other than 2 is refused: the result is the size less 2 (4 gives 2, 1 gives -1) and the
  // output keeps its bytes.
  EXPECT_EQ(BinToBcd16(0, 4, in, untouched), 2);
  EXPECT_EQ(Bcd16ToBin(0, 1, in, untouched), -1);
  EXPECT_EQ(ByteVector(untouched, untouched + 2), (ByteVector{0xAA, 0xBB}));
}

TEST_F(ProtocolHelpers, Bcd32BothWaysOwnerAndOverflow) {
  BYTE in[4] = {0x4E, 0x61, 0xBC, 0x00};  // 12345678
  BYTE out[4] = {};
  EXPECT_EQ(BinToBcd32(0, 4, in, out), 0);
  EXPECT_EQ(ByteVector(out, out + 4), (ByteVector{0x78, 0x56, 0x34, 0x12}));
  BYTE back[4] = {};
  EXPECT_EQ(Bcd32ToBin(0, 4, out, back), 0);
  EXPECT_EQ(ByteVector(back, back + 4), ByteVector(in, in + 4));

  g_dwPlcByteOrder = 1;
  BinToBcd32(0, 4, in, out);   // no owner: native order kept
  EXPECT_EQ(ByteVector(out, out + 4), (ByteVector{0x78, 0x56, 0x34, 0x12}));
  // A nonzero first argument makes the 32-bit form obey the flag. The 16-bit form swaps even with
  // 0 there.
  BinToBcd32(1, 4, in, out);
  EXPECT_EQ(ByteVector(out, out + 4), (ByteVector{0x12, 0x34, 0x56, 0x78}));
  Bcd32ToBin(1, 4, out, back);
  EXPECT_EQ(ByteVector(back, back + 4), ByteVector(in, in + 4));

  g_dwPlcByteOrder = 0;
  BYTE over[4] = {0x00, 0xE1, 0xF5, 0x05};  // 100000000
  BinToBcd32(0, 4, over, out);
  // Exactly one entry, so none of the conversions above raised anything. The parameter differs
  // from the 16-bit overflow's 10101.
  EXPECT_EQ(g_raised, (std::vector<std::pair<INT, INT>>{{10018, 10102}}));
  EXPECT_EQ(BinToBcd32(0, 2, in, out), -2);
}

}  // namespace
