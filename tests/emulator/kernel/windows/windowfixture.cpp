/*
 * Brings up the kernel on a freshly written image, with a simple drawing and recording handler in
 * place of one object type. SetUp resets the kernel and installs the hooks, then Start or Load
 * writes the image and initialises from it, so the hooks must be set before either runs. The
 * remaining helpers build image records, open popups and read back pixels and the window list.
 */
#include "tests/emulator/kernel/windows/windowfixture.h"

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/raster.h"
#include "platform/base/bytes.h"

// Static because the handler and the hooks are plain function pointers and cannot reach a fixture
// object. They outlive a test, so SetUp clears them.
std::vector<ObjectCall> WindowFixture::calls;
std::vector<std::pair<INT, INT>> WindowFixture::raised;

namespace {

constexpr INT kStandInType = 8;
constexpr INT kColourByte = 14;

INT StandInHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM) {
  WindowFixture::calls.push_back({window, index, event});
  if (event != OE_REDRAW && event != OE_WINDOW_LOAD) return 1;
  KernelRect rect;
  if (!GetObjectRect(object, &rect)) return 1;
  const INT target = DrawTargetWindow(window, FALSE);
  // Only a load sets the clip here; a redraw paints within the clip already in force.
  if (event == OE_WINDOW_LOAD) SetClipRect(target, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
  const BYTE colour = BYTE(ObjectImageValue(object, kColourByte));
  // Right and bottom edges are inclusive: a rectangle from 10 to 29 is 20 pixels wide.
  for (INT y = rect.nTop; y <= rect.nBottom; ++y)
    DrawHorizontalSpan(target, rect.nLeft, y, rect.nRight - rect.nLeft + 1, colour);
  return 1;
}

}  // namespace

void WindowFixture::SetUp() {
  calls.clear();
  raised.clear();
  ResetKernel(host, link);
  g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) { raised.emplace_back(code, param); };
  // The stand-in replaces the real set-bit object once KernelInit has filled the tables.
  g_stKernelServices.pfnInitObjectHandlerTable = [] {
    InitObjectHandlerTable();
    ObjectHandlerTable[kStandInType] = StandInHandler;
    ObjectOpenInitTable[kStandInType] = nullptr;
  };
  // Covers the time before the hook above has run.
  ObjectHandlerTable[kStandInType] = StandInHandler;
}

void WindowFixture::TearDown() { StopKernel(); }

ObjectFileBuilder WindowFixture::Project() {
  ObjectFileBuilder b;
  b.SetParam16(22, 3);   // 320 x 240
  b.SetParam16(8, 10);   // base window
  b.SetParam8(51, 6);    // popup slots
  return b;
}

std::vector<BYTE> WindowFixture::Attributes(INT x, INT y, BYTE frameStyle, BYTE frameColour, BYTE back,
                                            BYTE pattern, BYTE patternColour, BYTE style) {
  // Positions are stored low byte first: 300 becomes 0x2C, 0x01.
  return {BYTE(x), BYTE(x >> 8), BYTE(y), BYTE(y >> 8), frameStyle, frameColour, back, pattern, patternColour, style};
}

std::vector<BYTE> WindowFixture::StandIn(WORD l, WORD t, WORD r, WORD b, BYTE colour) {
  std::vector<BYTE> body = RectBody(22, l, t, r, b);
  // The same offset the handler reads its colour from.
  body[kColourByte] = colour;
  return body;
}

void WindowFixture::Start(const ObjectFileBuilder& builder) {
  // A failed assertion leaves only this function, not the calling test.
  ASSERT_TRUE(builder.Write("flash.rom", false));
  KernelInit();
  KernelStart();
}

void WindowFixture::Load(const ObjectFileBuilder& builder) {
  ASSERT_TRUE(builder.Write("flash.rom", false));
  KernelInit();
  ASSERT_TRUE(ParseImageContents());
}

bool WindowFixture::OpenPopup(INT n, INT parent, INT kind) {
  const INT pool = AllocWindowPoolSlot();
  if (!pool || !OpenWindow(parent, n, pool)) return false;
  SetWindowPool(n, pool);
  if (!AllocWindowBuffer(n, pool, FALSE)) return false;
  SetWindowKind(n, kind);
  SetWindowShowState(n, 0);
  LoadWindowObjects(n, FALSE);
  return AddOpenWindow(n, pool, 0);
}

BYTE WindowFixture::Screen(INT x, INT y) { return *ScreenPixelAddress(x, y); }

BYTE WindowFixture::WindowPixel(INT n, INT x, INT y) {
  INT width = 0;
  BYTE* pixels = GetWindowPixels(n, &width);
  // Gives 0 for a window without pixels, which can't be told from colour 0.
  return pixels ? pixels[y * width + x] : 0;
}

std::vector<INT> WindowFixture::OpenList() {
  std::vector<INT> windows(64);
  // Cut to the number of windows returned, at most 64.
  windows.resize(size_t(GetOpenWindows(windows.data(), 64)));
  return windows;
}
