// Which library bitmaps and shapes a project's objects use, the number each
// compiled one got in the resource part, and the u16 references object
// records carry: a compiled number, a built-in library entry with its colour,
// or 0xFFFF for none.
#pragma once

#include <array>

#include "platform/base/types.h"

class CLibraryNumbers {
public:
    static constexpr int kSlots = 20;
    static constexpr int kItems = 48;
    static constexpr WORD kNone = 0xFFFF;
    // The built-in libraries drawn by rule, and their references' high bit.
    static constexpr BYTE kFirstBuiltin = 80;
    static constexpr BYTE kSecondBuiltin = 81;
    static constexpr WORD kBuiltinReference = 0x8000;

    enum Kind { kBitmaps = 0, kShapes = 1 };

    CLibraryNumbers();

    // Marks a library item used when the slot and item are in range.
    void MarkUsed(Kind kind, BYTE slot, BYTE item);
    bool IsUsed(Kind kind, int slot, int item) const;
    // Gives the item the next compiled number of its kind; false when the
    // numbers are spent (the item then stays uncompiled).
    bool Number(Kind kind, int slot, int item);
    WORD GetCount(Kind kind) const { return m_counts[kind]; }

    WORD GetBitmapRef(BYTE library, BYTE item, BYTE colour) const { return Reference(kBitmaps, library, item, colour); }
    WORD GetShapeRef(BYTE library, BYTE item, BYTE colour) const { return Reference(kShapes, library, item, colour); }

private:
    WORD Reference(Kind kind, BYTE library, BYTE item, BYTE colour) const;

    std::array<std::array<std::array<bool, kItems>, kSlots>, 2> m_used{};
    std::array<std::array<std::array<WORD, kItems>, kSlots>, 2> m_numbers{};
    std::array<WORD, 2> m_counts{};
};
