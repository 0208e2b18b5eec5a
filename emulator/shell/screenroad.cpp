/*
 * Moves changed areas of the kernel's frame buffer to the window through an off-screen bitmap.
 * AddDirtyRect queues areas, UpdateScreen drains the queue through DrawDirtyRects, and RedrawAll
 * bypasses it. Render does the copying and holds the bitmap lock only meanwhile, so the presenter
 * is called after that lock is released.
 */
#include "emulator/shell/screenroad.h"

#include <algorithm>
#include <cstring>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/shell/sprite.h"

namespace hmi::shell {

bool RectsIntersect(const KernelRect& a, const KernelRect& b) {
  return std::max(a.nLeft, b.nLeft) < std::min(a.nRight, b.nRight) &&
         std::max(a.nTop, b.nTop) < std::min(a.nBottom, b.nBottom);
}

BOOL ScreenRoad::Create(INT width, INT height, WORD model) {
  std::lock_guard lock(m_bitmapLock);
  return m_bitmap.Create(width, height, model);
}

// Only the newest entry is tested, so a merged rectangle may overlap older ones. {0,0,10,10} and
// {5,5,20,8} become {0,0,20,10}.
void ScreenRoad::AddDirtyRect(const KernelRect& rect) {
  if (!m_dirty.empty() && RectsIntersect(m_dirty.front(), rect)) {
    KernelRect& head = m_dirty.front();
    head = {std::min(head.nLeft, rect.nLeft), std::min(head.nTop, rect.nTop), std::max(head.nRight, rect.nRight),
            std::max(head.nBottom, rect.nBottom)};
    return;
  }
  m_dirty.push_front(rect);
}

void ScreenRoad::DrawDirtyRects() {
  for (const KernelRect& r : m_dirty) Render(&r);
  while (!m_dirty.empty()) {
    const KernelRect r = m_dirty.front();
    m_dirty.pop_front();
    if (m_present) m_present(r);
  }
}

// While the screen is blank the queue is kept, not dropped.
void ScreenRoad::UpdateScreen() {
  if (IsBacklightOff()) return;
  DrawDirtyRects();
}

void ScreenRoad::RedrawAll() {
  Render(nullptr);
  if (m_present) m_present({0, 0, m_bitmap.GetWidth(), m_bitmap.GetHeight()});
}

// Takes the non-recursive bitmap lock itself, so a caller must not already hold Lock().
void ScreenRoad::Render(const KernelRect* rect) {
  std::lock_guard lock(m_bitmapLock);
  if (IsBacklightOff()) {
    m_bitmap.Fill(0x80);
    return;
  }
  const INT width = std::min(m_bitmap.GetWidth(), GetScreenWidth());
  const INT height = std::min(m_bitmap.GetHeight(), GetScreenHeight());
  KernelRect r{0, 0, width, height};
  if (rect) {
    r = {std::max(r.nLeft, rect->nLeft), std::max(r.nTop, rect->nTop), std::min(r.nRight, rect->nRight),
         std::min(r.nBottom, rect->nBottom)};
  }
  // A rectangle wholly outside the screen ends here; its negative width would become a huge size_t
  // in memcpy.
  if (r.nRight <= r.nLeft || r.nBottom <= r.nTop || !GetFrameBuffer()) return;
  // An empty sprite list gives zero passes and copies nothing.
  const INT passes = m_sprites ? INT(m_sprites->GetCount()) : 1;
  for (INT pass = 0; pass < passes; ++pass) {
    // Rows top to bottom - 1: the dirty rectangle's bottom edge is exclusive.
    for (INT y = r.nTop; y < r.nBottom; ++y)
      std::memcpy(m_bitmap.PixelAddress(r.nLeft, y), ScreenPixelAddress(r.nLeft, y), size_t(r.nRight - r.nLeft));
  }
}

}  // namespace hmi::shell
