// The project compiler's table of double-byte characters already drawn into
// the object file's glyph sections, so that each character in one size, style
// and font is rendered once per compile.
#pragma once

#include <array>
#include <map>
#include <tuple>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CGlyphUsageTable {
public:
    static constexpr int kLanguageCount = 4;
    static constexpr WORD kAbsent = 0xFFFF;
    // Compiled texts carry 0x8000 + the glyph number in 16 bits.
    static constexpr WORD kMaxGlyphNumber = 0x7FFF;

    // The editor's language font names, read at every lookup so that the
    // current font of a language is the one compared.
    explicit CGlyphUsageTable(const std::array<CString, kLanguageCount>& languageFonts);
    virtual ~CGlyphUsageTable();

    // The glyph number of the character, or kAbsent.
    WORD Find(int fontSizeCode, bool bold, bool italic, BYTE first, BYTE second, int language) const;
    // Records a rendered glyph; false (and nothing recorded) when the number
    // does not fit the compiled text's glyph reference.
    bool Add(int fontSizeCode, bool bold, bool italic, BYTE first, BYTE second, WORD glyph, int language);
    int GetCount() const { return int(m_glyphs.size()); }

    // 1 for the 16-pixel glyphs (size codes 1, 3, 5), 2 for the 24-pixel ones.
    static int SizeClass(int fontSizeCode);

private:
    using Key = std::tuple<int, bool, bool, BYTE, BYTE, CString>;
    Key MakeKey(int fontSizeCode, bool bold, bool italic, BYTE first, BYTE second, int language) const;

    const std::array<CString, kLanguageCount>& m_languageFonts;
    std::map<Key, WORD> m_glyphs;
};
