/*
 * Runs small dialog controls through callbacks: a subclassed template control forwards painting,
 * clicks and focus to whatever functions its owner has set. Swatches and line cells install their
 * lambdas in Attach before subclassing the control, so messages find them ready. A change of
 * colour or selection only invalidates the cells, and the next paint asks for the current state.
 */
#include "editor/properties/colorcontrols.h"

#include "editor/model/editorcontext.h"
#include "editor/properties/colorpickers.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/paintdc.h"

void CPaintedCell::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    if (paint) paint(dc, r);
}

void CPaintedCell::OnLButtonDown(UINT, CPoint) {
    if (clicked) clicked();
}

void CPaintedCell::OnSetFocus(CWnd*) {
    if (focused) focused();
}

void CColorSwatch::Attach(CWnd& parent, int swatchId, int arrowId, std::function<WORD()> color, int labelHeight) {
    m_cell.paint = [color, labelHeight](CDC& dc, const CRect& r) {
        const WORD index = color();
        CBrush brush(g_context.PaletteColor(index));
        dc.FillRect(&r, &brush);
        if (labelHeight > 0) DrawColorIndexLabel(dc, index, RGB(0, 0, 0), labelHeight);
    };
    // The parent is held by address, so it must outlive the swatch's focus handling.
    CWnd* owner = &parent;
    m_cell.focused = [owner, arrowId] {
        if (CWnd* arrow = owner->GetDlgItem(arrowId)) arrow->SetFocus();
    };
    if (parent.GetDlgItem(swatchId)) m_cell.SubclassDlgItem(UINT(swatchId), &parent);
}

void CColorSwatch::Redraw() {
    if (m_cell.IsWindow()) m_cell.Invalidate();
}

CLineCells::CLineCells() : m_selectionPen(PS_SOLID, 2, kSelectionColor), m_normalPen(PS_SOLID, 2, RGB(0, 0, 0)) {}
CLineCells::~CLineCells() = default;

void CLineCells::Attach(CWnd& parent, int firstId, int count, std::function<void(CDC&, const CRect&, int)> sample,
                        std::function<void(int)> clicked) {
    m_sample = std::move(sample);
    m_clicked = std::move(clicked);
    m_cells.clear();
    for (int n = 0; n < count; ++n) {
        auto cell = std::make_unique<CPaintedCell>();
        // The lambdas hold this object's address, so it must not move after Attach.
        cell->paint = [this, n](CDC& dc, const CRect& r) { Paint(dc, r, n); };
        cell->clicked = [this, n] { Click(n); };
        if (parent.GetDlgItem(firstId + n)) cell->SubclassDlgItem(UINT(firstId + n), &parent);
        // A cell is kept even where the dialog lacks its control, so cell n still matches id
        // firstId + n.
        m_cells.push_back(std::move(cell));
    }
}

void CLineCells::Paint(CDC& dc, const CRect& r, int n) {
    CBrush white(RGB(255, 255, 255));
    dc.FillRect(&r, &white);
    if (m_sample) m_sample(dc, r, n);
    CPen* oldPen = dc.SelectObject(n == m_selected ? &m_selectionPen : &m_normalPen);
    auto* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(HOLLOW_BRUSH));
    dc.Rectangle(1, 1, r.right - 1, r.bottom - 1);
    dc.SelectObject(oldPen);
    if (oldBrush) dc.SelectObject(oldBrush);
}

void CLineCells::Select(int n) {
    m_selected = n;
    Redraw();
}

void CLineCells::Redraw() {
    for (auto& cell : m_cells)
        if (cell->IsWindow()) cell->Invalidate();
}

void CLineCells::Enable(int n, bool enable) {
    if (n >= 0 && n < Count() && m_cells[size_t(n)]->IsWindow()) m_cells[size_t(n)]->EnableWindow(enable);
}

void CLineCells::EnableAll(bool enable) {
    for (int n = 0; n < Count(); ++n) Enable(n, enable);
}

void CLineCells::Click(int n) {
    if (n < 0 || n >= Count()) return;
    const CPaintedCell& cell = *m_cells[size_t(n)];
    // Only a cell with a window can be disabled; one without still passes its click on.
    if (cell.IsWindow() && !cell.IsWindowEnabled()) return;
    if (m_clicked) m_clicked(n);
}

namespace hmi {

void DrawLineSample(CDC& dc, const CRect& r, int y, int width, bool dotted, COLORREF color) {
    // GDI draws dotted pens only at width 1, so the given width applies to solid lines.
    CPen pen(dotted ? PS_DOT : PS_SOLID, dotted ? 1 : width, color);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(r.left + 4, y);
    dc.LineTo(r.right - 4, y);
    // The local pen must leave the device context before it is destroyed.
    dc.SelectObject(old);
}

}  // namespace hmi
