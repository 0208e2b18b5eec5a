/*
 * Runs the list-box calls on a QListWidget: Create builds the widget, picks its selection mode and
 * delegate from the style bits and wires its signals to notifications. Later calls fetch the
 * widget through List() and, while there is none, answer with LB_ERR, zero or an empty text. Calls
 * that change the set of items or the selection block the widget's signals meanwhile, so
 * notifications stay with the user's own actions. An item's data sits under Qt::UserRole, apart
 * from its text. Tab stops are kept in pixels and read by the delegate as it paints.
 */
#include "platform/ui/listbox.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>

#include "platform/ui/dialogtemplate.h"
#include "platform/ui/uitext.h"

namespace {
// Draws item texts with the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(const CListBox* list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The item's background, focus and selection without its text: the
    // base paint would fill the text in again and draw it a second time.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
    QTextOption text(Qt::AlignLeft | Qt::AlignVCenter);
    QList<QTextOption::Tab> tabs;
    for (int stop : m_list->TabStopsInPixels()) tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    text.setTabs(tabs);
    painter->save();
    // The base paint no longer sets a text colour once the text is cleared, so it is chosen here
    // to match the background drawn above.
    painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                          : option.palette.text().color());
    painter->drawText(QRectF(option.rect.adjusted(2, 0, 0, 0)), index.data().toString(), text);
    painter->restore();
  }

 private:
  // Not owned. It is read at each paint, so stops set later apply without a new delegate.
  const CListBox* m_list;
};
}  // namespace

// LBS_MULTIPLESEL is tested first and wins when both multi-selection bits are set. The lambdas use
// the widget as context, so the connections end with it, and they read m_nID when the signal
// comes.
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* list = new QListWidget;
  list->setSelectionMode(dwStyle & LBS_MULTIPLESEL   ? QAbstractItemView::MultiSelection
                         : dwStyle & LBS_EXTENDEDSEL ? QAbstractItemView::ExtendedSelection
                                                     : QAbstractItemView::SingleSelection);
  if (dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
    list->setItemDelegate(new hmi::ui::OwnerDrawDelegate(list, ODT_LISTBOX, dwStyle & LBS_OWNERDRAWVARIABLE));
    // Uniform sizes let the view measure one item for all; a variable list must have each item's
    // own size hint honoured.
    list->setUniformItemSizes(!(dwStyle & LBS_OWNERDRAWVARIABLE));
  } else {
    list->setItemDelegate(new TabStopDelegate(this, list));
  }
  BOOL ok = CreateControl(list, dwStyle, rect, pParentWnd, nID);
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { SendNotify(m_nID, LBN_SELCHANGE); });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { SendNotify(m_nID, LBN_DBLCLK); });
  return ok;
}

QListWidget* CListBox::List() const { return qobject_cast<QListWidget*>(m_widget.data()); }

// Sorted lists put the text before the first item that compares greater, ignoring case: adding "b"
// to "a", "c" stops at i = 1. Equal texts therefore keep their order of arrival. A list without
// strings is not sorted, as lpszItem is then a plain value that must not be read as text.
int CListBox::AddString(LPCTSTR lpszItem) {
  if (!(m_dwStyle & LBS_SORT) || !KeepsStrings()) return InsertString(-1, lpszItem);
  CString item;
  int n = GetCount(), i = 0;
  for (; i < n; ++i) {
    GetText(i, item);
    if (item.CompareNoCase(lpszItem) > 0) break;
  }
  return InsertString(i, lpszItem);
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
  QListWidget* list = List();
  if (!list) return LB_ERR;
  // Any index outside the list appends, which is what AddString's -1 relies on.
  if (nIndex < 0 || nIndex > list->count()) nIndex = list->count();
  QSignalBlocker quiet(list);
  auto* item = new QListWidgetItem(KeepsStrings() ? hmi::ui::ToQt(lpszItem) : QString());
  list->insertItem(nIndex, item);
  DWORD_PTR data = 0;
  if (!KeepsStrings()) {
    data = reinterpret_cast<DWORD_PTR>(lpszItem);
    item->setData(Qt::UserRole, QVariant::fromValue<quint64>(data));
  }
  // A variable list asks its owner for each item's height as it arrives.
  if (m_dwStyle & LBS_OWNERDRAWVARIABLE)
    item->setSizeHint(QSize(0, int(hmi::ui::MeasureOwnerItem(*this, ODT_LISTBOX, UINT(nIndex), data))));
  return nIndex;
}

