// The "General" page of a recipe transfer part: the word address of the
// recipe data, the number of words and the direction of the transfer.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectRecipe : public CSingleAddressPage {
public:
    CSetObjectRecipe();

    static constexpr int kMaxWords = 32767;

    WORD m_nDirection = 0;  // 0 "Download", 1 "Save"
    int m_nWords = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDirection();
    DECLARE_MESSAGE_MAP()
};
