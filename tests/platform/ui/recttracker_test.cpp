// The rectangle tracker: handle geometry and hit tests, cursors, and the drag
// loop driven by queued mouse and key input on a real window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "platform/gdi/cdc.h"
#include "platform/test/uiinput.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/recttracker.h"
#include "platform/ui/wnd.h"

namespace {

using hmi::test::Button;

// Both flags shift the expected numbers: the dotted frame adds one pixel around the rectangle, and
// the handles lie beyond that frame.
constexpr UINT kStyle = CRectTracker::dottedLine | CRectTracker::resizeOutside;

CRectTracker MakeTracker(const CRect& r) {
  // Handle size and minimum are set here so that the coordinates expected below don't depend on
  // the constructor's defaults. The 1 x 1 minimum keeps clamping out of the drag tests that don't
  // ask for it.
  CRectTracker t(r, kStyle);
  t.m_nHandleSize = 6;
  t.m_sizeMin = CSize(1, 1);
  return t;
}

// A white window the tracker runs on; counts changes it is told of.
class CanvasWnd : public CWnd {
 public:
  CanvasWnd() {
    Create(nullptr, "canvas", WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0);
    KeepSurfaceBetweenPaints(true);
    // Painted at once as well as in OnPaint, so a test that compares pixels starts from white even
    // if no paint has run yet.
    CClientDC dc(this);
    dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
  }
  void OnPaint() override {
    CPaintDC dc(this);
    dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
  }
};

class CountingTracker : public CRectTracker {
 public:
  using CRectTracker::CRectTracker;
  // Called from inside Track while the drag runs, so the count is complete only once Track has
  // returned.
  void OnChangedRect(const CRect&) override { ++changes; }
  int changes = 0;
};

}  // namespace

TEST(RectTracker, HandleRectanglesSitOutsideTheRectangle) {
  CRectTracker t = MakeTracker(CRect(100, 50, 200, 150));
  // Dotted frame one pixel out, then handles of 6 reaching 5 further out.
  struct Case {
    // Worked for the left edge: 100 less 1 for the frame less 5 gives 94, and 94 + 6 ends the
    // handle at 100. Side handles are centred: the middle of 100 and 200 is 150, so the top handle
    // runs from 147 to 153.
    int handle;
    CRect rect;
  } cases[] = {
      {CRectTracker::hitTopLeft, CRect(94, 44, 100, 50)},     {CRectTracker::hitTopRight, CRect(200, 44, 206, 50)},
      {CRectTracker::hitBottomRight, CRect(200, 150, 206, 156)}, {CRectTracker::hitBottomLeft, CRect(94, 150, 100, 156)},
      {CRectTracker::hitTop, CRect(147, 44, 153, 50)},        {CRectTracker::hitRight, CRect(200, 97, 206, 103)},
      {CRectTracker::hitBottom, CRect(147, 150, 153, 156)},   {CRectTracker::hitLeft, CRect(94, 97, 100, 103)},
  };
  for (const Case& c : cases) {
    CRect r;
    t.GetHandleRect(c.handle, &r);
    EXPECT_EQ(r, c.rect) << "handle " << c.handle;
  }
  CRect trueRect;
  t.GetTrueRect(&trueRect);
  // The true rectangle encloses the handles too, from the top-left one's 94, 44 to the
  // bottom-right one's 206, 156.
  EXPECT_EQ(trueRect, CRect(94, 44, 206, 156));
}

TEST(RectTracker, HitTestsHandlesInsideAndOutside) {
  CRectTracker t = MakeTracker(CRect(100, 50, 200, 150));
  // The point 96, 46 lies in the top-left handle, which covers 94 to 100 across and 44 to 50 down.
  // The tests below reuse these points to grab the same handles.
  EXPECT_EQ(t.HitTest(CPoint(96, 46)), CRectTracker::hitTopLeft);
  EXPECT_EQ(t.HitTest(CPoint(203, 153)), CRectTracker::hitBottomRight);
  EXPECT_EQ(t.HitTest(CPoint(150, 46)), CRectTracker::hitTop);
  EXPECT_EQ(t.HitTest(CPoint(96, 100)), CRectTracker::hitLeft);
  EXPECT_EQ(t.HitTest(CPoint(150, 100)), CRectTracker::hitMiddle);
  // Between two outside handles, off the rectangle: nothing.
  EXPECT_EQ(t.HitTest(CPoint(120, 46)), CRectTracker::hitNothing);
  EXPECT_EQ(t.HitTest(CPoint(20, 20)), CRectTracker::hitNothing);
  // A mirrored rectangle reports the handle as it acts on the normalised one.
  CRectTracker mirrored = MakeTracker(CRect(200, 50, 100, 150));
  EXPECT_EQ(mirrored.HitTest(CPoint(96, 46)), CRectTracker::hitTopLeft);
}

