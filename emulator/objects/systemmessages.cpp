// Numbered system messages and the system-message window 5: link messages
// shown until the link recovers, timed messages shown for the display time,
// fatal messages that stay and halt the kernel.
#include "emulator/objects/systemmessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/textrender.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;

namespace {

// The handler leaves a record of another type alone, since it casts the object to
// SystemMessageRecord.
constexpr INT kTypeSystemMessage = 34;
// Limits the characters taken from a project text and the buffer of Format. Formatted text keeps
// at most 499 characters, because snprintf needs the last byte for its terminator.
constexpr INT kTextCapacity = 500;
constexpr BYTE kTextColour = 15;
// Covers the definition header and one "SM" record, whose bytes after the tag stay 0.
constexpr INT kDefinitionSize = 22;
constexpr INT kPeriodicTimer = 0;
// The state says what ends the display. Link text stays until message 10100 or another message. A
// held text is a timed or a fatal one, which bFatal tells apart.
constexpr INT kHidden = 0;
constexpr INT kLinkShown = 1;
constexpr INT kHeldShown = 2;
// The limit itself is still allowed: a count of 10 shows the normal link text, 11 shows the delay
// notice and starts the pause.
constexpr DWORD kResponseErrorLimit = 10;

enum Kind { kLink, kTimed, kFatal };

// A null pszText marks a code whose text ShowFatalMessage puts together itself, so such an entry
// must not reach Format with its pszText.
struct MessageText {
  INT nCode;
  Kind eKind;
  const char* pszText;      // panel models 0, 1, 2, 7, 8
  const char* pszWrapped;   // models 3, 4, 5, 6, 9; null: the same
};

// Link codes 10000 and 10001 are absent because the handler takes them before the lookup. A timed
// entry needs a pszText, and a text may hold one conversion at most, since Format passes a single
// argument.
const MessageText kMessages[] = {
    {10010, kTimed, "Invalid Window Number:%d", nullptr},
    {10011, kTimed, "Debug Message:message code(%d)", nullptr},
    {10013, kTimed, "Attach PLC ...", nullptr},
    {10014, kTimed, "Attach Fail Suggest Reset PLC ...", nullptr},
    {10016, kTimed, "Touch Queue Full", nullptr},
    {10017, kTimed, "PLC Data Block Queue Full", nullptr},
    {10018, kTimed, "BCD Transfer OverFlow", nullptr},
    {10019, kTimed, "Text Index Out Of Range:Font Style(%d)", "  Text Index Out Of Range:Font \n          Style(%d)"},
    {10020, kTimed, "MiniSecond Style Timer Full", nullptr},
    {10021, kTimed, "Second Style Timer Full", nullptr},
    {10022, kTimed, "Object Queue Full", nullptr},
    {10023, kTimed, "DestNode Exceed System Support", nullptr},
    {10024, kTimed, "Window (%d) was opened as a common popup window.",
     "  Window (%d) was opened as a\n     common popup window."},
    {10025, kTimed, "PLC write error ??? real write is:%d", " PLC write error ??? real write\n            is:%d"},
    {10026, kTimed, "Base Window(%d) Must Full Screen Size", "Base Window(%d) Must Full Screen\n             Size"},
    {10027, kTimed, "This PLC Only Support Write (%d) Words of WORD Data",
     "This PLC Only Support Write (%d)\n         Words of WORD Data"},
    {10029, kTimed, "Width and Height MUST same with Window (4)", "Width and Height MUST  same with\n           Window (4)"},
    {10030, kTimed, "Printer pool overflow", nullptr},
    {10031, kTimed, "Printer fail!", nullptr},
    {10032, kTimed, "This PLC Only Support Read (%d) Words of WORD Data",
     "This PLC Only Support Read (%d)\n         Words of WORD Data"},
    {10033, kTimed, "This PLC Only Support Read (%d) Words of BIT Data",
     "This PLC Only Support Read (%d)\n         Words of BIT Data"},
    {10034, kTimed, "WhiteBoard Support Popup Style Only", "WhiteBoard Support Popup Style\n Only"},
    {10035, kTimed, "Not Support Operation", nullptr},
    {10036, kTimed, "Bit address out of range", nullptr},
    {10200, kTimed, "WSM_ARVE_IBMPCFreshScreenAccordingReading_OBJECT_INVALID",
     "WSM_ARVE_IBMPCFreshScreenAccording\n     Reading_OBJECT_INVALID"},
    {10004, kFatal, nullptr, nullptr},
    {10005, kFatal, nullptr, nullptr},
    {10007, kFatal, "Project image error,compiler again.", "       Project image error, \n          compiler again."},
    {10008, kFatal, nullptr, nullptr},
    {10028, kFatal, "DRAM unexpected access happen(address:0x%x)", nullptr},
    {10050, kFatal, nullptr, nullptr},
};

// Returns null for a code outside the table; both callers take that as nothing to show.
const MessageText* FindMessage(INT code) {
  for (const MessageText& m : kMessages)
    if (m.nCode == code) return &m;
  return nullptr;
}

// The record as the converter lays it (rectangle, body), then the handler's fields.
struct SystemMessageRecord {
  // Must stay the first member: the window table hands out an ObjectRecord pointer that is cast to
  // this type.
  ObjectRecord head;
  ObjectRect rect;
  WORD wBody;
  // One of kHidden, kLinkShown and kHeldShown.
  INT nState;
  INT nCode;
  INT nParam;
  // Points at the first record of the image's own window 5. It is null until
  // AttachSystemMessageWindow sets it, and the built-in link texts stand meanwhile.
  const BYTE* pbProjectTexts;
  BYTE bFatal;   // the held message is fatal (a timed one leaves it 0)
};

WORD PanelModel() { return SystemParameterWord(sp::kPanelModel); }
bool SmallPanel() { const WORD m = PanelModel(); return m >= 3 && m <= 6; }
// Model 9 takes the line-broken texts of the small panels but keeps the large window, so the two
// tests are not interchangeable.
bool WrappedTexts() { return SmallPanel() || PanelModel() == 9; }
bool Portrait() { return SystemParameterByte(sp::kPortrait) == 1; }

// A timed message stays for byte +36 (s8) in 100 ms ticks. The compiler
// leaves the byte 0, and a timer of period 0 falls due at the next tick, too
// soon to read: a period of 0 or less shows the message for 3 seconds.
constexpr INT kDefaultMessageTicks = 30;
INT MessageDisplayTicks() {
  // The byte is signed: 50 gives 5 seconds, while a stored 200 reads as -56 and falls back to 30
  // ticks.
  const INT period = SystemParameterSignedByte(sp::kMessagePeriod);
  return period > 0 ? period : kDefaultMessageTicks;
}

// Null while window 5 has no object 0, so callers test the result before use.
SystemMessageRecord* Record() {
  return reinterpret_cast<SystemMessageRecord*>(GetWindowObject(kSystemMessageWindow, 0));
}

// Entry n of the project texts: the u16 after the n-th "SM" record of the
// image's own window 5, or -1 when the image defines no window 5 or its
// definition has fewer records.
INT ProjectTextEntry(INT n) {
  const SystemMessageRecord* r = Record();
  const BYTE* def = GetWindowDefinition(kSystemMessageWindow);
  if (!r || !r->pbProjectTexts || !def || n < 0) return -1;
  // The records of the image's definition, walked with the sizes the image
  // parser checked them with.
  const WORD count = hmi::GetLE16(def + of::kDefObjectCount);
  const BYTE* at = r->pbProjectTexts;
  // The count comes from the definition and the records from pbProjectTexts, so both must describe
  // the same window.
  for (WORD i = 0; i < count; ++i) {
    const WORD tag = hmi::GetLE16(at);
    const of::ObjectRecordKind* kind = of::FindObjectRecordKind(tag);
    // Without a known kind the record's size is unknown and the walk cannot reach the next one.
    if (!kind) return -1;
    // The tag test comes first, so n counts down at "SM" records alone. With records SM, other,
    // SM, an n of 1 finds the third.
    if (tag == of::Tag('S', 'M') && n-- == 0) return hmi::GetLE16(at + 2);
    // Steps over the two tag bytes and the body.
    at += 2 + kind->wBodySize;
  }
  return -1;
}

// A project text (entry n of the image's own window 5), or empty, where the
// built-in text stands: without an entry no resource item is the text's.
std::string ProjectText(INT n) {
  const INT item = ProjectTextEntry(n);
  if (item < 0) return {};
  const BYTE* head = GetResourceItem(item);
  // An item of another kind, or a text item without entries, counts as no text, so the caller
  // falls back as for a missing entry.
  if (!head || !of::IsTextItem(head[0]) || head[1] < 1) return {};
  // The item's first entry: its length field and characters; the parser
  // checked that they lie inside the image.
  const INT length = std::min<INT>(hmi::GetLE16(head + 2 + of::kTextLength), kTextCapacity);
  return std::string(reinterpret_cast<const char*>(head + 2 + of::kTextBytes), size_t(length));
}

// The table's texts hold at most one "%d" or "%x".
std::string Format(const char* text, INT param) {
  char buffer[kTextCapacity];
  // The conversion in the text decides the argument's type, because %x requires an unsigned value.
  // Text without a conversion goes through "%s" and is copied as it stands.
  if (std::strstr(text, "%x")) std::snprintf(buffer, sizeof buffer, text, unsigned(param));
  else if (std::strstr(text, "%d")) std::snprintf(buffer, sizeof buffer, text, param);
  else std::snprintf(buffer, sizeof buffer, "%s", text);
  return buffer;
}

// The area of the text inside window 5, in window coordinates, and its font.
struct Layout {
  INT x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  INT font = 1;
};

// Sets the vertical extent alone. A window 50 high gives y1 = 17 and y2 = 50, one 46 high gives y1
// = 15; LayOut fills in x1 and x2.
Layout BaseLayout() {
  Layout l;
  l.y1 = GetWindowHeight(kSystemMessageWindow) / 2 - 8;
  l.y2 = GetWindowHeight(kSystemMessageWindow);
  return l;
}

// Centres the text by its byte count, line breaks included, so l.font must be set before the call.
// With characters 8 wide, 18 of them in a width of 420 start at (420 - 144) / 2 = 138. Text wider
// than the window starts at 0.
void LayOut(Layout& l, const std::string& text) {
  const INT width = GetWindowWidth(kSystemMessageWindow);
  l.x1 = std::max((width - FontCharWidth(l.font) * INT(text.size())) / 2, 0);
  l.x2 = Portrait() ? width - 5 : width - 10;
}

// The service pointer may still be unset, in which case nothing is stopped.
void StopTimers() {
  if (g_stKernelServices.pfnStopWindowTimers) g_stKernelServices.pfnStopWindowTimers(kSystemMessageWindow);
}

void PlaceMessageWindow(INT x, INT y) {
  PlaceWindow(kSystemMessageWindow, x, y, kPlaceMove);
  // The new place is composed here: the window may come from off the screen.
  InvalidateWindow(kSystemMessageWindow);
  RefreshScreen();
}

// The area goes into the record as well, so the object's rectangle matches what is drawn. The
// indent moves the start of the text and leaves the clip and the invalidated area where they are.
void DrawMessageText(SystemMessageRecord& r, const Layout& l, const std::string& text, INT indent) {
  r.rect = {l.x1, l.y1, l.x2, l.y2};
  ClearWindow(kSystemMessageWindow);
  SetClipRect(kSystemMessageWindow, l.x1, l.y1, l.x2, l.y2);
  StringRecord s{l.x1 + indent, l.y1, l.x2, l.y2, kTextColour, BYTE(l.font), 0,
                 SystemParameterByte(sp::kDoubleByteText), INT(std::min<size_t>(text.size(), kTextCapacity))};
  DrawTextString(kSystemMessageWindow, &s, reinterpret_cast<const BYTE*>(text.data()));
  InvalidateArea(kSystemMessageWindow, l.x1, l.y1, l.x2, l.y2);
}

// Draws the text before the window moves to the centre, so the old text does not appear there. The
// caller sets nState and bFatal first; this sets the code and parameter that
// RaiseSystemMessageToWindow compares.
void Show(SystemMessageRecord& r, const Layout& l, const std::string& text, INT code, INT param) {
  DrawMessageText(r, l, text, 8);
  PlaceMessageWindow((GetScreenWidth() - GetWindowWidth(kSystemMessageWindow)) / 2,
             (GetScreenHeight() - GetWindowHeight(kSystemMessageWindow)) / 2);
  r.nCode = code;
  r.nParam = param;
}

// The window is not closed but moved to x = screen width, just past the right edge, so the next
// message needs no new window. nCode keeps its old value, which is why users of it test nState
// too.
void Hide(SystemMessageRecord& r) {
  r.nState = kHidden;
  r.bFatal = 0;
  PlaceMessageWindow(GetScreenWidth(), 0);
  r.nParam = -1;
}

void ShowLinkMessage(SystemMessageRecord& r, INT code, INT param) {
  // The held message is replaced, so its display timer has nothing left to end.
  if (r.nState == kHeldShown) StopTimers();
  KernelLink& link = Link();
  Layout l = BaseLayout();
  // Too many response errors: the notice is drawn, communication pauses and the count starts
  // again, so the next notice takes more than 10 further errors.
  if (code == 10001 && link.ResponseErrorCount() > kResponseErrorLimit) {
    if (g_stKernelServices.pfnResetPlcConnected) g_stKernelServices.pfnResetPlcConnected();
    const std::string text = "Always responsed error ...Delay...";
    LayOut(l, text);
    DrawMessageText(r, l, text, 0);
    PlaceMessageWindow(Portrait() ? 0 : (GetScreenWidth() - GetWindowWidth(kSystemMessageWindow)) / 2,
               (GetScreenHeight() - GetWindowHeight(kSystemMessageWindow)) / 2);
    link.CommPauseStart();
    link.ResponseErrorCountReset();
    return;
  }
  // While the pause runs, further response errors leave the delay notice on the screen.
  if (code == 10001 && link.CommPauseActive()) return;
  // Entry 0 belongs to code 10000 and entry 1 to 10001; an empty project text gives the built-in
  // one.
  std::string text = ProjectText(code == 10000 ? 0 : 1);
  if (text.empty()) text = code == 10000 ? "PLC no reponsed ..." : "Responsed error ...";
  LayOut(l, text);
  // On a portrait panel this message takes the full window width instead of the centred start from
  // LayOut.
  if (code == 10001 && Portrait()) {
    l.x1 = 0;
    l.x2 = GetWindowWidth(kSystemMessageWindow) - 1;
  }
  r.nState = kLinkShown;
  r.bFatal = 0;
  Show(r, l, text, code, param);
}

void ShowTimedMessage(SystemMessageRecord& r, INT index, const MessageText& m, INT param) {
  // Stops the timer of the message being replaced, so that its remaining time does not cut the new
  // one short.
  if (r.nState == kHeldShown) StopTimers();
  const std::string text = Format(WrappedTexts() && m.pszWrapped ? m.pszWrapped : m.pszText, param);
  Layout l = BaseLayout();
  LayOut(l, text);
  // A text this long is broken over two lines in the table, so it starts 8 higher: y1 goes from 15
  // to 7 in a window 46 high.
  if (WrappedTexts() && text.size() > 32) l.y1 -= 8;
  // The timer brings OE_TIMER back to SystemMessageWindow, which stops it and hides the message.
  if (g_stKernelServices.pfnTimerStartSecond)
    g_stKernelServices.pfnTimerStartSecond(kSystemMessageWindow, index, kPeriodicTimer, MessageDisplayTicks(),
                                           &r.head);
  r.nState = kHeldShown;
  r.bFatal = 0;
  Show(r, l, text, m.nCode, param);
}

void ShowFatalMessage(SystemMessageRecord& r, const MessageText& m, INT param) {
  // The first fatal message stays; a timed one shown meanwhile gives way.
  if (r.nState == kHeldShown && r.bFatal) return;
  Layout l = BaseLayout();
  std::string text;
  // The text and font must be settled here, because LayOut measures with them.
  switch (m.nCode) {
    case 10007:
      text = WrappedTexts() ? m.pszWrapped : m.pszText;
      l.font = param == 1 ? 0 : 1;
      break;
    case 10028:
      text = Format(m.pszText, param);
      break;
    // Code 10005 shows the project's fatal text without a number.
    case 10005:
      text = ProjectText(2);
      break;
    // Codes 10004, 10008 and 10050 add the parameter to the project's fatal text. With wrapped
    // texts and a parameter of 3, 10004 ends in a second line "(error code:3)".
    default: {
      const char* suffix = m.nCode == 10050 ? "(early debug:%d)" : WrappedTexts() ? "\n(error code:%d)" : "(error code:%d)";
      text = ProjectText(2) + Format(suffix, param);
      break;
    }
  }
  LayOut(l, text);
  // Model 9 is left out here, unlike in ShowTimedMessage: the shift is for the low window alone.
  if (SmallPanel() && text.size() > 32) l.y1 -= 8;
  r.nState = kHeldShown;
  r.bFatal = 1;
  KernelHalted = 1;
  Show(r, l, text, m.nCode, param);
}

// Calls the handler directly instead of queueing, so the text is drawn before this returns.
// Without a record the handler gets null and does nothing.
void SendToWindow(INT code, INT param) {
  SystemMessageRecord* r = Record();
  SystemMessageWindow(kSystemMessageWindow, 0, r ? &r->head : nullptr, code, LPARAM(param));
}

}  // namespace

