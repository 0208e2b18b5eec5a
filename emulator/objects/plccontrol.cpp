#include "emulator/objects/plccontrol.h"

#include <algorithm>
#include <cstring>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/printserver.h"
#include "emulator/objects/stateobjects.h"
#include "emulator/objects/windowservices.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kTypeControl = 30;
constexpr BYTE kTriggerBcdFlag = 0x80;
constexpr BYTE kTriggerCountMask = 0x7F;
constexpr INT kTriggerMaxWords = kTriggerCountMask + 1;
constexpr INT kLocalWindowOffset = 9055;   // internal window number = number read + this
constexpr INT kLocalNoWriteBack = 9052;    // bit: change the window without writing it back
constexpr INT kControlFirstWindow = 10;
constexpr DWORD kNoWindowRetry = 87;       // system parameter byte: refused changes are dropped
constexpr INT kChangeRetryTicks = 3;       // 300 ms
constexpr DWORD kControlAddressBits = 0x00FFFFFF; // the address below station and link bits
constexpr INT kTriggerBlockBytes = kTriggerBlockWords * 2;
constexpr INT kLocalPrintKind = 9054;      // the print type of the controls' prints (0-4)
constexpr INT kPrintRetryTicks = 5;        // 500 ms
constexpr BYTE kLastWindowPrintType = 4;

PlcControlRecord& RecordOf(ObjectRecord* object) { return *reinterpret_cast<PlcControlRecord*>(object); }

bool Bcd(const PlcControlRecord& o) { return (o.word.bQualifier & kTriggerBcdFlag) != 0; }
INT WordCount(const PlcControlRecord& o) { return std::max(o.word.bQualifier & kTriggerCountMask, 1); }
bool BitKind(BYTE kind) {
  return kind == kControlBacklight || kind == kControlHardCopy || kind == kControlBacklightWriteBack ||
         kind == kControlMacro;
}

// ---- The write step ------------------------------------------------------------

// Points the template at an address of the image's form (link and station
// bits included) for a write of `count` words, or of the trigger bit.
void PointWrite(PlcControlRecord& o, INT window, INT index, DWORD address, bool word, INT count) {
  PlcAddressRef target = o.word;
  target.dwAddress = address;
  target.bQualifier = word ? BYTE(std::clamp(count, 1, INT(kTriggerCountMask))) : BYTE(o.bit.bQualifier & 15);
  PrepareWriteRequest(o.request, window, index, target, word, false);
  o.request.stRequest.nCount = o.request.stNode.nCount = word ? std::clamp(count, 1, kTriggerMaxWords) : target.bQualifier;
}

// Writes `value` into the first of `count` words at `address` and zeros
// into the others (BCD when the trigger is flagged so): the PLC sees the
// word count, and nothing is read past the value.
void WriteValueWords(PlcControlRecord& o, INT window, INT index, DWORD address, INT count, INT value) {
  PointWrite(o, window, index, address, true, count);
  const INT words = o.request.stRequest.nCount;
  KernelLockPlaceholder();
  if (BYTE* area = QueueObjectWrite(o.request)) {
    const WORD first = WORD(value);
    if (Bcd(o)) Link().BinToBcd16(2, reinterpret_cast<const BYTE*>(&first), area);
    else Link().ConvertByteOrder(0, area, reinterpret_cast<const BYTE*>(&first), 2);
    std::memset(area + 2, 0, size_t(words - 1) * 2);
  }
  KernelLockPlaceholder();
}

void WriteTriggerBit(PlcControlRecord& o, INT window, INT index, INT value) {
  PointWrite(o, window, index, o.bit.dwAddress, false, 0);
  WriteBit(o.request, value);
}

// ---- Change window (type 0) ------------------------------------------------------

INT WindowOffset() { return SHORT(LocalReadWord(kLocalWindowOffset)); }

