/*
 * Colours the macro source while it is edited and ties it to the call composer. Text carries the
 * protected effect, so OnProtected hears of an edit first and records its kind and range; OnChange
 * then recolours the lines concerned, or everything after an unknown edit. The colouring pass also
 * respells keywords and turns a blank-enclosed Insert into a placeholder, leaving m_insertPending
 * set for ShowApiButton to start the composer. m_busy and m_composing keep the handlers from
 * reacting to changes the control makes itself.
 */
#include "editor/macro/macroeditctrl.h"

#include <cstdlib>

#include "editor/macro/plcapidialog.h"
#include "platform/ui/styles.h"

namespace {

// The keyword list as given: canonical spellings between blanks.
constexpr const char* kMacroKeywords =
    "Exit Macro_Command bool short int char float void  Exit For To Down Step Next Return If Then Else Insert Break "
    "Continue Select Case Set Sub End While Wend And Not Or Xor True False ";
constexpr const char* kInsertWord = "Insert";
constexpr long kPlaceholderLength = 8;  // blank, Insert, blank
constexpr int kTabStops = 32;
constexpr long kTabStep = 288;  // twips: 0.2 inch

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsAsciiDigit(c); }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// End of the number that starts at i, as far as a decimal floating-point
// conversion reads: digits, a point and digits, an exponent with digits.
int ScanNumber(const CString& text, int i) {
    const int n = text.GetLength();
    while (i < n && IsAsciiDigit(text[i])) ++i;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsAsciiDigit(text[i])) ++i;
    }
    // An exponent counts only with digits behind it: 1.5e+3 is one number, while 12End stops after
    // 12 and leaves End to be read as a keyword.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        int k = i + 1;
        if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
        if (k < n && IsAsciiDigit(text[k])) {
            while (k < n && IsAsciiDigit(text[k])) ++k;
            i = k;
        }
    }
    return i;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMacroEditCtrl, CRichEditCtrl)
