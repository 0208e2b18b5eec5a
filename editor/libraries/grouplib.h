// The editor-wide group libraries: 10 slots, each a copy of one group library
// file (*.glb) of 48 groups of screen objects (drawings and parts together)
// for reuse in any project. A group has a name, a bounding rectangle and
// objects placed relative to its top-left corner. Parts in a group name their
// bitmap and shape libraries by index into the library's own lists of ten
// included library names; those are matched against the open project's
// library slots by name before a group is drawn or placed.
#pragma once

#include <array>

#include "platform/base/clist.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CBaseObject;
class CDC;

// The open project's library names that the included names are matched
// against: its 20 shape and 20 bitmap library slots (empty = unattached) and
// its built-in shape libraries (numbered 80, 81).
struct ProjectLibraryNames {
    std::array<CString, 20> shapeLibs;
    std::array<CString, 20> bitmapLibs;
    std::array<CString, 2> builtinShapeLibs{CString("SYS_Button"), CString("SYS_Shape")};
};

class CGroupLIB : public CObject {
public:
    static constexpr int kSlots = 10;
    static constexpr int kGroups = 48;
    static constexpr int kIncluded = 10;
    static constexpr BYTE kNoLibrary = 100;
    static constexpr BYTE kFirstBuiltinShapeLib = 80;
    // What the searches answer when nothing is free.
    static constexpr BYTE kNone = 255;
    // The format byte written, which is also the record layout of the objects.
    static constexpr BYTE kFormatVersion = 10;
    // Message code of "all included libraries in use".
    static constexpr int kIncludedFull = -42;

    CGroupLIB();
    ~CGroupLIB() override;

    // store non-zero writes library l to `path` (through a temporary file),
    // else reads the file into library l, appending its objects. 1 when done,
    // and when l >= 10 or the path is empty (nothing done); 0 when the file
    // cannot be opened or written, is empty, or is damaged (the slot then
    // stays as it was). The project format version is 10 afterwards.
    int SerializeLibrary(const CString& path, int store, BYTE l);

    BYTE GetShapeLibSlot(BYTE i) const;
    BYTE GetBitmapLibSlot(BYTE i) const;
    // Maps library l's included names onto the open project's slots.
    void BuildLibraryMaps(BYTE l, const ProjectLibraryNames& project);

    // The first free included name of library l, or 255 after warning -42.
    BYTE FindFreeShapeLibName(BYTE l);
    BYTE FindFreeBitmapLibName(BYTE l);
    void SetShapeLibName(const CString& name, BYTE l, BYTE i);
    void SetBitmapLibName(const CString& name, BYTE l, BYTE i);
    CString GetShapeLibName(BYTE l, BYTE i) const;
    CString GetBitmapLibName(BYTE l, BYTE i) const;

    // Whether a group rectangle read from a file (any 32-bit values) can be
    // drawn and placed: not inverted, and no wider or taller than the largest
    // panel window, upright or turned. A damaged group draws nothing and is
    // not placed; the library's other groups stay usable.
    static bool IsSoundGroupRect(const RECT& r);
    bool IsGroupRectSound(BYTE l, BYTE g) const { return InRange(l, g) && IsSoundGroupRect(m_groupRects[l][g]); }

    void SetGroupRect(RECT rect, BYTE l, BYTE g);
    CRect GetGroupRect(BYTE l, BYTE g) const;
    void SetGroupName(const CString& name, BYTE l, BYTE g);
    CString GetGroupName(BYTE l, BYTE g) const;
    // The first group of library l without objects; 255 when the library is
    // full (or l >= 10), so a full library is never mistaken for a free group 0.
    BYTE FindFreeGroup(BYTE l) const;
    BOOL IsGroupEmpty(BYTE l, BYTE g) const;

    // Stores groupRect as the group's rectangle and appends a copy of the
    // object placed relative to it, naming its libraries by included index.
    void AddObject(const CBaseObject* source, RECT groupRect, BYTE l, BYTE g, BYTE shapeIndex, BYTE bitmapIndex);
    void ClearGroup(BYTE l, BYTE g);
    void ClearLibrary(BYTE l);

    // Paints the group scaled into the rectangle; the maps must be built
    // for library l.
    void DrawGroup(CDC* dc, int left, int top, int right, int bottom, BYTE l, BYTE g);
    // The included libraries the group uses that the project lacks, each as
    // its name plus ".slb\n" or ".blb\n", once.
    CString GetMissingLibraryList(BYTE l, BYTE g) const;

    // Whether library l changed since it was read or written: only changed
    // libraries are written back at exit.
    BOOL IsModified(BYTE l) const { return l < kSlots && m_modified[l]; }
    void SetModified(BYTE l, BOOL modified);

    BYTE m_version = kFormatVersion;
    std::array<BYTE, kIncluded> m_shapeLibMap{};
    std::array<BYTE, kIncluded> m_bitmapLibMap{};
    std::array<std::array<CString, kIncluded>, kSlots> m_shapeLibNames;
    std::array<std::array<CString, kIncluded>, kSlots> m_bitmapLibNames;
    std::array<std::array<CObList, kGroups>, kSlots> m_groupObjects;
    std::array<std::array<CString, kGroups>, kSlots> m_groupNames;
    std::array<std::array<CRect, kGroups>, kSlots> m_groupRects;

private:
    static bool InRange(BYTE l, BYTE g) { return l < kSlots && g < kGroups; }
    void StoreSlot(CArchive& ar, BYTE l);
    void LoadSlot(CArchive& ar, BYTE l);

    std::array<BOOL, kSlots> m_modified{};
};