void ChangeDone(PlcControlRecord& o, INT window, INT index, INT words) {
  o.bRetryPending = 0;
  o.sWriteValue = SHORT(o.nTarget - WindowOffset());
  // The number goes back into the word after the trigger; a trigger at the
  // largest address has none.
  if (!LocalGetBit(kLocalNoWriteBack) && WordsToAddressEnd(o.word.dwAddress) > 1)
    WriteValueWords(o, window, index, o.word.dwAddress + 1, words, o.sWriteValue);
}

void ChangeRefused(PlcControlRecord& o, INT window, INT index) {
  if (SystemParameterByte(kNoWindowRetry) != 0) {
    o.bRetryPending = 0;
    return;
  }
  TimerStartSecond(window, index, kTimerOneShot, kChangeRetryTicks, 0);
  o.bRetryPending = 1;
}

void ChangeWindow(PlcControlRecord& o, INT window, INT index, INT event) {
  if (event == OE_DRAW_PLC_WORD) {
    if (o.nTarget < kControlFirstWindow || IsWindowUndefined(o.nTarget) || o.bRetryPending) return;
    switch (ChangeBaseWindow(window, o.nTarget, 0, 1, 0, OE_TOUCH_DOWN)) {
      case 1: ChangeDone(o, window, index, 1); break;
      case 0: ChangeRefused(o, window, index); break;
      default: break;   // an invalid window: nothing to wait for
    }
  } else if (event == OE_TIMER && o.bRetryPending) {
    switch (ChangeBaseWindow(window, o.nTarget, 0, 1, 1, OE_TOUCH_DOWN)) {
      case 1: ChangeDone(o, window, index, WordCount(o)); break;
      case 0: TimerStartSecond(window, index, kTimerOneShot, kChangeRetryTicks, 0); break;
      default: o.bRetryPending = 0; break;
    }
  }
}

// ---- Backlight (types 1 and 4) ------------------------------------------------------

void Backlight(PlcControlRecord& o, INT window, INT index, INT event) {
  if (event != OE_DRAW_PLC_BIT) return;
  o.bTriggerSeen = 1;
  if (o.bTriggerBit == 1) {
    BacklightOff();
    if (o.bControlType == kControlBacklightWriteBack) WriteTriggerBit(o, window, index, 0);
  } else if (o.bControlType == kControlBacklight) {
    BacklightOn();
  }
}

// ---- Screen hard copy (type 2) and report printout (type 3) -------------------------

bool PrintingPossible() { return SystemParameterByte(sp::kPrinterType) != 0 && !IsPrintingHeld(); }

void StartPrintRetry(INT window, INT index) { TimerStartSecond(window, index, kTimerOneShot, kPrintRetryTicks, 0); }

// A window print that tells this object when it is done. The print type
// comes from local word 9054; a value that is no window print type prints
// as type 0, so the done event (and the trigger's reset) still comes.
PrintRequest ControlPrintRequest(INT window, INT index, INT target, BYTE marked) {
  const WORD kind = LocalReadWord(kLocalPrintKind);
  PrintRequest request;
  request.bType = BYTE((kind <= kLastWindowPrintType ? kind : 0) + marked);
  request.nTarget = target;
  request.nRequesterWindow = window;
  request.nRequesterIndex = index;
  request.nReplyEvent = kEventPrintDone;
  return request;
}

// Queues the print of the base window, or retries in 500 ms when an object
// of it is not ready, a window print runs or the ring refuses.
void QueueHardCopy(PlcControlRecord& o, INT window, INT index) {
  if (!AskWindowObjects(o.nPrintedBase)) {
    StartPrintRetry(window, index);
    return;
  }
  PrintServerRecord* server = PrintServer();
  if (!server || server->bWindowPrint) {
    StartPrintRetry(window, index);
    return;
  }
  if (PrintQueuePut(server, ControlPrintRequest(window, index, o.nPrintedBase, kPrintWindowType)) == 0)
    StartPrintRetry(window, index);
  PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
}

