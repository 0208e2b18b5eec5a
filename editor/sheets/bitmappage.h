// The "Bitmap" page of a bitmap part: its library bitmap group, the state
// shown, and the picture's statistics.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectBitmap : public CObjectPage {
public:
    CSetObjectBitmap();

    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nBitmapLib = 0;
    BYTE m_nBitmapGroup = 0;
    BYTE m_nState = 0;
    WORD m_nColor = 0;
};
