#include "editor/ui/labelmanagersheet.h"

CLabelManagerSheet::CLabelManagerSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_page);
}

CLabelManagerSheet::~CLabelManagerSheet() = default;
