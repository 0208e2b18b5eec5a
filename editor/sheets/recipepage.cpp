/*
 * Edits a recipe transfer's direction and word count on top of the single word address handled by
 * the base class; the values reach the part through the members bound in the constructor.
 */
#include "editor/sheets/recipepage.h"

#include "editor/model/partobject.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectRecipe, CSingleAddressPage)
ON_CBN_SELCHANGE(IDC_RECIPE_DIRECTION, OnDirection)
END_MESSAGE_MAP()

CSetObjectRecipe::CSetObjectRecipe()
    : CSingleAddressPage(IDD_OBJ_RECIPE, IDC_RECIPE_AUX, IDC_RECIPE_DESCRIPTION, CAddressBlock::kWordKind) {
    Bind(m_nDirection, &CPartObject::m_style);
    Bind(m_nWords, &CPartObject::m_paramA);
}

void CSetObjectRecipe::DoDataExchange(CDataExchange* pDX) {
    CSingleAddressPage::DoDataExchange(pDX);
    // A count of 0 is accepted; the upper limit is 32767.
    ExchangeInt(pDX, IDC_RECIPE_WORDS, m_nWords, 0, kMaxWords);
}

BOOL CSetObjectRecipe::OnInitDialog() {
    CSingleAddressPage::OnInitDialog();
    // The index that FillCombo answers is kept, so the member matches the list's selection.
    m_nDirection = WORD(FillCombo(IDC_RECIPE_DIRECTION, {"Download", "Save"}, m_nDirection));
    UpdateData(FALSE);
    return TRUE;
}

void CSetObjectRecipe::OnDirection() { TakeSelection(IDC_RECIPE_DIRECTION, m_nDirection); }
