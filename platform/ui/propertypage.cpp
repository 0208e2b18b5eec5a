/*
 * Gives a dialog what a sheet needs of a page: a caption for its tab, a window made on demand, a
 * modified flag behind the Apply button, and keys passed on.
 */
#include "platform/ui/propertypage.h"

#include "platform/ui/propertysheet.h"
#include "platform/ui/stringtable.h"

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

BOOL CPropertyPage::OnApply() {
  OnOK();
  // The sheet is not told here: its ApplyAll refreshes the Apply button once, after the last page.
  m_modified = false;
  return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged) {
  m_modified = bChanged;
  if (m_sheet) m_sheet->PageModified();
}

CString CPropertyPage::GetCaption() const {
  if (m_nIDCaption) return hmi::ui::FindString(m_nIDCaption);
  const hmi::ui::DlgTemplate* tmpl = hmi::ui::FindDialogTemplate(m_nIDTemplate);
  return tmpl ? CString(tmpl->caption) : CString();
}

BOOL CPropertyPage::CreatePage(QWidget* area) {
  if (!CreateFromTemplate(nullptr, area)) return FALSE;
  m_widget->show();
  InitDialog();
  return TRUE;
}

void CPropertyPage::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Enter and Escape belong to the sheet's buttons.
  if (m_sheet) m_sheet->OnKeyDown(nChar, nRepCnt, nFlags);
}
