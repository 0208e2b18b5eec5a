/*
 * Edits a part's label, with text, colour, font size, alignment, bold and italic kept per state in
 * arrays that Load fills and Store writes back. The controls show one state at a time,
 * m_nCurrentState: ShowState fills them from the arrays, and the handlers write changes back. The
 * text edit may instead show a label from the document's library or the mask of a numeric or ASCII
 * part, and m_bUseLabelLib and IsMaskType keep such text out of the part's own texts. The state
 * count and mask come from g_partSheet, the language from g_context.
 */
#include "editor/sheets/labelpage.h"

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"
#include "editor/ui/labelmanagersheet.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectText, CObjectPage)
ON_CBN_SELCHANGE(IDC_LABEL_STATE, OnState)
ON_BN_CLICKED(IDC_LABEL_ARROW, OnColorArrow)
ON_CBN_SELCHANGE(IDC_LABEL_FONT, OnFont)
ON_CBN_SELCHANGE(IDC_LABEL_ALIGN, OnAlign)
ON_BN_CLICKED(IDC_LABEL_BOLD, OnBold)
ON_BN_CLICKED(IDC_LABEL_ITALIC, OnItalic)
ON_EN_CHANGE(IDC_LABEL_CONTENT, OnContentChange)
ON_EN_KILLFOCUS(IDC_LABEL_CONTENT, OnContentKillFocus)
ON_BN_CLICKED(IDC_LABEL_USE_LABEL, OnUseLabel)
ON_BN_CLICKED(IDC_LABEL_USE_LIBRARY, OnUseLabelLib)
ON_CBN_SELCHANGE(IDC_LABEL_INDEX, OnLabelIndex)
ON_BN_CLICKED(IDC_LABEL_LIBRARY, OnLabelLibrary)
ON_BN_CLICKED(IDC_LABEL_DUPLICATE, OnDuplicate)
END_MESSAGE_MAP()

CSetObjectText::CSetObjectText() : CObjectPage(IDD_OBJ_TEXT, UINT(g_partSheet.m_labelTitleId)) {
    m_textColors.fill(211);
    m_fontSizes.fill(g_context.m_currentFontSize);
}

void CSetObjectText::Load(CPartObject& part, const PageContext& context) {
    m_nType = part.m_type;
    m_nCurrentState = g_context.m_currentState;
    const DWORD usesLabel = part.m_usesLabel;
    // The flag is 0 while the state values are read, so the getters see a part without a library
    // label. It is put back after the loop, before m_bUseLabelLib is taken from it; leaving the
    // function in between would change the part.
    part.m_usesLabel = 0;
    // Reads the full array, even past the part's state count, so that a state added later has
    // values to show.
    for (int s = 0; s < kStates; ++s) {
        const size_t i = size_t(s);
        m_textColors[i] = part.GetTextColor(s);
        m_fontSizes[i] = part.GetFontSize(s);
        m_aligns[i] = part.GetTextAlign(s);
        m_bolds[i] = part.GetBold(s);
        m_italics[i] = part.GetItalic(s);
        m_texts[i] = part.GetStateText(s, g_context.m_currentLanguage);
    }
    part.m_usesLabel = usesLabel;
    m_bShowLabel = part.m_hasText;
    m_bUseLabelLib = int(part.m_usesLabel);
    m_strLabelName = part.m_labelName;
    m_bTracking = g_context.m_sameTextPos;
    m_rcWindow = context.geometry.extent;
    m_rcObject = part.GetZoomedRect();
    m_bPinned = int(part.m_pinned);
}

