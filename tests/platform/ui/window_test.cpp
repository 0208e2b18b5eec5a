/*
 * Checks windows by what reaches their handlers and what shows on their surfaces: painting, input,
 * timers, exceptions, capture, scrolling, file drops, subclassing and calls from other threads.
 * Small window classes override handlers to record their arguments, paint known pixels or throw. A
 * test creates such a window, drives it with the hmi::test helpers or with Qt events sent to its
 * widget, then compares the recorded strings or the pixels of a grab. CProbeWnd is the probe most
 * tests share, so its string format and the place of its red square are fixed points for their
 * expectations.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QAbstractSlider>
#include <QMimeData>
#include <QUrl>
#include <QThread>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/carchiveexception.h"
#include "platform/base/cfileexception.h"
#include "platform/base/cuserexception.h"
#include "platform/gdi/cbrush.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/dropfiles.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/guithread.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/scrollview.h"

namespace {
// Records its handlers' arguments and paints a red square at (10,10).
class CProbeWnd : public CWnd {
 public:
  std::vector<std::string> calls;
  int paints = 0;

  void OnPaint() override {
    CPaintDC dc(this);
    ++paints;
    // The last two numbers are a width and height, so red covers (10,10) to (29,29) and (30,30)
    // stays clear.
    dc.FillSolidRect(10, 10, 20, 20, RGB(255, 0, 0));
  }
  void OnLButtonDown(UINT nFlags, CPoint point) override { Record("down", nFlags, point); }
  void OnLButtonUp(UINT nFlags, CPoint point) override { Record("up", nFlags, point); }
  void OnLButtonDblClk(UINT nFlags, CPoint point) override { Record("dblclk", nFlags, point); }
  void OnRButtonDown(UINT nFlags, CPoint point) override { Record("rdown", nFlags, point); }
  void OnMouseMove(UINT nFlags, CPoint point) override { Record("move", nFlags, point); }
  // Codes are written in decimal but characters as themselves, so one press of A leaves "key 65"
  // and then "char a".
  void OnKeyDown(UINT nChar, UINT, UINT) override { calls.push_back("key " + std::to_string(nChar)); }
  void OnChar(UINT nChar, UINT, UINT) override { calls.push_back(std::string("char ") + char(nChar)); }
  void OnTimer(UINT_PTR nIDEvent) override { calls.push_back("timer " + std::to_string(nIDEvent)); }

 private:
  // Joins name, flags and point: a left press at (3,4) with no other flags becomes "down 1 3,4".
  void Record(const char* what, UINT flags, CPoint p) {
    calls.push_back(std::string(what) + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," +
                    std::to_string(p.y));
  }
};

QRgb Red() { return qRgb(255, 0, 0); }
}  // namespace

TEST(Window, PaintsThroughOnPaintAndShowsItsSurface) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "probe", WS_VISIBLE, RECT{0, 0, 64, 48}, nullptr, 1));
  QImage image = hmi::test::GrabWindow(wnd);
  EXPECT_GE(wnd.paints, 1);
  EXPECT_EQ(image.pixel(10, 10), Red());
  EXPECT_EQ(image.pixel(29, 29), Red());
  EXPECT_NE(image.pixel(30, 30), Red()) << "right and bottom edges excluded";
  CRect client;
  wnd.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 64);
  EXPECT_EQ(client.Height(), 48);
  {
    // Drawing outside OnPaint must last into the next grab. The braces end the device context
    // first, so its drawing is finished by then.
    CClientDC dc(&wnd);
    dc.FillSolidRect(40, 5, 4, 4, RGB(0, 0, 255));
  }
  EXPECT_EQ(hmi::test::GrabWindow(wnd).pixel(41, 6), qRgb(0, 0, 255));
}

namespace {
// Keeps its surface; its first paint invalidates the whole window again, as
// a view does that retitles its frame while it paints.
class CRetitlingWnd : public CProbeWnd {
 public:
  CRetitlingWnd() { KeepSurfaceBetweenPaints(true); }
  void OnPaint() override {
    CProbeWnd::OnPaint();
    // Only the first paint does this; if every paint invalidated again, the count could never
    // settle at 2.
    if (paints == 1) Invalidate(TRUE);
  }
};
}  // namespace

TEST(Window, WhatAPaintInvalidatesIsPaintedNextNotErased) {
  CRetitlingWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "probe", WS_VISIBLE, RECT{0, 0, 64, 48}, nullptr, 1));
  // This grab shows paint 1, whose OnPaint has asked for another; processEvents then lets that
  // request be served.
  ASSERT_EQ(hmi::test::GrabWindow(wnd).pixel(15, 15), Red());
  QCoreApplication::processEvents();
  // The first round allows the one paint still owed, the second none, so the count must stand at 2
  // in both. An erased but unpainted surface would lose the red pixel.
  for (int grab : {1, 2}) {
    EXPECT_EQ(hmi::test::GrabWindow(wnd).pixel(15, 15), Red()) << grab;
    EXPECT_EQ(wnd.paints, 2) << grab << ": one paint for the invalidation, then the kept surface";
  }
}

TEST(Window, MouseAndKeyboardReachTheHandlersWithFlagsAndPoints) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "probe", WS_VISIBLE, RECT{0, 0, 64, 48}, nullptr, 1));
  hmi::test::MouseDown(wnd, POINT{5, 6}, hmi::test::Button::Left, MK_SHIFT);
  hmi::test::MouseMove(wnd, POINT{7, 8}, MK_LBUTTON);
  hmi::test::MouseUp(wnd, POINT{9, 10});
  hmi::test::DoubleClick(wnd, POINT{1, 2});
  hmi::test::Click(wnd, POINT{3, 4}, hmi::test::Button::Right);
  hmi::test::KeyPress(wnd, Qt::Key_A, "a");
  hmi::test::KeyPress(wnd, Qt::Key_Delete);
  // A press carries its own button's flag and a release no longer does: left with shift gives 1 |
  // 4 = 5, the release 0. A double click arrives as down, up, dblclk, up. Delete is pressed
  // without text, so it has a key entry but no char entry.
  std::vector<std::string> expected = {
      "down " + std::to_string(MK_LBUTTON | MK_SHIFT) + " 5,6",
      "move 1 7,8",
      "up 0 9,10",
      "down 1 1,2",
      "up 0 1,2",
      "dblclk 1 1,2",
      "up 0 1,2",
      "rdown 2 3,4",
      "key 65",
      "char a",
      "key 46",
  };
  EXPECT_EQ(wnd.calls, expected);
}

TEST(Window, TimersFireOnlyWhileSet) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "probe", 0, RECT{0, 0, 10, 10}, nullptr, 1));
  EXPECT_EQ(wnd.SetTimer(7, 1000), 7u);
  // DeliverTimer spares the test the 1000 ms wait. After KillTimer it returns false and calls no
  // handler, so "timer 7" is recorded once.
  EXPECT_TRUE(wnd.DeliverTimer(7));
  EXPECT_TRUE(wnd.KillTimer(7));
  EXPECT_FALSE(wnd.DeliverTimer(7));
  EXPECT_FALSE(wnd.KillTimer(7));
  EXPECT_EQ(wnd.calls, std::vector<std::string>{"timer 7"});
}

namespace {
// Its handlers throw what file, archive and memory failures throw, and what a
// handler throws that has told its user already.
class CThrowingWnd : public CWnd {
 public:
  static constexpr UINT kSave = 120;
  int timers = 0;

  void OnTimer(UINT_PTR) override {
    ++timers;
    AfxThrowFileException(CFileException::diskFull, ENOSPC, "plant.qpj");
  }
  void OnLButtonDown(UINT, CPoint) override { AfxThrowUserException(); }
  void OnKeyDown(UINT, UINT, UINT) override { AfxThrowMemoryException(); }
  // Throws for a single line down only, so any other scroll code passes without a box and the
  // script's count holds.
  void OnVScroll(UINT nSBCode, UINT, CScrollBar*) override {
    if (nSBCode == SB_LINEDOWN) AfxThrowFileException(CFileException::accessDenied, EACCES, "plant.qob");
  }

 protected:
  // The exception is made with new and thrown by pointer, so whoever catches it has to delete it.
  void OnSave() { throw new CArchiveException(CArchiveException::endOfFile, "plant.qpj"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
  ON_COMMAND(kSave, OnSave)
END_MESSAGE_MAP()
}  // namespace

// A framework exception that escapes a timer, command, input or scroll handler ends
// nothing: its own message is shown in a box (none for one whose user was
// told already), it is deleted (the leak checker watches), and the window
// goes on taking its messages.
TEST(Window, AFrameworkExceptionOutOfAHandlerIsShownInABox) {
  // The boxes are listed in the order the steps below raise them: timer, command, key, scroll bar,
  // timer. The mouse press has no entry, because its handler throws the user exception, which
  // shows no box.
  hmi::test::UiScript ui;
  ui.MessageBox("Disk full while accessing plant.qpj.");
  ui.MessageBox("Unexpected end of file while reading plant.qpj.");
  ui.MessageBox("Out of memory.");
  ui.MessageBox("Access to plant.qob was denied.");
  ui.MessageBox("Disk full while accessing plant.qpj.");
  CThrowingWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "probe", WS_VISIBLE, RECT{0, 0, 64, 48}, nullptr, 1));
  CScrollBar bar;
  // The bar is a child of wnd, so stepping its slider ends in wnd's OnVScroll.
  ASSERT_TRUE(bar.Create(SBS_VERT | WS_VISIBLE, RECT{50, 0, 64, 48}, &wnd, 5));
  bar.SetScrollRange(0, 10);
  wnd.SetTimer(3, 60000);
  EXPECT_TRUE(wnd.DeliverTimer(3));
  EXPECT_TRUE(wnd.OnCmdMsg(CThrowingWnd::kSave, int(CN_COMMAND), nullptr, nullptr)) << "the command was taken";
  hmi::test::MouseDown(wnd, POINT{5, 6});
  hmi::test::KeyPress(wnd, Qt::Key_A, "a");
  static_cast<QAbstractSlider*>(bar.GetQWidget())->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // The same timer again: a count of 2 shows that the first throw neither stopped the timer nor
  // cut the window off.
  EXPECT_TRUE(wnd.DeliverTimer(3));
  EXPECT_EQ(wnd.timers, 2);
  ui.Verify();
  ASSERT_EQ(ui.Boxes().size(), 5u);
  for (const hmi::test::MessageBoxRecord& box : ui.Boxes()) EXPECT_EQ(box.type, MB_ICONEXCLAMATION) << box.text;
}

TEST(Window, CaptureAndEnableAndText) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "probe", 0, RECT{0, 0, 10, 10}, nullptr, 1));
  // SetCapture returns the window that held the capture before, here none.
  EXPECT_EQ(wnd.SetCapture(), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), &wnd);
  ReleaseCapture();
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  wnd.EnableWindow(FALSE);
  EXPECT_FALSE(wnd.IsWindowEnabled());
  wnd.SetWindowText("title");
  CString text;
  wnd.GetWindowText(text);
  EXPECT_EQ(text, "title");
  // Only the window ends here; the object lives to the end of the test and can still be asked.
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_FALSE(wnd.IsWindow());
}

namespace {
// Draws one square at (200,150) in document coordinates, beyond the right edge of a 200 wide frame
// until the view is scrolled. The frame makes the view from its runtime class, which is why it is
// declared for dynamic creation.
class CSquareView : public CScrollView {
  DECLARE_DYNCREATE(CSquareView)

 public:
  void OnDraw(CDC* pDC) override { pDC->FillSolidRect(200, 150, 10, 10, RGB(255, 0, 0)); }
};
IMPLEMENT_DYNCREATE(CSquareView, CScrollView)
}  // namespace

TEST(Window, ScrollViewDrawsAtTheScrolledOrigin) {
  CFrameWnd frame;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CSquareView);
  ASSERT_TRUE(frame.Create(nullptr, "scroll", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 160}, nullptr, 0, &context));
  frame.ShowWindow(SW_SHOW);
  CSquareView* view = nullptr;
  // The frame created the view itself, so it has to be looked up among the child widgets. If no
  // child is a CSquareView, the last failed cast leaves view null for the check below.
  for (QWidget* w : frame.GetQWidget()->findChildren<QWidget*>())
    if ((view = dynamic_cast<CSquareView*>(CWnd::FromQWidget(w)))) break;
  ASSERT_NE(view, nullptr);
  view->SetScrollSizes(MM_TEXT, CSize(1000, 1000));
  view->ScrollToPosition(CPoint(150, 100));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(150, 100));
  QImage image = hmi::test::GrabWindow(*view);
  // In MM_TEXT a unit is a pixel, so the square's corner lands at (200 - 150, 150 - 100) =
  // (50,50), and (49,49) lies just outside it.
  EXPECT_EQ(image.pixel(50, 50), Red());
  EXPECT_NE(image.pixel(49, 49), Red());
}

namespace {
// Shows the last frame a producer handed over.
class CFrameSink : public CWnd {
 public:
  QImage frame;
  void OnPaint() override {
    CPaintDC dc(this);
    // Before a frame arrives the image is null with height 0, so nothing is drawn.
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) dc.SetPixel(x, y, RGB(qRed(frame.pixel(x, y)), qGreen(frame.pixel(x, y)), qBlue(frame.pixel(x, y))));
  }
};
}  // namespace

TEST(GuiThread, FramePostedFromAWorkerIsPaintedOnTheGuiThread) {
  CFrameSink wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "sink", WS_VISIBLE, RECT{0, 0, 32, 24}, nullptr, 1));
  QEventLoop loop;
  QThread* ranOn = nullptr;
  std::thread worker([&] {
    QImage frame(32, 24, QImage::Format_RGB32);
    frame.fill(qRgb(0, 0, 255));
    frame.setPixel(5, 6, qRgb(255, 255, 0));
    EXPECT_FALSE(hmi::ui::IsGuiThread());
    // The frame is captured by value, so its pixels outlive the worker's local image. The other
    // captures are references to the test's locals, which stay alive because the test waits in
    // exec and then joins.
    hmi::ui::PostToGuiThread([&wnd, &loop, &ranOn, frame] {
      ranOn = QThread::currentThread();
      wnd.frame = frame;
      wnd.Invalidate();
      // Quitting from inside the posted call means exec is already running; a quit made before
      // exec started would be lost.
      loop.quit();
    });
  });
  loop.exec();
  worker.join();
  EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
  QImage shown = hmi::test::GrabWindow(wnd);
  EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(shown.pixel(5, 6), qRgb(255, 255, 0));
}

#ifndef NDEBUG
TEST(GuiThreadDeathTest, TouchingAWindowOffTheGuiThreadStopsADebugBuild) {
  // This style runs the test again in a fresh process instead of only forking, which suits a
  // statement that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "probe", WS_VISIBLE, RECT{0, 0, 16, 16}, nullptr, 1));
  EXPECT_DEATH(std::thread([&wnd] { wnd.Invalidate(); }).join(), "CWnd::Invalidate called off the GUI thread");
}
#endif

namespace {

// Keeps the names of the files dropped on it.
class CDropTarget : public CWnd {
 public:
  CDropTarget() { Create(nullptr, "drop", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 1); }
  void OnDropFiles(DropFiles* drop) override {
    // This index asks for the number of files instead of a name.
    const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    // Runs one index past the last file on purpose: there the length and the copied count are both
    // 0, which is recorded as "0:".
    for (UINT i = 0; i <= count; ++i) {
      char name[8];
      const UINT length = DragQueryFile(drop, i, nullptr, 0);
      const UINT copied = DragQueryFile(drop, i, name, sizeof name);
      // Pairs the full length with the text that fitted. The explicit count matters, as name holds
      // nothing usable when no characters were copied.
      dropped.push_back(std::to_string(length) + ":" + std::string(name, copied));
    }
    DragQueryPoint(drop, &at);
    // Comes last, since drop must not be queried once it is finished.
    DragFinish(drop);
  }
  std::vector<std::string> dropped;
  POINT at{};
};

// Drags urls onto the window's widget and drops them there; true when the
// window took the drag.
bool DropOn(CWnd& wnd, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QWidget* widget = wnd.GetQWidget();
  QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &enter);
  // A refused drag ends here, as Qt sends no drop to a widget that did not accept the enter.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(5, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}

}  // namespace

TEST(Window, DroppedLocalFilesReachOnDropFilesOnlyWhileAccepted) {
  CDropTarget target;
  const QList<QUrl> files{QUrl::fromLocalFile("/tmp/a.qpj"), QUrl::fromLocalFile("/tmp/long name.qpj")};
  EXPECT_FALSE(DropOn(target, files)) << "files are refused until the window accepts them";
  EXPECT_TRUE(target.dropped.empty());
  target.DragAcceptFiles();
  // The window accepts files by now, so this refusal is due to the address alone.
  EXPECT_FALSE(DropOn(target, {QUrl("http://example.com/x.qpj")})) << "only local files";
  EXPECT_TRUE(DropOn(target, files));
  // Names longer than the buffer are cut to its size less the terminating zero.
  EXPECT_EQ(target.dropped, (std::vector<std::string>{"10:/tmp/a.", "18:/tmp/lo", "0:"}));
  EXPECT_EQ(target.at.x, 5);
  EXPECT_EQ(target.at.y, 6);
  target.dropped.clear();
  target.DragAcceptFiles(FALSE);
  EXPECT_FALSE(DropOn(target, files));
  EXPECT_TRUE(target.dropped.empty());
}

// A control's window subclassed by an object of a derived class (a dialog's
// colour field taken over by its painting box): that object's handlers get
// the paints, input and timers; once it goes, the control's own object has
// the window again.
TEST(Window, ASubclassingObjectPaintsAndHandlesTheControl) {
  CWnd parent;
  ASSERT_TRUE(parent.Create(nullptr, "parent", WS_VISIBLE, RECT{0, 0, 120, 90}, nullptr, 1));
  CWnd control;  // a template's empty control, which paints nothing itself
  ASSERT_TRUE(control.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{20, 10, 84, 58}, &parent, 7));
  // Held by pointer so that the test can destroy it while the control lives on.
  auto field = std::make_unique<CProbeWnd>();
  ASSERT_TRUE(field->SubclassDlgItem(7, &parent));
  EXPECT_EQ(parent.GetDlgItem(7), field.get());
  QImage shown = hmi::test::GrabWindow(parent);
  EXPECT_GE(field->paints, 1);
  // The control sits at (20,10) in the parent, so the square's first pixel (10,10) appears at
  // (30,20) in the parent's grab.
  EXPECT_EQ(shown.pixel(20 + 10, 10 + 10), Red()) << "the field's OnPaint shows in the dialog";
  EXPECT_EQ(hmi::test::GrabWindow(*field).pixel(15, 15), Red());
  hmi::test::MouseDown(*field, POINT{3, 4});
  field->SetTimer(5, 1000, nullptr);
  hmi::test::FireTimer(*field, 5);
  EXPECT_EQ(field->calls, (std::vector<std::string>{"down 1 3,4", "timer 5"}));
  // Destroying the field must hand id 7 back to control; the same parent pixel, (30,20), then
  // loses its red.
  field.reset();
  EXPECT_EQ(parent.GetDlgItem(7), &control);
  EXPECT_NE(hmi::test::GrabWindow(parent).pixel(30, 20), Red()) << "the control paints as before";
}
