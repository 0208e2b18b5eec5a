// Raster operations on 24-bit pixel values (0xRRGGBB, the layout of
// QImage::Format_RGB32 without its alpha byte).
#pragma once

#include "platform/base/types.h"

namespace hmi::gdi {

constexpr DWORD kRgbMask = 0x00FFFFFF;

// Index into a brush pattern tile of n pixels for a position v that may lie
// before the brush origin.
inline int WrapIndex(int v, int n) {
    const int m = v % n;
    return m < 0 ? m + n : m;
}

// Binary mix of a pen or brush colour with the destination (R2_* codes 1..16).
// The code's four bits are the result for (pen, destination) = 00, 01, 10, 11.
inline DWORD Rop2(int rop, DWORD pen, DWORD dst) {
    const unsigned t = unsigned(rop - 1) & 15u;
    DWORD r = 0;
    if (t & 1u) r |= ~pen & ~dst;
    if (t & 2u) r |= ~pen & dst;
    if (t & 4u) r |= pen & ~dst;
    if (t & 8u) r |= pen & dst;
    return r & kRgbMask;
}

// Ternary operation of a block transfer: bit (p << 2 | s << 1 | d) of the
// table is the result for those pattern, source and destination bits.
inline DWORD Rop3(BYTE table, DWORD pat, DWORD src, DWORD dst) {
    switch (table) {
    case 0xCC: return src & kRgbMask;
    case 0x88: return (src & dst) & kRgbMask;
    case 0xEE: return (src | dst) & kRgbMask;
    case 0x66: return (src ^ dst) & kRgbMask;
    case 0x33: return ~src & kRgbMask;
    case 0x55: return ~dst & kRgbMask;
    case 0xF0: return pat & kRgbMask;
    case 0x00: return 0;
    case 0xFF: return kRgbMask;
    default: break;
    }
    DWORD r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(table & (1u << i))) continue;
        r |= ((i & 4u) ? pat : ~pat) & ((i & 2u) ? src : ~src) & ((i & 1u) ? dst : ~dst);
    }
    return r & kRgbMask;
}

// Whether an operation reads the source or the pattern at all.
inline bool RopUsesSource(BYTE table) { return ((table >> 2) & 0x33) != (table & 0x33); }
inline bool RopUsesPattern(BYTE table) { return ((table >> 4) & 0x0F) != (table & 0x0F); }

}  // namespace hmi::gdi
