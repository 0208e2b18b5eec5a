// The double-byte characters of a compile's texts as glyph bitmaps: each
// character in one size class, weight, slant and language face is drawn once,
// appended to the 16 x 16 or 24 x 24 glyph stream, and numbered by its place
// there. The first glyphs of each size also get a character-table entry, so
// the decompiler can turn glyph numbers back into characters.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "editor/compiler/glyphusagetable.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CFile;

class CGlyphMaker {
public:
    // Draws one character (its bytes as text) with the given cell height,
    // weight, slant and language face; ink as 1 bits, rows top first, the
    // leftmost pixel in the top bit.
    using Renderer = std::function<void(const CString& text, BYTE* out, int height, BYTE bold, BYTE italic,
                                        int language)>;

    struct CharacterEntry {
        BYTE size;        // 0 a 16 x 16 glyph, 1 a 24 x 24 glyph
        WORD glyph;
        WORD code;        // lead byte + 256 x trail byte
    };

    CGlyphMaker(const std::array<CString, CGlyphUsageTable::kLanguageCount>& languageFonts, Renderer renderer,
                CFile& glyphs16, CFile& glyphs24);

    // The glyph number of the character, drawing it when it is new; kAbsent
    // when its size has used every number a compiled text can refer to.
    WORD GlyphFor(BYTE sizeCode, BYTE bold, BYTE italic, BYTE lead, BYTE trail, int language);

    WORD GetCount16() const { return m_count16; }
    WORD GetCount24() const { return m_count24; }
    int GetCharacterCount() const { return int(m_characters16.size() + m_characters24.size()); }
    // The character table's entries: the 16 x 16 glyphs', then the 24 x 24 glyphs'.
    void WriteCharacterEntries(CFile& out) const;

private:
    CGlyphUsageTable m_table;
    Renderer m_render;
    CFile& m_glyphs16;
    CFile& m_glyphs24;
    WORD m_count16 = 0;
    WORD m_count24 = 0;
    std::vector<CharacterEntry> m_characters16;
    std::vector<CharacterEntry> m_characters24;
};
