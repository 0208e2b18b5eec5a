#include "editor/sheets/recipepage.h"

#include "editor/model/partobject.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectRecipe, CObjectPage)
ON_CBN_SELCHANGE(IDC_RECIPE_DEVICE, OnDevice)
ON_BN_CLICKED(IDC_RECIPE_AUX, OnAux)
ON_BN_CLICKED(IDC_RECIPE_TAG, OnTag)
ON_CBN_SELCHANGE(IDC_RECIPE_DIRECTION, OnDirection)
END_MESSAGE_MAP()

CSetObjectRecipe::CSetObjectRecipe()
    : CObjectPage(IDD_OBJ_RECIPE),
      m_address(*this, CAddressBlock::At(IDC_RECIPE_AUX),
                {m_bAux, m_nDevice, m_bTag, m_strTag, m_strAddress, m_nMaxChars}, m_nPLCType, m_nAuxPLCType) {}

void CSetObjectRecipe::Load(CPartObject& part, const PageContext& context) {
    m_nPLCType = context.plcType;
    m_nAuxPLCType = context.auxPlcType;
    m_address.Load(part, 0);
    m_nDirection = part.m_style;
    m_strDescription = part.m_description;
    m_nWords = part.m_paramA;
}

void CSetObjectRecipe::Store(CPartObject& part, const PageContext&) const {
    m_address.Store(part, 0);
    part.m_style = m_nDirection;
    part.m_description = m_strDescription;
    part.m_paramA = WORD(m_nWords);
}

void CSetObjectRecipe::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RECIPE_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_RECIPE_ADDRESS, m_strAddress);
    DDV_MaxChars(pDX, m_strAddress, m_nMaxChars);
    ExchangeInt(pDX, IDC_RECIPE_WORDS, m_nWords, 0, kMaxWords);
}

BOOL CSetObjectRecipe::OnInitDialog() {
    CObjectPage::OnInitDialog();
    m_address.Build(CAddressBlock::kWordKind);
    m_nDirection = WORD(FillCombo(IDC_RECIPE_DIRECTION, {"Download", "Save"}, m_nDirection));
    UpdateData(FALSE);
    return TRUE;
}

void CSetObjectRecipe::OnDirection() { TakeSelection(IDC_RECIPE_DIRECTION, m_nDirection); }
