// The records of lamps, switches and keys, and of numeric, ASCII and graphic
// displays; the address and text-offset fields that the part records share.
#include <utility>

#include "editor/compiler/addressconverter.h"
#include "editor/compiler/itemstream.h"
#include "editor/compiler/librarynumbers.h"
#include "editor/compiler/windowobjectcompiler.h"
#include "editor/model/buildprofile.h"
#include "editor/model/partobject.h"

using hmi::compiler::CompiledAddress;
using hmi::compiler::RecordBuffer;
using hmi::CompilerProfile;
using hmi::Build;

namespace {

// Flag in bit 7, word count below it; the sum taken modulo 256.
BYTE WordsAndFlag(const CPartObject& part, int index) {
    // Flag 1 with 3 words gives 0x83, flag 0 with 3 words 0x03. A count of 128 or more would run
    // into the flag's bit.
    return BYTE((part.m_addrFlag[size_t(index)] << 7) + part.m_addrWords[size_t(index)]);
}

// Display format in the low nibble, the conversion choice above it.
BYTE FormatByte(const CPartObject& part) { return BYTE((part.m_formatB << 4) + part.m_format); }

}  // namespace

// Converts the address that `index` picks from the part's parallel address arrays. The detail byte
// starts as `presetDetail` and is handed to the conversion together with the address to fill.
CompiledAddress CWindowObjectCompiler::Address(CPartObject& part, int index, BYTE presetDetail) {
    const size_t i = size_t(index);
    CompiledAddress a;
    a.detail = presetDetail;
    // A tag's device type is stored into the part, as the tag says. The
    // older build compiles neither tags nor the auxiliary link: the part's
    // own address on the main link.
    const CompilerProfile& build = Build().compiler;
    m_addresses.Convert(part, a.detail, a.address, part.m_addrText[i], part.m_addrDevice[i], std::as_const(part.m_addrTag)[i],
                        build.tags ? part.m_addrUseTag[i] : 0, build.auxiliaryPlc ? part.m_addrAux[i] : BYTE(0));
    // Read only after the conversion, which can put a tag's device type into the part; taken
    // earlier, the record would carry the device from before.
    a.device = part.m_addrDevice[i];
    return a;
}

// kPreset hands the word count and flag to the conversion as the starting detail. kForced starts
// from 0 and writes them over the conversion's result. Other kinds, such as kBit, start from 0 and
// keep what the conversion leaves.
CompiledAddress CWindowObjectCompiler::Address(CPartObject& part, int index, Detail detail) {
    CompiledAddress a = Address(part, index, detail == Detail::kPreset ? WordsAndFlag(part, index) : BYTE(0));
    if (detail == Detail::kForced) a.detail = WordsAndFlag(part, index);
    return a;
}

// Closes a record with three 16-bit references, in the fixed order shape, bitmap, state texts. It
// also adds an item to the item stream, so it must run just once for a part.
void CWindowObjectCompiler::PictureTail(CPartObject& part, RecordBuffer& r) {
    const WORD shape = m_libraries.GetShapeRef(part.m_shapeLib, part.m_shapeNo, BYTE(part.m_penColor));
    const WORD bitmap = m_libraries.GetBitmapRef(part.m_bitmapLib, part.m_bitmapNo, BYTE(part.m_fillColor));
    const WORD texts = m_items.AddStateTextItem(part);
    r.U16(shape);
    r.U16(bitmap);
    r.U16(texts);
}

// `rect` has to be the clamped rectangle already put into the record, because the offset is
// relative to it. Text at (110, 58) in a rectangle starting at (100, 50) gives 10 and 8; text 2
// pixels left of the edge gives 0xFFFE.
void CWindowObjectCompiler::TextOffset(CPartObject& part, const CRect& rect, RecordBuffer& r) {
    const CPoint pos = part.GetTextPos(0, 0, FALSE);
    r.U16(WORD(pos.x - rect.left));
    r.U16(WORD(pos.y - rect.top));
}

