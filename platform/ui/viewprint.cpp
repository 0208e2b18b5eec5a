// A view's print job: the print dialog (or its defaults), then each page
// prepared by OnPrepareDC and drawn by OnPrint into the printer context,
// whose pages go to the chosen PDF file.
#include "platform/gdi/cprinterdc.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printinfo.h"
#include "platform/ui/view.h"

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CPrintDialog* dialog = pInfo->m_pPD;
  if (CDocument* doc = GetDocument(); doc && !doc->GetTitle().IsEmpty()) dialog->SetOutputFile(doc->GetTitle() + ".pdf");
  if (pInfo->m_bDirect) return dialog->GetDefaults();
  return dialog->DoModal() == IDOK;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  info.m_bDirect = hmi::ui::CurrentCommandId() == ID_FILE_PRINT_DIRECT;
  if (!OnPreparePrinting(&info)) return;
  std::unique_ptr<CPrinterDC> dc = info.m_pPD->CreatePrinterDC();
  OnBeginPrinting(dc.get(), &info);
  CString title = GetDocument() ? GetDocument()->GetTitle() : CString();
  bool failed = dc->StartDoc(title) == SP_ERROR;
  for (info.m_nCurPage = info.GetFromPage(); !failed && info.m_nCurPage <= info.GetToPage(); ++info.m_nCurPage) {
    OnPrepareDC(dc.get(), &info);
    if (!info.m_bContinuePrinting) break;
    if (dc->StartPage() == SP_ERROR) {
      failed = true;
      break;
    }
    info.m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    OnPrint(dc.get(), &info);
    failed = dc->EndPage() == SP_ERROR;
  }
  if (failed) dc->AbortDoc();
  else dc->EndDoc();
  OnEndPrinting(dc.get(), &info);
}
