// The project's bitmap and shape library slots: names, attaching and
// unattaching, and the library files in the program directory's Library
// folder.
#include "editor/document/kddoc.h"

#include "editor/model/partobject.h"

namespace {

bool IsSlot(int n) { return n >= 0 && n < CKDDoc::kLibrarySlots; }

}  // namespace

void CKDDoc::SetBitmapLibName(CString name, int n) {
    if (IsSlot(n)) m_bitmapLibNames[n] = name;
}

void CKDDoc::SetShapeLibName(CString name, int n) {
    if (IsSlot(n)) m_shapeLibNames[n] = name;
}

CString CKDDoc::GetBitmapLibName(int n) const { return IsSlot(n) ? m_bitmapLibNames[n] : CString(); }

CString CKDDoc::GetShapeLibName(int n) const {
    if (IsSlot(n)) return m_shapeLibNames[n];
    if (n >= kFirstBuiltinShapeLib && n < kFirstBuiltinShapeLib + kBuiltinShapeLibSlots)
        return GetBuiltinShapeLibName(n - kFirstBuiltinShapeLib);
    return CString();
}

CString CKDDoc::GetBuiltinShapeLibName(int i) const {
    return i >= 0 && i < kBuiltinShapeLibSlots ? m_builtinShapeLibNames[i] : CString();
}

void CKDDoc::UnattachBitmapLib(int n) {
    if (!IsSlot(n)) return;
    m_bitmapLibNames[n].Empty();
    for (CObList& list : m_windowObjects) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            auto* object = static_cast<CBaseObject*>(list.GetNext(pos));
            if (object->m_bitmapLib == n) object->m_bitmapLib = kNoLibrary;
        }
    }
}

void CKDDoc::UnattachShapeLib(int n) {
    if (!IsSlot(n)) return;
    m_shapeLibNames[n].Empty();
    for (CObList& list : m_windowObjects) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CObject* object = list.GetNext(pos);
            if (!object->IsKindOf(RUNTIME_CLASS(CPartObject))) continue;
            auto* part = static_cast<CPartObject*>(object);
            if (part->m_shapeLib == n) part->m_shapeLib = kNoLibrary;
        }
    }
}

bool CKDDoc::IsPlainLibraryName(const CString& name) {
    // The name becomes part of a path under the Library folder.
    return name.Find('\\') < 0 && name.Find('/') < 0 && name.Find(':') < 0 && name.Find("..") < 0 &&
           name.Find('\0') < 0;
}
