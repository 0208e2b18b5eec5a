/*
 * Runs a report-style list on a QTreeWidget whose top-level items are the rows. User actions
 * arrive as Qt signals, are turned into notification structures and go out through
 * SendNotifyHeader; changes made by code run under a CodeChange guard, which OnSelectionChanged
 * checks to stay silent. A row's data value lives in column 0 under Qt::UserRole, where sorting,
 * text requests and notifications read it. Cells marked as callbacks hold no text and ask for it
 * through DisplayText whenever it is needed. A label edit lays a line edit over the row, and
 * EndLabelEdit is the one way an accepted edit closes.
 */
#include "platform/ui/listctrl.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "platform/ui/codechange.h"
#include "platform/ui/edit.h"
#include "platform/ui/headerctrl.h"
#include "platform/ui/uitext.h"

using hmi::ui::CodeChange;
using hmi::ui::CopyText;

namespace {
// The extended style is a property of the widget, not a member, so it stays with the widget
// whichever list object is attached to it.
constexpr const char* kExtendedStyle = "hmiExtendedStyle";

// Masks the format first, as other flags may share the value with the justification bits; anything
// but right or centre means left.
Qt::Alignment AlignmentOf(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// A row whose cells may ask the list's parent for their texts.
class CallbackItem : public QTreeWidgetItem {
 public:
  explicit CallbackItem(const CListCtrl* owner) : m_owner(owner) {}
  // One bit per column, so column 3 uses the value 8. Columns from 64 on are ignored, since a
  // shift that wide is undefined.
  void SetCallback(int column, bool on) {
    if (column < 0 || column >= 64) return;
    const std::uint64_t bit = std::uint64_t(1) << column;
    m_callback = on ? (m_callback | bit) : (m_callback & ~bit);
  }
  bool IsCallback(int column) const { return column >= 0 && column < 64 && ((m_callback >> column) & 1); }
  // Only the displayed text is asked for; alignment and the data value still come from the item.
  // QTreeWidgetItem::text() reads through here too, so GetItemText on a callback cell gets the
  // owner's answer.
  QVariant data(int column, int role) const override {
    if (role == Qt::DisplayRole && IsCallback(column)) return m_owner ? m_owner->DisplayText(this, column) : QString();
    return QTreeWidgetItem::data(column, role);
  }
  // The list object goes before its widget: the rows ask nobody then.
  void Orphan() { m_owner = nullptr; }

 private:
  // Not owned; null once the list object has gone, and callback cells then show an empty text.
  const CListCtrl* m_owner;
  std::uint64_t m_callback = 0;
};

// Enter and Esc end a label edit before the dialog sees them.
class LabelKeys : public QObject {
 public:
  LabelKeys(QObject* parent, std::function<void(BOOL)> end) : QObject(parent), m_end(std::move(end)) {}
  // Qt first offers a key as ShortcutOverride. Accepting that keeps Esc or Enter from firing a
  // shortcut and brings it back as a KeyPress, so the edit is ended at that second event alone.
  // Returning true keeps both events from the line edit.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    event->accept();
    if (event->type() == QEvent::KeyPress) m_end(key != Qt::Key_Escape);
    return true;
  }

 private:
  std::function<void(BOOL)> m_end;
};

// Shifted by one so that row 0 differs from a null position: row 0 becomes 1, row 4 becomes 5.
POSITION PositionOf(int row) { return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(row) + 1); }
// The reverse of PositionOf; a null position gives -1.
int RowOfPosition(POSITION pos) { return int(reinterpret_cast<std::uintptr_t>(pos)) - 1; }
}  // namespace

CListCtrl::CListCtrl() = default;
CListCtrl::~CListCtrl() {
  if (QTreeWidget* list = List())
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (auto* item = dynamic_cast<CallbackItem*>(list->topLevelItem(i))) item->Orphan();
}

// Makes the header's wrapper on demand and keeps it in m_header, so the pointer returned is owned
// by a list object, not by the caller.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  QTreeWidget* list = List();
  if (!list) return nullptr;
  // A list taken over from another object shares that object's header.
  if (auto* existing = dynamic_cast<CHeaderCtrl*>(FromQWidget(list->header()))) return existing;
  m_header = std::make_unique<CHeaderCtrl>();
  m_header->Attach(list->header());
  m_header->SetDlgCtrlID(0);
  return m_header.get();
}

