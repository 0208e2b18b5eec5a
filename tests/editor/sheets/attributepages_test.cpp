// The bar graph, meter display and event display pages on their parts'
// sheets: what each shows of the part, the variable alarm's word count, the
// limits kept in order, the event line's format boxes and their packing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/properties/colorpickers.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/partsheetopener.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialog.h"
#include "tests/editor/sheets/sheetfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using namespace sheettest;

namespace {

class AttributePagesTest : public ::testing::Test, public ProjectFixture {
protected:
    // Googletest runs this after the fixture is constructed, so the project already exists, and
    // before the test body, so palette and window size are set when a sheet opens.
    void SetUp() override {
        g_context.BuildPalette(0);
        // Window 10 is the one the parts are edited in. At this size the 96 by 48 event display of
        // the last test lies well inside it.
        doc->m_windowSizes[10] = SIZE{640, 480};
    }
};

TEST_F(AttributePagesTest, BarGraphVariableAlarmFollowsTheWordCount) {
    CPartObject& bar = AddPart(hmi::kBarGraph);
    // Three words together with m_formatB 0 is how a part stores a variable alarm; a fixed alarm
    // is one word and 1. The flag therefore runs opposite to the list, where entry 1 means
    // variable.
    bar.m_addrWords[0] = 3;
    bar.m_formatB = 0;
    EditOnPage(bar, 2, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_EQ(Selection(d, IDC_BAR_VARIABLE_ALARM), 1);
             EXPECT_FALSE(Enabled(d, IDC_BAR_LOW_LIMIT));
             EXPECT_FALSE(Enabled(d, IDC_BAR_HIGH_LIMIT));
         })
            .Choose(IDC_BAR_VARIABLE_ALARM, 0)
            .Then([](CDialog& d) {
                EXPECT_TRUE(Enabled(d, IDC_BAR_LOW_LIMIT));
                // The shared word count drops from 3 to 1 while the sheet is open, so the address
                // page can follow.
                EXPECT_EQ(g_partSheet.m_wordCount, 1);
            })
            .Choose(IDC_BAR_DIRECTION, 2)
            .Type(IDC_BAR_LOW_LIMIT, "50")
            .Type(IDC_BAR_HIGH_LIMIT, "20")
            .Type(IDC_BAR_ZERO, "100")
            .Type(IDC_BAR_SPAN, "100");
    });
    EXPECT_EQ(bar.m_addrWords[0], 1);
    EXPECT_EQ(bar.m_formatB, 1);
    EXPECT_EQ(bar.m_format, 2);
    // The upper value wins: with 50 typed over a high limit of 20, the low limit becomes 20 - 1 =
    // 19. Zero and span follow the same rule, so two equal values of 100 give 99 and 100.
    EXPECT_EQ(bar.m_limitLow, 19u);
    EXPECT_EQ(bar.m_limitHigh, 20u);
    EXPECT_EQ(bar.m_scaleLow, 99u);
    EXPECT_EQ(bar.m_scaleHigh, 100u);

    EditOnPage(bar, 2, [](DialogScript& s) {
        s.Choose(IDC_BAR_VARIABLE_ALARM, 1).Type(IDC_BAR_ZERO, "-5").Type(IDC_BAR_SPAN, "-32768");
    });
    EXPECT_EQ(bar.m_addrWords[0], 3);
    EXPECT_EQ(bar.m_formatB, 0);
    // The fields are unsigned, hence the cast for negative values. The typed -5 lies above the
    // span, so it becomes -32768 - 1, which no longer fits in 16 bits.
    EXPECT_EQ(LONG(bar.m_scaleLow), -32769);  // widened before it is kept below the span
    EXPECT_EQ(LONG(bar.m_scaleHigh), -32768);

    // Text that is no number is refused with the message and the sheet stays open, so the script
    // can type a valid zero.
    EditOnPage(bar, 2, [](DialogScript& s) { s.Type(IDC_BAR_ZERO, "ten").Ok().Type(IDC_BAR_ZERO, "0"); },
         {"Please enter an integer."});
}

TEST_F(AttributePagesTest, BarGraphColoursAreTheFirstFourStateColours) {
    CPartObject& bar = AddPart(hmi::kBarGraph);
    // Four different colours, 150 to 153, so that a change to the wrong state would show.
    for (int s = 0; s < 4; ++s) bar.SetTextColor(WORD(150 + s), s);
    UiScript ui;
    ui.Dialog("Bar Graph Object's Attributes").Page(2).Click(IDC_BAR_ALARM_ARROW).Ok();
    // The picker opens on top of the sheet from the click on the arrow, so both dialogs are
    // scripted before the sheet starts. Its first cell gives colour 128, which lands in state 3.
    ui.Dialog("IDD_COLOR_PICKER").Then([](CDialog& d) { static_cast<CColorCellDialog&>(d).OnCellClicked(0); }).Ok();
    EXPECT_EQ(hmi::EditPartProperties(*doc, 10, bar), IDOK);
    ui.Verify();
    EXPECT_EQ(bar.GetTextColor(0), 150);
    EXPECT_EQ(bar.GetTextColor(2), 152);
    EXPECT_EQ(bar.GetTextColor(3), 128);
}

