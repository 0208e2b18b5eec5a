/*
 * Runs a numeric entry field: it shows the PLC value, lets an operator edit it as text and queues
 * the write. Each event builds a short-lived NumericInput, so what must last between events lives
 * in the record's fields. bState goes from idle to ready when the field is activated and to
 * editing with the first character or a backspace. Format rebuilds the text from aValue, which
 * drops an unfinished entry. Enter parses the text, checks it against the word size and passes it
 * to Write. The record has to be set up at opening, before the first event.
 */
#include "emulator/objects/numericinput.h"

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


// Word count of the value: 1, 2 or 4 (what the value buffers hold).
INT ValueWords(const NumericInputFields& f) {
  const INT n = f.address.bQualifier & kQualifierWords;
  // Brings any count to 1, 2 or 4, so 3 counts as 2. The opening, arrival and write code all use
  // this figure and so agree on the size.
  return n < 2 ? 1 : n < 4 ? 2 : 4;
}

BYTE KindOf(const NumericInputFields& f) { return f.format.bFormat & 0x0F; }

// Whether the format takes character `c` into an entry.
bool Accepts(const NumericInputFields& f, char c) {
  // Characters are judged one by one. A sign or point in the wrong place gets through here and is
  // refused by ParseNumberText on Enter.
  const bool digit = c >= '0' && c <= '9';
  switch (KindOf(f)) {
    case kFormatDecimal:
    case kFormatMask:
    case kFormatSingle:
    case kFormatDouble:
      return digit || c == '-' || (c == '.' && f.format.cDecimals >= 1);
    case kFormatHex:
      return digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    case kFormatBinary:
      return c == '0' || c == '1';
    default:
      return true;
  }
}

class NumericInput : InputHandler<NumericInputFields> {
 public:
  NumericInput(INT window, INT index, ObjectRecord* object, INT event, LPARAM data)
      : InputHandler(window, index, object, event, data, NumericInputView(object)) {}

  INT Run();

 private:
  bool IsMask() const { return KindOf(f) == kFormatMask; }
  bool LeftAligned() const { return f.format.bZeroMode == 1; }
  // The stored numbers are signed characters; these three readers bound them so that they can
  // index the 32-character buffers.
  INT Width() const { return std::clamp<INT>(f.cWidth, 0, kNumberTextSize); }
  INT Length() const { return std::clamp<INT>(f.cLength, 0, kNumberTextSize); }
  INT Cursor() const { return std::clamp<INT>(f.cCursor, 0, kNumberTextSize - 1); }
  char* Displayed() { return IsMask() ? f.szMask : f.szText; }

  // The drawing blocks.
  void Format() {
    // Overwrites szText with the value last taken from the PLC and puts the cursor on the last
    // character.
    f.cLength = static_cast<signed char>(FormatNumberText(BYTE(ValueWords(f)), f.aValue, f.szText, f.format));
    f.cCursor = static_cast<signed char>(std::max(f.cLength - 1, 0));
  }
  void SetWidth() {
    const BYTE kind = KindOf(f);
    // Hex and binary take their width from the text length, so Format has to run first.
    f.cWidth = static_cast<signed char>(kind == kFormatHex || kind == kFormatBinary ? Length() : NumberFieldWidth(f.format));
  }
  StringRecord TextRecord() const {
    return InputTextRecord(m_v.rect, m_v.nTextX, m_v.nTextY, m_bShifted, f.format.bFont, f.format.bColour, Length());
  }
  void Text(INT target = -1) {
    const StringRecord s = TextRecord();
    DrawTextString(target < 0 ? m_nWindow : target, &s, reinterpret_cast<const BYTE*>(Displayed()));
  }
  // Draws again by the redraw mode, then shows: any mode but 0 and 1 draws
  // nothing, or only the overlay after a key (`afterKey`).
  template <typename Content>
  void Refresh(Content content, bool afterKey = false) {
    DrawByMode(content);
    if (Mode() > 1 && !afterKey) return;
    if (Mode() > 1) Overlay();
    Show();
  }
  void Echo() { EchoInputText(f.szText, LeftAligned() ? Width() : Length()); }
  // Blanks text positions `from` to `to` (and the mask's, for the Mask format).
  void Blank(INT from, INT to) {
    // Both ends are included and bounded. For a text of length 1, Blank(0, Length() - 2) ends at
    // -1 and does nothing.
    for (INT i = std::max(from, 0); i <= std::min(to, kNumberTextSize - 1); ++i) {
      f.szText[i] = ' ';
      if (IsMask()) f.szMask[i] = ' ';
    }
  }
  // The text (and the mask's) at `i` takes `c` (and `m`).
  void Put(INT i, char c, char m) {
    f.szText[i] = c;
    if (IsMask()) f.szMask[i] = m;
  }
  void Move(INT to, INT from) {
    f.szText[to] = f.szText[from];
    if (IsMask()) f.szMask[to] = f.szMask[from];
  }

