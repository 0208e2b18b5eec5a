/*
 * Runs two screen objects that show PLC words as characters: an input the operator can edit and
 * write back, and a display that only shows. Polled words reach the input through a separate
 * arrival buffer, which the word event copies into the text before drawing it. A touch activates
 * the input, key events edit the text in place, and Enter queues it as a write. Handler objects
 * live for one event, so whatever must last between events is kept in the object's record. The
 * install function must fill the dispatch tables before events of these types can arrive here.
 */
#include "emulator/objects/asciiobjects.h"

#include <algorithm>
#include <cstring>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/activeinput.h"
#include "emulator/objects/inputobjects.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"

namespace {

// Option bit that makes Enter move the text to the left end of the field before writing it.
constexpr WORD kRemoveLeadingBlanks = 0x0001;
constexpr INT kWriteTooLong = 10027;

// The input's word count: 1 to 30.
INT InputWords(const AsciiInputFields& f) { return std::clamp<INT>(f.address.bQualifier & kQualifierWords, 1, kAsciiInputWords); }

class AsciiInput : InputHandler<AsciiInputFields> {
 public:
  AsciiInput(INT window, INT index, ObjectRecord* object, INT event, LPARAM data)
      : InputHandler(window, index, object, event, data, AsciiInputView(object)) {}

  INT Run();

 private:
  // Counts characters, two per PLC word, so an address of 3 words gives 6.
  INT Length() const { return std::clamp<INT>(f.nLength, 0, kAsciiInputWords * 2); }
  // Limited by the buffer and not by Length(), so that indexing szText stays in bounds whatever
  // the record holds.
  INT Cursor() const { return std::clamp<INT>(f.cCursor, 0, kAsciiInputWords * 2 - 1); }
  StringRecord TextRecord() const {
    return InputTextRecord(m_v.rect, m_v.nTextX, m_v.nTextY, m_bShifted, f.bFont, f.bColour, Length());
  }
  // A negative target means the object's own window; printing passes kPrintWindow instead.
  void Text(INT target = -1) {
    const StringRecord s = TextRecord();
    DrawTextString(target < 0 ? m_nWindow : target, &s, reinterpret_cast<const BYTE*>(f.szText));
  }
  void CursorText() { DrawInputCursor(m_nWindow, TextRecord(), f.szText, Cursor(), true); }
  void Echo() { EchoInputText(f.szText, Length()); }
  void BlankText() { std::memset(f.szText, ' ', size_t(Length())); }
  // For 6 characters the cursor lands on 5. The max keeps it at 0 when the length is 0.
  void EndOfText() { f.cCursor = static_cast<signed char>(std::max(Length() - 1, 0)); }
  // The redraw after a key, by the redraw mode.
  void RedrawAfterKey() {
    const BYTE mode = Mode();
    if (mode == 0) Text();
    // The else belongs to this test alone, so mode 0 also gets the overlay after its text, while
    // mode 1 leaves the whole area to RedrawObjectArea.
    if (mode == 1) RedrawObjectArea(m_nWindow, m_nIndex, m_lData);
    else Overlay();
    Show();
  }
  void ValueDisplay();
  void EditDisplay() {
    EditDisplay([&] { CursorText(); }, [&] { Text(); });
  }
  using InputHandler::EditDisplay;
  void TouchDown();
  void TouchUp();
  INT Key();
  INT Enter(bool beep);

