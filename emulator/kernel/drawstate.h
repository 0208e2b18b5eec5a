// The kernel's one drawing context: fill colour and two-colour pattern, the
// outline-only switch of printing, the span writer every horizontal run goes
// through, and the drawing clip rectangle every primitive honours.
#pragma once

#include "emulator/kernel/kernelhost.h"
#include "platform/base/types.h"

inline constexpr INT kPatternCount = 26;
inline constexpr INT kPatternRowBytes = 128;
inline constexpr INT kPatternRows = 24;

void ResetDrawState();
void SetFillColor(BYTE colour);
BYTE GetFillColor();
void SetPatternColor(BYTE colour);
BYTE GetPatternColor();
BYTE GetPatternIndex();
void PatternFillOn();
void PatternFillOff();
BOOL IsPatternFillOn();
void SetOutlineOnly(INT flag);
BOOL IsOutlineOnly();

// Expands pattern n (1 to 26) with the current colours into pool 3; other n
// are recorded as the index and expand nothing.
void LoadPattern(INT n);
// Sets colours and pattern from a record's bytes the way fills do: pattern
// 1 to 254 switches the pattern on and loads it, anything else switches it off.
void ApplyFillPattern(BYTE fillColour, BYTE patternColour, BYTE pattern);
// The 32-pixel row `row` of pattern n (1 to 26), leftmost pixel in the top bit.
DWORD PatternRowBits(INT n, INT row);

// Stores count pixels at destination, the address of window pixel (x, y):
// solid colour, or the expanded pattern anchored to the window's origin.
void SpanWrite(INT x, INT y, BYTE* destination, BYTE colour, INT count);

void ResetClipRect();
void SetClipRect(INT window, INT x1, INT y1, INT x2, INT y2);
void GetClipRect(KernelRect* out);
// Puts back a drawing clip saved with GetClipRect, as it was.
void RestoreClipRect(const KernelRect& saved);
const KernelRect& ClipRect();
BOOL PointInClip(INT x, INT y);
BOOL PointInRectRecord(INT x, INT y, const KernelRect& rect);