  void ValueDisplay();
  void EditDisplay() {
    EditDisplay([&] { DrawInputCursor(m_nWindow, TextRecord(), Displayed(), Cursor(), true); }, [&] { Text(); });
  }
  using InputHandler::EditDisplay;
  void PageChangeWhileActive();
  INT Touch();
  INT Key();
  INT Character(char c);
  void Backspace();
  void Clear();
  void Escape();
  INT Enter(bool beep);
  INT Refuse(bool beep);
  void Write(const BYTE* result);

  // Set from bPressed before any drawing, by Run or, for touches, by Touch after it has changed
  // bPressed.
  bool m_bShifted = false;
};

INT NumericInput::Run() {
  // Touches leave before CommonEvent because Touch does its own enable check and updates the
  // pressed state itself.
  if (m_nEvent == OE_TOUCH_DOWN || m_nEvent == OE_TOUCH_DOWN_NO_BEEP || m_nEvent == OE_TOUCH_UP) return Touch();
  if (m_nEvent == OE_DRAW_PLC_WORD) {
    // The value is stored before CommonEvent, which may end the event, and also while an entry is
    // active. Escape can then bring back the newest value.
    std::memcpy(f.aValue, f.aArrival, size_t(ValueWords(f)) * 2);
    f.bDataValid = 1;
  }
  m_bShifted = f.bPressed == 1;
  if (CommonEvent()) return 1;
  switch (m_nEvent) {
    case OE_DRAW_PLC_WORD:
      ValueDisplay();
      break;
    case OE_REDRAW:
      if (f.bEntryActive == 1) EditDisplay();
      else ValueDisplay();
      break;
    case OE_PAGE_CHANGE:
      if (f.bEntryActive == 1) PageChangeWhileActive();
      else ValueDisplay();
      break;
    case OE_NUMERIC_TIMER:
      EditDisplay();
      break;
    case OE_FUN_TO_INPUT:
    case OE_FUN_TO_INPUT_NO_BEEP:
      return Key();
    case OE_CURSOR_ACTIVE:
      // The ready state makes the next character start a new entry instead of adding to the value
      // shown.
      f.bState = kInputReady;
      Format();
      Erase();
      Frame();
      Format();
      Text();
      Overlay();
      Show();
      break;
    case OE_CURSOR_DEACTIVE:
      f.bState = kInputIdle;
      PostPriorityMessage({m_nWindow, m_nIndex, OE_DRAW_PLC_BIT, 0});
      DeactivateInput(m_nWindow, m_nIndex);
      // Replaces whatever was typed with the PLC value.
      Format();
      Refresh([&] { Text(); });
      break;
    case OE_PRINT_OBJECT_TEXT:
      PrintFrame();
      if (f.bDataValid == 1) {
        Format();
        Text(kPrintWindow);
      }
      Overlay();
      break;
    default:
      break;
  }
  return 1;
}

void NumericInput::ValueDisplay() {
  const bool valid = ValueShown();
  if (m_nEvent == OE_PAGE_CHANGE) f.bEnableKnown = 0;
  // A new PLC value must not overwrite text being edited; Run has already kept it in aValue.
  if (f.bEntryActive == 1) return;
  auto content = [&] {
    if (!valid) return;
    Format();
    SetWidth();
    Text();
  };
  // New data is drawn by the redraw mode. The other events draw frame and overlay in full, even
  // without a valid value.
  if (m_nEvent == OE_DRAW_PLC_WORD) {
    Refresh(content);
    return;
  }
  Frame();
  content();
  Overlay();
}

void NumericInput::PageChangeWhileActive() {
  KernelLockPlaceholder();
  // Both flags are cleared so that the old value and enable state do not count for the next page.
  // The entry is given up, and the text drawn below comes from aValue again.
  f.bDataValid = 0;
  f.bEnableKnown = 0;
  f.bState = kInputIdle;
  f.bEntryActive = 0;
  DeactivateInput(m_nWindow, m_nIndex);
  KernelLockPlaceholder();
  ClipToObject(m_nWindow, m_v.rect);
  Frame();
  Format();
  SetWidth();
  Text();
  Overlay();
}

