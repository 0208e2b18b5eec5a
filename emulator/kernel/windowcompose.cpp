// Redraw and composition: dirty rectangles in screen coordinates, composed
// from the stacked window buffers into the frame buffer; the background fill
// and the redraw of window areas and objects with the common window's objects
// below or above; hit testing.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

// Composes the stacked window buffers into the frame buffer and redraws parts of those buffers.
// Changed areas wait as inclusive screen rectangles in a list carved from a pool; RefreshScreen
// has ComposeDirtyRects empty it, taking each pixel from the topmost window there, and then tells
// the host to update. The redraw half works in window pixels: it fills the background and calls
// the handlers of the overlapping objects, drawing the common window's objects into the base
// window. RedrawArea queues no rectangle itself, so buffers are redrawn first and invalidated
// afterwards, as RedrawAllWindows does. Hit testing follows the same stacking order, front first.
constexpr BYTE kScreenColour = 128;

ScreenManager& M() { return w_stScreenManager; }

// Set while ComposeDirtyRects runs: a rectangle that finds pool 4 full then
// is merged into one overflow rectangle, composed after the rest.
bool s_bComposing = false;
bool s_bOverflow = false;
KernelRect s_stOverflow;

// Bounds are inclusive, so rectangles that share a single column or row do overlap: a right edge
// of 10 and a left edge of 10 have column 10 in common.
bool Overlaps(const KernelRect& a, const KernelRect& b) {
  return a.nLeft <= b.nRight && b.nLeft <= a.nRight && a.nTop <= b.nBottom && b.nTop <= a.nBottom;
}

// Disjoint rectangles give crossed edges: columns 0 to 10 and 20 to 30 yield left 20 and right 10.
// IsEmpty recognises this, so test the result unless an overlap is already known.
KernelRect Intersect(const KernelRect& a, const KernelRect& b) {
  return {std::max(a.nLeft, b.nLeft), std::max(a.nTop, b.nTop), std::min(a.nRight, b.nRight),
          std::min(a.nBottom, b.nBottom)};
}

bool IsEmpty(const KernelRect& r) { return r.nLeft > r.nRight || r.nTop > r.nBottom; }

// Asks for the record's size plus its alignment, so the padding an aligned allocation may insert
// is covered as well.
bool HasRoomForRect() {
  return PoolFreeBytes(POOL_DIRTY_RECTS) >= sizeof(DirtyRect) + alignof(DirtyRect);
}

bool CommonOverlayAbove() { return SystemParameterByte(sp::kCommonWindowAbove) == 1; }

bool CommonEnabled() { return M().w_dwCommonPageEnable == 1 && M().w_dwCommonPage != kNoWindow; }

// The handler of `object` (of window `owner`, index i), called with `window`
// as its window number: the common window's objects draw as the base window.
void CallObject(INT window, INT i, ObjectRecord* object, INT event, LPARAM data) {
  const INT type = GetObjectRecordType(object);
  // The type indexes the handler table, so both bounds are checked; a type without a handler is
  // skipped silently.
  if (type < 0 || type >= kObjectTypeCount) return;
  if (ObjectHandler handler = ObjectHandlerTable[type]) handler(window, i, object, event, data);
}

// Redraws the objects of `owner` that overlap `area` (window-local) into
// `target`, each with the drawing clip set to the overlap; `skip` is left out.
void RedrawObjectsOver(INT owner, INT target, const KernelRect& area, INT skip, INT event, LPARAM data) {
  // Index order is stacking order: a later object paints over an earlier one, which is why
  // HitTestWindow walks from the last index down.
  for (INT i = 0; i < GetWindowObjectCount(owner); ++i) {
    if (i == skip) continue;
    ObjectRecord* object = GetWindowObject(owner, i);
    KernelRect rect;
    if (!object || !GetObjectRect(object, &rect) || !Overlaps(rect, area)) continue;
    const KernelRect clip = Intersect(rect, area);
    SetClipRect(target, clip.nLeft, clip.nTop, clip.nRight, clip.nBottom);
    CallObject(target, i, object, event, data);
  }
}