void HardCopy(PlcControlRecord& o, INT window, INT index, INT event) {
  switch (event) {
    case OE_DRAW_PLC_BIT:
      o.bTriggerSeen = 1;
      if (o.bBusy || o.bTriggerBit != 1 || !PrintingPossible()) return;
      o.bBusy = 1;
      o.nPrintedBase = GetBaseWindow();
      QueueHardCopy(o, window, index);
      return;
    case OE_TIMER:
      if (o.bBusy != 1) return;
      o.nPrintedBase = GetBaseWindow();
      if (!AskWindowObjects(o.nPrintedBase)) StartPrintRetry(window, index);
      else if (PrintingPossible()) QueueHardCopy(o, window, index);
      return;
    case kEventPrintDone:
      o.bBusy = 0;
      WriteTriggerBit(o, window, index, 0);
      return;
    default:
      return;
  }
}

// Report printout states.
enum : BYTE { kReportIdle = 0, kReportWaiting = 1, kReportOpen = 2, kReportPrinting = 3 };

bool PrintServerFree() {
  const PrintServerRecord* server = PrintServer();
  return server && !server->bBusy;
}

// Opens the window to print as the print pop-up, reserving the print server.
void OpenReportWindow(PlcControlRecord& o) {
  if (IsWindowOpen(o.nPrintedBase)) {
    o.bBusy = kReportIdle;
    o.bRefused = 1;
  } else if (OpenPopupWindow(3, -1, o.nPrintedBase, 1) == 1) {
    if (PrintServerRecord* server = PrintServer()) server->bBusy = 1;
    o.bBusy = kReportOpen;
  }
}

void Report(PlcControlRecord& o, INT window, INT index, INT event) {
  switch (event) {
    case OE_DRAW_PLC_WORD:
      if (o.nTarget < kControlFirstWindow || IsWindowUndefined(o.nTarget) || o.bBusy != kReportIdle ||
          !PrintingPossible())
        return;
      o.bBusy = kReportWaiting;
      o.nPrintedBase = o.nTarget;
      o.bRefused = 0;
      if (PrintServerFree()) OpenReportWindow(o);
      if (!o.bRefused) StartPrintRetry(window, index);
      return;
    case OE_TIMER:
      if (o.bBusy == kReportWaiting) {
        if (PrintServerFree()) OpenReportWindow(o);
        StartPrintRetry(window, index);
      } else if (o.bBusy == kReportOpen) {
        if (!AskWindowObjects(o.nPrintedBase)) {
          StartPrintRetry(window, index);
          return;
        }
        o.bBusy = kReportPrinting;
        PrintWindowRequest(ControlPrintRequest(window, index, o.nPrintedBase, kPrintMarkedWindowType));
      }
      return;
    case kEventPrintFinished:
      // A busy pop-up is closed at the next turn; one no longer open is done with.
      if (ClosePopupWindow(o.nPrintedBase, 1, 3) == 0) PostObjectEvent(window, index, kEventPrintFinished, 0);
      return;
    case kEventPrintDone:
      o.bBusy = kReportIdle;
      WriteValueWords(o, window, index, o.word.dwAddress, WordCount(o), 0);
      return;
    default:
      return;
  }
}

// ---- Write data to PLC, current base window (type 5) ---------------------------------

void BaseListener(PlcControlRecord& o, INT window, INT index, INT event, LPARAM data) {
  if (event != kEventBaseWindowChanged) return;
  o.sWriteValue = SHORT(INT(data) - WindowOffset());
  WriteValueWords(o, window, index, o.word.dwAddress, 1, o.sWriteValue);
}

// ---- General PLC control (type 6) ------------------------------------------------------

// The PLC words of the transfer: the trigger address + 4 + offset, kept
// within the addresses a request can name; false when it leaves them.
bool TransferAddress(const PlcControlRecord& o, DWORD* address) {
  INT decoded = 0;
  WORD station = o.word.wStation;
  Link().DecodePlcAddress(o.word.bDeviceType, INT(o.word.dwAddress), &decoded, &station);
  const LONGLONG at = LONGLONG(decoded & INT(kControlAddressBits)) + kTriggerBlockWords + o.asBlock[2];
  if (at < 0 || at > LONGLONG(kControlAddressBits)) return false;
  *address = (o.word.dwAddress & ~kControlAddressBits) | DWORD(at);
  return true;
}