TEST_F(AttributePagesTest, MeterStyleRadioAndZeroBelowSpan) {
    CPartObject& meter = AddPart(hmi::kMeterDisplay);
    meter.m_formatB = 7;
    EditOnPage(meter, 1, [](DialogScript& s) {
        // The radio button is found by adding m_formatB to the first id, so the ids of the meter
        // styles have to stay consecutive.
        s.Then([](CDialog& d) { EXPECT_TRUE(Checked(d, IDC_METER_STYLE_FIRST + 7)); })
            .Check(IDC_METER_STYLE_FIRST + 2)
            .Type(IDC_METER_ZERO, "100")
            .Type(IDC_METER_SPAN, "100");
    });
    EXPECT_EQ(meter.m_formatB, 2);
    // Equal values are pushed apart as on the bar graph page: the span stays 100 and the zero
    // drops to 99.
    EXPECT_EQ(meter.m_scaleLow, 99u);
    EXPECT_EQ(meter.m_scaleHigh, 100u);
}

TEST_F(AttributePagesTest, EventDisplayTimeFormatsFromTheStyleWord) {
    struct Case {
        WORD style;
        bool extended, shortFormat;
    };
    // 129 is 128 + 1: bit 0 alone means the extended time, but with bit 7 also set the short
    // format is shown instead. Without either bit both boxes are clear.
    for (const Case& c : {Case{129, false, true}, Case{1, true, false}, Case{0, false, false}}) {
        SCOPED_TRACE(c.style);
        CPartObject& events = AddPart(hmi::kEventDisplay);
        events.m_style = c.style;
        EditOnPage(events, 1, [&](DialogScript& s) {
            s.Then([&](CDialog& d) {
                EXPECT_EQ(Checked(d, IDC_EVENT_EXTENDED_TIME), c.extended);
                EXPECT_EQ(Checked(d, IDC_EVENT_SHORT_TIME), c.shortFormat);
            });
        });
        // OK without a change has to pack the boxes into the same word they were read from.
        EXPECT_EQ(events.m_style, c.style);
    }
}

TEST_F(AttributePagesTest, EventDisplayFormatBoxesExcludeAndPack) {
    CPartObject& events = AddPart(hmi::kEventDisplay);
    events.m_style = 0;
    events.m_keyFunction = 0;
    // The boxes act on each other as they are ticked. The two time formats exclude each other, the
    // extended date brings the trigger date with it, and removing the trigger date removes the
    // extended date.
    EditOnPage(events, 1, [](DialogScript& s) {
        s.Check(IDC_EVENT_EXTENDED_TIME)
            .Check(IDC_EVENT_SHORT_TIME)
            .Then([](CDialog& d) { EXPECT_FALSE(Checked(d, IDC_EVENT_EXTENDED_TIME)); })
            .Check(IDC_EVENT_EXTENDED_TIME)
            .Then([](CDialog& d) { EXPECT_FALSE(Checked(d, IDC_EVENT_SHORT_TIME)); })
            .Check(IDC_EVENT_EXTENDED_TIME, false)
            .Check(IDC_EVENT_EXTENDED_DATE)
            .Then([](CDialog& d) { EXPECT_TRUE(Checked(d, IDC_EVENT_TRIGGER_DATE)); })
            .Check(IDC_EVENT_TRIGGER_DATE, false)
            .Then([](CDialog& d) { EXPECT_FALSE(Checked(d, IDC_EVENT_EXTENDED_DATE)); })
            .Check(IDC_EVENT_SEQUENCE)
            .Check(IDC_EVENT_TRIGGER_TIME)
            .Choose(IDC_EVENT_ACK_STYLE, 1);
    });
    // Only the sequence and trigger time boxes are still ticked, which gives 16 + 2. Bits 0 and 7
    // are clear because both time formats ended up off.
    EXPECT_EQ(events.m_style, 18);
    EXPECT_EQ(events.m_keyFunction, 1);
}

TEST_F(AttributePagesTest, EventDisplayLinesAndCharactersInRange) {
    CPartObject& events = AddPart(hmi::kEventDisplay);
    // 0 and 61 lie just outside the line range and 81 just above the character range. Each Ok
    // after one of them is refused and leaves the sheet open for the next value; the messages are
    // expected in the order typed.
    EditOnPage(events, 1, [](DialogScript& s) {
        s.Type(IDC_EVENT_LINES, "0")
            .Ok()
            .Type(IDC_EVENT_LINES, "61")
            .Ok()
            .Type(IDC_EVENT_LINES, "3")
            .Type(IDC_EVENT_CHARS, "81")
            .Ok()
            .Type(IDC_EVENT_CHARS, "12");
    },
         {"Please enter an integer between 1 and 60.", "Please enter an integer between 1 and 60.",
          "Please enter an integer between 1 and 80."});
    EXPECT_EQ(events.m_paramA, 3);
    EXPECT_EQ(events.m_paramB, 12);
    // The size follows the counts at 8 by 16 a character, with inclusive edges: 12 characters end
    // at 10 + 96 - 1 = 105 and 3 lines at 10 + 48 - 1 = 57.
    EXPECT_EQ(events.m_rect, CRect(10, 10, 10 + 12 * 8 - 1, 10 + 3 * 16 - 1));
}

}  // namespace
