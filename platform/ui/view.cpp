/*
 * Joins a window to its document and frame: CreateView registers it with both, commands it leaves
 * unhandled go on to the document, and gaining focus makes it the frame's active view.
 */
#include "platform/ui/view.h"

#include "platform/ui/document.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/printinfo.h"
#include "platform/ui/printpreview.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

// Leaves the frame and the document, so neither keeps a pointer to a destroyed view.
CView::~CView() {
  m_printPreview.reset();
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::CreateView(CFrameWnd* pFrame, CCreateContext* pContext) {
  RECT rect{0, 0, 100, 100};
  if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pFrame, 0xE900, pContext)) return FALSE;
  if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
  pFrame->PlaceView(this);
  return TRUE;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pResult)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pResult);
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
  // With the last page at 0xFFFF only page 1 is printed; with a last page of 5, printing
  // continues.
  if (pInfo) pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnSetFocus(CWnd*) {
  if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this);
}
