// The communication pause after repeated response errors: for 2000 ms nothing
// is sent and received bytes are ignored. The response-error count that starts
// it counts every bad reply since the last good one.
#pragma once

#include "platform/base/types.h"

inline constexpr INT kCommPauseMs = 2000;

void CommPauseReset();
void CommPauseStart();
BOOL CommPauseActive();
void CommPauseUpdate();   // each scan: ends a pause whose count-down ran out
void CommPauseTick();     // each millisecond

void ResponseErrorCountReset();
void ResponseErrorCountInc();
DWORD ResponseErrorCount();
