/*
 * Builds the property sheets for drawings and parts and decides which pages, titles and captions
 * each type gets. A part sheet is constructed with its full set of pages and then narrowed:
 * PartPagesOf turns the part type into a set of page bits, and KeepPages removes the pages outside
 * it. PageAt links both steps, since one index stands for the page object and for its bit. The
 * pages share data through g_partSheet.
 */
#include "editor/sheets/objectsheets.h"

#include <array>

#include "editor/model/objecttypes.h"
#include "editor/sheets/sheetids.h"

using namespace hmi;

// A second name for the exchange record inside g_context, not a copy; a change through either is
// seen through both.
CSheetExchange& g_partSheet = g_context.m_sheetExchange;

CObjDrawsPrty::CObjDrawsPrty(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
    // Leaves out the Apply button of the sheet.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_stylePage);
    AddPage(&m_profilePage);
}

CObjPartsPrty::CObjPartsPrty(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The tabs appear in index order, and KeepPages does not change the order of those that
    // remain.
    for (int i = 0; i < kPageCount; ++i) AddPage(PageAt(i));
}

CObjectPage* CObjPartsPrty::PageAt(int index) {
    // The order must match the page constants of CObjPartsPrty, because PageBit and KeepPages use
    // the same numbers. A page placed elsewhere in this list would be kept or removed in place of
    // another.
    const std::array<CObjectPage*, kPageCount> pages = {
        &m_scriptPage,    &m_setBitPage,       &m_setWordPage,      &m_trendDisplayPage, &m_recipePage,
        &m_numericPage,   &m_functionKeyPage,  &m_movingShapePage,  &m_eventDisplayPage, &m_trendPage,
        &m_bitmapPage,    &m_shapePage,        &m_textPage,         &m_barGraphPage,     &m_meterDisplayPage,
        &m_profilePage,
    };
    return index >= 0 && index < kPageCount ? pages[size_t(index)] : nullptr;
}

// Removes pages by pointer and not by position, so the loop is not upset when the remaining tabs
// move up after a removal.
void CObjPartsPrty::KeepPages(PageSet pages) {
    for (int i = 0; i < kPageCount; ++i)
        if (!(pages & PageBit(i))) RemovePage(PageAt(i));
}

