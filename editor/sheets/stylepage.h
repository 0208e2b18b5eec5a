// " Style", the first page of the drawing sheet: the look of one drawing
// (interior, frame colour and line, as the Attributes bar shows them for new
// drawings) and, for a scale, its style, division count and meter length.
// The page edits its members only; the opener copies them from the drawing
// and back (partsheetopener.h).
#pragma once

#include <memory>

#include "editor/sheets/partpage.h"

class CDrawingLook;

class CSetObjectStyle : public CObjectPage {
public:
    // Scale styles.
    static constexpr BYTE kUp = 0, kVert = 1, kHoriz = 2, kDown = 3, kFull = 4, kThreeQuarter = 5;

    CSetObjectStyle();
    ~CSetObjectStyle() override;

    BYTE m_nType = 0;
    BYTE m_bFilled = 0;
    WORD m_nFillColor = 211;
    BYTE m_nPattern = 1;
    WORD m_nPatternColor = 211;
    WORD m_nFrameColor = 211;
    BYTE m_nLineWidth = 1;
    BYTE m_nLineStyle = 0;
    BYTE m_nScaleStyle = 1;
    BYTE m_nDivision = 0;
    int m_nMeterLength = 4;

    // The handlers, public for the tests' use.
    void OnLineCell(int n);
    void OnFilled();
    void OnFillArrow();
    void OnPatternArrow();
    void OnFrameArrow();
    void OnPatternStyle();
    void OnScaleStyle(BYTE style);
    // The line cell framed as selected.
    int SelectedCell() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void OnUp() { OnScaleStyle(kUp); }
    void OnDown() { OnScaleStyle(kDown); }
    void OnFull() { OnScaleStyle(kFull); }
    void OnThreeQuarter() { OnScaleStyle(kThreeQuarter); }
    void OnVert() { OnScaleStyle(kVert); }
    void OnHoriz() { OnScaleStyle(kHoriz); }
    void ShowMeterLength(bool show);

    std::unique_ptr<CDrawingLook> m_look;
};
