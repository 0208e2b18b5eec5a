/*
 * Turns the body of one compiled object record at a time back into an editor object, field by
 * field in the order the record stores them. Read picks the path by tag: sampling records fill
 * tables kept in the reader, drawings and scales become draw objects, and the tags listed in
 * kParts become part objects through ReadPart. Addresses become texts, library numbers go through
 * the maps of the rebuilt libraries, and texts, point lists and paths are fetched by index from
 * the item reader. The sampling tables and their running position persist between calls, so
 * records must be read in file order, with sampling records ahead of the trend and XY displays
 * that refer to them. Fields that are not kept must still be read, or every later field would
 * shift.
 */
#include "editor/compiler/recordreader.h"

#include "editor/compiler/itemreader.h"
#include "editor/model/buildprofile.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/pointobject.h"

#include <algorithm>
#include <vector>
#include "formats/objectfile.h"

namespace of = hmi::objfile;

namespace hmi::decompiler {

namespace {

constexpr WORD T(char a, char b) { return of::Tag(a, b); }
// The area handed to every rectangle and state text set here; it is fixed and does not come from
// the record.
const RECT kRecordPanelArea = {0, 0, 640, 480};
constexpr BYTE kNoLibrary = LibraryMaps::kNone;
// Marks a compiled library number as a built-in entry. 0xFFFF has this bit set too, so it has to
// be ruled out separately.
constexpr WORD kBuiltinBit = 0x8000;
constexpr WORD kNoReference = 0xFFFF;
// Fill pattern value that stands for no fill; the value is still stored as the pattern, beside a
// cleared m_filled.
constexpr BYTE kNotFilled = 255;

// Ties a record tag to the object type it becomes. A nonzero state count is fixed by the type;
// with 0 the matching case in ReadPart has to read the count itself.
struct TagType {
    WORD tag;
    BYTE type;
    BYTE states;  // 0: from the record
};

// Numeric and ASCII inputs have two tags each for one type, because their records differ in
// layout; ReadNumericOrAscii therefore gets the tag as well. DL, DX, DW and SC are absent since
// Read deals with them before it looks here. An entry added with 0 states needs a StateCount call
// in its case, as WL, MS, MV and AN have.
constexpr TagType kParts[] = {
    {T('T', 'X'), kText, 1},           {T('B', 'P'), kBitmap, 1},        {T('S', 'P'), kShape, 1},
    {T('B', 'L'), kBitLamp, 2},        {T('W', 'L'), kWordLamp, 0},      {T('S', 'B'), kSetBit, 2},
    {T('S', 'W'), kSetWord, 2},        {T('T', 'S'), kToggleSwitch, 2},  {T('M', 'S'), kMultiStateSwitch, 0},
    {T('N', 'E'), kNumericInput, 1},   {T('N', 'I'), kNumericInput, 1},  {T('N', 'D'), kNumericDisplay, 1},
    {T('A', 'E'), kAsciiInput, 1},     {T('A', 'I'), kAsciiInput, 1},    {T('A', 'D'), kAsciiDisplay, 1},
    {T('F', 'K'), kFunctionKey, 2},    {T('M', 'V'), kMovingShape, 0},   {T('A', 'N'), kAnimation, 0},
    {T('W', 'P'), kIndirectWindow, 1}, {T('B', 'G'), kBarGraph, 1},      {T('A', 'L'), kAlarmDisplay, 1},
    {T('A', 'S'), kAlarmScan, 1},      {T('S', 'M'), kSystemMessage, 1}, {T('T', 'D'), kTrendDisplay, 1},
    {T('W', 'C'), kDirectWindow, 1},   {T('R', 'T'), kScreenAttributes, 1}, {T('W', 'A'), kWindowAttribute, 1},
    {T('M', 'D'), kMeterDisplay, 1},   {T('R', 'C'), kPlcControl, 1},    {T('A', 'B'), kAlarmBar, 1},
    {T('R', 'P'), kRecipeTransfer, 2}, {T('E', 'D'), kEventDisplay, 1},  {T('E', 'L'), kEventLog, 1},
    {T('D', 'F'), kDataTransfer, 1},   {T('X', 'Y'), kXYPlot, 1},
};

// Null for a tag that is not in the table. Read turns that into kUnknownTag, which is what allows
// ReadPart to dereference the result unchecked.
const TagType* FindPart(WORD tag) {
    for (const TagType& t : kParts)
        if (t.tag == tag) return &t;
    return nullptr;
}

// The PLC control styles whose address is a word address; with other styles it is a bit address.
bool WordControl(WORD style) { return style == 0 || style == 3 || style == 5 || style == 6; }

// A record's state count byte: an object holds at most 32 states, and a
// project file keeps no more, so a larger count would leave the rebuilt
// project unreadable.
BYTE StateCount(FileCursor& at) { return BYTE(std::min<int>(at.U8(), CBaseObject::kStates)); }

}  // namespace

CRecordReader::CRecordReader(const AddressTextContext& addresses, CItemReader& items, const LibraryMaps& libraries,
                             int version)
    : m_addresses(addresses), m_items(items), m_libraries(libraries), m_version(version) {}

// The address is four bytes wide in versions above 29 and in the current format, two bytes
// otherwise, so the whole field takes six or four bytes. Version 30, for example, takes six. A
// wrong choice would misplace everything after it in the record.
CRecordReader::RawAddress CRecordReader::ReadRaw(FileCursor& at) const {
    RawAddress raw;
    raw.device = at.U8();
    raw.detail = at.U8();
    raw.address = m_version > 29 || IsCurrentFormat(m_version) ? at.U32() : at.U16();
    return raw;
}

// Fills address slot n of the part from a raw address. The aux flag is taken first, from a local
// copy of the address, because the device test and the address texts below all depend on it. The
// flag and word count of the slot are set for word addresses alone; a bit address leaves them as
// they were.
void CRecordReader::SetAddress(CPartObject& part, int n, const RawAddress& raw, bool word) const {
    const size_t i = size_t(n);
    DWORD address = raw.address;
    const bool aux = TakeAuxBit(address);
    part.m_addrAux[i] = aux ? 1 : 0;
    part.m_addrDevice[i] = raw.device;
    if (word) {
        // For a word address the detail byte holds the flag in bit 7 and the word count below it:
        // 0x82 gives flag 1 and 2 words.
        part.m_addrFlag[i] = BYTE(raw.detail >> 7);
        part.m_addrWords[i] = BYTE(raw.detail & 0x7F);
        part.m_addrText[i] = WordAddressText(m_addresses, raw.device, address, aux);
    } else if (IsWordDevice(m_addresses, raw.device, aux)) {
        // A field read as a bit address (the write address of an input) that
        // holds a word device: only a word text gives the address back.
        part.m_addrText[i] = WordAddressText(m_addresses, raw.device, address, aux);
    } else {
        // For a bit address the detail byte is passed on whole as the bit position.
        part.m_addrText[i] = BitAddressText(m_addresses, raw.device, address, raw.detail, aux);
    }
}

// For fields whose kind, word or bit, is known before they are read. Where a later field decides
// it, as in PLC controls, event logs and data transfers, the case calls ReadRaw first and
// SetAddress afterwards.
void CRecordReader::ReadAddress(FileCursor& at, CPartObject& part, int n, bool word) const {
    SetAddress(part, n, ReadRaw(at), word);
}

// Gives the object its rectangle and returns the corners as the record has them. SetObjectRect
// works on a copy, so the returned value does not depend on what the object makes of it;
// ReadNumericOrAscii needs it to set the rectangle a second time.
RECT CRecordReader::ReadRect(FileCursor& at, CBaseObject& object) {
    RECT read;
    read.left = at.U16();
    read.top = at.U16();
    read.right = at.U16();
    read.bottom = at.U16();
    RECT r = read;
    object.SetObjectRect(r, kRecordPanelArea, 1);
    return read;
}

namespace {

// A compiled number through the rebuilt library's map, a built-in entry with
// its colour, or no library.
void SetReference(WORD value, const std::array<BYTE, LibraryMaps::kNumbers>& slots,
                  const std::array<BYTE, LibraryMaps::kNumbers>& numbers, BYTE& library, BYTE& item, WORD& colour) {
    // The comparison also keeps the index inside both maps. The colour is left alone here, since
    // it is part of built-in references alone.
    if (value < LibraryMaps::kNumbers) {
        library = slots[value];
        item = numbers[value];
    } else if ((value & kBuiltinBit) && value != kNoReference) {
        // Decoded into a byte first, then widened into the object's WORD colour field.
        BYTE builtinColour = 0;
        DecodeBuiltinReference(value, library, item, builtinColour);
        colour = builtinColour;
    } else {
        // Reached by 0xFFFF and by numbers beyond the maps that lack the built-in bit. Item number
        // and colour keep their previous values.
        library = kNoLibrary;
    }
}

}  // namespace

// The colour of a built-in bitmap goes to the fill colour, that of a built-in shape to the pen
// colour, so one object can carry both.
void CRecordReader::SetBitmapReference(CBaseObject& object, WORD value) const {
    SetReference(value, m_libraries.bitmapSlot, m_libraries.bitmapGroup, object.m_bitmapLib, object.m_bitmapNo,
                 object.m_fillColor);
}

void CRecordReader::SetShapeReference(CPartObject& part, WORD value) const {
    SetReference(value, m_libraries.shapeSlot, m_libraries.shapeNo, part.m_shapeLib, part.m_shapeNo, part.m_penColor);
}

// Takes two bytes from the record, an index, and lets the item reader fill the object from the
// item it names. An index from a failed read is not used. A false result does not make the record
// damaged, because Read judges by the cursor alone; callers use it for m_hasText or ignore it.
bool CRecordReader::ReadTextItem(FileCursor& at, CBaseObject& object) {
    const WORD index = at.U16();
    return at.Ok() && m_items.ReadItem(object, index);
}

// The six bytes that close many part records: shape number, bitmap number, text item index, in
// that order. Callers have the part's state count settled before they come here.
void CRecordReader::ReadPictureTail(FileCursor& at, CPartObject& part) {
    SetShapeReference(part, at.U16());
    SetBitmapReference(part, at.U16());
    part.m_hasText = ReadTextItem(at, part) ? 1 : 0;
}

// Reads the record body behind an already consumed tag. With kDamaged `object` may still hold a
// partly filled object, so the result has to be checked before the object is used. An unknown tag
// leaves the cursor where it was and `object` empty.
CRecordReader::Result CRecordReader::Read(WORD tag, FileCursor& at, std::unique_ptr<CBaseObject>& object) {
    object.reset();
    if (tag == T('D', 'L') || tag == T('D', 'X')) {
        // Sampling records yield no object of their own; what they hold waits in the reader for
        // the display that names it.
        ReadSampling(tag, at);
        return at.Ok() ? kNoObject : kDamaged;
    }
    if (tag == T('D', 'W') || tag == T('S', 'C')) {
        if (tag == T('D', 'W')) {
            object = ReadDrawing(at);
        } else {
            auto scale = std::make_unique<CDrawObject>();
            scale->m_type = kScale;
            ReadRect(at, *scale);
            scale->m_scaleStyle = at.U8();
            scale->m_penColor = at.U8();
            scale->m_scaleDivisions = at.U8();
            scale->m_scaleTickLength = at.U8();
            object = std::move(scale);
        }
        // A single check after all fields: the readers do not test the cursor themselves, apart
        // from the item index.
        return at.Ok() ? kObject : kDamaged;
    }
    // Must stay ahead of ReadPart, which relies on the tag being in the table.
    if (!FindPart(tag)) return kUnknownTag;
    object = ReadPart(tag, at);
    return at.Ok() ? kObject : kDamaged;
}

// Rebuilds a line, rectangle, ellipse, arc or polygon. The two corner points come first, then the
// kind, colours and pen, and last the index of the point list.
std::unique_ptr<CBaseObject> CRecordReader::ReadDrawing(FileCursor& at) {
    auto drawing = std::make_unique<CDrawObject>();
    // Braces make the compiler evaluate x before y; with a parenthesised call the order of the two
    // reads would not be fixed.
    POINT first{at.U16(), at.U16()};
    POINT second{at.U16(), at.U16()};
    const BYTE kind = at.U8();
    const BYTE fill = at.U8();
    const BYTE pattern = at.U8();
    const BYTE back = at.U8();
    const BYTE pen = at.U8();
    const BYTE penColour = at.U8();
    static constexpr BYTE kTypes[] = {kLine, kRectangle, kEllipse, kArc, 0, kPolygon};
    // Kind 4 and anything above 5 become type 0, and the test keeps a damaged byte from indexing
    // past the table.
    drawing->m_type = kind < sizeof kTypes ? kTypes[kind] : 0;
    drawing->m_filled = pattern != kNotFilled ? 1 : 0;
    drawing->m_fillPattern = pattern;
    drawing->m_fillColor = fill;
    drawing->m_backColor = back;
    drawing->m_penColor = penColour;
    // Pen 0 becomes style 2 with width 1; any other value is the width of a style 0 pen, so pen 3
    // gives style 0 and width 3.
    drawing->m_penStyle = pen == 0 ? 2 : 0;
    drawing->m_penWidth = pen == 0 ? 1 : pen;
    // Has to run before the rectangle is built, since it gets both points by address and may
    // change them. Its return value is kept as the draw style.
    drawing->m_drawStyle = CEditorContext::OrderCorners(&first, &second);
    RECT r = {first.x, first.y, second.x, second.y};
    drawing->SetObjectRect(r, kRecordPanelArea, 1);
    ReadTextItem(at, *drawing);  // the point list
    return drawing;
}

// Six tags share this layout with different optional fields. NE and AE carry a text offset and a
// shape number, the inputs carry a second address, the numeric tags carry format and limits, and
// AE and AI carry a style. Each condition below decides whether bytes are consumed, so it must
// match the tag exactly.
void CRecordReader::ReadNumericOrAscii(WORD tag, FileCursor& at, CPartObject& part) {
    const bool numeric = tag == T('N', 'E') || tag == T('N', 'I') || tag == T('N', 'D');
    const bool input = tag != T('N', 'D') && tag != T('A', 'D');
    const bool offset = tag == T('N', 'E') || tag == T('A', 'E');
    const RECT rect = ReadRect(at, part);
    // NI and AI have no offset in the record and keep this default; NE and AE replace it with
    // their own, and the displays are reset to zero.
    CPoint textOffset(8, 8);
    if (offset) textOffset = CPoint(SHORT(at.U16()), SHORT(at.U16()));
    if (!input) textOffset = CPoint(0, 0);
    ReadAddress(at, part, 0, true);
    if (input) ReadAddress(at, part, 1, false);
    // An ASCII display with a word count of 0 is taken as one word, and this is settled before the
    // mask is asked for below.
    if (tag == T('A', 'D') && part.m_addrWords[0] == 0) part.m_addrWords[0] = 1;
    if (numeric) {
        const BYTE format = at.U8();
        // Two values share the byte: 0x21 gives format 1 from the low half and formatB 2 from the
        // high half.
        part.m_format = format & 0x0F;
        part.m_formatB = BYTE(format >> 4);
        part.m_digits = at.U8();
        part.m_decimals = at.U8();
        part.SetTextAlign(at.U8(), 0, 0);
    }
    const BYTE fontSize = at.U8();
    const BYTE colour = at.U8();
    // The record holds no text for these parts. The part makes its mask from its own fields, so
    // those read above have to be in place by now.
    part.SetStateText(numeric ? part.GetNumericMask() : part.GetAsciiMask(), fontSize, 0, 0, kRecordPanelArea, TRUE);
    part.SetTextColor(colour, 0);
    // Full 32-bit limits here, unlike the moving shape and the bar graph, whose four values are 16
    // bits wide.
    if (numeric)
        for (DWORD* v : {&part.m_limitLow, &part.m_limitHigh, &part.m_scaleLow, &part.m_scaleHigh}) *v = at.U32();
    if (tag == T('N', 'E') || tag == T('A', 'E')) SetShapeReference(part, at.U16());
    // Read to keep the cursor in step; the value is not kept.
    if (tag == T('N', 'E')) at.U16();
    if (tag == T('A', 'E') || tag == T('A', 'I')) part.m_style = at.U16();
    // Displays get the record's rectangle again once the text is set, so that setting the mask
    // cannot leave them with different bounds.
    if (!input) {
        RECT r = rect;
        part.SetObjectRect(r, kRecordPanelArea, 1);
    }
    // The offset counts from the rectangle the object now has, so this comes last. With the corner
    // at 100, 50 and the default offset, the text stands at 108, 58.
    part.SetTextPos(part.m_rect.left + textOffset.x, part.m_rect.top + textOffset.y, 0, 0);
}

// Stores a sampling record under its running position, which DL, DX and data transfer records
// advance together. For the sequence DL, DF, DX the first lands in m_trendSamples[0] and the last
// in m_xySamples[2]. A part object serves as the holder, so the fields can be copied straight into
// a display.
void CRecordReader::ReadSampling(WORD tag, FileCursor& at) {
    const size_t p = size_t(m_samplingPosition++);
    auto& table = tag == T('D', 'L') ? m_trendSamples : m_xySamples;
    // Growing the table leaves null entries at positions taken by the other kinds of record;
    // ReadDisplay checks for them.
    if (table.size() <= p) table.resize(p + 1);
    if (!table[p]) table[p] = std::make_unique<CPartObject>();
    CPartObject& entry = *table[p];
    SetAddress(entry, 0, ReadRaw(at), true);
    SetAddress(entry, 2, ReadRaw(at), false);
    entry.m_paramA = at.U16();
    at.U8();  // the sample step follows from the rectangle
    entry.m_paramB = at.U8();
    entry.m_keyFunction = at.U8();
    entry.m_option = at.U8();
}

// The record holds the rectangle, style, second address and channel item; the remaining settings
// come from the sampling entry it names by position. They are copied, so several displays can name
// the same entry.
void CRecordReader::ReadDisplay(WORD tag, FileCursor& at, CPartObject& part) {
    ReadRect(at, part);
    const size_t index = at.U8();
    part.m_style = at.U8();
    ReadAddress(at, part, 1, true);
    ReadTextItem(at, part);  // the channel item
    const auto& table = tag == T('T', 'D') ? m_trendSamples : m_xySamples;
    // An index without a sampling entry does not damage the record: the display is kept, without
    // the sampled settings.
    if (index >= table.size() || !table[index]) return;
    const CPartObject& entry = *table[index];
    part.m_addrAux[0] = entry.m_addrAux[0];
    part.m_addrDevice[0] = entry.m_addrDevice[0];
    part.m_addrText[0] = entry.m_addrText[0];
    part.m_addrFlag[0] = entry.m_addrFlag[0];
    part.m_addrWords[0] = entry.m_addrWords[0];
    // Slot 2 was read as a bit address, which sets neither flag nor word count, so there are none
    // to copy.
    part.m_addrAux[2] = entry.m_addrAux[2];
    part.m_addrDevice[2] = entry.m_addrDevice[2];
    part.m_addrText[2] = entry.m_addrText[2];
    part.m_paramA = entry.m_paramA;
    part.m_paramB = entry.m_paramB;
    part.m_keyFunction = entry.m_keyFunction;
    part.m_option = entry.m_option;
}

// Each case follows the byte layout of its record, so the order of reads must not change, and a
// bare at.U8() or at.U16() steps over a field that is not kept. The tag must be one FindPart
// knows. The part is returned even when the cursor has failed; Read decides what that means.
std::unique_ptr<CBaseObject> CRecordReader::ReadPart(WORD tag, FileCursor& at) {
    const TagType& kind = *FindPart(tag);
    auto part = std::make_unique<CPartObject>();
    part->m_type = kind.type;
    if (kind.states) part->m_stateCount = kind.states;
    CPartObject& p = *part;
    switch (kind.type) {
        case kText:
        case kSystemMessage: ReadTextItem(at, p); break;
        case kBitmap:
        case kShape: {
            ReadRect(at, p);
            p.m_paramA = at.U8();
            at.U8();
            const WORD reference = at.U16();
            if (kind.type == kBitmap) SetBitmapReference(p, reference);
            else SetShapeReference(p, reference);
            break;
        }
        case kBitLamp:
        case kSetBit:
            ReadRect(at, p);
            ReadAddress(at, p, 0, false);
            p.m_style = at.U8();
            // The same byte means different things: a lamp keeps it in m_valueA, a bit switch in
            // m_paramA.
            if (kind.type == kBitLamp) p.m_valueA = at.U8();
            else p.m_paramA = at.U8();
            ReadPictureTail(at, p);
            break;
        case kWordLamp:
            ReadRect(at, p);
            ReadAddress(at, p, 0, true);
            at.U8();
            p.m_stateCount = StateCount(at);
            ReadPictureTail(at, p);
            break;
        case kSetWord: {
            ReadRect(at, p);
            ReadAddress(at, p, 0, true);
            p.m_style = at.U8();
            const BYTE timing = at.U8();
            // These styles use the whole byte as one value. For the others it holds two: 0x35
            // gives m_paramA 5 and m_paramB 3.
            if (p.m_style == 6 || p.m_style == 7 || p.m_style == 9 || p.m_style == 10 || p.m_style == 11) {
                p.m_paramA = timing;
            } else {
                p.m_paramA = timing & 0x0F;
                p.m_paramB = BYTE(timing >> 4);
            }
            p.m_valueA = at.U16();
            p.m_valueB = at.U16();
            ReadPictureTail(at, p);
            break;
        }
        case kToggleSwitch:
            ReadRect(at, p);
            ReadAddress(at, p, 0, false);
            ReadAddress(at, p, 1, false);
            p.m_style = at.U8();
            at.U8();
            ReadPictureTail(at, p);
            break;
        case kMultiStateSwitch:
            ReadRect(at, p);
            ReadAddress(at, p, 0, true);
            ReadAddress(at, p, 1, true);
            p.m_style = at.U8();
            p.m_stateCount = StateCount(at);
            ReadPictureTail(at, p);
            break;
        case kFunctionKey:
            ReadRect(at, p);
            p.m_keyFunction = at.U8();
            p.m_keyCode = at.U8();
            p.m_windowNo = at.U16();
            ReadPictureTail(at, p);
            break;
        case kNumericInput:
        case kNumericDisplay:
        case kAsciiInput:
        case kAsciiDisplay: ReadNumericOrAscii(tag, at, p); break;
        case kMovingShape:
            ReadRect(at, p);
            ReadAddress(at, p, 0, true);
            p.m_style = at.U8();
            p.m_stateCount = StateCount(at);
            for (DWORD* v : {&p.m_limitLow, &p.m_limitHigh, &p.m_scaleLow, &p.m_scaleHigh}) *v = at.U16();
            ReadPictureTail(at, p);
            break;
        case kAnimation: {
            // Two words are stepped over, and the frame is first placed at the origin with its own
            // width and height. The final rectangle comes from the path, if there is one.
            at.U16();
            at.U16();
            p.m_frameWidth = at.U16();
            p.m_frameHeight = at.U16();
            RECT frame = {0, 0, LONG(p.m_frameWidth), LONG(p.m_frameHeight)};
            // Holds while the frame is set and the path is read; the record's own count follows
            // the path index and replaces it below.
            p.m_stateCount = 1;
            p.SetObjectRect(frame, kRecordPanelArea, 1);
            ReadAddress(at, p, 0, true);
            ReadTextItem(at, p);  // the path
            if (!p.m_points.IsEmpty()) {
                const auto* head = static_cast<const CPointObject*>(p.m_points.GetHead());
                // Starts as an empty box on the first point and grows over the rest: points 10,40
                // and 60,20 and 30,90 give left 10, top 20, right 60, bottom 90.
                CRect box(head->x, head->y, head->x, head->y);
                for (POSITION pos = p.m_points.GetHeadPosition(); pos;) {
                    const auto* point = static_cast<const CPointObject*>(p.m_points.GetNext(pos));
                    box.left = std::min(box.left, point->x);
                    box.top = std::min(box.top, point->y);
                    box.right = std::max(box.right, point->x);
                    box.bottom = std::max(box.bottom, point->y);
                }
                // The path is where the record put it. It is held aside while
                // the rectangle goes from the frame to the box, which would
                // carry it along, and the box stays its bounds.
                CObList path;
                // The lists hold pointers, so this moves the same point objects aside and back
                // without copying or deleting them.
                path.AddTail(&p.m_points);
                p.m_points.RemoveAll();
                RECT r = box;
                p.SetObjectRect(r, kRecordPanelArea, 0);
                p.m_points.AddTail(&path);
            }
            p.m_stateCount = StateCount(at);
            at.U8();
            ReadPictureTail(at, p);
            break;
        }
        case kIndirectWindow:
            ReadRect(at, p);
            ReadAddress(at, p, 0, true);
            at.U16();
            break;
        case kBarGraph: {
            ReadRect(at, p);
            ReadAddress(at, p, 0, true);
            // The low two bits are the format and the bits above them formatB: 0x0D gives 1 and 3.
            const WORD format = at.U16();
            p.m_format = BYTE(format & 3);
            p.m_formatB = BYTE(format >> 2);
            for (int c = 0; c < 4; ++c) p.SetTextColor(at.U8(), c);
            for (DWORD* v : {&p.m_limitLow, &p.m_limitHigh, &p.m_scaleLow, &p.m_scaleHigh}) *v = at.U16();
            SetShapeReference(p, at.U16());
            SetBitmapReference(p, at.U16());
            break;
        }
        case kAlarmDisplay:
            ReadRect(at, p);
            ReadAddress(at, p, 0, true);
            p.m_paramA = at.U8();
            p.m_paramB = at.U8();
            break;
        // An alarm scan has no rectangle in its record, so none is set.
        case kAlarmScan:
            ReadAddress(at, p, 0, false);
            p.m_paramA = at.U8();
            p.m_paramB = at.U8();
            p.m_hasText = ReadTextItem(at, p) ? 1 : 0;
            break;
        case kTrendDisplay:
        case kXYPlot: ReadDisplay(tag, at, p); break;
        case kDirectWindow:
            ReadRect(at, p);
            ReadAddress(at, p, 0, false);
            p.m_windowNo = at.U16();
            break;
        case kScreenAttributes:
            p.m_style = at.U8();
            p.m_paramA = at.U8();
            ReadPictureTail(at, p);
            break;
        case kWindowAttribute: {
            const LONG x = at.U16(), y = at.U16();
            p.SetTextPos(x, y, 0, 0);
            p.m_style = at.U8();
            p.m_penColor = at.U8();
            p.m_fillColor = at.U8();
            const BYTE pattern = at.U8();
            // Same convention as in drawings: 255 means not filled.
            p.m_filled = pattern != kNotFilled ? 1 : 0;
            p.m_fillPattern = pattern;
            p.m_backColor = at.U8();
            p.m_paramA = at.U8();
            break;
        }
        case kMeterDisplay: {
            // Read by hand instead of through ReadRect, because the rectangle may be applied only
            // after the style; the braces keep the four reads in order.
            RECT r = {at.U16(), at.U16(), at.U16(), at.U16()};
            ReadAddress(at, p, 0, true);
            p.m_formatB = BYTE(at.U16());
            p.SetTextColor(at.U8(), 0);
            p.SetTextColor(at.U8(), 1);
            p.m_scaleLow = at.U16();
            p.m_scaleHigh = at.U16();
            p.SetObjectRect(r, kRecordPanelArea, 1);  // after the style, which sets the proportions
            break;
        }
        case kPlcControl: {
            // The style that tells a word address from a bit address stands behind the address, so
            // the raw bytes are held until it is known.
            const RawAddress raw = ReadRaw(at);
            p.m_style = at.U8();
            // Older formats have the byte as well, but it is dropped and 0 stored; it must be
            // consumed in both cases.
            p.m_paramA = m_version > 29 || IsCurrentFormat(m_version) ? at.U8() : (at.U8(), 0);
            SetAddress(p, 0, raw, WordControl(p.m_style));
            break;
        }
        case kAlarmBar:
            ReadRect(at, p);
            p.m_paramA = at.U8();
            p.m_paramB = at.U8();
            break;
        case kRecipeTransfer:
            ReadRect(at, p);
            ReadAddress(at, p, 0, true);
            p.m_style = at.U8();
            at.U8();
            p.m_paramA = at.U16();
            ReadPictureTail(at, p);
            break;
        case kEventDisplay:
            ReadRect(at, p);
            ReadAddress(at, p, 0, true);
            p.m_paramA = at.U8();
            p.m_paramB = at.U8();
            ReadAddress(at, p, 1, true);
            p.m_option = at.U8();
            p.SetTextColor(at.U8(), 0);
            p.SetTextColor(at.U8(), 1);
            p.m_style = at.U8();
            p.m_keyFunction = at.U8();
            p.SetTextColor(at.U8(), 2);
            at.U16();
            break;
        case kEventLog: {
            const RawAddress raw = ReadRaw(at);
            p.m_paramA = at.U8();
            p.m_paramB = at.U8();
            // Bit 3 of m_paramA selects a word address: 0x0A gives a word, 0x02 a bit.
            SetAddress(p, 0, raw, (p.m_paramA & 0x08) != 0);
            p.m_valueA = at.U16();
            p.m_style = at.U16();
            p.m_hasText = ReadTextItem(at, p) ? 1 : 0;
            break;
        }
        case kDataTransfer: {
            // Yields a normal object but also occupies a sampling position. Without this step, the
            // DL and DX records after it would be stored one place too low and displays would pick
            // the wrong entry.
            ++m_samplingPosition;
            const RawAddress source = ReadRaw(at), destination = ReadRaw(at);
            p.m_style = at.U8();
            p.m_paramB = at.U8();
            p.m_paramA = at.U8();
            at.U8();
            // Style 0 transfers bits, any other style words; both addresses follow the same
            // choice, known only after they have been read.
            SetAddress(p, 0, source, p.m_style != 0);
            SetAddress(p, 1, destination, p.m_style != 0);
            break;
        }
        default: break;
    }
    return part;
}

}  // namespace hmi::decompiler
