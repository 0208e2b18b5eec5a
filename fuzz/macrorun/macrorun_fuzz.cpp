// Feeds any bytes to the macro interpreter as the image's macro section and
// runs every macro it loads: compiled code is outside data, so whatever the
// instructions name, a run must stay inside its areas and its code, end,
// wait for its data or yield, and never crash. Waiting runs are resumed with
// reply data from the input; yielded runs get a few more budgets.
//
// Input: one byte of settings (bit 0 the byte-swapped bit order, bit 1
// multi-station addressing, bits 2-7 the link's word limit), then the section
// after "ME": the u16 count, the macros; what the last macro leaves over is
// the reply data.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/objects/macrointerpreter.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

constexpr int kMaxControls = 4;
constexpr int kMaxResumes = 6;

FakeKernelHost g_host;
FakeKernelLink g_link;

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  SetKernelHost(&g_host);
  SetKernelLink(&g_link);
  KernelImageClear();
  PoolInit(6, 1);
  InstallPanelMemory();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  if (size < 1) return 0;
  const BYTE settings = data[0];
  SetSystemParameterWord(sp::kPlcType, (settings & 1) ? 16 : 4);
  SetSystemParameterByte(sp::kStationAddressing, (settings & 2) ? 1 : 0);
  g_link.maxReadWords = g_link.maxWriteWords = (settings >> 2) - 8;   // -8 to 55: limits outside 1-128 too
  PoolReset(POOL_GENERAL);
  ObjectMessageInit();
  LocalMemoryReset();
  g_link.polled.clear();
  g_link.served.clear();
  g_link.queued.clear();
  g_link.calls.clear();
  g_link.callCounts.clear();

  const BYTE* section = data + 1;
  const DWORD length = DWORD(size - 1);
  MacroLoad(section, length);

  static MacroControl controls[kMaxControls];
  static PlcAddressRef triggers[kMaxControls];
  int n = 0;
  for (MacroCodeRecord* m = FirstMacro(); m && n < kMaxControls; m = m->pNext, ++n) {
    MacroControlInit(&controls[n], 0, n, &triggers[n], BYTE(m->wId));
    controls[n].bTriggerBit = 1;
    controls[n].bMacroActive = 1;
    MacroControlEvent(&controls[n], 1);
  }
  // Reply data: the section's bytes from the end backwards.
  size_t at = size;
  for (int round = 0; round < kMaxResumes; ++round) {
    for (int i = 0; i < n; ++i) {
      MacroControl& c = controls[i];
      if (!c.pbTransferBuffer) continue;
      const size_t take = std::min<size_t>(at, kMacroTransferBufferSize);
      std::memcpy(c.pbTransferBuffer, data + (at - take), take);
      at = at > 7 ? at - 7 : size;
      if (round == 3 && i == 0) MacroAbortAll();
      if (round == 4 && i == 0) MacroResetWaitingTransfers();
      MacroControlEvent(&c, 2);
    }
    while (GetObjectQueueCount() > 0) PopObjectMessage();
  }
  return 0;
}
