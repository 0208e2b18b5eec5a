/*
 * Draws text from the project's text items or from plain byte strings into the pixels of a window,
 * using bitmap fonts, and answers questions about text size and colour. A drawing call copies or
 * expands its text into one shared scratch buffer, fills a Pen with colour, style, bounds and
 * reading mode, and hands both to LayOutAndDraw. That measures the lines first if they must be
 * aligned, then draws them glyph by glyph, clipped to the pen's bounds. Since the scratch pool is
 * reset for each text, a buffer holds only until the next drawing call.
 */
#include "emulator/kernel/textrender.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/raster.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;

namespace {

constexpr INT kBadGlyphMessage = 10019;
constexpr BYTE kLineBreak = 13;
constexpr BYTE kLineFeed = 10;
// Byte offsets into the system parameters, used with the byte readers directly. The X and Y
// offsets are read as signed bytes, so they may also move text left or up.
constexpr DWORD kTaskBarTextX = 44;
constexpr DWORD kTaskBarTextY = 45;
constexpr DWORD kTaskButtonTextX = 48;
constexpr DWORD kTaskButtonTextY = 49;
constexpr DWORD kTaskButtonTextCentred = 74;
constexpr DWORD kTaskBarTextVCentred = 76;
constexpr INT kMaxStyle = 7;

// How a style uses a font: the section with its glyphs, the cell size in font pixels, and the
// factor by which each font pixel is enlarged in both directions. Widths must be multiples of 8,
// since glyph rows are counted in whole bytes.
struct FontUse {
  INT nSection;
  INT nWidth;    // glyph cell in the font
  INT nHeight;
  INT nScale;
};

// Single-byte and double-byte fonts by style. Double-byte glyphs of style 0
// are drawn from F5, where the compiler puts them (F1 holds no double-byte
// glyphs).
constexpr FontUse kSingle[8] = {{RS_FONT8, 8, 8, 1},   {RS_FONT16, 8, 16, 1}, {RS_FONT24, 16, 24, 1},
                                {RS_FONT16, 8, 16, 2}, {RS_FONT24, 16, 24, 2}, {RS_FONT16, 8, 16, 4},
                                {RS_FONT24, 16, 24, 3}, {RS_FONT24, 16, 24, 4}};
// Style 4, for example, takes the 24 by 24 font at scale 2, so its characters come out 48 pixels
// wide.
constexpr FontUse kDouble[8] = {{RS_FONT24X24, 24, 24, 1}, {RS_FONT16X16, 16, 16, 1}, {RS_FONT24X24, 24, 24, 1},
                                {RS_FONT16X16, 16, 16, 2}, {RS_FONT24X24, 24, 24, 2}, {RS_FONT16X16, 16, 16, 4},
                                {RS_FONT24X24, 24, 24, 3}, {RS_FONT24X24, 24, 24, 4}};

// These widths are nWidth times nScale of kSingle, and the next row those of kDouble; a change to
// a font table has to be made here as well, or computed widths no longer match the drawn ones.
constexpr INT kCharWidth[8] = {8, 8, 16, 16, 32, 32, 48, 64};
constexpr INT kDoubleWidth[8] = {24, 16, 24, 32, 48, 64, 72, 96};
constexpr INT kCharHeight[8] = {8, 16, 24, 30, 24, 60, 72, 96};

// One character of a text: its code and the font it is drawn with.
struct Char {
  INT nCode = 0;
  bool bDouble = false;
  INT nBytes = 1;
};

// Reads the character at `at`, which must lie inside the text; the caller moves on by nBytes.
Char NextChar(const BYTE* text, INT at, INT length, bool doubleByte) {
  const BYTE b = text[at];
  // The lead byte loses its top bit: 0x81 followed by 0x05 gives 1 * 256 + 5 = 261. A lead byte at
  // the very end has no partner and is taken as a single-byte character with its full value.
  if (doubleByte && (b & 0x80) && at + 1 < length) return {INT(b & 0x7F) * 256 + text[at + 1], true, 2};
  return {b, false, 1};
}

// The settings of one text while it is measured and drawn. The bounds are inclusive on all four
// sides, and bReported keeps a text with many bad glyphs from raising a message for each.
struct Pen {
  INT nWindow = -1;
  KernelRect stBounds;
  BYTE bColour = 0;
  INT nStyle = 0;
  bool bDoubleByte = false;
  bool bLineBreaks = true;
  bool bReported = false;
};

void ReportBadGlyph(Pen& pen) {
  if (pen.bReported) return;
  pen.bReported = true;
  RaiseSystemMessage(kBadGlyphMessage, pen.nStyle);
}

// The glyph bytes of a character, or null when its font does not hold it.
const BYTE* Glyph(Pen& pen, const Char& c, const FontUse& use) {
  // Glyphs lie one after another in order of their codes, all of the same size. In the 24 by 24
  // font a glyph takes 3 * 24 = 72 bytes, so code 2 starts at byte 144. The check against the
  // section's count keeps the pointer inside the font.
  const BYTE* font = GetResourceSection(use.nSection);
  if (!font || c.nCode < 0 || DWORD(c.nCode) >= GetResourceSectionCount(use.nSection)) {
    ReportBadGlyph(pen);
    return nullptr;
  }
  return font + size_t(c.nCode) * size_t(use.nWidth / 8) * size_t(use.nHeight);
}

const FontUse* UseOf(const Pen& pen, const Char& c) {
  // The style comes from project data or from a caller, so it is checked before it indexes the
  // tables of eight; null tells the caller to report and skip the character.
  if (pen.nStyle < 0 || pen.nStyle > kMaxStyle) return nullptr;
  return c.bDouble ? &kDouble[pen.nStyle] : &kSingle[pen.nStyle];
}

bool IsBreak(const Pen& pen, const Char& c, bool drawing) {
  // A double-byte character is never a break, even if its code is 13 or 10. With line breaks
  // switched off, those codes are looked up as ordinary glyphs.
  if (c.bDouble || !pen.bLineBreaks) return false;
  return c.nCode == kLineBreak || (drawing && c.nCode == kLineFeed);
}

// Widths of the lines of the text, as the measuring pass counts them.
INT MeasureLines(Pen& pen, const BYTE* text, INT length, INT* widths, INT maxLines) {
  // There is at least one line, so an empty text gives one line of width 0 and the callers can
  // always look for a widest line.
  INT lines = 1;
  widths[0] = 0;
  for (INT at = 0; at < length;) {
    const Char c = NextChar(text, at, length, pen.bDoubleByte);
    at += c.nBytes;
    if (IsBreak(pen, c, false)) {
      // When the array is full, no line is added and the rest of the text counts towards the last
      // width, which keeps the writes inside `widths`.
      if (lines < maxLines) widths[lines++] = 0;
      continue;
    }
    const FontUse* use = UseOf(pen, c);
    if (!use) {
      ReportBadGlyph(pen);
      continue;
    }
    // A character without a glyph adds no width, just as the drawing pass does not move on for it.
    if (!Glyph(pen, c, *use)) continue;
    widths[lines - 1] += use->nWidth * use->nScale;
  }
  return lines;
}

void DrawGlyph(const Pen& pen, const BYTE* glyph, const FontUse& use, INT x, INT y) {
  // Each set bit of the glyph becomes a block of nScale by nScale pixels, and clear bits leave the
  // background untouched.
  const PixelSurface surface = WindowSurface(pen.nWindow);
  if (!surface.pbBase) return;
  const KernelRect& b = pen.stBounds;
  const INT rowBytes = use.nWidth / 8;
  for (INT r = 0; r < use.nHeight; ++r) {
    for (INT col = 0; col < use.nWidth; ++col) {
      // The highest bit of a byte is its leftmost pixel: column 10 is bit 0x20 of the row's second
      // byte.
      if (!(glyph[r * rowBytes + col / 8] & (0x80 >> (col % 8)))) continue;
      // Each block is cut to the bounds on its own. At x 100 and scale 2, column 3 covers pixels
      // 106 to 107; with a right bound of 106 only the first is drawn. A block fully outside gives
      // an empty range, and the loops below do nothing.
      const INT left = std::max(x + col * use.nScale, b.nLeft);
      const INT right = std::min(x + col * use.nScale + use.nScale - 1, b.nRight);
      const INT top = std::max(y + r * use.nScale, b.nTop);
      const INT bottom = std::min(y + r * use.nScale + use.nScale - 1, b.nBottom);
      // The row offset is computed in 64 bits, so the product of row and stride cannot overflow an
      // INT.
      for (INT py = top; py <= bottom; ++py)
        for (INT px = left; px <= right; ++px) surface.pbBase[LONGLONG(py) * surface.nStride + px] = pen.bColour;
    }
  }
}

// The drawing pass: returns the visible width.
INT DrawText(Pen& pen, const BYTE* text, INT length, INT startX, INT startY, const INT* offsets, INT lines) {
  const KernelRect& b = pen.stBounds;
  INT visible = 0;
  INT line = 0;
  // The offset of a line is added to startX each time a line begins; without alignment there is a
  // single offset of 0, used for all lines.
  INT x = startX + (lines > 0 ? offsets[0] : 0);
  INT y = startY;
  for (INT at = 0; at < length;) {
    const Char c = NextChar(text, at, length, pen.bDoubleByte);
    at += c.nBytes;
    // The font is looked up before the break test, because a break moves down by the height of the
    // pen's font.
    const FontUse* use = UseOf(pen, c);
    if (!use) {
      ReportBadGlyph(pen);
      continue;
    }
    if (IsBreak(pen, c, true)) {
      y += use->nHeight * use->nScale;
      // The line index stops at the last measured line, so further lines reuse the last offset and
      // do not read past the array.
      if (c.nCode == kLineBreak && line + 1 < lines) ++line;
      x = startX + (line < lines ? offsets[line] : 0);
      continue;
    }
    const BYTE* glyph = Glyph(pen, c, *use);
    if (!glyph) continue;
    const INT advance = use->nWidth * use->nScale;
    const INT height = use->nHeight * use->nScale;
    // The vertical position only grows, so once it lies below the bounds the rest of the text can
    // be given up.
    if (y > b.nBottom) break;  // below the bounds: nothing more can show
    const bool rowsOverlap = y + height - 1 >= b.nTop && y <= b.nBottom;
    const bool colsOverlap = x + advance - 1 >= b.nLeft && x <= b.nRight;
    // Glyphs fully outside are not drawn and do not count as visible.
    if (rowsOverlap && colsOverlap) {
      DrawGlyph(pen, glyph, *use, x, y);
      if (x < b.nLeft) visible += advance - (b.nLeft - x);
      else if (x + advance - 1 > b.nRight) visible += b.nRight - x;
      else visible += advance;
    }
    // The pen moves on past hidden glyphs too, so a text that starts left of the bounds comes into
    // view at the right place.
    x += advance;
  }
  return visible;
}

// Lays out and draws a text: alignment offsets per line when `align` is 1 or 2.
INT LayOutAndDraw(Pen& pen, const BYTE* text, INT length, INT x, INT y, INT align) {
  // Bounds both arrays on the stack; MeasureLines gets the same limit. The widths are filled only
  // when the text is aligned.
  constexpr INT kMaxLines = 128;
  INT widths[kMaxLines];
  INT offsets[kMaxLines] = {};
  INT lines = 1;
  if (align == 1 || align == 2) {
    lines = MeasureLines(pen, text, length, widths, kMaxLines);
    const INT widest = *std::max_element(widths, widths + lines);
    // Lines are aligned to the widest one, not to the window: with widths 80 and 48, the second
    // line moves by 16 when centred and by 32 when set to the right. The widest line keeps offset
    // 0, so x is the left edge of the whole block.
    for (INT i = 0; i < lines; ++i) offsets[i] = align == 1 ? (widest - widths[i]) / 2 : widest - widths[i];
    // Cleared so that the drawing pass can report for itself.
    pen.bReported = false;
  }
  return DrawText(pen, text, length, x, y, offsets, lines);
}

BYTE* TextBuffer() {
  // Resetting the pool gives up everything else held in it, so nothing that must outlive a drawing
  // call may be kept there. The caller has to check the result for null.
  PoolReset(POOL_SCRATCH);
  return PoolAlloc(POOL_SCRATCH, kTextBufferSize);
}

// Points to the start of an entry, its header included, not to the text; the length counts only
// the text bytes. A null pointer means there is no such entry.
struct Entry {
  const BYTE* pb = nullptr;
  INT nLength = 0;
};

// Entry `state` of the item in the current language, or none.
Entry FindEntry(INT item, INT state) {
  INT count = 0;
  const BYTE* entry = GetResourceItemEntries(item, &count);
  const BYTE* kind = GetResourceItem(item);
  // Rejects items that are not text and states outside the entry count, so the walk below stays
  // within the entries.
  if (!entry || !kind || !of::IsTextItem(*kind) || state < 0 || state >= count) return {};
  // Entries differ in size with their text, so the one wanted can be reached only by stepping over
  // those before it.
  for (INT i = 0; i < state; ++i) entry += of::TextEntrySize(hmi::GetLE16(entry + of::kTextLength));
  return {entry, hmi::GetLE16(entry + of::kTextLength)};
}

// The first entry of language `language` (0 to 3) of a text item.
Entry FirstEntryOfLanguage(INT item, INT language) {
  const BYTE* head = GetResourceItem(item);
  if (!head || !of::IsTextItem(head[0])) return {};
  // The item starts with its kind and its entry count, one byte each; the entries follow from the
  // third byte.
  const INT n = head[1];
  if (n < 1) return {};
  const BYTE* entry = head + 2;
  // Label items with enough entries hold equal groups, one per language: with 12 entries each
  // group has 3, so language 2 starts after 6 entries. Other text items have no such groups and
  // give their first entry whatever the language.
  const INT skip = head[0] == of::kItemLabelText && n >= INT(of::kLanguageCount) ? language * (n / 4) : 0;
  for (INT i = 0; i < skip; ++i) entry += of::TextEntrySize(hmi::GetLE16(entry + of::kTextLength));
  return {entry, hmi::GetLE16(entry + of::kTextLength)};
}

}  // namespace

