/*
 * Wraps the label manager page in a modal sheet without an Apply button, and refuses to open where
 * the build profile has no label sheets.
 */
#include "editor/ui/labelmanagersheet.h"

#include "editor/model/buildprofile.h"

CLabelManagerSheet::CLabelManagerSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_page);
}

CLabelManagerSheet::~CLabelManagerSheet() = default;

INT_PTR CLabelManagerSheet::DoModal() {
    if (!hmi::Build().libraries.labelSheets) return IDCANCEL;
    return CPropertySheet::DoModal();
}
