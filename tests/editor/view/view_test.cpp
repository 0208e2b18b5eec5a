// The editing view's life cycle and painting: a new window, the extent and
// scroll sizes at each zoom, background, frame, grid, underlay windows, the
// dirty rectangle, inactive views, titles, the missing-library reports.
#include <gtest/gtest.h>

#include <QCursor>

#include "editor/document/kddoc.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/view/viewhost.h"
#include "platform/base/paths.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/cmdui.h"
#include "platform/test/uiinput.h"
#include "platform/ui/uihooks.h"
#include "tests/editor/view/viewfixture.h"

namespace viewtest {
namespace {

// COLORREF keeps red in its low byte while QRgb keeps it in bits 16 to 23, so the parts are moved
// one by one; comparing the raw values would swap red and blue. qRgb sets the alpha to 0xFF, which
// matches the pixels read from an opaque image.
QRgb Palette(WORD index) {
    const COLORREF c = g_context.PaletteColor(index);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Counts the objects of one type in window w's list. GetNext returns the object at pos and moves
// pos on, to null after the tail, so an empty list gives 0.
int CountType(CKDDoc& doc, int w, BYTE type) {
    int n = 0;
    for (POSITION pos = doc.m_windowObjects[w].GetHeadPosition(); pos;)
        n += static_cast<CBaseObject*>(doc.m_windowObjects[w].GetNext(pos))->m_type == type;
    return n;
}

using ViewLifeTest = ViewTest;

// The three models share one document, so each round ends by deleting window 20; otherwise the
// next model would find it defined and its size would not be chosen anew. Model 3 gives 320 x 240,
// models 0 and 2 give 640 x 480.
TEST_F(ViewLifeTest, NewWindowIsDefinedBySizeOfTheModel) {
    struct Case {
        WORD model;
        SIZE size;
    } cases[] = {{0, {640, 480}}, {2, {640, 480}}, {3, {320, 240}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        m_doc->m_modelCode = c.model;
        // Nothing defines window 20 beforehand. Opening a view on it has to set the name, the size
        // and exactly one attribute object.
        CKDView& view = Open(20);
        EXPECT_TRUE(m_doc->WindowExists(20));
        EXPECT_TRUE(m_doc->IsWindowOpen(20));
        EXPECT_EQ(std::string(m_doc->GetWindowName(20)), "Initial Window");
        EXPECT_EQ(m_doc->GetWindowSize(20).cx, c.size.cx);
        EXPECT_EQ(m_doc->GetWindowSize(20).cy, c.size.cy);
        EXPECT_EQ(CountType(*m_doc, 20, hmi::kWindowAttribute), 1);
        CString title;
        view.GetWindowText(title);
        EXPECT_EQ(std::string(title), "WINDOW 20  -  Initial Window");
        // Destroys the view with its frame, so the reference taken above is dead from here on; the
        // title had to be read first.
        m_frame.reset();
        // Closing the view closes the window, which stays defined.
        EXPECT_FALSE(m_doc->IsWindowOpen(20));
        EXPECT_TRUE(m_doc->WindowExists(20));
        m_doc->DeleteWindow(20);
    }
}

// The window rectangle holds the last pixel, not the size: 320 x 240 at zoom 2 ends at 639, 479.
// The scroll size adds 2 pixels after zooming, not before, which gives 642 x 482.
TEST_F(ViewLifeTest, ExtentAndScrollSizesFollowTheZoom) {
    m_doc->SetWindowSize(10, 320, 240);
    for (int zoom : {1, 2}) {
        g_context.m_zoom = zoom;
        CKDView& view = Open();
        EXPECT_EQ(view.m_edit.m_rcWindow, CRect(0, 0, 320 * zoom - 1, 240 * zoom - 1));
        EXPECT_EQ(view.GetTotalSize(), CSize(320 * zoom + 2, 240 * zoom + 2));
        m_frame.reset();
    }
}

TEST_F(ViewLifeTest, PaintsBackgroundBorderAndObjects) {
    Put(10, hmi::kRectangle, CRect(100, 100, 200, 150));
    // Put adds at the tail of the window's list, so the tail is the rectangle just made.
    auto* rect = static_cast<CBaseObject*>(m_doc->m_windowObjects[10].GetTail());
    rect->m_filled = 1;
    rect->m_fillColor = 40;
    rect->m_penColor = 40;
    Open();
    // The default window: filled with colour 128 and pattern 1 in 211, a
    // 4-pixel frame in colour 127 whose outer top line has the frame colour.
    EXPECT_EQ(Pixel(CPoint(0, 0)), Palette(127));
    // The outer line at the bottom right lies six palette entries below the frame colour: 127 - 6
    // = 121. The default frame further down keeps the same distance with 134 - 6 = 128.
    EXPECT_EQ(Pixel(CPoint(639, 479)), Palette(121));
    EXPECT_EQ(Pixel(CPoint(150, 120)), Palette(40));
    EXPECT_EQ(g_context.m_windowBackColor, 128);
    // A finished paint leaves no dirty area, and leaves this window and the view's memory DC as
    // the current drawing target, which code that draws outside a paint depends on.
    EXPECT_EQ(m_view->m_edit.m_rcDirty, CRect());
    EXPECT_EQ(m_doc->m_currentWindow, 10);
    EXPECT_EQ(GetCurrentDrawDC(), m_view->m_pMemDC);
}

// Sizes as a damaged project may hold them. Each side is limited to 4096 before the zoom, so 8192
// at zoom 2. The limit must come before the multiplication, as 0x7FFFFFFF doubled no longer fits a
// 32-bit integer. For the negative and zero sizes the point is that opening and painting complete.
TEST_F(ViewLifeTest, DamagedWindowSizesPaintWithinLimits) {
    for (SIZE size : {SIZE{100000, -5}, SIZE{0, 0}, SIZE{0x7FFFFFFF, 0x7FFFFFFF}}) {
        m_doc->SetWindowSize(10, size.cx, size.cy);
        g_context.m_zoom = 2;
        CKDView& view = Open();
        EXPECT_LE(view.m_edit.m_rcWindow.right, 2 * 4096);
        EXPECT_LE(view.m_edit.m_rcWindow.bottom, 2 * 4096);
        m_frame.reset();
    }
}

TEST_F(ViewLifeTest, WindowWithoutAttributesHasTheDefaultFrame) {
    // Marked as existing before it is opened, so the view does not define it as a new window and
    // no attribute object is added. The frame then has its fallback colour 134 instead of 127.
    m_doc->SetWindowExists(30, 1);
    m_doc->SetWindowSize(30, 320, 240);
    Open(30);
    EXPECT_EQ(Pixel(CPoint(0, 0)), Palette(134));      // outer top-left line: the colour itself
    EXPECT_EQ(Pixel(CPoint(3, 3)), Palette(134 - 6));  // innermost of the four
    // The frame's bottom right line, 134 - 6, and the background are both entry 128, so this
    // corner and the middle show the same colour.
    EXPECT_EQ(Pixel(CPoint(319, 239)), Palette(128));
    EXPECT_EQ(Pixel(CPoint(160, 120)), Palette(128));
}

TEST_F(ViewLifeTest, GridDotsStepFromTheGridSpacing) {
    Open();
    g_context.m_showGrid = 1;
    g_context.m_gridX = 10;
    g_context.m_gridY = 20;
    // The grid is drawn on an image of its own, so neither the frame nor the objects of the view
    // can be mistaken for dots.
    QImage image(100, 100, QImage::Format_RGB32);
    CDC dc(&image);
    // Clears the image, draws the grid for one area and lists the dots found in the top left 50 x
    // 50 pixels. The scan goes row by row, so front() is the leftmost dot of the highest row that
    // has one.
    auto dots = [&](const RECT& area) {
        image.fill(Qt::black);
        m_view->DrawGrid(&dc, area);
        std::vector<CPoint> found;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                if (image.pixel(x, y) != qRgb(0, 0, 0)) found.push_back(CPoint(x, y));
        return found;
    };
    // An all-zero area asks for the whole window. Its first dot lies one spacing in from each
    // edge, at (10, 20), not at the origin.
    const std::vector<CPoint> full = dots(RECT{0, 0, 0, 0});
    EXPECT_EQ(full.front(), CPoint(10, 20));
    EXPECT_EQ(full.size(), 4u * 2u);  // x 10..40, y 20, 40 inside 50 x 50
    // A given area starts at the first multiple of the spacing that is not below its left and top,
    // and its right edge counts: 0, 10, 20 and 30 across. From (5, 5) the first multiples are 10
    // and 20, as checked below.
    const std::vector<CPoint> part = dots(RECT{0, 0, 30, 30});
    EXPECT_EQ(part.front(), CPoint(0, 0));
    EXPECT_EQ(part.size(), 4u * 2u);  // x 0..30, y 0, 20
    EXPECT_EQ(dots(RECT{5, 5, 30, 30}).front(), CPoint(10, 20));
    // A spacing of 0 has to draw nothing; a loop that steps by it would never reach the far edge.
    g_context.m_gridX = 0;
    EXPECT_TRUE(dots(RECT{0, 0, 0, 0}).empty());
    g_context.m_gridX = 10;
    g_context.m_showGrid = 0;
    EXPECT_TRUE(dots(RECT{0, 0, 0, 0}).empty());
}

// Records the dirty rectangle each paint starts with.
class CDirtyView : public CKDView {
    // Gives the class the runtime information through which the frame creates it; Open takes that
    // as its viewClass argument.
    DECLARE_DYNCREATE(CDirtyView)

public:
    void OnDraw(CDC* pDC) override {
        // Must run before the base class draws, since painting empties the rectangle. Paints
        // without a dirty area are passed over, so they do not wipe the last one seen.
        if (!m_edit.m_rcDirty.IsRectEmpty()) s_seen = m_edit.m_rcDirty;
        CKDView::OnDraw(pDC);
    }
    // Static because the framework creates the view and the fixture holds it as a plain CKDView.
    static CRect s_seen;
};
IMPLEMENT_DYNCREATE(CDirtyView, CKDView)
CRect CDirtyView::s_seen;

// The 40 x 40 area gains 10 pixels on each side. The 10 x 10 one gains the same 10 at the left and
// top but 41 at the right and 36 at the bottom, so 61 x 56 pixels are painted.
TEST_F(ViewLifeTest, SmallDirtyRectanglesAreWidened) {
    Open(10, RUNTIME_CLASS(CDirtyView));
    struct Case {
        CRect dirty, painted;
    } cases[] = {
        {CRect(100, 100, 110, 110), CRect(90, 90, 151, 146)},
        {CRect(100, 100, 140, 140), CRect(90, 90, 150, 150)},
    };
    for (const Case& c : cases) {
        m_view->AddDirty(c.dirty);
        // Has to paint before it returns, as s_seen is read on the next line. The two expected
        // rectangles differ, so a value left from the first case can't pass for the second.
        m_view->RepaintDirty();
        EXPECT_EQ(CDirtyView::s_seen, c.painted);
        EXPECT_TRUE(m_view->m_edit.m_rcDirty.IsRectEmpty());
    }
}

TEST_F(ViewLifeTest, DirtyAreaTakesInTheFramesOfAnimations) {
    CBaseObject* animation = Put(10, hmi::kAnimation, CRect(100, 100, 120, 120), 1);
    // The frame is larger than the object's own 20 x 20 rectangle: from (100, 100) it reaches to
    // (160, 140), and that is the area the last check expects.
    animation->m_frameWidth = 60;
    animation->m_frameHeight = 40;
    // Filled, so that a press at its middle hits it.
    Put(10, hmi::kRectangle, CRect(300, 300, 400, 400))->m_filled = 1;
    Open();
    // Without a selection only the rectangle itself is dirty.
    m_view->AddDirty(CRect(105, 105, 110, 110));
    EXPECT_EQ(m_view->m_edit.m_rcDirty, CRect(105, 105, 110, 110));
    // Empties the area again; AddDirty accumulates, and the next check must see the second call
    // alone.
    m_view->RepaintDirty();
    Click(CPoint(350, 350));
    ASSERT_FALSE(m_view->m_edit.m_tracker.m_rect.IsRectEmpty());
    // With an object selected, the small rectangle touches the animation and is joined with its
    // whole frame: (105, 105, 110, 110) becomes (100, 100, 160, 140). Repainting less would leave
    // parts of the frame stale.
    m_view->AddDirty(CRect(105, 105, 110, 110));
    EXPECT_EQ(m_view->m_edit.m_rcDirty, CRect(100, 100, 160, 140));
}

TEST_F(ViewLifeTest, UnderlayObjectsAreDrawnWithoutIds) {
    m_doc->SetWindowExists(11, 1);
    Put(11, hmi::kRectangle, CRect(300, 300, 340, 340));
    auto* under = static_cast<CBaseObject*>(m_doc->m_windowObjects[11].GetTail());
    under->m_filled = 1;
    // Pen and fill share one colour, so the sampled pixel does not depend on where the outline
    // ends.
    under->m_fillColor = under->m_penColor = 60;
    m_doc->SetUnderlayWindow(10, 0, 11);
    m_doc->SetUnderlayWindow(10, 1, 1999 + 100);  // a damaged number names none
    g_context.m_showObjectIds = 1;
    Open();
    EXPECT_EQ(Pixel(CPoint(320, 320)), Palette(60));
    // The ids are left out for the underlay, but the option is global state: the paint has to hand
    // it back as it was, or the window's own objects would lose their ids too.
    EXPECT_EQ(g_context.m_showObjectIds, 1);
}

TEST_F(ViewLifeTest, InactiveViewKeepsItsImageWithoutHandles) {
    Put(10, hmi::kRectangle, CRect(100, 100, 200, 150));
    Open();
    // The rectangle is not filled, so the press goes to its top edge at y = 100.
    Click(CPoint(150, 100));
    ASSERT_FALSE(m_view->m_edit.m_tracker.m_rect.IsRectEmpty());
    // This point lies just outside the rectangle's corner at (100, 100), where a selection handle
    // covers the background. Its colour is kept to show later that the handle has gone.
    const QRgb handle = Pixel(CPoint(96, 96));
    // The arguments say that this view loses the activation and that no other view gains it.
    m_view->OnActivateView(FALSE, nullptr, m_view);
    EXPECT_EQ(m_view->m_bPainted, 0);
    Paint();
    EXPECT_TRUE(m_view->m_edit.m_tracker.m_rect.IsRectEmpty());
    EXPECT_NE(Pixel(CPoint(96, 96)), handle);
    // The first press after a deactivation only counts as painted.
    m_view->m_bPainted = 0;
    // The same press selected the rectangle at the start of the test. Now it is used up by setting
    // the flag, and the selection stays empty.
    Click(CPoint(150, 100));
    EXPECT_TRUE(m_view->m_edit.m_tracker.m_rect.IsRectEmpty());
    EXPECT_EQ(m_view->m_bPainted, 1);
}

TEST_F(ViewLifeTest, TitlesNameTheWindowAndTheProject) {
    m_doc->SetTitle("plant");
    Open();
    // Replaces the title given when the view was created, which spells the word as "WINDOW", with
    // the form checked here.
    m_view->UpdateWindowTitles();
    CString text;
    m_view->GetWindowText(text);
    EXPECT_EQ(std::string(text), "Window 10  -  " + std::string(m_doc->GetWindowName(10)));
    m_frame->GetWindowText(text);
    EXPECT_EQ(std::string(text), "   plant  :  Window 10  -  " + std::string(m_doc->GetWindowName(10)));
}

TEST_F(ViewLifeTest, FirstPaintRebuildsTheTreeTextsAndReportsMissingLibraries) {
    std::map<int, std::string> texts;
    // The hooks have to be in place before Open, because the first paint already uses them. They
    // hold references to the locals of this test.
    hmi::view::Host().setWindowItemText = [&](int w, const CString& t) { texts[w] = std::string(t); };
    std::vector<std::string> boxes, shown;
    hmi::ui::Hooks().messageBox = [&](LPCTSTR text, LPCTSTR caption, UINT) {
        boxes.push_back(std::string(caption));
        shown.push_back(hmi::ShownText(text));
        return IDOK;
    };
    // The lists hold names as names (a Cyrillic one as the file system
    // spells it); the report shows each as spelled.
    const std::string cyrillic = "\xD0\xB1\xD0\xB8\xD0\xB1.blb";
    // Each name ends with a newline, the last one too, and the report takes the list over
    // unchanged.
    g_context.m_missingBitmapLibs = ("BMPLIB_A.blb\n" + cyrillic + "\n").c_str();
    g_context.m_missingShapeLibs = "SHPLIB_D.slb\n";
    m_doc->SetWindowExists(12, 1);
    m_doc->SetWindowName(12, "Pumps");
    // This flag makes the work a one-time matter: the first paint sees 1, rebuilds the texts,
    // reports and sets it to 0.
    ASSERT_EQ(g_context.m_restoreOpenWindows, 1);
    Open();
    EXPECT_EQ(g_context.m_restoreOpenWindows, 0);
    // A star marks a window open in a view and a blank a closed one. Window 13 is not defined and
    // shows its bare number.
    EXPECT_EQ(texts[10], "*10: " + std::string(m_doc->GetWindowName(10)));
    EXPECT_EQ(texts[12], " 12: Pumps");
    EXPECT_EQ(texts[13], " 13");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error", "Error"}));
    ASSERT_EQ(shown.size(), 2u);
    // The line breaks around the list are part of the search, so the names must stand in a
    // paragraph of their own with nothing before or after them.
    EXPECT_NE(shown[0].find(":\n\nBMPLIB_A.blb\n" + cyrillic + "\n\n"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find(":\n\nSHPLIB_D.slb\n\n"), std::string::npos) << shown[1];
    // The lists are emptied once shown. The further paint below must therefore bring up no third
    // box.
    EXPECT_TRUE(g_context.m_missingBitmapLibs.IsEmpty());
    EXPECT_TRUE(g_context.m_missingShapeLibs.IsEmpty());
    Paint();
    EXPECT_EQ(boxes.size(), 2u);
    m_frame.reset();  // the hooks above see the view go
}

TEST_F(ViewLifeTest, WindowImageOfMixedObjectsIsWritten) {
    g_context.m_showGrid = 1;
    Put(10, hmi::kLine, CRect(20, 20, 200, 20));
    CBaseObject* filled = Put(10, hmi::kRectangle, CRect(40, 60, 180, 140));
    filled->m_filled = 1;
    filled->m_fillColor = 30;
    Put(10, hmi::kEllipse, CRect(220, 60, 360, 160));
    Put(10, hmi::kArc, CRect(400, 60, 500, 160));
    auto* lamp = static_cast<CPartObject*>(Put(10, hmi::kBitLamp, CRect(60, 220, 160, 280), 1));
    // A lamp shows its state text only while this is set.
    lamp->m_hasText = 1;
    lamp->m_stateText[0] = "Pump";
    Put(10, hmi::kNumericDisplay, CRect(220, 220, 320, 250), 2);
    Open();
    // The press lands in the filled rectangle, at the middle of 40..180 by 60..140, so the image
    // includes a selection.
    Click(CPoint(110, 100));
    EXPECT_EQ(m_doc->m_selectedObjects[10], filled);
    const QImage image = hmi::test::GrabWindow(*m_view);
    // The image is saved for looking at; the test itself checks no more than that there is one.
    hmi::test::SaveArtifact(image, "editing_view_mixed");
    EXPECT_FALSE(image.isNull());
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {


using ViewPanesTest = ViewTest;

TEST_F(ViewPanesTest, PointerPanesShowPanelPixelsInsideTheWindow) {
    g_context.m_zoom = 2;
    m_doc->SetWindowSize(10, 320, 240);
    Open();
    Click(CPoint(300, 300));  // a press measures the visible area
    // At zoom 2 the client point is halved with the remainder dropped: 101 / 2 = 50 and 51 / 2 =
    // 25.
    Move(CPoint(101, 51));
    EXPECT_EQ(m_view->m_ptCursor, CPoint(101, 51));
    EXPECT_EQ(g_context.m_pointerInWindow, 1);
    for (UINT id : {CKDView::kPaneX, CKDView::kPaneY}) {
        CPaneUI ui;
        ui.m_nID = id;
        ui.DoUpdate(m_view, FALSE);
        EXPECT_EQ(ui.m_text, id == CKDView::kPaneX ? "X = 50" : "Y = 25");
    }
    CPaneUI plc;
    plc.m_nID = CKDView::kPanePlcName;
    plc.DoUpdate(m_view, FALSE);
    EXPECT_EQ(plc.m_text, "undefined");
    // Beyond the window the panes keep what they showed.
    m_view->m_ptCursor = CPoint(700, 10);
    // A fresh pane starts with empty text, so an empty result shows that the handler set nothing.
    // The point x = 700 is past the window, which ends at 639 (320 x 2 - 1).
    CPaneUI outside;
    outside.m_nID = CKDView::kPaneX;
    outside.DoUpdate(m_view, FALSE);
    EXPECT_EQ(outside.m_text, "");
}

// The status panes learn where the pointer is without waiting for a move: a
// press on an empty spot tells the main frame's tick (Width/Height), and a
// view opened under a resting pointer shows its place (X/Y).
TEST_F(ViewPanesTest, PanesFollowAPressAndAPointerAtRest) {
    Open();
    CPoint screen(101, 51);
    // QCursor works in screen coordinates, so the client point is converted first.
    m_view->ClientToScreen(&screen);
    QCursor::setPos(screen.x, screen.y);
    for (UINT id : {CKDView::kPaneX, CKDView::kPaneY}) {
        CPaneUI ui;
        ui.m_nID = id;
        ui.DoUpdate(m_view, FALSE);
        EXPECT_EQ(ui.m_text, id == CKDView::kPaneX ? "X = 101" : "Y = 51") << "before any move";
    }

    // Cleared so that the press itself has to set it; no move is sent in this test.
    g_context.m_pointerInWindow = 0;
    Click(CPoint(500, 400));
    EXPECT_EQ(g_context.m_pointerInWindow, 1);
    EXPECT_EQ(m_view->m_ptCursor, CPoint(500, 400));
    CPaneUI x;
    x.m_nID = CKDView::kPaneX;
    x.DoUpdate(m_view, FALSE);
    EXPECT_EQ(x.m_text, "X = 500") << "a press wins over the resting place";
}

TEST_F(ViewPanesTest, FontSizeSelectorFollowsATextObject) {
    // -1 is no index of the list, so the checks can tell whether the hook was called.
    int shown = -1;
    hmi::view::Host().selectFontSize = [&](int index) { shown = index; };
    auto* text = static_cast<CPartObject*>(Put(10, hmi::kText, CRect(100, 100, 200, 130), 1));
    text->m_stateText[0] = "Level";
    text->m_fontSize[0] = 2;
    auto* lamp = static_cast<CPartObject*>(Put(10, hmi::kBitLamp, CRect(300, 100, 400, 160), 1));
    Open();
    // Some types carry a font whatever their state, others never do; these two need no selected
    // object to answer.
    EXPECT_TRUE(m_view->HasTextFont(hmi::kNumericInput));
    EXPECT_FALSE(m_view->HasTextFont(hmi::kLine));
    m_view->SelectObject(text, 0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(g_context.m_currentFontSize, 2);
    // A lamp carries a font only while it shows text.
    m_view->SelectObject(lamp, 0);
    // Only the type is passed in, yet the answer depends on the selected lamp's m_hasText, so the
    // lamp has to be selected before asking.
    EXPECT_FALSE(m_view->HasTextFont(hmi::kBitLamp));
    lamp->m_hasText = 1;
    EXPECT_TRUE(m_view->HasTextFont(hmi::kBitLamp));
    // The hook refers to a local of this test, so the view must go before the test returns.
    m_frame.reset();
}

TEST_F(ViewPanesTest, ActivationRefreshesTheTreeUnlessADialogJustClosed) {
    Open();
    // Opening the view activates it and may have refreshed the tree already, so the record starts
    // afresh here.
    m_refreshed.clear();
    m_view->OnActivateView(TRUE, m_view, nullptr);
    EXPECT_EQ(m_refreshed, std::vector<int>{10});
    // The flag suppresses a single refresh: the next activation skips the tree, sets the flag back
    // to 1 and asks for a full redraw. The record therefore still holds one entry.
    m_view->m_edit.m_bRefreshTreeOnActivate = 0;  // a command opened a dialog
    m_view->OnActivateView(TRUE, m_view, nullptr);
    EXPECT_EQ(m_refreshed, std::vector<int>{10});
    EXPECT_EQ(m_view->m_edit.m_bRefreshTreeOnActivate, 1);
    EXPECT_EQ(m_view->m_edit.m_bFullRedraw, 1);
}

}  // namespace
}  // namespace viewtest
