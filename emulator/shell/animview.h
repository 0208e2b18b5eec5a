// The emulator's view: paints the off-screen bitmap of the panel screen, and
// turns mouse presses, moves and releases into touches for the kernel. The
// kernel thread never touches the window: each rendered rectangle is posted
// to the GUI thread as a repaint.
#pragma once

#include <memory>

#include "platform/ui/view.h"

namespace hmi::shell {

class CAnimDoc;

class CAnimView : public CView {
  DECLARE_DYNCREATE(CAnimView)

 public:
  CAnimView();
  ~CAnimView() override;
  CAnimDoc* GetAnimDoc() const;
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;

 private:
  std::shared_ptr<bool> m_alive;
};

}  // namespace hmi::shell