  bool m_bShifted = false;
};

INT AsciiInput::Run() {
  // bPressed is still 1 when a touch-up arrives, hence the second test: the release must draw
  // unshifted. Redraws between touch and release stay shifted.
  m_bShifted = f.bPressed == 1 && m_nEvent != OE_TOUCH_UP;
  if (CommonEvent()) return 1;
  switch (m_nEvent) {
    case OE_DRAW_PLC_WORD:
      std::memcpy(f.szText, f.aArrival, size_t(InputWords(f)) * 2);
      f.bDataValid = 1;
      ValueDisplay();
      break;
    case OE_REDRAW:
    case OE_PAGE_CHANGE:
      if (f.bEntryActive == 1) EditDisplay();
      else ValueDisplay();
      break;
    case OE_NUMERIC_TIMER:
      EditDisplay();
      break;
    case OE_TOUCH_DOWN:
    case OE_TOUCH_DOWN_NO_BEEP:
      TouchDown();
      break;
    case OE_TOUCH_UP:
      TouchUp();
      break;
    case OE_FUN_TO_INPUT:
    case OE_FUN_TO_INPUT_NO_BEEP:
      return Key();
    case OE_CURSOR_ACTIVE:
      f.bState = kInputReady;
      break;
    case OE_CURSOR_DEACTIVE:
      f.bState = kInputIdle;
      PostPriorityMessage({m_nWindow, m_nIndex, OE_DRAW_PLC_BIT, 0});
      DeactivateInput(m_nWindow, m_nIndex);
      EndOfText();
      DrawByMode([&] { Text(); });
      if (Mode() <= 1) Show();
      break;
    case OE_PRINT_OBJECT_TEXT:
      PrintFrame();
      if (f.bDataValid == 1) Text(kPrintWindow);
      break;
    default:
      break;
  }
  return 1;
}

// Leaves the screen to the edit display while an entry is active. Otherwise a valid value also
// resets the length and cursor: with 4 words, nLength becomes 8 and the cursor 7, so the next
// entry starts at the right end. Only a word arrival prepares its own drawing and calls Show.
void AsciiInput::ValueDisplay() {
  const bool valid = ValueShown();
  if (f.bEntryActive == 1) return;
  if (m_nEvent == OE_DRAW_PLC_WORD && !PrepareOwnDraw()) return;
  Frame();
  if (valid) {
    f.nLength = InputWords(f) * 2;
    EndOfText();
    Text();
  }
  Overlay();
  if (m_nEvent == OE_DRAW_PLC_WORD) Show();
}

// Any enable value other than 1 refuses the touch, with a reject sound unless the event is the
// silent one.
void AsciiInput::TouchDown() {
  if (f.wEnableBit != 1) {
    if (m_nEvent == OE_TOUCH_DOWN) KeyReject();
    return;
  }
  f.bPressed = 1;
  if (m_nEvent == OE_TOUCH_DOWN) KeyClick();
  // Run worked out the shift before bPressed was set, so it has to be set again here for this
  // draw.
  m_bShifted = true;
  Activate();
  // Every touch starts a new entry.
  f.bState = kInputReady;
  DrawByMode([&] { CursorText(); });
  Show();
}

void AsciiInput::TouchUp() {
  if (f.wEnableBit != 1) return;
  f.bPressed = 0;
  DrawByMode([&] {
    if (f.bState == kInputReady) CursorText();
    else Text();
  });
  ClearInputEcho();
  Show();
}

// Returns 0 only when Enter is refused because the link takes no writes. The cursor keeps its
// place while characters are typed; only the arrow keys move it, within 0 to Length() - 1.
INT AsciiInput::Key() {
  const char code = char(m_lData & 0xFF);
  const bool beep = m_nEvent == OE_FUN_TO_INPUT;
  // Mode 0 clears the object before the key is examined, so the later steps only put text and
  // overlay on a fresh frame.
  if (Mode() == 0) {
    Erase();
    Frame();
  }
  if (code == kKeyEnter) return Enter(beep);
  const INT cursor = Cursor();
  switch (code) {
    case kKeyRight:
    case kKeyLeft:
      if (beep) KeyClick();
      if (code == kKeyRight && cursor < Length() - 1) ++f.cCursor;
      if (code == kKeyLeft && cursor > 0) --f.cCursor;
      Text();
      Overlay();
      Show();
      return 1;
    case kKeyBackspace:
      if (beep) KeyClick();
      // At position 0 there is nothing to the left to pull in, so the character becomes '0'.
      // Otherwise, with the cursor on 4, "  ABC" becomes "   AB"; characters after the cursor
      // stay.
      if (cursor == 0) {
        f.szText[0] = '0';
      } else {
        // The character at the cursor goes; the text before it moves right.
        std::memmove(f.szText + 1, f.szText, size_t(cursor));
        f.szText[0] = ' ';
      }
      break;
    case kKeyClear:
      if (beep) KeyClick();
      BlankText();
      break;
    case kKeyEscape:
      if (beep) KeyClick();
      f.bState = kInputIdle;
      DeactivateInput(m_nWindow, m_nIndex);
      EndOfText();
      ClearInputEcho();
      RedrawAfterKey();
      return 1;
    default:
      // The first character after a touch replaces the old text instead of adding to it. Arrows,
      // backspace and clear leave the state at ready, so a character typed after them still blanks
      // the field first.
      if (f.bState == kInputReady) {
        f.bState = kInputEditing;
        BlankText();
        if (Mode() == 0) Text();
      }
      if (beep) KeyClick();
      // Characters enter at the cursor and the text before it moves left.
      if (cursor >= 1) std::memmove(f.szText, f.szText + 1, size_t(cursor));
      // With the cursor on 3, typing C turns "  AB" into " ABC". In a full field the leftmost
      // character is lost.
      f.szText[cursor] = code;
      break;
  }
  Echo();
  RedrawAfterKey();
  return 1;
}

// A refusal returns before the state changes, so the entry stays open. A text too long for the
// device raises the message and is not written, but the entry still ends.
INT AsciiInput::Enter(bool beep) {
  if (LinkRefusesWrites()) {
    if (beep) KeyReject();
    return 0;
  }
  if (beep) KeyClick();
  f.bState = kInputReady;
  const INT length = Length();
  const INT most = Link().PlcMaxWriteWords(f.address.bDeviceType);
  // Compares words: 12 characters are 6 words, which a limit of 4 rejects.
  if (length / 2 > most) {
    RaiseSystemMessage(kWriteTooLong, most);
  } else {
    if (f.wOptions & kRemoveLeadingBlanks) {
      // "  AB" gives 2 blanks and becomes "AB  ". The length stays the same, so the write still
      // covers every word; an all-blank text comes out unchanged.
      const INT blanks = INT(std::find_if(f.szText, f.szText + length, [](char c) { return c != ' '; }) - f.szText);
      std::memmove(f.szText, f.szText + blanks, size_t(length - blanks));
      std::memset(f.szText + length - blanks, ' ', size_t(blanks));
    }
    KernelLockPlaceholder();
    // Without an area from the queue nothing is copied, and the entry closes all the same.
    if (BYTE* area = QueueObjectWrite(m_v.write)) std::memcpy(area, f.szText, size_t(length));
    ClearInputEcho();
    KernelLockPlaceholder();
  }
  Text();
  DeactivateInput(m_nWindow, m_nIndex);
  if (Mode() == 0) {
    Overlay();
    Show();
  }
  return 1;
}

// Until the first value arrives the field is one character long and holds '0'.
void OpenAsciiInput(INT window, INT index, ObjectRecord* object, const BYTE*, INT) {
  const InputView<AsciiInputFields> v = AsciiInputView(object);
  AsciiInputFields& f = v.f;
  f.wEnableBit = kEnableUnknown;
  f.szText[0] = f.szText[1] = '0';
  f.nLength = 1;
  // The write carries the whole text.
  PlcAddressRef address = f.address;
  // Changes a local copy, so the record's qualifier keeps its other bits. The count must agree
  // with the length ValueDisplay sets, because Enter copies that many characters into the queued
  // area.
  address.bQualifier = BYTE(InputWords(f));
  PrepareWriteRequest(v.write, window, index, address, true, false);
}

// Text that arrives while the operator types is dropped.
BOOL AsciiInputArrival(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  AsciiInputFields* f = AsciiInputOf(object);
  if (!f) return FALSE;
  // The second address is the enable bit. It is handled before the entry test, so enabling and
  // disabling still get through while the operator types.
  if (second) {
    SetArrivalFields(fields, f->enable.bQualifier, &f->bEnableKnown, &f->bEnableCache, 1);
    return TRUE;
  }
  if (f->bEntryActive == 1) return FALSE;
  SetArrivalFields(fields, BYTE(InputWords(*f)), &f->bDataValid, f->aArrival, sizeof f->aArrival,
                   &AsciiInputView(object).write);
  return TRUE;
}

// Only the first address, the text, is tied to the write request; the enable bit is never written
// back.
void AsciiInputLink(ObjectRecord* object, INT second, PlcRequest* range, PollAddressNode* node) {
  if (AsciiInputOf(object) && !second) LinkReadRange(AsciiInputView(object).write, range, node);
}

// ---- ASCII data --------------------------------------------------------------------

AsciiDataRecord& AsciiDataOf(ObjectRecord* object) { return *reinterpret_cast<AsciiDataRecord*>(object); }

void DrawAsciiData(INT target, const AsciiDataRecord& d) {
  StringRecord s;
  s.nX = d.rect.nLeft;
  s.nY = d.rect.nTop;
  s.nRight = d.rect.nRight;
  s.nBottom = d.rect.nBottom;
  s.bColour = d.bColour;
  s.bStyle = d.bFont;
  s.bMode = 2;
  // Has no lower limit, unlike the input's count: an address of 0 words draws no characters.
  s.nLength = std::min<INT>(d.address.bQualifier & kQualifierWords, kAsciiDataWords) * 2;
  DrawTextString(target, &s, reinterpret_cast<const BYTE*>(d.szText));
}

// Words land directly in the displayed text, since nobody edits it and no second buffer is needed.
BOOL AsciiDataArrival(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  AsciiDataRecord& d = AsciiDataOf(object);
  SetArrivalFields(fields, d.address.bQualifier, &d.bDataValid, d.szText, sizeof d.szText);
  return TRUE;
}

}  // namespace

