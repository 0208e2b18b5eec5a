// The label editing sheet: one label editing page, run by the label manager's
// Modify.
#pragma once

#include "editor/ui/setlabelex.h"
#include "platform/ui/propertysheet.h"

class CSetLabelSheet : public CPropertySheet {
public:
    explicit CSetLabelSheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CSetLabelSheet() override;

    CSetLabelEx m_page;
};
