// The run-time records of the input objects and the ASCII data display, and
// what the numeric and ASCII inputs share: the frame, the text record and the
// cursor cell, the echo of the entry in local words 9060 to 9075.
//
// Numeric input (types 13 "NI" and 45 "NE") and ASCII input (types 15 "AI"
// and 46 "AE") come in two forms that differ only in where their text starts:
// the extended form keeps a text offset after the rectangle. Each record is
// the converter's fields (objectconverters.cpp) followed by the run-time fields.
#pragma once

#include <cstddef>

#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/textrender.h"
#include "emulator/objects/activeinput.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/numberformat.h"
#include "emulator/objects/objectrecord.h"
#include "emulator/objects/plcobjectrecords.h"
#include "emulator/objects/stateobjects.h"
#include "platform/base/types.h"

inline constexpr INT kTypeNumericInput = 13;
inline constexpr INT kTypeAsciiInput = 15;
inline constexpr INT kTypeAsciiData = 16;
inline constexpr INT kTypeNumericInputExtend = 45;
inline constexpr INT kTypeAsciiInputExtend = 46;

// Entry states of an input.
enum InputState : BYTE { kInputIdle = 0, kInputReady = 1, kInputEditing = 2 };

// Key codes an input takes; every other code is a character.
inline constexpr INT kKeyEnter = 13;
inline constexpr INT kKeyRight = 26;
inline constexpr INT kKeyLeft = 27;
inline constexpr INT kKeyBackspace = 28;
inline constexpr INT kKeyClear = 29;
inline constexpr INT kKeyEscape = 31;

// The enable bit before it was first received.
inline constexpr WORD kEnableUnknown = 0xFFFF;

// Text widths: ASCII inputs hold 30 words, ASCII data displays 32.
inline constexpr INT kAsciiInputWords = 30;
inline constexpr INT kAsciiDataWords = 32;
inline constexpr INT kEchoBytes = 32;
// The qualifier of a value address: bits 0-6 the word count, bit 7 BCD.
inline constexpr BYTE kQualifierWords = 0x7F;
inline constexpr BYTE kQualifierBcd = 0x80;

struct NumericInputFields {
  PlcAddressRef address;     // of the value; bits 0-6 of the qualifier: word count; bit 7: BCD
  PlcAddressRef enable;
  NumberFormat format;
  WORD wShape;
  BYTE bDataValid;           // 1 once a value arrived (the data arrival's valid flag)
  BYTE bEnableKnown;         // 1 once the enable bit arrived
  BYTE bEnableCache;         // the enable bit the data arrival stored
  BYTE bEntryActive;         // 1 while the input holds the entry focus
  WORD wEnableBit;           // 0, 1, or kEnableUnknown
  signed char cCursor;
  signed char cWidth;
  BYTE bState;
  BYTE bPressed;
  signed char cLength;
  BYTE aArrival[16];         // written by the data arrival
  BYTE aValue[16];
  char szText[kNumberTextSize + 1];
  char szMask[kNumberTextSize];
};

struct NumericInputRecord {
  ObjectRecord head;
  ObjectRect rect;
  NumericInputFields f;
  ObjectWriteRequest write;
};

struct NumericInputExtendRecord {
  ObjectRecord head;
  ObjectRect rect;
  WORD wTextX;
  WORD wTextY;
  NumericInputFields f;
  ObjectWriteRequest write;
};

struct AsciiInputFields {
  PlcAddressRef address;     // of the text words; bits 0-6 of the qualifier: word count
  PlcAddressRef enable;
  BYTE bFont;
  BYTE bColour;
  WORD wOptions;             // bit 0: leading blanks removed before writing
  WORD wShape;
  BYTE bDataValid;
  BYTE bEnableKnown;
  BYTE bEnableCache;
  BYTE bEntryActive;
  WORD wEnableBit;
  signed char cCursor;
  BYTE bState;
  BYTE bPressed;
  INT nLength;
  char szText[kAsciiInputWords * 2 + 1];
  BYTE aArrival[kAsciiInputWords * 2];   // written by the data arrival
};

struct AsciiInputRecord {
  ObjectRecord head;
  ObjectRect rect;
  AsciiInputFields f;
  ObjectWriteRequest write;
};

struct AsciiInputExtendRecord {
  ObjectRecord head;
  ObjectRect rect;
  WORD wTextX;
  WORD wTextY;
  AsciiInputFields f;
  ObjectWriteRequest write;
};

struct AsciiDataRecord {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef address;
  BYTE bFont;
  BYTE bColour;
  BYTE bDataValid;
  char szText[kAsciiDataWords * 2];   // written by the data arrival
};

// One input as its handler sees it: the rectangle, the text origin (before
// the pressed shift), the fields both forms share and the write request.
template <typename Fields>
struct InputView {
  ObjectRect& rect;
  INT nTextX;
  INT nTextY;
  Fields& f;
  ObjectWriteRequest& write;
  bool extend;
};

// The fields of an input of either form; null for any other type.
NumericInputFields* NumericInputOf(ObjectRecord* object);
AsciiInputFields* AsciiInputOf(ObjectRecord* object);
InputView<NumericInputFields> NumericInputView(ObjectRecord* object);
InputView<AsciiInputFields> AsciiInputView(ObjectRecord* object);

