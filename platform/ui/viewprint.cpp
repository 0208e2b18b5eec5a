// A view's print job: the print dialog (or its defaults), then each page
// prepared by OnPrepareDC and drawn by OnPrint into the printer context,
// whose pages go to the chosen PDF file, or to the preview window. A PDF file
// that could not be written is reported; the file that was there stays.
#include "platform/gdi/cprinterdc.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printinfo.h"
#include "platform/ui/printpreview.h"
#include "platform/ui/view.h"
#include "platform/ui/winapp.h"

namespace {

// Prepares, starts, draws and ends each page of the job; false when the
// document or a page could not be written.
bool PrintPages(CView& view, CPrintInfo& info, CPrinterDC& dc) {
  CString title = view.GetDocument() ? view.GetDocument()->GetTitle() : CString();
  view.OnBeginPrinting(&dc, &info);
  bool failed = dc.StartDoc(title) == SP_ERROR;
  for (info.m_nCurPage = info.GetFromPage(); !failed && info.m_nCurPage <= info.GetToPage(); ++info.m_nCurPage) {
    view.OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting) break;
    if (dc.StartPage() == SP_ERROR) {
      failed = true;
      break;
    }
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    view.OnPrint(&dc, &info);
    failed = dc.EndPage() == SP_ERROR;
  }
  if (failed)
    dc.AbortDoc();
  else
    failed = dc.EndDoc() == SP_ERROR;
  view.OnEndPrinting(&dc, &info);
  return !failed;
}

}  // namespace

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CPrintDialog* dialog = pInfo->m_pPD;
  if (CDocument* doc = GetDocument(); doc && !doc->GetTitle().IsEmpty()) dialog->SetOutputFile(doc->GetTitle() + ".pdf");
  // What Print Setup chose holds for every later print.
  CString output;
  WORD copies = 1;
  const bool setUp = AfxGetApp() && AfxGetApp()->GetPrintSetup(output, copies);
  if (setUp) dialog->SetOutputFile(output);
  const bool asked = !pInfo->m_bDirect && !pInfo->m_bPreview;
  if (!asked && !dialog->GetDefaults()) return FALSE;
  if (setUp) dialog->m_pd.nCopies = copies;
  return !asked || dialog->DoModal() == IDOK;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  info.m_bDirect = hmi::ui::CurrentCommandId() == ID_FILE_PRINT_DIRECT;
  if (!OnPreparePrinting(&info)) return;
  std::unique_ptr<CPrinterDC> dc = info.m_pPD->CreatePrinterDC();
  if (!PrintPages(*this, info, *dc)) {
    CString text;
    text.Format("Cannot write the file %s.", LPCTSTR(dc->GetOutputFile()));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
}

void CView::OnFilePrintPreview() {
  CPrintInfo info;
  info.m_bPreview = TRUE;
  if (!OnPreparePrinting(&info)) return;
  std::unique_ptr<CPrinterDC> dc = info.m_pPD->CreatePrinterDC();
  dc->SetPreview(true);
  if (!PrintPages(*this, info, *dc)) return;
  m_printPreview.reset();
  m_printPreview = std::make_unique<CPrintPreview>(this, dc->GetPreviewPages(),
                                                   GetDocument() ? GetDocument()->GetShownTitle() : CString());
}
