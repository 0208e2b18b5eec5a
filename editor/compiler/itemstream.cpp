/*
 * Writes items to the output file one after another and hands out their indexes. The Add methods
 * first settle whether there is something to list and how many entries fit the head's single count
 * byte; then BeginItem writes the head, the entries follow, and m_count rises last. An index is
 * thus the item's place in the stream, so an item once begun must be completed with the entries
 * its head announces. Texts pass through StoredText, which asks the glyph maker for glyph numbers
 * on the way.
 */
#include "editor/compiler/itemstream.h"

#include <algorithm>

#include "editor/compiler/compilelog.h"
#include "editor/compiler/glyphmaker.h"
#include "editor/model/baseobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"
#include "platform/base/cfile.h"

namespace of = hmi::objfile;
using namespace hmi;

namespace {

constexpr BYTE kLeadByteFrom = 127;
// A double-byte character that has no glyph number left is stored as this.
constexpr char kMissingGlyph = '?';

void Put16(CFile& out, WORD v) {
    BYTE b[2];
    PutLE16(b, v);
    out.Write(b, 2);
}

// Objects that always list their texts, whatever their text flag says.
bool AlwaysHasText(BYTE type) {
    return type == kText || type == kAlarmScan || type == kSystemMessage || type == kEventLog;
}

// Types whose label texts are compiled in every language of the project.
bool LabelInAllLanguages(BYTE type) {
    switch (type) {
        case kText: case kBitLamp: case kWordLamp: case kSetBit: case kSetWord: case kToggleSwitch:
        case kMultiStateSwitch: case kFunctionKey: case kMovingShape: case kAnimation: case kAlarmScan:
        case kSystemMessage: case kScreenAttributes: case kRecipeTransfer: case kEventLog:
            return true;
        default:
            return false;
    }
}


}  // namespace

CItemStream::CItemStream(CFile& out, CGlyphMaker& glyphs, CCompileLog& log, int languageCount, bool singleByteText)
    : m_out(out), m_glyphs(glyphs), m_log(log), m_languageCount(languageCount), m_singleByteText(singleByteText) {}

bool CItemStream::BeginItem(const CBaseObject& object, BYTE kind, BYTE entries) {
    // Checked before the head goes out, so a refused item leaves no bytes. The last index given is
    // 65534, which keeps 0xFFFF free for "no item".
    if (m_count >= kMaxItems) {
        m_log.AddError("Too many items (more than 65535)" + m_log.PlaceOf(object));
        return false;
    }
    const BYTE head[of::kItemHeadSize] = {'H', 'A', kind, entries};
    m_out.Write(head, sizeof head);
    return true;
}

WORD CItemStream::AddPointListItem(const CBaseObject& object) {
    const auto n = object.m_points.GetCount();
    if (n == 0) return of::kNoItem;
    if (n > 255) {
        m_log.AddError("More than 255 vertices" + m_log.PlaceOf(object));
        return of::kNoItem;
    }
    if (!BeginItem(object, of::kItemPoints, BYTE(n))) return of::kNoItem;
    for (POSITION pos = object.m_points.GetHeadPosition(); pos;) {
        const auto* point = static_cast<const CPointObject*>(object.m_points.GetNext(pos));
        Put16(m_out, WORD(point->x));
        Put16(m_out, WORD(point->y));
    }
    return m_count++;
}

WORD CItemStream::AddStateTextItem(CBaseObject& object) {
    const auto* part = dynamic_cast<const CPartObject*>(&object);
    if (!AlwaysHasText(object.m_type) && !(part && part->m_hasText)) return of::kNoItem;
    const int states = object.GetStateCount();
    int languages = 1;
    // Only a label on one of the listed types multiplies the entries; otherwise language 0 alone
    // is written. With 3 languages and 8 states the head says 24, and state 2 of language 1 is
    // entry 1 * 8 + 2 = 10, counted from 0.
    if (object.m_usesLabel && LabelInAllLanguages(object.m_type))
        languages = std::clamp(m_languageCount, 0, int(CBaseObject::kLanguages));
    if (languages * states > 255) {
        m_log.AddError("More than 255 texts in one item" + m_log.PlaceOf(object));
        return of::kNoItem;
    }
    const BYTE kind = object.m_usesLabel ? of::kItemLabelText : of::kItemStateText;
    if (!BeginItem(object, kind, BYTE(languages * states))) return of::kNoItem;
    for (int l = 0; l < languages; ++l)
        for (int s = 0; s < states; ++s) WriteTextEntry(object, s, l);
    return m_count++;
}

