/*
 * Shows the document's page of glyph cells in a scrolling window and turns mouse and menu input
 * into edits. The visible part of the page is kept in the document's layout, where both drawing
 * and the conversion of mouse points read it, so it has to be refreshed after a scroll and before
 * a point is used. Moving the mouse selects the glyph beneath it, holding the left button paints,
 * and the right button opens a menu whose commands go to this view or to the document.
 */
#include "fontmaker/lettrixview.h"

#include <algorithm>

#include "fontmaker/fonttypedialog.h"
#include "fontmaker/lettrixdoc.h"
#include "fontmaker/lettrixids.h"
#include "formats/asciifont.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/menu.h"
#include "platform/ui/scrollbar.h"

using namespace hmi::lettrix;

namespace {

constexpr int kPageCells = 4;  // a page step of the scroll bars

const char* TitleForType(int type) {
  switch (type) {
    case hmi::asciifont::kType8x16: return "Ascfont(15)";
    case hmi::asciifont::kType16x24: return "Ascfont(24)";
    default: return "Ascfont(8)";
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(CLettrixView, CScrollView)

BEGIN_MESSAGE_MAP(CLettrixView, CScrollView)
  ON_COMMAND_RANGE(ID_VIEW_EDIT, ID_VIEW_X4, OnViewMode)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_EDIT, ID_VIEW_X4, OnUpdateViewMode)
  ON_COMMAND_RANGE(ID_PAINT_TOGGLE, ID_PAINT_OFF, OnPaintMode)
  ON_COMMAND(ID_PAINT_NONE, OnPaintNone)
  ON_UPDATE_COMMAND_UI_RANGE(ID_PAINT_TOGGLE, ID_PAINT_OFF, OnUpdatePaintMode)
  ON_UPDATE_COMMAND_UI(ID_PAINT_NONE, OnUpdatePaintMode)
  ON_COMMAND(ID_GLYPH_CLEAR, OnClear)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CLettrixView::CLettrixView() = default;
CLettrixView::~CLettrixView() = default;

CLettrixDoc* CLettrixView::GetDocument() const { return static_cast<CLettrixDoc*>(m_pDocument); }

// Must run again after a change of font type, since the page and cell sizes that set the scroll
// range and steps change with it.
void CLettrixView::UpdateScrollSizes() {
  const FontLayout& l = GetDocument()->GetLayout();
  SetScrollSizes(MM_TEXT, CSize(l.pageRight - l.pageLeft, l.pageBottom - l.pageTop),
                 CSize(kPageCells * l.cellWidth, kPageCells * l.cellHeight), CSize(l.cellWidth, l.cellHeight));
}

void CLettrixView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  UpdateScrollSizes();
  ScrollToPosition(CPoint(0, 0));
  SyncVisible();
}

void CLettrixView::SyncVisible() {
  CLettrixDoc* doc = GetDocument();
  if (!doc) return;
  FontLayout& l = doc->GetLayout();
  CRect client;
  GetClientRect(&client);
  const CPoint pos = GetScrollPosition();
  l.visibleLeft = pos.x;
  l.visibleTop = pos.y;
  l.visibleRight = pos.x + client.Width();
  l.visibleBottom = pos.y + client.Height();
}

void CLettrixView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  // A size message can arrive while the view is being created, before a document is attached.
  if (!GetDocument()) return;
  FontLayout& l = GetDocument()->GetLayout();
  l.visibleRight = l.visibleLeft + cx;
  l.visibleBottom = l.visibleTop + cy;
}

void CLettrixView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CScrollView::OnPrepareDC(pDC, pInfo);
  // Printing draws every cell: the whole page counts as visible then.
  if (pInfo) {
    FontLayout& l = GetDocument()->GetLayout();
    l.visibleTop = l.pageTop;
    l.visibleBottom = l.pageBottom;
  } else {
    SyncVisible();
  }
}

void CLettrixView::OnDraw(CDC* pDC) {
  CLettrixDoc* doc = GetDocument();
  for (int i = 0; i < doc->GetGlyphCount(); ++i) doc->DrawGlyphCell(pDC, i);
}

