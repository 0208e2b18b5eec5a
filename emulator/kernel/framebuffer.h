// The panel's screen: one 8-bit frame buffer of palette indices sized by the
// panel model, and the pixel addressing every drawing routine goes through.
// The geometry is set once by kernel init and stays fixed for the run.
#pragma once

#include "formats/systemparameters.h"

#include "emulator/kernel/kernelhost.h"
#include "platform/base/types.h"

inline constexpr INT kFrameBufferWidth = 640;
inline constexpr INT kFrameBufferHeight = 480;
inline constexpr BYTE kScreenBackground = 128;  // where no window lies

// Model code (system parameter word) and layout byte.
inline constexpr DWORD kParamPanelModel = hmi::sysparam::kPanelModel;
inline constexpr DWORD kParamPortrait = hmi::sysparam::kPortrait;

struct ScreenSize {
  INT nWidth = 0;
  INT nHeight = 0;
};

// Landscape size of a panel model; 0 x 0 for codes without a screen.
ScreenSize PanelModelScreenSize(INT model, bool portrait);

// Sizes the screen from the system parameters, selects the layout's frame
// buffer and fills the screen with the background colour.
void ScreenInit();
void SetScreenLongSide(INT v);
void SetScreenShortSide(INT v);
INT GetScreenWidth();
INT GetScreenHeight();
INT GetScreenHalfWidth();
INT GetScreenHalfHeight();
KernelRect GetScreenRect();

void SetFrameBuffer(BYTE* buffer);
BYTE* GetFrameBuffer();
// The frame buffer the emulator view shows for a layout.
BYTE* LayoutFrameBuffer(bool portrait);
bool IsPortraitLayout();

// No bounds check: callers clip first.
BYTE* ScreenPixelAddress(INT x, INT y);

// Where a window's pixels live: its buffer and row stride, or the screen.
struct PixelSurface {
  BYTE* pbBase = nullptr;
  INT nStride = 0;
};
// Window -1, a window without its own buffer, or show-window mode: the screen.
PixelSurface WindowSurface(INT window);
BYTE* WindowPixelAddress(INT window, INT x, INT y);

// Copies n bytes (the areas may overlap) and returns n; image fields are read
// through it so they need no alignment.
INT CopyBytes(void* destination, const void* source, INT n);