void CItemStream::WriteTextEntry(CBaseObject& object, int state, int language) {
    const CString text = object.GetStateText(state, language);
    const BYTE size = object.GetFontSize(state);
    const CSize extent = object.GetTextExtent(text, size);
    const CRect& r = object.m_rect;
    LONG x1 = r.left, y1 = r.top;
    // A kText object stores its rectangle's corner as it is; the others store an offset from that
    // corner, never below 0. With left at 100, a text at 112 gives 12 and one at 90 gives 0.
    if (object.m_type != kText) {
        const CPoint pos = object.GetTextPos(state, language, FALSE);
        x1 = std::max(pos.x, r.left) - r.left;
        y1 = std::max(pos.y, r.top) - r.top;
    }
    std::string stored = StoredText(text, size, object.GetBold(state), object.GetItalic(state), language);
    if (stored.size() > 0xFFFF) {
        m_log.AddError("Text longer than 65535 bytes" + m_log.PlaceOf(object));
        // The entry is still written, with length 0, because the head has already announced it.
        stored.clear();
    }
    BYTE head[of::kTextBytes];
    PutLE16(head + of::kTextRect, WORD(x1));
    PutLE16(head + of::kTextRect + 2, WORD(y1));
    PutLE16(head + of::kTextRect + 4, WORD(x1 + extent.cx));
    PutLE16(head + of::kTextRect + 6, WORD(y1 + extent.cy));
    head[of::kTextColour] = BYTE(object.GetTextColor(state));
    head[of::kTextFont] = size;
    PutLE16(head + of::kTextLength, WORD(stored.size()));
    head[of::kTextAlign] = object.GetTextAlign(state);
    m_out.Write(head, sizeof head);
    if (!stored.empty()) m_out.Write(stored.data(), UINT(stored.size()));
    // The length field leaves this byte out, so a reader has to work it out from the parity: texts
    // of 4 and 5 bytes both take 5, and an empty one takes 1.
    if (stored.size() % 2 == 0) {
        const BYTE pad = 0;
        m_out.Write(&pad, 1);
    }
}

std::string CItemStream::StoredText(const CString& text, BYTE sizeCode, BYTE bold, BYTE italic, int language) {
    const std::string& bytes = text.str();
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const BYTE c = BYTE(bytes[i]);
        // Tested before the mode, so a line break loses its second byte in single-byte mode too.
        // The skipped byte is not looked at; after a final 13 the step just ends the loop.
        if (c == of::kLineBreak) {
            out += char(c);
            ++i;  // the line feed after it
        } else if (c < kLeadByteFrom || m_singleByteText) {
            out += char(c);
        } else if (i + 1 < bytes.size()) {
            const WORD glyph = m_glyphs.GlyphFor(sizeCode, bold, italic, c, BYTE(bytes[++i]), language);
            if (glyph == CGlyphUsageTable::kAbsent) {
                if (!m_glyphsExhausted) m_log.AddError("Too many double-byte characters (more than 32768 of one size)");
                m_glyphsExhausted = true;
                out += kMissingGlyph;
                continue;
            }
            // Glyph 5 becomes 0x8005, stored as 0x80 then 0x05. With the high byte first, a
            // reference opens with a byte of at least 0x80, apart from the plain bytes up to 126.
            const WORD reference = WORD(of::kGlyphReference + glyph);
            out += char(reference >> 8);
            out += char(reference & 0xFF);
        }
        // A lead byte at the very end has no character to make: it is dropped.
    }
    return out;
}

WORD CItemStream::AddChannelItem(const CPartObject& part, BYTE kind, int valuesPerChannel) {
    int channels = part.m_addrWords[0];
    // Too many channels shorten the list instead of dropping it: a count of 20 is logged and 16
    // are written. A count of 0 still gives an item with an index and no entries.
    if (channels > CPartObject::kChannels) {
        m_log.AddError("More than 16 channels" + m_log.PlaceOf(part));
        channels = CPartObject::kChannels;
    }
    if (!BeginItem(part, kind, BYTE(channels))) return of::kNoItem;
    for (int i = 0; i < channels; ++i) {
        const BYTE head[2] = {BYTE(part.GetTextColor(i)), part.GetFontSize(i)};
        m_out.Write(head, 2);
        const size_t c = size_t(i);
        const WORD values[4] = {part.m_channelA[c], part.m_channelB[c], part.m_channelC[c], part.m_channelD[c]};
        // The values go out in the order A to D, so valuesPerChannel may not exceed 4. A trend
        // channel takes A and B, 2 + 2 * 2 = 6 bytes; an XY channel takes all four, 10 bytes.
        for (int v = 0; v < valuesPerChannel; ++v) Put16(m_out, values[v]);
    }
    return m_count++;
}

WORD CItemStream::AddTrendChannelItem(const CPartObject& part) { return AddChannelItem(part, of::kItemTrendChannel, 2); }

WORD CItemStream::AddXYChannelItem(const CPartObject& part) { return AddChannelItem(part, of::kItemXyChannel, 4); }
