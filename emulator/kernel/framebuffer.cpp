/*
 * Keeps the screen geometry and the two static pixel buffers, one per layout, and turns window or
 * screen coordinates into byte addresses. ScreenInit has to run after the system parameters are
 * loaded, since it takes model and layout from them; until then the size is zero and the frame
 * pointer null. Window addressing asks a kernel service for the window's own pixels first and
 * falls back to the screen.
 */
#include "emulator/kernel/framebuffer.h"

#include <cstring>

#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"

namespace {

// 640 x 480 bytes also hold the portrait 480 x 640, the largest size any model returns.
BYTE g_abLandscapeBuffer[kFrameBufferWidth * kFrameBufferHeight];
BYTE g_abPortraitBuffer[kFrameBufferWidth * kFrameBufferHeight];

struct Geometry {
  INT nWidth = 0;
  INT nHeight = 0;
  INT nHalfWidth = 0;
  INT nHalfHeight = 0;
  BYTE* pbFrame = nullptr;
};
Geometry g_stScreen;

}  // namespace

ScreenSize PanelModelScreenSize(INT model, bool portrait) {
  switch (model) {
    // Models 7 and 8 are the large panels the compiler and the print window
    // lay out at 640 x 480; a screen of 0 x 0 would show nothing of them.
    case 0: case 1: case 2: case 7: case 8:
      return portrait ? ScreenSize{480, 640} : ScreenSize{640, 480};
    case 3: case 4: case 5:
      return portrait ? ScreenSize{240, 320} : ScreenSize{320, 240};
    case 6:
      return portrait ? ScreenSize{236, 320} : ScreenSize{320, 234};
    case 9:
      return portrait ? ScreenSize{272, 480} : ScreenSize{480, 272};
    default:
      return {};
  }
}

bool IsPortraitLayout() {
  return SystemParameterByte(kParamPortrait) == 1;
}

BYTE* LayoutFrameBuffer(bool portrait) {
  return portrait ? g_abPortraitBuffer : g_abLandscapeBuffer;
}

void ScreenInit() {
  const INT model = SystemParameterByte(kParamPanelModel) | (SystemParameterByte(kParamPanelModel + 1) << 8);
  const bool portrait = IsPortraitLayout();
  const ScreenSize size = PanelModelScreenSize(model, portrait);
  // Cleared before the size is checked, so an unknown model leaves no geometry or frame pointer
  // from an earlier call.
  g_stScreen = {};
  if (size.nWidth == 0) return;
  g_stScreen.nWidth = size.nWidth;
  g_stScreen.nHeight = size.nHeight;
  g_stScreen.nHalfWidth = size.nWidth / 2;
  g_stScreen.nHalfHeight = size.nHeight / 2;
  g_stScreen.pbFrame = LayoutFrameBuffer(portrait);
  std::memset(g_stScreen.pbFrame, kScreenBackground, size_t(size.nWidth) * size_t(size.nHeight));
}

// The long side is the height in portrait and the width in landscape. The width doubles as the row
// stride, so changing it moves the address of every pixel below row 0; pixels already drawn are
// not rearranged.
void SetScreenLongSide(INT v) {
  if (IsPortraitLayout()) {
    g_stScreen.nHeight = v;
    g_stScreen.nHalfHeight = v / 2;
  } else {
    g_stScreen.nWidth = v;
    g_stScreen.nHalfWidth = v / 2;
  }
}

void SetScreenShortSide(INT v) {
  if (IsPortraitLayout()) {
    g_stScreen.nWidth = v;
    g_stScreen.nHalfWidth = v / 2;
  } else {
    g_stScreen.nHeight = v;
    g_stScreen.nHalfHeight = v / 2;
  }
}

INT GetScreenWidth() { return g_stScreen.nWidth; }
INT GetScreenHeight() { return g_stScreen.nHeight; }
INT GetScreenHalfWidth() { return g_stScreen.nHalfWidth; }
INT GetScreenHalfHeight() { return g_stScreen.nHalfHeight; }

// Right and bottom are inclusive: 640 x 480 gives 639 and 479, and a screen without size gives -1
// for both.
KernelRect GetScreenRect() {
  return {0, 0, g_stScreen.nWidth - 1, g_stScreen.nHeight - 1};
}

void SetFrameBuffer(BYTE* buffer) { g_stScreen.pbFrame = buffer; }
BYTE* GetFrameBuffer() { return g_stScreen.pbFrame; }

// One byte per pixel, rows packed without padding: on a 320-wide screen, x 5 and y 2 lie at offset
// 645.
BYTE* ScreenPixelAddress(INT x, INT y) {
  return g_stScreen.pbFrame + LONGLONG(y) * g_stScreen.nWidth + x;
}

PixelSurface WindowSurface(INT window) {
  if (window != -1 && g_stKernelServices.pfnGetWindowPixels) {
    INT width = 0;
    if (BYTE* pixels = g_stKernelServices.pfnGetWindowPixels(window, &width)) return {pixels, width};
  }
  return {g_stScreen.pbFrame, g_stScreen.nWidth};
}

// The stride comes with the surface, because a window's buffer can have another row width than the
// screen.
BYTE* WindowPixelAddress(INT window, INT x, INT y) {
  const PixelSurface surface = WindowSurface(window);
  return surface.pbBase + LONGLONG(y) * surface.nStride + x;
}

// A zero or negative n copies nothing but is still returned unchanged.
INT CopyBytes(void* destination, const void* source, INT n) {
  if (n > 0) std::memmove(destination, source, size_t(n));
  return n;
}
