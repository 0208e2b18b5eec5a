/*
 * Pins the panel protocol down byte by byte, first for the frames that are built and then for the
 * parser that takes them apart. A frame starts with four magic bytes, a 16-bit command and a
 * 16-bit field that is either a payload length or a plain value. Memory requests and data blocks
 * share one command and differ by that length. A data frame does not say how many of its bytes
 * count, so the parser is given the count of the pending write. Refused frames are checked for
 * their status, their reply and the size to skip.
 */
#include "formats/panelframe.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace hmi::panel {
namespace {

using Bytes = std::vector<BYTE>;

// Frames are arrays of different sizes; as vectors they can be compared with a byte list and are
// printed when a test fails.
template <size_t N>
Bytes ToBytes(const std::array<BYTE, N>& frame) {
  return Bytes(frame.begin(), frame.end());
}

TEST(PanelFrame, MemoryRequestsAreByteExact) {
  // Byte order is mixed: the count is high byte first (01 00 is 256), while the address and the
  // header fields are low byte first. The last byte is the low byte of the sum from the operation
  // on: A2 + 01 + FE + 01 + 01 = 1A3, so A3.
  EXPECT_EQ(ToBytes(BuildInfoBlockRead()),
            (Bytes{0x60, 0x71, 0x17, 0x06, 0x00, 0x00, 0x08, 0x00, 0xA2, 0x01, 0x00, 0x00, 0xFE, 0x01, 0x01, 0xA3}));
  EXPECT_EQ(ToBytes(*BuildReadRequest(256, kInfoBlockAddress)), ToBytes(BuildInfoBlockRead()));
  EXPECT_EQ(ToBytes(*BuildWriteHead(44, 0x08000100)),
            (Bytes{0x60, 0x71, 0x17, 0x06, 0x00, 0x00, 0x08, 0x00, 0xA1, 0x00, 0x2C, 0x00, 0x01, 0x00, 0x08, 0xD6}));
  // The erase mask travels in the address field, the count is zero.
  EXPECT_EQ(ToBytes(BuildEraseRequest(0x00000106)),
            (Bytes{0x60, 0x71, 0x17, 0x06, 0x00, 0x00, 0x08, 0x00, 0xA3, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0xAA}));
}

TEST(PanelFrame, TransferCountsOutsideOneTo256AreNotBuilt) {
  // The count field could hold these values, so the limit has to come from the builders, which
  // return nothing.
  for (WORD count : {0, 257, 0xFFFF}) {
    EXPECT_FALSE(BuildReadRequest(count, 0)) << count;
    EXPECT_FALSE(BuildWriteHead(count, 0)) << count;
  }
  EXPECT_FALSE(BuildDataFrame({}));
  EXPECT_FALSE(BuildDataFrame(Bytes(257, 1)));
}

TEST(PanelFrame, DataFrameCarriesSumAfterDataAndZerosAfterThat) {
  Bytes data(44);
  std::iota(data.begin(), data.end(), BYTE(1));  // sum 990 -> 0xDE
  const DataFrame frame = *BuildDataFrame(data);
  ASSERT_EQ(frame.size(), 265u);
  // The length field is 0x0101 = 257, 256 data bytes and the sum, even though only 44 bytes are in
  // use. With the 8 header bytes that makes 265.
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 8), (Bytes{0x60, 0x71, 0x17, 0x06, 0x00, 0x00, 0x01, 0x01}));
  EXPECT_EQ(Bytes(frame.begin() + 8, frame.begin() + 52), data);
  EXPECT_EQ(frame[52], 0xDE);
  EXPECT_TRUE(std::all_of(frame.begin() + 53, frame.end(), [](BYTE b) { return b == 0; }));

  // A full block leaves no room for padding, so the sum lands in the very last byte.
  const DataFrame full = *BuildDataFrame(Bytes(256, 0x81));
  EXPECT_EQ(full.back(), BYTE(256 * 0x81));
}