// Only the owner-draw and single-selection bits are applied to the live widget. The others are
// just recorded for code that reads m_dwStyle later, as EditLabel does.
BOOL CListCtrl::ModifyStyle(DWORD dwRemove, DWORD dwAdd) {
  QTreeWidget* list = List();
  if (!list) return FALSE;
  const DWORD old = m_dwStyle;
  m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
  // The exclusive or leaves the bits that changed, so the delegate is replaced only when owner
  // drawing is switched on or off.
  if ((m_dwStyle ^ old) & LVS_OWNERDRAWFIXED) {
    if (m_dwStyle & LVS_OWNERDRAWFIXED) list->setItemDelegate(new hmi::ui::OwnerDrawDelegate(list, ODT_LISTVIEW, false));
    else list->setItemDelegate(new QStyledItemDelegate(list));
  }
  list->setSelectionMode((m_dwStyle & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                     : QAbstractItemView::ExtendedSelection);
  return TRUE;
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* list = new QTreeWidget;
  // The header goes in first because the settings below act on whichever header the widget has at
  // that moment.
  list->setHeader(new hmi::ui::HeaderView(list));
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  // A new QTreeWidget starts with one column; InsertColumn counts from none.
  list->setColumnCount(0);
  list->setHeaderHidden((dwStyle & LVS_NOCOLUMNHEADER) != 0);
  list->header()->setSectionsClickable(!(dwStyle & LVS_NOSORTHEADER));
  list->header()->setStretchLastSection(false);
  list->setSelectionMode((dwStyle & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                   : QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Qt's own item editing stays off; EditLabel brings its own line edit and asks for permission
  // first.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With this policy a request for a context menu arrives as the signal connected below, which
  // becomes NM_RCLICK.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  if (dwStyle & LVS_OWNERDRAWFIXED) list->setItemDelegate(new hmi::ui::OwnerDrawDelegate(list, ODT_LISTVIEW, false));
  BOOL ok = CreateControl(list, dwStyle, rect, pParentWnd, nID);
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                   [this](const QItemSelection& selected, const QItemSelection& deselected) {
                     OnSelectionChanged(selected, deselected);
                   });
  QObject::connect(list, &QTreeWidget::itemClicked, list,
                   [this](QTreeWidgetItem* item, int column) { NotifyActivate(NM_CLICK, item, column); });
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, list,
                   [this](QTreeWidgetItem* item, int column) { NotifyActivate(NM_DBLCLK, item, column); });
  QObject::connect(list, &QWidget::customContextMenuRequested, list, [this](const QPoint& point) {
    QTreeWidget* view = List();
    NotifyActivate(NM_RCLICK, view->itemAt(point), view->columnAt(point.x()));
  });
  QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [this](int column) {
    // A heading belongs to no row, hence item -1; the column travels in the sub-item field.
    NMLISTVIEW nm{{FromQWidget(m_widget), m_nID, LVN_COLUMNCLICK}, -1, column, 0, 0, 0, {0, 0}, 0};
    SendNotifyHeader(nm.hdr);
  });
  if (dwStyle & LVS_EDITLABELS) {
    // Connected after the NM_DBLCLK handler, so that notification is sent before the edit opens.
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list,
                     [this](QTreeWidgetItem* item, int) { EditLabel(RowOf(item)); });
    auto* rename = new QAction(list);
    rename->setShortcut(Qt::Key_F2);
    // F2 works only while the list itself has the focus, not from other controls of the window.
    rename->setShortcutContext(Qt::WidgetShortcut);
    list->addAction(rename);
    QObject::connect(rename, &QAction::triggered, list, [this] {
      // Without a current item RowOf gives -1, which EditLabel turns down.
      if (QTreeWidget* view = List()) EditLabel(RowOf(view->currentItem()));
    });
  }
  GetHeaderCtrl();  // the header's width changes reach the list as notifications
  return ok;
}

QTreeWidget* CListCtrl::List() const { return qobject_cast<QTreeWidget*>(m_widget.data()); }