// A style outside 0 to 7 is handed back unchanged as the width; the two functions below do the
// same.
INT FontCharWidth(INT style) { return style >= 0 && style <= kMaxStyle ? kCharWidth[style] : style; }
INT DoubleByteCharWidth(INT style) { return style >= 0 && style <= kMaxStyle ? kDoubleWidth[style] : style; }
INT FontCharHeight(INT style) { return style >= 0 && style <= kMaxStyle ? kCharHeight[style] : style; }

// Draws one entry of a text item: it picks the entry, brings its text into the scratch buffer,
// works out the position for the given context and then draws. It returns the visible width, or 0
// when the record, buffer or entry is missing or the context is unknown.
INT DrawTextRecord(INT n, TextRecord* record, INT context, INT state) {
  if (!record) return 0;
  // The window asked for may be replaced by another target; both the pen and the surface use the
  // result.
  n = DrawTargetWindow(n, FALSE);
  BYTE* buffer = TextBuffer();
  if (!buffer) return 0;
  Pen pen;
  pen.nWindow = n;
  GetClipRect(&pen.stBounds);
  pen.bDoubleByte = SystemParameterByte(sp::kDoubleByteText) != 0;
  pen.bLineBreaks = true;

  INT colourOverride = -1;
  // For alarm texts a negative state is a packed value: bits 8 to 15 hold a colour and bits 0 to 7
  // the real state. 0xFFFF0302 gives colour 3 and state 2. Must be unpacked before FindEntry,
  // which refuses negative states.
  if ((context == kTextAlarm || context == kTextAlarmExpanded) && state < 0) {
    colourOverride = (state >> 8) & 0xFF;
    state &= 0xFF;
  }
  const Entry entry = FindEntry(record->nItem, state);
  if (!entry.pb) return 0;
  pen.bColour = colourOverride >= 0 ? BYTE(colourOverride) : entry.pb[of::kTextColour];
  pen.nStyle = entry.pb[of::kTextFont];
  INT align = entry.pb[of::kTextAlign];
  const BYTE* source = entry.pb + of::kTextBytes;
  INT length = 0;
  if (context == kTextAlarmExpanded) {
    // A strip value of 1 removes the placeholders, and other values fill them in. From here on the
    // text is placed like a plain alarm text, hence the change of context.
    length = ExpandAlarmText(record->nStrip == 1 ? 0 : 1, buffer, source, entry.nLength, kTextBufferSize);
    context = kTextAlarm;
  } else {
    // Texts longer than the buffer are cut at it.
    length = std::min(entry.nLength, kTextBufferSize);
    std::memcpy(buffer, source, size_t(length));
  }
  INT ex = 0, ey = 0;
  // Alarm texts sit at the corner of their record, so the position stored in the entry is left out
  // for them.
  if (context != kTextAlarm) {
    ex = hmi::GetLE16(entry.pb + 0);
    ey = hmi::GetLE16(entry.pb + 2);
  }
  INT x = 0, y = 0;
  bool taskText = false;
  INT rightCut = 0;
  switch (context) {
    case kTextLabel:
    case kTextAlarm:
      x = record->nLeft + ex;
      y = record->nTop + ey;
      break;
    case kTextObject: {
      KernelRect extent;
      // The extent spans the languages of the item, so the area does not depend on the language
      // shown; if there is none, the entry's own rectangle is used.
      if (!GetTextItemExtent(record->nItem, &extent))
        extent = {ex, ey, hmi::GetLE16(entry.pb + 4), hmi::GetLE16(entry.pb + 6)};
      // The extent is written back into the record, so the caller learns which area the text
      // takes.
      record->nLeft = extent.nLeft;
      record->nTop = extent.nTop;
      record->nRight = extent.nRight;
      record->nBottom = extent.nBottom;
      x = extent.nLeft;
      y = extent.nTop;
      break;
    }
    case kTextTaskBar:
    case kTextTaskBarDown:
      x = record->nLeft + SystemParameterSignedByte(kTaskBarTextX);
      y = record->nTop + SystemParameterSignedByte(kTaskBarTextY);
      rightCut = SystemParameterSignedByte(kTaskBarTextX);
      taskText = true;
      break;
    case kTextTaskButton:
      x = record->nLeft + SystemParameterSignedByte(kTaskButtonTextX);
      y = record->nTop + SystemParameterSignedByte(kTaskButtonTextY);
      rightCut = SystemParameterSignedByte(kTaskButtonTextX);
      taskText = true;
      break;
    default:
      return 0;
  }
  if (taskText) {
    // The right bound moves in by the same amount as the left margin, which keeps the text off
    // both edges.
    pen.stBounds.nRight -= rightCut;
    const INT height = record->nBottom - record->nTop + 1;
    // Vertical centring replaces the Y offset when the font is lower than the record: a height of
    // 40 with a font height of 16 starts 12 pixels down. A taller font keeps the offset.
    if (SystemParameterByte(kTaskBarTextVCentred) == 1 && FontCharHeight(pen.nStyle) < height)
      y = record->nTop + (height - FontCharHeight(pen.nStyle)) / 2;
    if (context == kTextTaskBarDown) {
      ++x;
      ++y;
    }
    const bool centre = context == kTextTaskButton ? SystemParameterByte(kTaskButtonTextCentred) == 1
                                                   : SystemParameterByte(sp::kTaskBarTextCentred) != 0;
    // The entry's own alignment is dropped for task texts; centring is decided by the system
    // parameters.
    align = 0;
    if (centre) {
      INT widths[128];
      const INT lines = MeasureLines(pen, buffer, length, widths, 128);
      pen.bReported = false;
      const INT widest = *std::max_element(widths, widths + lines);
      pen.stBounds = {record->nLeft, record->nTop, record->nRight, record->nBottom};
      const INT width = record->nRight - record->nLeft + 1;
      // The widest line decides the position of the whole block: 64 pixels in a width of 100 start
      // 18 from the left. A text wider than the record starts at its left edge, so its beginning
      // stays readable.
      x = widest <= width ? record->nLeft + (width - widest) / 2 : record->nLeft;
    }
  }
  return LayOutAndDraw(pen, buffer, length, x, y, align);
}

