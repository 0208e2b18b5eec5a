// The undo history as the editing view uses it: every call works on the
// current window.
#include "editor/document/kddoc.h"

// Passes the view's undo calls to the shared history, adding the current window's number or state;
// without a current window they do nothing or give an empty result.
void CKDDoc::RecordUndoStep(int multiSelect) {
    if (HasCurrentWindow()) m_undo.Record(UndoWindow(m_currentWindow), multiSelect);
}

void CKDDoc::SetUndoTrackerRect(int left, int top, int right, int bottom) {
    if (HasCurrentWindow()) m_undo.SetTrackerRect(m_currentWindow, RECT{left, top, right, bottom});
}

void CKDDoc::Undo(int multiSelect) {
    if (HasCurrentWindow()) m_undo.Undo(UndoWindow(m_currentWindow), multiSelect);
}

void CKDDoc::Redo() {
    if (HasCurrentWindow()) m_undo.Redo(UndoWindow(m_currentWindow));
}

BYTE CKDDoc::GetUndoMultiSelect() const {
    return HasCurrentWindow() ? m_undo.m_undoRestoredMulti[m_currentWindow] : BYTE(0);
}

void CKDDoc::GetUndoTrackerRect(RECT* rect) const {
    if (rect) *rect = HasCurrentWindow() ? m_undo.m_undoRestoredRect[m_currentWindow] : CRect();
}

// Slot -1 clears the history of all windows and needs no current window; other numbers name a slot
// of the current one.
void CKDDoc::ClearUndoSlot(int n) {
    if (n == -1)
        m_undo.ClearAll();
    else if (HasCurrentWindow())
        m_undo.ClearSlot(m_currentWindow, n);
}

void CKDDoc::DropOldestUndoStep() {
    if (HasCurrentWindow()) m_undo.DropOldest(m_currentWindow);
}

void CKDDoc::ChangedWithoutUndoStep(int w) { m_undo.ChangedWithoutStep(w); }

// The framework calls this before the document is reused, so no step outlives the project it came
// from.
void CKDDoc::DeleteContents() { ClearUndoSlot(-1); }
