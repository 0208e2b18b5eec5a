// The object property sheets: the pages each object type shows, in order and
// with their titles, the captions, and what OK and Cancel do to the part and
// the project.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/drawobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/partsheetopener.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialog.h"
#include "tests/editor/model/object_records.h"
#include "tests/editor/sheets/sheetfixture.h"

using hmi::test::UiScript;
using sheettest::Tabs;

namespace {

// Brings the project fixture into these tests without adding to it. They run sheets by script, and
// since a sheet's tabs and controls can be read just while it is open, a script's callback copies
// them out and the checks follow once the sheet has closed.
class ObjectSheetTest : public ::testing::Test, public sheettest::ProjectFixture {};

// One part type with the name used in its captions and the tabs expected for it, joined by "|".
struct PageCase {
    BYTE type;
    const char* name;
    int firstPage;       // the class of the first tab
    const char* editTabs;  // an existing part; a new one shows the same without "|Profile"
};

// Titles are compared exactly, so the leading space in " Font" counts. The page in the third
// column is looked up by its class and not by its place among the tabs: Trend Display and XY Plot
// both start on kTrendDisplayPage.
const PageCase kPageCases[] = {
    {11, "Text", CObjPartsPrty::kTextPage, "Text|Profile"},
    {12, "Bitmap", CObjPartsPrty::kBitmapPage, "Bitmap|Profile"},
    {13, "Bit Lamp", CObjPartsPrty::kScriptPage, "General|Shape|Label|Profile"},
    {14, "Word Lamp", CObjPartsPrty::kScriptPage, "General|Shape|Label|Profile"},
    {15, "Set Bit", CObjPartsPrty::kSetBitPage, "General|Shape|Label|Profile"},
    {16, "Set Word", CObjPartsPrty::kSetWordPage, "General|Shape|Label|Profile"},
    {17, "Toggle Switch", CObjPartsPrty::kScriptPage, "General|Shape|Label|Profile"},
    {18, "Multistate Switch", CObjPartsPrty::kScriptPage, "General|Shape|Label|Profile"},
    {19, "Numeric Input Extend", CObjPartsPrty::kScriptPage, "General|Numeric|Shape| Font|Profile"},
    {20, "Numeric Data", CObjPartsPrty::kScriptPage, "General|Numeric| Font|Profile"},
    {21, "ASCII Input Extend", CObjPartsPrty::kScriptPage, "General|Shape| Font"},
    {22, "ASCII Data", CObjPartsPrty::kScriptPage, "General| Font"},
    {23, "Function Key", CObjPartsPrty::kFunctionKeyPage, "General|Shape|Label|Profile"},
    {24, "Moving Shape", CObjPartsPrty::kMovingShapePage, "General|Shape|Label|Profile"},
    {25, "Animation", CObjPartsPrty::kScriptPage, "General|Shape|Label|Profile"},
    {26, "Indirect Window", CObjPartsPrty::kScriptPage, "General|Profile"},
    {27, "Bar Graph", CObjPartsPrty::kScriptPage, "General|Shape|Bar Graph|Profile"},
    {28, "Alarm Display", CObjPartsPrty::kScriptPage, "General"},
    {31, "Trend Display", CObjPartsPrty::kTrendDisplayPage, "General|Trend|Profile"},
    {32, "Shape", CObjPartsPrty::kShapePage, "Shape|Profile"},
    {33, "Direct Window", CObjPartsPrty::kScriptPage, "General|Profile"},
    {36, "Meter Display", CObjPartsPrty::kScriptPage, "General|Meter Display|Profile"},
    {38, "Alarm Bar", CObjPartsPrty::kScriptPage, "General"},
    {39, "Recipe Transfer", CObjPartsPrty::kRecipePage, "General|Shape|Label|Profile"},
    {40, "Event Display", CObjPartsPrty::kScriptPage, "General|Event Display"},
    {43, "XY Plot", CObjPartsPrty::kTrendDisplayPage, "General|Plot|Profile"},
};

// Removes "|Profile" from the end and leaves other strings as they are: "General|Profile" becomes
// "General", and "General" stays. The length is tested first because the subtraction is unsigned
// and would wrap for a shorter string.
std::string WithoutProfile(std::string tabs) {
    const std::string profile = "|Profile";
    if (tabs.size() >= profile.size() && tabs.compare(tabs.size() - profile.size(), profile.size(), profile) == 0)
        tabs.resize(tabs.size() - profile.size());
    return tabs;
}

TEST_F(ObjectSheetTest, EveryPartTypeShowsItsPagesInOrder) {
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(c.name);
        CPartObject& part = AddPart(c.type);
        // The same part is opened twice, first to edit and then to create; both sheets are
        // cancelled.
        for (bool creating : {false, true}) {
            const auto use = creating ? hmi::PartSheetUse::kCreate : hmi::PartSheetUse::kEdit;
            // Bit Lamp gives "Create Bit Lamp Object" for a new part and "Bit Lamp Object's
            // Attributes" for an existing one. The script finds the sheet by this caption.
            const std::string caption =
                creating ? std::string("Create ") + c.name + " Object" : std::string(c.name) + " Object's Attributes";
            hmi::CPartSheetOpener opener(*doc, 10, part, use);
            std::string tabs;
            CDialog* shown = nullptr;
            UiScript ui;
            ui.Dialog(caption.c_str())
                .Then([&](CDialog& d) {
                    // The tabs and the active page are taken while the sheet is up. The page
                    // pointer is later compared by address and not followed.
                    tabs = Tabs(d);
                    shown = static_cast<CPropertySheet&>(d).GetActivePage();
                })
                .Cancel();
            EXPECT_EQ(opener.DoModal(), IDCANCEL);
            ui.Verify();
            EXPECT_EQ(tabs, creating ? WithoutProfile(c.editTabs) : std::string(c.editTabs));
            // PageAt is asked for the page by its class, so this checks that the sheet opened on
            // the very page object expected.
            EXPECT_EQ(shown, opener.Sheet().PageAt(c.firstPage));
        }
    }
}