// Draws bytes given by the caller instead of a text item, at the record's position and without
// alignment.
INT DrawTextString(INT n, const StringRecord* record, const BYTE* text) {
  if (!record || !text) return 0;
  n = DrawTargetWindow(n, FALSE);
  BYTE* buffer = TextBuffer();
  if (!buffer) return 0;
  Pen pen;
  pen.nWindow = n;
  GetClipRect(&pen.stBounds);
  pen.bColour = record->bColour;
  pen.nStyle = record->bStyle;
  // Mode 0 reads single bytes with line breaks, mode 2 single bytes without them, and other modes
  // allow double-byte characters and line breaks.
  pen.bDoubleByte = record->bMode != 2 && record->bMode != 0;
  pen.bLineBreaks = record->bMode != 2;
  // The clamp turns a negative length into 0 and cuts a long text to the buffer, so the copy below
  // stays inside it.
  const INT length = std::clamp(record->nLength, 0, kTextBufferSize);
  std::memcpy(buffer, text, size_t(length));
  return LayOutAndDraw(pen, buffer, length, record->nX, record->nY, 0);
}

namespace {

// Common path of the functions below: builds a temporary record from the rectangle and passes it
// to DrawTextRecord. Without a text item nothing is drawn and the width is 0.
INT Wrapper(INT n, INT left, INT top, INT right, INT bottom, INT item, INT state, INT context, INT strip) {
  if (item == kNoTextItem) return 0;
  TextRecord record{3, left, top, right, bottom, item, strip};
  return DrawTextRecord(n, &record, context, state);
}

}  // namespace