// The bounds check for row numbers: callers pass an index straight in and treat null as "no such
// row". A result that is not null also means List() is valid.
QTreeWidgetItem* CListCtrl::Item(int nItem) const {
  QTreeWidget* list = List();
  return list && nItem >= 0 && nItem < list->topLevelItemCount() ? list->topLevelItem(nItem) : nullptr;
}

// The reverse of Item: -1 for null or for an item that is not in the list. The cast is needed
// because Qt's lookup takes a non-const pointer, though it changes nothing.
int CListCtrl::RowOf(const QTreeWidgetItem* item) const {
  return item && List() ? List()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

// Qt passes only the difference, so rows that stay selected cause no notification. Moving the
// selection from row 2 to row 5 reports row 2 with old state LVIS_SELECTED and new state 0, then
// row 5 the other way round.
void CListCtrl::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  if (CodeChange::Running(m_widget)) return;
  // One notification per item whose selection changed, the lost ones first.
  auto notify = [this](const QItemSelection& rows, UINT oldState, UINT newState) {
    for (const QModelIndex& index : rows.indexes()) {
      // A selected row yields one index per column, so column 0 stands for the row. The widget is
      // tested each time because a handler may have destroyed it during the previous notification.
      if (index.column() != 0 || !m_widget) continue;
      int row = index.row();
      NMLISTVIEW nm{{FromQWidget(m_widget), m_nID, LVN_ITEMCHANGED}, row, 0, newState, oldState, LVIF_STATE,
                    {0, 0}, LPARAM(GetItemData(row))};
      SendNotifyHeader(nm.hdr);
    }
  };
  notify(deselected, LVIS_SELECTED, 0);
  notify(selected, 0, LVIS_SELECTED);
}

// A click beside the rows is reported too, with row -1 and data 0. A column of -1, from a point
// right of the last column, becomes 0.
void CListCtrl::NotifyActivate(UINT code, QTreeWidgetItem* item, int column) {
  int row = RowOf(item);
  NMITEMACTIVATE nm{{{FromQWidget(m_widget), m_nID, code}, row, std::max(column, 0), 0, 0, 0, {0, 0},
                     LPARAM(row >= 0 ? GetItemData(row) : 0)},
                    0};
  SendNotifyHeader(nm.hdr);
}

// An index behind the last column appends. The data values stay in column 0, as only texts,
// alignments and widths are moved.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int) {
  QTreeWidget* list = List();
  if (!list || nCol < 0) return -1;
  int count = list->columnCount();
  nCol = std::min(nCol, count);
  QTreeWidgetItem* header = list->headerItem();
  list->setColumnCount(count + 1);
  // Qt has no column insertion: move the later headings and cells one on.
  for (int c = count; c > nCol; --c) {
    header->setText(c, header->text(c - 1));
    header->setTextAlignment(c, Qt::Alignment(header->textAlignment(c - 1)));
    list->setColumnWidth(c, list->columnWidth(c - 1));
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      QTreeWidgetItem* item = list->topLevelItem(r);
      item->setText(c, item->text(c - 1));
      item->setTextAlignment(c, Qt::Alignment(item->textAlignment(c - 1)));
    }
  }
  header->setText(nCol, hmi::ui::ToQt(lpszColumnHeading));
  header->setTextAlignment(nCol, AlignmentOf(nFormat));
  // After the move the cells at nCol still hold the text of the column that was there, so they are
  // emptied.
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    list->topLevelItem(r)->setText(nCol, QString());
    list->topLevelItem(r)->setTextAlignment(nCol, AlignmentOf(nFormat));
  }
  // A negative width means none was given and becomes 60 pixels; 0 is kept as a real width.
  list->setColumnWidth(nCol, nWidth >= 0 ? nWidth : 60);
  return nCol;
}