// A bit lamp's and a set bit's record: the bit, the style and one more byte.
void CWindowObjectCompiler::CompileBitRecord(CPartObject& part, BYTE value, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kBit));
    r.U8(BYTE(part.m_style));
    r.U8(value);
    PictureTail(part, r);
}

void CWindowObjectCompiler::CompileBitLamp(CPartObject& part, RecordBuffer& r) {
    CompileBitRecord(part, BYTE(part.m_valueA), r);  // the blinking's break time
}

void CWindowObjectCompiler::CompileWordLamp(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    // A word lamp stores no style: the byte where the bit record keeps it is a constant 0, and the
    // state count follows.
    r.U8(0);
    r.U8(part.GetStateCount());
    PictureTail(part, r);
}

void CWindowObjectCompiler::CompileSetBit(CPartObject& part, RecordBuffer& r) {
    CompileBitRecord(part, BYTE(part.m_paramA), r);  // the periodical toggle's interval
}

// The style decides how the timing byte is packed, and the two values after it keep only their low
// 16 bits.
void CWindowObjectCompiler::CompileSetWord(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    const BYTE style = BYTE(part.m_style);
    r.U8(style);
    // The periodical and step styles keep a whole interval, the others two
    // nibbles of timing.
    const bool interval = style == 6 || style == 7 || style == 9 || style == 10 || style == 11;
    // With paramB 3 and paramA 5 the nibble form gives 0x35, and anything above 15 in either loses
    // its upper bits. The interval form keeps paramA up to 255.
    r.U8(interval ? BYTE(part.m_paramA) : BYTE(((part.m_paramB & 15) << 4) + (part.m_paramA & 15)));
    r.U16(WORD(part.m_valueA));
    r.U16(WORD(part.m_valueB));
    PictureTail(part, r);
}

// Address 0 goes before address 1, and both are compiled as bits.
void CWindowObjectCompiler::CompileToggleSwitch(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kBit));
    r.Address(Address(part, 1, Detail::kBit));
    r.U8(BYTE(part.m_style));
    // Holds the place where the multi-state switch, whose record has the same layout, writes its
    // state count.
    r.U8(0);
    PictureTail(part, r);
}

// Unlike the toggle switch, both addresses carry word count and flag.
void CWindowObjectCompiler::CompileMultiStateSwitch(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    r.Address(Address(part, 1, Detail::kPreset));
    r.U8(BYTE(part.m_style));
    r.U8(part.GetStateCount());
    PictureTail(part, r);
}

void CWindowObjectCompiler::CompileFunctionKey(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.U8(part.m_keyFunction);
    r.U8(part.m_keyCode);
    // Written as stored, even when that window does not exist;
    // CProjectCompiler::CheckWindowReferences only reports this for some key functions.
    r.U16(part.m_windowNo);
    PictureTail(part, r);
}

// Address 0 is the value and goes with word count and flag, address 1 is a bit. The record ends in
// a shape reference and a zero word instead of PictureTail, so no state-text item is made for it.
void CWindowObjectCompiler::CompileNumericInput(CPartObject& part, RecordBuffer& r) {
    const CRect rect = ClampedRect(part);
    r.Rect(rect);
    TextOffset(part, rect, r);
    r.Address(Address(part, 0, Detail::kPreset));
    r.Address(Address(part, 1, Detail::kBit));
    r.U8(FormatByte(part));
    r.U8(part.m_digits);
    r.U8(part.m_decimals);
    r.U8(part.GetTextAlign(0));
    r.U8(part.GetFontSize(0));
    r.U8(BYTE(part.GetTextColor(0)));
    // Limits and scales keep all 32 bits here, while the moving shape and the bar graph cut the
    // same four fields to 16.
    for (DWORD v : {part.m_limitLow, part.m_limitHigh, part.m_scaleLow, part.m_scaleHigh}) r.U32(v);
    r.U16(m_libraries.GetShapeRef(part.m_shapeLib, part.m_shapeNo, BYTE(part.m_penColor)));
    r.U16(0);
}

