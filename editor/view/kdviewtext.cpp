// The view's answers to the frame's selectors and small buttons: state,
// language, zoom and font size, font size up and down, text alignment, bold
// and italic, Change to State, Pinned, View > Size, and Escape. Each changes
// an editor-wide setting or the selected object's current state.
#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/view/kdview.h"
#include "editor/view/viewhost.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/styles.h"

using namespace hmi;
using hmi::view::Host;

namespace {

constexpr int kLargestFontSize = 7;
constexpr int kSingleByteMode = 4;

// The Change to State commands are not in state order.
int StateOfCommand(UINT id) {
    // State 0 has a command of its own, and the other states lie in two runs: kState1Command + 14
    // gives 15, kState16Command + 15 gives 31. An id outside these gives -1, which OnChangeToState
    // ignores.
    if (id == CKDView::kState0Command) return 0;
    if (id >= CKDView::kState1Command && id <= CKDView::kState1Command + 14) return int(id - CKDView::kState1Command) + 1;
    if (id >= CKDView::kState16Command && id <= CKDView::kState16Command + 15)
        return int(id - CKDView::kState16Command) + 16;
    return -1;
}

// The frame's selectors are reached through optional host hooks. Without the hook the caller's
// fallback stands, so callers pass the value now in force.
int SelectorEntry(UINT id, int fallback) { return Host().selectorEntry ? Host().selectorEntry(id) : fallback; }

void ShowSelectorEntry(UINT id, int index) {
    if (Host().showSelectorEntry) Host().showSelectorEntry(id, index);
}

// True if a byte lies above 126. The cast matters where char is signed: a byte such as 0x82 would
// otherwise be negative and fail the test.
bool HasWideCharacter(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (static_cast<unsigned char>(text[i]) > 126) return true;
    return false;
}

}  // namespace

// The inverse of StateOfCommand for states 0 to 31: 15 gives kState1Command + 14, 16 gives
// kState16Command itself.
UINT CKDView::ChangeToStateCommand(int state) {
    if (state == 0) return kState0Command;
    return state <= 15 ? kState1Command + UINT(state - 1) : kState16Command + UINT(state - 16);
}

// Gives the selected object only if it is the sole selection, has a non-empty selection rectangle
// and is of a type with a text font. The update handlers for font size, bold and italic build on
// this, so null means their command is disabled.
CBaseObject* CKDView::SingleTextSelection() const {
    CBaseObject* selected = GetSelectedObject();
    if (!selected || m_edit.m_bMultiSelect || SelectionDeviceRect().IsRectEmpty() || !HasTextFont(selected->m_type))
        return nullptr;
    return selected;
}

// Font size.

void CKDView::OnFontSizeSelected() {
    CBaseObject* selected = GetSelectedObject();
    // A suitable selected part takes the size from the selector. Otherwise the choice only sets
    // the editor-wide current size, which new parts start from.
    if (selected && !SelectionDeviceRect().IsRectEmpty() && selected->m_type > kFirstPartType &&
        selected->m_type != kBitmap)
        ChangeFontSize(0);
    else
        g_context.m_currentFontSize = BYTE(SelectorEntry(kFontSizeSelector, g_context.m_currentFontSize));
    FocusActiveView();
}