// Fields whose mask bit is missing are not read: the heading is then empty, the format
// left-aligned, and the width -1, which ends up as 60.
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
  if (!pColumn) return -1;
  return InsertColumn(nCol, (pColumn->mask & LVCF_TEXT) ? pColumn->pszText : "",
                      (pColumn->mask & LVCF_FMT) ? pColumn->fmt : LVCFMT_LEFT,
                      (pColumn->mask & LVCF_WIDTH) ? pColumn->cx : -1);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
  QTreeWidget* list = List();
  if (!list || nCol < 0 || nCol >= list->columnCount()) return FALSE;
  int count = list->columnCount();
  QTreeWidgetItem* header = list->headerItem();
  // The reverse of the move in InsertColumn, so it runs forwards: with 4 columns and nCol 1,
  // column 1 takes 2, 2 takes 3, and the last one is cut off.
  for (int c = nCol; c + 1 < count; ++c) {
    header->setText(c, header->text(c + 1));
    header->setTextAlignment(c, Qt::Alignment(header->textAlignment(c + 1)));
    list->setColumnWidth(c, list->columnWidth(c + 1));
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      QTreeWidgetItem* item = list->topLevelItem(r);
      item->setText(c, item->text(c + 1));
      item->setTextAlignment(c, Qt::Alignment(item->textAlignment(c + 1)));
    }
  }
  list->setColumnCount(count - 1);
  return TRUE;
}

// The mask chooses which fields are filled in. The text also needs a buffer with room, and is left
// out without one while the call still succeeds.
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
  QTreeWidget* list = List();
  if (!list || !pColumn || nCol < 0 || nCol >= list->columnCount()) return FALSE;
  QTreeWidgetItem* header = list->headerItem();
  if (pColumn->mask & LVCF_FMT) {
    const Qt::Alignment align = Qt::Alignment(header->textAlignment(nCol));
    pColumn->fmt = (align & Qt::AlignRight) ? LVCFMT_RIGHT : (align & Qt::AlignHCenter) ? LVCFMT_CENTER : LVCFMT_LEFT;
  }
  if (pColumn->mask & LVCF_WIDTH) pColumn->cx = list->columnWidth(nCol);
  if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText && pColumn->cchTextMax > 0)
    CopyText(hmi::ui::FromQt(header->text(nCol)), pColumn->pszText, pColumn->cchTextMax);
  if (pColumn->mask & LVCF_SUBITEM) pColumn->iSubItem = nCol;
  return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
  QTreeWidget* list = List();
  if (!list || !pColumn || nCol < 0 || nCol >= list->columnCount()) return FALSE;
  QTreeWidgetItem* header = list->headerItem();
  if (pColumn->mask & LVCF_TEXT) header->setText(nCol, hmi::ui::ToQt(pColumn->pszText ? pColumn->pszText : ""));
  if (pColumn->mask & LVCF_FMT) {
    header->setTextAlignment(nCol, AlignmentOf(pColumn->fmt));
    // Alignment is stored in each cell, so a new format has to reach the existing rows as well as
    // the heading.
    for (int r = 0; r < list->topLevelItemCount(); ++r)
      list->topLevelItem(r)->setTextAlignment(nCol, AlignmentOf(pColumn->fmt));
  }
  if (pColumn->mask & LVCF_WIDTH) list->setColumnWidth(nCol, std::max(pColumn->cx, 0));
  return TRUE;
}

int CListCtrl::GetColumnCount() const { return List() ? List()->columnCount() : 0; }

