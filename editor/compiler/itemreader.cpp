/*
 * Reads the items of a compiled file back into editor objects. A character table, found by
 * scanning or at a known place, first supplies the pairs of glyph number and character code.
 * ReadItem then walks one item's entries with a cursor that stops at the file's end, and passes
 * stored texts through DecodeText. Texts of a label item are also collected and handed to
 * BindLabel, which ties the object to a label in the shared list.
 */
#include "editor/compiler/itemreader.h"

#include <cstring>
#include <string>

#include "editor/model/baseobject.h"
#include "editor/model/buildprofile.h"
#include "editor/model/labelobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "editor/compiler/filecursor.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;

namespace hmi::decompiler {

namespace {

constexpr size_t kCharacterEntrySize = 6;
constexpr size_t kMaxStoredText = 32000;
constexpr char kUnreadableText[] = "???????";
constexpr BYTE kLeadFrom = 127;
constexpr BYTE kLineBreak = 13;
constexpr BYTE kLineFeed = 10;
// Labels hold 4 languages; items of 128 entries and more make none.
constexpr int kLabelLanguages = CLabelObject::kLanguages;
// With 4 languages, the accepted counts of 4 to 127 give labels of 1 to 31 states.
constexpr int kMaxLabelEntries = 128;
const RECT kPanelArea = {0, 0, 640, 480};

// The glyph's size class: the 16 x 16 glyphs serve font size codes 1, 3 and 5.
BYTE GlyphSizeOf(BYTE fontSize) { return fontSize == 1 || fontSize == 3 || fontSize == 5 ? 0 : 1; }

// The caller must ensure that at is not past the end, or the subtraction would wrap. Nothing is
// added to the table until the checks pass, so a failed try leaves it empty for the next one.
bool ReadTableAt(const std::vector<BYTE>& file, size_t at, bool plusOne, CharacterTable& table) {
    if (file.size() - at < 4 + kCharacterEntrySize) return false;
    const WORD count = GetLE16(&file[at + 2]);
    // The tag may match other data by chance, so the count and the first entry's size byte must be
    // plausible too.
    if (count < 1 || count >= CharacterTable::kMaxEntries || file[at + 4] > 1) return false;
    // A count larger than the file can hold is cut: with 62 bytes after the 4-byte head, 10
    // entries are read.
    const size_t available = (file.size() - at - 4) / kCharacterEntrySize;
    const BYTE adjust = plusOne ? 1 : 0;
    for (size_t i = 0; i < std::min<size_t>(count, available); ++i) {
        const BYTE* e = &file[at + 4 + i * kCharacterEntrySize];
        table.entries.push_back({e[0], WORD(GetLE16(e + 2) - adjust), WORD(GetLE16(e + 4) - adjust)});
    }
    return true;
}


}  // namespace

// Searches the whole range for one tag before trying the other, in steps of two bytes, so a table
// at an odd distance from the start is not found. The result is empty when no place passes the
// checks.
CharacterTable ReadCharacterTable(const std::vector<BYTE>& file, size_t from) {
    CharacterTable table;
    for (const WORD tag : {of::Tag('C', 'T'), of::kTagCharacterTable}) {
        for (size_t at = from; at + 2 <= file.size(); at += 2)
            if (GetLE16(&file[at]) == tag && ReadTableAt(file, at, tag == of::kTagCharacterTable, table)) return table;
    }
    return table;
}

CharacterTable ReadCharacterTableAt(const std::vector<BYTE>& file, size_t at) {
    CharacterTable table;
    if (at >= file.size() || file.size() - at < 2) return table;
    const WORD tag = GetLE16(&file[at]);
    if (tag == of::Tag('C', 'T') || tag == of::kTagCharacterTable)
        ReadTableAt(file, at, tag == of::kTagCharacterTable, table);
    return table;
}

CItemReader::CItemReader(const std::vector<BYTE>& file, const std::vector<DWORD>& positions,
                         const CharacterTable& characters, CObList& labels, bool singleByteText,
                         bool doubleByteCharacters)
    : m_file(file), m_positions(positions), m_characters(characters), m_labels(labels),
      m_singleByteText(singleByteText), m_doubleByteCharacters(doubleByteCharacters) {}

// Stored bytes are either plain characters or two-byte glyph references, which the character table
// turns back into character codes.
CString CItemReader::DecodeText(const BYTE* stored, size_t n, BYTE fontSize) const {
    std::string text;
    const BYTE size = GlyphSizeOf(fontSize);
    for (size_t k = 0; k < n;) {
        const BYTE b = stored[k];
        if (b >= kLeadFrom && m_doubleByteCharacters) {
            // The high byte comes first: 0x81 0x05 gives 1 * 256 + 5, glyph 261. A reference cut
            // off at the end takes 0 as its second byte.
            const WORD glyph = WORD(((b - 128) & 0xFF) * 256 + (k + 1 < n ? stored[k + 1] : 0));
            const CharacterTable::Entry* found = nullptr;
            for (const CharacterTable::Entry& e : m_characters.entries)
                if (e.size == size && e.glyph == glyph) {
                    found = &e;
                    break;
                }
            // An unknown glyph becomes two marks in double-byte text and is dropped in single-byte
            // text, where a known one gives only the low byte of its code.
            if (!m_singleByteText) {
                text += found ? std::string{char(found->code & 0xFF), char(found->code >> 8)} : std::string("##");
            } else if (found) {
                text += char(found->code & 0xFF);
            }
            k += 2;
            continue;
        }
        if (!m_singleByteText) {
            text += char(b);
        } else if (b < 126) {
            text += char(b);
            if (b == kLineBreak) text += char(kLineFeed);
        }
        ++k;
    }
    if (!m_singleByteText) {
        // Up to the first zero byte, each line break followed by its line feed.
        std::string out;
        for (const char c : text) {
            if (c == 0) break;
            out += c;
            if (BYTE(c) == kLineBreak) out += char(kLineFeed);
        }
        text = out;
    }
    return CString(text);
}

// False means only that the index has no position. An item that ends early still returns true,
// with the entries read so far applied to the object.
bool CItemReader::ReadItem(CBaseObject& object, WORD index) {
    if (index >= m_positions.size()) return false;
    FileCursor at(m_file, m_positions[index]);
    BYTE kind = at.U8();
    const BYTE count = at.U8();
    const bool label = kind == of::kItemLabelText;
    // Label entries have the same layout as state texts, so one branch reads both and the flag
    // keeps the difference.
    if (label) kind = of::kItemStateText;
    const CPoint origin = object.GetTopLeft();
    auto* part = dynamic_cast<CPartObject*>(&object);
    std::vector<CString> labelTexts;
    const int labelStates = count / kLabelLanguages;
    // The older build's decompiler makes no labels.
    const bool makesLabel = label && hmi::Build().compiler.decompilerReadsTables && count >= kLabelLanguages &&
                            count < kMaxLabelEntries;
    // Sized in advance so that entries missing from a short item are empty texts, not reads past
    // the vector in BindLabel.
    if (makesLabel) labelTexts.resize(size_t(labelStates * kLabelLanguages));

    for (int i = 0; i < count && at.Ok(); ++i) {
        if (kind == of::kItemStateText) {
            const BYTE* head = at.Take(of::kTextBytes);
            if (!head) break;
            const LONG x1 = GetLE16(head + of::kTextRect), y1 = GetLE16(head + of::kTextRect + 2);
            const LONG x2 = GetLE16(head + of::kTextRect + 4), y2 = GetLE16(head + of::kTextRect + 6);
            const BYTE fontSize = head[of::kTextFont];
            const WORD v = GetLE16(head + of::kTextLength);
            object.SetTextColor(head[of::kTextColour], i);
            object.SetTextAlign(head[of::kTextAlign], i, 0);
            // An even length has a pad byte after it: lengths 4 and 5 both take 5 bytes.
            const size_t n = size_t(v) + (v % 2 == 0 ? 1 : 0);
            const BYTE* stored = at.Take(n);
            if (!stored) break;
            CString text;
            // The cursor has already passed the text, so the entries after an overlong one are
            // still read.
            if (n > kMaxStoredText) {
                text = kUnreadableText;
            } else {
                std::vector<BYTE> bytes(stored, stored + n);
                if (v % 2 == 0) bytes.back() = 0;  // the pad byte
                // Double-byte decoding stops at the zeroed pad byte, while single-byte decoding
                // does not stop at zeros and so gets the length without the pad.
                text = DecodeText(bytes.data(), m_singleByteText ? v : n, fontSize);
            }
            // A text object takes its rectangle and position straight from the item. For other
            // objects the stored position is relative to their top left corner.
            if (object.m_type == kText) {
                object.SetStateText(text, fontSize, i, 0, kPanelArea, TRUE);
                RECT r = {x1, y1, x2, y2};
                object.SetObjectRect(r, kPanelArea, 1);
                object.SetTextPos(x1, y1, i, 0);
            } else {
                object.SetTextPos(x1 + origin.x, y1 + origin.y, i, 0);
                object.SetStateText(text, fontSize, i, 0, kPanelArea, TRUE);
            }
            // Entries run language by language: entry i is language i / states, state i % states.
            if (makesLabel && i < labelStates * kLabelLanguages) labelTexts[size_t(i)] = text;
        } else if (kind == of::kItemPoints) {
            const WORD x = at.U16(), y = at.U16();
            if (at.Ok()) object.m_points.AddTail(new CPointObject(x, y));
        } else if ((kind == of::kItemTrendChannel || kind == of::kItemXyChannel) && part) {
            const BYTE colour = at.U8();
            const BYTE fontSize = at.U8();
            WORD values[4] = {};
            const int n = kind == of::kItemTrendChannel ? 2 : 4;
            for (int v = 0; v < n; ++v) values[v] = at.U16();
            if (!at.Ok()) break;
            part->SetTextColor(colour, i);
            // The empty text is passed along only to set the channel's font size.
            part->SetStateText(CString(), fontSize, i, 0, kPanelArea, TRUE);
            // The tables hold 16 channels: a longer list keeps its first 16.
            if (i < CPartObject::kChannels) {
                const size_t c = size_t(i);
                part->m_channelA[c] = values[0];
                part->m_channelB[c] = values[1];
                if (n == 4) {
                    part->m_channelC[c] = values[2];
                    part->m_channelD[c] = values[3];
                }
            }
            // Takes the item's full count, so 20 channels give 20 although the tables keep 16.
            part->m_addrWords[0] = count;
        } else {
            break;  // a kind with nothing to read
        }
    }
    if (makesLabel) BindLabel(object, labelStates, labelTexts);
    return true;
}

// Reuses the first label whose texts match in all languages and makes a new one otherwise.
void CItemReader::BindLabel(CBaseObject& object, int states, const std::vector<CString>& texts) {
    CString name;
    for (POSITION pos = m_labels.GetHeadPosition(); pos && name.IsEmpty();) {
        const auto* label = dynamic_cast<const CLabelObject*>(m_labels.GetNext(pos));
        // A label with more states than needed can still match, because only the first ones are
        // compared.
        if (!label || label->m_stateCount < states) continue;
        bool equal = true;
        // With 3 states, language 2 and state 1 compare against text 2 * 3 + 1 = 7.
        for (int l = 0; l < kLabelLanguages && equal; ++l)
            for (int s = 0; s < states && equal; ++s) equal = label->Text(l, s) == texts[size_t(l * states + s)];
        if (equal) name = label->m_name;
    }
    if (name.IsEmpty()) {
        name = CString(("Label_" + std::to_string(m_labelCounter++)).c_str());
        auto* label = new CLabelObject(name, BYTE(states));
        for (int l = 0; l < kLabelLanguages; ++l)
            for (int s = 0; s < states; ++s) label->Text(l, s) = texts[size_t(l * states + s)];
        // Once in the list, the label can be matched by later objects with the same texts.
        m_labels.AddTail(label);
    }
    object.m_labelName = name;
    object.m_usesLabel = 1;
}

}  // namespace hmi::decompiler