// Sorts codes by how they must arrive: link, timed and recovery messages are queued, while most
// fatal ones are drawn at once through SendToWindow. An unlisted code is dropped.
void RaiseSystemMessageToWindow(INT code, INT param) {
  const ObjectMessage message{kSystemMessageWindow, 0, code, LPARAM(param)};
  switch (code) {
    case 10000:
    case 10008:
      PostPriorityMessage(message);
      return;
    case 10001:
      PostPriorityMessage(message);
      // Counts the error that ShowLinkMessage later compares with kResponseErrorLimit.
      Link().ResponseErrorCountInc();
      return;
    case 10004:
    case 10005:
    case 10007:
    case 10028:
      // The message also goes through the priority ring before the direct drawing.
      ReplacePriorityRing(message);
      SendToWindow(code, param);
      return;
    case 10009:
      // Code 10009 has no text of its own: it is queued as 10005, and the halt flag is set without
      // waiting for the drawing.
      PostPriorityMessage({kSystemMessageWindow, 0, 10005, LPARAM(param)});
      KernelHalted = 1;
      return;
    case 10050:
      SendToWindow(code, param);
      return;
    case 10100:
      PostPriorityMessage(message);
      if (g_stKernelServices.pfnMacroResetWaitingTransfers) g_stKernelServices.pfnMacroResetWaitingTransfers();
      return;
    default:
      break;
  }
  const MessageText* m = FindMessage(code);
  if (!m || m->eKind != kTimed) return;
  // The same timed message is already up. A nonzero parameter is just recorded, so repeats neither
  // fill the queue nor extend the display; a parameter of 0 is posted again and restarts the
  // display time.
  if (SystemMessageRecord* r = Record(); r && r->nState == kHeldShown && r->nCode == code) {
    r->nParam = param;
    if (param != 0) return;
  }
  PostPriorityMessage(message);
}

