// The project's bitmap and shape library slots: names, attaching and
// unattaching, and the library files in the program directory's Library
// folder.
#include "editor/document/kddoc.h"

#include "editor/libraries/librarylists.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "platform/base/cfileexception.h"
#include "platform/base/paths.h"

namespace {

bool IsSlot(int n) { return n >= 0 && n < CKDDoc::kLibrarySlots; }

// Loads each named slot of the set from its file. A slot that does not load
// is unattached and its file name collected, unless the project is read
// quietly (Compress, Window Copy, the decompiler). Returns the collected
// names, each followed by "\n".
template <class Library>
CString LoadSlots(CKDDoc& doc, Library& library, const std::array<CString, CKDDoc::kLibrarySlots>& names,
                  const char* extension, void (CKDDoc::*unattach)(int)) {
    // Projects before version 25 have ten slots.
    const bool allSlots = doc.m_formatVersion >= 25 || hmi::IsCurrentFormat(long(doc.m_formatVersion));
    const int slots = allSlots ? CKDDoc::kLibrarySlots : 10;
    CString missing;
    for (int n = 0; n < slots; ++n) {
        if (names[n].IsEmpty()) continue;
        if (library.SerializeLibrary(hmi::LibraryFilePath(g_context.m_startDir, names[n], extension), 0, BYTE(n)) || g_context.m_quietLoad) continue;
        missing += names[n] + extension + "\n";
        (doc.*unattach)(n);
    }
    library.m_modified = 0;
    return missing;
}

// Writes each named slot back when the set changed. The library writes
// through a temporary file, so a failed write keeps the previous file; the
// slot stays attached (the project still refers to it) and the user is told.
template <class Library>
void SaveSlots(Library& library, const std::array<CString, CKDDoc::kLibrarySlots>& names, const char* extension) {
    if (!library.m_modified) return;
    for (int n = 0; n < CKDDoc::kLibrarySlots; ++n) {
        if (names[n].IsEmpty()) continue;
        const CString path = hmi::LibraryFilePath(g_context.m_startDir, names[n], extension);
        if (library.SerializeLibrary(path, 1, BYTE(n))) continue;
        CFileException error(CFileException::genericException, -1, path);
        error.ReportError();
    }
}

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
    m_bitmapLib.ClearLibrary(BYTE(n));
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
    m_shapeLib.ClearLibrary(BYTE(n));
}

void CKDDoc::LoadBitmapLibs() {
    const CString missing = LoadSlots(*this, m_bitmapLib, m_bitmapLibNames, ".blb", &CKDDoc::UnattachBitmapLib);
    g_context.m_missingBitmapLibs = g_context.m_quietLoad ? CString() : m_refusedBitmapLibs + missing;
}

void CKDDoc::LoadShapeLibs() {
    const CString missing = LoadSlots(*this, m_shapeLib, m_shapeLibNames, ".slb", &CKDDoc::UnattachShapeLib);
    g_context.m_missingShapeLibs = g_context.m_quietLoad ? CString() : m_refusedShapeLibs + missing;
}

void CKDDoc::SaveBitmapLibs() { SaveSlots(m_bitmapLib, m_bitmapLibNames, ".blb"); }

void CKDDoc::SaveShapeLibs() { SaveSlots(m_shapeLib, m_shapeLibNames, ".slb"); }