namespace hmi {

CString DrawingKindName(BYTE type) {
    switch (type) {
    case kLine: return "Line";
    case kRectangle: return "Rectangle";
    case kEllipse: return "Ellipse";
    case kArc: return "Arc";
    case kPolygon: return "Polygon";
    case kScale: return "Scale";
    default: return "Drawing";
    }
}

CString PartName(BYTE type) {
    switch (type) {
    case kText: return "Text";
    case kBitmap: return "Bitmap";
    case kBitLamp: return "Bit Lamp";
    case kWordLamp: return "Word Lamp";
    case kSetBit: return "Set Bit";
    case kSetWord: return "Set Word";
    case kToggleSwitch: return "Toggle Switch";
    case kMultiStateSwitch: return "Multistate Switch";
    case kNumericInput: return "Numeric Input Extend";
    case kNumericDisplay: return "Numeric Data";
    case kAsciiInput: return "ASCII Input Extend";
    case kAsciiDisplay: return "ASCII Data";
    case kFunctionKey: return "Function Key";
    case kMovingShape: return "Moving Shape";
    case kAnimation: return "Animation";
    case kIndirectWindow: return "Indirect Window";
    case kBarGraph: return "Bar Graph";
    case kAlarmDisplay: return "Alarm Display";
    case kTrendDisplay: return "Trend Display";
    case kShape: return "Shape";
    case kDirectWindow: return "Direct Window";
    case kMeterDisplay: return "Meter Display";
    case kAlarmBar: return "Alarm Bar";
    case kRecipeTransfer: return "Recipe Transfer";
    case kEventDisplay: return "Event Display";
    case kXYPlot: return "XY Plot";
    default: return "Part ";
    }
}

CString DrawingSheetCaption(BYTE type) { return DrawingKindName(type) + " Object's Attributes"; }

// A bit lamp gives "Create Bit Lamp Object" when new and "Bit Lamp Object's Attributes" when it
// already exists.
CString PartSheetCaption(BYTE type, bool newPart) {
    return newPart ? "Create " + PartName(type) + " Object" : PartName(type) + " Object's Attributes";
}

// The label and trend pages take their tab title from g_partSheet.m_labelTitleId when constructed,
// so the id for the type has to be worked out before the sheet is created. The four numeric and
// ASCII types get the font title because their text is a generated mask and only its look can be
// edited.
int LabelTitleIdFor(BYTE type) {
    switch (type) {
    case kText: return IDS_TITLE_TEXT;
    case kNumericInput: case kNumericDisplay: case kAsciiInput: case kAsciiDisplay: return IDS_TITLE_FONT;
    case kTrendDisplay: return IDS_TITLE_TREND;
    case kXYPlot: return IDS_TITLE_PLOT;
    default: return IDS_TITLE_LABEL;
    }
}

// An unknown type returns no value, which differs from an empty set: the caller can tell that
// there is no sheet for it.
std::optional<CObjPartsPrty::PageSet> PartPagesOf(BYTE type, bool newPart) {
    using P = CObjPartsPrty;
    const P::PageSet general = PageBit(P::kScriptPage), shape = PageBit(P::kShapePage),
                     label = PageBit(P::kTextPage);
    P::PageSet pages;
    // Types without a profile page clear this flag in their case; the decision is applied once
    // after the switch.
    bool profile = true;
    switch (type) {
    case kText: pages = label; break;
    case kBitmap: pages = PageBit(P::kBitmapPage); break;
    case kBitLamp: case kWordLamp: case kToggleSwitch: case kMultiStateSwitch: case kAnimation:
        pages = general | shape | label;
        break;
    case kSetBit: pages = PageBit(P::kSetBitPage) | shape | label; break;
    case kSetWord: pages = PageBit(P::kSetWordPage) | shape | label; break;
    // Input parts also get the shape page. The matching display parts do not, in line with the
    // new-part defaults, which give them no shape library.
    case kNumericInput: pages = general | PageBit(P::kNumericPage) | shape | label; break;
    case kNumericDisplay: pages = general | PageBit(P::kNumericPage) | label; break;
    // The comma joins two assignments: the page set is stored first, then the profile flag is
    // cleared.
    case kAsciiInput: pages = general | shape | label, profile = false; break;
    case kAsciiDisplay: pages = general | label, profile = false; break;
    case kFunctionKey: pages = PageBit(P::kFunctionKeyPage) | shape | label; break;
    // Has a general page of its own, so the common one is left out; set bit, set word, function
    // key and recipe parts are handled the same way.
    case kMovingShape: pages = PageBit(P::kMovingShapePage) | shape | label; break;
    case kIndirectWindow: case kDirectWindow: pages = general; break;
    // No label page here, nor for trend, XY plot, meter and event displays; CSetObjectText::Store
    // skips the state texts of the same five types.
    case kBarGraph: pages = general | shape | PageBit(P::kBarGraphPage); break;
    case kAlarmDisplay: case kAlarmBar: pages = general, profile = false; break;
    case kTrendDisplay: case kXYPlot: pages = PageBit(P::kTrendDisplayPage) | PageBit(P::kTrendPage); break;
    case kShape: pages = shape; break;
    case kMeterDisplay: pages = general | PageBit(P::kMeterDisplayPage); break;
    case kRecipeTransfer: pages = PageBit(P::kRecipePage) | shape | label; break;
    case kEventDisplay: pages = general | PageBit(P::kEventDisplayPage), profile = false; break;
    default: return std::nullopt;
    }
    // The profile page is offered only for a part that already exists: a placed bit lamp shows
    // general, shape, label and profile, a new one just the first three.
    if (profile && !newPart) pages |= PageBit(P::kProfilePage);
    return pages;
}

}  // namespace hmi