int CListBox::DeleteString(UINT nIndex) {
  QListWidget* list = List();
  if (!list || int(nIndex) >= list->count()) return LB_ERR;
  QSignalBlocker quiet(list);
  // takeItem hands the item's ownership to the caller, so it has to be deleted here.
  delete list->takeItem(int(nIndex));
  return list->count();
}

void CListBox::ResetContent() {
  if (!List()) return;
  QSignalBlocker quiet(List());
  List()->clear();
}

int CListBox::GetCount() const { return List() ? int(List()->count()) : 0; }

// Qt keeps the current row apart from the selection: a row may be current yet deselected, and that
// counts as no selection.
int CListBox::GetCurSel() const {
  QListWidget* list = List();
  if (!list) return LB_ERR;
  int row = list->currentRow();
  return row >= 0 && list->item(row)->isSelected() ? row : LB_ERR;
}

// An index outside the list clears both selection and current row; -1 is the regular way to ask
// for that and gives 0, other such values give LB_ERR.
int CListBox::SetCurSel(int nSelect) {
  QListWidget* list = List();
  if (!list) return LB_ERR;
  QSignalBlocker quiet(list);
  list->clearSelection();
  if (nSelect < 0 || nSelect >= list->count()) {
    list->setCurrentRow(-1, QItemSelectionModel::Clear);
    return nSelect == -1 ? 0 : LB_ERR;
  }
  list->setCurrentRow(nSelect, QItemSelectionModel::ClearAndSelect);
  return nSelect;
}

int CListBox::GetSel(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return LB_ERR;
  return List()->item(nIndex)->isSelected() ? 1 : 0;
}

// A negative index applies bSelect to all items.
int CListBox::SetSel(int nIndex, BOOL bSelect) {
  QListWidget* list = List();
  if (!list || nIndex >= list->count()) return LB_ERR;
  QSignalBlocker quiet(list);
  if (nIndex < 0) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(bSelect);
  } else {
    list->item(nIndex)->setSelected(bSelect);
  }
  return 0;
}

int CListBox::GetSelCount() const { return List() ? int(List()->selectedItems().size()) : LB_ERR; }

// Rows are stored in ascending order, and the walk stops at nMaxItems so that rgIndex is never
// overrun.
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
  int n = 0;
  for (int i = 0; i < GetCount() && n < nMaxItems; ++i)
    if (List()->item(i)->isSelected()) rgIndex[n++] = i;
  return n;
}

void CListBox::GetText(int nIndex, CString& rString) const {
  rString = (nIndex >= 0 && nIndex < GetCount()) ? hmi::ui::FromQt(List()->item(nIndex)->text()) : CString();
}

int CListBox::GetTextLen(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return LB_ERR;
  CString text;
  GetText(nIndex, text);
  return text.GetLength();
}

// Looks for an item that begins with lpszItem, ignoring case. The search starts behind
// nStartAfter, wraps round and tries that item last: with 4 items and nStartAfter 2 the order is
// 3, 0, 1, 2. A negative start goes from 0 to the end.
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
  int n = GetCount();
  int length = lpszItem ? int(strlen(lpszItem)) : 0;
  CString item;
  for (int k = 1; k <= n; ++k) {
    int i = nStartAfter < 0 ? k - 1 : (nStartAfter + k) % n;
    GetText(i, item);
    if (item.Left(length).CompareNoCase(lpszItem) == 0) return i;
  }
  return LB_ERR;
}

