#include "platform/ui/printdialog.h"

#include "platform/gdi/cprinterdc.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/uihooks.h"

namespace {
constexpr char kPdfExtension[] = "pdf";
}  // namespace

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
  hmi::ui::ModalScope modal;
  if (hmi::ui::Hooks().printDialog) {
    // The script names the file as a user types it into the save dialog:
    // settled the same way, and a No to the question lets it name another.
    // Print Setup only names the file that later prints ask about.
    for (;;) {
      const int answer = hmi::ui::Hooks().printDialog(*this);
      if (answer != IDOK || hmi::ui::SettleSaveName(m_output, kPdfExtension, !m_bSetupOnly)) return answer;
    }
  }
  // Pages become a PDF file: the user's choice is where it goes, asked for
  // as every other file written is.
  CFileDialog dialog(FALSE, kPdfExtension, m_output, OFN_HIDEREADONLY | (m_bSetupOnly ? 0 : OFN_OVERWRITEPROMPT),
                     "PDF (*.pdf)|*.pdf||", m_pParentWnd);
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  m_output = dialog.GetPathName();
  return IDOK;
}

std::unique_ptr<CPrinterDC> CPrintDialog::CreatePrinterDC() const {
  auto dc = std::make_unique<CPrinterDC>();
  dc->SetOutputFile(m_output);
  return dc;
}
