// The "Shape" page: the library shape and bitmap group of a part, with a
// preview per state.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectShape : public CObjectPage {
public:
    CSetObjectShape();

    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nType = 13;
    BYTE m_nShapeLib = 0;
    BYTE m_nShapeNo = 0;
    BYTE m_nBitmapLib = 0;
    BYTE m_nBitmapGroup = 0;
    BYTE m_nStates = 32;
    BYTE m_nState = 0;
    WORD m_nFillColor = 0;
    WORD m_nFrameColor = 0;
};