void CSetObjectText::Store(CPartObject& part, const PageContext& context) const {
    const CRect& extent = context.geometry.extent;
    const int language = g_context.m_currentLanguage;
    switch (part.m_type) {
    // These types get no per-state text or attributes from this page. An event display, for one,
    // has its three colours stored through SetTextColor by its own page, and the loop below could
    // overwrite them.
    case kBarGraph: case kTrendDisplay: case kMeterDisplay: case kEventDisplay: case kXYPlot: break;
    default:
        for (int s = 0; s < part.m_stateCount && s < kStates; ++s) {
            const size_t i = size_t(s);
            const BYTE size = m_fontSizes[i];
            // A text part with an empty text is stored as "Text".
            if (part.m_type == kText) {
                part.SetStateText(m_texts[i].IsEmpty() ? CString("Text") : m_texts[i], size, s, language, extent,
                                  FALSE);
            } else if (part.m_type == kNumericInput || part.m_type == kNumericDisplay) {
                // The mask comes from the part itself, not from m_texts, because KeepContent does
                // not collect text for mask types.
                part.SetStateText(part.GetNumericMask(), size, s, language, extent, FALSE);
            } else if (part.m_type == kAsciiInput || part.m_type == kAsciiDisplay) {
                part.SetStateText(part.GetAsciiMask(), size, s, language, extent, FALSE);
            } else {
                part.SetStateText(m_texts[i], size, s, language, extent, FALSE);
            }
            part.SetTextColor(m_textColors[i], s);
            part.SetTextAlign(m_aligns[i], s, language);
            part.SetBold(m_bolds[i], s);
            part.SetItalic(m_italics[i], s);
        }
    }
    part.m_usesLabel = m_bUseLabelLib ? 1 : 0;
    // A library label counts as shown text although m_bShowLabel is 0 then, as the two check boxes
    // exclude each other.
    part.m_hasText = m_bUseLabelLib ? 1 : BYTE(m_bShowLabel);
    part.m_labelName = m_strLabelName;
    // Tracking is kept in the shared editor context, not in the part, so it carries over to the
    // next part opened.
    g_context.m_sameTextPos = m_bTracking;
}

// Relies on the numeric and ASCII types forming one unbroken run; a type inserted between them
// would be treated as a mask type.
bool CSetObjectText::IsMaskType() const { return m_nType >= kNumericInput && m_nType <= kAsciiDisplay; }
bool CSetObjectText::IsSingleState() const { return m_nType == kText || IsMaskType(); }

void CSetObjectText::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LABEL_CONTENT, m_strContent);
    DDX_Check(pDX, IDC_LABEL_TRACKING, m_bTracking);
}

// Adapts the page to the part type, then settles whether the library is in use. The state list and
// the controls' values follow in OnSetActive, through ShowState.
BOOL CSetObjectText::OnInitDialog() {
    CObjectPage::OnInitDialog();
    // Store sets m_hasText for a library label as well, so a reloaded part can have both flags on;
    // the library wins.
    if (m_bUseLabelLib) m_bShowLabel = 0;
    m_nCurrentState = BYTE(g_context.m_currentState < kStates ? g_context.m_currentState : 0);
    // The swatch asks for the colour through this function, so after a change of state a redraw is
    // enough to show the new one.
    m_swatch.Attach(*this, IDC_LABEL_SWATCH, IDC_LABEL_ARROW, [this] { return m_textColors[m_nCurrentState]; });
    // The stored font size is the index in this list, not the height: 2 stands for the entry 24.
    // Reordering the entries would change existing parts.
    for (LPCTSTR size : {"8", "16 ", "24 ", "32", "48", "64", "72", "96"}) Combo(IDC_LABEL_FONT).AddString(size);
    for (LPCTSTR align : {"Left", "Center", "Right"}) Combo(IDC_LABEL_ALIGN).AddString(align);
    ShowLabelIndex(m_bUseLabelLib != 0);
    if (m_nType == kText) {
        for (int id : {IDC_LABEL_STATE_LABEL, IDC_LABEL_STATE, IDC_LABEL_OPTION_GROUP, IDC_LABEL_USE_LABEL,
                       IDC_LABEL_TRACKING, IDC_LABEL_DUPLICATE})
            Show(id, false);
    } else if (IsMaskType()) {
        for (int id : {IDC_LABEL_STATE_LABEL, IDC_LABEL_STATE, IDC_LABEL_USE_LABEL, IDC_LABEL_INDEX_LABEL,
                       IDC_LABEL_INDEX, IDC_LABEL_OPTION_GROUP, IDC_LABEL_USE_LIBRARY, IDC_LABEL_TRACKING,
                       IDC_LABEL_LIBRARY, IDC_LABEL_DUPLICATE})
            Show(id, false);
        Enable(IDC_LABEL_CONTENT, false);
        m_bUseLabelLib = 0;
        // Numeric types give the same three indexes other meanings: 0 is "Left" for a text but the
        // right-adjust entry here.
        if (m_nType == kNumericInput || m_nType == kNumericDisplay) {
            CComboBox& align = Combo(IDC_LABEL_ALIGN);
            align.ResetContent();
            for (UINT id : {IDS_ALIGN_RIGHT_ADJUST, IDS_ALIGN_LEFT_ADJUST, IDS_ALIGN_LEADING_ZERO})
                align.AddString(ui::FindString(id));
        } else {
            Show(IDC_LABEL_ALIGN_LABEL, false);
            Show(IDC_LABEL_ALIGN, false);
        }
    }
    // May turn m_bUseLabelLib off when there are no labels, so the flag is tested only afterwards.
    FillLabelIndex();
    if (m_bUseLabelLib) {
        SetCheck(IDC_LABEL_USE_LIBRARY, true);
        EnableOwnText(false);
    }
    if (g_context.m_characterMode == 4) {
        Show(IDC_LABEL_BOLD, false);
        Show(IDC_LABEL_ITALIC, false);
    } else {
        SetCheck(IDC_LABEL_BOLD, m_bolds[m_nCurrentState] != 0);
        SetCheck(IDC_LABEL_ITALIC, m_italics[m_nCurrentState] != 0);
    }
    return TRUE;
}

