// The "General" page of a set-word part: the word it writes (kept in the
// part's read address), how it changes it and with which values.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectSetWord : public CSingleAddressPage {
public:
    CSetObjectSetWord();

    static constexpr int kStyles = 17;
    static constexpr int kDataLimit = 32767;

    // Back: "Step up" and "Step down" keep their low limit below the high.
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nFormat = 0;     // 0 BIN, 1 BCD
    BYTE m_nWords = 1;      // passed through
    WORD m_nStyle = 0;
    WORD m_nJogDelay = 1;   // 1-based entry of the delay or break time list
    WORD m_nJogSpeed = 1;   // 1-based entry of the speed list
    int m_nValue = 0;
    int m_nLimit = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeviceChosen(size_t n) override;
    void OnFormat();
    void OnStyle();
    void OnJogDelay();
    void OnJogSpeed();
    DECLARE_MESSAGE_MAP()

private:
    // The window-close style writes the word with device code 8.
    static constexpr WORD kWindowCloseStyle = 8;
    static constexpr BYTE kWindowCloseDevice = 8;
    // Labels, lists and visibility of the parameter controls for the style.
    void ShowParameters();
};