TEST_F(ObjectSheetTest, ListAndWindowObjectsKeepEveryPage) {
    CPartObject& part = AddPart(hmi::kAlarmScan, 0);
    hmi::CPartSheetOpener opener(*doc, 0, part, hmi::PartSheetUse::kEdit);
    // The pages are counted without running the sheet: for this type none has been taken out.
    EXPECT_EQ(opener.Sheet().GetPageCount(), CObjPartsPrty::kPageCount);
    // The two spaces after "Part" belong to the expected caption.
    EXPECT_EQ(hmi::PartSheetCaption(hmi::kAlarmScan, false), "Part  Object's Attributes");
}

TEST_F(ObjectSheetTest, AttributeAndAddressSheets) {
    CPartObject& attribute = AddPart(hmi::kScreenAttributes, 2);
    // For this use and the address use below the caption is passed in and not built from the part
    // type.
    hmi::CPartSheetOpener screen(*doc, 2, attribute, hmi::PartSheetUse::kAttribute, "Screen Attribute");
    UiScript ui;
    ui.Dialog("Screen Attribute").Then([](CDialog& d) { EXPECT_EQ(Tabs(d), "General|Shape|Label"); }).Cancel();
    screen.DoModal();

    CPartObject& lamp = AddPart(hmi::kNumericInput);
    // The address sheet keeps just the General tab, and on it the attribute group and the style
    // are hidden while the device to read stays visible.
    hmi::CPartSheetOpener address(*doc, 10, lamp, hmi::PartSheetUse::kAddressOnly, "Numeric Input Object's Address");
    ui.Dialog("Numeric Input Object's Address")
        .Then([](CDialog& d) {
            EXPECT_EQ(Tabs(d), "General");
            EXPECT_FALSE(sheettest::Visible(d, IDC_SCRIPT_ATTRIBUTE_GROUP));
            EXPECT_FALSE(sheettest::Visible(d, IDC_SCRIPT_STYLE));
            EXPECT_TRUE(sheettest::Visible(d, IDC_SCRIPT_READ_DEVICE));
        })
        .Cancel();
    address.DoModal();
    // One Verify covers both sheets, as both scripts were queued on the same UiScript.
    ui.Verify();
}