int CListCtrl::GetColumnWidth(int nCol) const {
  return List() && nCol >= 0 && nCol < List()->columnCount() ? List()->columnWidth(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  QTreeWidget* list = List();
  if (!list || nCol < 0 || nCol >= list->columnCount()) return FALSE;
  // The two autosize requests are negative constants, so they must be recognised before the clamp
  // below would turn them into 0.
  if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
    list->resizeColumnToContents(nCol);
    if (cx == LVSCW_AUTOSIZE_USEHEADER)
      list->setColumnWidth(nCol, std::max(list->columnWidth(nCol), list->header()->sectionSizeHint(nCol)));
  } else {
    list->setColumnWidth(nCol, std::max(cx, 0));
  }
  return TRUE;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(const LVITEM* pItem) {
  if (!pItem) return -1;
  return InsertItem(pItem->mask, pItem->iItem, pItem->pszText, pItem->state, pItem->stateMask, pItem->iImage,
                    pItem->lParam);
}

// The other two overloads end here. A negative row fails and one behind the end appends; the
// return value is the row really used.
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int, LPARAM lParam) {
  QTreeWidget* list = List();
  if (!list || nItem < 0) return -1;
  CodeChange quiet(list);
  nItem = std::min(nItem, list->topLevelItemCount());
  auto* item = new CallbackItem(this);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  for (int c = 0; c < list->columnCount(); ++c) {
    item->setTextAlignment(c, Qt::Alignment(list->headerItem()->textAlignment(c)));
    // Every cell of a callback item asks, as the sub-items' texts do.
    if ((nMask & LVIF_TEXT) && lpszItem == LPSTR_TEXTCALLBACK) item->SetCallback(c, true);
  }
  // LPSTR_TEXTCALLBACK is a marker, not the address of a text: it is compared and must never be
  // read.
  if ((nMask & LVIF_TEXT) && lpszItem && lpszItem != LPSTR_TEXTCALLBACK) item->setText(0, hmi::ui::ToQt(lpszItem));
  // Without LVIF_PARAM the value is stored as 0, so later reads find a defined one.
  item->setData(0, Qt::UserRole, QVariant::fromValue<quint64>((nMask & LVIF_PARAM) ? quint64(lParam) : 0));
  list->insertTopLevelItem(nItem, item);
  // Selection and focus belong to the view, so the row has to be in the list before its state can
  // be set.
  if (nMask & LVIF_STATE) SetItemState(nItem, nState, nStateMask);
  return nItem;
}

// The sub-item matters for the text alone; data and state belong to the whole row.
BOOL CListCtrl::SetItem(const LVITEM* pItem) {
  if (!pItem || !Item(pItem->iItem)) return FALSE;
  if (pItem->mask & LVIF_TEXT) SetItemText(pItem->iItem, pItem->iSubItem, pItem->pszText);
  if (pItem->mask & LVIF_PARAM) SetItemData(pItem->iItem, DWORD_PTR(pItem->lParam));
  if (pItem->mask & LVIF_STATE) SetItemState(pItem->iItem, pItem->state, pItem->stateMask);
  return TRUE;
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const {
  if (!pItem || !Item(pItem->iItem)) return FALSE;
  if (pItem->mask & LVIF_TEXT)
    CopyText(GetItemText(pItem->iItem, pItem->iSubItem), pItem->pszText, pItem->cchTextMax);
  if (pItem->mask & LVIF_PARAM) pItem->lParam = LPARAM(GetItemData(pItem->iItem));
  if (pItem->mask & LVIF_STATE) pItem->state = GetItemState(pItem->iItem, pItem->stateMask);
  return TRUE;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  QTreeWidgetItem* item = Item(nItem);
  if (!item || nSubItem < 0 || nSubItem >= List()->columnCount()) return FALSE;
  auto* own = dynamic_cast<CallbackItem*>(item);
  // Any ordinary text switches the cell's callback off, otherwise the stored text would never
  // show; the marker switches it on and leaves the stored text alone.
  if (own) own->SetCallback(nSubItem, lpszText == LPSTR_TEXTCALLBACK);
  if (lpszText != LPSTR_TEXTCALLBACK) item->setText(nSubItem, hmi::ui::ToQt(lpszText ? lpszText : ""));
  return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  QTreeWidgetItem* item = Item(nItem);
  if (!item || nSubItem < 0 || nSubItem >= List()->columnCount()) return CString();
  return hmi::ui::FromQt(item->text(nSubItem));
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
  CString text = GetItemText(nItem, nSubItem);
  CopyText(text, lpszText, nLen);
  // Counts the characters without the terminator, for which one place is set aside: a text of 12
  // with nLen 10 gives 9.
  return nLen > 0 ? std::min(text.GetLength(), nLen - 1) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  QTreeWidgetItem* item = Item(nItem);
  if (!item) return FALSE;
  item->setData(0, Qt::UserRole, QVariant::fromValue<quint64>(dwData));
  return TRUE;
}

// A missing row gives 0, the same as a row whose data is 0; callers that must tell them apart
// check the row first.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  QTreeWidgetItem* item = Item(nItem);
  return item ? DWORD_PTR(item->data(0, Qt::UserRole).value<quint64>()) : 0;
}