TEST(RectTracker, SmallRectanglesShowOnlyCornerHandles) {
  // The low four bits are the corners, 0x50 is top and bottom, 0xA0 is left and right. A width of
  // 20 leaves no room for the top and bottom handles, so that mask is 0x0F with 0xA0; a height of
  // 20 drops the other pair.
  EXPECT_EQ(MakeTracker(CRect(0, 0, 100, 100)).GetHandleMask(), 0xFFu);
  EXPECT_EQ(MakeTracker(CRect(0, 0, 20, 100)).GetHandleMask(), 0x0Fu | 0xA0u);
  EXPECT_EQ(MakeTracker(CRect(0, 0, 100, 20)).GetHandleMask(), 0x0Fu | 0x50u);
  EXPECT_EQ(MakeTracker(CRect(0, 0, 10, 10)).GetHandleMask(), 0x0Fu);
}

TEST(RectTracker, CursorsFollowTheHandles) {
  CRectTracker t = MakeTracker(CRect(100, 50, 200, 150));
  EXPECT_EQ(t.CursorAt(CPoint(96, 46)), LoadStandardCursor(IDC_SIZENWSE));
  EXPECT_EQ(t.CursorAt(CPoint(203, 46)), LoadStandardCursor(IDC_SIZENESW));
  EXPECT_EQ(t.CursorAt(CPoint(150, 46)), LoadStandardCursor(IDC_SIZENS));
  EXPECT_EQ(t.CursorAt(CPoint(96, 100)), LoadStandardCursor(IDC_SIZEWE));
  EXPECT_EQ(t.CursorAt(CPoint(150, 100)), LoadStandardCursor(IDC_SIZEALL));
  // Off the tracker there is no cursor to offer, so the result is null rather than an arrow.
  EXPECT_EQ(t.CursorAt(CPoint(10, 10)), nullptr);
}

TEST(RectTracker, DrawInvertsTheHandles) {
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc(&image);
  MakeTracker(CRect(100, 50, 200, 150)).Draw(&dc);
  // Inverting white gives black, so a handle pixel turns black while the middle of the rectangle
  // keeps its colour.
  EXPECT_EQ(dc.GetPixel(96, 46), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(150, 100), RGB(255, 255, 255));
}

