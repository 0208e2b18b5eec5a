// Feeds any bytes to the kernel as a recipe memory file (its persisted alarm
// history) and an object file, then hands every object of windows 0 and 1 and
// of the base window PLC values taken from the input and the events that draw,
// move, sample, scroll and acknowledge: the moving shapes' point lists, the
// trend and XY channel tables, the persisted history and the values objects
// receive are outside data, and whatever they hold, every record, ring and
// buffer access must stay inside its memory.
//
// Input: u16 length n, n bytes of recipe file, u16 length m, m bytes of object
// file, then the values and events.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/objects/macrointerpreter.h"
#include "emulator/objects/objecttables.h"
#include "fuzz/fuzzfolder.h"

namespace {

class QuietHost : public FakeKernelHost {
 public:
  void AddDirtyRect(const KernelRect&) override {}
  void UpdateScreen() override {}
  void MessageBox(const char*) override {}
};

struct Input {
  const uint8_t* p;
  size_t n;
  size_t at = 0;
  uint8_t Byte() { return at < n ? p[at++] : 0; }
  size_t Length() { return Byte() | size_t(Byte()) << 8; }
  bool Done() const { return at >= n; }
};

void WriteFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

void Pump() {
  for (INT guard = 0; GetPendingMessageCount() > 0 && guard < 2000; ++guard) {
    const ObjectMessage m = PopObjectMessage();
    if (IsMessageWanted(m)) DispatchObjectEvent(m);
  }
}

constexpr INT kEvents[] = {OE_DRAW_PLC_WORD, OE_DRAW_PLC_BIT,       OE_TIMER,      OE_ALARM_SCAN_TO_DISPLAY,
                           OE_REDRAW,        OE_PAGE_CHANGE,        OE_TOUCH_DOWN, OE_TOUCH_DBCLICK,
                           OE_DRAW_PLC_WORD_OFFSET, OE_PRINT_OBJECT_TEXT, 71,      OE_DRAW_PLC_WORD_WRITEBACK};

// Gives one object a value for one of its addresses, then one event.
void Feed(Input& in, INT window, INT index) {
  ObjectRecord* object = GetWindowObject(window, index);
  if (!object) return;
  const INT type = object->wType;
  if (type < 0 || type >= kObjectTypeCount) return;
  const INT second = in.Byte() & 1;
  PlcArrivalFields f;
  if (ObjectArrivalFieldsTable[type] && ObjectArrivalFieldsTable[type](object, second, &f)) {
    for (INT i = 0; i < f.nCacheBytes && f.pbCache; ++i) f.pbCache[i] = in.Byte();
    for (INT i = 0; i < f.nBufferBytes && f.pbBuffer; ++i) f.pbBuffer[i] = in.Byte();
    if (f.pbValid) *f.pbValid = in.Byte() & 1;
  }
  const INT event = kEvents[in.Byte() % (sizeof kEvents / sizeof kEvents[0])];
  TouchPoint point{INT(in.Byte()) * 3, INT(in.Byte()) * 2};
  INT answer = 1;
  LPARAM data = 0;
  switch (event) {
    case OE_TOUCH_DOWN: case OE_TOUCH_DBCLICK: data = LPARAM(&point); break;
    case 71: data = LPARAM(&answer); break;
    case OE_ALARM_SCAN_TO_DISPLAY: {
      ObjectRecord* scan = GetWindowObject(kWindowZero, in.Byte());
      data = scan && (scan->wType == 29 || scan->wType == 31) ? LPARAM(scan) : 0;
      break;
    }
    default: data = in.Byte(); break;
  }
  SendObjectEvent(window, index, event, data);
}

void Exercise(Input& in) {
  const INT base = GetBaseWindow();
  const INT windows[] = {kWindowZero, kWindowOne, base};
  for (INT round = 0; round < 64 && !in.Done(); ++round) {
    const INT window = windows[in.Byte() % 3];
    const INT count = GetWindowObjectCount(window);
    if (count > 0) Feed(in, window, in.Byte() % count);
    for (INT ticks = in.Byte() % 4; ticks > 0; --ticks) Tick100ms();
    Pump();
  }
  RedrawAllWindows();
  const BYTE on = 1;
  if (in.Byte() & 1) SystemAddressWrite(0, 9090, &on);
  Pump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzzfolder::Enter("displays_fuzz_");
  static QuietHost host;
  static FakeKernelLink link;
  SetKernelHost(&host);
  SetKernelLink(&link);
  g_stKernelServices = KernelServices{};
  InstallObjectTables();
  InstallMacroInterpreter();
  InstallScreenManager();
  InstallPanelMemory();
  InstallKernelTimers();
  InstallPlcConnection();
  InstallTouchIntake();

  Input in{data, size};
  const size_t recipe = std::min(in.Length(), size - std::min(size, in.at));
  WriteFile("Orvix.rcp", data + in.at, recipe);
  in.at += recipe;
  const size_t image = std::min(in.Length(), size - std::min(size, in.at));
  WriteFile("flash.rom", data + in.at, image);
  in.at += image;

  KernelInit();
  KernelStart();
  if (KernelRunning && !KernelHalted) Exercise(in);
  link.calls.clear();
  link.callCounts.clear();
  link.nodeReads.clear();
  link.queued.clear();
  KernelRunning = 0;
  KernelFilesClose();
  return 0;
}
