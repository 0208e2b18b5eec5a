// Filling and drawing a whole 640 x 480 screen: what a window change or a
// full redraw costs the panel.
#include <benchmark/benchmark.h>

#include <vector>

#include "emulator/kernel/builtinshape.h"
#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/pictures.h"
#include "emulator/kernel/raster.h"

namespace {

// Each benchmark calls this before its timed loop, so the setup is not measured. Google Benchmark
// may enter a benchmark function several times while it settles on an iteration count, so these
// steps must bear being repeated.
void MakeScreen() {
  KernelImageClear();  // model 0: 640 x 480
  PoolInit(6, 1);
  ScreenInit();
  ResetDrawState();
  ResetClipRect();
}

// Width comes before pattern and both are BYTE, so swapped arguments would compile unnoticed. The
// three colours are fixed, which leaves kind, place, width and pattern to tell the records apart.
PrimitiveRecord Record(BYTE kind, INT x1, INT y1, INT x2, INT y2, BYTE width, BYTE pattern) {
  PrimitiveRecord r = MakePrimitive(kind, x1, y1, x2, y2);
  r.bFillColour = 20;
  r.bPatternColour = 40;
  r.bPattern = pattern;
  r.bWidth = width;
  r.bLineColour = 60;
  return r;
}

// Pattern 0 here against 17 in BM_FillScreenPattern is the one difference between the two fills,
// so their rates can be compared directly.
void BM_FillScreenSolid(benchmark::State& state) {
  MakeScreen();
  for (auto _ : state) {
    PrimitiveRecord r = Record(PRIM_RECTANGLE, 0, 0, 639, 479, 1, 0);
    DrawPrimitive(-1, &r, kDrawPlain, 0);
    benchmark::DoNotOptimize(GetFrameBuffer()[1000]);
  }
  // Counts one byte per pixel, 307,200 for each pass.
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FillScreenSolid);

void BM_FillScreenPattern(benchmark::State& state) {
  MakeScreen();
  for (auto _ : state) {
    PrimitiveRecord r = Record(PRIM_RECTANGLE, 0, 0, 639, 479, 1, 17);
    DrawPrimitive(-1, &r, kDrawPlain, 0);
    benchmark::DoNotOptimize(GetFrameBuffer()[1000]);
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FillScreenPattern);

// A grid of 80 x 60 cells covering the screen, each holding one primitive of
// a rotating kind: rectangles, ellipses, arcs, thick and dashed lines,
// polygons and built-in buttons.
void BM_MixedScreen(benchmark::State& state) {
  MakeScreen();
  for (auto _ : state) {
    INT n = 0;
    for (INT y = 0; y < 480; y += 60) {
      for (INT x = 0; x < 640; x += 80, ++n) {
        // Corners are inclusive: the last cell starts at 560, 420 and ends at 639, 479, still on
        // the screen.
        const INT x2 = x + 79, y2 = y + 59;
        // The 64 cells share seven kinds, so kind 0 comes up ten times and the others nine. A row
        // has eight cells, so each row starts one kind further on than the row above.
        switch (n % 7) {
          case 0: { PrimitiveRecord r = Record(PRIM_RECTANGLE, x, y, x2, y2, 3, 5); DrawPrimitive(-1, &r, kDrawPlain, 0); break; }
          case 1: { PrimitiveRecord r = Record(PRIM_ELLIPSE, x, y, x2, y2, 4, 0); DrawPrimitive(-1, &r, kDrawPlain, 0); break; }
          case 2: { PrimitiveRecord r = Record(PRIM_ARC, x, y, x2, y2, 5, 0); DrawPrimitive(-1, &r, kDrawPlain, 0); break; }
          case 3: {
            PrimitiveRecord r = Record(PRIM_LINE, x, y, x2, y2, 5, 0);
            DrawPrimitive(-1, &r, kDrawPlain, 0);
            PrimitiveRecord d = Record(PRIM_LINE, x, y2, x2, y, 0, 0);
            DrawPrimitive(-1, &d, kDrawPlain, 0);
            break;
          }
          case 4: {
            const VertexPoint star[] = {{x + 40, y}, {x + 50, y + 25}, {x + 79, y + 25}, {x + 55, y + 40},
                                        {x + 65, y + 59}, {x + 40, y + 47}, {x + 15, y + 59}, {x + 25, y + 40},
                                        {x, y + 25}, {x + 30, y + 25}};
            // The count must match the ten vertices of star.
            DrawPolygon(-1, 10, star, 30, 1, 0, 0);
            break;
          }
          case 5: DrawBuiltinShape(-1, x, y, x2, y2, 0x8264, 0); break;
          default: DrawBuiltinShape(-1, x, y, x2, y2, 0xBC64, 0); break;
        }
      }
    }
    benchmark::DoNotOptimize(GetFrameBuffer()[1000]);
  }
}
BENCHMARK(BM_MixedScreen);

}  // namespace
