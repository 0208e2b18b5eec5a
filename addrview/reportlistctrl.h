// The owner-drawn report list: rows drawn as a grid of framed cells or
// plain, cell texts fitted with a trailing "...", bold and italic items,
// small images in cells, sorting by several columns from a sort header with
// a progress bar over long sorts, and its column and sort layout written to
// the application profile.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "addrview/imagestrip.h"
#include "addrview/sortheaderctrl.h"
#include "addrview/textprogressctrl.h"
#include "platform/gdi/cfont.h"
#include "platform/ui/listctrl.h"

class CReportListCtrl;

// Compares two cell texts: negative, zero or positive.
using CellCompare = int (*)(const char* left, const char* right);

class CListSortEngine {
 public:
  struct Key {
    UINT column;
    short direction;  // +1 ascending, -1 descending
  };
  // One row's texts in the key columns (in key order) and its item data.
  struct Record {
    std::vector<CString> texts;
    DWORD_PTR data;
  };

  CReportListCtrl* m_owner = nullptr;
  std::map<int, CellCompare> m_compares;
  std::vector<Key> m_keys;
  long long m_estimate = 0;
  long long m_counted = 0;
  int m_shown = -1;

  CellCompare CompareFor(UINT column) const;
  // The comparison of two records by the keys in priority order.
  int Compare(const Record& left, const Record& right) const;
  // Counts a comparison of a multi-key sort and shows the progress of long sorts.
  void Progress(int rowCount);
};

class CReportListCtrl : public CListCtrl {
 public:
  // Rows of more than this many items show the progress bar while they sort.
  static constexpr int kQuietSortRows = 255;

  explicit CReportListCtrl(int extraRowHeight = 0);
  ~CReportListCtrl() override;

  // A list made in code gets the same set-up as one taken over from a dialog.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void PreSubclassWindow() override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  virtual void EnableSortHeader(BOOL enable);
  virtual void SetDrawStyle(BOOL grid);
  virtual void DrawCell(CDC* pDC, const CRect& cell, int format, int row, int column);

  // The row under y and the column whose span holds x; -1 (and column -1) for none.
  int HitTestCell(int x, int y, int* column) const;
  BOOL GetCellRect(int row, int column, CRect* rect) const;
  void SetProgress(int percent);
  void SortItems();
  void SaveState();

  // "Title:width:L,..." and "2,0D" (priority order, D descending).
  CString ColumnLayout() const;
  CString SortLayout() const;

  // The maps that drawing and sorting consult.
  void SetColumnImages(int column, std::unique_ptr<CImageStrip> strip);
  void SetCellImages(DWORD_PTR itemData, int column, std::unique_ptr<CImageStrip> strip);
  void SetItemBold(DWORD_PTR itemData, BOOL bold);
  void SetItemItalic(DWORD_PTR itemData, BOOL italic);
  void SetCompare(int column, CellCompare compare) { m_engine.m_compares[column] = compare; }
  void SetPersist(BOOL persist) { m_persist = persist; }
  void SetAutoSort(BOOL autoSort) { m_autoSort = autoSort; }

  BOOL IsSortEnabled() const { return m_sortEnabled; }
  BOOL IsGridStyle() const { return m_grid; }
  CSortHeaderCtrl& SortHeader() { return m_sortHeader; }
  CTextProgressCtrl& ProgressBar() { return m_progress; }
  // The largest percentage shown during the last sort (-1: no bar).
  int LastProgress() const { return m_lastProgress; }

  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 protected:
  void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnHeaderItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  // The cell's content area for a cell rectangle in the current style.
  static CRect ContentRect(const CRect& cell, BOOL grid);
  // Fits text into width with "..." (fitted is FALSE when shortened).
  static CString FitText(CDC* pDC, const CString& text, int width, BOOL* whole);
  CHeaderCtrl* OwnHeader() const { return m_ownHeader; }
  CFont* RowFont(DWORD_PTR itemData);

  DECLARE_MESSAGE_MAP()

 private:
  static DWORD CellKey(DWORD_PTR itemData, int column) { return DWORD((itemData << 16) | (column & 0xFFFF)); }
  CImageStrip* StripFor(int row, int column) const;
  void SortOneKey();
  void SortManyKeys();

  BOOL m_autoSort = TRUE;
  CListSortEngine m_engine;
  CSortHeaderCtrl m_sortHeader;
  BOOL m_persist = FALSE;
  CFont m_normal;  // the list's own font, which rows without a font of their own take
  CFont m_bold;
  CFont m_italic;
  CFont m_boldItalic;
  BOOL m_haveFonts = FALSE;
  CTextProgressCtrl m_progress;
  BOOL m_sortEnabled = FALSE;
  CHeaderCtrl* m_ownHeader = nullptr;
  BOOL m_grid = FALSE;
  int m_extraHeight;
  std::map<int, std::unique_ptr<CImageStrip>> m_columnImages;
  std::map<DWORD, std::unique_ptr<CImageStrip>> m_cellImages;
  std::set<DWORD_PTR> m_boldItems;
  std::set<DWORD_PTR> m_italicItems;
  int m_lastProgress = -1;
};