// Has the fields of the numeric input in the same order, but no text offset, no second address and
// no shape.
void CWindowObjectCompiler::CompileNumericDisplay(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    r.U8(FormatByte(part));
    r.U8(part.m_digits);
    r.U8(part.m_decimals);
    r.U8(part.GetTextAlign(0));
    r.U8(part.GetFontSize(0));
    r.U8(BYTE(part.GetTextColor(0)));
    for (DWORD v : {part.m_limitLow, part.m_limitHigh, part.m_scaleLow, part.m_scaleHigh}) r.U32(v);
}

void CWindowObjectCompiler::CompileAsciiInput(CPartObject& part, RecordBuffer& r) {
    const CRect rect = ClampedRect(part);
    r.Rect(rect);
    TextOffset(part, rect, r);
    r.Address(Address(part, 0, Detail::kPreset));
    r.Address(Address(part, 1, Detail::kBit));
    r.U8(part.GetFontSize(0));
    r.U8(BYTE(part.GetTextColor(0)));
    r.U16(m_libraries.GetShapeRef(part.m_shapeLib, part.m_shapeNo, BYTE(part.m_penColor)));
    // Whatever the style's value, the record only says zero or not zero, in the word that a
    // numeric input leaves at 0.
    r.U16(part.m_style != 0 ? 1 : 0);
}

void CWindowObjectCompiler::CompileAsciiDisplay(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    r.U8(part.GetFontSize(0));
    r.U8(BYTE(part.GetTextColor(0)));
}

void CWindowObjectCompiler::CompileMovingShape(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    r.U8(BYTE(part.m_style));
    r.U8(part.GetStateCount());
    // Only the low 16 bits are kept: 0x00012345 is stored as 0x2345.
    for (DWORD v : {part.m_limitLow, part.m_limitHigh, part.m_scaleLow, part.m_scaleHigh}) r.U16(WORD(v));
    PictureTail(part, r);
}

void CWindowObjectCompiler::CompileAnimation(CPartObject& part, RecordBuffer& r) {
    // Its place comes from its path, not from a rectangle.
    r.U16(0);
    // Two zero words and the frame's width and height fill the four words at the head of the
    // record.
    r.U16(0);
    r.U16(WORD(part.m_frameWidth));
    r.U16(WORD(part.m_frameHeight));
    r.Address(Address(part, 0, Detail::kPreset));
    // Adds the path to the item stream before PictureTail adds the state texts, so the point list
    // gets the earlier item.
    r.U16(m_items.AddPointListItem(part));
    r.U8(part.GetStateCount());
    r.U8(0);
    PictureTail(part, r);
}

void CWindowObjectCompiler::CompileBarGraph(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    // The two choices share one word: format 2 with formatB 1 gives 6. They stay distinguishable
    // as long as format is below 4.
    r.U16(WORD(part.m_format + 4 * part.m_formatB));
    // The colours of text states 0 to 3 are written, whatever the part's state count.
    for (int c = 0; c < 4; ++c) r.U8(BYTE(part.GetTextColor(c)));
    for (DWORD v : {part.m_limitLow, part.m_limitHigh, part.m_scaleLow, part.m_scaleHigh}) r.U16(WORD(v));
    r.U16(m_libraries.GetShapeRef(part.m_shapeLib, part.m_shapeNo, BYTE(part.m_penColor)));
    // Shape and bitmap are looked up without PictureTail, so a bar graph adds no state-text item.
    r.U16(m_libraries.GetBitmapRef(part.m_bitmapLib, part.m_bitmapNo, BYTE(part.m_fillColor)));
}

// Stores the scale only, cut to 16 bits, and leaves the limits out; formatB takes a whole word of
// its own.
void CWindowObjectCompiler::CompileMeter(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    r.U16(part.m_formatB);
    r.U8(BYTE(part.GetTextColor(0)));
    r.U8(BYTE(part.GetTextColor(1)));
    r.U16(WORD(part.m_scaleLow));
    r.U16(WORD(part.m_scaleHigh));
}