INT NumericInput::Touch() {
  const bool down = IsTouchDownEvent(m_nEvent);
  // Without the enable bit a press is turned away. A release still goes on if the enable state is
  // known, so that a field shown as pressed can return to its normal look.
  if (f.wEnableBit == 1) {
    f.bPressed = down ? 1 : 0;
  } else {
    if (m_nEvent == OE_TOUCH_DOWN) KeyReject();
    if (down || f.bEnableKnown != 1) return 1;
    f.bPressed = 0;
  }
  m_bShifted = f.bPressed == 1;
  if (down) {
    if (m_nEvent == OE_TOUCH_DOWN) KeyClick();
    // Activates from idle alone, so a second touch does not put a running entry back to ready.
    if (f.bState == kInputIdle) {
      Activate();
      f.bState = kInputReady;
    }
  }
  const BYTE mode = Mode();
  if (down || f.wEnableBit == 1) {
    if (mode == 0) {
      Erase();
      Frame();
      Format();
      Text();
    }
    ClearInputEcho();
  }
  // A press shows the cursor once the enable state is known. A release shows it just for a field
  // that is ready and in the visible blink phase.
  if ((down && f.bEnableKnown == 1) ||
      (!down && f.bState == kInputReady && g_stActiveInput.bBlinkPhase == 1)) {
    DrawInputCursor(m_nWindow, TextRecord(), Displayed(), Cursor(), false);
    ClearInputEcho();
  }
  if (mode == 0) Overlay();
  else if (mode == 1) RedrawObjectArea(m_nWindow, m_nIndex, m_lData);
  Show();
  return 1;
}

INT NumericInput::Key() {
  const char code = char(m_lData & 0xFF);
  switch (code) {
    case kKeyEnter:
      return Enter(m_nEvent == OE_FUN_TO_INPUT);
    case kKeyRight:
    case kKeyLeft:
      KeyClick();
      // The cursor stays between 0 and cLength - 1. The arrows leave bState alone, so in the ready
      // state the next character still starts a new entry.
      if (code == kKeyRight && f.cCursor < f.cLength - 1) ++f.cCursor;
      if (code == kKeyLeft && f.cCursor > 0) --f.cCursor;
      Text();
      Overlay();
      Show();
      return 1;
    case kKeyBackspace:
      Backspace();
      return 1;
    case kKeyClear:
      Clear();
      return 1;
    case kKeyEscape:
      Escape();
      return 1;
    default:
      return Character(code);
  }
}

INT NumericInput::Character(char c) {
  if (!Accepts(f, c)) {
    KeyReject();
    return 0;
  }
  KeyClick();
  const INT width = Width();
  if (f.bState == kInputReady) {
    // The first character of a new entry starts from a lone zero.
    f.bState = kInputEditing;
    if (LeftAligned()) {
      Blank(1, width - 1);
      f.cLength = 1;
      f.cCursor = 0;
    } else {
      Blank(0, Length() - 2);
    }
    Put(Cursor(), '0', ' ');
    Refresh([&] { Text(); });
  }
  const INT cursor = Cursor();
  // A text that is nothing but a zero is replaced, so 7 does not become 07.
  if (Length() == 1 && f.szText[0] == '0') {
    Put(0, c, '*');
  } else {
    // With right alignment and width 5, the lone zero becomes 7 in the last place; a 2 then moves
    // the 7 left and gives 72. Left-aligned text fills from the left and shifts once its last
    // place is taken. When all places are used, each further key pushes out the first character.
    if (cursor == width - 1 && cursor >= 1 && (!LeftAligned() || f.szText[cursor] != ' ')) {
      // The field is full: the entry moves one place left, a lone leading zero dropped.
      for (INT i = 1; i < cursor; ++i) Move(i - 1, i);
      // The zero is kept if a point follows, so typing a point first gives 0. and not a bare
      // point.
      const bool loneZero = f.szText[cursor] == '0' && f.szText[cursor - 1] == ' ' && c != '.';
      if (!loneZero) f.szText[cursor - 1] = f.szText[cursor];
      if (IsMask()) f.szMask[cursor - 1] = f.szMask[cursor];
    }
    Put(cursor, c, '*');
  }
  Echo();
  if (LeftAligned()) {
    // Length grows one ahead of the typed characters, leaving a blank under the cursor for the
    // next one: after a first 7 the length is 2 and the cursor 1. At full width it stops.
    if (f.cLength < width) ++f.cLength;
    f.cCursor = static_cast<signed char>(std::max(f.cLength - 1, 0));
  }
  Refresh([&] { Text(); }, true);
  return 1;
}