TEST_F(ObjectSheetTest, DrawingSheetCaptionsAndPages) {
    EXPECT_EQ(hmi::DrawingSheetCaption(hmi::kLine), "Line Object's Attributes");
    EXPECT_EQ(hmi::DrawingSheetCaption(hmi::kScale), "Scale Object's Attributes");
    // Type 9 has no drawing name of its own, so the caption falls back to "Drawing".
    EXPECT_EQ(hmi::DrawingSheetCaption(9), "Drawing Object's Attributes");
    // No drawing is loaded into this sheet, so its pages keep the values they were built with,
    // apart from the division set next, which OK needs to get through.
    CObjDrawsPrty sheet(hmi::DrawingSheetCaption(hmi::kEllipse));
    sheet.m_stylePage.m_nDivision = 8;  // the page checks its scale fields for every drawing
    UiScript ui;
    ui.Dialog("Ellipse Object's Attributes").Then([](CDialog& d) { EXPECT_EQ(Tabs(d), " Style|Profile"); }).Ok();
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ui.Verify();
}

TEST_F(ObjectSheetTest, OkWritesBackRecordsUndoAndMarksModified) {
    CPartObject& lamp = AddPart(hmi::kBitLamp);
    lamp.m_description = "before";
    // Adding the part may have marked the project, so the flag is cleared here; a TRUE further
    // down then comes from the sheet.
    doc->SetModifiedFlag(FALSE);
    UiScript ui;
    ui.Dialog("Bit Lamp Object's Attributes").Type(IDC_SCRIPT_DESCRIPTION, "Pump running").Ok();
    EXPECT_EQ(hmi::EditPartProperties(*doc, 10, lamp), IDOK);
    ui.Verify();
    EXPECT_EQ(lamp.m_description, "Pump running");
    EXPECT_TRUE(doc->IsModified());

    doc->Undo(0);
    // The part is fetched from the window's list again, since after an undo the earlier reference
    // may no longer be the object in the list.
    auto* restored = static_cast<CPartObject*>(doc->m_windowObjects[10].GetTail());
    EXPECT_EQ(restored->m_description, "before");
}