ON_NOTIFY_REFLECT(EN_PROTECTED, OnProtected)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_NOTIFY_REFLECT(EN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

CMacroEditCtrl::CMacroEditCtrl() = default;

CMacroEditCtrl::~CMacroEditCtrl() {
    if (m_apiButton) m_apiButton->DestroyWindow();
}

// m_caseSensitive must be set before AddKeywords, which derives the search copy from it.
// m_knownLength is the baseline RelocateCalls measures the next change against.
void CMacroEditCtrl::Initialize() {
    SetDefaultFormat();
    m_caseSensitive = 0;
    m_stringDelimiters = "\"";
    AddKeywords(kMacroKeywords);
    m_apiButton.reset();
    m_insertPending = 0;
    m_editingCall = 0;
    m_insertPos = -1;
    m_knownLength = GetTextLength();
}

void CMacroEditCtrl::SetDefaultFormat() {
    PARAFORMAT pf;
    pf.dwMask = PFM_TABSTOPS;
    pf.cTabCount = kTabStops;
    for (int i = 0; i < kTabStops; ++i) pf.rgxTabs[i] = kTabStep * (i + 1);
    SetParaFormat(pf);
    CHARFORMAT cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD | CFM_PROTECTED | CFM_COLOR;
    cf.dwEffects = CFE_PROTECTED;
    cf.yHeight = 200;
    cf.bCharSet = 238;
    cf.crTextColor = kPlainFormat.color;
    std::snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", "Courier New");
    SetDefaultCharFormat(cf);
    SetEventMask(ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED);
}

// m_keywordsMatch differs from m_keywords in case alone, so an index found in one is valid in the
// other. A lookup wants a blank on both sides of a word, so added text should end with a blank.
void CMacroEditCtrl::AddKeywords(const CString& text) {
    m_keywords += text;
    m_keywordsMatch = m_keywords;
    if (m_caseSensitive == 0) m_keywordsMatch.MakeLower();
}

void CMacroEditCtrl::SetPlcTypes(const CPLCTypeLIB* lib, int plcTypeIndex, int auxTypeIndex) {
    m_plcTypes = lib;
    m_plcTypeIndex = plcTypeIndex;
    m_auxTypeIndex = auxTypeIndex;
}

// The colouring pass and the composer both change text through here, so neither can while
// m_caseSensitive is set or m_autoReplace is not 1.
void CMacroEditCtrl::InsertText(long start, long end, const CString& text) {
    if (m_caseSensitive != 0 || m_autoReplace != 1) return;
    SetSel(start, end);
    ReplaceSel(text);
}

// Widens the range to whole lines. No token crosses a line break, as an open string ends there
// too, so a line can be coloured without its neighbours.
void CMacroEditCtrl::ColorizeLines(long from, long to) {
    const long first = LineIndex(LineFromChar(from));
    const int last = LineFromChar(to);
    long end = LineIndex(last) + LineLength(LineIndex(last));
    if (end > GetTextLength()) end = GetTextLength();
    ColorizeRange(first < 0 ? 0 : first, end);
}

void CMacroEditCtrl::ColorizeAll() { ColorizeRange(0, GetTextLength()); }

void CMacroEditCtrl::ColorizeRange(long start, long end) {
    if (start >= end) return;
    // Replacing and formatting below move the selection and raise notifications. m_busy makes
    // OnChange, OnSelChange and the composer check in OnProtected ignore them, which prevents
    // recursion.
    m_busy = 1;
    long selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    HideSelection(TRUE, FALSE);
    // Closing steps that run however the pass ends.
    struct Restore {
        CMacroEditCtrl& ctrl;
        long a, b;
        ~Restore() {
            ctrl.SetSel(a, b);
            ctrl.HideSelection(FALSE, FALSE);
            ctrl.m_busy = 0;
        }
    } restore{*this, selStart, selEnd};

    CString text;
    GetTextRange(int(start), int(end), text);
    const int n = text.GetLength();
    long shift = 0;        // how far the control's text moved against the buffer
    long plainStart = start;  // control position where the plain run began
    // text is a snapshot, so i and j index the buffer while the control may shrink under it.
    // Adding start and shift turns a buffer index into a control position.
    int i = 0;
    while (i < n) {
        const char c = text[i];
        const TextFormat* format = nullptr;
        int j = i;
        if (m_stringDelimiters.Find(c) >= 0) {
            j = i + 1;
            while (j < n && text[j] != c && !IsLineBreak(text[j])) ++j;
            if (j < n && text[j] == c) ++j;
            format = &m_stringFormat;
        } else if (IsAsciiDigit(c)) {
            j = ScanNumber(text, i);
            format = &m_numberFormat;
        } else if (IsWordStart(c)) {
            j = i + 1;
            while (j < n && IsWordChar(text[j])) ++j;
            CString word = text.Mid(i, j - i);
            CString match = word;
            if (m_caseSensitive == 0) match.MakeLower();
            const int at = m_keywordsMatch.Find(" " + match + " ");
            if (at < 0) {
                i = j;  // no keyword: the word stays in the plain run
                continue;
            }
            const CString spelling = m_keywords.Mid(at + 1, word.GetLength());
            const long p = start + i + shift;
            if (spelling != word) InsertText(p, p + word.GetLength(), spelling);
            long moved = 0;
            if (HandleInsertKeyword(p, spelling, moved)) {
                // The word became the placeholder (or went): plain text.
                if (moved != 0 && p - 1 < plainStart) plainStart = p - 1;
                // With moved at -8 the blank behind the word is gone as well, so reading resumes
                // at j + 1. That index then maps to p - 1, where the removed stretch began.
                shift += moved;
                i = moved != 0 ? j + 1 : j;
                continue;
            }
            format = &m_keywordFormat;
        } else {
            ++i;
            continue;
        }
        SetRangeFormat(plainStart, start + i + shift, kPlainFormat);
        SetRangeFormat(start + i + shift, start + j + shift, *format);
        plainStart = start + j + shift;
        i = j;
    }
    SetRangeFormat(plainStart, start + n + shift, kPlainFormat);
}

void CMacroEditCtrl::SetRangeFormat(long start, long end, const TextFormat& format) {
    if (start >= end) return;
    SetSel(start, end);
    CHARFORMAT cf;
    const DWORD same = GetSelectionCharFormat(cf);
    if ((same & CFM_COLOR) && (same & CFM_BOLD) && (same & CFM_PROTECTED) && !(cf.dwEffects & CFE_AUTOCOLOR) &&
        cf.crTextColor == format.color && ((cf.dwEffects & CFE_BOLD) != 0) == format.bold &&
        (cf.dwEffects & CFE_PROTECTED))
        return;
    // Every character carries the protected effect, text set as a whole
    // included, so each edit is announced first.
    CHARFORMAT set;
    set.dwMask = CFM_COLOR | CFM_BOLD | CFM_PROTECTED;
    set.dwEffects = CFE_PROTECTED | (format.bold ? CFE_BOLD : 0);
    set.crTextColor = format.color;
    SetSelectionCharFormat(set);
}

// In "x Insert y" the word starts at p = 2, the range read is [1, 9) and m_insertPos becomes 1.
// With no call being edited, eight blanks go in and moved is 0; otherwise the stretch is deleted
// and moved is -8.
bool CMacroEditCtrl::HandleInsertKeyword(long p, const CString& keyword, long& moved) {
    moved = 0;
    if (keyword.CompareNoCase(kInsertWord) != 0) {
        m_insertPending = 0;  // a later keyword cancels a pending composer run
        return false;
    }
    // Only the word between two blanks is the request: the blanks are
    // replaced with it, and a line break next to it must stay.
    CString around;
    if (p < 1 || GetTextRange(int(p - 1), int(p - 1 + kPlaceholderLength), around) != kPlaceholderLength ||
        around[0] != ' ' || around[int(kPlaceholderLength) - 1] != ' ')
        return false;
    CString replacement;
    if (m_editingCall == 0) {
        m_insertPending = 1;
        replacement = CString(' ', int(kPlaceholderLength));
    }
    m_editingCall = 0;
    m_insertPos = p - 1;
    InsertText(p - 1, p - 1 + kPlaceholderLength, replacement);
    moved = replacement.GetLength() - kPlaceholderLength;
    return true;
}

void CMacroEditCtrl::OnProtected(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* ep = reinterpret_cast<const ENPROTECTED*>(pNMHDR);
    *pResult = 0;
    switch (ep->msg) {
    case WM_CUT:
        m_lastAction = kCut;
        break;
    case EM_REPLACESEL:
    case WM_CHAR:
        m_lastAction = kTyped;
        break;
    case WM_KEYDOWN:
        if (ep->wParam == VK_DELETE) m_lastAction = kDelete;
        else if (ep->wParam != VK_BACK) m_lastAction = kUnknown;
        break;
    case WM_PASTE:
        // A cut still recorded here has not been finished by OnChange, which resets the action, so
        // cut and paste belong to one move of text.
        m_lastAction = m_lastAction == kCut ? kPasteAfterCut : kPaste;
        break;
    case EM_SETCHARFORMAT:
        break;
    default:
        m_lastAction = kUnknown;
        break;
    }
    // The user's edits inside an inserted call reopen the composer on it
    // instead of changing the call's text.
    const bool userEdit = ep->msg == WM_KEYDOWN || ep->msg == WM_CUT || ep->msg == WM_PASTE;
    if (userEdit && !m_busy && !m_composing && CheckCaretInApiCall(ep->msg == WM_KEYDOWN && ep->wParam == VK_DELETE)) {
        *pResult = 1;
        return;
    }
    // For a move the range of the cut is kept, because OnChange needs it to find the line the text
    // was taken from.
    if (ep->msg != EM_SETCHARFORMAT && m_lastAction != kPasteAfterCut) {
        m_changeStart = ep->chrg.cpMin;
        m_changeEnd = ep->chrg.cpMax;
    }
}

void CMacroEditCtrl::OnChange() {
    if (m_busy) return;
    long cpMin = 0, cpMax = 0;
    GetSel(cpMin, cpMax);
    if (m_lastAction == kPasteAfterCut && cpMin == cpMax) m_lastAction = kPaste;
    switch (m_lastAction) {
    case kNone:
    case kDelete:
    case kCut:
        ColorizeLines(cpMin, cpMax);
        break;
    case kTyped:
    case kPaste:
        ColorizeLines(m_changeStart, cpMax);
        break;
    case kPasteAfterCut:
        ColorizeLines(cpMin, cpMax);
        // The source line needs recolouring too. Moving [50, 60) down leaves the gap at 50, the
        // old start; moving it up to 10 puts ten characters in before it, so the gap now lies at
        // 60, the old end.
        if (cpMin > m_changeStart) ColorizeLines(m_changeStart, m_changeStart);
        else ColorizeLines(m_changeEnd, m_changeEnd);
        break;
    default:
        ColorizeAll();
        break;
    }
    ShowApiButton(m_insertPos, 1);
    if (m_relocate) RelocateCalls();
    m_knownLength = GetTextLength();
    SetReadOnly(FALSE);
    m_lastAction = kNone;
}

void CMacroEditCtrl::OnSelChange(NMHDR*, LRESULT*) {
    if (!m_busy && !m_composing) CheckCaretInApiCall(false);
}

void CMacroEditCtrl::RelocateCalls() {
    CString text;
    GetTextRange(0, int(GetTextLength()), text);
    // One difference serves every call, even those before the change that did not move, so
    // expected is merely a hint for choosing between equal texts. After five typed characters a
    // call at 40 is sought near 45.
    const long moved = GetTextLength() - m_knownLength;
    for (auto it = m_apiCalls.begin(); it != m_apiCalls.end();) {
        CPLCApiCall& call = **it;
        // Of the places that hold the call's text, the one nearest to where
        // the change moved it; a call whose text is gone is forgotten.
        const long expected = call.m_textStart + moved;
        long best = -1;
        for (int at = text.Find(call.m_callText); at >= 0; at = text.Find(call.m_callText, at + 1))
            if (best < 0 || std::labs(at - expected) < std::labs(best - expected)) best = at;
        if (call.m_callText.IsEmpty() || best < 0) {
            if (m_currentCall == &call) m_currentCall = nullptr;
            it = m_apiCalls.erase(it);
            continue;
        }
        call.m_textStart = best;
        call.m_textEnd = best + call.m_callText.GetLength();
        ++it;
    }
}

// The caret counts as inside between the call's characters: for [10, 40) that is 11 to 39. Typing
// at 10 goes before the call, but Delete there would take its first character, hence includeFirst.
bool CMacroEditCtrl::CheckCaretInApiCall(bool includeFirst) {
    long a = 0, caret = 0;
    GetSel(a, caret);
    for (const auto& call : m_apiCalls) {
        const long first = call->m_textStart + (includeFirst ? 0 : 1);
        if (caret < first || caret > call->m_textEnd - 1) continue;
        // RelocateCalls must not run while the composer rewrites this call: the old text would be
        // missing, the record erased and m_currentCall lost. CApiInsertButton sets the flag again
        // at the end.
        m_relocate = 0;
        m_currentCall = call.get();
        m_insertPending = 1;
        m_editingCall = 1;
        SetReadOnly(TRUE);
        ShowApiButton(call->m_textStart, 0);
        return true;
    }
    return false;
}

void CMacroEditCtrl::ShowApiButton(long position, int mode) {
    if (m_insertPending != 1 || m_composing) return;
    // Cleared before the run: the composer's own changes must not start it again.
    m_insertPending = 0;
    CWnd* parent = GetParent();
    CPoint at = PosFromChar(UINT(position < 0 ? 0 : position));
    ClientToScreen(&at);
    if (parent) parent->ScreenToClient(&at);
    const CRect rect(at.x, at.y, at.x + 100, at.y + 20);
    if (!m_apiButton) {
        m_apiButton = std::make_unique<CApiInsertButton>();
        // Created without WS_VISIBLE, the button merely hosts the composer: the direct OnLButtonUp
        // call below runs the modal dialog, so this method returns after the user has finished.
        m_apiButton->Create("Ok  Cancel", WS_CHILD, rect, parent, 1);
        m_apiButton->SetEditor(this);
    } else {
        m_apiButton->MoveWindow(&rect);
    }
    m_apiButton->SetMode(mode);
    m_composing = true;
    m_apiButton->OnLButtonUp(0, CPoint(0, 0));
    m_composing = false;
}

void CMacroEditCtrl::ClearApiCalls() {
    m_apiCalls.clear();
    m_insertPending = 0;
    m_editingCall = 0;
    m_currentCall = nullptr;
    // While the composer runs, the button is still executing OnLButtonUp and must not be destroyed
    // beneath it.
    if (m_apiButton && !m_composing) {
        m_apiButton->DestroyWindow();
        m_apiButton.reset();
    }
    if (IsWindow()) {
        SetReadOnly(FALSE);
        EnableWindow(TRUE);
    }
}