void CommonObjectsOver(const KernelRect& area, INT skip, INT event, LPARAM data) {
  if (!CommonEnabled()) return;
  // Handlers get the base window's number for these objects, so this flag is what marks the
  // drawing as the common window's.
  M().w_bDrawingCommonPage = 1;
  RedrawObjectsOver(M().w_dwCommonPage, M().w_dwBaseWindow, area, skip, event, data);
  M().w_bDrawingCommonPage = 0;
}

// Fills `area` of the target window and redraws what lies over it: the
// common window's objects below or above the target's own.
void RedrawArea(INT n, const KernelRect& area, INT skipOwn, INT skipCommon, LPARAM data) {
  // The common window is redrawn inside the base window, so a request for it repaints the base
  // window's background and objects too.
  const bool fromCommon = n == M().w_dwCommonPage && n != kNoWindow;
  const INT target = fromCommon ? M().w_dwBaseWindow : n;
  // The object redraws below set a clip of their own each time, so the caller's clip is kept here
  // and put back at the end.
  KernelRect saved;
  GetClipRect(&saved);
  FillWindowBackground(target, area.nLeft, area.nTop, area.nRight, area.nBottom);
  const bool withCommon = fromCommon || n == M().w_dwBaseWindow;
  if (withCommon && !CommonOverlayAbove()) CommonObjectsOver(area, skipCommon, OE_REDRAW, data);
  RedrawObjectsOver(target, target, area, skipOwn, OE_REDRAW, data);
  if (withCommon && CommonOverlayAbove()) CommonObjectsOver(area, skipCommon, OE_REDRAW, data);
  RestoreClipRect(saved);
}

void RedrawOverObject(INT n, INT i, LPARAM data, bool erase) {
  KernelRect rect;
  if (!GetObjectRect(GetWindowObject(n, i), &rect)) return;
  const bool ofCommon = n == M().w_dwCommonPage && n != kNoWindow;
  // Only an erase leaves the object out, and only in the list it belongs to. Erasing object 3 of
  // the common window gives skipOwn -1 and skipCommon 3, so the base window's own object 3 is
  // still redrawn.
  const INT skipOwn = erase && !ofCommon ? i : -1;
  const INT skipCommon = erase && ofCommon ? i : -1;
  RedrawArea(n, rect, skipOwn, skipCommon, data);
}

// The window's visible rectangle as composition sees it.
KernelRect ComposeRect(const WindowRecord& v, INT n) {
  // A window clipped to its parent takes part with its stored screen area; otherwise the full
  // window rectangle counts.
  if (v.bClipToParent == 1 && v.dwParent != kNoWindow) return v.rcScreenArea;
  return GetWindowScreenRect(n);
}

}  // namespace

// ---- Dirty rectangles ----------------------------------------------------------

void AddDirtyRect(INT n, const KernelRect& rect) {
  // The host gets exclusive right and bottom edges, the kernel list inclusive ones: columns 10 to
  // 19 go out as 10 and 20. Pieces split off during composition use QueueDirtyRect alone, as the
  // host has already been told of the whole area.
  Host().AddDirtyRect({rect.nLeft, rect.nTop, rect.nRight + 1, rect.nBottom + 1});
  QueueDirtyRect(n, rect);
}

void QueueDirtyRect(INT n, const KernelRect& rect) {
  if (!HasRoomForRect()) {
    if (s_bComposing) {
      // Merged into one rectangle that is composed from the topmost windows.
      s_stOverflow = s_bOverflow ? KernelRect{std::min(s_stOverflow.nLeft, rect.nLeft),
                                              std::min(s_stOverflow.nTop, rect.nTop),
                                              std::max(s_stOverflow.nRight, rect.nRight),
                                              std::max(s_stOverflow.nBottom, rect.nBottom)}
                                 : rect;
      s_bOverflow = true;
      return;
    }
    // Pool 4 is full: compose what waits now instead of running past it.
    ComposeDirtyRects(0);
  }
  BYTE* block = PoolAllocAligned(POOL_DIRTY_RECTS, INT(sizeof(DirtyRect)), INT(alignof(DirtyRect)));
  if (!block) return;
  DirtyRect* d = new (block) DirtyRect{};
  d->nWindow = n;
  d->stRect = rect;
  // New records go to the front, so pieces split off during composition are taken before older
  // rectangles.
  d->pNext = M().w_pDirtyRectangleList;
  if (d->pNext) d->pNext->pPrevious = d;
  M().w_pDirtyRectangleList = d;
  ++M().w_wDirtyRectangleNumber;
}

