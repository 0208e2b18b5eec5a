// Filling and copying on a screen-sized surface, the work of every repaint.
#include <benchmark/benchmark.h>

#include "platform/gdi/cdc.h"

namespace {

// Times solid fills, hatched fills and raster-operation blits through a CDC that draws on an 800 x
// 600 QImage. Setup comes before each timed loop, so only the fill or copy is measured. Items are
// pixels, 480000 for each iteration, which makes the rates comparable. The two blits share
// BlitWith and differ only in the raster operation.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

void BM_FillRect(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    CBrush brush(RGB(10, 120, 200));
    const CRect all(0, 0, kWidth, kHeight);
    for (auto _ : state) dc.FillRect(&all, &brush);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillRect);

void BM_FillRectPattern(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    CBrush brush(HS_DIAGCROSS, RGB(10, 120, 200));
    const CRect all(0, 0, kWidth, kHeight);
    for (auto _ : state) dc.FillRect(&all, &brush);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillRectPattern);

void BlitWith(benchmark::State& state, DWORD rop) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(0xFF336699);
    CDC dc(&image);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
    memory.SelectObject(&bitmap);
    // White source pixels are all ones, so SRCAND leaves the destination unchanged and every pass
    // works on the same input.
    memory.PatBlt(0, 0, kWidth, kHeight, WHITENESS);
    for (auto _ : state) dc.BitBlt(0, 0, kWidth, kHeight, &memory, 0, 0, rop);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_BitBltCopy(benchmark::State& state) { BlitWith(state, SRCCOPY); }
BENCHMARK(BM_BitBltCopy);

void BM_BitBltAnd(benchmark::State& state) { BlitWith(state, SRCAND); }
BENCHMARK(BM_BitBltAnd);

}  // namespace