INT DrawObjectLabel(INT n, INT l, INT t, INT r, INT b, INT item, INT state) {
  return Wrapper(n, l, t, r, b, item, state, kTextLabel, 0);
}
// Draws the text as stored, with placeholders left unexpanded; the next two functions remove them
// or fill them in.
INT DrawAlarmText(INT n, INT l, INT t, INT r, INT b, INT item, INT state) {
  return Wrapper(n, l, t, r, b, item, state, kTextAlarm, 0);
}
INT DrawAlarmTextPlain(INT n, INT l, INT t, INT r, INT b, INT item, INT state) {
  // The strip value 1 makes ExpandAlarmText drop the placeholders.
  return Wrapper(n, l, t, r, b, item, state, kTextAlarmExpanded, 1);
}
INT DrawAlarmTextExpanded(INT n, INT l, INT t, INT r, INT b, INT item, INT state) {
  // The strip value 0 makes ExpandAlarmText put the current local values in place of the
  // placeholders.
  return Wrapper(n, l, t, r, b, item, state, kTextAlarmExpanded, 0);
}
INT DrawTaskBarText(INT n, INT l, INT t, INT r, INT b, INT item, INT state) {
  return Wrapper(n, l, t, r, b, item, state, kTextTaskBar, 0);
}
INT DrawTaskBarTextDown(INT n, INT l, INT t, INT r, INT b, INT item, INT state) {
  return Wrapper(n, l, t, r, b, item, state, kTextTaskBarDown, 0);
}
INT DrawTaskButtonText(INT n, INT l, INT t, INT r, INT b, INT item, INT state) {
  return Wrapper(n, l, t, r, b, item, state, kTextTaskButton, 0);
}

