/*
 * Hands out glyph numbers for double-byte characters and draws each new one. A number is the
 * glyph's place in its size's stream, so the counter and the stream must advance together. The
 * character lists gathered on the way are written out separately.
 */
#include "editor/compiler/glyphmaker.h"

#include "formats/objectfile.h"
#include "platform/base/bytes.h"
#include "platform/base/cfile.h"

namespace of = hmi::objfile;

CGlyphMaker::CGlyphMaker(const std::array<CString, CGlyphUsageTable::kLanguageCount>& languageFonts,
                         Renderer renderer, CFile& glyphs16, CFile& glyphs24)
    : m_table(languageFonts), m_render(std::move(renderer)), m_glyphs16(glyphs16), m_glyphs24(glyphs24) {}

WORD CGlyphMaker::GlyphFor(BYTE sizeCode, BYTE bold, BYTE italic, BYTE lead, BYTE trail, int language) {
    const WORD known = m_table.Find(sizeCode, bold, italic, lead, trail, language);
    if (known != CGlyphUsageTable::kAbsent) return known;
    const bool small = CGlyphUsageTable::SizeClass(sizeCode) == 1;
    WORD& count = small ? m_count16 : m_count24;
    // The last number given is 0x7FFF; the counter then stands at 0x8000 and new characters are
    // refused.
    if (count > CGlyphUsageTable::kMaxGlyphNumber) return CGlyphUsageTable::kAbsent;
    const WORD glyph = count;
    m_table.Add(sizeCode, bold, italic, lead, trail, glyph, language);

    const int height = small ? 16 : 24;
    // Large enough for 24 rows of 3 bytes. Without a renderer the zeros are still written, which
    // keeps the numbering in step.
    BYTE bits[72] = {};
    const char text[2] = {char(lead), char(trail)};
    if (m_render) m_render(CString(text, 2), bits, height, bold, italic, language);
    (small ? m_glyphs16 : m_glyphs24).Write(bits, small ? of::kGlyphBytes[3] : of::kGlyphBytes[4]);
    ++count;

    std::vector<CharacterEntry>& characters = small ? m_characters16 : m_characters24;
    // Past the limit a glyph is still drawn and numbered but gets no entry.
    if (characters.size() < of::kCharacterTableLimit)
        characters.push_back(CharacterEntry{BYTE(small ? 0 : 1), glyph, WORD(lead | (trail << 8))});
    return glyph;
}

void CGlyphMaker::WriteCharacterEntries(CFile& out) const {
    for (const auto* characters : {&m_characters16, &m_characters24}) {
        for (const CharacterEntry& entry : *characters) {
            BYTE bytes[of::kCharacterEntrySize] = {entry.size, 0};
            // Both values are stored one higher, so glyph 0 is written as 1.
            hmi::PutLE16(bytes + 2, WORD(entry.glyph + 1));
            hmi::PutLE16(bytes + 4, WORD(entry.code + 1));
            out.Write(bytes, sizeof bytes);
        }
    }
}
