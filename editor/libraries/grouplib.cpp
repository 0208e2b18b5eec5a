/*
 * Keeps ten group libraries in memory, moves them to and from archive files and draws their groups
 * with the open project's libraries. Stored objects carry indices into their own library's name
 * lists; BuildLibraryMaps turns these into project slots, which DrawGroup and
 * GetMissingLibraryList then use. One pair of maps serves all slots, so it must be rebuilt when
 * another library is used or any of the names change. Edits flag a slot as modified, and a
 * successful read or write clears the flag.
 */
#include "editor/libraries/grouplib.h"

#include <utility>

#include "editor/libraries/librarylists.h"
#include "editor/model/archivefile.h"
#include "editor/model/drawobject.h"
#include "editor/model/buildprofile.h"
#include "editor/model/coordinates.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/namedrecords.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"

namespace {

// Objects of a group keep their rectangles inside the panel's largest screen.
const RECT kGroupArea = {0, 0, 640, 480};

// Format bytes a group library may carry: the current layout and the older
// project format versions. 36 was written by builds whose records are 35's.
bool IsKnownFormat(BYTE v) { return v == CGroupLIB::kFormatVersion || (v >= 19 && v <= 36); }

// An entry is free when its name is empty. The warning appears only when all ten are taken.
BYTE FindFreeName(const std::array<CString, CGroupLIB::kIncluded>& names) {
    for (BYTE i = 0; i < CGroupLIB::kIncluded; ++i)
        if (names[i].IsEmpty()) return i;
    hmi::ReportMessage(CGroupLIB::kIncludedFull, hmi::kMessageWarning, CString());
    return CGroupLIB::kNone;
}

// An index of 10 or more gives 100, the same answer as an unmatched name, instead of reading past
// the array.
BYTE MapIndex(const std::array<BYTE, CGroupLIB::kIncluded>& map, BYTE i) {
    return i < CGroupLIB::kIncluded ? map[i] : CGroupLIB::kNoLibrary;
}

}  // namespace

CGroupLIB::CGroupLIB() = default;

CGroupLIB::~CGroupLIB() {
    // CObList holds bare pointers and does not delete them itself, so the groups are emptied
    // before the lists go.
    for (BYTE l = 0; l < kSlots; ++l) ClearLibrary(l);
}

int CGroupLIB::SerializeLibrary(const CString& path, int store, BYTE l) {
    if (l >= kSlots || path.IsEmpty()) return 1;
    int result;
    if (store) {
        result = hmi::WriteArchiveFile(path, [&](CArchive& ar) { StoreSlot(ar, l); }) ? 1 : 0;
        if (result) m_modified[l] = FALSE;
    } else {
        // LoadSlot changes the slot in place, so its state is saved first. Objects need only a
        // count per group, because a read appends them; names and rectangles are overwritten and
        // need full copies.
        hmi::ListMarks marks;
        for (const CObList& group : m_groupObjects[l]) marks.Mark(group);
        const BYTE version = m_version;
        const auto shapeNames = m_shapeLibNames[l];
        const auto bitmapNames = m_bitmapLibNames[l];
        const auto names = m_groupNames[l];
        const auto rects = m_groupRects[l];
        result = hmi::ReadArchiveFile(path, [&](CArchive& ar) { LoadSlot(ar, l); }) == hmi::ArchiveRead::kRead;
        if (result) {
            m_modified[l] = FALSE;
        } else {
            // The lists were marked in group order, so mark g belongs to group g.
            for (int g = 0; g < kGroups; ++g) marks.Restore(m_groupObjects[l][g], size_t(g));
            m_version = version;
            m_shapeLibNames[l] = shapeNames;
            m_bitmapLibNames[l] = bitmapNames;
            m_groupNames[l] = names;
            m_groupRects[l] = rects;
        }
    }
    // The older build keeps the byte of the file it read as the project version.
    const hmi::LibraryProfile& build = hmi::Build().libraries;
    // After a failed read m_version is already back at its earlier value here. The early return
    // above leaves the project version untouched.
    g_context.g_projectVersion = build.groupLibraryKeepsByte ? (store ? int(build.groupLibraryVersion) : int(m_version))
                                                             : hmi::kCurrentProjectVersion;
    return result;
}