// Rebuilds the state list on each activation, since the sheet's state count may differ from last
// time. If state 3 was shown and only two states remain, the page returns to state 0.
BOOL CSetObjectText::OnSetActive() {
    CComboBox& states = Combo(IDC_LABEL_STATE);
    states.EnableWindow(TRUE);
    states.ResetContent();
    for (int s = 0; s < g_partSheet.m_stateCount && s < kStates; ++s) states.AddString(CEditorContext::IntToString(s));
    if (m_nCurrentState >= states.GetCount()) m_nCurrentState = 0;
    ShowState();
    return CObjectPage::OnSetActive();
}

BOOL CSetObjectText::OnKillActive() {
    // If the base class refuses to leave the page, the text array stays untouched.
    if (!CObjectPage::OnKillActive()) return FALSE;
    KeepContent();
    return TRUE;
}

void CSetObjectText::KeepContent() {
    // With a library label or a mask, the edit shows text that is not the part's own, and copying
    // it would replace the own text.
    if (!m_bUseLabelLib && !IsMaskType()) m_texts[m_nCurrentState] = m_strContent;
}

CString CSetObjectText::LabelText() const {
    CString text;
    if (const CKDDoc* doc = Doc()) doc->GetLabelText(&text, m_strLabelName, g_context.m_currentLanguage, m_nCurrentState);
    return text;
}

// Puts text into the edit without it counting as typing. SetWindowText raises the change
// notification at once, and m_settingContent makes OnContentChange ignore it; otherwise that
// handler could check "use label" or reject the text.
void CSetObjectText::SetContent(const CString& text) {
    m_strContent = text;
    m_settingContent = true;
    GetDlgItem(IDC_LABEL_CONTENT)->SetWindowText(text);
    m_settingContent = false;
}