// Serves object events and message codes through the same event argument, so the code numbers must
// not collide with object events. Every path returns 1.
INT SystemMessageWindow(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object || GetObjectRecordType(object) != kTypeSystemMessage) return 1;
  SystemMessageRecord& r = *reinterpret_cast<SystemMessageRecord*>(object);
  const INT param = INT(data);
  const Layout base = BaseLayout();
  r.rect.nTop = base.y1;
  r.rect.nBottom = base.y2;
  if (event == OE_TIMER) {
    StopTimers();
    // Code 10100 may have hidden the message before its timer fell due, so the state is tested
    // again.
    if (r.nState == kHeldShown) Hide(r);
    return 1;
  }
  // Recovery hides whatever is showing, whether link or held text.
  if (event == 10100) {
    if (r.nState != kHidden) Hide(r);
    return 1;
  }
  // Must precede the table lookup, which does not know these two codes.
  if (event == 10000 || event == 10001) {
    ShowLinkMessage(r, event, param);
    return 1;
  }
  const MessageText* m = FindMessage(event);
  // Object events without a meaning here, such as a redraw, end at this line.
  if (!m) return 1;
  if (m->eKind == kTimed) ShowTimedMessage(r, index, *m, param);
  else ShowFatalMessage(r, *m, param);
  return 1;
}

