// Library pictures and point lists come from the project image: any bytes
// must draw inside the screen or not at all. Byte 0 picks the drawer (shape,
// plain or packed bitmap), byte 1 the state, bytes 2-5 the target rectangle;
// the rest is the item, which also serves as every polygon's point list.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/pictures.h"

namespace {

std::span<const BYTE> g_item;

void MakeScreenOnce() {
  static bool made = false;
  if (made) return;
  made = true;
  KernelImageClear();
  SetSystemParameterByte(kParamPanelModel, 3);
  PoolInit(6, 1);
  ScreenInit();
  g_stKernelServices.pfnGetResourceItem = [](INT) { return g_item; };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  MakeScreenOnce();
  ResetDrawState();
  ResetClipRect();
  g_item = std::span<const BYTE>(data + 6, size - 6);
  // Targets from just off the screen's top-left to well past its size.
  const KernelRect target{INT(data[2]) - 20, INT(data[3]) - 20, INT(data[2]) + data[4] * 2, INT(data[3]) + data[5] * 2};
  const INT state = static_cast<signed char>(data[1]);
  switch (data[0] % 3) {
    case 0: DrawShapeData(-1, target, g_item, state); break;
    case 1: DrawBitmapData(-1, target, g_item, BITMAP_PLAIN, state); break;
    default: DrawBitmapData(-1, target, g_item, BITMAP_PACKED, state); break;
  }
  return 0;
}
