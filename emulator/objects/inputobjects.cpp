/*
 * Gives the numeric and ASCII input handlers one way to reach their records and to draw an entry.
 * The Of and View functions hide whether a record is the plain or the extended form; the drawing
 * helpers then work from a rectangle, a text record and the entry's characters. The echo functions
 * mirror the entry into panel memory, where its end is always at the end of the area.
 */
#include "emulator/objects/inputobjects.h"

#include <algorithm>
#include <cstring>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/pictures.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/stateobjects.h"

namespace {

constexpr INT kEchoFirstWord = 9060;
// 16 words of 2 bytes must equal kEchoBytes (32); otherwise EchoInputText would fill a different
// area than ClearInputEcho clears.
constexpr INT kEchoWords = 16;
// System parameter bytes: the cursor's colour and character.
constexpr DWORD kCursorColourByte = 50;
constexpr DWORD kCursorCharByte = 69;

template <typename Fields, typename Plain, typename Extend>
InputView<Fields> ViewOf(ObjectRecord* object, INT extendType) {
  // Any type other than `extendType` is read as the plain form, so the caller must have checked
  // the type and passed a non-null object. The extended fields start 4 bytes later, and the wrong
  // form would read them shifted.
  if (object->wType == extendType) {
    Extend& r = *reinterpret_cast<Extend*>(object);
    // The view holds references into the record: writes through it change the record, and it must
    // not outlive it. With nLeft 100 and wTextX 12 the text starts at 112; a plain input always
    // starts at 108.
    return {r.rect, r.rect.nLeft + r.wTextX, r.rect.nTop + r.wTextY, r.f, r.write, true};
  }
  Plain& r = *reinterpret_cast<Plain*>(object);
  return {r.rect, r.rect.nLeft + 8, r.rect.nTop + 8, r.f, r.write, false};
}

}  // namespace

NumericInputFields* NumericInputOf(ObjectRecord* object) {
  if (!object) return nullptr;
  if (object->wType == kTypeNumericInput) return &reinterpret_cast<NumericInputRecord*>(object)->f;
  if (object->wType == kTypeNumericInputExtend) return &reinterpret_cast<NumericInputExtendRecord*>(object)->f;
  return nullptr;
}

AsciiInputFields* AsciiInputOf(ObjectRecord* object) {
  if (!object) return nullptr;
  if (object->wType == kTypeAsciiInput) return &reinterpret_cast<AsciiInputRecord*>(object)->f;
  if (object->wType == kTypeAsciiInputExtend) return &reinterpret_cast<AsciiInputExtendRecord*>(object)->f;
  return nullptr;
}

InputView<NumericInputFields> NumericInputView(ObjectRecord* object) {
  return ViewOf<NumericInputFields, NumericInputRecord, NumericInputExtendRecord>(object, kTypeNumericInputExtend);
}

InputView<AsciiInputFields> AsciiInputView(ObjectRecord* object) {
  return ViewOf<AsciiInputFields, AsciiInputRecord, AsciiInputExtendRecord>(object, kTypeAsciiInputExtend);
}

void DrawInputFrame(INT target, const ObjectRect& rect, WORD shape, BYTE pressed) {
  ClipToObject(target, rect);
  DrawLibraryShape(target, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom, shape, pressed);
}

StringRecord InputTextRecord(const ObjectRect& rect, INT x, INT y, bool shifted, BYTE font, BYTE colour,
                             INT length) {
  StringRecord s;
  s.nX = x + (shifted ? 2 : 0);
  s.nY = y + (shifted ? 2 : 0);
  s.nRight = rect.nRight;
  s.nBottom = rect.nBottom;
  s.bColour = colour;
  s.bStyle = font;
  s.bMode = 2;
  // A negative length becomes 0, which DrawInputCursor then refuses to draw.
  s.nLength = std::max(length, 0);
  return s;
}

void DrawInputCursor(INT window, const StringRecord& s, char* text, INT cursor, bool whole) {
  // An empty text would place the cell one character left of the origin and read text[-1].
  if (s.nLength < 1 || cursor < 0) return;
  const char kept = text[cursor];
  const char mark = char(SystemParameterByte(kCursorCharByte));
  text[cursor] = mark;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text);
  if (whole) DrawTextString(window, &s, bytes);
  StringRecord cell = s;
  // The cell's place follows from the length, not from `cursor`: 5 characters of a font 8 pixels
  // wide put it 32 pixels right of the origin.
  cell.nX += FontCharWidth(s.bStyle) * (s.nLength - 1);
  cell.nLength = 1;
  DrawTextString(window, &cell, reinterpret_cast<const BYTE*>(&kept));
  cell.bColour = SystemParameterByte(kCursorColourByte);
  const char over = whole ? text[s.nLength - 1] : mark;
  DrawTextString(window, &cell, reinterpret_cast<const BYTE*>(&over));
  // The text is changed in place while drawing, so it must be writable, and the character has to
  // be put back before returning.
  text[cursor] = kept;
}

void ClearInputEcho() {
  if (WORD* area = LocalWordAddress(kEchoFirstWord)) std::memset(area, 0, kEchoWords * 2);
}

void EchoInputText(const char* text, INT length) {
  ClearInputEcho();
  WORD* area = LocalWordAddress(kEchoFirstWord);
  if (!area || length <= 0) return;
  const INT n = std::min(length, kEchoBytes);
  // Aligned to the end: 5 characters fill bytes 27 to 31 behind zeros, while of 40 characters the
  // first 8 are dropped and the rest fills the area.
  std::memcpy(reinterpret_cast<BYTE*>(area) + (kEchoBytes - n), text + (length - n), size_t(n));
}

void ShowObject(INT window, const ObjectRect& rect) {
  InvalidateArea(window, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
}
