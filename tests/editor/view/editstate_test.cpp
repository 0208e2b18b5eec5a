// The selection tracker's handles and drag limits, and the rubber-band
// figures of the editing state.
#include <gtest/gtest.h>

#include <QImage>

#include "editor/model/editorcontext.h"
#include "editor/view/editstate.h"
#include "platform/gdi/cdc.h"
#include "platform/test/uiinput.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/wnd.h"

namespace {

QImage Canvas() {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    return image;
}

class EditStateTest : public ::testing::Test {
protected:
    void TearDown() override {
        g_context.m_windowBackColor = 128;
        g_context.SetActiveDoc(nullptr, 10, 0, 0);
        g_context.m_snapToGrid = 0;
        g_context.m_zoom = 1;
    }
};

TEST_F(EditStateTest, HandleColoursFollowModeModelAndBackground) {
    struct Case {
        int textMode;
        WORD model;
        WORD background;
        QRgb color;
    } cases[] = {
        {1, 0, 128, qRgb(0, 0, 255)},   {0, 2, 128, qRgb(0, 0, 255)}, {0, 4, 135, qRgb(0, 0, 255)},
        {0, 0, 135, qRgb(0, 0, 0)},     {0, 0, 128, qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        QImage image = Canvas();
        CDC dc(&image);
        CEditState state;
        state.SetRect(&dc, 50, 50, 150, 120);
        state.m_tracker.m_bTextMode = c.textMode;
        g_context.SetActiveDoc(nullptr, 10, c.model, 0);
        g_context.m_windowBackColor = c.background;
        state.Draw(&dc);
        // Handles sit outside the rectangle, shifted one pixel right and down.
        EXPECT_EQ(image.pixel(47, 47), c.color);
        EXPECT_EQ(image.pixel(100, 85), qRgb(10, 20, 30));  // no frame, nothing inside
    }
}

TEST_F(EditStateTest, SetRectNormalisesAndSetsThePickArea) {
    QImage image = Canvas();
    CDC dc(&image);
    dc.SetViewportOrg(-30, -20);  // scrolled by (30, 20)
    CEditState state;
    state.SetRect(&dc, 150, 120, 50, 50);
    EXPECT_EQ(state.m_tracker.m_rcLogical, CRect(50, 50, 150, 120));
    EXPECT_EQ(state.m_tracker.m_rect, CRect(20, 30, 120, 100));
    EXPECT_EQ(state.m_rcPick, CRect(50, 50, 150, 120));
}

TEST_F(EditStateTest, RubberFiguresDrawnTwiceLeaveNothing) {
    QImage image = Canvas();
    const QImage before = image;
    CDC dc(&image);
    dc.SetROP2(R2_NOT);
    dc.SelectStockObject(NULL_BRUSH);
    const POINT a{40, 40}, b{120, 90}, c{90, 150};
    for (int round = 0; round < 2; ++round) {
        CEditState::DrawRubberLine(&dc, a, b, c);
        CEditState::DrawRubberRect(&dc, a, b, c);
        CEditState::DrawRubberEllipse(&dc, a, b, c);
        CEditState::DrawRubberArc(&dc, a, b, c, FALSE);
        CEditState::DrawPointMarker(&dc, 60, 60);
    }
    EXPECT_EQ(image, before);
    // One rectangle: normalised, one pixel larger to the right and bottom.
    CEditState::DrawBandRect(&dc, b, a);
    EXPECT_NE(image.pixel(120, 90), before.pixel(120, 90));
    EXPECT_EQ(image.pixel(121, 91), before.pixel(121, 91));
}

TEST_F(EditStateTest, QuarterArcJoinsTheTwoPointsOrNothing) {
    QImage image = Canvas();
    const QImage before = image;
    CDC dc(&image);
    dc.SelectStockObject(BLACK_PEN);
    CEditState::DrawQuarterArc(&dc, POINT{40, 40}, POINT{40, 120});  // no width
    EXPECT_EQ(image, before);
    // Centred at (40, 120): from the top (40, 40) round to the right (120, 120).
    CEditState::DrawQuarterArc(&dc, POINT{40, 40}, POINT{120, 120});
    int inked = 0, wrongSide = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            if (image.pixel(x, y) == before.pixel(x, y)) continue;
            ++inked;
            if (x < 39 || y > 121) ++wrongSide;
        }
    EXPECT_GT(inked, 80);
    EXPECT_EQ(wrongSide, 0);
}

// A window the tracker drags on.
class CanvasWnd : public CWnd {
public:
    CanvasWnd() {
        Create(nullptr, "canvas", WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
        KeepSurfaceBetweenPaints(true);
    }
};

TEST_F(EditStateTest, TrackerSnapsMovedEdgesAndStaysInsideTheClamp) {
    CanvasWnd wnd;
    CClientDC dc(&wnd);
    g_context.m_zoom = 1;
    g_context.m_gridX = g_context.m_gridY = 10;
    g_context.m_snapToGrid = 1;
    struct Case {
        CRect start;
        CPoint from, to;
        CRect result;
    } cases[] = {
        // Moved: the left edge would be at 26, it lands on 30.
        {CRect(13, 50, 63, 90), CPoint(30, 70), CPoint(43, 70), CRect(30, 50, 80, 90)},
        // The right handle moved to 14 leaves the edge at 10.
        {CRect(0, 50, 40, 90), CPoint(43, 70), CPoint(17, 70), CRect(0, 50, 10, 90)},
    };
    for (const Case& c : cases) {
        CEditState state;
        state.SetRect(&dc, c.start.left, c.start.top, c.start.right, c.start.bottom);
        state.m_tracker.m_rcClamp = CRect(0, 0, 399, 299);
        hmi::test::PostMouseMove(wnd, c.to);
        hmi::test::PostMouseUp(wnd, c.to);
        EXPECT_TRUE(state.Track(&dc, &wnd, c.from, FALSE, nullptr));
        EXPECT_EQ(state.m_tracker.m_rcLogical, c.result);
    }
    // Past the clamp's right edge: stopped there, size kept.
    g_context.m_snapToGrid = 0;
    CEditState state;
    state.SetRect(&dc, 300, 50, 350, 90);
    state.m_tracker.m_rcClamp = CRect(0, 0, 379, 299);
    hmi::test::PostMouseMove(wnd, CPoint(390, 70));
    hmi::test::PostMouseUp(wnd, CPoint(390, 70));
    EXPECT_TRUE(state.Track(&dc, &wnd, CPoint(320, 70), FALSE, nullptr));
    EXPECT_EQ(state.m_tracker.m_rcLogical, CRect(329, 50, 379, 90));
}

}  // namespace
