/*
 * Starts the dialog at 8x8, with m_type and the checked button set together; a click then stores
 * the code that the caller reads.
 */
#include "fontmaker/fonttypedialog.h"

using namespace hmi::lettrix;

BEGIN_MESSAGE_MAP(CFontTypeDialog, CDialog)
  ON_BN_CLICKED(IDC_TYPE_8X8, On8x8)
  ON_BN_CLICKED(IDC_TYPE_8X16, On8x16)
  ON_BN_CLICKED(IDC_TYPE_16X24, On16x24)
END_MESSAGE_MAP()

CFontTypeDialog::CFontTypeDialog(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CFontTypeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_type = 0;
  CheckRadioButton(IDC_TYPE_8X8, IDC_TYPE_16X24, IDC_TYPE_8X8);
  return TRUE;
}
