// The item stream of the panel image: the resource items ("HA") that object
// records point to by a u16 index - vertex lists, state texts with their
// positions, fonts and colours, and the channel lists of trends and XY plots.
// Items are numbered in the order the records ask for them.
#pragma once

#include <string>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CBaseObject;
class CCompileLog;
class CFile;
class CGlyphMaker;
class CPartObject;

class CItemStream {
public:
    // Indexes run from 0; the largest u16 means "no item".
    static constexpr WORD kMaxItems = 0xFFFF;

    // `languageCount` is the project's; `singleByteText` is the editor's
    // single-byte character mode, where every byte stands for itself.
    CItemStream(CFile& out, CGlyphMaker& glyphs, CCompileLog& log, int languageCount, bool singleByteText);

    WORD GetCount() const { return m_count; }

    // Each gives the new item's index, or 0xFFFF when the object has
    // nothing to list (or the item could not be written; the log says why).
    WORD AddPointListItem(const CBaseObject& object);
    WORD AddStateTextItem(CBaseObject& object);
    WORD AddTrendChannelItem(const CPartObject& part);
    WORD AddXYChannelItem(const CPartObject& part);

    // The bytes a text is stored as, with the glyphs of its double-byte
    // characters made on the way: a line break is the one byte 13 (the byte
    // after it is dropped), a double-byte character 0x8000 + its glyph number,
    // high byte first.
    std::string StoredText(const CString& text, BYTE sizeCode, BYTE bold, BYTE italic, int language);

private:
    // False (and the log told) when the stream has no index left.
    bool BeginItem(const CBaseObject& object, BYTE kind, BYTE entries);
    WORD AddChannelItem(const CPartObject& part, BYTE kind, int valuesPerChannel);
    void WriteTextEntry(CBaseObject& object, int state, int language);

    CFile& m_out;
    CGlyphMaker& m_glyphs;
    CCompileLog& m_log;
    int m_languageCount;
    bool m_singleByteText;
    WORD m_count = 0;
    bool m_glyphsExhausted = false;
};
