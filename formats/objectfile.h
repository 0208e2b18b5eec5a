// The object file: the compiled project that the editor's compiler writes and
// the panel kernel runs. Tags, fixed sizes and offsets of both forms (plain and
// compressed), the resource part, the panel image, its window, item and macro
// streams, and the object record tags with their body sizes. Little-endian
// throughout; a two-letter tag is a u16 with its first letter in the low byte.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace hmi::objfile {

constexpr WORD Tag(char first, char second) {
  return WORD(BYTE(first) | (BYTE(second) << 8));
}

// Plain form: u32 A (resource part length), u32 B (length of the rest), the
// resource part, then the panel image.
inline constexpr DWORD kPlainResourceLength = 0;
inline constexpr DWORD kPlainRestLength = 4;
inline constexpr DWORD kPlainHeadSize = 8;
// The compiler's plain file ends with the window-name table, the macro table
// and two u32 file offsets: of "WINAME", and of "MACROID" or 0.
inline constexpr DWORD kTrailerSize = 8;

// Compressed form: a head that starts with the magic, then the resource part,
// then the panel image's first bytes as they are and LZO1X-1 data of the rest.
inline constexpr char kCompressedMagic[4] = {'C', 'Q', 'O', 'B'};
inline constexpr DWORD kCompressedHeadSize = 120;
inline constexpr DWORD kHeadVersion = 4;            // u32 1
inline constexpr DWORD kHeadFormatVersion = 8;      // u32 copy of parameter bytes 0-3
inline constexpr DWORD kHeadPlcType = 12;           // u32 copy of parameter u16 +4
inline constexpr DWORD kHeadPopupSlots = 16;        // u32 copy of parameter byte +51
inline constexpr DWORD kHeadTaskBar = 20;           // u32 copy of parameter byte +18
inline constexpr DWORD kHeadPasswordBlock = 24;     // 24 bytes: parameter bytes 112-135
inline constexpr DWORD kHeadExternalDriver = 48;    // u32 copy of parameter byte +179
inline constexpr DWORD kHeadReserved = 52;          // u32 copy of parameter bytes 228-231
inline constexpr DWORD kHeadResourceLength = 100;   // u32 A
inline constexpr DWORD kHeadImageOffset = 104;      // u32 A: the stored image follows the resource part
inline constexpr DWORD kHeadExpandedLength = 112;   // u32 B, the raw bytes included
inline constexpr DWORD kHeadStoredLength = 116;     // u32 raw bytes + LZO1X data length
inline constexpr DWORD kRawImageBytes = 256;        // stored uncompressed at the image's start

// Resource part: an 8-byte compile stamp, u16 section count, the sections.
inline constexpr DWORD kResourceStampSize = 8;
inline constexpr DWORD kResourceSectionCount = 8;
inline constexpr DWORD kResourceFirstSection = 10;
// Stamp fields: u16 year, u8 month, day, hour, minute, second, u8 0.
inline constexpr DWORD kStampYear = 0;
inline constexpr DWORD kStampMonth = 2;
inline constexpr DWORD kStampDay = 3;
inline constexpr DWORD kStampHour = 4;
inline constexpr DWORD kStampMinute = 5;
inline constexpr DWORD kStampSecond = 6;
// Section head: u32 size, u16 tag, u16 count.
inline constexpr DWORD kSectionHeadSize = 8;
inline constexpr DWORD kSectionSize = 0;
inline constexpr DWORD kSectionTag = 4;
inline constexpr DWORD kSectionCount = 6;

inline constexpr WORD kTagFont8 = Tag('F', '1');
inline constexpr WORD kTagFont16 = Tag('F', '2');
inline constexpr WORD kTagFont24 = Tag('F', '3');
inline constexpr WORD kTagFont16x16 = Tag('F', '4');
inline constexpr WORD kTagFont24x24 = Tag('F', '5');
inline constexpr WORD kTagDriverCode = Tag('P', 'D');
inline constexpr WORD kTagBitmapLibrary = Tag('B', 'L');
inline constexpr WORD kTagShapeLibrary = Tag('S', 'L');
inline constexpr WORD kTagCharacterTable = Tag('F', 'T');   // not counted; the kernel never reads it

