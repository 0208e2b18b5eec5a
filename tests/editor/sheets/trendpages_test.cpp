// The trend display and trend pages of trend displays and XY plots: the
// page-type layout of the three address blocks, the channel count passed to
// the trend page, the plot point range and the channels' values.
#include <gtest/gtest.h>

#include <functional>

#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/partsheetopener.h"
#include "platform/ui/dialog.h"
#include "tests/editor/sheets/sheetfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using namespace sheettest;

namespace {

// Added to a control id of the read address block, these give the id of the same control in the
// scroll and hold blocks.
constexpr int kScroll = kTrendScrollOffset, kHold = kTrendHoldOffset;
// What only "Multiple pages" shows.
constexpr int kMultiplePageIds[] = {IDC_TREND_READ_HEADER + kScroll, IDC_TREND_READ_TAG + kScroll,
                                    IDC_TREND_READ_TAG + kHold,      IDC_TREND_READ_ADDRESS + kHold,
                                    IDC_TREND_PAGES,                 IDC_TREND_ATTRIBUTE};

class TrendPagesTest : public ::testing::Test, public ProjectFixture {
protected:
    void SetUp() override {
        g_context.BuildPalette(0);
        // Window 10 is where AddPart puts a part by default and the view from which EditOnPage
        // opens the sheet, so it gets a size.
        doc->m_windowSizes[10] = SIZE{640, 480};
    }
    // 10 is the lowest plot point count the sheet accepts, so OK is not refused in tests that
    // leave that field alone.
    CPartObject& AddTrend(BYTE type) {
        CPartObject& part = AddPart(type);
        part.m_paramA = 1;
        part.m_paramB = 10;
        return part;
    }
};

// An XY plot offers no channel count, and its trend page lists the single channel 0. It has
// vertical values besides the horizontal ones, hence the "H." in the label, which a trend display
// leaves out.
TEST_F(TrendPagesTest, XYPlotHasOneChannelWithVerticalValues) {
    CPartObject& plot = AddTrend(hmi::kXYPlot);
    EditOnPage(plot, -1, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_EQ(Tabs(d), "General|Plot|Profile");
             EXPECT_FALSE(Visible(d, IDC_TREND_CHANNELS));
             EXPECT_FALSE(Visible(d, IDC_TREND_ATTRIBUTE));
             EXPECT_EQ(Entries(d, IDC_TREND_HOLD_STYLE), "Hold plot display|Hold plot display & clear");
         })
            .Page(1)
            .Then([](CDialog& d) {
                EXPECT_EQ(Entries(d, IDC_TREND_CHANNEL), "0");
                EXPECT_TRUE(Visible(d, IDC_TREND_V_ZERO));
                EXPECT_EQ(Text(d, IDC_TREND_H_ZERO_LABEL), "H. Zero :");
            });
    });
}

// Entry 3 of the count list means four channels, so the trend page has to list 0 to 3 before
// anything is stored. Going to channel 0 and back shows that a channel's typed values survive the
// switch, still as 500.
TEST_F(TrendPagesTest, ChannelCountReachesTheTrendPageAndValuesKeepZeroBelowSpan) {
    CPartObject& trend = AddTrend(hmi::kTrendDisplay);
    EditOnPage(trend, -1, [](DialogScript& s) {
        s.Choose(IDC_TREND_CHANNELS, 3)
            .Page(1)
            .Then([](CDialog& d) {
                EXPECT_EQ(Entries(d, IDC_TREND_CHANNEL), "0|1|2|3");
                EXPECT_FALSE(Visible(d, IDC_TREND_V_ZERO));
                EXPECT_EQ(Text(d, IDC_TREND_H_ZERO_LABEL), "Zero :");
            })
            .Choose(IDC_TREND_CHANNEL, 2)
            .Type(IDC_TREND_H_ZERO, "500")
            .Type(IDC_TREND_H_SPAN, "100")
            .Choose(IDC_TREND_CHANNEL, 0)
            .Choose(IDC_TREND_CHANNEL, 2)
            .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_TREND_H_ZERO), "500"); });
    });
    EXPECT_EQ(trend.m_addrWords[0], 4);
    // A zero at or above the span is lowered when stored: 500 against a span of 100 becomes 100 -
    // 1 = 99. The span keeps its value.
    EXPECT_EQ(trend.m_channelA[2], 99);
    EXPECT_EQ(trend.m_channelB[2], 100);
}

TEST_F(TrendPagesTest, PageTypeShowsTheScrollAndHoldAddresses) {
    // The tags differ in mode, 1 and 0. The scroll address takes a word, so its list has to offer
    // "speed" and leave out "stop".
    AddTag("speed", 1, 0, "10");
    AddTag("stop", 0, 0, "3");
    CPartObject& trend = AddTrend(hmi::kTrendDisplay);
    EditOnPage(trend, -1, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             for (int id : kMultiplePageIds)
                 EXPECT_FALSE(Visible(d, id)) << id;
             EXPECT_TRUE(Visible(d, IDC_TREND_READ_TAG));
         })
            .Choose(IDC_TREND_PAGE_TYPE, 1)
            .Then([](CDialog& d) {
                for (int id : kMultiplePageIds)
                    EXPECT_TRUE(Visible(d, id)) << id;
            })
            .Check(IDC_TREND_READ_TAG + kScroll)
            .Then([](CDialog& d) { EXPECT_EQ(Entries(d, IDC_TREND_READ_DEVICE + kScroll), "speed"); })
            .Choose(IDC_TREND_PAGES, 4);
    });
    // Bit 0 holds the page type; the mask leaves the other bits out of the check.
    EXPECT_EQ(trend.m_keyFunction & 1, 1);
    // The list counts from 0 and the stored number of pages from 1, so entry 4 gives 5.
    EXPECT_EQ(trend.m_option, 5);
    // Index 1 is the scroll address. The read address at 0 and the one at 2 must not pick up its
    // tag.
    EXPECT_EQ(trend.m_addrUseTag[1], 1u);
    EXPECT_EQ(trend.m_addrTag[1], "speed");
    EXPECT_EQ(trend.m_addrUseTag[0], 0u);
    EXPECT_EQ(trend.m_addrUseTag[2], 0u);
}

TEST_F(TrendPagesTest, PlotPointRange) {
    CPartObject& trend = AddTrend(hmi::kTrendDisplay);
    EditOnPage(trend, -1, [](DialogScript& s) {
        // 9 and 256 lie just outside the range, and each refused OK leaves the sheet open for the
        // next value. The final 255 is confirmed by the OK that EditOnPage adds after the script.
        s.Type(IDC_TREND_PLOT_POINT, "9").Ok().Type(IDC_TREND_PLOT_POINT, "256").Ok().Type(IDC_TREND_PLOT_POINT, "255");
    },
         {"Please enter an integer between 10 and 255.", "Please enter an integer between 10 and 255."});
    EXPECT_EQ(trend.m_paramB, 255);
}

}  // namespace
