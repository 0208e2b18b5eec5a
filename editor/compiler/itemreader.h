// The decompiler's reading of the item stream back into objects: state texts
// with their positions, colours, alignments and font sizes; the label of a
// label-bound object (an equal label of the project, or a new "Label_n");
// the vertices of polygons and animation paths; the channel tables of trend
// displays and XY plots. Double-byte characters come back through the
// character table of the resource part.
#pragma once

#include <vector>

#include "platform/base/clist.h"
#include "platform/base/types.h"

class CBaseObject;

namespace hmi::decompiler {

// The character table ("FT", or the older "CT"): per entry the glyph size
// (0 a 16 x 16 glyph, 1 a 24 x 24 glyph), glyph number and character code
// (lead byte in the low byte).
struct CharacterTable {
    static constexpr size_t kMaxEntries = 32000;
    struct Entry {
        BYTE size;
        WORD glyph;
        WORD code;
    };
    std::vector<Entry> entries;
};

// The first "CT" table, else the first "FT" table, found two bytes at a time
// from `from` whose count is 1..31999 and whose first entry's size byte is 0
// or 1; "FT" values are stored plus one. Empty when there is none.
CharacterTable ReadCharacterTable(const std::vector<BYTE>& file, size_t from);
// The table whose "FT" or "CT" tag is at `at`, under the same tests; empty
// when they fail.
CharacterTable ReadCharacterTableAt(const std::vector<BYTE>& file, size_t at);

class CItemReader {
public:
    // `positions` are the items' kind bytes (IndexItems); `labels` the
    // project's label list (CLabelObject), which made labels join.
    // `singleByteText`: texts were compiled in the single-byte mode;
    // `doubleByteCharacters`: the editor's character mode lets bytes above
    // 126 start a double-byte character.
    CItemReader(const std::vector<BYTE>& file, const std::vector<DWORD>& positions, const CharacterTable& characters,
                CObList& labels, bool singleByteText, bool doubleByteCharacters);

    // Reads item `index` into the object; false (and nothing set) when the
    // index names no item.
    bool ReadItem(CBaseObject& object, WORD index);

    // The number of the next made label name; a new run starts at 0.
    int m_labelCounter = 0;

private:
    CString DecodeText(const BYTE* stored, size_t n, BYTE fontSize) const;
    void BindLabel(CBaseObject& object, int states, const std::vector<CString>& texts);

    const std::vector<BYTE>& m_file;
    const std::vector<DWORD>& m_positions;
    const CharacterTable& m_characters;
    CObList& m_labels;
    bool m_singleByteText;
    bool m_doubleByteCharacters;
};

}  // namespace hmi::decompiler