// Glyph sizes of the font sections F1 to F5, in section order.
inline constexpr DWORD kGlyphBytes[5] = {8, 16, 48, 32, 72};
// F1 to F3 always hold 256 glyphs.
inline constexpr WORD kAsciiGlyphCount = 256;

// Character table entry: u8 size (0 a 16 x 16 glyph, 1 a 24 x 24 glyph), u8 0,
// u16 glyph number + 1, u16 character code + 1 (lead byte + 256 x trail
// byte). Only the first glyphs of each size get an entry.
inline constexpr DWORD kCharacterEntrySize = 6;
inline constexpr DWORD kCharacterTableLimit = 4096;
// Double-byte characters in compiled texts: 0x8000 + glyph number, high byte first.
inline constexpr WORD kGlyphReference = 0x8000;

// Driver code section data: u32 L1, u32 L2, 4 bytes, L1 bytes, L2 bytes.
inline constexpr DWORD kDriverHeadSize = 12;
// The section's size field counts the section head and the driver head.
inline constexpr DWORD kDriverSectionOverhead = kSectionHeadSize + kDriverHeadSize;
inline constexpr WORD kDriverPlc = 1;
inline constexpr WORD kDriverAux = 2;
inline constexpr WORD kDriverBoth = 3;

// Bitmap library entry: u16 tag, u16 state count, states of {u16 width,
// u16 height, u16 bits per pixel, palette, pixels}.
inline constexpr WORD kTagBitmapPlain = Tag('B', 'E');
inline constexpr WORD kTagBitmapPacked = Tag('C', '0');
inline constexpr DWORD kBitmapHeadSize = 4;
inline constexpr DWORD kBitmapStateHeadSize = 6;
// Palette bytes for 1, 4 and 8 bits per pixel; other depths are not written.
constexpr DWORD BitmapPaletteSize(DWORD bits) { return bits == 1 ? 2 : bits == 4 ? 16 : 0; }
constexpr bool IsBitmapDepth(DWORD bits) { return bits == 1 || bits == 4 || bits == 8; }
// A plain row is padded to an even number of bytes.
constexpr DWORD BitmapRowBytes(DWORD width, DWORD bits) { return (width * bits + 15) / 16 * 2; }
// The largest state image the compiler writes (640 x 480 pixels).
inline constexpr DWORD kMaxBitmapPixels = 640 * 480;
// A packed image: u32 length of its rows, then per row u16 row length (these
// two bytes included) and pairs of (run length 1..255, byte).
inline constexpr DWORD kPackedLengthSize = 4;
inline constexpr DWORD kPackedRowHeadSize = 2;
inline constexpr BYTE kMaxRun = 255;

// Shape library entry: u16 tag "SE", u16 state count, states of {u16 width,
// u16 height, u16 element count, elements of 16 bytes}.
inline constexpr WORD kTagShape = Tag('S', 'E');
inline constexpr DWORD kShapeHeadSize = 4;
inline constexpr DWORD kShapeStateHeadSize = 6;
inline constexpr DWORD kDrawingElementSize = 16;
// Drawing element: 4 x u16 corners, u8 kind, fill colour, fill pattern (255
// not filled), pattern background colour, pen width (0 not solid), pen
// colour, u16 point-list item (0xFFFF none). Also the "DW" record's body.
inline constexpr DWORD kElementX1 = 0;
inline constexpr DWORD kElementY1 = 2;
inline constexpr DWORD kElementX2 = 4;
inline constexpr DWORD kElementY2 = 6;
inline constexpr DWORD kElementKind = 8;
inline constexpr DWORD kElementFillColour = 9;
inline constexpr DWORD kElementFillPattern = 10;
inline constexpr DWORD kElementBackColour = 11;
inline constexpr DWORD kElementPenWidth = 12;
inline constexpr DWORD kElementPenColour = 13;
inline constexpr DWORD kElementItem = 14;
enum ElementKind : BYTE { kElementLine = 0, kElementRectangle = 1, kElementEllipse = 2, kElementArc = 3, kElementPolygon = 5 };
inline constexpr BYTE kNotFilled = 255;
// Item index of an object that has no item.
inline constexpr WORD kNoItem = 0xFFFF;

