// The "General" page of a set-bit part: the bit it writes (kept in the
// part's read address) and when it writes it.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectSetBit : public CSingleAddressPage {
public:
    CSetObjectSetBit();

    static constexpr int kStyles = 19;
    static constexpr int kIntervals = 256;  // 0.0 to 25.5 seconds

    WORD m_nStyle = 0;
    int m_nInterval = 0;    // tenths of a second of the periodical toggle

protected:
    BOOL OnInitDialog() override;
    void OnDeviceChosen(size_t n) override;
    void OnStyle();
    void OnInterval();
    DECLARE_MESSAGE_MAP()

private:
    // The window-close styles write the bit with device code 0.
    static bool NeedsHomeDevice(WORD style) { return style == 7 || style == 8; }
    void ShowInterval();
};