// The order here is the file layout and must match LoadSlot: format byte, ten shape names, ten
// bitmap names, then for each group its name, four LONGs and its objects.
void CGroupLIB::StoreSlot(CArchive& ar, BYTE l) {
    const BYTE format = hmi::Build().libraries.groupLibraryVersion;
    // Object records consult the project version while they serialize, so it has to agree with the
    // format byte written in front of them.
    const hmi::ProjectVersionScope layout(format);
    m_version = format;
    ar << m_version;
    for (const CString& name : m_shapeLibNames[l]) ar << hmi::LibraryNameToStore(name);
    for (const CString& name : m_bitmapLibNames[l]) ar << hmi::LibraryNameToStore(name);
    for (int g = 0; g < kGroups; ++g) {
        ar << m_groupNames[l][g];
        const CRect& r = m_groupRects[l][g];
        ar << LONG(r.left) << LONG(r.top) << LONG(r.right) << LONG(r.bottom);
        m_groupObjects[l][g].Serialize(ar);
    }
}

// Throws on an unknown format or a foreign object and leaves the slot half read; SerializeLibrary
// restores it.
void CGroupLIB::LoadSlot(CArchive& ar, BYTE l) {
    BYTE version = 0;
    ar >> version;
    if (!IsKnownFormat(version)) ar.ThrowArchiveException(CArchiveException::badSchema);
    m_version = version;
    // m_version keeps the byte as read, even 36; only the layout used for the records is switched
    // to 35. The scope also ends when an exception leaves this function.
    const hmi::ProjectVersionScope layout(version == 36 && !hmi::Build().libraries.groupLibraryKeepsByte ? 35 : version);
    CString stored;
    for (CString& name : m_shapeLibNames[l]) {
        ar >> stored;
        name = hmi::LibraryNameFromStore(g_context.m_startDir, stored, ".slb");
    }
    for (CString& name : m_bitmapLibNames[l]) {
        ar >> stored;
        name = hmi::LibraryNameFromStore(g_context.m_startDir, stored, ".blb");
    }
    for (int g = 0; g < kGroups; ++g) {
        ar >> m_groupNames[l][g];
        LONG v[4];
        for (LONG& x : v) ar >> x;
        m_groupRects[l][g] = CRect(v[0], v[1], v[2], v[3]);
        CObList& group = m_groupObjects[l][g];
        // Objects from before the read stay at the front of the list, so the class check starts at
        // this index and covers just the new ones.
        const int before = group.GetCount();
        hmi::SerializeRecords(group, ar, RUNTIME_CLASS(CBaseObject));
        // Only drawings and parts belong in a group.
        POSITION pos = group.FindIndex(before);
        // The class must match exactly: an object of a class derived from CDrawObject or
        // CPartObject is refused as well, and one such object fails the whole file.
        while (pos) {
            const CObject* object = group.GetNext(pos);
            const CRuntimeClass* cls = object->GetRuntimeClass();
            if (cls != RUNTIME_CLASS(CDrawObject) && cls != RUNTIME_CLASS(CPartObject))
                ar.ThrowArchiveException(CArchiveException::badClass);
        }
    }
}

BYTE CGroupLIB::GetShapeLibSlot(BYTE i) const { return MapIndex(m_shapeLibMap, i); }

BYTE CGroupLIB::GetBitmapLibSlot(BYTE i) const { return MapIndex(m_bitmapLibMap, i); }

// Each included name takes the first project slot with exactly that name, case included. Entries
// that are empty or find no match stay at kNoLibrary.
void CGroupLIB::BuildLibraryMaps(BYTE l, const ProjectLibraryNames& project) {
    if (l >= kSlots) return;
    for (int i = 0; i < kIncluded; ++i) {
        const CString& shape = m_shapeLibNames[l][i];
        m_shapeLibMap[i] = kNoLibrary;
        if (!shape.IsEmpty()) {
            for (int k = 0; k < int(project.shapeLibs.size()); ++k)
                if (project.shapeLibs[k] == shape) {
                    m_shapeLibMap[i] = BYTE(k);
                    break;
                }
            // Built-in libraries are tried only after the project's own slots, so an attached
            // library with a built-in's name wins.
            if (m_shapeLibMap[i] == kNoLibrary)
                for (int k = 0; k < int(project.builtinShapeLibs.size()); ++k)
                    if (project.builtinShapeLibs[k] == shape) {
                        // "SYS_Shape" is entry 1 of the default built-in names and becomes 81.
                        m_shapeLibMap[i] = BYTE(kFirstBuiltinShapeLib + k);
                        break;
                    }
        }
        const CString& bitmap = m_bitmapLibNames[l][i];
        m_bitmapLibMap[i] = kNoLibrary;
        if (!bitmap.IsEmpty())
            for (int k = 0; k < int(project.bitmapLibs.size()); ++k)
                if (project.bitmapLibs[k] == bitmap) {
                    m_bitmapLibMap[i] = BYTE(k);
                    break;
                }
    }
}

