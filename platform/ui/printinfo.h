// One print job of a view: the dialog's choice, the page being printed and
// where on it to draw. The view's printing virtuals get it.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/printdialog.h"

class CPrintInfo {
 public:
  CPrintInfo() : m_pPD(new CPrintDialog(FALSE)) {}
  ~CPrintInfo() { delete m_pPD; }
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = WORD(nMinPage); }
  void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = WORD(nMaxPage); }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  UINT GetFromPage() const { return UINT(m_pPD->GetFromPage()); }
  UINT GetToPage() const { return UINT(m_pPD->GetToPage()); }

  CPrintDialog* m_pPD;
  BOOL m_bDirect = FALSE;   // print without the dialog
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;  // OnPrepareDC clears it to end the job early
  UINT m_nCurPage = 1;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;  // the page's printable area, for OnPrint
  CString m_strPageDesc;
};