// Copies the first entry of language 0 as a terminated string and returns its length without the
// terminator. A missing item gives an empty string; a null buffer or a capacity below 1 leaves the
// buffer untouched.
INT ReadResourceText(INT item, BYTE* buffer, INT capacity) {
  if (!buffer || capacity < 1) return 0;
  const Entry e = FirstEntryOfLanguage(item, 0);
  // One byte is kept back for the terminator: with capacity 10, at most 9 text bytes are copied.
  const INT length = e.pb ? std::min(e.nLength, capacity - 1) : 0;
  if (length > 0) std::memcpy(buffer, e.pb + of::kTextBytes, size_t(length));
  buffer[length] = 0;
  return length;
}

INT ResourceTextColor(INT item) {
  const Entry e = FirstEntryOfLanguage(item, 0);
  // A missing item gives 0, which cannot be told apart from a stored colour of 0.
  return e.pb ? e.pb[of::kTextColour] : 0;
}

INT ResourceTextFontSize(INT item) {
  const Entry e = FirstEntryOfLanguage(item, 0);
  return e.pb ? e.pb[of::kTextFont] : 0;
}

INT ResourceTextHeight(INT item) { return FontCharHeight(ResourceTextFontSize(item)); }

INT ResourceTextWidth(INT item) {
  const Entry e = FirstEntryOfLanguage(item, 0);
  if (!e.pb) return 0;
  const INT style = e.pb[of::kTextFont];
  const BYTE mode = SystemParameterByte(sp::kDoubleByteText);
  // In single-byte mode each byte is one character: 5 bytes in style 1 give 5 * 8 = 40.
  if (mode == 0) return FontCharWidth(style) * e.nLength;
  // Only mode 1 has the mixed reading below; other nonzero values give a width of 0.
  if (mode != 1) return 0;
  const BYTE* text = e.pb + of::kTextBytes;
  INT width = 0;
  for (INT at = 0; at < e.nLength;) {
    // Pairs are split as in the drawing pass: in style 1, one double-byte and two single-byte
    // characters give 16 + 8 + 8 = 32.
    const Char c = NextChar(text, at, e.nLength, true);
    at += c.nBytes;
    width += c.bDouble ? DoubleByteCharWidth(style) : FontCharWidth(style);
  }
  return width;
}

