// The Label sheet: one label manager page, run modally by the view's
// Library > Label command and the text pages of the part property sheets.
#pragma once

#include "editor/ui/labelmanager.h"
#include "platform/ui/propertysheet.h"

class CLabelManagerSheet : public CPropertySheet {
public:
    explicit CLabelManagerSheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CLabelManagerSheet() override;

    // The older build keeps the labels of its projects but has no label
    // sheets: the sheet does not open there (IDCANCEL).
    INT_PTR DoModal() override;

    CLabelManager m_page;
};