// Builds the definition in pool memory and enters it. On a failed allocation the table is left as
// it was and the result is null.
const BYTE* CreateSystemMessageWindow() {
  BYTE* def = PoolAlloc(POOL_SYSTEM_MESSAGE, kDefinitionSize);
  if (!def) return nullptr;
  std::memset(def, 0, kDefinitionSize);
  hmi::PutLE16(def + of::kDefNumber, kSystemMessageWindow);
  // The window is lower and narrower on models 3 to 6; BaseLayout and LayOut work from the
  // resulting size.
  hmi::PutLE16(def + of::kDefWidth, SmallPanel() ? 280 : 420);
  hmi::PutLE16(def + of::kDefHeight, SmallPanel() ? 46 : 50);
  hmi::PutLE16(def + of::kDefObjectCount, 1);
  hmi::PutLE16(def + of::kDefRecords, of::Tag('S', 'M'));
  SetWindowDefinition(kSystemMessageWindow, def);
  return def;
}

// The steps build on each other: definition, window, buffer, then objects. A failure ends the
// sequence there, and Record() then has to be tested for null by its users.
void OpenSystemMessageWindow() {
  if (!CreateSystemMessageWindow()) return;
  SetShowWindowMode(0);
  if (!OpenWindow(-1, kSystemMessageWindow, POOL_SYSTEM_MESSAGE)) return;
  SetWindowPool(kSystemMessageWindow, POOL_SYSTEM_MESSAGE);
  if (!AllocWindowBuffer(kSystemMessageWindow, POOL_SYSTEM_MESSAGE, FALSE)) return;
  SetWindowKind(kSystemMessageWindow, WK_PRELOADED);
  SetWindowShowState(kSystemMessageWindow, kShown);
  LoadWindowObjects(kSystemMessageWindow, FALSE);
  AddOpenWindow(kSystemMessageWindow, POOL_SYSTEM_MESSAGE, 0);
  SystemWindowCountUp();
}

// Keeps the pointer and copies nothing, so the image's records must outlive the window. Window 5
// must be open already, or there is no record to hold the pointer.
void AttachSystemMessageWindow(const BYTE* objects) {
  if (SystemMessageRecord* r = Record()) r->pbProjectTexts = objects;
}

// Turns the -1 of a missing entry into 0.
INT SystemMessageTextIndex(INT n) { return std::max(ProjectTextEntry(n), 0); }

BOOL IsLinkMessageShowing() {
  const SystemMessageRecord* r = Record();
  return r && r->nState == kLinkShown;
}

// Until this has run, the kernel's service pointers do not lead to this window.
void InstallSystemMessages() {
  g_stKernelServices.pfnRaiseSystemMessage = RaiseSystemMessageToWindow;
  g_stKernelServices.pfnOpenSystemMessageWindow = OpenSystemMessageWindow;
  g_stKernelServices.pfnAttachSystemMessageWindow = AttachSystemMessageWindow;
}
