/*
 * Shows the panel screen in a window by way of an off-screen 8-bit bitmap that the screen road
 * holds. An update runs Render and then Draw, which only works out a client rectangle and posts an
 * invalidation; the copy itself happens later in OnDraw. Both Create and OnDraw take the road's
 * lock around their work on the bitmap. SetScreenRoad has to be called before Create, which
 * returns FALSE without a road.
 */
#include "emulator/shell/osbview.h"

#include <QImage>
#include <mutex>

#include "emulator/shell/screenroad.h"
#include "emulator/shell/viewlayout.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/guithread.h"
#include "platform/ui/paintdc.h"

namespace hmi::shell {

IMPLEMENT_DYNAMIC(COSBView, CView)

BOOL CBezelBitmap::LoadFromFile(LPCTSTR fileName) {
  DeleteObject();
  QImage image;
  if (!fileName || !image.load(QString::fromLocal8Bit(fileName)) || image.isNull()) return FALSE;
  return CreateFromImage(image);
}

COSBView::COSBView() : m_alive(std::make_shared<bool>(true)) {}

COSBView::~COSBView() { *m_alive = false; }

BOOL COSBView::Create(const CDIB& background) {
  auto palette = std::make_unique<CDIBPalette>();
  if (!palette->Create(background)) {
    m_palette.reset();
    return FALSE;
  }
  m_palette = std::move(palette);
  if (!m_road) return FALSE;
  if (!m_road->Create(background.GetWidth(), background.GetHeight(), 0)) return FALSE;
  // OnDraw reads the same bitmap under this lock, so a paint sees the colour table either before
  // or after the change.
  std::lock_guard lock(m_road->Lock());
  return m_road->Bitmap().MapColors(m_palette.get());
}

CRect COSBView::TargetArea(const KernelRect& rect) const {
  const CPoint origin = PanelOrigin(m_placement.bBezel, m_placement.nScreenClass, m_placement.ptBezel);
  return CRect(rect.nLeft + origin.x, rect.nTop + origin.y, rect.nRight + origin.x, rect.nBottom + origin.y);
}

void COSBView::Draw(const KernelRect* rect) {
  if (!m_road) return;
  const CDIB& bitmap = m_road->Bitmap();
  KernelRect area = rect ? *rect : KernelRect{0, 0, bitmap.GetWidth(), bitmap.GetHeight()};
  // Clips to the bitmap: on a 640 wide screen, -5 to 700 becomes 0 to 640. An area wholly outside
  // ends up with its right edge at or before its left and is dropped below.
  area = {std::max(area.nLeft, 0), std::max(area.nTop, 0), std::min(area.nRight, bitmap.GetWidth()),
          std::min(area.nBottom, bitmap.GetHeight())};
  if (area.nRight <= area.nLeft || area.nBottom <= area.nTop) return;
  const CRect target = TargetArea(area);
  // The posted call may run after the view is destroyed, so it holds only a weak reference and
  // tests it before touching any member.
  std::weak_ptr<bool> alive = m_alive;
  hmi::ui::PostToGuiThread([this, alive, target] {
    const auto live = alive.lock();
    if (!live || !*live || !IsWindow()) return;
    InvalidateRect(&target, FALSE);
  });
}

void COSBView::AddDirtyRect(const KernelRect& rect) {
  if (m_road) m_road->AddDirtyRect(rect);
}

BOOL COSBView::DrawDirtyRects() {
  if (m_road) m_road->DrawDirtyRects();
  return FALSE;
}

void COSBView::ClearDirtyRects() {
  if (m_road) m_road->ClearDirtyRects();
}

void COSBView::OnUpdate(CView*, LPARAM, CObject*) {
  Render(nullptr);
  Draw(nullptr);
}

void COSBView::OnDraw(CDC* pDC) {
  if (!pDC || !m_road) return;
  if (m_placement.bBezel && m_bezel.GetSafeHandle()) {
    // The bezel around the screen; the screen area is the bitmap's.
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* old = memory.SelectObject(&m_bezel);
    BITMAP info{};
    m_bezel.GetBitmap(&info);
    pDC->BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The old bitmap goes back first: m_bezel must not stay selected in a DC, or it could not be
    // selected into the next one.
    memory.SelectObject(old);
  }
  CPalette* oldPalette = m_palette ? pDC->SelectPalette(m_palette.get(), FALSE) : nullptr;
  if (m_palette) pDC->RealizePalette();
  const CPoint origin = PanelOrigin(m_placement.bBezel, m_placement.nScreenClass, m_placement.ptBezel);
  {
    std::lock_guard lock(m_road->Lock());
    m_road->Bitmap().Draw(*pDC, origin.x, origin.y);
  }
  if (oldPalette) pDC->SelectPalette(oldPalette, FALSE);
}

BOOL COSBView::OnQueryNewPalette() {
  if (!m_palette || !IsWindow()) return FALSE;
  CClientDC dc(this);
  CPalette* old = dc.SelectPalette(m_palette.get(), FALSE);
  const UINT changed = dc.RealizePalette();
  if (old) dc.SelectPalette(old, FALSE);
  if (changed) Invalidate(FALSE);
  return changed ? TRUE : FALSE;
}

void COSBView::OnPaletteChanged(CWnd* pFocusWnd) {
  // Realizing in answer to the view's own change would raise the message again, so that case is
  // skipped.
  if (pFocusWnd != this) OnQueryNewPalette();
}

}  // namespace hmi::shell