TEST(PanelFrame, PasswordAndShortFrames) {
  // The length 5 covers a leading 01 and the password, low byte first.
  EXPECT_EQ(ToBytes(BuildPasswordFrame(0x12345678)),
            (Bytes{0x60, 0x71, 0x17, 0x06, 0x1C, 0x00, 0x05, 0x00, 0x01, 0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(ToBytes(BuildShortFrame(kCmdJumpToRdsFast)), (Bytes{0x60, 0x71, 0x17, 0x06, 0x15, 0x00, 0x00, 0x00}));
  EXPECT_EQ(ToBytes(BuildShortFrame(kCmdPortRs485TwoWire)), (Bytes{0x60, 0x71, 0x17, 0x06, 0x06, 0x00, 0x00, 0x00}));
  EXPECT_EQ(ToBytes(BuildShortFrame(kCmdAnnounceRead, 8)), (Bytes{0x60, 0x71, 0x17, 0x06, 0x01, 0x00, 0x08, 0x00}));
}

TEST(PanelFrame, ParsesEveryBuiltKind) {
  const MemoryRequest read = BuildInfoBlockRead();
  FrameParse parse = ParsePanelFrame(read);
  ASSERT_EQ(parse.status, FrameStatus::Complete);
  EXPECT_EQ(parse.size, 16u);
  EXPECT_EQ(parse.frame.op, kOpRead);
  EXPECT_EQ(parse.frame.count, 256);
  EXPECT_EQ(parse.frame.address, kInfoBlockAddress);

  const DataFrame data = *BuildDataFrame(Bytes{9, 8, 7});
  // The 3 is the count of the write announced before; without it the parser could not tell data
  // from padding. The size is still the full 265, which is what a reader must consume.
  parse = ParsePanelFrame(data, 3);
  ASSERT_EQ(parse.status, FrameStatus::Complete);
  EXPECT_EQ(parse.size, 265u);
  EXPECT_EQ(Bytes(parse.frame.data.begin(), parse.frame.data.end()), (Bytes{9, 8, 7}));

  const PasswordFrame password = BuildPasswordFrame(77);
  parse = ParsePanelFrame(password);
  ASSERT_EQ(parse.status, FrameStatus::Complete);
  EXPECT_EQ(parse.frame.command, kCmdPassword);
  EXPECT_EQ(parse.frame.payload.size(), 5u);

  // A short frame's field is a value, not a payload length.
  const ShortFrame announce = BuildShortFrame(kCmdAnnounceWrite, 300);
  parse = ParsePanelFrame(announce);
  ASSERT_EQ(parse.status, FrameStatus::Complete);
  EXPECT_EQ(parse.size, 8u);
  EXPECT_EQ(parse.frame.lengthOrValue, 300);

  // The trailing 0x60 already belongs to the next frame: 8 header bytes and 3 of payload end at
  // 11.
  Bytes printer{0x60, 0x71, 0x17, 0x06, 0x19, 0x00, 0x03, 0x00, 'a', 'b', 'c', 0x60};
  parse = ParsePanelFrame(printer);
  ASSERT_EQ(parse.status, FrameStatus::Complete);
  EXPECT_EQ(parse.size, 11u);
}

TEST(PanelFrame, EveryPrefixOfAFrameIsIncomplete) {
  const DataFrame data = *BuildDataFrame(Bytes(256, 0x33));
  // Lengths 0 to 264 must ask for more bytes, not be refused, since a serial stream may deliver a
  // frame in pieces.
  for (size_t n = 0; n < data.size(); ++n) {
    EXPECT_EQ(ParsePanelFrame(std::span(data).first(n), 256).status, FrameStatus::Incomplete) << n;
  }
}

struct Refusal {
  const char* what;
  Bytes bytes;
  WORD pendingWrite;
  FrameStatus status;
  BYTE reply;
};

TEST(PanelFrame, BadFramesAreRefusedWithTheirReply) {
  // Except where the sum itself is under test, a changed byte is balanced in the sum, so that the
  // intended fault is the one found. Going from A2 to A4 adds 2, and turning a count of 256 (01
  // 00) into 300 (01 2C) adds 2C.
  Bytes badSum = ToBytes(BuildInfoBlockRead());
  badSum[15] ^= 1;
  Bytes badOp = ToBytes(BuildInfoBlockRead());
  badOp[8] = 0xA4;
  badOp[15] += 2;
  Bytes eraseWithCount = ToBytes(BuildEraseRequest(1));
  eraseWithCount[10] = 1;
  eraseWithCount[15] += 1;
  Bytes readOf300 = ToBytes(*BuildReadRequest(256, 0));
  readOf300[9] = 0x01;
  readOf300[10] = 0x2C;
  readOf300[15] = BYTE(readOf300[15] + 0x2C);
  Bytes dataBadSum = ToBytes(*BuildDataFrame(Bytes{1, 2, 3}));
  dataBadSum[11] ^= 0xFF;
  const Bytes data = ToBytes(*BuildDataFrame(Bytes{1, 2, 3}));
  Bytes setupBadLength{0x60, 0x71, 0x17, 0x06, 0x09, 0x00, 0x05, 0x00, 1, 2, 3, 4, 5};
  Bytes memoryBadLength{0x60, 0x71, 0x17, 0x06, 0x00, 0x00, 0x09, 0x00};

  // Faults are reported as soon as they show: three bytes are enough for a wrong magic and six for
  // an unknown command. A wrong magic maps to reply 0. The last row is a correct data frame,
  // refused only because no write is pending.
  const std::vector<Refusal> cases = {
      {"magic", {0x60, 0x71, 0x18}, 0, FrameStatus::BadMagic, 0},
      {"command", {0x60, 0x71, 0x17, 0x06, 0x08, 0x00}, 0, FrameStatus::BadCommand, kReplyFailed},
      {"set-up length", setupBadLength, 0, FrameStatus::BadLength, kReplyFailed},
      {"memory length", memoryBadLength, 0, FrameStatus::BadLength, kReplyFailed},
      {"request sum", badSum, 0, FrameStatus::SumError, kReplySumError},
      {"operation", badOp, 0, FrameStatus::BadRequest, kReplyFailed},
      {"erase count", eraseWithCount, 0, FrameStatus::BadRequest, kReplyFailed},
      {"read count", readOf300, 0, FrameStatus::BadRequest, kReplyFailed},
      {"data sum", dataBadSum, 3, FrameStatus::SumError, kReplySumError},
      {"data without head", data, 0, FrameStatus::BadRequest, kReplyFailed},
  };
  for (const Refusal& c : cases) {
    const FrameParse parse = ParsePanelFrame(c.bytes, c.pendingWrite);
    EXPECT_EQ(parse.status, c.status) << c.what;
    EXPECT_EQ(ReplyForRefusal(parse.status), c.reply) << c.what;
  }
}

TEST(PanelFrame, RefusedMemoryFrameStillTellsItsSize) {
  Bytes stream = ToBytes(BuildInfoBlockRead());
  stream[15] ^= 1;
  const ShortFrame next = BuildShortFrame(kCmdClose);
  stream.insert(stream.end(), next.begin(), next.end());
  // The size is reported despite the wrong sum, so the reader can step over 16 bytes and find the
  // next frame intact.
  const FrameParse bad = ParsePanelFrame(stream);
  ASSERT_EQ(bad.status, FrameStatus::SumError);
  ASSERT_EQ(bad.size, 16u);
  EXPECT_EQ(ParsePanelFrame(std::span(stream).subspan(bad.size)).frame.command, kCmdClose);
}

}  // namespace
}  // namespace hmi::panel
