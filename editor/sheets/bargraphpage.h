// The "Bar Graph" and "Meter Display" pages of the parts sheet: a bar
// graph's direction, variable alarm (whether it reads its alarm limits from
// the PLC with its value: three words, else one), colours, alarm limits,
// zero and span; a meter's dial style, arm colour, zero and span. The pages
// edit their members only; the opener copies them from the part and back,
// where it keeps each low value below its high one (partsheetopener.h).
#pragma once

#include <array>

#include "editor/sheets/partpage.h"

class CSetObjectBarGraph : public CObjectPage {
public:
    static constexpr int kColors = 4;  // bar, background, frame, alarm
    CSetObjectBarGraph();

    void Load(CPartObject& part, const hmi::PageContext& context) override;
    // Back: the direction, the word count and fixed-limits flag the
    // variable alarm chose, the colours as the texts colours of states 0..3,
    // and the numbers, each low one kept below its high one.
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nDirection = 0;  // 0 up, 1 down, 2 right, 3 left
    BYTE m_nVariableAlarm = 0;
    std::array<WORD, kColors> m_colors{211, 211, 134, 211};
    SHORT m_nLowLimit = 0;
    SHORT m_nHighLimit = 0;
    SHORT m_nZero = 0;
    SHORT m_nSpan = 0;

    void OnDirection();
    void OnVariableAlarm();

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void EnableLimits(bool enable);
};

class CSetObjectMeterDisplay : public CObjectPage {
public:
    static constexpr int kStyles = 8;
    CSetObjectMeterDisplay();

    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nStyle = 0;
    WORD m_nArmColor = 211;
    SHORT m_nZero = 0;
    SHORT m_nSpan = 1;

    void OnStyle(UINT id);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