void NumericInput::Backspace() {
  KeyClick();
  // Editing, not ready: a character typed next continues from what is left instead of starting
  // again.
  f.bState = kInputEditing;
  const INT cursor = Cursor();
  if (cursor == 0) {
    if (LeftAligned()) Blank(1, Width() - 1);
    Put(0, '0', ' ');
  } else if (LeftAligned()) {
    if (f.cLength > 1) {
      Put(cursor, ' ', ' ');
      --f.cLength;
      f.cCursor = static_cast<signed char>(f.cLength - 1);
    } else {
      Put(cursor, '0', '*');
    }
  } else if (f.szText[cursor - 1] == ' ') {
    // A single character is left, and it turns into a zero so that the field is not empty.
    Put(cursor, '0', '*');
  } else {
    // The character at the cursor goes; the entry before it moves right.
    for (INT i = cursor; i > 0; --i) Move(i, i - 1);
    Put(0, ' ', ' ');
  }
  Echo();
  Refresh([&] { Text(); }, true);
}

void NumericInput::Clear() {
  KeyClick();
  Erase();
  Frame();
  if (LeftAligned()) {
    Blank(1, Width() - 1);
    f.cLength = 1;
    f.cCursor = 0;
  } else {
    Blank(0, Length() - 2);
  }
  // Leaves a lone zero, as at the start of an entry, and the ready state below makes the next
  // character replace it. aValue is untouched, so Escape still restores the PLC value.
  Put(Cursor(), '0', ' ');
  Text();
  f.bState = kInputReady;
  Overlay();
  Echo();
  Overlay();
  Show();
}

void NumericInput::Escape() {
  KeyClick();
  Erase();
  Frame();
  f.bState = kInputIdle;
  DeactivateInput(m_nWindow, m_nIndex);
  Erase();
  Frame();
  // Throws the entry away by building the text from aValue again.
  Format();
  Text();
  Overlay();
  Show();
  ClearInputEcho();
  Overlay();
  Show();
}

INT NumericInput::Refuse(bool beep) {
  // The input is not deactivated and bState stays as it is, so the operator can correct the entry
  // and try again.
  BroadcastWindowEvent(m_nWindow, kEventEnterFail, m_nIndex);
  if (beep) KeyReject();
  return 0;
}

INT NumericInput::Enter(bool beep) {
  // Tested before parsing, so the typed text stays as it is, and no failure event is sent.
  if (LinkRefusesWrites()) {
    if (beep) KeyReject();
    return 0;
  }
  if (beep) KeyClick();
  BYTE length = BYTE(Length());
  BYTE result[8] = {};
  const bool parsed = ParseNumberText(f.szText, &length, result, f.format);
  // Surplus decimals may have been cut.
  f.cLength = static_cast<signed char>(length);
  // The parser may have shortened the text, so the cursor is pulled back to its last character.
  f.cCursor = static_cast<signed char>(std::min<INT>(f.cCursor, std::max<INT>(length - 1, 0)));
  if (!parsed) return Refuse(beep);
  INT value;
  std::memcpy(&value, result, sizeof value);
  const BYTE kind = KindOf(f);
  if ((kind == kFormatHex || kind == kFormatBinary) &&
      (DWORD(value) > DWORD(f.format.nInputHigh) || DWORD(value) < DWORD(f.format.nInputLow)))
    return Refuse(beep);
  const INT words = ValueWords(f);
  // BCD spends four bits on a digit, so one word ends at 9999 and two words at 99999999. A plain
  // single word takes up to 65535.
  if (f.address.bQualifier & kQualifierBcd) {
    // BCD holds no sign.
    if (value < 0 || value > (words == 1 ? 9999 : 99999999)) return Refuse(beep);
  } else if (words == 1 && value > 65535) {
    return Refuse(beep);
  }
  Write(result);
  // Reached after each check has passed. The typed text is left in place, and the next value
  // display formats the PLC value again.
  f.bState = kInputReady;
  // Editing put blanks into the mask, and the opening code fills it just once, so the asterisks
  // are restored here.
  if (IsMask()) std::memset(f.szMask, '*', kNumberTextSize);
  BroadcastWindowEvent(m_nWindow, kEventEnterSuccess, m_nIndex);
  ClearInputEcho();
  DeactivateInput(m_nWindow, m_nIndex);
  if (Mode() == 0) {
    Overlay();
    Show();
  }
  return 1;
}