TEST_F(ObjectSheetTest, CancelLeavesThePartAndTheProjectAlone) {
    for (BYTE type : {hmi::kBitLamp, hmi::kMultiStateSwitch, hmi::kNumericInput, hmi::kAlarmDisplay,
                      hmi::kDirectWindow, hmi::kEventDisplay}) {
        SCOPED_TRACE(int(type));
        CPartObject& part = AddPart(type);
        part.m_addrDevice[0] = 77;  // a device the PLC type lacks: the page moves to the first one
        part.m_addrWords[0] = 9;
        part.m_paramA = 0;
        part.m_windowNo = 1500;
        // The snapshot is taken after the unusual values are set. Device 77 is moved by the page
        // while it loads, so comparing the stored bytes shows that such a correction stays in the
        // page when the user cancels.
        const std::vector<BYTE> before = Record(part);
        doc->SetModifiedFlag(FALSE);
        UiScript ui;
        // The caption is a temporary string whose characters last until the end of this whole
        // statement, which is long enough for the Dialog call.
        ui.Dialog((hmi::PartName(type) + " Object's Attributes").GetString())
            .Type(IDC_SCRIPT_DESCRIPTION, "changed")
            .Choose(IDC_SCRIPT_READ_DEVICE, 1)
            .Cancel();
        EXPECT_EQ(hmi::EditPartProperties(*doc, 10, part), IDCANCEL);
        ui.Verify();
        EXPECT_EQ(Record(part), before);
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(ObjectSheetTest, LabelTabTitlesFollowThePartType) {
    const std::pair<BYTE, const char*> cases[] = {
        {hmi::kText, "Text"}, {hmi::kAsciiDisplay, " Font"}, {hmi::kTrendDisplay, "Trend"},
        {hmi::kXYPlot, "Plot"}, {hmi::kWordLamp, "Label"},
    };
    for (auto [type, title] : cases) {
        // The title id is global and must be set before the sheet is constructed, because the
        // pages take their captions from it then.
        g_partSheet.m_labelTitleId = hmi::LabelTitleIdFor(type);
        CObjPartsPrty sheet("x");
        EXPECT_EQ(sheet.m_textPage.GetCaption(), title);
        // Both pages get the same title whichever of them the type shows. A trend display, for
        // example, shows the trend page and not the text page.
        EXPECT_EQ(sheet.m_trendPage.GetCaption(), title);
    }
}

}  // namespace

namespace {

TEST_F(ObjectSheetTest, DrawingSheetWritesStyleAndKeepsARectangleThatWouldLeave) {
    auto* rect = new CDrawObject;
    rect->m_type = hmi::kRectangle;
    // The edges are inclusive, so this is 109 - 10 + 1 = 100 pixels wide and 69 - 20 + 1 = 50
    // high, the sizes the profile page shows below.
    rect->m_rect = CRect(10, 20, 109, 69);
    rect->m_fillColor = 5;
    doc->m_windowObjects[10].AddTail(rect);
    doc->SetModifiedFlag(FALSE);
    UiScript ui;
    ui.Dialog("Rectangle Object's Attributes").Ok();
    // OK without an edit leaves the rectangle in place but still marks the project as modified.
    ASSERT_EQ(hmi::EditDrawingProperties(*doc, 10, *rect), IDOK);
    ui.Verify();
    EXPECT_EQ(rect->m_rect, CRect(10, 20, 109, 69));
    EXPECT_TRUE(doc->IsModified());

    // From here the test uses the load and store functions directly, without a dialog: load the
    // pages from the object, change their fields, then write them back.
    const hmi::SheetGeometry geometry = hmi::GeometryOf(*doc, 10);
    CSetObjectProfile profile;
    hmi::LoadProfilePage(profile, *rect, geometry);
    EXPECT_EQ(profile.m_nWidth, 100);
    EXPECT_EQ(profile.m_nHeight, 50);
    EXPECT_EQ(profile.m_nMaxX, 639);
    CSetObjectStyle style;
    hmi::LoadStylePage(style, *rect);
    style.m_nFillColor = 77;
    // The move is refused as a whole and the old rectangle stays, not one pushed back to the edge.
    // The fill colour is still written, since style and profile are stored separately.
    profile.m_nX = 600;  // 600 + 100 leaves the 640-pixel window
    hmi::StoreStylePage(style, *rect);
    hmi::ApplyDrawingProfile(profile, *rect, geometry);
    EXPECT_EQ(rect->m_rect, CRect(10, 20, 109, 69));
    EXPECT_EQ(rect->m_fillColor, 77);
    // From 500 a width of 100 ends at pixel 599, inside the last one at 639, so now the move is
    // made and the pin is stored with it. The width is still the one loaded earlier.
    profile.m_nX = 500;
    profile.m_bPinned = 1;
    hmi::ApplyDrawingProfile(profile, *rect, geometry);
    EXPECT_EQ(rect->m_rect, CRect(500, 20, 599, 69));
    EXPECT_EQ(rect->m_pinned, 1u);
}

TEST_F(ObjectSheetTest, CancelledDrawingSheetChangesNothing) {
    auto* line = new CDrawObject;
    line->m_type = hmi::kLine;
    // Left and right are equal, so the line is vertical and CRect gives it a width of 0; OK must
    // not treat that as an empty object and move it.
    line->m_rect = CRect(30, 10, 30, 90);
    doc->m_windowObjects[10].AddTail(line);
    doc->SetModifiedFlag(FALSE);
    UiScript ui;
    ui.Dialog("Line Object's Attributes").Ok();
    ASSERT_EQ(hmi::EditDrawingProperties(*doc, 10, *line), IDOK);
    EXPECT_EQ(line->m_rect, CRect(30, 10, 30, 90));  // a straight line keeps its place
    // The snapshot is taken after the first OK, so whatever that OK stored is not mistaken for a
    // change made by Cancel.
    const std::vector<BYTE> before = objtest::Store(*line, 10);
    ui.Dialog("Line Object's Attributes").Cancel();
    ASSERT_EQ(hmi::EditDrawingProperties(*doc, 10, *line), IDCANCEL);
    ui.Verify();
    // Comparing the stored bytes covers the fields the object saves, not just its rectangle.
    EXPECT_EQ(objtest::Store(*line, 10), before);
}

}  // namespace
