// The whiteboard of the message-board window: a freehand pen, a square eraser
// and a rectangle eraser driven by the finger. Every touch passes through
// `WhiteboardTouch` before the touched window's objects see it; on the window
// that carries a whiteboard record it draws into the window's buffer and shows
// what it drew at once. Pen mode, size and colour are the screen manager's
// (local words 9006 to 9008, bits 9020 to 9022 and 9030 to 9032).
#pragma once

#include "platform/base/types.h"

// Pen modes.
inline constexpr WORD kWhiteboardPen = 0;
inline constexpr WORD kWhiteboardSquareEraser = 1;
inline constexpr WORD kWhiteboardRectangleEraser = 2;

// The square eraser reaches this many pixels each way from the touch.
inline constexpr INT kEraserReach = 8;
// The rectangle eraser's corner follows moves of at least this many pixels.
inline constexpr INT kRubberBandStep = 4;

// One per window that has a whiteboard: the pen mode of the current stroke,
// whether a square or rectangle stroke is under way, its rectangle (window
// pixels, inclusive) and the pixels saved from under the rectangle's outline.
struct WhiteboardRecord {
  WORD wMode = 0;
  BYTE bActive = 0;
  INT nX1 = 0;
  INT nY1 = 0;
  INT nX2 = 0;
  INT nY2 = 0;
  BYTE* pbOutline = nullptr;
};

// Makes a record with an outline buffer for any rectangle on the screen,
// zeroed, in `pool`; null when the pool has no room.
WhiteboardRecord* NewWhiteboardRecord(INT pool);

// mode 0 down, 1 up, 2 move, 3 double click (taken as a down); finish is 1
// for the touch handlers' calls and 0 for the whiteboard's own. Returns 1 when
// the whiteboard took the event (the up then goes no further).
INT WhiteboardTouch(INT mode, INT window, INT x, INT y, INT finish);
// Ends the line of a freehand stroke (every down and up); `wholeStroke` also
// forgets the last raw point (touch state reset).
void WhiteboardStrokeReset(BOOL wholeStroke);
// Registers both with touch intake.
void InstallWhiteboard();
