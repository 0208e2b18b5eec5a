// The write hook of the system-reserved local addresses: what a write of a
// reserved bit or word through the internal device types makes the kernel do.
#include <cstring>

#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

// Station bits run from 9100 to 9355, which makes 256 of them: bit 9100 is station 0 and bit 9355
// is station 255.
constexpr INT kStationBitFirst = 9100;
constexpr INT kStationBitLast = 9355;
constexpr INT kWriteHookCommand = 100000;
constexpr INT kNoEffectCommand = 100002;
constexpr INT kReloadSettingsCommand = 100003;
constexpr INT kPrintServerWindow = 7;
constexpr INT kPrintResume = 'N';
constexpr INT kCornerDown = 67;   // the task-bar corner window leaves the screen
constexpr INT kCornerUp = 68;     // and comes back
constexpr INT kDriverMessage = 10010;
constexpr INT kUserLevels = 3;

// Set and cleared by HoldPrinting, cleared also by PrintHoldReset, and read from outside through
// IsPrintingHeld.
BOOL s_bPrintingHeld = FALSE;

ScreenManager& M() { return w_stScreenManager; }

// Posts the show-or-hide toggle to a task-bar corner button when the written
// state differs from its target's present one.
void TaskSwitch(INT which, bool hide) {
  const KernelServices& s = g_stKernelServices;
  INT window = 0;
  INT index = 0;
  BOOL hidden = FALSE;
  if (!s.pfnFindTaskButton || !s.pfnFindTaskButton(which, &window, &index, &hidden)) return;
  // The event is a toggle, so it is posted only on a difference; posting it for an unchanged state
  // would flip the button the wrong way.
  if (hide != bool(hidden)) PostPriorityEvent(window, index, OE_TASKPAGE_HIDDEN, 0);
}

void CornerSlide(bool down) {
  const KernelServices& s = g_stKernelServices;
  INT window = 0;
  INT index = 0;
  BOOL hidden = FALSE;
  // Here the hidden state is fetched but not compared: the two directions have separate codes, so
  // a repeated write just posts the same direction again.
  if (s.pfnFindTaskButton && s.pfnFindTaskButton(kTaskBarButton, &window, &index, &hidden))
    PostObjectEvent(window, index, down ? kCornerDown : kCornerUp, 0);
}

void PasswordEntry() {
  // The entry is a double word and so covers words 9040 and 9041; the level is reported in 9042.
  const DWORD entry = LocalReadDword(9040);
  const DWORD passwords[kUserLevels] = {SystemParameterDword(sp::kPasswordLevel0),
                                        SystemParameterDword(sp::kPasswordLevel1),
                                        SystemParameterDword(sp::kPasswordLevel2)};
  // Levels are tried from 0 upwards and the first match wins, so two levels with equal passwords
  // give the lower one. A match also wipes the entry; without a match, entry and level stay as
  // they are.
  for (INT level = 0; level < kUserLevels; ++level) {
    if (entry != passwords[level]) continue;
    M().w_bUserLevel = BYTE(level);
    LocalWriteDword(9040, 0);
    break;
  }
  LocalWriteWord(9042, M().w_bUserLevel);
}

void LowerUserLevel() {
  const WORD level = LocalReadWord(9043);
  // This way only leads down: from level 2 a written 1 is accepted, while from level 1 a written 2
  // is ignored. Going up takes a password through PasswordEntry.
  if (level < M().w_bUserLevel && level < kUserLevels) {
    M().w_bUserLevel = BYTE(level);
    LocalWriteWord(9042, level);
  }
}

