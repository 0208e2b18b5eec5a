// A ".bmp" file as the emulator's bitmap reads it: refused, or read in whole;
// a picture read is written again and must read back the same, and a sprite
// made of it draws into a screen-sized bitmap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "emulator/shell/panelbitmap.h"
#include "emulator/shell/sprite.h"
#include "platform/base/cmemfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  CMemFile in;
  in.Attach(bytes.data(), UINT(bytes.size()));
  hmi::shell::CSprite sprite;
  if (!sprite.LoadFile(in)) {
    // The picture stays the 16 x 16 one.
    if (sprite.GetWidth() != 16 || sprite.GetHeight() != 16) std::abort();
    return 0;
  }
  CMemFile out;
  if (!sprite.SaveFile(out)) std::abort();
  out.SeekToBegin();
  hmi::shell::CDIB again;
  if (!again.LoadFile(out)) std::abort();
  if (again.GetWidth() != sprite.GetWidth() || again.GetHeight() != sprite.GetHeight()) std::abort();
  const size_t pixels = size_t(sprite.GetStride()) * size_t(sprite.GetHeight());
  if (std::memcmp(again.Bits(), sprite.Bits(), pixels) != 0) std::abort();
  hmi::shell::CDIB screen;
  if (!screen.Create(320, 240, 0)) std::abort();
  sprite.SetPosition(-3, 200);
  sprite.Render(screen, nullptr);
  sprite.HitTest(0, 201);
  return 0;
}
