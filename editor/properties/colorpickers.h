// The colour pickers: small modal dialogs of coloured cells, each cell a
// palette index of the open project's palette. They never store into
// objects: the opener passes a current value where a dialog takes one, runs
// it and copies the result back. CEditorContext::ChooseColor (defined here)
// picks the four-colour dialog for the grey-scale models and the Color
// dialog otherwise.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cpen.h"
#include "platform/ui/dialog.h"

class CDC;
class CColorCell;

// What the four pickers share: one cell window per palette index (control
// 128 + n), a brush per cell made at initialisation, the pink selection pen
// and the black normal pen, a selected cell, and optionally the cells'
// index labels and the RGB line of the selected cell.
class CColorCellDialog : public CDialog {
public:
    static constexpr COLORREF kSelectionColor = RGB(255, 0, 128);
    ~CColorCellDialog() override;

    int CellCount() const { return int(m_cellColors.size()); }
    WORD CellColor(int n) const { return m_cellColors[size_t(n)]; }
    int SelectedCell() const { return m_selected; }
    // A click on cell n: selects it, redraws the frames (and the RGB line).
    virtual void OnCellClicked(int n);

protected:
    CColorCellDialog(UINT idd, CWnd* parent, int cells, bool labels, COLORREF labelText);
    BOOL OnInitDialog() override;
    // The palette index that cell n shows.
    virtual WORD CellIndex(int n) const { return m_cellColors[size_t(n)]; }
    // Makes the brush of cell n again from its index and repaints it.
    void RemakeBrush(int n);
    void RedrawFrames();
    void ShowRgbLine();
    void RepaintAll();

    std::vector<WORD> m_cellColors;
    int m_selected = 0;

private:
    friend class CColorCell;
    void PaintCell(CDC& dc, int n, bool framesOnly);
    std::vector<std::unique_ptr<CColorCell>> m_cellWnds;
    std::vector<std::unique_ptr<CBrush>> m_brushes;
    CPen m_selectionPen;
    CPen m_normalPen;
    const bool m_labels;
    const COLORREF m_labelText;
};

// "Color": 16 Basic cells and 16 Customized cells (the context's
// m_customColors, written back by OK).
class CColorPickerDialog : public CColorCellDialog {
public:
    static constexpr int kCells = 32;
    static constexpr int kFirstCustom = 16;
    explicit CColorPickerDialog(CWnd* pParent = nullptr);
    ~CColorPickerDialog() override;

    int m_colorChosen = 0;
    WORD m_chosenColor = 0;

    void OnCellClicked(int n) override;
    void OnCustomize();
    // Losing the focus ends the dialog through the plain OK path: nothing
    // chosen, the customised cells not written back.
    void OnKillFocus(CWnd* pNewWnd) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

// "Color Table": all 256 palette entries, 128 at a time (entries base + n).
class CColorTableDialog : public CColorCellDialog {
public:
    static constexpr int kCells = 128;
    explicit CColorTableDialog(CWnd* pParent = nullptr);
    ~CColorTableDialog() override;

    WORD m_tableBase = 128;
    WORD m_result = 128;

    void OnNextTable();

protected:
    WORD CellIndex(int n) const override { return WORD(m_tableBase + n); }
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

// "Frame Color": cell n is palette index 8n + 7; always opens on cell 0.
class CFrameColorDialog : public CColorCellDialog {
public:
    static constexpr int kCells = 16;
    explicit CFrameColorDialog(CWnd* pParent = nullptr);
    ~CFrameColorDialog() override;

    WORD m_chosenColor = 0;  // set by OK only

protected:
    void OnOK() override;
};

// The four grey levels of the grey-scale models. The opener writes the
// current grey code (1, 3, 5, 7) into m_chosenColor; OK overwrites it with
// the chosen palette index and sets m_colorChosen.
class CFourColorDialog : public CColorCellDialog {
public:
    static constexpr int kCells = 4;
    explicit CFourColorDialog(CWnd* pParent = nullptr);
    ~CFourColorDialog() override;

    WORD m_chosenColor = 0;
    int m_colorChosen = 0;

    void OnKillFocus(CWnd* pNewWnd) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// A palette index written as its decimal number at (5, 2), in the bold
// "Times New Roman" of the colour cells (8 pixels high unless told), on
// that colour.
void DrawColorIndexLabel(CDC& dc, WORD index, COLORREF text, int height = 8);

// The frame-colour openers' choice: the four-colour dialog for model codes
// 2 and 4, else the Frame Color dialog. True (and `color` set) on OK.
bool ChooseFrameColor(WORD& color, CWnd* parent = nullptr);
