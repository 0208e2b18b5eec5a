// Copy and paste through the editor-wide copy buffer, which outlives the
// project it was filled from.
#include <algorithm>

#include "editor/document/kddoc.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objectcopy.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/nocase.h"

using namespace hmi;

namespace {

using LibraryNames = std::array<CString, CKDDoc::kLibrarySlots>;

// A copied object's library slot in the project it is pasted into: the slot
// attached to the library of the same name, none when the project has no
// such library. Built-in libraries and "none" keep their numbers.
BYTE MapLibrarySlot(BYTE slot, const LibraryNames& from, const LibraryNames& to) {
    if (slot >= CKDDoc::kLibrarySlots) return slot;
    if (from[slot].IsEmpty()) return CKDDoc::kNoLibrary;
    for (int n = 0; n < CKDDoc::kLibrarySlots; ++n) {
        if (!to[n].IsEmpty() && EqualNoCase(to[n].view(), from[slot].view())) return BYTE(n);
    }
    return CKDDoc::kNoLibrary;
}

}  // namespace

void CKDDoc::CopySelection(int left, int top, int, int) {
    if (!HasCurrentWindow()) return;
    const int zoom = Zoom();
    // The selection's top-left corner goes to the window's; the offset is
    // taken in whole panel pixels so rectangle and group box move alike.
    const int dx = -std::max(left, 0) / zoom, dy = -std::max(top, 0) / zoom;
    g_context.ClearCopyBuffer();
    for (int n = 0; n < kLibrarySlots; ++n) {
        g_context.m_copyBitmapLibNames[n] = m_bitmapLibNames[n];
        g_context.m_copyShapeLibNames[n] = m_shapeLibNames[n];
    }
    const RECT area = WindowArea();
    for (POSITION pos = CurrentObjects().GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(CurrentObjects().GetNext(pos));
        if (!object->m_selected || object->m_type == kWindowAttribute) continue;
        CBaseObject* copy = CopyObject(*object);
        RECT r = object->GetZoomedRect();
        ::OffsetRect(&r, dx * zoom, dy * zoom);
        copy->SetObjectRect(r, area, 0);
        copy->m_groupRect.OffsetRect(dx, dy);
        g_context.m_copyBuffer.AddTail(copy);
    }
}

void CKDDoc::PasteObjects() {
    if (!HasCurrentWindow()) return;
    const int zoom = Zoom();
    const SIZE size = m_windowSizes[m_currentWindow];
    GroupRenumbering groups([this] { return GetFreeGroupNo(); });
    for (POSITION pos = g_context.m_copyBuffer.GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(g_context.m_copyBuffer.GetNext(pos));
        const CRect r = object->GetZoomedRect();
        if (r.right >= size.cx * zoom || r.bottom >= size.cy * zoom) continue;
        CBaseObject* copy = CopyObject(*object);
        AssignObjectId(copy, m_currentWindow);
        groups.Apply(*copy);
        copy->m_bitmapLib = MapLibrarySlot(copy->m_bitmapLib, g_context.m_copyBitmapLibNames, m_bitmapLibNames);
        if (copy->IsKindOf(RUNTIME_CLASS(CPartObject))) {
            auto* part = static_cast<CPartObject*>(copy);
            part->m_shapeLib = MapLibrarySlot(part->m_shapeLib, g_context.m_copyShapeLibNames, m_shapeLibNames);
        }
        copy->m_selected = 1;
        CurrentObjects().AddTail(copy);
    }
}

int CKDDoc::GetCopyBufferCount() const { return g_context.m_copyBuffer.GetCount(); }
