#include "emulator/kernel/whiteboard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/touchintake.h"

namespace {

constexpr INT kDown = 0;
constexpr INT kUp = 1;
constexpr INT kMove = 2;
constexpr INT kDoubleClick = 3;
constexpr INT kRectanglePen = 20;

// Kernel-wide stroke state: the last raw (screen) point the pen smooths
// against, and the window point where the current freehand line goes on.
struct Stroke {
  INT nRawX = 0;
  INT nRawY = 0;
  BYTE bRawValid = 0;
  INT nX = 0;
  INT nY = 0;
  BYTE bStarted = 0;
};

Stroke s_stStroke;

WORD PenMode() { return BYTE(w_stScreenManager.w_wWhiteboardPenMode); }
BYTE PenColour() { return BYTE(w_stScreenManager.w_wWhiteboardPenColor); }
INT PenSize() { return BYTE(w_stScreenManager.w_wWhiteboardPenSize); }

// The touch on one board, in window pixels.
struct Board {
  INT nWindow;
  WhiteboardRecord& rec;
  KernelRect clip;  // the window's clip rectangle: nothing is erased or drawn outside it
};

void ClipToBoard(const Board& b) { SetClipRect(b.nWindow, b.clip.nLeft, b.clip.nTop, b.clip.nRight, b.clip.nBottom); }

// The rectangle's corners may lie either way round while the finger is left
// of or above its start; the outline helpers and the pen sort them.
void SaveOutline(const Board& b) {
  const WhiteboardRecord& r = b.rec;
  SaveRectOutline(b.nWindow, r.nX1, r.nY1, r.nX2, r.nY2, r.pbOutline);
}

// Puts back the pixels under the outline and shows them.
void RestoreOutline(const Board& b) {
  const WhiteboardRecord& r = b.rec;
  RestoreRectOutline(b.nWindow, r.nX1, r.nY1, r.nX2, r.nY2, r.pbOutline);
  InvalidateRectOutline(b.nWindow, std::min(r.nX1, r.nX2), std::min(r.nY1, r.nY2), std::max(r.nX1, r.nX2),
                        std::max(r.nY1, r.nY2));
}

void DrawOutline(const Board& b) {
  const WhiteboardRecord& r = b.rec;
  ClipToBoard(b);
  DrawPenStroke(b.nWindow, r.nX1, r.nY1, r.nX2, r.nY2, PenColour(), kRectanglePen);
}

// The window's own contents drawn again over the area, shown at once.
void Erase(const Board& b, INT l, INT t, INT r, INT bottom) {
  if (l > r || t > bottom) return;
  RedrawWindowArea(b.nWindow, l, t, r, bottom);
  InvalidateArea(b.nWindow, l, t, r, bottom);
}

void EraseRect(const Board& b) {
  const WhiteboardRecord& r = b.rec;
  Erase(b, std::min(r.nX1, r.nX2), std::min(r.nY1, r.nY2), std::max(r.nX1, r.nX2), std::max(r.nY1, r.nY2));
}

// The eraser square around (x, y), cut to the window's clip rectangle.
void TakeSquare(const Board& b, INT x, INT y) {
  WhiteboardRecord& r = b.rec;
  r.nX1 = std::max(x - kEraserReach, b.clip.nLeft);
  r.nY1 = std::max(y - kEraserReach, b.clip.nTop);
  r.nX2 = std::min(x + kEraserReach, b.clip.nRight);
  r.nY2 = std::min(y + kEraserReach, b.clip.nBottom);
}

void PlaceSquare(const Board& b, INT x, INT y) {
  TakeSquare(b, x, y);
  SaveOutline(b);
  EraseRect(b);
  DrawOutline(b);
}

// A rectangle corner kept inside the window's clip rectangle.
INT ClampX(const Board& b, INT x) { return std::clamp(x, b.clip.nLeft, std::max(b.clip.nLeft, b.clip.nRight)); }
INT ClampY(const Board& b, INT y) { return std::clamp(y, b.clip.nTop, std::max(b.clip.nTop, b.clip.nBottom)); }

INT Move(const Board& b, INT screenX, INT screenY) {
  WhiteboardRecord& r = b.rec;
  const INT x = screenX - GetWindowX(b.nWindow);
  const INT y = screenY - GetWindowY(b.nWindow);
  if (r.bActive && r.wMode == kWhiteboardSquareEraser) {
    RestoreOutline(b);
    PlaceSquare(b, x, y);
    return 1;
  }
  if (r.bActive && r.wMode == kWhiteboardRectangleEraser) {
    if (std::abs(x - r.nX2) < kRubberBandStep && std::abs(y - r.nY2) < kRubberBandStep) return 1;
    RestoreOutline(b);
    r.nX2 = ClampX(b, x);
    r.nY2 = ClampY(b, y);
    SaveOutline(b);
    DrawOutline(b);
    return 1;
  }
  if (PenMode() != kWhiteboardPen) return 0;
  Stroke& s = s_stStroke;
  if (s.bRawValid) {
    screenX = screenX / 2 + s.nRawX / 2;
    screenY = screenY / 2 + s.nRawY / 2;
    s.nRawX = screenX;
    s.nRawY = screenY;
  }
  const INT px = screenX - GetWindowX(b.nWindow);
  const INT py = screenY - GetWindowY(b.nWindow);
  if (!s.bStarted) {
    s.nX = px;
    s.nY = py;
    s.bStarted = 1;
  }
  ClipToBoard(b);
  DrawPenStroke(b.nWindow, s.nX, s.nY, px, py, PenColour(), PenSize());
  s.nX = px;
  s.nY = py;
  return 1;
}

INT Up(const Board& b, INT finish) {
  WhiteboardRecord& r = b.rec;
  s_stStroke.bRawValid = 0;
  if (!r.bActive) return 0;
  if (r.wMode == kWhiteboardSquareEraser) {
    r.bActive = 0;
    RestoreOutline(b);
    EraseRect(b);
    return 1;
  }
  if (r.wMode == kWhiteboardRectangleEraser) {
    r.bActive = 0;
    RestoreOutline(b);
    if (finish == 1) EraseRect(b);
    return 1;
  }
  return 0;
}

INT Down(const Board& b, INT screenX, INT screenY, INT finish) {
  WhiteboardRecord& r = b.rec;
  if (finish == 1) {
    // A square stroke, or a rectangle stroke whose pen has changed, ends
    // here without erasing its rectangle.
    if (r.bActive && (r.wMode == kWhiteboardSquareEraser ||
                      (r.wMode == kWhiteboardRectangleEraser && PenMode() != kWhiteboardRectangleEraser)))
      Up(b, 0);
    s_stStroke.nRawX = screenX;
    s_stStroke.nRawY = screenY;
    s_stStroke.bRawValid = 1;
  }
  r.wMode = PenMode();
  const INT x = screenX - GetWindowX(b.nWindow);
  const INT y = screenY - GetWindowY(b.nWindow);
  switch (r.wMode) {
    case kWhiteboardSquareEraser:
      if (r.bActive) return Move(b, screenX, screenY);
      r.bActive = 1;
      PlaceSquare(b, x, y);
      return 1;
    case kWhiteboardRectangleEraser:
      if (r.bActive) return Move(b, screenX, screenY);
      r.bActive = 1;
      r.nX1 = r.nX2 = ClampX(b, x);
      r.nY1 = r.nY2 = ClampY(b, y);
      SaveOutline(b);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

WhiteboardRecord* NewWhiteboardRecord(INT pool) {
  const INT outline = 2 * (GetScreenWidth() + GetScreenHeight()) + 4;
  BYTE* block = PoolAllocAligned(pool, INT(sizeof(WhiteboardRecord)) + outline, INT(alignof(WhiteboardRecord)));
  if (!block) return nullptr;
  auto* record = new (block) WhiteboardRecord{};
  record->pbOutline = block + sizeof(WhiteboardRecord);
  std::memset(record->pbOutline, 0, size_t(outline));
  return record;
}

INT WhiteboardTouch(INT mode, INT window, INT x, INT y, INT finish) {
  if (IsTouchCaptured() || window == kNoWindow || !w_stScreenManager.w_bMessageBoardReady) return 0;
  WindowRecord* w = GetWindowRecord(window);
  if (!w || !w->pWhiteboard) return 0;
  const Board board{window, *w->pWhiteboard, GetWindowClipRect(window)};
  switch (mode) {
    case kDown:
    case kDoubleClick: return Down(board, x, y, finish);
    case kUp: return Up(board, finish);
    case kMove: return Move(board, x, y);
    default: return 0;
  }
}

void WhiteboardStrokeReset(BOOL wholeStroke) {
  s_stStroke.bStarted = 0;
  if (wholeStroke) s_stStroke.bRawValid = 0;
}

void InstallWhiteboard() {
  SetWhiteboardTouchHandler(WhiteboardTouch);
  SetWhiteboardStrokeReset(WhiteboardStrokeReset);
}