void InvalidateWindow(INT n) { AddDirtyRect(n, GetWindowScreenRect(n)); }

void InvalidateArea(INT n, INT l, INT t, INT r, INT b) {
  // The area arrives in window pixels, is cut to the window's clip and then shifted to screen
  // pixels. With the window at 100, 50, a cut area starting at 5, 5 is queued from 105, 55.
  const KernelRect cut = Intersect({l, t, r, b}, GetWindowClipRect(n));
  if (IsEmpty(cut)) return;
  const INT x = GetWindowX(n);
  const INT y = GetWindowY(n);
  AddDirtyRect(n, {cut.nLeft + x, cut.nTop + y, cut.nRight + x, cut.nBottom + y});
  RefreshScreen();
}

void InvalidateRectOutline(INT n, INT l, INT t, INT r, INT b) {
  // Without a window the corners already are screen pixels.
  const INT x = n == kNoWindow ? 0 : GetWindowX(n);
  const INT y = n == kNoWindow ? 0 : GetWindowY(n);
  l += x;
  r += x;
  t += y;
  b += y;
  // Four strips one pixel thick are queued instead of the whole rectangle, so the inside is not
  // copied. For corners 10, 20 and 50, 40 the top strip is row 20, columns 10 to 50. The corners
  // must come in order, since nothing sorts them here.
  AddDirtyRect(n, {l, t, r, t});
  AddDirtyRect(n, {l, b, r, b});
  AddDirtyRect(n, {l, t, l, b});
  AddDirtyRect(n, {r, t, r, b});
  RefreshScreen();
}

void RefreshScreen() {
  ComposeDirtyRects(0);
  Host().UpdateScreen();
}

void ComposeDirtyRects(INT limit) {
  // A nested call returns at once. The running loop reads the list head anew on each turn, so
  // rectangles queued meanwhile are still composed.
  if (s_bComposing) return;
  s_bComposing = true;
  for (;;) {
    DirtyRect* d = M().w_pDirtyRectangleList;
    if (!d) {
      if (!s_bOverflow) break;
      // Everything before the overflow is composed; its records can go.
      M().w_wDirtyRectangleNumber = 0;
      PoolReset(POOL_DIRTY_RECTS);
      s_bOverflow = false;
      // The flag is lowered for this one call, so the merged rectangle is queued as an ordinary
      // record and not merged into the overflow again.
      s_bComposing = false;
      QueueDirtyRect(kNoWindow, s_stOverflow);
      s_bComposing = true;
      continue;
    }
    // Unlinking gives no memory back; the pool is emptied as a whole once the list has run dry.
    M().w_pDirtyRectangleList = d->pNext;
    if (d->pNext) d->pNext->pPrevious = nullptr;
    --M().w_wDirtyRectangleNumber;
    const DirtyRect dirty = *d;
    const WindowRecord* owner = GetWindowRecord(dirty.nWindow);
    // A rectangle whose window has no record ranks above all windows, so whichever window is
    // topmost there gets copied.
    const INT order = owner ? owner->dwOrder : INT_MAX;
    bool covered = false;
    // The walk goes from the topmost window down, and the first one that meets the rectangle
    // settles the overlap. The common window is passed over because its objects are drawn in the
    // base window's buffer.
    for (OpenWindowNode* node = M().w_pOpenWindowList; node; node = node->pNext) {
      const INT v = node->nWindow;
      if (v == M().w_dwCommonPage) continue;
      const WindowRecord* w = GetWindowRecord(v);
      if (!w) continue;
      KernelRect overlap;
      KernelRect pieces[4];
      // Bit 0 of the result reports an overlap, the higher bits count the pieces left outside it.
      // A result of 7 means an overlap and three pieces; 1 means the window covers the whole
      // rectangle.
      const INT result = IntersectAndSplitRect(&overlap, pieces, dirty.stRect, ComposeRect(*w, v));
      if (!(result & 1)) continue;
      // The pieces keep their owner and start again at the top of the list, where lower windows
      // get their turn.
      for (INT i = 0; i < (result >> 1); ++i) QueueDirtyRect(dirty.nWindow, pieces[i]);
      // A window above the dirty one hides the change: for a rectangle owned by order 2 under a
      // window of order 5, the overlap is dropped. A window at or below the owner's order is
      // copied, which also fills in what the owner no longer covers. A limit of -1 skips this
      // test.
      if (limit == -1 || order >= w->dwOrder) ComposeArea(v, overlap);
      covered = true;
      break;
    }
    if (!covered) ComposeArea(kNoWindow, dirty.stRect);
  }
  M().w_wDirtyRectangleNumber = 0;
  M().w_pDirtyRectangleList = nullptr;
  PoolReset(POOL_DIRTY_RECTS);
  s_bComposing = false;
}

