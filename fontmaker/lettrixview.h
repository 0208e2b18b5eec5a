// The font editor's view: the whole font as one scrolling page of glyph
// cells, 8 to a row. The mouse selects the cell under it and paints pixels
// with the document's paint mode; the right button offers Clear, Copy and
// Paste in edit mode; File > New asks for a font type.
#pragma once

#include <memory>

#include "platform/ui/scrollview.h"

class CLettrixDoc;
class CMenu;
class CCmdUI;

class CLettrixView : public CScrollView {
  DECLARE_DYNCREATE(CLettrixView)

 public:
  CLettrixView();
  ~CLettrixView() override;

  CLettrixDoc* GetDocument() const;

  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return DoPreparePrinting(pInfo); }

  // Scroll sizes from the document's page: page 4 cells, line 1 cell.
  void UpdateScrollSizes();

  void OnSize(UINT nType, int cx, int cy) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;

  void OnFileNew();
  void OnClear();
  BOOL IsButtonDown() const { return m_buttonDown; }

 protected:
  void OnViewMode(UINT nID);
  void OnUpdateViewMode(CCmdUI* pCmdUI);
  void OnPaintMode(UINT nID);
  void OnPaintNone();
  void OnUpdatePaintMode(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  // The visible rectangle follows the scroll position and the client size.
  void SyncVisible();
  CPoint ToPage(CPoint point) const;
  // The glyph whose cell holds the page point, or -1.
  int GlyphAt(CPoint page) const;
  void SelectOrPaint(CPoint point, BOOL press);
  void RedrawGlyph(int glyph);
  void TrackContextMenu(CPoint point, UINT flags);
  void ScrollAxis(UINT nSBCode, UINT nPos, bool vertical);

  std::unique_ptr<CMenu> m_contextMenu;  // set while a context menu shows
  BOOL m_buttonDown = FALSE;
  CPoint m_rightPress{-1, -1};  // page point of the last right-button press
};
