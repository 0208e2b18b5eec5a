// The "General" page of a moving shape: the words it reads, how the values
// move the shape, its states and its input and scaling ranges.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectMovingShape : public CSingleAddressPage {
public:
    CSetObjectMovingShape();

    static constexpr int kStyles = 7;
    static constexpr int kXAndY = 2;
    static constexpr int kRangeLimit = 32767;

    // Back: a range goes back only when its low is below its high.
    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nFormat = 0;     // 0 BIN, 1 BCD
    BYTE m_nWords = 1;      // 3 for "X & Y axis", else 2
    WORD m_nStyle = 0;
    BYTE m_nStates = 1;
    SHORT m_nInputLow = 0, m_nInputHigh = 0;
    SHORT m_nScaleLow = 0, m_nScaleHigh = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnFormat();
    void OnStyle();
    void OnStates();
    DECLARE_MESSAGE_MAP()

private:
    // The word count and the scaling controls follow the style.
    void ApplyStyle();
};
