// The report list's column header that remembers which columns are sorted,
// in which direction (1 ascending, 0 descending) and with which priority
// (1, 2, 3... without gaps), and draws an arrow and priority marks on them.
#pragma once

#include <map>

#include "platform/ui/headerctrl.h"

class CSortHeaderCtrl : public CHeaderCtrl {
 public:
  BOOL GetSortColumn(int column, int* direction, int* priority) const;
  BOOL FindByPriority(int priority, int* direction, int* column) const;
  // A sorted column keeps its priority and takes the direction; a new one
  // comes last. The item becomes owner-drawn.
  BOOL SetSortColumn(int column, int direction);
  // The columns after it move up one priority; FALSE when not sorted.
  BOOL RemoveSortColumn(int column);
  void ClearSort(BOOL redraw);
  // Sets or clears format bits of an item; nothing when it does not exist.
  void SetItemFormatFlag(int item, int flag, BOOL set);
  int GetSortedCount() const { return m_sortedCount; }

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 private:
  static WORD Pack(int priority, int direction) { return WORD(((priority & 0xFF) << 8) | (direction & 0xFF)); }
  std::map<int, WORD> m_sort;  // column -> (priority << 8) | direction
  int m_sortedCount = 0;
};