// Panel image: the system parameters, "WINDOW" and u32 W, u16 window count,
// the window entries, "HANDLE", u16 item count, the items, then the macro
// section when there is one.
inline constexpr DWORD kSystemParameterBlockSize = 512;
inline constexpr DWORD kWindowStreamMarker = 512;     // "WINDOW", u32 W
inline constexpr DWORD kWindowCountOffset = 522;
inline constexpr DWORD kFirstWindowOffset = 524;
inline constexpr char kWindowMarker[6] = {'W', 'I', 'N', 'D', 'O', 'W'};
inline constexpr char kItemMarker[6] = {'H', 'A', 'N', 'D', 'L', 'E'};
inline constexpr DWORD kMarkerSize = 6;

// Window entry: "WI", then the definition: u16 number, u16 width, u16 height,
// u16 object count, 3 x u16 underlay windows, 2 x u16; records follow.
inline constexpr WORD kTagWindow = Tag('W', 'I');
inline constexpr DWORD kWindowTagSize = 2;
inline constexpr DWORD kDefNumber = 0;
inline constexpr DWORD kDefWidth = 2;
inline constexpr DWORD kDefHeight = 4;
inline constexpr DWORD kDefObjectCount = 6;
inline constexpr DWORD kDefUnderlay = 8;
inline constexpr DWORD kDefParams = 14;             // 2 x u16
inline constexpr DWORD kDefRecords = 18;
// Window numbers the editor gives (0 to 1999).
inline constexpr DWORD kWindowNumberLimit = 2000;
inline constexpr DWORD kWindowHeaderSize = kWindowTagSize + kDefRecords;

// Resource item: "HA", u8 kind, u8 entry count, entries.
inline constexpr WORD kTagItem = Tag('H', 'A');
inline constexpr DWORD kItemHeadSize = 4;
inline constexpr DWORD kItemKind = 2;
inline constexpr DWORD kItemCount = 3;
enum ItemKind : BYTE {
  kItemPoints = 1,
  kItemReserved2 = 2,
  kItemReserved3 = 3,
  kItemStateText = 4,
  kItemTrendChannel = 5,
  kItemXyChannel = 6,
  kItemLabelText = 20,   // texts of four languages, language 0 first
};
inline constexpr DWORD kLanguageCount = 4;
// Fixed entry size of a kind; 0 for text kinds (variable) and unknown kinds.
constexpr DWORD ItemEntrySize(BYTE kind) {
  switch (kind) {
    case kItemPoints: return 4;
    case kItemReserved2:
    case kItemReserved3: return 2;
    case kItemTrendChannel: return 6;
    case kItemXyChannel: return 10;
    default: return 0;
  }
}
constexpr bool IsTextItem(BYTE kind) { return kind == kItemStateText || kind == kItemLabelText; }
// Text entry: 4 x u16 rectangle, u8 colour, u8 font size, u16 length L,
// u8 alignment, L bytes, one pad byte when L is even.
inline constexpr DWORD kTextRect = 0;
inline constexpr DWORD kTextColour = 8;
inline constexpr DWORD kTextFont = 9;
inline constexpr DWORD kTextLength = 10;
inline constexpr DWORD kTextAlign = 12;
inline constexpr DWORD kTextBytes = 13;
constexpr DWORD TextEntrySize(DWORD length) { return 12 + ((length + 2) & ~DWORD(1)); }
// Compiled texts: a line break is the single byte 13.
inline constexpr BYTE kLineBreak = 13;

// Macro section: "ME", s16 macro count, macros of a 16-byte head, constant
// data and code (16 bytes per instruction).
inline constexpr WORD kTagMacros = Tag('M', 'E');
inline constexpr DWORD kMacroHeadSize = 16;
inline constexpr DWORD kMacroId = 0;
inline constexpr DWORD kMacroGlobalSize = 2;
inline constexpr DWORD kMacroLocalSize = 4;          // the compiler writes 2048
inline constexpr DWORD kMacroConstLength = 6;
inline constexpr DWORD kMacroInstructionCount = 8;
inline constexpr DWORD kMacroEntry = 12;
inline constexpr DWORD kMacroInstructionSize = 16;