// The read of commands 1 and 2, asked for at once from the template itself.
void ReadTransfer(PlcControlRecord& o, INT window, INT index, DWORD address) {
  PlcRequest& r = o.request.stRequest;
  r = PlcRequest{};
  r.nWindow = window;
  r.bAccess = 1;
  r.bDeviceType = o.word.bDeviceType;
  INT decoded = 0;
  WORD station = o.word.wStation;
  r.wLink = WORD(Link().DecodePlcAddress(r.bDeviceType, INT(address), &decoded, &station));
  r.wStation = station;
  r.nAddress = r.nBaseAddress = decoded;
  r.nCount = o.nCount;
  r.nBlockFlag = 1;
  r.nMonitorItem = -1;
  r.nWindowPatternId = GetWindowPatternId(window);
  o.request.stNode = PollAddressNode{};
  o.request.stNode.nAddress = decoded;
  o.request.stNode.nCount = o.nCount;
  o.request.stNode.nOwner = index;
  r.pFirstNode = &o.request.stNode;
  r.nNodeCount = 1;
  Link().RequestNodeRead(&r);
}

// The write of commands 3 and 4: the memory words as they are stored.
void WriteTransfer(PlcControlRecord& o, INT window, INT index, DWORD address, bool recipe) {
  for (INT i = 0; i < o.nCount; ++i)
    o.pwBuffer[i] = recipe ? RecipeFetchWord(o.nMemoryAddress + i) : LocalPeekWord(o.nMemoryAddress + i);
  PointWrite(o, window, index, address, true, o.nCount);
  o.request.stRequest.nBlockFlag = 1;
  KernelLockPlaceholder();
  if (BYTE* area = QueueObjectWrite(o.request)) std::memcpy(area, o.pwBuffer, size_t(o.nCount) * 2);
  KernelLockPlaceholder();
}

void StartTransfer(PlcControlRecord& o, INT window, INT index) {
  const SHORT command = o.asBlock[0];
  if (command < 1 || command > 4 || !o.pwBuffer) return;
  const bool recipe = command == 1 || command == 3;
  // The memory word comes from the PLC: the transfer stays inside the memory.
  const INT memory = WORD(o.asBlock[3]);
  const INT size = recipe ? kRecipeWordCount : kLocalWordCount;
  DWORD address = 0;
  if (memory >= size || !TransferAddress(o, &address)) return;
  o.sSavedCommand = command;
  o.nMemoryAddress = memory;
  o.nCount = std::min<INT>(std::clamp<INT>(o.asBlock[1], 1, kGeneralTransferWords), size - memory);
  o.bBusy = 1;
  if (command <= 2) ReadTransfer(o, window, index, address);
  else WriteTransfer(o, window, index, address, recipe);
}

void FinishTransfer(PlcControlRecord& o, INT window, INT index) {
  for (INT i = 0; i < o.nCount; ++i) {
    if (o.sSavedCommand == 1) RecipeStoreWord(o.nMemoryAddress + i, o.pwBuffer[i]);
    else if (o.sSavedCommand == 2) LocalPokeWord(o.nMemoryAddress + i, o.pwBuffer[i]);
  }
  // The command word goes back to 0, so the PLC can ask again.
  o.sWriteValue = 0;
  WriteValueWords(o, window, index, o.word.dwAddress, 1, 0);
  o.bBusy = 2;
}

}  // namespace

INT GeneralPlcControl(INT window, INT index, ObjectRecord* object, INT event, LPARAM) {
  if (!object) return 1;
  PlcControlRecord& o = RecordOf(object);
  if (event == OE_WINDOW_INIT) {
    o.pwBuffer = reinterpret_cast<WORD*>(PoolAllocAligned(POOL_GENERAL, kGeneralTransferWords * 2, 4));
    return 1;
  }
  if (event != OE_DRAW_PLC_WORD) return 1;
  switch (o.bBusy) {
    case 0: StartTransfer(o, window, index); break;
    case 1: FinishTransfer(o, window, index); break;
    default: o.bBusy = 0; break;
  }
  return 1;
}

