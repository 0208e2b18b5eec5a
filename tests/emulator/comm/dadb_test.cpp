// The DA/DB module of PLC type 57: request frames worked out by hand with the
// test's own sum, the unit arithmetic, replies with escapes, sums and
// acknowledgements, and exchanges with a scripted PLC on a pseudo-terminal.
#include <gtest/gtest.h>

#include "tests/emulator/comm/framemodulefixture.h"

namespace {

// The bytes with their 8-bit sum, then DB.
std::string Summed(const std::string& bytes) {
  unsigned sum = 0;
  for (char c : bytes) sum += BYTE(c);
  return bytes + char(BYTE(sum)) + "\xDB";
}

// A frame as the PLC puts it on the line: D8 to DB between the delimiters
// sent as D8 and the byte 0x10 lower.
std::string Escaped(const std::string& frame) {
  std::string out(1, frame.front());
  for (size_t i = 1; i + 1 < frame.size(); ++i) {
    const BYTE b = BYTE(frame[i]);
    if (b >= 0xD8 && b <= 0xDB) out += Bytes({0xD8, b - 0x10});
    else out += frame[i];
  }
  return out + frame.back();
}

class DaDbTest : public FrameModuleTest {};

}  // namespace

TEST_F(DaDbTest, UnitArithmetic) {
  struct Case {
    INT address, bytes, units;
  };
  for (const Case& c : {Case{0, 2, 2}, Case{0, 3, 1}, Case{2, 4, 2}, Case{0, 4, 2}, Case{1, 6, 3}, Case{0, 9, 3}}) {
    EXPECT_EQ(DaDbUnitCount(c.address, c.bytes), c.units) << c.address << " " << c.bytes;
    EXPECT_EQ(DaDbUnitBytes(c.address, c.bytes), 3 * c.units);
  }
  BYTE data[7] = {1, 2, 3, 4, 5, 6, 7};
  DaDbSwapUnits(data, 2);
  EXPECT_EQ(Hex(data, 7), "03 02 01 06 05 04 07");
}

TEST_F(DaDbTest, RequestFrames) {
  ASSERT_TRUE(FindProtocolModule(57) && FindProtocolModule(57)->bBuilt);
  Start(57);
  EXPECT_EQ(g_nByteWiseReceive, 0);
  BYTE off[2] = {0, 0}, on[2] = {1, 0};
  WORD minusOne = 0xFFFF;
  WORD words[3] = {0x0102, 0x8000, 0x7FFF};
  WORD dword[2] = {0x3456, 0x0012};
  const std::vector<SentFrame> cases = {
      {Read(10, 256, 2), Summed(Bytes({0xDA, 0x68, 1, 1, 0, 1, 0})), 10},
      {Read(1, 0, 1), Summed(Bytes({0xDA, 0x68, 1, 5, 0, 0x09, 0x60})), 22},
      {Read(2, 4, 2), Summed(Bytes({0xDA, 0x68, 1, 5, 0, 0x09, 0xCA})), 22},
      {Read(3, 1, 2), Summed(Bytes({0xDA, 0x68, 1, 1, 0, 0x0A, 0x28})), 10},
      {Read(9, 6, 4), Summed(Bytes({0xDA, 0x68, 1, 1, 0, 0, 3})), 10},
      {BitWrite(2, 1, 4, off), Summed(Bytes({0xDA, 'J', 0x00, 0x14})), 4},
      {BitWrite(2, 0x20, 15, on), Summed(Bytes({0xDA, 'I', 0x02, 0x0F})), 4},
      {BitWrite(3, 0, 1, on), Summed(Bytes({0xDA, 'L', 0, 1})), 4},
      {BitWrite(3, 0, 1, off), Summed(Bytes({0xDA, 'M', 0, 1})), 4},
      {Write(10, 5, 1, &minusOne), Summed(Bytes({0xDA, 0x69, 1, 0, 0, 0, 5, 0xFF, 0xFF, 0xFF})), 4},
      {Write(10, 0, 3, words),
       Summed(Bytes({0xDA, 0x69, 1, 2, 0, 0, 0, 0x01, 0x02, 0, 0x80, 0, 0xFF, 0x7F, 0xFF, 0})), 4},
      {Write(9, 4, 2, dword), Summed(Bytes({0xDA, 0x69, 1, 0, 0, 0, 2, 0x12, 0x34, 0x56})), 4},
  };
  ExpectSent(cases);
  // Requests the module has no frame for send nothing.
  ExpectNotSent({Read(4, 0, 1), Read(11, 0, 1), BitWrite(1, 0, 1, on), BitWrite(10, 0, 1, on),
                 Read(10, 0, 0), Read(9, 0, 1), Write(9, 0, 1, words)});
}

