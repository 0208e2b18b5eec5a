/*
 * Works out from a serial line's settings how long one character and the quiet between frames
 * last, and hands both to LineSilence.
 */
#include "emulator/comm/linesilence.h"

namespace {

constexpr std::uint64_t kMicroseconds = 1000000;
constexpr DWORD kFixedSilenceAbove = 19200;
constexpr std::uint64_t kFixedSilenceUs = 1750;

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

}  // namespace

FrameTiming FrameTimingOf(const DCB& dcb) {
  // A baud rate of zero would divide by zero below; zero timing keeps no silence.
  if (dcb.BaudRate == 0) return {};
  // Counted in half bits, for one and a half stop bits.
  const std::uint64_t stopHalves = dcb.StopBits == ONESTOPBIT ? 2 : dcb.StopBits == ONE5STOPBITS ? 3 : 4;
  const std::uint64_t halves = 2 * (1 + dcb.ByteSize + (dcb.Parity != NOPARITY ? 1 : 0)) + stopHalves;
  FrameTiming t;
  t.characterUs = CeilDiv(halves * kMicroseconds, 2 * std::uint64_t(dcb.BaudRate));
  // At 9600 baud, 8N1, halves is 20, giving 1042 us per character and 3646 us of silence.
  t.silenceUs = dcb.BaudRate > kFixedSilenceAbove ? kFixedSilenceUs
                                                   : CeilDiv(7 * halves * kMicroseconds, 4 * std::uint64_t(dcb.BaudRate));
  return t;
}

void LineSilence::Keep(const FrameTiming& timing) {
  m_characterUs.store(timing.characterUs);
  m_silenceUs.store(timing.silenceUs);
}
