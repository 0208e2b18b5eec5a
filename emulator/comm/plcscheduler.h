// One pass of the request scheduler: tops up the poll queue from the windows'
// poll lists, and when the link is idle and the minimum gap has passed, makes
// the next request current and hands it to the send dispatcher.
#pragma once

#include "platform/base/types.h"

inline constexpr INT kPollReadsPerPass = 3;
inline constexpr INT kPollQueueLowWater = 4;    // poll reads waiting before topping up stops
inline constexpr INT kBusyMessageCount = 800;   // object messages waiting before polling stops

void PlcRequestScheduler(INT flag);
