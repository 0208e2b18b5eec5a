// Feeds any bytes to the kernel as its object file: the load and the parse
// must end in a loaded image or a bad-image stop, and every accessor must then
// answer from inside the image.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/objects/objecttables.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"
#include "fuzz/fuzzfolder.h"

namespace {

INT s_language = 0;

// The text bytes of every entry the accessors hand out, summed so that every
// byte is read.
unsigned Touch() {
  unsigned sum = 0;
  for (s_language = 0; s_language < 4; ++s_language) {
    for (DWORD i = 0; i < GetResourceItemCount(); ++i) {
      INT count = 0;
      const BYTE* entry = GetResourceItemEntries(INT(i), &count);
      const BYTE kind = *GetResourceItem(INT(i));
      for (INT e = 0; e < count && hmi::objfile::IsTextItem(kind); ++e) {
        const WORD length = hmi::GetLE16(entry + hmi::objfile::kTextLength);
        for (WORD b = 0; b < length; ++b) sum += entry[hmi::objfile::kTextBytes + b];
        entry += hmi::objfile::TextEntrySize(length);
      }
    }
  }
  for (DWORD i = 0; i < GetResourceSectionCount(RS_BITMAPS); ++i)
    if (const BYTE* bitmap = GetBitmapData(INT(i))) sum += bitmap[0] + GetBitmapKind(INT(i));
  for (DWORD i = 0; i < GetResourceSectionCount(RS_SHAPES); ++i)
    if (const BYTE* shape = GetShapeData(INT(i))) sum += shape[0];
  for (INT w = 0; w < INT(GetWindowTableSize()); ++w) sum += GetDefinedWindowWidth(w) + *WindowDataAddress(w);
  for (DWORD i = 0; i < GetMacroCount(); ++i) {
    const MacroEntry* m = GetMacro(INT(i));
    for (WORD b = 0; b < m->wConstLength; ++b) sum += m->pbConst[b];
    if (m->dwInstructionCount) sum += m->pbCode[m->dwInstructionCount * 16 - 1];
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzzfolder::Enter("loader_fuzz_");
  static FakeKernelHost host;
  static FakeKernelLink link;
  SetKernelHost(&host);
  SetKernelLink(&link);
  g_stKernelServices = KernelServices{};
  g_stKernelServices.pfnCurrentLanguage = [] { return s_language; };
  InstallObjectTables();

  std::FILE* file = std::fopen("flash.rom", "wb");
  if (!file) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);

  KernelInit();
  KernelStart();
  volatile unsigned sum = KernelRunning ? Touch() : 0;
  (void)sum;
  link.calls.clear();
  link.callCounts.clear();
  host.messageBoxes.clear();
  KernelRunning = 0;
  KernelFilesClose();
  // The pools stay: the next KernelInit fills the same blocks again.
  return 0;
}