void CSetObjectText::ShowState() {
    if (IsSingleState()) {
        m_nCurrentState = 0;
    } else {
        Combo(IDC_LABEL_STATE).SetCurSel(m_nCurrentState);
        SetCheck(IDC_LABEL_USE_LABEL, m_bShowLabel != 0);
        SetCheck(IDC_LABEL_USE_LIBRARY, m_bUseLabelLib != 0);
    }
    const size_t s = m_nCurrentState;
    // An index outside the list is shown as the first entry, while the array keeps its value until
    // the user selects another.
    Combo(IDC_LABEL_FONT).SetCurSel(m_fontSizes[s] < 8 ? m_fontSizes[s] : 0);
    Combo(IDC_LABEL_ALIGN).SetCurSel(m_aligns[s] < 3 ? m_aligns[s] : 0);
    // A mask takes precedence over a library label, and that over the part's own text.
    if (IsMaskType()) SetContent(g_partSheet.m_maskText);
    else if (m_bUseLabelLib) SetContent(LabelText());
    else SetContent(m_texts[s]);
    // OnContentChange returns to this text when typing makes the label too large, so it must
    // belong to the state now shown.
    m_strLastGood = m_strContent;
    m_swatch.Redraw();
    SetCheck(IDC_LABEL_BOLD, m_bolds[s] != 0);
    SetCheck(IDC_LABEL_ITALIC, m_italics[s] != 0);
}

void CSetObjectText::FillLabelIndex() {
    CComboBox& index = Combo(IDC_LABEL_INDEX);
    index.ResetContent();
    const CKDDoc* doc = Doc();
    if (doc && !doc->m_labelList.IsEmpty()) {
        int selected = -1, n = 0;
        for (POSITION pos = doc->m_labelList.GetHeadPosition(); pos; ++n) {
            const auto* label = static_cast<const CLabelObject*>(doc->m_labelList.GetNext(pos));
            index.AddString(label->m_name);
            // Keeps the first match if names repeat. The count n follows the document's list and
            // serves as the combo index, so the combo must keep the order of insertion.
            if (selected < 0 && label->m_name == m_strLabelName) selected = n;
        }
        if (!IsMaskType()) Enable(IDC_LABEL_USE_LIBRARY, true);
        ShowLabelIndex(m_bUseLabelLib != 0);
        // An unknown name is replaced by the first label's, so that m_strLabelName agrees with the
        // selection shown.
        if (selected < 0) {
            selected = 0;
            index.GetLBText(0, m_strLabelName);
        }
        index.SetCurSel(selected);
        return;
    }
    if (m_bUseLabelLib) SetContent(CString());
    m_bUseLabelLib = 0;
    SetCheck(IDC_LABEL_USE_LIBRARY, false);
    Enable(IDC_LABEL_USE_LIBRARY, false);
    ShowLabelIndex(false);
}

void CSetObjectText::ShowLabelIndex(bool show) {
    Show(IDC_LABEL_INDEX_LABEL, show);
    Show(IDC_LABEL_INDEX, show);
}

void CSetObjectText::EnableOwnText(bool enable) {
    Enable(IDC_LABEL_CONTENT, enable && !IsMaskType());
    Enable(IDC_LABEL_DUPLICATE, enable);
}

// Measures the text with a temporary part of the same type, leaving the edited part alone. A
// pinned part is limited by its own rectangle, others by the window. One extra unit is allowed:
// bounds 100 wide accept a text 101 wide.
bool CSetObjectText::Fits(const CString& text, BYTE size) const {
    CPartObject scratch;
    scratch.m_type = m_nType;
    const CSize extent = scratch.GetTextExtent(text, size);
    const CRect& bounds = m_bPinned ? m_rcObject : m_rcWindow;
    return extent.cx <= bounds.Width() + 1 && extent.cy <= bounds.Height() + 1;
}

void CSetObjectText::OnState() {
    const int n = SelectionOf(IDC_LABEL_STATE);
    if (n < 0 || n >= kStates) return;
    UpdateData(TRUE);
    // Saves the text under the old state first; once m_nCurrentState changes, it would land in the
    // new state's slot.
    if (!m_bUseLabelLib) m_texts[m_nCurrentState] = m_strContent;
    m_nCurrentState = BYTE(n);
    ShowState();
}

void CSetObjectText::OnColorArrow() {
    g_context.ChooseColor(m_textColors[m_nCurrentState]);
    m_swatch.Redraw();
}

