// Small dialogs of the editor: grid and snap settings, the print mode of a
// function key's attributes, the fill pattern style, and the values of a
// multiple copy.
#pragma once

#include <array>
#include <memory>

#include "platform/base/types.h"
#include "platform/ui/dialog.h"

class CDC;

class CGridSnapDialog : public CDialog {
public:
    static constexpr int kMinGrid = 3;
    static constexpr int kMaxGrid = 60;
    explicit CGridSnapDialog(CWnd* pParent = nullptr);

    int m_gridX = 20;
    int m_gridY = 20;
    int m_gridOn = 0;
    int m_snap = 0;
    int m_fixObjects = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CPrintAttributesDialog : public CDialog {
public:
    static constexpr int kModes = 6;
    explicit CPrintAttributesDialog(CWnd* pParent = nullptr);

    int m_printMode = 0;  // 0..5

    void OnMode(UINT id);

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};

class CPatternCell;

class CPatternStyleDialog : public CDialog {
public:
    static constexpr int kPatterns = 27;
    explicit CPatternStyleDialog(CWnd* pParent = nullptr);
    ~CPatternStyleDialog() override;

    int m_pattern = 1;  // 0..26
    WORD m_fillColor = 211;
    WORD m_patternColor = 211;

    void OnCellClicked(int i);

protected:
    BOOL OnInitDialog() override;
    // Cancel keeps the caller's pattern.
    void OnCancel() override;

private:
    friend class CPatternCell;
    int m_callerPattern = 1;
    void PaintCell(CDC& dc, int i, int w, int h);
    std::array<std::unique_ptr<CPatternCell>, kPatterns> m_cells;
};

// "Multi. Copy": a grid of copies of the selected object, their spacing and
// counting order and the address step from one copy to the next.
class CMultiCopyDialog : public CDialog {
public:
    static constexpr int kMaxDistance = 300;
    static constexpr int kMaxQuantity = 200;
    static constexpr int kMaxAdjust = 32;
    explicit CMultiCopyDialog(CWnd* pParent = nullptr);

    int m_xDistance = 30;
    int m_yDistance = 30;
    int m_quantityX = 5;
    int m_quantityY = 5;
    int m_placeMode = 0;     // 0 "Pitch", 1 "Interval"
    int m_incrementWay = 0;  // 0 "RGT", 1 "BTM"
    int m_adjust = 1;        // -32..32

    void OnPitch() { m_placeMode = 0; }
    void OnInterval() { m_placeMode = 1; }
    void OnRight() { m_incrementWay = 0; }
    void OnBottom() { m_incrementWay = 1; }
    void OnAdjustChange();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

private:
    int m_savedPlaceMode = 0;
    int m_savedIncrementWay = 0;
    int m_savedAdjust = 1;
};
