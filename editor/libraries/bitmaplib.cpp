/*
 * Keeps each slot's bitmaps in lists that own them, with the group names in one flat array beside
 * them, and moves one slot at a time to or from a library file. StoreSlot and LoadSlot walk the
 * groups in the same order, name before bitmaps, and that sequence is the file layout, so they
 * must change together. Loading adds to the lists already there, which is why SerializeLibrary
 * notes their state first and can roll back. Bitmap lookups go through Group, which answers null
 * for an index out of range.
 */
#include "editor/libraries/bitmaplib.h"

#include "editor/libraries/librarylists.h"
#include "editor/model/archivefile.h"
#include "editor/model/namedrecords.h"
#include "platform/base/carchive.h"

IMPLEMENT_SERIAL(CBitmapLIB, CObject, 1)

CBitmapLIB::CBitmapLIB() = default;

CBitmapLIB::~CBitmapLIB() {
    // A CObList frees its nodes but not the objects they point to, so the bitmaps are deleted
    // explicitly.
    for (auto& slot : m_groupBitmaps)
        for (CObList& group : slot) hmi::DeleteRecords(group);
}

const CObList* CBitmapLIB::Group(BYTE l, BYTE g) const {
    // The built-in indexes 80 and 81 and the "no library" value 100 fail this test too, so callers
    // need only check for null.
    if (l >= kSlots || g >= kGroups) return nullptr;
    return &m_groupBitmaps[l][g];
}

int CBitmapLIB::SerializeLibrary(const CString& path, int store, BYTE l) {
    if (l >= kSlots || path.IsEmpty()) return 1;
    if (store) return hmi::WriteArchiveFile(path, [&](CArchive& ar) { StoreSlot(ar, l); }) ? 1 : 0;

    // A damaged file takes back everything it appended and every name it set.
    hmi::ListMarks marks;
    // Marks are made in group order, so mark g belongs to group g in the restore loop below.
    for (const CObList& group : m_groupBitmaps[l]) marks.Mark(group);
    const auto names = m_groupNames;
    if (hmi::ReadArchiveFile(path, [&](CArchive& ar) { LoadSlot(ar, l); }) == hmi::ArchiveRead::kRead) return 1;
    for (int g = 0; g < kGroups; ++g) marks.Restore(m_groupBitmaps[l][g], size_t(g));
    m_groupNames = names;
    return 0;
}

void CBitmapLIB::StoreSlot(CArchive& ar, BYTE l) {
    for (int g = 0; g < kGroups; ++g) {
        // Group 5 of slot 2 has its name at entry 2 * 48 + 5 = 101.
        ar << m_groupNames[l * kGroups + g];
        m_groupBitmaps[l][g].Serialize(ar);
    }
}

void CBitmapLIB::LoadSlot(CArchive& ar, BYTE l) {
    for (int g = 0; g < kGroups; ++g) {
        ar >> m_groupNames[l * kGroups + g];
        hmi::SerializeRecords(m_groupBitmaps[l][g], ar, RUNTIME_CLASS(CDIB));
    }
}

BYTE CBitmapLIB::GetBitmapCount(BYTE l, BYTE g) const {
    // Must come before Group, which returns null for 80 and 81 and would make the count 0.
    if (l >= kFirstBuiltin && l <= kLastBuiltin) return 2;
    const CObList* group = Group(l, g);
    return group ? BYTE(group->GetCount()) : 0;
}

CDIB* CBitmapLIB::GetBitmap(BYTE l, BYTE g, BYTE s) const {
    const CObList* group = Group(l, g);
    // The list keeps ownership of the bitmap returned, so the pointer is no longer valid once the
    // group is cleared.
    if (!group || s >= group->GetCount()) return nullptr;
    POSITION pos = group->FindIndex(s);
    return pos ? static_cast<CDIB*>(group->GetAt(pos)) : nullptr;
}

int CBitmapLIB::GetCompressFlag(BYTE l, BYTE g) const {
    // The first bitmap's flag speaks for the whole group; an empty group reports 0.
    const CDIB* first = GetBitmap(l, g, 0);
    return first && first->m_compressed ? 1 : 0;
}

void CBitmapLIB::SetCompressFlag(BYTE l, BYTE g, int value) {
    // The flag lives in the first bitmap, so it can be set only after the group has one, and it
    // goes when the group is cleared.
    if (CDIB* first = GetBitmap(l, g, 0)) first->m_compressed = DWORD(value);
}

CString CBitmapLIB::GetGroupName(BYTE l, BYTE g) const {
    if (l >= kSlots || g >= kGroups) return CString();
    return m_groupNames[l * kGroups + g];
}

void CBitmapLIB::SetGroupName(const CString& name, BYTE l, BYTE g) {
    if (l >= kSlots || g >= kGroups) return;
    m_groupNames[l * kGroups + g] = name;
}

void CBitmapLIB::ImportBitmaps(const CString& name, BYTE count, const CString* paths, BYTE l, BYTE g,
                               const DWORD* transparent, const DWORD* red, const DWORD* green, const DWORD* blue) {
    if (l >= kSlots || g >= kGroups) return;
    // Clearing also empties the name, so the new name has to be set afterwards.
    ClearGroup(l, g);
    m_groupNames[l * kGroups + g] = name;
    for (int i = 0; i < count; ++i) {
        CFile file;
        // Colours and flags go by file number, not by state: if the second of three files cannot
        // be opened, the third still uses entry 2 but becomes state 1.
        if (!file.Open(paths[i], CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) continue;
        auto* dib = new CDIB;
        dib->m_transparentRed = red[i];
        dib->m_transparentGreen = green[i];
        dib->m_transparentBlue = blue[i];
        // A bitmap that was read passes to the list, which owns it from then on; one that failed
        // is deleted here.
        if (dib->ReadFromFile(&file, TRUE, transparent[i] ? TRUE : FALSE))
            m_groupBitmaps[l][g].AddTail(dib);
        else
            delete dib;
    }
    m_modified = 1;
}

void CBitmapLIB::ClearGroup(BYTE l, BYTE g) {
    if (l >= kSlots || g >= kGroups) return;
    m_groupNames[l * kGroups + g].Empty();
    hmi::DeleteRecords(m_groupBitmaps[l][g]);
    m_modified = 1;
}

void CBitmapLIB::ClearLibrary(BYTE l) {
    // ClearGroup checks the range of l for each group.
    for (int g = 0; g < kGroups; ++g) ClearGroup(l, BYTE(g));
    m_modified = 1;
}
