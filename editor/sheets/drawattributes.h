// The look of drawings: the modeless Attributes bar that edits the drawing
// template new lines, rectangles, ellipses, arcs and polygons copy while a
// drawing tool is chosen, and the modal drawing attributes dialog of a
// function key's message-board actions (operation mode, line width or pen
// colour). The bar and the style page share their look controls through
// CDrawingLook.
#pragma once

#include <memory>

#include "editor/properties/colorcontrols.h"
#include "platform/base/types.h"
#include "platform/ui/dialog.h"

class CBaseObject;
class CColorPickerDialog;
class CFourColorDialog;
class CPatternStyleDialog;

// The look fields of one drawing and the controls that show them: the
// interior (fill flag, fill colour, pattern and pattern colour) and the frame
// (pen colour and the line cells: cell 0 a dotted line of width 1, cell n a
// solid line of width n).
class CDrawingLook {
public:
    static constexpr BYTE kSolid = 0;
    static constexpr BYTE kDotted = 2;
    static constexpr int kLineCells = 8;

    struct Fields {
        BYTE* filled;
        WORD* fillColor;
        BYTE* pattern;
        WORD* patternColor;
        WORD* penColor;
        BYTE* penWidth;
        BYTE* penStyle;
    };

    explicit CDrawingLook(Fields fields) : m_f(fields) {}

    // Takes over the swatches and line cells of `dialog`; swatch labels of
    // labelHeight pixels.
    void Attach(CDialog& dialog, int labelHeight);
    // The layout for a drawing type: line and arc show no interior at all;
    // the other types show the fill controls only while filled is set
    // (which a line or arc never keeps when clearFill is set). The dotted
    // cell is disabled for ellipses. Answers whether the interior shows.
    void Layout(BYTE type, bool clearFill);
    // The cell the pen shows: 0 dotted, else its width (none past 7).
    int CellOfPen() const;
    // Cell n: width 1 dotted for 0, solid width n otherwise.
    void OnLineCell(int n);
    void OnFilled();
    void ShowFillControls(bool show);
    void RedrawSwatches();
    void RedrawCells();
    CLineCells& Cells() { return m_cells; }

private:
    Fields m_f;
    CDialog* m_dialog = nullptr;
    CColorSwatch m_fillSwatch, m_patternSwatch, m_penSwatch;
    CLineCells m_cells;
};

// "Attributes": edits g_context.m_drawTemplate for the drawing tool of the
// mode (type code 2 line .. 6 polygon). The editing view owns it, opens it
// again on every drawing tool and closes it on any other tool and when it
// is deactivated; the colour and pattern pickers it runs are ended then.
class CAttributesBar : public CDialog {
public:
    explicit CAttributesBar(CWnd* owner = nullptr);
    ~CAttributesBar() override;

    // Destroys the window if there is one, takes the mode and makes the
    // window again with the layout of that tool.
    void Open(BYTE mode);
    // Ends an open picker with IDCANCEL (its choice is not taken) and
    // destroys the window.
    void CloseForDeactivation();
    // Destroys the window if there is one.
    void Close();

    BYTE m_nMode = 3;
    int m_nSelectedCell = 1;

    // The handlers, public for the views' and the tests' use.
    void OnLineCell(int n);
    void OnFilled();
    void OnFillArrow();
    void OnPatternArrow();
    void OnPenArrow();
    void OnPatternStyle();

    // The picker the bar has open, null when none.
    CDialog* OpenPicker() const;

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    // The template's look, made valid for the mode: an ellipse is never
    // dotted and widths above 7 become 1; the selected cell follows.
    void Normalize();
    // Runs the model's picker on `color`; true when a cell was taken while
    // the bar kept the picker open.
    bool PickColor(WORD& color);
    CBaseObject& DrawTemplate() const;

    CWnd* m_pOwner;
    std::unique_ptr<CDrawingLook> m_look;
    CColorPickerDialog* m_pColorDialog = nullptr;
    CFourColorDialog* m_pFourColorDialog = nullptr;
    CPatternStyleDialog* m_pPatternDialog = nullptr;
    int m_bColorOpen = 0;
    int m_bFourColorOpen = 0;
    int m_bPatternOpen = 0;
};

// "Attributes" of a message-board action: kind 0 operation mode ("Pen",
// "Brush", "Clip" as 0..2), 1 line width (cells of width 1..3 as 0..2),
// 2 pen colour (a palette index).
class CDrawAttributesDialog : public CDialog {
public:
    static constexpr int kMode = 0;
    static constexpr int kLineWidth = 1;
    static constexpr int kPenColor = 2;
    explicit CDrawAttributesDialog(CWnd* pParent = nullptr);
    ~CDrawAttributesDialog() override;

    int m_nKind = kMode;
    int m_nValue = 0;

    void OnPen() { m_nValue = 0; }
    void OnBrush() { m_nValue = 1; }
    void OnClip() { m_nValue = 2; }
    void OnWidthCell(int n);
    void OnColorArrow();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    CLineCells m_cells;
    CColorSwatch m_swatch;
};