// The frame shape in state `pressed`, after clipping window `target` to the rectangle.
void DrawInputFrame(INT target, const ObjectRect& rect, WORD shape, BYTE pressed);
// The text record of an input: from the origin (moved 2 pixels while `shifted`) to the rectangle's corner.
StringRecord InputTextRecord(const ObjectRect& rect, INT x, INT y, bool shifted, BYTE font, BYTE colour, INT length);
// The cursor over the last character cell of `text` (length s.nLength): the
// cursor character replaces text[cursor] while it draws. `whole` draws the
// whole text first and then text[length - 1] in the cursor colour over the
// remembered character; otherwise only the remembered character and the
// cursor character are drawn in that cell.
void DrawInputCursor(INT window, const StringRecord& s, char* text, INT cursor, bool whole);
// Local words 9060 to 9075: cleared, then the last (at most 32) of `length`
// bytes of `text` copied into the end of the area.
void ClearInputEcho();
void EchoInputText(const char* text, INT length);
// Marks the rectangle for refresh.
void ShowObject(INT window, const ObjectRect& rect);

// What the handlers of both inputs share: the call, the drawing blocks over
// the input's view and the steps alike in both.
template <typename Fields>
class InputHandler {
 protected:
  InputHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data, InputView<Fields> view)
      : m_nWindow(window), m_nIndex(index), m_pObject(object), m_nEvent(event), m_lData(data), m_v(view),
        f(view.f) {}

  static BYTE Mode() { return w_stScreenManager.w_bObjectDrawMode; }
  // The frame shape, pressed or not, in the own window or `target`.
  void Frame(INT target = -1) { DrawInputFrame(target < 0 ? m_nWindow : target, m_v.rect, f.wShape, f.bPressed); }
  // The monitors' address overlay: the value row 0, the enable bit row 1.
  void Overlay() {
    ObjectOverlay(kOverlayWord, 0, m_nWindow, m_nIndex, m_pObject, &f.address, m_v.rect);
    ObjectOverlay(kOverlayBit, 1, m_nWindow, m_nIndex, m_pObject, &f.enable, m_v.rect);
  }
  void Show() { ShowObject(m_nWindow, m_v.rect); }
  void Erase() { EraseObject(m_nWindow, m_nIndex); }
  void Activate() {
    if (m_v.extend) ActivateInputExtend(m_nWindow, m_nIndex);
    else ActivateInput(m_nWindow, m_nIndex);
  }
  // Before a draw of its own: mode 0 erases and clips (true); mode 1
  // redraws the area and shows it; other modes draw nothing.
  bool PrepareOwnDraw() {
    if (Mode() == 1) {
      RedrawObjectArea(m_nWindow, m_nIndex, m_lData);
      Show();
    }
    if (Mode() != 0) return false;
    Erase();
    ClipToObject(m_nWindow, m_v.rect);
    return true;
  }
  // By mode: 0 erases and draws the frame, `content` and the overlay; 1 redraws the area.
  template <typename Content>
  void DrawByMode(Content content) {
    if (Mode() == 0) {
      Erase();
      Frame();
      content();
      Overlay();
    } else if (Mode() == 1) {
      RedrawObjectArea(m_nWindow, m_nIndex, m_lData);
    }
  }
  // The entry with the blinking cursor (OE_NUMERIC_TIMER draws on its own,
  // OE_REDRAW into what the caller prepared): `cursor` in the shown phase, else `text`.
  template <typename Cursor, typename Text>
  void EditDisplay(Cursor cursor, Text text) {
    if (m_nEvent == OE_NUMERIC_TIMER && !PrepareOwnDraw()) return;
    Frame();
    if (g_stActiveInput.bBlinkPhase == 1) cursor();
    else text();
    Overlay();
    if (m_nEvent == OE_NUMERIC_TIMER) Show();
  }
  // OE_PRINT_OBJECT_TEXT: the print window clipped to the rectangle, the
  // frame in print modes 1, 3 and 4.
  void PrintFrame() {
    ClipPrintWindow(m_v.rect);
    if (m_lData == 1 || m_lData == 3 || m_lData == 4) Frame(kPrintWindow);
  }
  // The value display's start: whether a value is there to show; a page
  // change forgets it and clips to the rectangle.
  bool ValueShown() {
    const bool valid = f.bDataValid == 1;
    if (m_nEvent == OE_PAGE_CHANGE) {
      f.bDataValid = 0;
      ClipToObject(m_nWindow, m_v.rect);
    }
    return valid;
  }
  // The events both answer alike; false for any other.
  bool CommonEvent() {
    switch (m_nEvent) {
      case OE_TIMER:
        ActiveInputBlink();
        return true;
      case OE_WINDOW_LOAD:
        Frame();
        Overlay();
        return true;
      case OE_DRAW_PLC_BIT:
        if (f.bEnableKnown == 1) f.wEnableBit = f.bEnableCache;
        if (f.wEnableBit == 0) DeactivateInput(m_nWindow, m_nIndex);
        return true;
      case kEventDataReady:
        if (f.bDataValid == 0 && m_lData) *reinterpret_cast<INT*>(m_lData) = 0;
        return true;
      default:
        return false;
    }
  }

  INT m_nWindow;
  INT m_nIndex;
  ObjectRecord* m_pObject;
  INT m_nEvent;
  LPARAM m_lData;
  InputView<Fields> m_v;
  Fields& f;
};

// Where the converters put the fields.
static_assert(offsetof(NumericInputRecord, f) == 20 && offsetof(NumericInputExtendRecord, f) == 24);
static_assert(offsetof(NumericInputFields, format) == 24 && offsetof(NumericInputFields, wShape) == 48);
static_assert(offsetof(AsciiInputRecord, f) == 20 && offsetof(AsciiInputExtendRecord, f) == 24);
static_assert(offsetof(AsciiInputFields, bFont) == 24 && offsetof(AsciiInputFields, wShape) == 28);
static_assert(offsetof(AsciiDataRecord, bFont) == 32);
