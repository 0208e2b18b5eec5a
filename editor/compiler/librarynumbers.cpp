/*
 * Keeps use marks and compiled numbers in fixed tables by kind, slot and item. Numbers start as
 * "none" and are handed out consecutively from 0 for each kind. References to library items
 * therefore have to be read after the numbering.
 */
#include "editor/compiler/librarynumbers.h"

CLibraryNumbers::CLibraryNumbers() {
    for (auto& slots : m_numbers)
        for (auto& items : slots) items.fill(kNone);
}

void CLibraryNumbers::MarkUsed(Kind kind, BYTE slot, BYTE item) {
    if (slot < kSlots && item < kItems) m_used[kind][slot][item] = true;
}

bool CLibraryNumbers::IsUsed(Kind kind, int slot, int item) const {
    return slot >= 0 && slot < kSlots && item >= 0 && item < kItems && m_used[kind][size_t(slot)][size_t(item)];
}

bool CLibraryNumbers::Number(Kind kind, int slot, int item) {
    // A reference of 0xFFFF means "none", so that number is never given.
    if (m_counts[kind] >= kNone) return false;
    m_numbers[kind][size_t(slot)][size_t(item)] = m_counts[kind]++;
    return true;
}

WORD CLibraryNumbers::Reference(Kind kind, BYTE library, BYTE item, BYTE colour) const {
    if (item >= kItems) return kNone;
    if (library < kSlots) return m_numbers[kind][library][item];
    // Item 3 in colour 5 gives 0x8000 + 3 * 256 + 5 = 0x8305. The second built-in library counts
    // its items on from 48, so the same pair gives 0xB305 there.
    if (library == kFirstBuiltin) return WORD(kBuiltinReference + item * 256 + colour);
    if (library == kSecondBuiltin) return WORD(kBuiltinReference + (item + kItems) * 256 + colour);
    return kNone;
}
