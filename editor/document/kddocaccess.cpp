// Windows, view slots and label texts of the project.
#include "editor/document/kddoc.h"

#include "editor/model/labelobject.h"
#include "editor/model/namedrecords.h"

namespace {

// Valid window numbers run from 0 to kWindows - 1. The window accessors below check with this
// first, so a number outside the range makes a setter do nothing and a getter return 0, an empty
// string or a 0 by 0 size.
bool IsWindow(int w) { return w >= 0 && w < CKDDoc::kWindows; }

}  // namespace

void CKDDoc::SetWindowExists(int w, int value) {
    if (!IsWindow(w)) return;
    m_windowExists[w] = DWORD(value);
    SetModifiedFlag(TRUE);
}

int CKDDoc::WindowExists(int w) const { return IsWindow(w) ? int(m_windowExists[w]) : 0; }

void CKDDoc::SetWindowOpen(int w, int value) {
    // The open state is stored without setting the modified flag, unlike existence, name and size.
    if (IsWindow(w)) m_windowOpen[w] = DWORD(value);
}

int CKDDoc::IsWindowOpen(int w) const { return IsWindow(w) ? int(m_windowOpen[w]) : 0; }

void CKDDoc::SetWindowName(int w, CString name) {
    if (!IsWindow(w)) return;
    m_windowNames[w] = name;
    SetModifiedFlag(TRUE);
}

CString CKDDoc::GetWindowName(int w) const { return IsWindow(w) ? m_windowNames[w] : CString(); }

void CKDDoc::SetWindowSize(int w, int width, int height) {
    if (!IsWindow(w)) return;
    m_windowSizes[w] = SIZE{width, height};
    SetModifiedFlag(TRUE);
}

SIZE CKDDoc::GetWindowSize(int w) const { return IsWindow(w) ? m_windowSizes[w] : SIZE{0, 0}; }

WORD CKDDoc::GetUnderlayWindow(int w, int i) const {
    return i >= 0 && i < kUnderlayWindows && IsWindow(w) ? m_windowParams[i][w] : 0;
}

void CKDDoc::SetUnderlayWindow(int w, int i, WORD value) {
    if (i >= 0 && i < kUnderlayWindows && IsWindow(w)) m_windowParams[i][w] = value;
}

// Hands out the lowest free slot: with 0 and 2 taken it returns 1. The slot stays taken until
// FreeViewSlot.
int CKDDoc::AllocViewSlot() {
    for (int s = 0; s < kWindows; ++s) {
        if (m_viewSlots[s]) continue;
        m_viewSlots[s] = 1;
        return s;
    }
    return kNoViewSlot;
}

void CKDDoc::FreeViewSlot(int s) {
    // Only the slot is freed: the selection table is indexed by window, and
    // a closing view must not drop the selection of a window numbered like
    // its slot.
    const WORD slot = WORD(s);
    // A negative number has wrapped to a large unsigned one (-1 becomes 65535), so the upper bound
    // rejects it too.
    if (slot < kWindows) m_viewSlots[slot] = 0;
}

BOOL CKDDoc::GetLabelText(CString* out, CString name, int language, int state) const {
    // Emptied first, so a failed lookup leaves no earlier text in the caller's string.
    out->Empty();
    const auto* label = hmi::FindByExactName<const CLabelObject>(m_labelList, name);
    // The state must lie below the label's own count and below the table size.
    if (!label || state < 0 || state >= label->m_stateCount || state >= CLabelObject::kMaxStates) return FALSE;
    // Languages beyond the table have no text.
    if (language < 0 || language >= CLabelObject::kLanguages) return FALSE;
    *out = label->Text(language, state);
    return TRUE;
}

bool CKDDoc::GetLabelText(CString& out, const CString& name, int l, int s) const {
    return GetLabelText(&out, name, l, s) != FALSE;
}