INT PlcControlHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  PlcControlRecord& o = RecordOf(object);
  switch (o.bControlType) {
    case kControlChangeWindow:
      ChangeWindow(o, window, index, event);
      break;
    case kControlBacklight:
    case kControlBacklightWriteBack:
      Backlight(o, window, index, event);
      break;
    case kControlHardCopy:
      HardCopy(o, window, index, event);
      break;
    case kControlReport:
      Report(o, window, index, event);
      break;
    case kControlBaseListener:
      BaseListener(o, window, index, event, data);
      break;
    case kControlGeneral:
      GeneralPlcControl(window, index, object, event, data);
      break;
    case kControlMacro:
      // Without the interpreter no macro is loaded and its lists are not
      // kept for this kernel run: the control has nothing to run.
      if (!g_stKernelServices.pfnMacroLoad) break;
      if (event == OE_WINDOW_INIT) MacroControlInit(&o.macro, window, index, &o.word, o.bMacroId);
      else MacroControlEvent(&o.macro, data);
      break;
    default:
      break;
  }
  return 1;
}

namespace {

void OpenPlcControl(INT window, INT index, ObjectRecord* object, const BYTE*, INT) {
  PlcControlRecord& o = RecordOf(object);
  if (BitKind(o.bControlType)) PointWrite(o, window, index, o.bit.dwAddress, false, 0);
  else PointWrite(o, window, index, o.word.dwAddress, true, 1);
}

// What the data arrival keeps: the bit of the bit triggers; the trigger word
// (types 0 and 3) or the four-word block (type 6, whose reads are not
// compared while a transfer runs, and whose transfer reads land in its
// buffer); the execute-macro control lends its own fields.
BOOL PlcControlFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  PlcControlRecord& o = RecordOf(object);
  fields->bActionKind = o.bControlType;
  switch (o.bControlType) {
    case kControlMacro:
      return MacroControlArrivalFields(&o.macro, fields);
    case kControlBacklight:
    case kControlHardCopy:
    case kControlBacklightWriteBack:
      SetArrivalFields(fields, o.bit.bQualifier, &o.bTriggerSeen, &o.bTriggerBit, 1, &o.request);
      return TRUE;
    case kControlChangeWindow:
    case kControlReport:
      SetArrivalFields(fields, BYTE((o.word.bQualifier & kTriggerBcdFlag) | 1), &o.bTriggerSeen, o.asBlock, 2, &o.request);
      fields->pnTarget = &o.nTarget;
      return TRUE;
    case kControlGeneral:
      SetArrivalFields(fields, BYTE((o.word.bQualifier & kTriggerBcdFlag) | kTriggerBlockWords), &o.bTriggerSeen, o.asBlock,
                       kTriggerBlockBytes, &o.request);
      fields->pbBuffer = reinterpret_cast<BYTE*>(o.pwBuffer);
      fields->nBufferBytes = o.pwBuffer ? kGeneralTransferWords * 2 : 0;
      fields->pbState = &o.bBusy;
      return TRUE;
    default:
      return FALSE;
  }
}

void PlcControlLink(ObjectRecord* object, INT, PlcRequest* range, PollAddressNode* node) {
  PlcControlRecord& o = RecordOf(object);
  if (o.bControlType != kControlMacro) LinkReadRange(o.request, range, node);
}

}  // namespace

void InstallPlcControl() {
  ObjectHandlerTable[kTypeControl] = PlcControlHandler;
  ObjectOpenInitTable[kTypeControl] = OpenPlcControl;
  ObjectArrivalFieldsTable[kTypeControl] = PlcControlFields;
  ObjectPollLinkTable[kTypeControl] = PlcControlLink;
  ObjectRecordSizeTable[kTypeControl] = INT(sizeof(PlcControlRecord));
}