void WordWritten(INT address) {
  // The value is read back from local memory, so the word must already be stored there when the
  // hook runs.
  const WORD value = LocalReadWord(address);
  switch (address) {
    case 9000: Link().PollListReindexAll(); break;
    case 9006: M().w_wWhiteboardPenMode = value; break;
    case 9007: M().w_wWhiteboardPenSize = value; break;
    case 9008: M().w_wWhiteboardPenColor = value; break;
    // The word is taken as signed and widened: 0xFFFF sets the counter to 0xFFFFFFFF, not to
    // 65535.
    case 9034: Set100msCounter(DWORD(INT(SHORT(value)))); break;
    case 9040: PasswordEntry(); break;
    case 9043: LowerUserLevel(); break;
    case 9044: M().w_bCountPendingWrites = BYTE(value); break;
    // A written 0 gives divider 1, so the divider is never 0. The sum is formed as INT, so 65535
    // gives 65536 and does not wrap.
    case 9045: Link().SetLinkCycleDivider(INT(value) + 1); break;
    case 9100:
    // A write to either word passes on the content of 9100.
    case 9101: Link().PollListReindexWindow(1, LocalReadWord(9100)); break;
    case 9120: Link().DriverNotify(kDriverMessage, 0, LPARAM(value)); break;
    case 9130:
      M().w_bLanguage = BYTE(value);
      RedrawAllWindows();
      break;
    default: break;
  }
}

void HoldPrinting(bool hold) {
  if (SystemParameterByte(sp::kPrinterType) == 0) return;
  if (hold) {
    // Holding clears bit 9016 and sets the flag; releasing clears the flag and posts the resume
    // code to window 7. Both ways end with the same command event.
    LocalSetBit(9016, 0);
    s_bPrintingHeld = TRUE;
  } else {
    s_bPrintingHeld = FALSE;
    PostPriorityEvent(kPrintServerWindow, 0, kPrintResume, 0);
  }
  PostObjectEvent(kWriteHookCommand, 0, 0, 0);
}

void BitWritten(INT address, BYTE value) {
  const bool on = value != 0;
  const bool taskBar = SystemParameterByte(sp::kTaskBar) != 0;
  switch (address) {
    case 9017: HoldPrinting(on); break;
    case 9020: case 9021: case 9022:
      // These bits act like option buttons: writing 1 to 9021 selects pen mode 1, and writing 0
      // changes nothing.
      if (on) M().w_wWhiteboardPenMode = WORD(address - 9020);
      break;
    case 9030: case 9031: case 9032:
      if (on) M().w_wWhiteboardPenSize = WORD(address - 9030);
      break;
    case 9040:
      if (taskBar) TaskSwitch(kTaskPageButton, on);
      break;
    case 9041:
      if (taskBar) TaskSwitch(kTaskBarButton, on);
      break;
    case 9042:
      if (taskBar) CornerSlide(on);
      break;
    case 9043:
      // Bit 9043 applies the written state to the task page, the task bar and the corner window in
      // one go.
      if (!taskBar) break;
      TaskSwitch(kTaskPageButton, on);
      TaskSwitch(kTaskBarButton, on);
      CornerSlide(on);
      break;
    case 9044:
    case 9045:
      if (!on) break;
      PostObjectEvent(address == 9044 ? kReloadSettingsCommand : kNoEffectCommand, 0, 0, 0);
      // The bit is a one-shot command: it is cleared once its event is posted, so that a project
      // can set it again.
      LocalSetBit(address, 0);
      break;
    case 9054: M().w_bNoWindowWriteCount = value; break;
    case 9090:
      if (!on) break;
      if (g_stKernelServices.pfnAlarmHistoryClear) g_stKernelServices.pfnAlarmHistoryClear();
      LocalSetBit(9090, 0);
      break;
    default: break;
  }
}

}  // namespace

void SystemAddressWrite(INT isWord, INT address, const BYTE* data) {
  // Words and bits are separate address spaces: word 9100 belongs to a poll list, bit 9100 to
  // station 0. For words the data pointer is not used.
  if (isWord) {
    WordWritten(address);
    return;
  }
  // A null pointer counts as a written 0.
  const BYTE value = data ? *data : 0;
  if (address >= kStationBitFirst && address <= kStationBitLast) {
    // Only a nonzero write acts; writing 0 to a station bit does nothing here.
    if (value) Link().EnableStation(address - kStationBitFirst);
    return;
  }
  BitWritten(address, value);
}

BOOL IsPrintingHeld() { return s_bPrintingHeld; }

void PrintHoldReset() { s_bPrintingHeld = FALSE; }
