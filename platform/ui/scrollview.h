// A view larger than its window: scroll bars beside the window move the
// viewport origin that OnPrepareDC gives the drawing context.
#pragma once

#include "platform/base/geometry.h"
#include "platform/gdi/gdidefs.h"
#include "platform/ui/view.h"

class QScrollBar;


class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)

 public:
  static const SIZE sizeDefault;

  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  CPoint GetScrollPosition() const { return m_position; }
  void ScrollToPosition(POINT pt);
  CSize GetTotalSize() const { return m_total; }
  // Printed pages start at the document's origin, not the scrolled one.
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  QWidget* OuterWidget() const override { return m_outer; }
  BOOL CreateView(CFrameWnd* pFrame, CCreateContext* pContext) override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  void UpdateBars();
  QWidget* m_outer = nullptr;
  QScrollBar* m_hbar = nullptr;
  QScrollBar* m_vbar = nullptr;
  CSize m_total;
  CSize m_page;
  CSize m_line;
  CPoint m_position;
};
