/*
 * Sort state lives in one map from column to a packed word, and m_sortedCount mirrors the map's
 * size, so a new column takes that count plus one as its priority. Setting, removing and clearing
 * keep the two in step and switch the owner-draw bit, which makes the header call DrawItem for
 * that column. DrawItem reads the same map to place the arrow and the marks.
 */
#include "addrview/sortheaderctrl.h"

#include "addrview/listcolors.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cpen.h"

using namespace hmi::adlon;

// The low byte is the direction and the high byte the priority: 0x0201 means priority 2, direction
// 1. Either pointer may be null, and an unsorted column leaves both targets untouched.
BOOL CSortHeaderCtrl::GetSortColumn(int column, int* direction, int* priority) const {
  auto it = m_sort.find(column);
  if (it == m_sort.end()) return FALSE;
  if (direction) *direction = it->second & 0xFF;
  if (priority) *priority = it->second >> 8;
  return TRUE;
}

BOOL CSortHeaderCtrl::FindByPriority(int priority, int* direction, int* column) const {
  for (const auto& [c, value] : m_sort) {
    if ((value >> 8) != priority) continue;
    if (direction) *direction = value & 0xFF;
    if (column) *column = c;
    return TRUE;
  }
  return FALSE;
}

BOOL CSortHeaderCtrl::SetSortColumn(int column, int direction) {
  int priority = 0;
  if (!GetSortColumn(column, nullptr, &priority)) priority = ++m_sortedCount;
  m_sort[column] = Pack(priority, direction);
  SetItemFormatFlag(column, HDF_OWNERDRAW, TRUE);
  Invalidate();
  return TRUE;
}

BOOL CSortHeaderCtrl::RemoveSortColumn(int column) {
  // Cleared before the lookup, so the item returns to default drawing even if it was not in the
  // map.
  SetItemFormatFlag(column, HDF_OWNERDRAW, FALSE);
  int priority = 0;
  if (!GetSortColumn(column, nullptr, &priority)) return FALSE;
  m_sort.erase(column);
  // Closes the gap: after removing 2 from 1, 2, 3, the old 3 becomes 2 and the reduced count fits
  // again.
  for (auto& [c, value] : m_sort) {
    if ((value >> 8) > priority) value = Pack((value >> 8) - 1, value & 0xFF);
  }
  --m_sortedCount;
  Invalidate();
  return TRUE;
}

void CSortHeaderCtrl::ClearSort(BOOL redraw) {
  m_sort.clear();
  m_sortedCount = 0;
  for (int i = 0; i < GetItemCount(); ++i) SetItemFormatFlag(i, HDF_OWNERDRAW, FALSE);
  if (redraw) Invalidate();
}

void CSortHeaderCtrl::SetItemFormatFlag(int item, int flag, BOOL set) {
  HDITEM hd;
  // The format is read first so that its other bits, such as the justification, survive the write.
  hd.mask = HDI_FORMAT;
  if (!GetItem(item, &hd)) return;
  hd.fmt = set ? (hd.fmt | flag) : (hd.fmt & ~flag);
  SetItem(item, &hd);
}

void CSortHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = dis->hDC;
  const int saved = dc->SaveDC();
  CRect rect(dis->rcItem);
  // Clipping comes before the pressed shift below, so shifted drawing is still cut at the item's
  // own edge.
  dc->IntersectClipRect(&rect);
  const int u = dc->GetTextExtent("X", 1).cx;

  char text[256] = {};
  HDITEM hd;
  hd.mask = HDI_TEXT | HDI_FORMAT;
  hd.pszText = text;
  hd.cchTextMax = int(sizeof text);
  GetItem(int(dis->itemID), &hd);
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  switch (hd.fmt & HDF_JUSTIFYMASK) {
    case HDF_CENTER: format |= DT_CENTER; break;
    case HDF_RIGHT: format |= DT_RIGHT; break;
    default: format |= DT_LEFT; break;
  }
  if (dis->itemState == ODS_SELECTED) {
    rect.left += 1;
    rect.right += 1;
    rect.top += 2;
  }
  int direction = 1;
  int priority = 0;
  const BOOL sorted = GetSortColumn(int(dis->itemID), &direction, &priority);
  CRect textRect = rect;
  textRect.left += u;
  textRect.right -= u + (sorted ? 2 * u : 0);
  if (!textRect.IsRectEmpty()) {
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, -1, &textRect, format);
  }

  // At a height of 20 the arrow is 8 pixels square and starts 6 below the top. With u = 7 it is
  // drawn only in columns wider than 21 pixels.
  const int d = rect.Height() * 4 / 10;
  CRect square(textRect.right + u, rect.top + (rect.Height() - d) / 2, textRect.right + u + d,
               rect.top + (rect.Height() - d) / 2 + d);
  if (sorted && textRect.left < square.left) {
    auto triangle = [&](const CRect& s) {
      const int mid = s.left + d / 2;
      if (direction == 1) {
        dc->MoveTo(s.left, s.top);
        dc->LineTo(s.right, s.top);
        dc->LineTo(mid, s.bottom);
        dc->LineTo(s.left, s.top);
      } else {
        dc->MoveTo(s.left, s.bottom);
        dc->LineTo(s.right, s.bottom);
        dc->LineTo(mid, s.top);
        dc->LineTo(s.left, s.bottom);
      }
    };
    // The light outline goes first and the dark one two pixels left and one up, which gives a
    // raised look.
    CPen light(PS_SOLID, 1, kColorButtonHighlight);
    CPen shadow(PS_SOLID, 1, kColorButtonShadow);
    CPen* old = dc->SelectObject(&light);
    triangle(square);
    square.OffsetRect(-2, -1);
    dc->SelectObject(&shadow);
    triangle(square);
    dc->SelectObject(old);

    if (m_sortedCount > 1 && priority >= 1 && priority <= 3) {
      square.OffsetRect(-2, -1);
      const int centre = square.left + d / 2;
      const int bandLeft = centre - u;
      const int bandWidth = 2 * u;
      // Centres the marks, one pixel wide and two apart, under the arrow: u = 7 and priority 3 put
      // them at 4, 6 and 8 in a band of 14.
      const int first = bandLeft + (bandWidth - 2 * priority + 1) / 2;
      if (first >= bandLeft) {
        for (int i = 0; i < priority; ++i) dc->FillSolidRect(first + 2 * i, square.bottom + 1, 1, 4, 0);
      }
    }
  }
  dc->RestoreDC(saved);
}
