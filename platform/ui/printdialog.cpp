#include "platform/ui/printdialog.h"

#include <QFileDialog>

#include "platform/gdi/cprinterdc.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/uitext.h"

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_bSetupOnly(bPrintSetupOnly), m_output("Print.pdf"), m_pParentWnd(pParentWnd) {
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
}

CPrintDialog::~CPrintDialog() = default;

BOOL CPrintDialog::GetDefaults() {
  m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
  m_pd.nCopies = 1;
  return TRUE;
}

INT_PTR CPrintDialog::DoModal() {
  if (hmi::ui::Hooks().printDialog) return hmi::ui::Hooks().printDialog(*this);
  // Pages become a PDF file: the user's choice is where it goes.
  QString chosen = QFileDialog::getSaveFileName(m_pParentWnd ? m_pParentWnd->GetQWidget() : nullptr, QString(),
                                                hmi::ui::ToQt(m_output), "PDF (*.pdf)");
  if (chosen.isEmpty()) return IDCANCEL;
  m_output = hmi::ui::FromQt(chosen);
  return IDOK;
}

std::unique_ptr<CPrinterDC> CPrintDialog::CreatePrinterDC() const {
  auto dc = std::make_unique<CPrinterDC>();
  dc->SetOutputFile(m_output);
  return dc;
}
