/*
 * Gives raster tests a blank frame buffer and turns what was drawn into values they can compare.
 * SetUp empties the global service table before the pool and the screen are built, and TearDown
 * frees the pool before the table is put back. Region and Drawn both go through Pixel, so they
 * read the screen memory itself.
 */
#include "tests/emulator/kernel/raster/rasterfixture.h"

#include <algorithm>
#include <cstring>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"

void RasterFixture::SetUp() {
  m_stSavedServices = g_stKernelServices;
  g_stKernelServices = {};
  KernelImageClear();
  SetSystemParameterByte(kParamPanelModel, 3);
  PoolInit(6, 1);
  ScreenInit();
  // One byte holds one pixel, so width times height is the byte count.
  std::memset(GetFrameBuffer(), 0, size_t(GetScreenWidth()) * size_t(GetScreenHeight()));
  ResetDrawState();
  ResetClipRect();
}

void RasterFixture::TearDown() {
  PoolFreeAll();
  KernelImageClear();
  g_stKernelServices = m_stSavedServices;
}

BYTE RasterFixture::Pixel(INT x, INT y) {
  return *ScreenPixelAddress(x, y);
}

std::string RasterFixture::Region(INT x1, INT y1, INT x2, INT y2, const std::map<BYTE, char>& legend) {
  std::string text;
  for (INT y = y1; y <= y2; ++y) {
    if (y != y1) text += '\n';
    for (INT x = x1; x <= x2; ++x) {
      const BYTE c = Pixel(x, y);
      const auto found = legend.find(c);
      // The legend is asked first, so an entry for colour 0 would replace the '.'.
      text += found != legend.end() ? found->second : c == 0 ? '.' : '#';
    }
  }
  return text;
}

KernelRect RasterFixture::Drawn() {
  // The box starts inside out, so the first pixel found sets all four sides. A blank screen keeps
  // nRight at -1.
  KernelRect box{GetScreenWidth(), GetScreenHeight(), -1, -1};
  for (INT y = 0; y < GetScreenHeight(); ++y) {
    for (INT x = 0; x < GetScreenWidth(); ++x) {
      if (!Pixel(x, y)) continue;
      box.nLeft = std::min(box.nLeft, x);
      box.nTop = std::min(box.nTop, y);
      box.nRight = std::max(box.nRight, x);
      box.nBottom = std::max(box.nBottom, y);
    }
  }
  return box;
}

std::string Rows(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* row : rows) {
    if (!text.empty()) text += '\n';
    text += row;
  }
  return text;
}
