/*
 * Holds the constructors of several sheet pages and the transfer of the label page's data between
 * part and page. Load takes a snapshot of the text attributes of all states in the current
 * language, and Store writes them back state by state, replacing the typed text with a generated
 * mask for numeric and ASCII parts. Both also use g_context, which supplies the language and state
 * and keeps the text tracking option.
 */
#include "editor/sheets/objectpages.h"

#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"

using namespace hmi;

CSetObjectStyle::CSetObjectStyle() : CObjectPage(IDD_OBJ_STYLE) {}
CSetObjectTrendDisplay::CSetObjectTrendDisplay() : CObjectPage(IDD_OBJ_TREND_DISPLAY) {}
CSetObjectEventDisplay::CSetObjectEventDisplay() : CObjectPage(IDD_OBJ_EVENT_DISPLAY) {}
// The title id is read during construction, so it must be in g_partSheet before a sheet holding
// this page or the label page is created.
CSetObjectTrend::CSetObjectTrend() : CObjectPage(IDD_OBJ_TREND, UINT(g_partSheet.m_labelTitleId)) {}
CSetObjectText::CSetObjectText() : CObjectPage(IDD_OBJ_TEXT, UINT(g_partSheet.m_labelTitleId)) {
    m_textColors.fill(211);
    m_fontSizes.fill(g_context.m_currentFontSize);
}
CSetObjectBarGraph::CSetObjectBarGraph() : CObjectPage(IDD_OBJ_BAR_GRAPH) {}
CSetObjectMeterDisplay::CSetObjectMeterDisplay() : CObjectPage(IDD_OBJ_METER_DISPLAY) {}

void CSetObjectText::Load(CPartObject& part, const PageContext& context) {
    CSetObjectText& page = *this;
    const SheetGeometry& geometry = context.geometry;
    page.m_nType = part.m_type;
    page.m_nCurrentState = g_context.m_currentState;
    // While the binding is set, a state's text could be that of the bound label instead of the
    // part's own, so it is switched off for the loop and restored before m_bUseLabelLib is read.
    const DWORD usesLabel = part.m_usesLabel;
    part.m_usesLabel = 0;
    // Reads all 32 slots whatever the part's state count is, so states added later in the sheet
    // already have values here.
    for (int s = 0; s < CSetObjectText::kStates; ++s) {
        const size_t i = size_t(s);
        page.m_textColors[i] = part.GetTextColor(s);
        page.m_fontSizes[i] = part.GetFontSize(s);
        page.m_aligns[i] = part.GetTextAlign(s);
        page.m_bolds[i] = part.GetBold(s);
        page.m_italics[i] = part.GetItalic(s);
        page.m_texts[i] = part.GetStateText(s, g_context.m_currentLanguage);
    }
    part.m_usesLabel = usesLabel;
    page.m_bShowLabel = part.m_hasText;
    page.m_bUseLabelLib = int(part.m_usesLabel);
    page.m_strLabelName = part.m_labelName;
    page.m_bTracking = g_context.m_sameTextPos;
    page.m_rcWindow = geometry.extent;
    page.m_rcObject = part.GetZoomedRect();
    page.m_bPinned = int(part.m_pinned);
}

void CSetObjectText::Store(CPartObject& part, const PageContext& context) const {
    const CSetObjectText& page = *this;
    const SheetGeometry& geometry = context.geometry;
    const int language = g_context.m_currentLanguage;
    switch (part.m_type) {
    // These types have no label page in their sheets, so their stored texts and colours are left
    // as they are.
    case kBarGraph: case kTrendDisplay: case kMeterDisplay: case kEventDisplay: case kXYPlot: break;
    default:
        for (int s = 0; s < part.m_stateCount && s < CSetObjectText::kStates; ++s) {
            const size_t i = size_t(s);
            const BYTE size = page.m_fontSizes[i];
            if (part.m_type == kText) {
                // A text part must not end up blank, so an empty state gets the word "Text".
                part.SetStateText(page.m_texts[i].IsEmpty() ? CString("Text") : page.m_texts[i], size, s, language,
                                  geometry.extent, FALSE);
            } else if (part.m_type == kNumericInput || part.m_type == kNumericDisplay) {
                // The mask is built from the part as it stands, so new format and digit settings
                // have to be stored in the part before this runs.
                part.SetStateText(part.GetNumericMask(), size, s, language, geometry.extent, FALSE);
            } else if (part.m_type == kAsciiInput || part.m_type == kAsciiDisplay) {
                part.SetStateText(part.GetAsciiMask(), size, s, language, geometry.extent, FALSE);
            } else {
                part.SetStateText(page.m_texts[i], size, s, language, geometry.extent, FALSE);
            }
            part.SetTextColor(page.m_textColors[i], s);
            part.SetTextAlign(page.m_aligns[i], s, language);
            part.SetBold(page.m_bolds[i], s);
            part.SetItalic(page.m_italics[i], s);
        }
    }
    if (page.m_bUseLabelLib) {
        part.m_usesLabel = 1;
        // A bound label always turns the text on; the show choice counts only without a binding.
        part.m_hasText = 1;
    } else {
        part.m_usesLabel = 0;
        part.m_hasText = BYTE(page.m_bShowLabel);
    }
    part.m_labelName = page.m_strLabelName;
    // Tracking is an editor-wide option, so it goes to the context and not into the part.
    g_context.m_sameTextPos = page.m_bTracking;
}

