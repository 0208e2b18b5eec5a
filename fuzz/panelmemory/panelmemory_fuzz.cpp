// Feeds random writes (operation, address, count, data) through the panel
// memories' accessors and the write hook of the system-reserved addresses:
// addresses come from object files, macros, PLC data and network peers, and
// whatever they are, every access must stay inside its area.
#include <cstdint>
#include <cstring>
#include <vector>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

// Replays the input as a run of memory operations. The first call installs the host, link, pool
// and byte-order flag; each call then takes seven bytes of settings, resets the memories and the
// link's records, and loops until the input is used up. Results are discarded, so a stray access
// shows only as a crash or a sanitizer report.
class QuietHost : public FakeKernelHost {
 public:
  void RedrawAll() override {}
};

struct Reader {
  const uint8_t* p;
  size_t left;
  // Builds a little-endian value, so 34 12 in hex gives 0x1234. When the input runs out the
  // missing high bytes stay zero, which lets callers read without checking. Ask for at most 4
  // bytes, since a larger shift would overflow the 32-bit result.
  uint32_t Take(size_t bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes && left > 0; ++i, --left) v |= uint32_t(*p++) << (8 * i);
    return v;
  }
};

QuietHost g_host;
FakeKernelLink g_link;
DWORD g_byteOrder = 0;

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  SetKernelHost(&g_host);
  SetKernelLink(&g_link);
  PoolInit(6, 1);
  InstallPanelMemory();
  SetMemoryByteOrderFlag(&g_byteOrder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  Reader in{data, size};
  g_byteOrder = in.Take(1) & 1;
  SetSystemParameterWord(sp::kServedWords, WORD(in.Take(2) & 0x3FFF));
  SetSystemParameterWord(sp::kServedBits, WORD(in.Take(2)));
  SetSystemParameterByte(sp::kTaskBar, BYTE(in.Take(1)));
  SetSystemParameterByte(sp::kPrinterType, BYTE(in.Take(1)));
  // These globals outlive a call, so they are reset here to keep one input's writes from affecting
  // the next.
  PoolReset(1);
  ObjectMessageInit();
  w_stScreenManager = ScreenManager{};
  LocalMemoryReset();
  ServedMemoryInit();
  g_link.calls.clear();
  g_link.callCounts.clear();
  g_link.notifications.clear();
  g_link.enabledStations.clear();
  g_link.reindexedWindows.clear();

  while (in.left > 0) {
    const uint32_t op = in.Take(1);
    // The 16 bits are sign-extended to reach negative addresses: FF FF gives -1, or 8999 when the
    // top bit of op adds 9000.
    const INT address = INT(int16_t(in.Take(2))) + (op & 0x80 ? 9000 : 0);
    // Ranges from -8 to 247, so negative and zero counts are tried too.
    const INT count = INT(in.Take(1)) - 8;
    std::vector<BYTE> bytes(in.left < 64 ? in.left : 64);
    // The data length is capped by the buffer as well as the count: a count of 100 with 80 bytes
    // left gives 64, and a negative count gives 0.
    const size_t n = bytes.size() < size_t(count > 0 ? count : 0) ? bytes.size() : size_t(count > 0 ? count : 0);
    for (size_t i = 0; i < n; ++i) bytes[i] = BYTE(in.Take(1));
    const DWORD value = DWORD(address) * 2654435761u ^ DWORD(count);
    switch (op & 0x1F) {
      case 0: LocalWriteBytes(address, bytes.data(), INT(n)); break;
      case 1: LocalSetBit(address, count); (void)LocalGetBit(address); break;
      case 2: LocalWriteWord(address, INT(value)); (void)LocalReadWordBcd(address); break;
      case 3: LocalWriteDword(address, value); (void)LocalReadDword(address); break;
      case 4: LocalPokeWord(address, INT(value)); (void)LocalPeekWord(address); break;
      case 5: (void)LocalBitByteAddress(SHORT(address)); (void)LocalWordAddress(SHORT(address)); break;
      // Scaling stretches the address range to -229376 through 292369.
      case 6: RecipeWriteWord(address * 7, INT(value)); (void)RecipeReadWordBcd(address * 7); break;
      case 7: RecipeWriteDword(address * 3, value); (void)RecipeReadDword(address * 3); break;
      case 8: RecipeSetBit(address, count, INT(value)); break;
      case 9: ServedWriteWords(address, bytes.data(), INT(n)); (void)ServedWordAddress(address); break;
      case 10: ServedSetBit(address, count); (void)ServedBitByteAddress(address); break;
      case 11: {
        // A word write through the internal device type, then its hook.
        LocalWriteBytes(address, bytes.data(), INT(n));
        SystemAddressWrite(1, address, bytes.data());
        break;
      }
      case 12: {
        // With no data byte the count is narrowed instead, so -8 becomes 248.
        const BYTE bit = n ? bytes[0] : BYTE(count);
        LocalSetBit(address, bit);
        SystemAddressWrite(0, address, &bit);
        break;
      }
      case 13: SystemAddressWrite(op & 0x20, address, nullptr); break;
      // The remainder uses the whole op byte, so 14 gives area 4 and 142 gives area 2.
      default: (void)MemoryWords(MemoryArea(op % 5)); break;
    }
    // Posted hook messages are taken as a scan would, so the rings never fill.
    while (GetPendingMessageCount() > 0) (void)PopObjectMessage();
  }
  return 0;
}
