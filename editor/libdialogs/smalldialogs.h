// Small dialogs of the editor: grid and snap settings, the print mode of a
// function key's attributes, and the fill pattern style.
#pragma once

#include <array>
#include <memory>

#include "platform/base/types.h"
#include "platform/ui/dialog.h"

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
