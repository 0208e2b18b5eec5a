// The single active input: at most one numeric or ASCII input holds the
// entry focus. Moving the focus, blinking the active input's cursor, and the
// system-reserved local memory that tells the project about it: the input
// limits of an active numeric input (double words 9002 and 9004) and the
// keypad placement bits 9060-9069, 9080 and 9081 (on which side of its window
// the input lies, and whether any input is active).
#pragma once

#include "platform/base/types.h"

struct ActiveInputState {
  INT nWindow = 0;     // 0: no input is active
  INT nIndex = 0;      // meaningful only while nWindow is not 0
  BYTE bBlinkPhase = 0;  // 1 while the cursor is shown
};

extern ActiveInputState g_stActiveInput;

// Kernel init: no input is active.
void InputFocusInit();
// Gives the focus to the object (types 13 and 15, or 45 and 46 for the
// extended forms); 0 when that very object already had it.
BYTE ActivateInput(INT window, INT index);
BYTE ActivateInputExtend(INT window, INT index);
// Takes the focus from the object if it has it: its cursor goes off, the
// limits and placement bits are cleared and it is told to redraw its value.
BYTE DeactivateInput(INT window, INT index);
// Drops the focus without any redraw when its window closes or is replaced.
BYTE ReleaseActiveInputOfWindow(INT window);
// Toggles the cursor phase and lets the active input draw it.
BYTE ActiveInputBlink();
