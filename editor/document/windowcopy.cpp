/*
 * Replaces the contents of one window with copies of another window's objects, from the same
 * project or from a file. Both entry points empty the destination, pass each copy through Append,
 * and then take over the source's name and size and mark the destination as existing. The route
 * from a file first loads a second document under a SideProjectScope and makes its checks before
 * EmptyWindow, so a failure leaves the open project's window alone. It also translates library
 * slots, which mean something only within their own project.
 */
#include "editor/document/windowcopy.h"

#include <array>

#include "editor/document/kddoc.h"
#include "editor/libraries/librarylists.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objectcopy.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cexception.h"
#include "platform/base/cfile.h"

namespace hmi {

namespace {

using SlotMap = std::array<BYTE, CKDDoc::kLibrarySlots>;

bool IsWindow(int w) { return w >= 0 && w < CKDDoc::kWindows; }

// For each library slot of the source project, the first slot of the
// destination attached to a library of exactly the same name; none else.
template <class NameOf>
SlotMap MapSlots(NameOf nameOf, const CKDDoc& from, const CKDDoc& to) {
    SlotMap map;
    for (int j = 0; j < CKDDoc::kLibrarySlots; ++j) {
        // The preset "none" is also the inner loop's condition, so the first match ends the
        // search. If source slot 3 and destination slots 1 and 5 share a name, map[3] becomes 1.
        map[size_t(j)] = CKDDoc::kNoLibrary;
        const CString name = (from.*nameOf)(j);
        for (int d = 0; d < CKDDoc::kLibrarySlots && map[size_t(j)] == CKDDoc::kNoLibrary; ++d) {
            const CString own = (to.*nameOf)(d);
            // Two empty names compare equal, so without the IsEmpty test a nameless source slot
            // would map onto the first nameless destination slot.
            if (!own.IsEmpty() && own == name) map[size_t(j)] = BYTE(d);
        }
    }
    return map;
}

// Numbers 20..99 (built-in libraries) stay; 100 and above mean none.
BYTE MapSlot(BYTE slot, const SlotMap& map) {
    // This test comes first because only these numbers are valid indexes into the map.
    if (slot < CKDDoc::kLibrarySlots) return map[slot];
    return slot >= CKDDoc::kNoLibrary ? CKDDoc::kNoLibrary : slot;
}

void EmptyWindow(CKDDoc& doc, int w) {
    // The head is fetched afresh each round, so the loop ends only if DeleteObject takes the
    // object off the list.
    CObList& list = doc.m_windowObjects[size_t(w)];
    while (!list.IsEmpty()) doc.DeleteObject(w, static_cast<CBaseObject*>(list.GetHead()));
}

// The copy appended to dest: a new id there, the group renumbered, selected.
void Append(CKDDoc& doc, int dest, CBaseObject* copy, GroupRenumbering& groups) {
    // The id is chosen while the copy is still outside the list, so the copy's old id cannot count
    // as taken there.
    doc.AssignObjectId(copy, dest);
    groups.Apply(*copy);
    copy->m_selected = 1;
    doc.m_windowObjects[size_t(dest)].AddTail(copy);
}

// A project read on the side changes editor-wide values in its constructor
// and reader (format version, the open-window and tree flags, the next
// view's window); the open project's are put back when it goes.
class SideProjectScope {
public:
    SideProjectScope()
        : m_version(g_context.g_projectVersion),
          m_restoreOpen(g_context.m_restoreOpenWindows),
          m_nextViewWindow(g_context.m_nextViewWindow) {
        g_context.m_quietLoad = 1;
    }
    ~SideProjectScope() {
        // The flag is cleared, not put back to an earlier value, so these scopes must not be
        // nested.
        g_context.m_quietLoad = 0;
        g_context.g_projectVersion = m_version;
        g_context.m_restoreOpenWindows = m_restoreOpen;
        g_context.m_nextViewWindow = m_nextViewWindow;
    }
    SideProjectScope(const SideProjectScope&) = delete;
    SideProjectScope& operator=(const SideProjectScope&) = delete;

private:
    int m_version;
    int m_restoreOpen;
    int m_nextViewWindow;
};

bool ReadProject(CKDDoc& side, const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        side.SerializeLoadOnly(ar, 0);
    } catch (CException* e) {
        // Load errors arrive as exception pointers and are released here; the archive is already
        // gone by then, before the file it reads from.
        e->Delete();
        return false;
    }
    return true;
}

}  // namespace

void CopyWindowWithinProject(CKDDoc& doc, int source, int dest) {
    // Equal numbers must stop here: emptying the destination would delete the very objects to be
    // copied.
    if (!IsWindow(source) || !IsWindow(dest) || source == dest) return;
    EmptyWindow(doc, dest);
    GroupRenumbering groups([&doc, dest] { return doc.GetFreeGroupNo(dest); });
    const CObList& list = doc.m_windowObjects[size_t(source)];
    for (POSITION pos = list.GetHeadPosition(); pos;)
        Append(doc, dest, CopyObject(*static_cast<const CBaseObject*>(list.GetNext(pos))), groups);
    const SIZE size = doc.GetWindowSize(source);
    doc.SetWindowName(dest, doc.GetWindowName(source));
    doc.SetWindowSize(dest, size.cx, size.cy);
    doc.SetWindowExists(dest, 1);
}

WindowCopyResult CopyWindowFromProject(CKDDoc& doc, const CString& path, int source, int dest) {
    if (!IsWindow(source) || !IsWindow(dest)) return WindowCopyResult::kNoSourceWindow;
    // Must stand before `side`: the old values are saved before that document's constructor runs,
    // and put back after its destructor.
    SideProjectScope scope;
    CKDDoc side;
    if (!ReadProject(side, path)) return WindowCopyResult::kUnreadable;
    if (!side.WindowExists(source)) return WindowCopyResult::kNoSourceWindow;

    EmptyWindow(doc, dest);
    const SlotMap bitmaps = MapSlots(&CKDDoc::GetBitmapLibName, side, doc);
    const SlotMap shapes = MapSlots(&CKDDoc::GetShapeLibName, side, doc);
    // Read before SetWindowSize below replaces it, so the objects are measured against the
    // destination's old size, not the source's.
    const SIZE room = doc.GetWindowSize(dest);
    GroupRenumbering groups([&doc, dest] { return doc.GetFreeGroupNo(dest); });
    const CObList& list = side.m_windowObjects[size_t(source)];
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(list.GetNext(pos));
        // Right and bottom count as the last pixel inside: with a width of 640, an object whose
        // right is 639 is copied and one at 640 is skipped.
        if (object->m_rect.right >= room.cx || object->m_rect.bottom >= room.cy) continue;
        CBaseObject* copy = CopyObject(*object);
        if (copy->IsKindOf(RUNTIME_CLASS(CPartObject))) {
            auto* part = static_cast<CPartObject*>(copy);
            // The slots are rewritten in the copy alone; the side document keeps its own numbers.
            part->m_bitmapLib = MapSlot(part->m_bitmapLib, bitmaps);
            part->m_shapeLib = MapSlot(part->m_shapeLib, shapes);
        }
        Append(doc, dest, copy, groups);
    }
    const SIZE size = side.GetWindowSize(source);
    doc.SetWindowName(dest, side.GetWindowName(source));
    doc.SetWindowSize(dest, size.cx, size.cy);
    doc.SetWindowExists(dest, 1);
    return WindowCopyResult::kCopied;
}

}  // namespace hmi