// Object records: a tag, then a body whose size the tag fixes.
struct ObjectRecordKind {
  WORD wTag;
  WORD wBodySize;
  SHORT nType;          // the kernel's internal type for the tag
};

inline constexpr ObjectRecordKind kObjectRecordKinds[] = {
    {Tag('D', 'W'), 16, 1},  {Tag('S', 'P'), 12, 2},  {Tag('T', 'X'), 2, 3},
    {Tag('B', 'P'), 12, 4},  {Tag('S', 'C'), 12, 5},  {Tag('B', 'L'), 22, 6},
    {Tag('W', 'L'), 22, 7},  {Tag('S', 'B'), 22, 8},  {Tag('S', 'W'), 26, 9},
    {Tag('T', 'S'), 28, 10}, {Tag('M', 'S'), 28, 11}, {Tag('F', 'K'), 18, 12},
    {Tag('N', 'I'), 46, 13}, {Tag('N', 'D'), 36, 14}, {Tag('A', 'I'), 26, 15},
    {Tag('A', 'D'), 16, 16}, {Tag('M', 'V'), 30, 17}, {Tag('A', 'N'), 24, 18},
    {Tag('W', 'P'), 16, 19}, {Tag('W', 'C'), 16, 20}, {Tag('A', 'L'), 16, 21},
    {Tag('E', 'D'), 30, 21}, {Tag('D', 'L'), 18, 22}, {Tag('T', 'D'), 18, 23},
    {Tag('X', 'Y'), 18, 23}, {Tag('B', 'G'), 32, 24}, {Tag('M', 'D'), 22, 25},
    {Tag('A', 'B'), 10, 26}, {Tag('R', 'P'), 24, 27}, {Tag('A', 'S'), 10, 29},
    {Tag('E', 'L'), 14, 29}, {Tag('R', 'C'), 8, 30},  {Tag('D', 'F'), 16, 32},
    {Tag('W', 'A'), 10, 33}, {Tag('S', 'M'), 2, 34},  {Tag('B', 'T'), 14, 35},
    {Tag('R', 'T'), 8, 36},  {Tag('P', 'T'), 8, 37},  {Tag('L', 'T'), 8, 38},
    {Tag('M', 'C'), 8, 39},  {Tag('M', 'A'), 8, 40},
    // The print server's record: the tag value itself stands as its type.
    {Tag('0', 'Z'), 2, SHORT(Tag('0', 'Z'))},
    {Tag('M', 'W'), 12, 43}, {Tag('C', 'M'), 9, 44},  {Tag('N', 'E'), 50, 45},
    {Tag('A', 'E'), 30, 46}, {Tag('D', 'X'), 18, 47},
};

constexpr const ObjectRecordKind* FindObjectRecordKind(WORD tag) {
  for (const ObjectRecordKind& kind : kObjectRecordKinds)
    if (kind.wTag == tag) return &kind;
  return nullptr;
}

// Window attribute record: the byte of window flags (style) at body +9.
inline constexpr WORD kTagWindowAttributes = Tag('W', 'A');
inline constexpr DWORD kWindowAttributeStyle = 9;

// Window-name table at the end of the compiler's file: "WINAME", u16 count,
// entries of u16 window number and 22 name bytes (at most 20 characters, the
// rest zero).
inline constexpr char kWindowNameMarker[6] = {'W', 'I', 'N', 'A', 'M', 'E'};
inline constexpr DWORD kWindowNameEntrySize = 24;
inline constexpr DWORD kWindowNameBytes = 22;
inline constexpr DWORD kWindowNameChars = 20;

// Macro table after it: "MACROID", u16 count, entries of the name in 25 bytes,
// u32 number, u8 1, u32 source length and the source; zero bytes pad the
// table to a multiple of 8.
inline constexpr char kMacroTableMarker[7] = {'M', 'A', 'C', 'R', 'O', 'I', 'D'};
inline constexpr DWORD kMacroNameBytes = 25;
inline constexpr DWORD kMacroEntryHeadSize = kMacroNameBytes + 4 + 1 + 4;
inline constexpr DWORD kMacroTableAlignment = 8;

}  // namespace hmi::objfile
