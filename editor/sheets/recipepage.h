// The "General" page of a recipe transfer part: the word address of the
// recipe data, the number of words and the direction of the transfer.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectRecipe : public CObjectPage {
public:
    CSetObjectRecipe();

    static constexpr int kMaxWords = 32767;

    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    WORD m_nPLCType = 0;
    SHORT m_nAuxPLCType = 0;
    BYTE m_nDevice = 0;
    BYTE m_bAux = 0;
    int m_bTag = 0;
    CString m_strTag;
    WORD m_nDirection = 0;  // 0 "Download", 1 "Save"
    int m_nMaxChars = CAddressBlock::kTagAddressChars;
    CString m_strDescription;
    CString m_strAddress = "0";
    int m_nWords = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDevice() { m_address.DeviceChosen(); }
    void OnAux() { m_address.AuxClicked(); }
    void OnTag() { m_address.TagClicked(); }
    void OnDirection();
    DECLARE_MESSAGE_MAP()

private:
    CAddressBlock m_address;
};