INT AsciiInputHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!AsciiInputOf(object)) return 1;
  return AsciiInput(window, index, object, event, data).Run();
}

INT AsciiInputExtendHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  return AsciiInputHandler(window, index, object, event, data);
}

INT AsciiDataHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  AsciiDataRecord& d = AsciiDataOf(object);
  auto overlay = [&] { ObjectOverlay(kOverlayWord, 0, window, index, object, &d.address, d.rect); };
  switch (event) {
    case OE_DRAW_PLC_WORD:
      d.bDataValid = 1;
      RedrawWithErase(window, index, d.rect, data, [&] {
        DrawAsciiData(window, d);
        overlay();
      });
      break;
    case OE_REDRAW:
      if (d.bDataValid == 1) DrawAsciiData(window, d);
      overlay();
      break;
    case OE_PAGE_CHANGE:
      if (d.bDataValid == 1) {
        ClipToObject(window, d.rect);
        DrawAsciiData(window, d);
      }
      overlay();
      // Cleared after the draw, so later redraws show only the overlay until new words arrive.
      d.bDataValid = 0;
      break;
    case OE_PRINT_OBJECT_TEXT:
      if (d.bDataValid == 1) {
        ClipToObject(kPrintWindow, d.rect);
        DrawAsciiData(kPrintWindow, d);
      }
      overlay();
      break;
    case kEventDataReady:
      // Only ever clears the caller's flag, so one object without data is enough to report not
      // ready, and one with data leaves the answer alone.
      if (d.bDataValid == 0 && data) *reinterpret_cast<INT*>(data) = 0;
      break;
    default:
      break;
  }
  return 1;
}

void InstallAsciiObjects() {
  ObjectHandlerTable[kTypeAsciiInput] = AsciiInputHandler;
  ObjectHandlerTable[kTypeAsciiInputExtend] = AsciiInputExtendHandler;
  // Both input types share these functions, which reach the fields through AsciiInputOf and
  // AsciiInputView; only their record sizes are entered separately.
  for (INT type : {kTypeAsciiInput, kTypeAsciiInputExtend}) {
    ObjectOpenInitTable[type] = OpenAsciiInput;
    ObjectArrivalFieldsTable[type] = AsciiInputArrival;
    ObjectPollLinkTable[type] = AsciiInputLink;
  }
  ObjectRecordSizeTable[kTypeAsciiInput] = INT(sizeof(AsciiInputRecord));
  ObjectRecordSizeTable[kTypeAsciiInputExtend] = INT(sizeof(AsciiInputExtendRecord));
  ObjectHandlerTable[kTypeAsciiData] = AsciiDataHandler;
  ObjectArrivalFieldsTable[kTypeAsciiData] = AsciiDataArrival;
}
