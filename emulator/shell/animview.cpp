#include "emulator/shell/animview.h"

#include <mutex>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/shell/animdoc.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/guithread.h"

namespace hmi::shell {

IMPLEMENT_DYNCREATE(CAnimView, CView)

CAnimView::CAnimView() : m_alive(std::make_shared<bool>(true)) {}

CAnimView::~CAnimView() {
  *m_alive = false;
  if (CAnimDoc* doc = GetAnimDoc()) doc->Screen().SetPresenter({});
}

CAnimDoc* CAnimView::GetAnimDoc() const { return static_cast<CAnimDoc*>(m_pDocument); }

void CAnimView::OnInitialUpdate() {
  CAnimDoc* doc = GetAnimDoc();
  if (!doc) return;
  std::weak_ptr<bool> alive = m_alive;
  std::lock_guard lock(KernelLock());
  doc->Screen().SetPresenter([this, alive](const KernelRect& r) {
    hmi::ui::PostToGuiThread([this, alive, r] {
      const auto live = alive.lock();
      if (!live || !*live) return;
      const RECT area{r.nLeft, r.nTop, r.nRight, r.nBottom};
      InvalidateRect(&area, FALSE);
    });
  });
  doc->Screen().RedrawAll();
}

void CAnimView::OnDraw(CDC* pDC) {
  CAnimDoc* doc = GetAnimDoc();
  if (!doc || !pDC) return;
  std::lock_guard lock(doc->Screen().Lock());
  doc->Screen().Bitmap().Draw(*pDC, 0, 0);
}

void CAnimView::OnLButtonDown(UINT, CPoint point) {
  SetCapture();
  std::lock_guard lock(KernelLock());
  TouchDown(point.x, point.y);
}

void CAnimView::OnLButtonUp(UINT, CPoint point) {
  ReleaseCapture();
  std::lock_guard lock(KernelLock());
  TouchUp(point.x, point.y);
}

void CAnimView::OnMouseMove(UINT nFlags, CPoint point) {
  if (!(nFlags & MK_LBUTTON)) return;
  std::lock_guard lock(KernelLock());
  TouchMove(point.x, point.y);
}

void CAnimView::OnLButtonDblClk(UINT, CPoint point) {
  std::lock_guard lock(KernelLock());
  TouchDoubleClick(point.x, point.y);
}

}  // namespace hmi::shell
