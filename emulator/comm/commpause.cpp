#include "emulator/comm/commpause.h"

#include "emulator/comm/linkstate.h"
#include "emulator/comm/requestsupervision.h"

void CommPauseReset() {
  g_stLinkState.bPause = 0;
  g_stLinkState.nPauseCountdown = 0;
}

void CommPauseStart() {
  g_stLinkState.bPause = 1;
  g_stLinkState.nPauseCountdown = kCommPauseMs;
}

BOOL CommPauseActive() { return g_stLinkState.bPause; }

void CommPauseUpdate() {
  LinkState& s = g_stLinkState;
  if (!s.bPause) return;
  // The reply time-out must not run out while nothing can be sent.
  s.nTimeoutCounter = 0;
  if (s.nPauseCountdown > 0) return;
  s.bPause = 0;
  // A resend that came due during the pause goes now.
  SendHeldRequest();
}

void CommPauseTick() {
  if (g_stLinkState.nPauseCountdown > 0) --g_stLinkState.nPauseCountdown;
}

void ResponseErrorCountReset() { g_stLinkState.dwResponseErrors = 0; }
void ResponseErrorCountInc() { ++g_stLinkState.dwResponseErrors; }
DWORD ResponseErrorCount() { return g_stLinkState.dwResponseErrors; }