int CListCtrl::GetItemCount() const { return List() ? List()->topLevelItemCount() : 0; }

BOOL CListCtrl::DeleteItem(int nItem) {
  QTreeWidgetItem* item = Item(nItem);
  if (!item) return FALSE;
  // An edit on the deleted row is cancelled while the row still exists, so its closing
  // notification can carry the row's data. When an earlier row goes, the edited one moves up:
  // editing row 5 and deleting row 2 makes it 4. Without an edit m_labelItem is -1 and neither
  // case applies.
  if (nItem == m_labelItem) EndLabelEdit(FALSE);
  else if (m_labelItem > nItem) --m_labelItem;
  CodeChange quiet(List());
  // Deleting an item also takes it out of its tree; the guard above covers the selection change
  // this may cause.
  delete item;
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  if (!List()) return FALSE;
  // Comes before the clearing for the same reason as in DeleteItem: the notification still reads
  // the row's data.
  EndLabelEdit(FALSE);
  CodeChange quiet(List());
  List()->clear();
  return TRUE;
}

// nMask names the bits to change and nState their new values: state 0 with mask LVIS_SELECTED
// deselects the row and leaves the focus alone. Row -1 applies the change to all rows.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  QTreeWidget* list = List();
  if (!list) return FALSE;
  if (nItem == -1) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) SetItemState(i, nState, nMask);
    return TRUE;
  }
  QTreeWidgetItem* item = Item(nItem);
  if (!item) return FALSE;
  CodeChange quiet(list);
  if (nMask & LVIS_FOCUSED) {
    // NoUpdate moves the focus without the selection following it, since the two are separate bits
    // here.
    if (nState & LVIS_FOCUSED) list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    else if (list->currentItem() == item) list->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
  }
  if (nMask & LVIS_SELECTED) {
    bool on = (nState & LVIS_SELECTED) != 0;
    // A single-selection list keeps one selected item.
    if (on && list->selectionMode() == QAbstractItemView::SingleSelection) list->clearSelection();
    item->setSelected(on);
  }
  return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  QTreeWidgetItem* item = Item(nItem);
  if (!item) return 0;
  UINT state = 0;
  if (item->isSelected()) state |= LVIS_SELECTED;
  if (List()->currentItem() == item) state |= LVIS_FOCUSED;
  return state & nMask;
}

// Searches behind nItem, so -1 starts at row 0. Without the selected or focused flag the next row
// matches; with both, either state is enough.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  int count = GetItemCount();
  for (int i = std::max(nItem + 1, 0); i < count; ++i) {
    UINT state = GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED);
    // Comparing nFlags with the state directly relies on LVNI_SELECTED and LVNI_FOCUSED having the
    // same values as their LVIS counterparts.
    if ((UINT(nFlags) & (LVNI_SELECTED | LVNI_FOCUSED)) == 0 || (state & UINT(nFlags))) return i;
  }
  return -1;
}

UINT CListCtrl::GetSelectedCount() const {
  UINT n = 0;
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemState(i, LVIS_SELECTED)) ++n;
  return n;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int first = GetNextItem(-1, LVNI_SELECTED);
  return first < 0 ? nullptr : PositionOf(first);
}

// Returns the row pos stands for and moves pos to the next selected one: with rows 1 and 4
// selected, the calls give 1 and then 4, and pos ends as null. A position is just a row number, so
// inserting or deleting rows during the walk shifts what it names.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  int row = RowOfPosition(pos);
  int next = GetNextItem(row, LVNI_SELECTED);
  pos = next < 0 ? nullptr : PositionOf(next);
  return row;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
  QTreeWidgetItem* item = Item(nItem);
  if (!item) return FALSE;
  List()->scrollToItem(item);
  return TRUE;
}

int CListCtrl::GetTopIndex() const {
  QTreeWidget* list = List();
  if (!list) return 0;
  return std::max(RowOf(list->itemAt(QPoint(1, 1))), 0);
}

