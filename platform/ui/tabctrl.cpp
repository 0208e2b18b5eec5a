/*
 * Runs a tab control on a QTabBar held as the window's widget. Inserting, deleting and SetCurSel
 * block the bar's signals while they work, so these calls send the parent no TCN_SELCHANGE; a
 * change of tab made in the bar itself does. Without a bar GetItemCount gives 0, so the index
 * checks fail before the methods behind them touch Tabs().
 */
#include "platform/ui/tabctrl.h"

#include <QPixmap>
#include <QTabBar>

#include "platform/ui/imagelist.h"

#include "platform/ui/styles.h"
#include "platform/ui/uitext.h"

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* tabs = new QTabBar;
  tabs->setExpanding(false);
  if (dwStyle & TCS_BOTTOM) tabs->setShape(QTabBar::RoundedSouth);
  BOOL ok = CreateControl(tabs, dwStyle, rect, pParentWnd, nID);
  QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this] {
    NMHDR header{this, m_nID, TCN_SELCHANGE};
    SendNotifyHeader(header);
  });
  return ok;
}

QTabBar* CTabCtrl::Tabs() const { return qobject_cast<QTabBar*>(m_widget.data()); }

int CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  QTabBar* tabs = Tabs();
  if (!tabs) return -1;
  QSignalBlocker quiet(tabs);
  return tabs->insertTab(nItem, hmi::ui::ToQt(lpszItem));
}

// The icon size belongs to the whole bar, so the picture inserted last sets it for all tabs. With
// no list or no such picture the tab keeps its text alone and its index is still returned.
int CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  const int index = InsertItem(nItem, lpszItem);
  const QImage picture = m_imageList ? m_imageList->Image(nImage) : QImage();
  if (index >= 0 && !picture.isNull()) {
    Tabs()->setIconSize(picture.size());
    Tabs()->setTabIcon(index, QIcon(QPixmap::fromImage(picture)));
  }
  return index;
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
  CImageList* previous = m_imageList;
  m_imageList = pImageList;
  return previous;
}

BOOL CTabCtrl::DeleteItem(int nItem) {
  if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
  QSignalBlocker quiet(Tabs());
  Tabs()->removeTab(nItem);
  return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
  while (GetItemCount() > 0) DeleteItem(0);
  return TRUE;
}

int CTabCtrl::GetItemCount() const { return Tabs() ? int(Tabs()->count()) : 0; }
int CTabCtrl::GetCurSel() const { return Tabs() ? Tabs()->currentIndex() : -1; }

int CTabCtrl::SetCurSel(int nItem) {
  if (nItem < 0 || nItem >= GetItemCount()) return -1;
  int previous = GetCurSel();
  QSignalBlocker quiet(Tabs());
  Tabs()->setCurrentIndex(nItem);
  return previous;
}

CString CTabCtrl::GetItemText(int nItem) const {
  return nItem >= 0 && nItem < GetItemCount() ? hmi::ui::FromQt(Tabs()->tabText(nItem)) : CString();
}

// With a row 24 high and tabs on top, a rectangle from 0 to 100 shrinks to 24 to 100, and bLarger
// moves its top from 0 to -24.
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) const {
  if (!lpRect) return;
  const int row = Tabs() ? Tabs()->sizeHint().height() : 0;
  const bool bottom = (GetStyle() & TCS_BOTTOM) != 0;
  const int change = bLarger ? row : -row;
  if (bottom)
    lpRect->bottom += change;
  else
    lpRect->top -= change;
  // A rectangle lower than the row ends up empty, not inverted.
  if (lpRect->bottom < lpRect->top) lpRect->bottom = lpRect->top;
}

CRect CTabCtrl::TabRowRect(const RECT& rect) const {
  CRect display(rect);
  AdjustRect(FALSE, &display);
  if (GetStyle() & TCS_BOTTOM) return CRect(rect.left, display.bottom, rect.right, rect.bottom);
  return CRect(rect.left, rect.top, rect.right, display.top);
}
