// The bitmap libraries attached to the open project: 20 slots, each a copy of
// one library file (*.blb) of 48 groups. A group is a named picture with one
// bitmap per state. Screen objects refer to a picture by library index and
// group number; library indexes 80 and 81 are the built-in libraries (drawn
// by rule, two states each, no bitmaps) and 100 is "no library".
#pragma once

#include <array>

#include "editor/model/dib.h"
#include "platform/base/clist.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CBitmapLIB : public CObject {
    DECLARE_SERIAL(CBitmapLIB)

public:
    static constexpr int kSlots = 20;
    static constexpr int kGroups = 48;
    static constexpr BYTE kFirstBuiltin = 80;
    static constexpr BYTE kLastBuiltin = 81;
    static constexpr BYTE kNoLibrary = 100;

    CBitmapLIB();
    ~CBitmapLIB() override;

    // store non-zero writes slot l to `path`, else reads the file into slot l
    // (appending bitmaps, replacing names). 1 when done, and when l >= 20 or
    // the path is empty (nothing done); 0 when the file cannot be opened or
    // written, is empty, or is damaged (the slot then stays as it was).
    int SerializeLibrary(const CString& path, int store, BYTE l);

    BYTE GetBitmapCount(BYTE l, BYTE g) const;
    CDIB* GetBitmap(BYTE l, BYTE g, BYTE s) const;
    int GetCompressFlag(BYTE l, BYTE g) const;
    void SetCompressFlag(BYTE l, BYTE g, int value);
    CString GetGroupName(BYTE l, BYTE g) const;
    void SetGroupName(const CString& name, BYTE l, BYTE g);

    // Replaces group g of slot l by the bitmaps of `count` .bmp files, each
    // with its transparent flag and colour; files that do not read are left
    // out, so later bitmaps move up a state.
    void ImportBitmaps(const CString& name, BYTE count, const CString* paths, BYTE l, BYTE g,
                       const DWORD* transparent, const DWORD* red, const DWORD* green, const DWORD* blue);
    void ClearGroup(BYTE l, BYTE g);
    void ClearLibrary(BYTE l);

    // The bitmaps of group g of slot l, in state order; owned by the lists.
    std::array<std::array<CObList, kGroups>, kSlots> m_groupBitmaps;
    // Slot-major: group g of slot l is entry l * 48 + g.
    std::array<CString, kSlots * kGroups> m_groupNames;
    DWORD m_modified = 0;

private:
    const CObList* Group(BYTE l, BYTE g) const;
    void StoreSlot(CArchive& ar, BYTE l);
    void LoadSlot(CArchive& ar, BYTE l);
};