int CListCtrl::GetCountPerPage() const {
  QTreeWidget* list = List();
  if (!list) return 0;
  int row = list->topLevelItemCount() > 0 ? list->visualItemRect(list->topLevelItem(0)).height() : 0;
  // An empty list has no row to measure, so the height is estimated from the font. It also keeps
  // the division below from meeting a zero.
  if (row <= 0) row = list->fontMetrics().height() + 2;
  // Only whole rows count: a viewport of 200 with rows of 18 gives 11. The result is at least 1,
  // even for a very low list.
  return std::max(list->viewport()->height() / row, 1);
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  QTreeWidgetItem* item = Item(nItem);
  if (!item || !lpRect) return FALSE;
  QRect r = List()->visualItemRect(item);
  // The bounds span all columns, so the header's total length is used; other codes get the width
  // of column 0.
  if (nCode == LVIR_BOUNDS) r.setWidth(std::max(List()->header()->length(), r.width()));
  else if (List()->columnCount() > 0) r.setWidth(List()->columnWidth(0));
  *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  QTreeWidget* list = List();
  QTreeWidgetItem* item = list ? list->itemAt(QPoint(pt.x, pt.y)) : nullptr;
  // Any hit on a row counts as its label, whichever column the point is in.
  if (pFlags) *pFlags = item ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
  return RowOf(item);
}

// Full-row focus, header dragging and grid lines are applied to the widget; the remaining bits are
// only stored for GetExtendedStyle. Returns the style before the change.
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  QTreeWidget* list = List();
  if (!list) return 0;
  DWORD previous = GetExtendedStyle();
  list->setProperty(kExtendedStyle, uint(dwNewStyle));
  list->setAllColumnsShowFocus((dwNewStyle & LVS_EX_FULLROWSELECT) != 0);
  list->header()->setSectionsMovable((dwNewStyle & LVS_EX_HEADERDRAGDROP) != 0);
  list->setStyleSheet((dwNewStyle & LVS_EX_GRIDLINES) ? "QTreeView::item { border: 1px solid #d0d0d0; }" : "");
  return previous;
}

DWORD CListCtrl::GetExtendedStyle() const { return List() ? DWORD(List()->property(kExtendedStyle).toUInt()) : 0; }

// pfnCompare gets the data values of two rows, not their numbers, plus dwData. A negative result
// puts the first row ahead, and rows that compare equal keep their order. The function has to
// order the rows consistently, as std::stable_sort requires.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
  QTreeWidget* list = List();
  if (!list || !pfnCompare) return FALSE;
  CodeChange quiet(list);
  // Taking rows out loses focus and selection, so both are noted as item pointers. These stay
  // valid because the items are moved and not deleted.
  QTreeWidgetItem* current = list->currentItem();
  QList<QTreeWidgetItem*> selected = list->selectedItems();
  std::vector<QTreeWidgetItem*> items;
  while (list->topLevelItemCount() > 0) items.push_back(list->takeTopLevelItem(0));
  auto data = [](const QTreeWidgetItem* item) { return LPARAM(item->data(0, Qt::UserRole).value<quint64>()); };
  std::stable_sort(items.begin(), items.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return pfnCompare(data(a), data(b), LPARAM(dwData)) < 0;
  });
  // From takeTopLevelItem up to this point the items belong to nobody but this function; adding
  // them gives them back to the list.
  for (QTreeWidgetItem* item : items) list->addTopLevelItem(item);
  if (current) list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem* item : selected) item->setSelected(true);
  return TRUE;
}

// Asks for the text of one callback cell with LVN_GETDISPINFO. The handler may write into the
// buffer or point pszText at a text of its own, which must stay valid until it is converted below.
// No answer leaves the zeroed buffer and so an empty text.
QString CListCtrl::DisplayText(const QTreeWidgetItem* item, int column) const {
  if (!m_widget) return QString();
  char buffer[512] = {};
  NMLVDISPINFO info{};
  info.hdr = {FromQWidget(m_widget), m_nID, LVN_GETDISPINFO};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = RowOf(item);
  info.item.iSubItem = column;
  info.item.pszText = buffer;
  info.item.cchTextMax = int(sizeof buffer);
  // Taken from the item itself, so it does not depend on the row number found above.
  info.item.lParam = LPARAM(item->data(0, Qt::UserRole).value<quint64>());
  const_cast<CListCtrl*>(this)->SendNotifyHeader(info.hdr);
  // Read back from the structure, as the handler may have replaced the pointer. If it holds the
  // callback marker, there is no text to read.
  const char* text = info.item.pszText;
  return text && text != LPSTR_TEXTCALLBACK ? hmi::ui::ToQt(text) : QString();
}

