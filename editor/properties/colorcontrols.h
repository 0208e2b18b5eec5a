// The small painted controls of the property pages and the Attributes bar:
// colour swatches beside their arrow buttons, and rows of cells that show a
// line sample each with one cell framed as selected. Both are template
// controls of the owner's dialog, taken over when the dialog initialises.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/cpen.h"
#include "platform/ui/wnd.h"

class CDC;

// A template control painted by its owner, which also hears its clicks and
// its taking of the focus.
class CPaintedCell : public CWnd {
public:
    std::function<void(CDC&, const CRect&)> paint;
    std::function<void()> clicked;
    std::function<void()> focused;

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
};

// A one-line colour swatch: filled with the palette colour that `color`
// answers, with the index written on it in a bold face of labelHeight
// pixels (none at 0). A swatch that takes the focus hands it to its arrow.
class CColorSwatch {
public:
    void Attach(CWnd& parent, int swatchId, int arrowId, std::function<WORD()> color, int labelHeight = 0);
    // Paints the swatch again (after its colour changed).
    void Redraw();

private:
    CPaintedCell m_cell;
};

// Cells firstId .. firstId + count - 1: cell n shows what `sample` draws
// for it inside a 2-pixel frame, pink (255, 0, 128) on the selected cell
// and black on the others. A click on an enabled cell goes to `clicked`.
class CLineCells {
public:
    static constexpr COLORREF kSelectionColor = RGB(255, 0, 128);

    CLineCells();
    ~CLineCells();
    void Attach(CWnd& parent, int firstId, int count, std::function<void(CDC&, const CRect&, int)> sample,
                std::function<void(int)> clicked);
    int Count() const { return int(m_cells.size()); }
    int Selected() const { return m_selected; }
    // Frames cell n as selected (-1: none).
    void Select(int n);
    // Paints the samples and frames again.
    void Redraw();
    void Enable(int n, bool enable);
    void EnableAll(bool enable);
    // A click on cell n as the mouse gives it: ignored on a disabled cell.
    void Click(int n);

private:
    void Paint(CDC& dc, const CRect& r, int n);
    std::vector<std::unique_ptr<CPaintedCell>> m_cells;
    std::function<void(CDC&, const CRect&, int)> m_sample;
    std::function<void(int)> m_clicked;
    int m_selected = -1;
    CPen m_selectionPen;
    CPen m_normalPen;
};

namespace hmi {
// A horizontal sample line across r at height y: solid of the given width,
// or dotted of width 1.
void DrawLineSample(CDC& dc, const CRect& r, int y, int width, bool dotted, COLORREF color);
}  // namespace hmi