BOOL GetTextItemExtent(INT item, KernelRect* rect) {
  const BYTE* head = GetResourceItem(item);
  // Works only for label items with at least one entry per language; otherwise it returns FALSE
  // and leaves the rectangle alone, and DrawTextRecord falls back to the entry itself.
  if (!rect || !head || head[0] != of::kItemLabelText || head[1] < of::kLanguageCount) return FALSE;
  bool first = true;
  for (INT i = 0; i < head[1]; ++i) {
    const Entry e = FirstEntryOfLanguage(item, i > 3 ? 0 : i);
    if (!e.pb) return FALSE;
    const KernelRect r = {hmi::GetLE16(e.pb), hmi::GetLE16(e.pb + 2), hmi::GetLE16(e.pb + 4),
                          hmi::GetLE16(e.pb + 6)};
    rect->nLeft = r.nLeft;
    rect->nTop = r.nTop;
    // Right and bottom grow to the largest value found: 120 in one language and 150 in another
    // give 150. The first pass assigns without comparing, as the caller's rectangle may be
    // uninitialised.
    rect->nRight = first ? r.nRight : std::max(rect->nRight, r.nRight);
    rect->nBottom = first ? r.nBottom : std::max(rect->nBottom, r.nBottom);
    first = false;
  }
  return TRUE;
}