void CSetObjectText::OnFont() {
    const int n = SelectionOf(IDC_LABEL_FONT);
    if (n < 0) return;
    BYTE& size = m_fontSizes[m_nCurrentState];
    const BYTE previous = size;
    // The new size is stored only if the current text fits with it. Otherwise the combo goes back
    // to the previous entry.
    if (Fits(m_strContent, BYTE(n))) {
        size = BYTE(n);
        return;
    }
    AfxMessageBox(kTooBig);
    size = previous;
    Combo(IDC_LABEL_FONT).SetCurSel(previous);
}

void CSetObjectText::OnAlign() {
    const int n = SelectionOf(IDC_LABEL_ALIGN);
    if (n >= 0) m_aligns[m_nCurrentState] = BYTE(n);
}

void CSetObjectText::OnBold() {
    m_bolds[m_nCurrentState] = IsChecked(IDC_LABEL_BOLD);
}

void CSetObjectText::OnItalic() {
    m_italics[m_nCurrentState] = IsChecked(IDC_LABEL_ITALIC);
}

void CSetObjectText::OnContentChange() {
    if (m_settingContent || m_bUseLabelLib) return;
    GetDlgItem(IDC_LABEL_CONTENT)->GetWindowText(m_strContent);
    // The first typing into a part without a label checks "use label" for the user. m_bAutoShown
    // limits this to once, so that unchecking the box later is respected.
    if (!m_bAutoShown && !m_strContent.IsEmpty() && !m_bShowLabel) {
        m_bAutoShown = 1;
        m_bShowLabel = 1;
        SetCheck(IDC_LABEL_USE_LABEL, true);
    }
    if (!Fits(m_strContent, m_fontSizes[m_nCurrentState])) {
        AfxMessageBox(kTooBig);
        SetContent(m_strLastGood);
        return;
    }
    m_strLastGood = m_strContent;
}

void CSetObjectText::OnContentKillFocus() {
    UpdateData(TRUE);
    KeepContent();
}

void CSetObjectText::OnUseLabel() {
    m_bShowLabel = IsChecked(IDC_LABEL_USE_LABEL);
    // Unchecking only hides the label; its text stays. Checking goes on to leave the library and
    // bring back the own text from m_texts.
    if (!m_bShowLabel) return;
    m_bUseLabelLib = 0;
    SetCheck(IDC_LABEL_USE_LIBRARY, false);
    ShowLabelIndex(false);
    SetContent(m_texts[m_nCurrentState]);
    m_strLastGood = m_strContent;
    EnableOwnText(true);
}

void CSetObjectText::OnUseLabelLib() {
    m_bUseLabelLib = IsChecked(IDC_LABEL_USE_LIBRARY);
    ShowLabelIndex(m_bUseLabelLib != 0);
    if (m_bUseLabelLib) {
        UpdateData(TRUE);
        // Keeps the own text before SetContent replaces it in the edit; unchecking the library box
        // shows it again from here.
        m_texts[m_nCurrentState] = m_strContent;
        SetContent(LabelText());
        m_bShowLabel = 0;
        SetCheck(IDC_LABEL_USE_LABEL, false);
    } else {
        SetContent(m_texts[m_nCurrentState]);
        m_strLastGood = m_strContent;
    }
    EnableOwnText(!m_bUseLabelLib);
}

void CSetObjectText::OnLabelIndex() {
    const int n = SelectionOf(IDC_LABEL_INDEX);
    if (n < 0) return;
    Combo(IDC_LABEL_INDEX).GetLBText(n, m_strLabelName);
    SetContent(LabelText());
}

void CSetObjectText::OnLabelLibrary() {
    CLabelManagerSheet sheet("Label");
    if (sheet.DoModal() != IDOK) return;
    // The dialog may have changed the labels. The refill can also switch the library off, so the
    // flag is tested after it.
    FillLabelIndex();
    if (m_bUseLabelLib) SetContent(LabelText());
}

void CSetObjectText::OnDuplicate() {
    UpdateData(TRUE);
    if (m_bUseLabelLib) return;
    // Copies the text alone to each slot of the array, including states beyond the current count;
    // colours and fonts stay per state.
    m_texts.fill(m_strContent);
}