// An l out of range gives 255 without the warning that a full list raises.
BYTE CGroupLIB::FindFreeShapeLibName(BYTE l) { return l < kSlots ? FindFreeName(m_shapeLibNames[l]) : kNone; }

BYTE CGroupLIB::FindFreeBitmapLibName(BYTE l) { return l < kSlots ? FindFreeName(m_bitmapLibNames[l]) : kNone; }

void CGroupLIB::SetShapeLibName(const CString& name, BYTE l, BYTE i) {
    if (l >= kSlots || i >= kIncluded) return;
    m_shapeLibNames[l][i] = name;
    m_modified[l] = TRUE;
}

void CGroupLIB::SetBitmapLibName(const CString& name, BYTE l, BYTE i) {
    if (l >= kSlots || i >= kIncluded) return;
    m_bitmapLibNames[l][i] = name;
    m_modified[l] = TRUE;
}

CString CGroupLIB::GetShapeLibName(BYTE l, BYTE i) const {
    return l < kSlots && i < kIncluded ? m_shapeLibNames[l][i] : CString();
}

CString CGroupLIB::GetBitmapLibName(BYTE l, BYTE i) const {
    return l < kSlots && i < kIncluded ? m_bitmapLibNames[l][i] : CString();
}

// Spans are taken in 64 bits because extreme corners, such as -2000000000 and 2000000000, are
// further apart than a LONG can hold. A 480 by 640 rectangle passes as turned; 500 by 500 fails
// both ways. Zero width or height passes here, so DrawGroup tests for it separately before
// scaling.
bool CGroupLIB::IsSoundGroupRect(const RECT& r) {
    const LONGLONG w = hmi::Span(r.left, r.right), h = hmi::Span(r.top, r.bottom);
    const LONGLONG wide = kGroupArea.right - kGroupArea.left, high = kGroupArea.bottom - kGroupArea.top;
    if (w < 0 || h < 0) return false;
    return (w <= wide && h <= high) || (w <= high && h <= wide);
}

void CGroupLIB::SetGroupRect(RECT rect, BYTE l, BYTE g) {
    if (!InRange(l, g)) return;
    m_groupRects[l][g] = rect;
    m_modified[l] = TRUE;
}

CRect CGroupLIB::GetGroupRect(BYTE l, BYTE g) const { return InRange(l, g) ? m_groupRects[l][g] : CRect(0, 0, 0, 0); }

void CGroupLIB::SetGroupName(const CString& name, BYTE l, BYTE g) {
    if (!InRange(l, g)) return;
    m_groupNames[l][g] = name;
    m_modified[l] = TRUE;
}

CString CGroupLIB::GetGroupName(BYTE l, BYTE g) const { return InRange(l, g) ? m_groupNames[l][g] : CString(); }

// Only objects make a group taken: one that has just a name or a rectangle still counts as free.
BYTE CGroupLIB::FindFreeGroup(BYTE l) const {
    if (l >= kSlots) return kNone;
    for (BYTE g = 0; g < kGroups; ++g)
        if (m_groupObjects[l][g].IsEmpty()) return g;
    return kNone;
}

BOOL CGroupLIB::IsGroupEmpty(BYTE l, BYTE g) const { return !InRange(l, g) || m_groupObjects[l][g].IsEmpty(); }

