// A view: the window that shows a document inside a frame. Commands reach the
// active view first, then its document.
#pragma once

#include <memory>

#include "platform/ui/wnd.h"

class CDC;
class CPrintPreview;
class CDocument;
class CFrameWnd;
class CPrintInfo;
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
  // Before each paint, and before each printed page (pInfo set): a view
  // that never sets a last page prints one page.
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {}
  void OnPaint() override;

  // The widget the frame places (a scroll view wraps its window in scroll bars).
  virtual QWidget* OuterWidget() const { return m_widget; }
  // Makes the view's window in its frame and joins the context's document.
  virtual BOOL CreateView(CFrameWnd* pFrame, CCreateContext* pContext);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) override;
  void OnSetFocus(CWnd* pOldWnd) override;

  // Printing: OnPreparePrinting sets the page range and asks
  // DoPreparePrinting, which runs the print dialog (no dialog for the
  // direct command); each page is then drawn by OnPrint (by default OnDraw).
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo) { OnDraw(pDC); }
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  // The handler of ID_FILE_PRINT and ID_FILE_PRINT_DIRECT, which a view's
  // message map names.
  void OnFilePrint();
  // The handler of ID_FILE_PRINT_PREVIEW: the job's pages (no dialog, the
  // page range the view sets) shown in a preview window.
  void OnFilePrintPreview();
  // The preview window of the last preview (nullptr before the first).
  CPrintPreview* GetPrintPreview() const { return m_printPreview.get(); }

 protected:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;

 private:
  std::unique_ptr<CPrintPreview> m_printPreview;
};
