// The "General" page of a moving shape: the words it reads, how the values
// move the shape, its states and its input and scaling ranges.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectMovingShape : public CObjectPage {
public:
    CSetObjectMovingShape();

    static constexpr int kStyles = 7;
    static constexpr int kXAndY = 2;
    static constexpr int kRangeLimit = 32767;

    // Back: a range goes back only when its low is below its high.
    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    WORD m_nPLCType = 0;
    SHORT m_nAuxPLCType = 0;
    BYTE m_bAux = 0;
    BYTE m_nDevice = 0;
    BYTE m_nFormat = 0;     // 0 BIN, 1 BCD
    BYTE m_nWords = 1;      // 3 for "X & Y axis", else 2
    int m_bTag = 0;
    CString m_strTag;
    WORD m_nStyle = 0;
    BYTE m_nStates = 1;
    int m_nMaxChars = CAddressBlock::kTagAddressChars;
    CString m_strDescription;
    CString m_strAddress = "0";
    SHORT m_nInputLow = 0, m_nInputHigh = 0;
    SHORT m_nScaleLow = 0, m_nScaleHigh = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDevice() { m_address.DeviceChosen(); }
    void OnAux() { m_address.AuxClicked(); }
    void OnTag() { m_address.TagClicked(); }
    void OnFormat();
    void OnStyle();
    void OnStates();
    DECLARE_MESSAGE_MAP()

private:
    // The word count and the scaling controls follow the style.
    void ApplyStyle();

    CAddressBlock m_address;
};