// Queues the write of the parsed value: BCD of 16 or 32 bits, else the
// value's words in the project's byte order.
void NumericInput::Write(const BYTE* result) {
  const INT words = ValueWords(f);
  BYTE value[8];
  std::memcpy(value, result, sizeof value);
  const BYTE kind = KindOf(f);
  // The parser gives whole numbers in 4 bytes: -2 is FE FF FF FF and gets four more FF bytes,
  // while 2 gets zeros. Floats are left alone, as their bytes are a pattern without a sign to
  // extend.
  if (words == 4 && kind != kFormatDouble && kind != kFormatSingle) {
    // A whole number written over four words carries its sign.
    const BYTE fill = (value[3] & 0x80) ? 0xFF : 0x00;
    std::memset(value + 4, fill, 4);
  }
  KernelLockPlaceholder();
  if (BYTE* area = QueueObjectWrite(m_v.write)) {
    // Cleared first, since a 32-bit BCD number does not fill an area of four words.
    std::memset(area, 0, size_t(words) * 2);
    if (f.address.bQualifier & kQualifierBcd) {
      if (words == 1) Link().BinToBcd16(2, value, area);
      else Link().BinToBcd32(4, value, area);
    } else {
      Link().ConvertByteOrder(1, area, value, words * 2);
    }
  }
  KernelLockPlaceholder();
}

INT Handle(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  // Tested before the object is built, because the constructor already takes the view of the
  // record.
  if (!object || !NumericInputOf(object)) return 1;
  return NumericInput(window, index, object, event, data).Run();
}

void OpenNumericInput(INT window, INT index, ObjectRecord* object, const BYTE*, INT) {
  const InputView<NumericInputFields> v = NumericInputView(object);
  NumericInputFields& f = v.f;
  f.wEnableBit = kEnableUnknown;
  // The text starts as a lone zero with a matching length, so it is valid before a value arrives.
  f.cLength = 1;
  f.szText[0] = '0';
  std::memset(f.szMask, '*', kNumberTextSize);
  switch (KindOf(f)) {
    // Starting widths for one word: five decimal digits, four hex digits or sixteen bits. SetWidth
    // replaces them when a valid value is first shown.
    case kFormatDecimal: f.cWidth = 5; break;
    case kFormatHex: f.cWidth = 4; break;
    case kFormatBinary: f.cWidth = 16; break;
    default: f.cWidth = 0; break;
  }
  // The write carries the value's words: 1, 2 or 4.
  PlcAddressRef address = f.address;
  // Works on a copy, so the record keeps its own qualifier, and the BCD bit is carried over beside
  // the evened word count.
  address.bQualifier = BYTE((address.bQualifier & kQualifierBcd) | ValueWords(f));
  PrepareWriteRequest(v.write, window, index, address, true, false);
}

BOOL NumericInputArrival(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (!NumericInputOf(object)) return FALSE;
  const InputView<NumericInputFields> v = NumericInputView(object);
  NumericInputFields& f = v.f;
  if (second) {
    // The second address is the enable bit: one byte with its own known flag, apart from the
    // value.
    SetArrivalFields(fields, f.enable.bQualifier, &f.bEnableKnown, &f.bEnableCache, 1);
  } else {
    // Uses the same word count as the write request, so reading and writing cover the same words.
    const BYTE qualifier = BYTE((f.address.bQualifier & kQualifierBcd) | ValueWords(f));
    SetArrivalFields(fields, qualifier, &f.bDataValid, f.aArrival, sizeof f.aArrival, &v.write);
  }
  return TRUE;
}

void NumericInputLink(ObjectRecord* object, INT second, PlcRequest* range, PollAddressNode* node) {
  // Just the value's read range is linked to the write request; the enable address has nothing to
  // write.
  if (NumericInputOf(object) && !second) LinkReadRange(NumericInputView(object).write, range, node);
}

}  // namespace

INT NumericInputHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  return Handle(window, index, object, event, data);
}

INT NumericInputExtendHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  return Handle(window, index, object, event, data);
}

void InstallNumericInput() {
  ObjectHandlerTable[kTypeNumericInput] = NumericInputHandler;
  ObjectHandlerTable[kTypeNumericInputExtend] = NumericInputExtendHandler;
  // Both types share these functions, since NumericInputView gives the same fields for either. The
  // record sizes differ and are set one by one.
  for (INT type : {kTypeNumericInput, kTypeNumericInputExtend}) {
    ObjectOpenInitTable[type] = OpenNumericInput;
    ObjectArrivalFieldsTable[type] = NumericInputArrival;
    ObjectPollLinkTable[type] = NumericInputLink;
  }
  ObjectRecordSizeTable[kTypeNumericInput] = INT(sizeof(NumericInputRecord));
  ObjectRecordSizeTable[kTypeNumericInputExtend] = INT(sizeof(NumericInputExtendRecord));
}