void ComposeArea(INT n, const KernelRect& rect) {
  // Cutting to the screen first keeps the writes below inside the frame buffer.
  KernelRect r = Intersect(rect, GetScreenRect());
  if (IsEmpty(r) || !GetFrameBuffer()) return;
  if (n == kNoWindow) {
    for (INT y = r.nTop; y <= r.nBottom; ++y)
      std::memset(ScreenPixelAddress(r.nLeft, y), kScreenColour, size_t(r.nRight - r.nLeft + 1));
    return;
  }
  // In show modes other than 0 and 3 window contents are held back, while the bare-screen fill
  // above still runs.
  if (M().w_bShowWindowMode != 0 && M().w_bShowWindowMode != 3) return;
  // Only what lies over the window's own buffer is copied.
  r = Intersect(r, GetWindowScreenRect(n));
  if (IsEmpty(r)) return;
  CopyWindowRows(n, r.nLeft, r.nTop, r.nRight - r.nLeft + 1, r.nBottom - r.nTop + 1);
}

void CopyWindowRows(INT n, INT x, INT y, INT width, INT rows) {
  const WindowRecord* w = GetWindowRecord(n);
  if (!w || !w->pPixels || width <= 0) return;
  const INT sx = x - w->dwX;
  const INT sy = y - w->dwY;
  // The copy is refused as a whole, not trimmed, when part of it falls outside the window's
  // buffer. The rectangle must already be cut to the screen, as ComposeArea does.
  if (sx < 0 || sy < 0 || sx + width > w->dwWidth || sy + rows > w->dwHeight) return;
  for (INT row = 0; row < rows; ++row)
    std::memcpy(ScreenPixelAddress(x, y + row), w->pPixels + LONGLONG(sy + row) * w->dwWidth + sx, size_t(width));
}

// ---- Redraw ------------------------------------------------------------------------

void ClearWindow(INT n) {
  FillWindowBackground(n, 0, 0, GetWindowWidth(n) - 1, GetWindowHeight(n) - 1);
}

void FillWindowBackground(INT n, INT l, INT t, INT r, INT b) {
  const KernelRect cut = Intersect({l, t, r, b}, GetWindowClipRect(n));
  if (IsEmpty(cut)) return;
  BYTE* base = nullptr;
  INT stride = 0;
  // Without a window the fill goes straight into the frame buffer, whose rows are a screen width
  // apart.
  if (n == kNoWindow) {
    base = GetFrameBuffer();
    stride = GetScreenWidth();
  } else {
    const WindowRecord* w = GetWindowRecord(n);
    if (!w || !w->pPixels) return;
    // The clip rectangle of a record lies inside its buffer; keep it so.
    if (cut.nRight >= w->dwWidth || cut.nBottom >= w->dwHeight || cut.nLeft < 0 || cut.nTop < 0) return;
    base = w->pPixels;
    stride = w->dwWidth;
  }
  if (!base) return;
  // The background packs the colour in its lowest byte, then the pattern number, then the pattern
  // colour. 0x00050320 gives colour 0x20, pattern 3 and pattern colour 5. Patterns 0 and 255 both
  // mean a plain fill.
  const DWORD background = GetWindowBackground(n);
  const BYTE colour = BYTE(background);
  const BYTE pattern = BYTE(background >> 8);
  if (pattern != 0 && pattern != 255) {
    SetFillColor(colour);
    SetPatternColor(BYTE(background >> 16));
    PatternFillOn();
    LoadPattern(pattern);
  } else {
    // Switched off explicitly, as an earlier fill may have left the pattern on.
    PatternFillOff();
  }
  for (INT y = cut.nTop; y <= cut.nBottom; ++y)
    SpanWrite(cut.nLeft, y, base + LONGLONG(y) * stride + cut.nLeft, colour, cut.nRight - cut.nLeft + 1);
}

