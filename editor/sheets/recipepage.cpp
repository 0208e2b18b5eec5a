#include "editor/sheets/recipepage.h"

#include "editor/model/partobject.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectRecipe, CSingleAddressPage)
ON_CBN_SELCHANGE(IDC_RECIPE_DEVICE, OnDevice)
ON_BN_CLICKED(IDC_RECIPE_AUX, OnAux)
ON_BN_CLICKED(IDC_RECIPE_TAG, OnTag)
ON_CBN_SELCHANGE(IDC_RECIPE_DIRECTION, OnDirection)
END_MESSAGE_MAP()

CSetObjectRecipe::CSetObjectRecipe()
    : CSingleAddressPage(IDD_OBJ_RECIPE, IDC_RECIPE_AUX, IDC_RECIPE_DESCRIPTION, CAddressBlock::kWordKind) {}

void CSetObjectRecipe::Load(CPartObject& part, const PageContext& context) {
    CSingleAddressPage::Load(part, context);
    m_nDirection = part.m_style;
    m_nWords = part.m_paramA;
}

void CSetObjectRecipe::Store(CPartObject& part, const PageContext& context) const {
    CSingleAddressPage::Store(part, context);
    part.m_style = m_nDirection;
    part.m_paramA = WORD(m_nWords);
}

void CSetObjectRecipe::DoDataExchange(CDataExchange* pDX) {
    CSingleAddressPage::DoDataExchange(pDX);
    ExchangeInt(pDX, IDC_RECIPE_WORDS, m_nWords, 0, kMaxWords);
}

BOOL CSetObjectRecipe::OnInitDialog() {
    CSingleAddressPage::OnInitDialog();
    m_nDirection = WORD(FillCombo(IDC_RECIPE_DIRECTION, {"Download", "Save"}, m_nDirection));
    UpdateData(FALSE);
    return TRUE;
}

void CSetObjectRecipe::OnDirection() { TakeSelection(IDC_RECIPE_DIRECTION, m_nDirection); }