INT ExpandAlarmText(INT mode, BYTE* out, const BYTE* text, INT length, INT capacity) {
  // The text is read one byte at a time. A percent sign leaves normal copying, the byte after it
  // selects the form, and the end of that form returns to kNormal. When not expanding, the forms
  // are still read to their end but give no value, so the text around them stays intact.
  enum State { kNormal, kAfterPercent, kPlaceholder, kLiteral } state = kNormal;
  const bool expand = mode == 1;
  const BYTE doubleByte = SystemParameterByte(sp::kDoubleByteText);
  INT written = 0;
  auto put = [&](BYTE b) {
    // Once the output is full, further bytes are dropped without notice, so `written` never
    // exceeds the capacity.
    if (written < capacity) out[written++] = b;
  };
  auto puts = [&](const char* s) {
    while (*s) put(BYTE(*s++));
  };
  INT number = 0;
  bool section = false;
  INT sectionStart = 0;
  for (INT i = 0; i < length; ++i) {
    const BYTE b = text[i];
    switch (state) {
      case kNormal:
        if (b == '%') {
          number = 0;
          section = false;
          sectionStart = i + 1;
          state = kAfterPercent;
        } else if ((b & 0x80) && doubleByte == 1) {
          // Both bytes of a pair are copied in one step; otherwise a second byte equal to the
          // percent sign would open a placeholder.
          put(b);
          if (i + 1 < length) put(text[++i]);
        } else if (doubleByte == 0 || doubleByte == 1) {
          put(b);
        }
        break;
      case kAfterPercent:
        if (b == 's') {
          // Marks a literal section that runs to the next percent sign: expanding "%sAB%" writes
          // "AB", and stripping it writes nothing.
          section = true;
          sectionStart = i + 1;
          break;
        }
        if (b == '%') {
          if (!expand) put('%');
          state = kNormal;
          break;
        }
        if (b == 'c') {
          // The next byte is taken as it is: "%cA" expands to "A".
          state = kLiteral;
          break;
        }
        // The current byte already belongs to the placeholder, usually its first digit, so it
        // falls through to be handled at once.
        state = kPlaceholder;
        [[fallthrough]];
      case kPlaceholder:
        if ((b & 0x80) && doubleByte == 1) {
          // Steps over the second byte of a pair, which could otherwise be taken for a closing
          // letter or percent sign.
          ++i;
        } else if (section) {
          if (b == '%') {
            if (expand)
              for (INT k = sectionStart; k < i; ++k) put(text[k]);
            state = kNormal;
          }
        } else if (b == 'd' || b == 'o' || b == 'x') {
          if (expand) {
            // The number is a local word address, and d, o or x chooses the output base. An
            // address outside 0 to 9999 is not read and shows question marks.
            if (number >= 0 && number <= 9999) {
              const INT raw = g_stKernelServices.pfnLocalReadWord ? g_stKernelServices.pfnLocalReadWord(number) : 0;
              // Local words are shown as signed: "%12d" with 65535 in word 12 writes "-1". Without
              // the read hook the value is 0.
              const INT value = SHORT(raw);
              char digits[16];
              if (b == 'd') std::snprintf(digits, sizeof digits, "%d", value);
              else std::snprintf(digits, sizeof digits, b == 'o' ? "%o" : "%x", unsigned(value));
              puts(digits);
            } else {
              puts("????");
            }
          }
          state = kNormal;
        } else if (expand) {
          // Kept within reach of the 0 to 9999 check, so long digit runs cannot overflow.
          number = INT(std::clamp<LONGLONG>(LONGLONG(number) * 10 + (INT(b) - '0'), -100000, 100000));
        }
        break;
      case kLiteral:
        if (expand) put(b);
        state = kNormal;
        break;
    }
  }
  // The count of bytes written; no terminator is added, so the caller has to work with this
  // length.
  return written;
}

INT OverlapLength(INT a, INT b, INT c, INT d) {
  // Both ranges include their ends: 0 to 9 and 5 to 14 share 5 to 9, which gives 5. Ranges that
  // only touch, such as 0 to 5 and 5 to 9, share one position.
  if (b < c || d < a) return 0;
  return std::min(b, d) - std::max(a, c) + 1;
}