void RedrawWindowArea(INT n, INT l, INT t, INT r, INT b) { RedrawArea(n, {l, t, r, b}, -1, -1, 0); }

void RedrawObjectArea(INT n, INT i, LPARAM data) { RedrawOverObject(n, i, data, false); }

void EraseObject(INT n, INT i) { RedrawOverObject(n, i, 0, true); }

void DrawCommonObjectsInArea(const KernelRect& area) { CommonObjectsOver(area, -1, OE_REDRAW, 0); }

void DrawCommonObjectsOverObject(const KernelRect& area, INT skip, LPARAM data) {
  CommonObjectsOver(area, skip, OE_REDRAW, data);
}

void DrawCommonObjectsOverErased(const KernelRect& area, INT skip) { CommonObjectsOver(area, skip, OE_REDRAW, 0); }

// The common window's objects get OE_WINDOW_LOAD under their own window number here, whereas
// RedrawObjectsOver passes them the base window's. The overlay setting decides which pass paints
// last and so ends up on top.
void DrawWindowObjects(INT n, BOOL withCommon) {
  auto pass = [](INT owner, INT event) {
    for (INT i = 0; i < GetWindowObjectCount(owner); ++i) {
      ObjectRecord* object = GetWindowObject(owner, i);
      if (!object) continue;
      // Pending communication is handled between objects, so drawing a full window does not hold
      // it up until the end.
      ProcessPendingCommMessage();
      KernelRect rect;
      if (GetObjectRect(object, &rect)) SetClipRect(owner, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
      CallObject(owner, i, object, event, 0);
    }
  };
  const bool common = withCommon == 1 && CommonEnabled();
  auto commonPass = [&] {
    if (!common) return;
    M().w_bDrawingCommonPage = 1;
    pass(M().w_dwCommonPage, OE_WINDOW_LOAD);
    M().w_bDrawingCommonPage = 0;
  };
  if (!CommonOverlayAbove()) commonPass();
  pass(n, OE_REDRAW);
  if (CommonOverlayAbove()) commonPass();
}

void BroadcastWindowEvent(INT n, INT event, LPARAM data) {
  if (!IsWindowOpen(n)) return;
  for (INT i = 0; i < GetWindowObjectCount(n); ++i) {
    ObjectRecord* object = GetWindowObject(n, i);
    if (!object || GetObjectRecordType(object) >= kObjectTypeCount) continue;
    if (event == OE_REDRAW) {
      // EraseObject repaints the background and the neighbours and then restores the former clip,
      // so the object's own clip has to be set after it.
      EraseObject(n, i);
      KernelRect rect;
      if (GetObjectRect(object, &rect)) SetClipRect(n, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
    }
    CallObject(n, i, object, event, data);
  }
}

void BroadcastOpenWindows(INT event, LPARAM data) {
  constexpr INT kMaxOpen = 2000;
  // The window numbers are copied first because a handler may change the open list;
  // BroadcastWindowEvent skips a window that has closed before its turn.
  INT windows[kMaxOpen];
  const INT count = GetOpenWindows(windows, kMaxOpen);
  for (INT i = 0; i < count; ++i) BroadcastWindowEvent(windows[i], event, data);
}

void RedrawAllWindows() {
  BroadcastOpenWindows(OE_REDRAW, 0);
  InvalidateAllWindows(0);
}

void InvalidateAllWindows(INT flag) {
  if (flag != 0) return;
  for (OpenWindowNode* node = M().w_pOpenWindowList; node; node = node->pNext) {
    InvalidateWindow(node->nWindow);
    RefreshScreen();
  }
}

void RenderWindowToPrint(INT n, LPARAM request) {
  WindowRecord* print = GetWindowRecord(kPrintWindow);
  if (!print || !GetWindowRecord(n)) return;
  const KernelServices& s = g_stKernelServices;
  // The print window's clip is borrowed for this job and put back at the end.
  const KernelRect saved = print->rcClip;
  if (s.pfnSetPrintRecord) s.pfnSetPrintRecord(saved, 2, 0);
  print->bFrameStyle = BYTE(GetWindowFrameStyle(n));
  DrawWindowFrame(kPrintWindow, n);
  // Objects print into the print window's own pixels: the clip stays inside
  // them, whatever the size of the window being printed.
  const KernelRect own = GetWindowClipRect(n);
  // With a print buffer 640 wide and a window clip that reaches column 799, the right edge becomes
  // 639.
  const KernelRect clip{std::max(own.nLeft, 0), std::max(own.nTop, 0), std::min(own.nRight, print->dwWidth - 1),
                        std::min(own.nBottom, print->dwHeight - 1)};
  print->rcClip = clip;
  SetClipRect(kPrintWindow, clip.nLeft, clip.nTop, clip.nRight, clip.nBottom);
  if (s.pfnSetPrintRecord) s.pfnSetPrintRecord(saved, 0, 5);
  auto pass = [&](INT owner) {
    for (INT i = 0; i < GetWindowObjectCount(owner); ++i) {
      ObjectRecord* object = GetWindowObject(owner, i);
      if (!object) continue;
      ProcessPendingCommMessage();
      // The common window's objects are called under n as well, the number of the window being
      // printed.
      CallObject(n, i, object, OE_PRINT_OBJECT_TEXT, request);
    }
  };
  const bool common = n == M().w_dwBaseWindow && CommonEnabled();
  if (common && !CommonOverlayAbove()) pass(M().w_dwCommonPage);
  pass(n);
  if (common && CommonOverlayAbove()) pass(M().w_dwCommonPage);
  print->rcClip = saved;
}

namespace {

// The outline's corners ordered and kept inside the window's buffer, so the
// walk never leaves it; false when nothing of the outline is left.
bool OutlineInside(INT n, INT* x1, INT* y1, INT* x2, INT* y2, const WindowRecord** record) {
  const WindowRecord* w = GetWindowRecord(n);
  if (!w || !w->pPixels) return false;
  if (*x1 > *x2) std::swap(*x1, *x2);
  if (*y1 > *y2) std::swap(*y1, *y2);
  // The screen size is a second limit because the outline buffer is made for a rectangle no larger
  // than the screen. The max with 1 keeps a screen size of 0 from giving a limit of -1.
  const INT right = std::min(w->dwWidth, std::max(GetScreenWidth(), 1)) - 1;
  const INT bottom = std::min(w->dwHeight, std::max(GetScreenHeight(), 1)) - 1;
  *x1 = std::max(*x1, 0);
  *y1 = std::max(*y1, 0);
  *x2 = std::min(*x2, right);
  *y2 = std::min(*y2, bottom);
  *record = w;
  return *x1 <= *x2 && *y1 <= *y2;
}

// Visits the outline's pixels in the stored order: top row, right column,
// bottom row, left column.
template <typename Visit>
void WalkOutline(const WindowRecord& w, INT x1, INT y1, INT x2, INT y2, Visit visit) {
  auto at = [&w](INT x, INT y) { return w.pPixels + LONGLONG(y) * w.dwWidth + x; };
  // Corners are visited twice, so the walk covers twice the width plus twice the height: columns 2
  // to 5 and rows 1 to 3 take 4 + 3 + 4 + 3 = 14 bytes.
  for (INT x = x1; x <= x2; ++x) visit(at(x, y1));
  for (INT y = y1; y <= y2; ++y) visit(at(x2, y));
  for (INT x = x1; x <= x2; ++x) visit(at(x, y2));
  for (INT y = y1; y <= y2; ++y) visit(at(x1, y));
}

}  // namespace

void SaveRectOutline(INT n, INT x1, INT y1, INT x2, INT y2, BYTE* buffer) {
  const WindowRecord* w = nullptr;
  if (!buffer || !OutlineInside(n, &x1, &y1, &x2, &y2, &w)) return;
  WalkOutline(*w, x1, y1, x2, y2, [&buffer](BYTE* pixel) { *buffer++ = *pixel; });
}

// Needs the same corners as the save, since the bytes carry no positions. A corner stored twice
// gets the same value twice, because the save reads the whole outline without writing to it.
void RestoreRectOutline(INT n, INT x1, INT y1, INT x2, INT y2, const BYTE* buffer) {
  const WindowRecord* w = nullptr;
  if (!buffer || !OutlineInside(n, &x1, &y1, &x2, &y2, &w)) return;
  WalkOutline(*w, x1, y1, x2, y2, [&buffer](BYTE* pixel) { *pixel = *buffer++; });
}

// ---- Hit testing ---------------------------------------------------------------------

BOOL IsTouchableType(INT type) {
  // A type that is not listed does not stop a touch: HitTestWindow passes over it to the object
  // beneath.
  switch (type) {
    case 8: case 9: case 10: case 11: case 12: case 13: case 15: case 21: case 27:
    case 35: case 36: case 37: case 38: case 39: case 40: case 43: case 45: case 46:
      return TRUE;
    default:
      return FALSE;
  }
}

INT WindowAtPoint(INT x, INT y) {
  if (!PointInRectRecord(x, y, GetScreenRect())) return -1;
  for (OpenWindowNode* node = M().w_pOpenWindowList; node; node = node->pNext) {
    // The common window is never the answer; HitTestWindow searches its objects when given the
    // base window.
    if (node->nWindow == M().w_dwCommonPage) continue;
    if (PointInRectRecord(x, y, GetWindowScreenArea(node->nWindow))) return node->nWindow;
  }
  return -1;
}

void StartWindowHitWalk(INT n) {
  // The cursor is the next index to test, starting with the last object, which is drawn on top.
  // With five objects it starts at 4; a hit at 3 leaves it at 2, so the next HitTestWindow call
  // goes on beneath that hit.
  if (WindowRecord* w = GetWindowRecord(n)) w->dwHitCursor = w->dwObjectCount - 1;
  if (CommonEnabled())
    if (WindowRecord* c = GetWindowRecord(M().w_dwCommonPage)) c->dwHitCursor = c->dwObjectCount - 1;
}

void EndWindowHitWalk(INT n) {
  // At -1 HitTestWindow finds nothing more among this window's objects until a new walk is
  // started.
  if (WindowRecord* w = GetWindowRecord(n)) w->dwHitCursor = -1;
}

ObjectRecord* HitTestWindow(INT n, INT x, INT y, INT* index, INT* window) {
  // The window's own objects are tried first; the common window's follow only when n is the base
  // window.
  INT passes[2] = {n, kNoWindow};
  if (n == M().w_dwBaseWindow && CommonEnabled()) passes[1] = M().w_dwCommonPage;
  *index = -1;
  for (INT p : passes) {
    if (p == kNoWindow) break;
    *window = p;
    WindowRecord* w = GetWindowRecord(p);
    if (!w) return nullptr;
    // The common window's objects lie in the base window.
    const INT origin = p == n ? n : M().w_dwBaseWindow;
    const INT lx = x - GetWindowX(origin);
    const INT ly = y - GetWindowY(origin);
    // A point outside the clip ends the search at once, including a common pass still to come.
    if (!PointInRectRecord(lx, ly, w->rcClip)) return nullptr;
    while (w->dwHitCursor >= 0) {
      const INT i = w->dwHitCursor--;
      // The count is checked again because the object list may have changed between two calls of
      // one walk.
      ObjectRecord* object = i < w->dwObjectCount ? w->ppObjects[i] : nullptr;
      KernelRect rect;
      if (object && IsTouchableType(GetObjectRecordType(object)) && GetObjectRect(object, &rect) &&
          PointInRectRecord(lx, ly, rect)) {
        *index = i;
        return object;
      }
    }
  }
  return nullptr;
}