void CLettrixView::ScrollAxis(UINT nSBCode, UINT nPos, bool vertical) {
  const FontLayout& l = GetDocument()->GetLayout();
  CPoint pos = GetScrollPosition();
  // A reference into pos, so the changes below move just the chosen axis. Cell height serves as
  // the step for both axes because cells are square.
  int& value = vertical ? pos.y : pos.x;
  const int extent = vertical ? l.pageBottom : l.pageRight;
  const int size = vertical ? l.visibleBottom - l.visibleTop : l.visibleRight - l.visibleLeft;
  switch (nSBCode) {
    case SB_LINEUP: value -= l.cellHeight; break;
    case SB_LINEDOWN: value += l.cellHeight; break;
    case SB_PAGEUP: value -= kPageCells * l.cellHeight; break;
    case SB_PAGEDOWN: value += kPageCells * l.cellHeight; break;
    case SB_TOP: value = 0; break;
    case SB_BOTTOM: value = extent - size; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: value = int(nPos); break;
    default: return;
  }
  // Keeps the window within the page: a 1280 page in an 800 window scrolls to 480 at most. When
  // the window is larger than the page the limit is negative, and the outer max gives 0.
  value = std::max(0, std::min(value, extent - size));
  ScrollToPosition(pos);
  SyncVisible();
}

void CLettrixView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ScrollAxis(nSBCode, nPos, true); }
void CLettrixView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ScrollAxis(nSBCode, nPos, false); }

CPoint CLettrixView::ToPage(CPoint point) const {
  const FontLayout& l = GetDocument()->GetLayout();
  return CPoint(point.x + l.visibleLeft, point.y + l.visibleTop);
}

int CLettrixView::GlyphAt(CPoint page) const {
  const CLettrixDoc* doc = GetDocument();
  for (int i = 0; i < doc->GetGlyphCount(); ++i) {
    const GlyphCell* cell = doc->GetGlyph(i);
    // Right and bottom edges are excluded, so a point on a shared border belongs to one cell only.
    if (page.x >= cell->left && page.x < cell->right && page.y >= cell->top && page.y < cell->bottom) return i;
  }
  return -1;
}

void CLettrixView::RedrawGlyph(int glyph) {
  const GlyphCell* cell = GetDocument()->GetGlyph(glyph);
  if (!cell) return;
  const FontLayout& l = GetDocument()->GetLayout();
  CRect rect(cell->left - l.visibleLeft, cell->top - l.visibleTop, cell->right - l.visibleLeft,
             cell->bottom - l.visibleTop);
  // No erase is needed, as DrawGlyphCell fills the whole cell; erasing would flicker.
  InvalidateRect(&rect, FALSE);
}

void CLettrixView::SelectOrPaint(CPoint point, BOOL press) {
  SyncVisible();
  CLettrixDoc* doc = GetDocument();
  const CPoint page = ToPage(point);
  const int glyph = GlyphAt(page);
  if (glyph < 0) return;
  const int previous = doc->GetLayout().selectedGlyph;
  // On entering another cell, both the old and the new one are redrawn for the highlight, whatever
  // PaintPixel returns. Within the same cell a redraw follows only when PaintPixel asks for it.
  if (glyph != previous) {
    doc->SelectGlyph(glyph);
    if (m_buttonDown || press) doc->PaintPixel(glyph, page.x, page.y);
    if (previous >= 0) RedrawGlyph(previous);
    RedrawGlyph(glyph);
  } else if (m_buttonDown && doc->PaintPixel(glyph, page.x, page.y)) {
    RedrawGlyph(glyph);
  }
}

void CLettrixView::OnLButtonDown(UINT, CPoint point) {
  m_buttonDown = TRUE;
  SelectOrPaint(point, TRUE);
}

void CLettrixView::OnMouseMove(UINT, CPoint point) { SelectOrPaint(point, FALSE); }

