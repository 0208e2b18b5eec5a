/*
 * Shows a PLC value as text and takes no input. Arriving words go to aArrival; the word event
 * copies them to aValue, marks the value valid and redraws. The other events draw from aValue,
 * formatting it anew each time, as long as bDataValid is 1. The mask text has to be filled at
 * window opening, before the first drawing.
 */
#include "emulator/objects/numericdata.h"

#include <algorithm>
#include <cstring>

#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/textrender.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"

namespace {

constexpr INT kTypeNumericData = 14;

NumericDataRecord& NumericDataOf(ObjectRecord* object) { return *reinterpret_cast<NumericDataRecord*>(object); }

// Word count of the value: 1, 2 or 4 (what the 8-byte value holds).
BYTE ValueWords(const NumericDataRecord& nd) {
  const INT n = nd.address.bQualifier & 0x7F;
  // Uneven counts are brought to a size the formatter knows: 3 gives 2, and 4 or more gives 4, so
  // copies stay within the 8-byte buffers.
  return BYTE(n <= 1 ? 1 : n < 4 ? 2 : 4);
}

// Formats the value and draws its text into window `target`.
void DrawValue(INT target, NumericDataRecord& nd) {
  // A masked value is formatted too, because the length of its text decides how many asterisks of
  // szMask are drawn.
  const BYTE length = FormatNumberText(ValueWords(nd), nd.aValue, nd.szText, nd.format);
  StringRecord s;
  s.nX = nd.rect.nLeft;
  s.nY = nd.rect.nTop;
  s.nRight = nd.rect.nRight;
  s.nBottom = nd.rect.nBottom;
  s.bColour = nd.format.bColour;
  s.bStyle = nd.format.bFont;
  s.bMode = 2;
  s.nLength = std::min<INT>(length, kNumberTextSize);
  const char* shown = (nd.format.bFormat & 0x0F) == kFormatMask ? nd.szMask : nd.szText;
  DrawTextString(target, &s, reinterpret_cast<const BYTE*>(shown));
}

void Overlay(INT window, INT index, NumericDataRecord& nd) {
  ObjectOverlay(kOverlayWord, 0, window, index, &nd.head, &nd.address, nd.rect);
}

}  // namespace

INT NumericDataHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  NumericDataRecord& nd = NumericDataOf(object);
  switch (event) {
    case OE_DRAW_PLC_WORD:
      // Drawing reads this copy, so words that arrive later do not show until their own event.
      std::memcpy(nd.aValue, nd.aArrival, size_t(ValueWords(nd)) * 2);
      nd.bDataValid = 1;
      RedrawWithErase(window, index, nd.rect, data, [&] {
        DrawValue(window, nd);
        Overlay(window, index, nd);
      });
      break;
    case OE_REDRAW:
      if (nd.bDataValid == 1) DrawValue(window, nd);
      Overlay(window, index, nd);
      break;
    case OE_PAGE_CHANGE:
      if (nd.bDataValid == 1) {
        ClipToObject(window, nd.rect);
        DrawValue(window, nd);
      }
      Overlay(window, index, nd);
      // Cleared after the drawing, so the old value is shown once more and then counts as stale
      // until new data comes.
      nd.bDataValid = 0;
      break;
    case OE_PRINT_OBJECT_TEXT:
      if (nd.bDataValid == 1) {
        ClipToObject(kPrintWindow, nd.rect);
        DrawValue(kPrintWindow, nd);
      }
      Overlay(window, index, nd);
      break;
    case kEventDataReady:
      // Clears the caller's INT while a value is awaited and otherwise leaves it as it was.
      if (nd.bDataValid == 0 && data) *reinterpret_cast<INT*>(data) = 0;
      break;
    default:
      break;
  }
  return 1;
}

namespace {

void OpenNumericData(INT, INT, ObjectRecord* object, const BYTE*, INT) {
  // The whole buffer is filled once, since nothing here writes to it later and any length up to 32
  // may be drawn.
  std::memset(NumericDataOf(object).szMask, '*', kNumberTextSize);
}

BOOL NumericDataFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  NumericDataRecord& nd = NumericDataOf(object);
  SetArrivalFields(fields, nd.address.bQualifier, &nd.bDataValid, nd.aArrival, sizeof nd.aArrival);
  return TRUE;
}

}  // namespace

void InstallNumericData() {
  ObjectHandlerTable[kTypeNumericData] = NumericDataHandler;
  ObjectOpenInitTable[kTypeNumericData] = OpenNumericData;
  ObjectArrivalFieldsTable[kTypeNumericData] = NumericDataFields;
  ObjectRecordSizeTable[kTypeNumericData] = INT(sizeof(NumericDataRecord));
}
