// The panel screen's road to the window. The kernel draws into its frame
// buffer and reports dirty rectangles; UpdateScreen copies each one (palette
// indices, no colour conversion) into the off-screen bitmap and hands it to
// the presenter, which repaints that area of the window on the GUI thread.
// Kernel-side calls run under the kernel lock; the window reads the
// off-screen bitmap under the road's own lock.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "emulator/kernel/kernelhost.h"
#include "emulator/shell/panelbitmap.h"

namespace hmi::shell {

class CSpriteList;

class ScreenRoad {
 public:
  using Presenter = std::function<void(const KernelRect&)>;

  // Sizes the off-screen bitmap as the panel screen with the model's palette.
  BOOL Create(INT width, INT height, WORD model);
  void SetPresenter(Presenter presenter) { m_present = std::move(presenter); }
  // The document's sprites: the screen is copied once per sprite. Without a
  // list (the road on its own) it is copied once.
  void SetSpriteList(const CSpriteList* sprites) { m_sprites = sprites; }

  // Newest first; a rectangle that intersects the newest entry merges into it.
  void AddDirtyRect(const KernelRect& rect);
  // Renders every dirty rectangle, then presents and frees them.
  void DrawDirtyRects();
  void ClearDirtyRects() { m_dirty.clear(); }
  const std::deque<KernelRect>& DirtyRects() const { return m_dirty; }
  // The kernel's update: nothing while the screen is blank (backlight off).
  void UpdateScreen();
  // Everything again (the backlight came on or went off).
  void RedrawAll();
  // Copies the frame buffer's rows inside `rect` (whole screen when null)
  // into the off-screen bitmap; a blank screen fills it with index 128.
  void Render(const KernelRect* rect);

  // The off-screen bitmap, for the window's paint; hold Lock() while reading.
  std::mutex& Lock() { return m_bitmapLock; }
  const CDIB& Bitmap() const { return m_bitmap; }
  CDIB& Bitmap() { return m_bitmap; }

 private:
  CDIB m_bitmap;
  std::mutex m_bitmapLock;
  std::deque<KernelRect> m_dirty;
  Presenter m_present;
  const CSpriteList* m_sprites = nullptr;
};

// True when the rectangles share at least one pixel (touching edges do not).
bool RectsIntersect(const KernelRect& a, const KernelRect& b);

}  // namespace hmi::shell
