// A view: the window that shows a document inside a frame. Commands reach the
// active view first, then its document.
#pragma once

#include "platform/ui/wnd.h"

class CDC;
class CDocument;
class CFrameWnd;
struct CCreateContext;

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) { Invalidate(TRUE); }
  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnPrepareDC(CDC* pDC) {}
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {}
  void OnPaint() override;

  // The widget the frame places (a scroll view wraps its window in scroll bars).
  virtual QWidget* OuterWidget() const { return m_widget; }
  // Makes the view's window in its frame and joins the context's document.
  virtual BOOL CreateView(CFrameWnd* pFrame, CCreateContext* pContext);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) override;
  void OnSetFocus(CWnd* pOldWnd) override;

 protected:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};
