/*
 * Feeds hand-built byte strings to PanelReplyReader and checks the kind it returns, the bytes it
 * takes and the data it keeps. An exchange begins with Expect(count) or ExpectNothing(), then
 * Feed() runs until it returns something other than Pending. The used count matters as much as the
 * kind, because bytes past the end of a reply stay with the caller.
 */
#include "formats/panelreplyreader.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace hmi::panel {
namespace {

using Bytes = std::vector<BYTE>;

// Lays out acknowledge, count data bytes and a sum, so the size is count + 2. The step of 7 is
// odd, so with 256 bytes the data holds each byte value once, reply codes included.
Bytes ReadReply(size_t count) {
  Bytes reply{kReplyAck};
  for (size_t i = 0; i < count; ++i) reply.push_back(BYTE(i * 7 + 3));
  // The sum covers the data alone; subspan(1) leaves the acknowledge out.
  reply.push_back(Sum8(std::span(reply).subspan(1)));
  return reply;
}

TEST(PanelReplyReader, OneByteReplies) {
  const std::vector<std::pair<BYTE, ReplyKind>> cases = {
      {kReplyAck, ReplyKind::Ack},
      {kReplySumError, ReplyKind::SumError},
      {kReplyFailed, ReplyKind::Failed},
      {kReplyBadPassword, ReplyKind::BadPassword},
  };
  for (const auto& [byte, kind] : cases) {
    PanelReplyReader reader;
    ASSERT_TRUE(reader.Expect(0));
    const Bytes bytes{0x00, 0x41, byte, 0x99};  // leading noise is skipped
    size_t used = 0;
    EXPECT_EQ(reader.Feed(bytes, &used), kind) << int(byte);
    EXPECT_EQ(used, 3u);
    EXPECT_TRUE(reader.Data().empty());
  }
}

TEST(PanelReplyReader, ReadReplyOfAnySplitIsCollected) {
  const Bytes reply = ReadReply(256);
  ASSERT_EQ(reply.size(), 258u);
  // The first part ends after the acknowledge, after one data byte, inside the data, and just
  // before the sum.
  for (size_t split : {size_t(1), size_t(2), size_t(100), size_t(257)}) {
    PanelReplyReader reader;
    ASSERT_TRUE(reader.Expect(256));
    EXPECT_EQ(reader.Feed(std::span(reply).first(split)), ReplyKind::Pending) << split;
    size_t used = 0;
    EXPECT_EQ(reader.Feed(std::span(reply).subspan(split), &used), ReplyKind::Ack) << split;
    EXPECT_EQ(used, reply.size() - split);
    EXPECT_EQ(Bytes(reader.Data().begin(), reader.Data().end()), Bytes(reply.begin() + 1, reply.end() - 1));
  }
}

TEST(PanelReplyReader, ReadDataIsNotTakenForReplyCodes) {
  // Data bytes equal to reply codes belong to the data once the acknowledge is in.
  Bytes reply{kReplyAck, kReplyFailed, kReplySumError, kReplyBadPassword};
  reply.push_back(Sum8(std::span(reply).subspan(1)));
  PanelReplyReader reader;
  reader.Expect(3);
  EXPECT_EQ(reader.Feed(reply), ReplyKind::Ack);
  EXPECT_EQ(reader.Data().size(), 3u);
}

TEST(PanelReplyReader, WrongReadSumAndStopAtTheEndOfTheReply) {
  Bytes reply = ReadReply(4);
  reply.back() ^= 0x10;
  reply.push_back(kReplyAck);  // belongs to the next exchange
  PanelReplyReader reader;
  reader.Expect(4);
  size_t used = 0;
  EXPECT_EQ(reader.Feed(reply, &used), ReplyKind::BadReadSum);
  // Acknowledge, four data bytes and the sum make 6; the seventh byte is left.
  EXPECT_EQ(used, 6u);
  EXPECT_TRUE(reader.Data().empty());
  // Without a new Expect() the finished reader repeats its result and takes nothing.
  EXPECT_EQ(reader.Feed(reply, &used), ReplyKind::BadReadSum);
  EXPECT_EQ(used, 0u);
}

TEST(PanelReplyReader, NothingAwaitedTakesOnlyAPasswordRefusal) {
  PanelReplyReader reader;
  reader.ExpectNothing();
  size_t used = 0;
  const Bytes answersNothing{kReplyAck, kReplySumError, kReplyFailed, 0x00, 0x41};
  EXPECT_EQ(reader.Feed(answersNothing, &used), ReplyKind::Pending);
  EXPECT_EQ(used, answersNothing.size());
  const Bytes refusal{0x00, kReplyBadPassword, kReplyAck};
  EXPECT_EQ(reader.Feed(refusal, &used), ReplyKind::BadPassword);
  // The refusal is the second byte, so the acknowledge behind it is not taken.
  EXPECT_EQ(used, 2u);
  // The next frame's reply is read as ever.
  reader.Expect(0);
  EXPECT_EQ(reader.Feed(Bytes{kReplyAck}), ReplyKind::Ack);
}

TEST(PanelReplyReader, RefusesCountsNoRequestCarries) {
  PanelReplyReader reader;
  EXPECT_FALSE(reader.Expect(257));
  EXPECT_TRUE(reader.Expect(256));
}

}  // namespace
}  // namespace hmi::panel
