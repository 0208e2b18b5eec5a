// The "Numeric" page of numeric input and numeric data parts: the display
// format, the digits before and after the decimal point, the accepted
// input range and the conversion to engineering units. Leaving the page
// puts the input range in order and rebuilds the part's placeholder text.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectNumeric : public CObjectPage {
public:
    CSetObjectNumeric();

    enum Format : BYTE { kDecimal, kHex, kBinary, kMask, kSingleFloat, kDoubleFloat, kFormats };
    static constexpr int kMaxDigits = 11;

    // Back: the float formats store no conversion and read 2 or 4 words; an
    // engineering low not below the high becomes high - 1.
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nFormat = kDecimal;
    BYTE m_bConversion = 0;     // 0 "Raw data display", 1 "Do conversion"
    BYTE m_nDigitsAbove = 1;
    BYTE m_nDigitsBelow = 0;
    int m_nInputLow = 0, m_nInputHigh = 1;
    int m_nEngLow = 0, m_nEngHigh = 0;
    double m_dInputLow = 0, m_dInputHigh = 0;

    // The input range of a format: hexadecimal and binary are unsigned.
    static double RangeLow(BYTE format);
    static double RangeHigh(BYTE format);
    // The largest number of `digits` nines, at most 2147483647.
    static int Nines(int digits);

protected:
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnFormatButton(UINT id);
    void OnConversionButton(UINT id);
    void OnDigitsAboveChange();
    DECLARE_MESSAGE_MAP()

private:
    static bool IsUnsigned(BYTE format) { return format == kHex || format == kBinary; }
    void ApplyVisibility();
    bool m_bInitialised = false;
};