// Opens an edit over column 0 of the row, or returns null if the row is missing, the style forbids
// it or the handler of LVN_BEGINLABELEDIT answers with a value other than 0. The list owns the
// returned object, and it lasts only until the edit ends.
CEdit* CListCtrl::EditLabel(int nItem) {
  QTreeWidget* list = List();
  QTreeWidgetItem* item = Item(nItem);
  if (!list || !item || !(m_dwStyle & LVS_EDITLABELS)) return nullptr;
  // Only one edit can be open; an earlier one is closed first and its text offered for keeping.
  EndLabelEdit(TRUE);
  // A child of the viewport, because visualItemRect gives its rectangle in the viewport's
  // coordinates.
  auto* line = new QLineEdit(list->viewport());
  line->setText(item->text(0));
  QRect r = list->visualItemRect(item);
  r.setWidth(std::max(list->columnWidth(0), 40));
  line->setGeometry(r);
  // The members are set before the notification goes out, so a handler that deletes rows or ends
  // the edit finds a consistent state.
  m_labelEdit = std::make_unique<CEdit>();
  m_labelEdit->Attach(line);
  m_labelItem = nItem;
  NMLVDISPINFO info{};
  info.hdr = {FromQWidget(m_widget), m_nID, LVN_BEGINLABELEDIT};
  info.item.mask = LVIF_TEXT | LVIF_PARAM;
  info.item.iItem = nItem;
  info.item.lParam = LPARAM(GetItemData(nItem));
  // m_labelEdit is empty if the handler itself ended the edit, for example by deleting the row.
  // The line is then already scheduled for deletion; deleting it at once also drops that pending
  // request.
  if (SendNotifyHeader(info.hdr) || !m_labelEdit) {
    m_labelEdit.reset();
    m_labelItem = -1;
    delete line;
    return nullptr;
  }
  line->installEventFilter(new LabelKeys(line, [this](BOOL keep) { EndLabelEdit(keep); }));
  // editingFinished also comes when the line loses the focus, so clicking elsewhere keeps the
  // text.
  QObject::connect(line, &QLineEdit::editingFinished, line, [this] { EndLabelEdit(TRUE); });
  line->selectAll();
  line->show();
  line->setFocus();
  return m_labelEdit.get();
}

// Closes the edit and reports LVN_ENDLABELEDIT. With bKeep the new text is offered and goes into
// the row only if the handler answers with a value other than 0; on cancel pszText is null and the
// row stays as it was.
void CListCtrl::EndLabelEdit(BOOL bKeep) {
  if (!m_labelEdit) return;
  // Taken out of the member before anything else happens: the handler, or the loss of focus when
  // the line is hidden, may call this method again, and that call then returns at once.
  std::unique_ptr<CEdit> edit = std::move(m_labelEdit);
  const int row = m_labelItem;
  m_labelItem = -1;
  QWidget* line = edit->GetQWidget();
  CString text;
  edit->GetWindowText(text);
  NMLVDISPINFO info{};
  info.hdr = {FromQWidget(m_widget), m_nID, LVN_ENDLABELEDIT};
  info.item.mask = LVIF_TEXT | LVIF_PARAM;
  info.item.iItem = row;
  info.item.lParam = LPARAM(GetItemData(row));
  info.item.pszText = bKeep ? text.GetBuffer() : nullptr;
  info.item.cchTextMax = text.GetLength() + 1;
  const LRESULT keep = row >= 0 ? SendNotifyHeader(info.hdr) : 0;
  if (bKeep && keep) {
    // The row is looked up again because the handler may have removed it. A callback cell is left
    // alone, as its text comes from the owner.
    auto* item = dynamic_cast<CallbackItem*>(Item(row));
    if (item && !item->IsCallback(0)) item->setText(0, hmi::ui::ToQt(text));
  }
  if (line) {
    line->hide();
    // The edit may end from its own signal: it goes once that has returned.
    line->deleteLater();
  }
}