// Each call replaces the group's rectangle but does not move objects added earlier, so all calls
// for one group should pass the same rectangle. The source must not be null; it is left unchanged.
void CGroupLIB::AddObject(const CBaseObject* source, RECT groupRect, BYTE l, BYTE g, BYTE shapeIndex,
                          BYTE bitmapIndex) {
    if (!InRange(l, g)) return;
    m_groupRects[l][g] = groupRect;
    CBaseObject* copy = source->m_type >= hmi::kFirstPartType ? static_cast<CBaseObject*>(new CPartObject)
                                                              : new CDrawObject;
    CRect r = source->GetZoomedRect();
    // With a group at (100, 50), an object whose left top corner is (120, 60) is stored at (20,
    // 10).
    r.OffsetRect(-groupRect.left, -groupRect.top);
    copy->CopyFrom(*source);
    copy->SetObjectRect(r, kGroupArea, FALSE);
    // Set after CopyFrom, so that the included index, not the source's project slot, is what the
    // copy ends up with.
    copy->m_bitmapLib = bitmapIndex;
    if (auto* part = dynamic_cast<CPartObject*>(copy); part && copy->m_type > hmi::kFirstPartType)
        part->m_shapeLib = shapeIndex;
    m_groupObjects[l][g].AddTail(copy);
    m_modified[l] = TRUE;
}

// Name and rectangle stay. An already empty group is skipped before the flag is set, so clearing
// an empty library does not mark it as modified.
void CGroupLIB::ClearGroup(BYTE l, BYTE g) {
    if (!InRange(l, g) || m_groupObjects[l][g].IsEmpty()) return;
    hmi::DeleteRecords(m_groupObjects[l][g]);
    m_modified[l] = TRUE;
}

void CGroupLIB::ClearLibrary(BYTE l) {
    for (BYTE g = 0; g < kGroups; ++g) ClearGroup(l, g);
}

void CGroupLIB::SetModified(BYTE l, BOOL modified) {
    if (l < kSlots) m_modified[l] = modified;
}

// Objects draw through project slots but store included indices, so each one's library numbers are
// swapped for the mapped ones around its Draw call and put back right after. Without that, the
// next save would write project slots into the library file.
void CGroupLIB::DrawGroup(CDC* dc, int left, int top, int right, int bottom, BYTE l, BYTE g) {
    if (!InRange(l, g) || m_groupObjects[l][g].IsEmpty()) return;
    const CRect source = m_groupRects[l][g];
    if (!IsSoundGroupRect(source) || source.right == source.left || source.bottom == source.top) return;
    const CRect target(left, top, right, bottom);
    const CRect everywhere(0, 0, 0, 0);
    for (POSITION pos = m_groupObjects[l][g].GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(m_groupObjects[l][g].GetNext(pos));
        auto* part = dynamic_cast<CPartObject*>(object);
        const BYTE shapeLib = part ? part->m_shapeLib : 0;
        const BYTE bitmapLib = object->m_bitmapLib;
        if (part) part->m_shapeLib = MapIndex(m_shapeLibMap, shapeLib);
        object->m_bitmapLib = MapIndex(m_bitmapLibMap, bitmapLib);
        object->Draw(dc, everywhere, source, target, TRUE);
        if (part) part->m_shapeLib = shapeLib;
        object->m_bitmapLib = bitmapLib;
    }
}

// Reads the shared maps, so BuildLibraryMaps must have run for this same library l. Objects with
// an index of 10 or more, or with an unnamed entry, add nothing.
CString CGroupLIB::GetMissingLibraryList(BYTE l, BYTE g) const {
    CString list;
    if (!InRange(l, g)) return list;
    // Shapes and bitmaps have separate name lists, so index 3 can stand for two different
    // libraries and each kind needs its own flags.
    std::array<bool, kIncluded> shapeListed{}, bitmapListed{};
    for (POSITION pos = m_groupObjects[l][g].GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(m_groupObjects[l][g].GetNext(pos));
        if (const auto* part = dynamic_cast<const CPartObject*>(object)) {
            const BYTE i = part->m_shapeLib;
            if (i < kIncluded && !m_shapeLibNames[l][i].IsEmpty() && m_shapeLibMap[i] == kNoLibrary &&
                !shapeListed[i]) {
                list += m_shapeLibNames[l][i] + ".slb\n";
                shapeListed[i] = true;
            }
        }
        const BYTE i = object->m_bitmapLib;
        if (i < kIncluded && !m_bitmapLibNames[l][i].IsEmpty() && m_bitmapLibMap[i] == kNoLibrary &&
            !bitmapListed[i]) {
            list += m_bitmapLibNames[l][i] + ".blb\n";
            bitmapListed[i] = true;
        }
    }
    return list;
}