TEST_F(DaDbTest, RepliesAreUnescapedCheckedAndDelivered) {
  Start(57);
  // Two 16-bit words in two units; the escape D8 CA stands for DA, and an
  // escape at the end of a chunk applies to the next one.
  Send(Read(10, 256, 2));
  const std::string reply = Summed(Bytes({0xDA, 0x20, 0x12, 0xDA, 0, 0xDB, 0x78, 0}));
  std::string escaped = Bytes({0xDA, 0x20, 0x12, 0xD8, 0xCA, 0, 0xD8});
  EXPECT_EQ(Receive(escaped), 0);
  EXPECT_EQ(Receive(Bytes({0xCB, 0x78, 0}) + reply.substr(8)), 1);
  EXPECT_EQ(Words(2), (std::vector<WORD>{0x12DA, 0xDB78}));

  struct Case {
    PlcRequest request;
    std::string units;
    std::vector<WORD> words;
  };
  const Case cases[] = {
      // 24-bit values, sign-extended, the low word first.
      {Read(9, 0, 4), Bytes({0xFF, 0xFF, 0xFE, 0x12, 0x34, 0x56}), {0xFFFE, 0xFFFF, 0x3456, 0x0012}},
      // Units swapped end for end, then the bytes from the address's place.
      {Read(3, 1, 2), Bytes({1, 2, 3, 4, 5, 6}), {0x0601, 0x0405}},
      // Bits: the first unit of every three.
      {Read(1, 0, 2), Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}), {0x0203, 0x0C01}},
  };
  for (const Case& c : cases) {
    Send(c.request);
    EXPECT_EQ(Receive(Summed(Bytes({0xDA, 0x20}) + c.units)), 1) << Hex(c.units);
    EXPECT_EQ(Words(INT(c.words.size())), c.words) << Hex(c.units);
  }
  // An odd count of 24-bit values asks for fewer units than it delivers:
  // what is not held is 0.
  Send(Read(9, 0, 3));
  EXPECT_EQ(Receive(Summed(Bytes({0xDA, 0x20, 0, 0, 5}))), 1);
  EXPECT_EQ(Words(3), (std::vector<WORD>{5, 0, 0}));
  EXPECT_TRUE(raised.empty());

  // A read reply's sum is checked: 10003 (901).
  Send(Read(10, 0, 1));
  std::string bad = Summed(Bytes({0xDA, 0x20, 1, 2, 0}));
  bad[5] = char(bad[5] + 1);
  EXPECT_EQ(Receive(bad), 0);
  EXPECT_EQ(raised, (Raised{{10003, 901}}));
  ClearRetry();

  // Writes: ' ' answers a value write, ' ' or '!' a bit write.
  BYTE on[2] = {1, 0};
  WORD value = 0x1234;
  struct WriteCase {
    PlcRequest request;
    std::string reply;
    Raised message;
  };
  const WriteCase writes[] = {
      {BitWrite(2, 0, 2, on), Summed(Bytes({0xDA, 0x21})), {}},
      {BitWrite(3, 0, 2, on), Summed(Bytes({0xDA, 0x20})), {}},
      {Write(10, 0, 1, &value), Summed(Bytes({0xDA, 0x20})), {}},
      {Write(10, 0, 1, &value), Summed(Bytes({0xDA, 0x21})), {{10001, 908}}},
      {BitWrite(2, 0, 2, on), Summed(Bytes({0xDA, 0x3F})), {{10001, 905}}},
      {BitWrite(2, 0, 2, on), Bytes({0xDA, 0x20, 0x00, 0xDB}), {{10003, 902}}},
  };
  for (const WriteCase& w : writes) {
    Send(w.request);
    EXPECT_EQ(Receive(w.reply.substr(0, 2)), 0);
    EXPECT_EQ(Receive(w.reply.substr(2)), w.message.empty() ? 1 : 0) << Hex(w.reply);
    EXPECT_EQ(raised, w.message) << Hex(w.reply);
    if (w.message.empty()) EXPECT_EQ(Words(1)[0], (w.request.bAccess == 0 ? WORD(1 << 2) : value));
    ClearRetry();
  }
  // More than the receive frame holds: 10001 (900).
  Send(Read(10, 0, 1));
  EXPECT_EQ(Receive(std::string(1025, 'x')), 0);
  EXPECT_EQ(raised, (Raised{{10001, 900}}));
}

TEST_F(DaDbTest, ScriptedPlcExchanges) {
  UseParameters(57);
  OpenPort();
  std::vector<WORD> out(4, 0xEEEE);
  Converse(Read(10, 256, 2),
           {{Summed(Bytes({0xDA, 0x68, 1, 1, 0, 1, 0})), Escaped(Summed(Bytes({0xDA, 0x20, 0xD8, 1, 0, 0x02, 0x03, 0})))}},
           &out);
  EXPECT_EQ(out[0], 0xD801);
  EXPECT_EQ(out[1], 0x0203);
  BYTE off[2] = {0, 0};
  Converse(BitWrite(2, 1, 4, off), {{Summed(Bytes({0xDA, 'J', 0x00, 0x14})), Summed(Bytes({0xDA, 0x20}))}});
}