void CLettrixView::OnLButtonUp(UINT, CPoint) {
  FontLayout& l = GetDocument()->GetLayout();
  // Forgets the last pixel and point, so that the next press on the same spot paints again. One
  // coordinate of -1 is enough, since PaintPixel compares both.
  l.lastPaintedByte = -1;
  l.lastMouseX = -1;
  m_buttonDown = FALSE;
}

void CLettrixView::TrackContextMenu(CPoint point, UINT flags) {
  // The menu pointer doubles as a guard: the menu runs its own message loop, so a button release
  // handled during it must not open a second one.
  if (m_contextMenu || GetDocument()->GetLayout().viewMode != kViewEdit) return;
  m_contextMenu = std::make_unique<CMenu>();
  m_contextMenu->CreatePopupMenu();
  m_contextMenu->AppendMenu(MF_STRING, ID_GLYPH_CLEAR, "Clear");
  m_contextMenu->AppendMenu(MF_STRING, kIdEditCopy, "Copy");
  if (GetDocument()->CanPaste()) m_contextMenu->AppendMenu(MF_STRING, kIdEditPaste, "Paste");
  CPoint screen = point;
  ClientToScreen(&screen);
  m_contextMenu->TrackPopupMenu(flags, screen.x, screen.y, this);
  m_contextMenu.reset();
}

void CLettrixView::OnRButtonDown(UINT, CPoint point) {
  if (GetDocument()->GetLayout().viewMode != kViewEdit) return;
  SyncVisible();
  // Clear arrives after the pointer has moved onto the menu, so the pressed page point is kept for
  // it. Copy and Paste use the selected glyph instead.
  m_rightPress = ToPage(point);
  TrackContextMenu(point, TPM_RIGHTBUTTON);
}

void CLettrixView::OnRButtonUp(UINT, CPoint point) { TrackContextMenu(point, TPM_LEFTALIGN); }

void CLettrixView::OnClear() {
  const int glyph = GlyphAt(m_rightPress);
  if (glyph < 0) return;
  GetDocument()->ClearGlyph(glyph);
  RedrawGlyph(glyph);
}

void CLettrixView::OnFileNew() {
  CFontTypeDialog dialog(this);
  if (dialog.DoModal() != IDOK) return;
  CLettrixDoc* doc = GetDocument();
  // The dialog's choice is used directly as the font type code. Rebuilding the table comes first
  // because the scroll sizes are read from the new layout.
  doc->SetFontType(dialog.m_type);
  doc->SetTitle(TitleForType(dialog.m_type));
  UpdateScrollSizes();
  ScrollToPosition(CPoint(0, 0));
  SyncVisible();
  Invalidate(TRUE);
}

void CLettrixView::OnViewMode(UINT nID) {
  CLettrixDoc* doc = GetDocument();
  // The view ids are consecutive, so ID_VIEW_X3 gives 32774 - 32771 = 3, the zoom.
  doc->SetViewMode(int(nID - ID_VIEW_EDIT));
  Invalidate(TRUE);
}

void CLettrixView::OnUpdateViewMode(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(GetDocument()->GetLayout().viewMode == int(pCmdUI->m_nID - ID_VIEW_EDIT));
}

namespace {
// ID_PAINT_NONE lies apart from the other paint ids, so a subtraction as for the view modes would
// not work here.
int PaintModeOf(UINT id) {
  switch (id) {
    case ID_PAINT_TOGGLE: return kPaintToggle;
    case ID_PAINT_ON: return kPaintOn;
    case ID_PAINT_OFF: return kPaintOff;
    default: return kPaintNone;
  }
}
}  // namespace

void CLettrixView::OnPaintNone() { OnPaintMode(ID_PAINT_NONE); }

void CLettrixView::OnPaintMode(UINT nID) { GetDocument()->GetLayout().paintMode = PaintModeOf(nID); }

void CLettrixView::OnUpdatePaintMode(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(GetDocument()->GetLayout().paintMode == PaintModeOf(pCmdUI->m_nID));
}
