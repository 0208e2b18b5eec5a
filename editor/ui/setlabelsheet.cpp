/*
 * Builds a property sheet around one member page, without the Apply button.
 */
#include "editor/ui/setlabelsheet.h"

CSetLabelSheet::CSetLabelSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_page);
}

CSetLabelSheet::~CSetLabelSheet() = default;
