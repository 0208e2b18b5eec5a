/*
 * Sends one series of GDI calls through a recording device context and checks both results: the
 * text log, in call order, and the pixels the same calls drew.
 */
#include <gtest/gtest.h>

#include "platform/gdi/crecordingdc.h"
#include "tests/platform/gdi/pixelart.h"

namespace {

TEST(RecordingDC, LogsCallsWithTheirArgumentsAndStillDraws) {
    hmi::test::EnsureGuiApplication();
    CRecordingDC dc(40, 20);
    CPen pen(PS_DASH, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SetROP2(R2_NOT);
    dc.Rectangle(CRect(1, 2, 30, 15));
    dc.MoveTo(0, 0);
    dc.LineTo(10, 10);
    // The arguments are x, y, width and height, but the log gives edges: 0,16,4,4 becomes
    // (0,16,4,20).
    dc.FillSolidRect(0, 16, 4, 4, RGB(0, 0, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(2, 3, CString("Hi"));
    // Restoring the earlier pen is logged as well, so the last entry shows the initial pen.
    dc.SelectObject(old);
    EXPECT_EQ(dc.Calls(), (std::vector<std::string>{
                              "SelectObject(CPen(PS_DASH,1,RGB(255,0,0)))",
                              "SelectStockObject(NULL_BRUSH)",
                              "SetROP2(6)",
                              "Rectangle(1,2,30,15)",
                              "MoveTo(0,0)",
                              "LineTo(10,10)",
                              "FillSolidRect((0,16,4,20),RGB(0,0,255))",
                              "SetBkMode(TRANSPARENT)",
                              "TextOut(2,3,\"Hi\")",
                              "SelectObject(CPen(PS_SOLID,0,RGB(0,0,0)))",
                          }));
    EXPECT_EQ(dc.CallsNamed("LineTo"), std::vector<std::string>{"LineTo(10,10)"});
    EXPECT_EQ(dc.Picture().pixel(0, 16) & 0xFFFFFF, 0x0000FFu);
    // R2_NOT inverts the destination and ignores the pen colour, so the rectangle's corner turns
    // black, not red.
    EXPECT_EQ(dc.Picture().pixel(1, 2) & 0xFFFFFF, 0u);  // inverted white
    dc.ClearCalls();
    EXPECT_TRUE(dc.Calls().empty());
}

}  // namespace