TEST(RectTracker, DragMovesTheWholeRectangle) {
  CanvasWnd wnd;
  CountingTracker t(CRect(100, 50, 200, 150), kStyle);
  // Input is queued before Track is called because Track runs its own loop and returns only when
  // the drag ends. A queue without a release or a cancel would leave the test waiting.
  hmi::test::PostMouseMove(wnd, CPoint(130, 110));
  hmi::test::PostMouseMove(wnd, CPoint(140, 120));
  hmi::test::PostMouseUp(wnd, CPoint(140, 120));
  EXPECT_TRUE(t.Track(&wnd, CPoint(120, 100)));
  // From 120, 100 to 140, 120 is 20 each way, so 100, 50 becomes 120, 70 and the size stays 100 x
  // 100.
  EXPECT_EQ(t.m_rect, CRect(120, 70, 220, 170));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_GE(t.changes, 2);
  // The tracking frame is gone from the window.
  QImage image = wnd.Surface();
  for (int x = 0; x < 300; ++x)
    for (int y = 0; y < 200; ++y) ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST(RectTracker, DragOfAHandleMovesOnlyItsEdges) {
  CanvasWnd wnd;
  // An edge moves by the pointer's travel and does not jump to the pointer. Bottom-right is
  // grabbed 3 pixels beyond the corner, so a release at 233, 163 puts the corner at 230, 160. For
  // the top handle, y goes from 46 to 26 and the edge from 50 to 30, while the 20 pixels in x are
  // ignored.
  struct Case {
    CPoint from, to;
    CRect result;
  } cases[] = {
      {CPoint(203, 153), CPoint(233, 163), CRect(100, 50, 230, 160)},  // bottom-right
      {CPoint(150, 46), CPoint(170, 26), CRect(100, 30, 200, 150)},    // top: only y
      {CPoint(96, 100), CPoint(80, 140), CRect(84, 50, 200, 150)},     // left: only x
  };
  for (const Case& c : cases) {
    CRectTracker t = MakeTracker(CRect(100, 50, 200, 150));
    hmi::test::PostMouseMove(wnd, c.to);
    hmi::test::PostMouseUp(wnd, c.to);
    EXPECT_TRUE(t.Track(&wnd, c.from));
    EXPECT_EQ(t.m_rect, c.result);
  }
}

TEST(RectTracker, MinimumSizeStopsTheDraggedEdge) {
  CanvasWnd wnd;
  CRectTracker t = MakeTracker(CRect(100, 50, 200, 150));
  t.m_sizeMin = CSize(10, 10);
  hmi::test::PostMouseMove(wnd, CPoint(50, 150));
  hmi::test::PostMouseUp(wnd, CPoint(50, 150));
  EXPECT_TRUE(t.Track(&wnd, CPoint(203, 153)));
  // The right edge would go to 200 - 153 = 47, left of the fixed edge at 100, so it stops at 100 +
  // 10 = 110. The bottom moves from 150 to 147, well above the minimum height.
  EXPECT_EQ(t.m_rect, CRect(100, 50, 110, 147));
}

TEST(RectTracker, EscapeAndRightButtonCancel) {
  CanvasWnd wnd;
  for (bool escape : {true, false}) {
    CRectTracker t = MakeTracker(CRect(100, 50, 200, 150));
    // The rectangle is moved before the cancel, so finding the old coordinates afterwards shows
    // that Track put them back.
    hmi::test::PostMouseMove(wnd, CPoint(160, 130));
    if (escape) hmi::test::PostKey(wnd, Qt::Key_Escape);
    else hmi::test::PostMouseDown(wnd, CPoint(160, 130), Button::Right);
    EXPECT_FALSE(t.Track(&wnd, CPoint(150, 100)));
    EXPECT_EQ(t.m_rect, CRect(100, 50, 200, 150));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // What the loop did not take (nothing here) would stay queued.
    hmi::test::DeliverPosted();
    QImage image = wnd.Surface();
    EXPECT_EQ(image.pixel(160, 130), qRgb(255, 255, 255));
  }
}

// A message box that opens while the rectangle is dragged (another start's
// refusal, say) takes the capture, as on the desktop: it answers Return and
// Escape itself, and the rectangle stays where it had been dragged.
TEST(RectTracker, AMessageShownDuringTheDragTakesItsKeysAndEndsTheDrag) {
  CanvasWnd wnd;
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    CRectTracker t = MakeTracker(CRect(100, 50, 200, 150));
    hmi::test::PostMouseMove(wnd, CPoint(130, 110));
    // Queued, so the box opens from within Track's loop, after the move has been taken; a direct
    // call would open it before the drag began.
    QMetaObject::invokeMethod(
        qApp,
        [key] {
          hmi::test::PressInMessageBox(
              [] { hmi::ui::ShowMessageBoxOn(nullptr, "refused", nullptr, MB_OK | MB_ICONEXCLAMATION); }, key);
        },
        Qt::QueuedConnection);
    // Losing the capture ends the drag as a success, even when the key is Escape: the 10 pixels
    // moved each way are kept, unlike in the cancel test above.
    EXPECT_TRUE(t.Track(&wnd, CPoint(120, 100)));
    EXPECT_EQ(t.m_rect, CRect(110, 60, 210, 160));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
  }
}

TEST(RectTracker, ReleaseWithoutMoveReportsNoChange) {
  CanvasWnd wnd;
  CRectTracker t = MakeTracker(CRect(100, 50, 200, 150));
  hmi::test::PostMouseUp(wnd, CPoint(150, 100));
  // FALSE therefore covers an unchanged rectangle as well as a cancelled drag.
  EXPECT_FALSE(t.Track(&wnd, CPoint(150, 100)));
  EXPECT_EQ(t.m_rect, CRect(100, 50, 200, 150));
}

TEST(RectTracker, NothingIsTrackedOffTheRectangleOrUnderAnotherCapture) {
  CanvasWnd wnd, other;
  CRectTracker t = MakeTracker(CRect(100, 50, 200, 150));
  // No input is queued here, so both calls must return without entering the loop. The second point
  // lies inside the rectangle, which leaves the other window's capture as the only reason to
  // refuse.
  EXPECT_FALSE(t.Track(&wnd, CPoint(10, 10)));
  other.SetCapture();
  EXPECT_FALSE(t.Track(&wnd, CPoint(150, 100)));
  EXPECT_EQ(CWnd::GetCapture(), &other);
  // Given back by hand, since a capture left behind would make Track refuse in later tests.
  ReleaseCapture();
}
