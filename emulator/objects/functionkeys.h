// Function keys (type 12): touch keys that change the base, fast-select or
// common window, go back to the previous base window, open a pop-up, close
// or minimise their own window, move it by its title bar, pass a keypad code
// to the input holding the entry focus, ask for a hard copy or set the
// whiteboard pen. The window operations are the window services.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "emulator/objects/plcobjectrecords.h"
#include "platform/base/types.h"

inline constexpr INT kFunctionKeyType = 12;

// Key modes.
enum FunctionKeyMode : BYTE {
  FK_CHANGE_WINDOW = 0,
  FK_KEYPAD = 1,
  FK_TITLE_BAR = 2,
  FK_MINIMIZE = 3,
  FK_PREVIOUS_WINDOW = 4,
  FK_POPUP = 5,
  FK_CLOSE = 6,
  FK_FAST_SELECT = 7,
  FK_COMMON_WINDOW = 8,
  FK_HARD_COPY = 9,
  FK_WHITEBOARD = 10,
};

// "FK": rectangle, mode, code, target, then shape, bitmap and label, as the
// converter loads them; the run-time flags after them.
struct FunctionKeyRecord {
  ObjectRecord head;
  ObjectRect rect;
  BYTE bMode;
  BYTE bCode;          // keypad character, print kind or whiteboard function
  WORD wTarget;        // target window, or the whiteboard value
  StatePictureIds ids;
  BYTE bMoveArmed;     // a title-bar key waits for its second touch
  BYTE bPressed;
  BYTE bRetryPending;  // a window change waits to be retried
  BYTE bPopupPending;  // a pop-up waits to be opened
};

INT FunctionKeyHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// Draws a key (bitmap, shape, label) into `window` at its rectangle, pressed or not.
void DrawFunctionKey(INT window, const FunctionKeyRecord& key, INT pressed, BYTE parts = 7);
// The shape of a function key's record; 0xFFFF for any other object.
WORD FunctionKeyShape(const ObjectRecord* object);
void InstallFunctionKeys();
