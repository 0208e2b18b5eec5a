// The quiet a Modbus RTU line keeps between frames: a frame starts no earlier
// than 3.5 character times after the last byte received or sent ended (1750 us
// above 19200 baud, where that rule fixes it), so that every station on the
// line, an RS-485 slave still turning its driver around included, sees the
// frame's end. Times are microseconds of the installed clock.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/base/types.h"
#include "platform/sys/serialtypes.h"

struct FrameTiming {
  std::uint64_t silenceUs = 0;     // between two frames
  std::uint64_t characterUs = 0;   // one character with its start, parity and stop bits
};
// The timing of a line with these settings.
FrameTiming FrameTimingOf(const DCB& dcb);

// When the next frame of a line may start. The reader notes received bytes,
// the writer asks before a frame and notes what it sent; the last of these
// events counts (a reply ends the request before it).
class LineSilence {
 public:
  // Keeps the silence of `timing` from now on; a zero silence keeps none.
  void Keep(const FrameTiming& timing);
  bool Kept() const { return m_silenceUs.load() != 0; }
  std::uint64_t SilenceUs() const { return m_silenceUs.load(); }
  std::uint64_t CharacterUs() const { return m_characterUs.load(); }
  // Bytes arrived at `nowUs`.
  void Received(std::uint64_t nowUs) { m_quietFromUs.store(nowUs); }
  // The earliest time a frame may start.
  std::uint64_t FrameStartUs() const { return m_quietFromUs.load() + m_silenceUs.load(); }
  // A frame of `bytes` started at `startUs`: the line is busy until its last
  // byte has gone. Returns that time, for SentLate.
  std::uint64_t Sent(std::uint64_t startUs, DWORD bytes) {
    const std::uint64_t endUs = startUs + bytes * m_characterUs.load();
    m_quietFromUs.store(endUs);
    return endUs;
  }
  // The frame Sent reckoned to end at `reckonedEndUs` only went at `goneUs`
  // (the writer was held up before its bytes): the line is busy until that
  // later end, unless bytes have arrived meanwhile (a reply ended it).
  void SentLate(std::uint64_t reckonedEndUs, std::uint64_t goneUs, DWORD bytes) {
    std::uint64_t expected = reckonedEndUs;
    m_quietFromUs.compare_exchange_strong(expected, std::max(reckonedEndUs, goneUs + bytes * m_characterUs.load()));
  }

 private:
  std::atomic<std::uint64_t> m_silenceUs{0};
  std::atomic<std::uint64_t> m_characterUs{0};
  std::atomic<std::uint64_t> m_quietFromUs{0};
};
