// Shared by the binary protocol modules: a read reply's data words taken as
// they lie in the received frame.
#pragma once

#include <algorithm>

#include "emulator/comm/protocols/charframe.h"

// Delivers n words from byte `at` of the received frame, low byte first, and
// returns 1; the caller has checked that the frame holds them.
inline INT DeliverHeldWords(INT at, INT n) {
  n = std::clamp(n, 0, kReplyDataWords);
  std::copy(Held() + at, Held() + at + 2 * n, GetReplyDataBuffer(0));
  SetReplyWordCount(n);
  return 1;
}