// Same wrapping order as FindString, but the whole text has to match, ignoring case.
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  int n = GetCount();
  CString item;
  for (int k = 1; k <= n; ++k) {
    int i = nIndexStart < 0 ? k - 1 : (nIndexStart + k) % n;
    GetText(i, item);
    if (item.CompareNoCase(lpszFind) == 0) return i;
  }
  return LB_ERR;
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  if (nIndex < 0 || nIndex >= GetCount()) return LB_ERR;
  List()->item(nIndex)->setData(Qt::UserRole, QVariant::fromValue<quint64>(dwItemData));
  return 0;
}

DWORD_PTR CListBox::GetItemData(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return DWORD_PTR(LB_ERR);
  return DWORD_PTR(List()->item(nIndex)->data(Qt::UserRole).value<quint64>());
}

int CListBox::GetTopIndex() const {
  QListWidget* list = List();
  if (!list || list->count() == 0) return 0;
  // The top row is the one under a point just inside the viewport's corner; with no item there the
  // result falls back to 0.
  QListWidgetItem* top = list->itemAt(2, 2);
  return top ? list->row(top) : 0;
}

int CListBox::SetTopIndex(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return LB_ERR;
  List()->scrollToItem(List()->item(nIndex), QAbstractItemView::PositionAtTop);
  return 0;
}

BOOL CListBox::SetTabStops(int nTabStops, const int* rgTabStops) {
  m_tabStops.clear();
  // Without stops every 32 dialog units; one value gives an even spacing.
  int every = nTabStops == 0 ? 32 : nTabStops == 1 ? rgTabStops[0] : 0;
  if (every > 0) {
    // A single value of 20 gives stops at 20, 40 and so on up to 640 dialog units. Each multiple
    // is converted on its own, so rounding does not add up along the line.
    for (int k = 1; k <= 32; ++k) m_tabStops.push_back(hmi::ui::DluToPixelX(every * k));
  } else {
    for (int i = 0; i < nTabStops; ++i) m_tabStops.push_back(hmi::ui::DluToPixelX(rgTabStops[i]));
  }
  if (m_widget) m_widget->update();
  return TRUE;
}

// Null for a list with the tab-stop delegate, which is how the height calls recognise a list that
// is not owner-drawn.
hmi::ui::OwnerDrawDelegate* CListBox::OwnerDelegate() const {
  return List() ? dynamic_cast<hmi::ui::OwnerDrawDelegate*>(List()->itemDelegate()) : nullptr;
}

// Accepts heights from 1 to 255. A variable list stores the height in the item's size hint, a
// fixed one in the delegate shared by all rows.
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  QListWidget* list = List();
  if (!list || cyItemHeight == 0 || cyItemHeight > 255) return LB_ERR;
  if (m_dwStyle & LBS_OWNERDRAWVARIABLE) {
    if (nIndex < 0 || nIndex >= list->count()) return LB_ERR;
    list->item(nIndex)->setSizeHint(QSize(0, int(cyItemHeight)));
  } else if (hmi::ui::OwnerDrawDelegate* owner = OwnerDelegate()) {
    owner->SetFixedHeight(int(cyItemHeight));
    // The view keeps the sizes it has laid out, so a new delegate height shows only after a fresh
    // layout.
    list->doItemsLayout();
  } else {
    return LB_ERR;
  }
  return 0;
}

int CListBox::GetItemHeight(int nIndex) const {
  QListWidget* list = List();
  if (!list) return LB_ERR;
  if (m_dwStyle & LBS_OWNERDRAWVARIABLE) {
    if (nIndex < 0 || nIndex >= list->count()) return LB_ERR;
    return list->item(nIndex)->sizeHint().height();
  }
  if (hmi::ui::OwnerDrawDelegate* owner = OwnerDelegate()) return owner->FixedHeight();
  // A plain list has no set height; the font's line height stands in for it.
  return list->fontMetrics().height();
}
