// The silence a Modbus RTU line keeps between frames: its length at the
// line's settings, and when the next frame may start after the line's last
// byte received or sent.
#include <gtest/gtest.h>

#include "emulator/comm/linesilence.h"

TEST(LineSilence, ThreeAndAHalfCharactersUpTo19200BaudThen1750Microseconds) {
  struct Case {
    DWORD baud;
    BYTE dataBits, parity, stopBits;
    std::uint64_t characterUs, silenceUs;
  };
  const Case cases[] = {
      {9600, 8, EVENPARITY, ONESTOPBIT, 1146, 4011},   // 11 bits: 1145.8 and 4010.4 us
      {9600, 7, NOPARITY, TWOSTOPBITS, 1042, 3646},    // 10 bits
      {4800, 8, NOPARITY, ONE5STOPBITS, 2188, 7657},   // 10.5 bits
      {19200, 8, NOPARITY, ONESTOPBIT, 521, 1823},
      {38400, 8, EVENPARITY, ONESTOPBIT, 287, 1750},
      {115200, 8, EVENPARITY, ONESTOPBIT, 96, 1750},
  };
  for (const Case& c : cases) {
    DCB dcb;
    dcb.BaudRate = c.baud;
    dcb.ByteSize = c.dataBits;
    dcb.Parity = c.parity;
    dcb.StopBits = c.stopBits;
    const FrameTiming t = FrameTimingOf(dcb);
    EXPECT_EQ(t.characterUs, c.characterUs) << c.baud;
    EXPECT_EQ(t.silenceUs, c.silenceUs) << c.baud;
  }
}

TEST(LineSilence, TheNextFrameWaitsForTheSilenceAfterTheLastEvent) {
  LineSilence line;
  EXPECT_FALSE(line.Kept());
  line.Keep({4011, 1146});
  ASSERT_TRUE(line.Kept());
  // A reply's bytes: the silence counts from the last of them.
  line.Received(10000);
  line.Received(12000);
  EXPECT_EQ(line.FrameStartUs(), 12000u + 4011);
  // An own frame of 8 bytes: from its last byte's end.
  line.Sent(20000, 8);
  EXPECT_EQ(line.FrameStartUs(), 20000u + 8 * 1146 + 4011);
  // A reply that comes in before the frame's reckoned end ended it sooner.
  line.Received(21000);
  EXPECT_EQ(line.FrameStartUs(), 21000u + 4011);
  // A writer held up between noting a frame and its bytes going: the line is
  // busy until the frame's later end, unless a reply has come meanwhile, whose
  // arrival stands.
  std::uint64_t reckoned = line.Sent(30000, 8);
  line.SentLate(reckoned, 50000, 8);
  EXPECT_EQ(line.FrameStartUs(), 50000u + 8 * 1146 + 4011);
  reckoned = line.Sent(60000, 8);
  line.Received(70000);
  line.SentLate(reckoned, 71000, 8);
  EXPECT_EQ(line.FrameStartUs(), 70000u + 4011);
  line.Keep({});
  EXPECT_FALSE(line.Kept());
}