// Step 0 applies the selector's entry as it is; 1 or -1 moves on from that entry and shows the
// result. With the selector at 3, a step of 1 shows 4 and stores 4 in the object and as the
// current size.
void CKDView::ChangeFontSize(int step) {
    CBaseObject* selected = GetSelectedObject();
    if (!selected || !HasWindow()) return;
    int entry = SelectorEntry(kFontSizeSelector, selected->GetFontSize(g_context.m_currentState));
    if (step) {
        entry += step;
        ShowSelectorEntry(kFontSizeSelector, entry);
    }
    // An entry outside 0 to 7 changes neither the object nor the current size.
    if (entry < 0 || entry > kLargestFontSize) return;
    CClientDC dc(this);
    PrepareClientDC(&dc);
    CKDDoc* doc = GetDocument();
    // SetSelectedFontSize is given no window, so the document's current window is set to this
    // view's first.
    doc->m_currentWindow = m_edit.m_nWindow;
    m_edit.m_tracker.m_bTextMode = 0;
    doc->SetSelectedFontSize(BYTE(entry));
    g_context.m_currentFontSize = BYTE(entry);
    // The old tracker area is marked before the tracker is fitted again to the object or the
    // selection. The undo rectangle is stored after that, so that it holds the new tracker, and
    // then the new area is marked too.
    AddDirty(m_edit.m_tracker.m_rect);
    if (m_edit.m_bMultiSelect) SetTrackerToSelection(dc);
    else SetTrackerToObject(dc, selected);
    StoreUndoTrackerRect();
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

void CKDView::OnFontSizeUp() { ChangeFontSize(1); }
void CKDView::OnFontSizeDown() { ChangeFontSize(-1); }

void CKDView::OnUpdateFontSizeSelector(CCmdUI* pCmdUI) { pCmdUI->Enable(SingleTextSelection() != nullptr); }

// Enabled below size 7 only, so a step up stays within the range ChangeFontSize accepts.
void CKDView::OnUpdateFontSizeUp(CCmdUI* pCmdUI) {
    CBaseObject* text = SingleTextSelection();
    pCmdUI->Enable(text && text->GetFontSize(g_context.m_currentState) < kLargestFontSize);
}

// The last step down goes from 2 to 1; entry 0 can't be reached with this command.
void CKDView::OnUpdateFontSizeDown(CCmdUI* pCmdUI) {
    CBaseObject* text = SingleTextSelection();
    pCmdUI->Enable(text && text->GetFontSize(g_context.m_currentState) > 1);
}

// Text alignment, bold and italic.

void CKDView::OnTextAlign(UINT nID) {
    CKDDoc* doc = GetDocument();
    if (!HasWindow() || (!GetSelectedObject() && !m_edit.m_bMultiSelect)) return;
    doc->m_currentWindow = m_edit.m_nWindow;
    doc->AlignText(BYTE(nID - kTextAlignLeftCommand), m_edit.m_tracker.m_bTextMode ? 0 : 1, m_edit.m_bMultiSelect);
    if (m_edit.m_tracker.m_bTextMode) {
        // The selected text moved inside its object.
        const CRect text = TextRectOf(GetSelectedObject());
        // In text mode the tracker surrounds the text and not the object, so it has to move with
        // it. The old area is marked before SetRect, the new one below. An empty text rectangle
        // leaves the tracker where it was.
        CClientDC dc(this);
        PrepareClientDC(&dc);
        AddDirty(m_edit.m_tracker.m_rect);
        if (!text.IsRectEmpty()) m_edit.SetRect(&dc, text.left, text.top, text.right, text.bottom);
    }
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

void CKDView::OnUpdateTextAlign(CCmdUI* pCmdUI) {
    bool enabled = !SelectionDeviceRect().IsRectEmpty();
    CBaseObject* selected = GetSelectedObject();
    // A multiple selection is enabled whatever its types. A single numeric or ASCII display is
    // refused, the two input types are accepted outright, and the other types need a text font.
    if (enabled && !m_edit.m_bMultiSelect) {
        enabled = selected && selected->m_type != kNumericDisplay && selected->m_type != kAsciiDisplay &&
                  (selected->m_type == kNumericInput || selected->m_type == kAsciiInput ||
                   HasTextFont(selected->m_type));
    }
    pCmdUI->Enable(enabled);
    const UINT mode = pCmdUI->m_nID - kTextAlignLeftCommand;
    // The order of the conditions matters: selected may be null, but not when enabled is true for
    // a single selection. A multiple selection shows no check mark.
    pCmdUI->SetCheck(enabled && !m_edit.m_bMultiSelect && selected->GetTextAlign(g_context.m_currentState) == mode);
}

// Flips the style for the current state only; the object's other states keep theirs.
void CKDView::ToggleTextStyle(bool bold) {
    CBaseObject* selected = GetSelectedObject();
    if (!selected || !HasWindow()) return;
    const int s = g_context.m_currentState;
    if (bold) selected->SetBold(!selected->GetBold(s), s);
    else selected->SetItalic(!selected->GetItalic(s), s);
    // No undo step, but the project changed: it must be saved with it.
    GetDocument()->SetModifiedFlag(TRUE);
    GetDocument()->ChangedWithoutUndoStep(m_edit.m_nWindow);
    // Both areas are marked because in text mode the tracker may cover just the text, while the
    // whole object has to be redrawn.
    AddDirty(m_edit.m_tracker.m_rect);
    AddDirty(DeviceRectOf(selected->GetZoomedRect()));
    RepaintDirty();
}

void CKDView::OnTextBold() { ToggleTextStyle(true); }
void CKDView::OnTextItalic() { ToggleTextStyle(false); }

// Bold and italic are offered only if the text shown for the current state and language has a byte
// above 126, and not in single-byte mode.
bool CKDView::CanStyleText() const {
    if (g_context.m_characterMode == kSingleByteMode) return false;
    CBaseObject* text = SingleTextSelection();
    return text && HasWideCharacter(text->GetStateText(g_context.m_currentState, g_context.m_currentLanguage));
}

void CKDView::OnUpdateTextBold(CCmdUI* pCmdUI) {
    const bool enabled = CanStyleText();
    pCmdUI->Enable(enabled);
    // CanStyleText returns true only with a selected object, so the pointer is used without a test
    // of its own.
    pCmdUI->SetCheck(enabled && GetSelectedObject()->GetBold(g_context.m_currentState));
}

void CKDView::OnUpdateTextItalic(CCmdUI* pCmdUI) {
    const bool enabled = CanStyleText();
    pCmdUI->Enable(enabled);
    pCmdUI->SetCheck(enabled && GetSelectedObject()->GetItalic(g_context.m_currentState));
}

// State and language.

void CKDView::FollowStateOrLanguage() {
    CBaseObject* selected = GetSelectedObject();
    if (m_edit.m_tracker.m_bTextMode && selected && !m_edit.m_bMultiSelect) {
        const CRect text = TextRectOf(selected);
        CClientDC dc(this);
        PrepareClientDC(&dc);
        m_edit.SetRect(&dc, text.left, text.top, text.right, text.bottom);
    }
    SyncFontSizeSelector();
    Invalidate();
}

void CKDView::OnStateSelected() {
    int state = SelectorEntry(kStateSelector, g_context.m_currentState);
    // An entry out of range, such as -1, falls back to state 0, and the selector is set to match.
    // The check comes before the cast, which would turn -1 into 255.
    if (state < 0 || state >= CBaseObject::kStates) {
        state = 0;
        ShowSelectorEntry(kStateSelector, 0);
    }
    g_context.m_currentState = BYTE(state);
    FollowStateOrLanguage();
    FocusActiveView();
}

void CKDView::OnLanguageSelected() {
    int language = SelectorEntry(kLanguageSelector, g_context.m_currentLanguage);
    // Handled as for the state: an entry out of range becomes language 0 in both the selector and
    // the context.
    if (language < 0 || language >= CBaseObject::kLanguages) {
        language = 0;
        ShowSelectorEntry(kLanguageSelector, 0);
    }
    g_context.m_currentLanguage = BYTE(language);
    FollowStateOrLanguage();
    FocusActiveView();
}

void CKDView::OnChangeToState(UINT nID) {
    const int state = StateOfCommand(nID);
    // Choosing the state already shown does nothing, which spares a full repaint.
    if (state < 0 || state == g_context.m_currentState) return;
    g_context.m_currentState = BYTE(state);
    // The choice came from a command, so the state selector has to be told to follow.
    ShowSelectorEntry(kStateSelector, state);
    SyncFontSizeSelector();
    Invalidate();
}

void CKDView::OnUpdateChangeToState(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(StateOfCommand(pCmdUI->m_nID) == g_context.m_currentState);
}

// Zoom.

void CKDView::OnZoomSelected() {
    // Entries are one less than the zoom factor: entry 1 is zoom 2, and anything else is taken as
    // zoom 1 with the selector put back to 0.
    const int entry = SelectorEntry(kZoomSelector, Zoom() - 1);
    if (entry == 1) {
        SetZoom(2);
    } else {
        ShowSelectorEntry(kZoomSelector, 0);
        SetZoom(1);
    }
    FocusActiveView();
}

// Changes the zoom for the whole editor and drops the selection: the tracker rectangle was
// measured at the old scale, so it is emptied together with text mode and the multiple selection.
void CKDView::SetZoom(int zoom) {
    CKDDoc* doc = GetDocument();
    if (!HasWindow()) return;
    ShowSelectorEntry(kZoomSelector, zoom - 1);
    g_context.m_zoom = zoom;
    m_edit.m_bFullRedraw = 1;
    CClientDC dc(this);
    PrepareClientDC(&dc);
    m_edit.SetRect(&dc, 0, 0, 0, 0);
    m_edit.m_tracker.m_bTextMode = 0;
    ClearMultiSelection();
    RefreshWindowItems(m_edit.m_nWindow, 0);
    const SIZE size = doc->GetWindowSize(m_edit.m_nWindow);
    // The scroll range is the window's size at the new zoom plus 2 pixels each way: 320 by 240 at
    // zoom 2 gives 642 by 482.
    SetScrollSizes(MM_TEXT, CSize(size.cx * zoom + 2, size.cy * zoom + 2));
    Invalidate();
}

void CKDView::OnZoom100() { SetZoom(1); }
void CKDView::OnZoom200() { SetZoom(2); }

void CKDView::OnUpdateZoom100(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(g_context.m_zoom == 1);
}

void CKDView::OnUpdateZoom200(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(g_context.m_zoom == 2);
}

// Pinned.

void CKDView::OnPinned() {
    if (!HasWindow() || SelectionDeviceRect().IsRectEmpty()) return;
    CKDDoc* doc = GetDocument();
    CObList& list = doc->m_windowObjects[size_t(m_edit.m_nWindow)];
    if (m_edit.m_bMultiSelect) {
        // A mixed selection is made uniform by unpinning. If one of three selected objects is
        // pinned, this press unpins all three and the next pins them all. The first pass must
        // finish before the second starts writing, or the answer would depend on list order.
        bool anyPinned = false;
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            auto* o = static_cast<CBaseObject*>(list.GetNext(pos));
            anyPinned = anyPinned || (o->m_selected && o->m_pinned);
        }
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            auto* o = static_cast<CBaseObject*>(list.GetNext(pos));
            if (o->m_selected) o->m_pinned = anyPinned ? 0 : 1;
        }
    } else if (CBaseObject* selected = GetSelectedObject()) {
        selected->m_pinned = selected->m_pinned ? 0 : 1;
    } else {
        // Nothing was changed, so the document is not marked as modified.
        return;
    }
    doc->SetModifiedFlag(TRUE);
    doc->ChangedWithoutUndoStep(m_edit.m_nWindow);
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

void CKDView::OnUpdatePinned(CCmdUI* pCmdUI) {
    CBaseObject* selected = GetSelectedObject();
    // Past this test either a multiple selection is on or selected is not null, which the single
    // case below relies on.
    if (SelectionDeviceRect().IsRectEmpty() || (!selected && !m_edit.m_bMultiSelect) || !HasWindow()) {
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(0);
        return;
    }
    pCmdUI->Enable(TRUE);
    if (!m_edit.m_bMultiSelect) {
        pCmdUI->SetCheck(selected->m_pinned ? 1 : 0);
        return;
    }
    // The mark appears only if no selected object is unpinned, so a mixed selection shows none
    // although OnPinned would then unpin.
    bool all = true;
    CObList& list = GetDocument()->m_windowObjects[size_t(m_edit.m_nWindow)];
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* o = static_cast<CBaseObject*>(list.GetNext(pos));
        if (o->m_selected && !o->m_pinned) all = false;
    }
    pCmdUI->SetCheck(all ? 1 : 0);
}

// Escape drops the selection.

void CKDView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_ESCAPE && !SelectionDeviceRect().IsRectEmpty()) {
        // The tracker's area has to be marked before SetRect empties it, or the old frame would
        // not be repainted.
        AddDirty(m_edit.m_tracker.m_rect);
        CClientDC dc(this);
        PrepareClientDC(&dc);
        m_edit.SetRect(&dc, 0, 0, 0, 0);
        ClearMultiSelection();
        m_edit.m_tracker.m_bTextMode = 0;
        RepaintDirty();
    }
    // The base class gets every key, Escape included.
    CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}
