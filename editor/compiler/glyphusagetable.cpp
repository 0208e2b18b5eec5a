/*
 * Remembers which glyph number belongs to a character in a given size class, style and font. The
 * key holds the font's name, not the language, so two languages with the same font share their
 * glyphs.
 */
#include "editor/compiler/glyphusagetable.h"

// The font array is held by reference and must outlive the table.
CGlyphUsageTable::CGlyphUsageTable(const std::array<CString, kLanguageCount>& languageFonts)
    : m_languageFonts(languageFonts) {}

CGlyphUsageTable::~CGlyphUsageTable() = default;

int CGlyphUsageTable::SizeClass(int fontSizeCode) {
    return fontSizeCode == 1 || fontSizeCode == 3 || fontSizeCode == 5 ? 1 : 2;
}

CGlyphUsageTable::Key CGlyphUsageTable::MakeKey(int fontSizeCode, bool bold, bool italic, BYTE first, BYTE second,
                                                int language) const {
    // A language outside 0 to 3 gets a default name instead of reading past the array.
    const CString font = language >= 0 && language < kLanguageCount ? m_languageFonts[size_t(language)] : CString();
    return Key{SizeClass(fontSizeCode), bold, italic, first, second, font};
}

WORD CGlyphUsageTable::Find(int fontSizeCode, bool bold, bool italic, BYTE first, BYTE second, int language) const {
    const auto it = m_glyphs.find(MakeKey(fontSizeCode, bold, italic, first, second, language));
    return it == m_glyphs.end() ? kAbsent : it->second;
}

bool CGlyphUsageTable::Add(int fontSizeCode, bool bold, bool italic, BYTE first, BYTE second, WORD glyph,
                           int language) {
    if (glyph > kMaxGlyphNumber) return false;
    // The first entry of a key answers every later lookup.
    m_glyphs.emplace(MakeKey(fontSizeCode, bold, italic, first, second, language), glyph);
    // True also when the key was already present and kept its old number.
    return true;
}
