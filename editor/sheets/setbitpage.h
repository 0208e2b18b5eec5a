// The "General" page of a set-bit part: the bit it writes (kept in the
// part's read address) and when it writes it.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectSetBit : public CObjectPage {
public:
    CSetObjectSetBit();

    static constexpr int kStyles = 19;
    static constexpr int kIntervals = 256;  // 0.0 to 25.5 seconds

    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    WORD m_nPLCType = 0;
    SHORT m_nAuxPLCType = 0;
    BYTE m_bAux = 0;
    BYTE m_nDevice = 0;
    int m_bTag = 0;
    CString m_strTag;
    WORD m_nStyle = 0;
    int m_nInterval = 0;    // tenths of a second of the periodical toggle
    int m_nMaxChars = CAddressBlock::kTagAddressChars;
    CString m_strDescription;
    CString m_strAddress;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDevice();
    void OnAux() { m_address.AuxClicked(); }
    void OnTag() { m_address.TagClicked(); }
    void OnStyle();
    void OnInterval();
    DECLARE_MESSAGE_MAP()

private:
    // The window-close styles write the bit with device code 0.
    static bool NeedsHomeDevice(WORD style) { return style == 7 || style == 8; }
    void ShowInterval();

    CAddressBlock m_address;
};
