/*
 * Runs a Windows-style tree control on a QTreeWidget. A handle is the item's own pointer; text and
 * icon sit in column 0, the caller's value under Qt::UserRole and the kept state bits under
 * kStateRole. Qt's signals arrive at OnCurrentChanged and OnExpansion, which ask the parent and
 * undo the change when it refuses. Methods that may move the selection or expansion hold a
 * CodeChange, which those two handlers check so that changes made by code stay silent. Items
 * marked for late children are filled through FillIfDeferred, from the const queries as well.
 */
#include "platform/ui/treectrl.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>
#include <vector>

#include "platform/ui/codechange.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/uitext.h"

using hmi::ui::CodeChange;

namespace {
// The TVIS_ bits kept with an item (selection and expansion are the view's).
constexpr int kStateRole = Qt::UserRole + 1;
constexpr UINT kKeptStates = TVIS_BOLD | TVIS_DROPHILITED | TVIS_CUT;

HTREEITEM HandleOf(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }

// The TVI_ values are small negative numbers in the place of handles; sorting them out here keeps
// ItemOf from passing one on as a pointer to an item.
bool IsSpecial(HTREEITEM h) { return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT; }
}  // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  // Both styles are needed: with only one of them the top-level items get no expand buttons.
  tree->setRootIsDecorated((dwStyle & TVS_LINESATROOT) && (dwStyle & TVS_HASBUTTONS));
  tree->setItemsExpandable(true);
  tree->setExpandsOnDoubleClick(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Under this policy Qt emits customContextMenuRequested, from which NM_RCLICK is sent below.
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  BOOL ok = CreateControl(tree, dwStyle, rect, pParentWnd, nID);
  // The tree is also the context object of these connections, so Qt drops them when the widget is
  // destroyed.
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                   [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { OnCurrentChanged(current, previous); });
  QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [this](QTreeWidgetItem* item) { OnExpansion(item, true); });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [this](QTreeWidgetItem* item) { OnExpansion(item, false); });
  QObject::connect(tree, &QTreeWidget::itemClicked, tree, [this] { NotifyPlain(NM_CLICK); });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this] { NotifyPlain(NM_DBLCLK); });
  QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [this] { NotifyPlain(NM_RCLICK); });
  return ok;
}

BOOL CTreeCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  AdoptExStyle(dwExStyle);
  return TRUE;
}

QTreeWidget* CTreeCtrl::Tree() const { return qobject_cast<QTreeWidget*>(m_widget.data()); }

// Null stands for "no real item": a null handle, a TVI_ value or a control without its widget.
// InsertItem relies on this to read both TVI_ROOT and a null parent as the top level. Other
// handles are cast unchecked, so they must name an item that has not been deleted.
QTreeWidgetItem* CTreeCtrl::ItemOf(HTREEITEM hItem) const {
  if (!hItem || IsSpecial(hItem) || !Tree()) return nullptr;
  return reinterpret_cast<QTreeWidgetItem*>(hItem);
}

// A null item, as when nothing was selected before, gives an empty TVITEM with mask 0. The text is
// not included; a parent that wants it asks with the handle.
TVITEM CTreeCtrl::Describe(QTreeWidgetItem* item) const {
  TVITEM tv;
  if (!item) return tv;
  tv.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  tv.hItem = HandleOf(item);
  tv.stateMask = ~0u;
  tv.state = GetItemState(tv.hItem, ~0u);
  tv.lParam = LPARAM(GetItemData(tv.hItem));
  return tv;
}

void CTreeCtrl::NotifyPlain(UINT code) {
  NMHDR header{FromQWidget(m_widget), m_nID, code};
  SendNotifyHeader(header);
}

// Qt signals after the current item has moved, so a refusal cannot hold the change back; the
// previous item has to be set again.
void CTreeCtrl::OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  QTreeWidget* tree = Tree();
  if (CodeChange::Running(tree) || current == previous) return;
  // A mouse button held down at this moment counts as a choice by mouse; everything else is
  // reported as keyboard.
  UINT action = QApplication::mouseButtons() != Qt::NoButton ? TVC_BYMOUSE : TVC_BYKEYBOARD;
  NMTREEVIEW nm{{FromQWidget(m_widget), m_nID, TVN_SELCHANGING}, action, Describe(previous), Describe(current), {0, 0}};
  if (SendNotifyHeader(nm.hdr) != 0) {
    // The parent keeps the old selection.
    CodeChange quiet(tree);
    // Without the CodeChange above, this call would enter the handler again and ask the parent
    // about the reversal.
    tree->setCurrentItem(previous);
    return;
  }
  // The parent's handler may have destroyed the control, so the widget is checked before it is
  // used again.
  if (!m_widget) return;
  nm.hdr.code = TVN_SELCHANGED;
  // Described afresh, since the parent may have changed the item's data or state while handling
  // the first notification.
  nm.itemNew = Describe(current);
  SendNotifyHeader(nm.hdr);
}

// The mark is Qt's ShowIndicator policy. It is cleared before FillDeferredChildren runs, so a
// filler that calls GetChildItem on the same item does not start a second fill. An item that
// already has children just loses the mark and counts as not filled.
bool CTreeCtrl::FillIfDeferred(QTreeWidgetItem* item) const {
  if (!item || item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator) return false;
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  if (item->childCount() > 0) return false;
  // Const queries such as GetCount and GetChildItem come through here, so they can insert items
  // into the tree.
  const_cast<CTreeCtrl*>(this)->FillDeferredChildren(HandleOf(item));
  return true;
}

void CTreeCtrl::SetChildrenMark(QTreeWidgetItem* item, int cChildren) {
  // Any nonzero count marks, so 1 and I_CHILDRENCALLBACK (-1) act alike. An item with children is
  // not marked, as its button shows anyway.
  const bool mark = cChildren != 0 && item->childCount() == 0;
  item->setChildIndicatorPolicy(mark ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Filling comes before the Running check, so children are also made when code opens the item, and
// they exist before the parent hears TVN_ITEMEXPANDING. After a refusal the item closes again but
// keeps its new children.
void CTreeCtrl::OnExpansion(QTreeWidgetItem* item, bool expanded) {
  QTreeWidget* tree = Tree();
  if (expanded) FillIfDeferred(item);
  if (CodeChange::Running(tree)) return;
  NMTREEVIEW nm{{FromQWidget(m_widget), m_nID, TVN_ITEMEXPANDING}, expanded ? TVE_EXPAND : TVE_COLLAPSE, TVITEM{},
                Describe(item), {0, 0}};
  if (SendNotifyHeader(nm.hdr) != 0) {
    CodeChange quiet(tree);
    item->setExpanded(!expanded);
    return;
  }
  if (!m_widget) return;
  nm.hdr.code = TVN_ITEMEXPANDED;
  nm.itemNew = Describe(item);
  SendNotifyHeader(nm.hdr);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                    hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
  if (!lpInsertStruct) return nullptr;
  const TVITEM& tv = lpInsertStruct->item;
  return InsertItem(tv.mask, tv.pszText, tv.iImage, tv.iSelectedImage, tv.state, tv.stateMask, tv.lParam,
                    lpInsertStruct->hParent, lpInsertStruct->hInsertAfter);
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int) {
  CImageList* old = m_imageList;
  m_imageList = pImageList;
  if (QTreeWidget* tree = Tree(); tree && pImageList)
    tree->setIconSize(QSize(pImageList->Width(), pImageList->Height()));
  return old;
}

// The other overloads end here. Text, value, pictures and state are taken only when nMask names
// them; otherwise the text is empty and the value 0.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask, LPARAM lParam,
                                HTREEITEM hParent, HTREEITEM hInsertAfter) {
  QTreeWidget* tree = Tree();
  if (!tree) return nullptr;
  CodeChange quiet(tree);
  QTreeWidgetItem* parent = ItemOf(hParent);
  QTreeWidgetItem* root = parent ? parent : tree->invisibleRootItem();
  auto* item = new QTreeWidgetItem;
  QString text = (nMask & TVIF_TEXT) && lpszItem ? hmi::ui::ToQt(lpszItem) : QString();
  item->setText(0, text);
  item->setData(0, Qt::UserRole, QVariant::fromValue<quint64>((nMask & TVIF_PARAM) ? quint64(lParam) : 0));
  // The end is the default: it serves TVI_LAST, a null handle and an hInsertAfter item that sits
  // under another parent.
  int index = root->childCount();
  if (hInsertAfter == TVI_FIRST) {
    index = 0;
  } else if (hInsertAfter == TVI_SORT) {
    // Steps past siblings that sort lower or equal, ignoring case: "beta" put into Alpha, Beta,
    // Gamma passes two and lands at index 2. The result is sorted only if the siblings already
    // were.
    index = 0;
    while (index < root->childCount() && root->child(index)->text(0).compare(text, Qt::CaseInsensitive) <= 0) ++index;
  } else if (QTreeWidgetItem* after = ItemOf(hInsertAfter); after && after->parent() == parent) {
    // Top-level items have a null parent, as parent is for the root, so the comparison above works
    // at that level too.
    index = root->indexOfChild(after) + 1;
  }
  if ((nMask & TVIF_IMAGE) && m_imageList) {
    // The pictures are put into the icon now, so a later SetImageList leaves existing items as
    // they are. Without TVIF_SELECTEDIMAGE the normal picture serves for both.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(m_imageList->Image(nImage)), QIcon::Normal);
    const int selected = (nMask & TVIF_SELECTEDIMAGE) ? nSelectedImage : nImage;
    icon.addPixmap(QPixmap::fromImage(m_imageList->Image(selected)), QIcon::Selected);
    item->setIcon(0, icon);
  }
  root->insertChild(index, item);
  // A first child put in directly takes the mark away, so FillDeferredChildren is not called for
  // this parent later.
  if (parent && parent->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
    parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  // Has to follow insertChild: an item can be selected or expanded only once it is in the tree.
  if (nMask & TVIF_STATE) SetItemState(HandleOf(item), nState, nStateMask);
  return HandleOf(item);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  if (hItem == TVI_ROOT) return DeleteAllItems();
  QTreeWidgetItem* item = ItemOf(hItem);
  if (!item) return FALSE;
  CodeChange quiet(Tree());
  // Qt takes a deleted item out of its tree and deletes its descendants with it, so all their
  // handles end here.
  delete item;
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  if (!Tree()) return FALSE;
  CodeChange quiet(Tree());
  Tree()->clear();
  return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  QTreeWidgetItem* item = ItemOf(hItem);
  return item ? hmi::ui::FromQt(item->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  QTreeWidgetItem* item = ItemOf(hItem);
  if (!item) return FALSE;
  item->setText(0, hmi::ui::ToQt(lpszItem ? lpszItem : ""));
  return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  QTreeWidgetItem* item = ItemOf(hItem);
  return item ? DWORD_PTR(item->data(0, Qt::UserRole).value<quint64>()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  QTreeWidgetItem* item = ItemOf(hItem);
  if (!item) return FALSE;
  item->setData(0, Qt::UserRole, QVariant::fromValue<quint64>(dwData));
  return TRUE;
}

// Selection and expansion are read from the view at each call, the other bits from kStateRole, so
// there is no second copy to keep in step.
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  QTreeWidgetItem* item = ItemOf(hItem);
  if (!item) return 0;
  UINT state = item->data(0, kStateRole).toUInt() & kKeptStates;
  if (Tree()->currentItem() == item) state |= TVIS_SELECTED;
  if (item->isExpanded()) state |= TVIS_EXPANDED;
  return state & nStateMask;
}

// Sets the whole look from the stored bits, so clearing a bit brings the default back: an empty
// QBrush means the view's own colour. The drop highlight wins over the cut colour when both bits
// are set.
void CTreeCtrl::ShowState(QTreeWidgetItem* item) const {
  UINT state = item->data(0, kStateRole).toUInt();
  QFont font = Tree()->font();
  font.setBold((state & TVIS_BOLD) != 0);
  item->setFont(0, font);
  const QPalette& palette = Tree()->palette();
  item->setBackground(0, (state & TVIS_DROPHILITED) ? palette.highlight() : QBrush());
  item->setForeground(0, (state & TVIS_DROPHILITED) ? palette.highlightedText()
                         : (state & TVIS_CUT)       ? palette.placeholderText()
                                                    : QBrush());
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  QTreeWidgetItem* item = ItemOf(hItem);
  if (!item) return FALSE;
  CodeChange quiet(Tree());
  UINT kept = item->data(0, kStateRole).toUInt();
  // Only bits in both nStateMask and kKeptStates change. With TVIS_BOLD (0x10) kept, nState 0x4
  // and mask 0x14, bold is cleared and TVIS_CUT set, giving 0x4; with mask 0x4 bold stays and the
  // result is 0x14.
  UINT updated = (kept & ~(nStateMask & kKeptStates)) | (nState & nStateMask & kKeptStates);
  if (updated != kept) {
    item->setData(0, kStateRole, updated);
    ShowState(item);
  }
  // Taking the selection away acts only when this item holds it, so clearing the bit on another
  // item leaves the current one alone.
  if (nStateMask & TVIS_SELECTED) {
    if (nState & TVIS_SELECTED) Tree()->setCurrentItem(item);
    else if (Tree()->currentItem() == item) Tree()->setCurrentItem(nullptr);
  }
  if (nStateMask & TVIS_EXPANDED) item->setExpanded((nState & TVIS_EXPANDED) != 0);
  return TRUE;
}

// Answers only the fields that mask names. For TVIF_TEXT the caller supplies pszText and
// cchTextMax; TVIF_CHILDREN may run FillDeferredChildren first.
BOOL CTreeCtrl::GetItem(TVITEM* pItem) const {
  if (!pItem || !ItemOf(pItem->hItem)) return FALSE;
  if (pItem->mask & TVIF_TEXT) hmi::ui::CopyText(GetItemText(pItem->hItem), pItem->pszText, pItem->cchTextMax);
  if (pItem->mask & TVIF_PARAM) pItem->lParam = LPARAM(GetItemData(pItem->hItem));
  if (pItem->mask & TVIF_STATE) pItem->state = GetItemState(pItem->hItem, pItem->stateMask);
  if (pItem->mask & TVIF_CHILDREN) pItem->cChildren = ItemHasChildren(pItem->hItem) ? 1 : 0;
  return TRUE;
}

BOOL CTreeCtrl::SetItem(TVITEM* pItem) {
  if (!pItem || !ItemOf(pItem->hItem)) return FALSE;
  if (pItem->mask & TVIF_TEXT) SetItemText(pItem->hItem, pItem->pszText);
  if (pItem->mask & TVIF_PARAM) SetItemData(pItem->hItem, DWORD_PTR(pItem->lParam));
  if (pItem->mask & TVIF_STATE) SetItemState(pItem->hItem, pItem->state, pItem->stateMask);
  if (pItem->mask & TVIF_CHILDREN) SetChildrenMark(ItemOf(pItem->hItem), pItem->cChildren);
  return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  QTreeWidgetItem* item = ItemOf(hItem);
  FillIfDeferred(item);
  return item && item->childCount() > 0;
}

UINT CTreeCtrl::GetCount() const {
  QTreeWidget* tree = Tree();
  if (!tree) return 0;
  // Every item counts, those still to be made too; filled children may be marked in turn.
  for (bool filled = true; filled;) {
    // Marked items are collected first and filled afterwards, because filling inserts items and
    // would change the tree under the iterator.
    std::vector<QTreeWidgetItem*> marked;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) marked.push_back(*it);
    filled = false;
    // The call stands left of || so that it runs for each item, even once filled is true. If
    // marked R gets a marked child C, pass one fills R, pass two fills C, and pass three finds no
    // mark and ends the loop.
    for (QTreeWidgetItem* item : marked) filled = FillIfDeferred(item) || filled;
  }
  UINT n = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) ++n;
  return n;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  return Tree() && Tree()->topLevelItemCount() > 0 ? HandleOf(Tree()->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
  if (hItem == TVI_ROOT || !hItem) return GetRootItem();
  QTreeWidgetItem* item = ItemOf(hItem);
  FillIfDeferred(item);
  return item && item->childCount() > 0 ? HandleOf(item->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
  QTreeWidgetItem* item = ItemOf(hItem);
  if (!item) return nullptr;
  // A top-level item has no parent in Qt; its siblings hang from the invisible root.
  QTreeWidgetItem* root = item->parent() ? item->parent() : Tree()->invisibleRootItem();
  int index = root->indexOfChild(item) + 1;
  return index < root->childCount() ? HandleOf(root->child(index)) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const {
  QTreeWidgetItem* item = ItemOf(hItem);
  if (!item) return nullptr;
  QTreeWidgetItem* root = item->parent() ? item->parent() : Tree()->invisibleRootItem();
  int index = root->indexOfChild(item) - 1;
  return index >= 0 ? HandleOf(root->child(index)) : nullptr;
}

// A top-level item answers null, not TVI_ROOT.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
  QTreeWidgetItem* item = ItemOf(hItem);
  return item ? HandleOf(item->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const {
  return Tree() ? HandleOf(Tree()->itemAt(QPoint(1, 1))) : nullptr;
}

// Follows the rows as shown, so it crosses levels and leaves out what lies under collapsed items,
// unlike GetNextSiblingItem.
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const {
  QTreeWidgetItem* item = ItemOf(hItem);
  return item ? HandleOf(Tree()->itemBelow(item)) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const {
  QTreeWidgetItem* item = ItemOf(hItem);
  return item ? HandleOf(Tree()->itemAbove(item)) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const { return Tree() ? HandleOf(Tree()->currentItem()) : nullptr; }

// No handle of the highlighted item is kept, so the tree is searched; the first item in tree order
// that carries the bit is the answer.
HTREEITEM CTreeCtrl::GetDropHilightItem() const {
  QTreeWidget* tree = Tree();
  if (!tree) return nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, kStateRole).toUInt() & TVIS_DROPHILITED) return HandleOf(*it);
  return nullptr;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  switch (nCode) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(hItem);
    case TVGN_PARENT: return GetParentItem(hItem);
    case TVGN_CHILD: return GetChildItem(hItem);
    case TVGN_FIRSTVISIBLE: return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE: return GetNextVisibleItem(hItem);
    case TVGN_PREVIOUSVISIBLE: return GetPrevVisibleItem(hItem);
    case TVGN_DROPHILITE: return GetDropHilightItem();
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
  }
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  QTreeWidget* tree = Tree();
  if (!tree) return FALSE;
  QTreeWidgetItem* item = ItemOf(hItem);
  // A null handle goes on and clears the selection; a TVI_ value names no item and is refused.
  if (hItem && !item) return FALSE;
  CodeChange quiet(tree);
  tree->setCurrentItem(item);
  if (item) tree->scrollToItem(item);
  return TRUE;
}

// The old highlight is removed first, so the mark moves instead of spreading. A null handle only
// removes it.
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) {
  if (HTREEITEM old = GetDropHilightItem()) SetItemState(old, 0, TVIS_DROPHILITED);
  return hItem ? SetItemState(hItem, TVIS_DROPHILITED, TVIS_DROPHILITED) : TRUE;
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) {
  if (nCode == TVGN_CARET) return SelectItem(hItem);
  if (nCode == TVGN_DROPHILITE) return SelectDropTarget(hItem);
  if (nCode == TVGN_FIRSTVISIBLE && ItemOf(hItem)) {
    Tree()->scrollToItem(ItemOf(hItem), QAbstractItemView::PositionAtTop);
    return TRUE;
  }
  return FALSE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  QTreeWidgetItem* item = ItemOf(hItem);
  if (!item) return FALSE;
  CodeChange quiet(Tree());
  // Just the low two bits choose the action; a code with both clear returns FALSE.
  switch (nCode & 0x3) {
    case TVE_EXPAND: FillIfDeferred(item); item->setExpanded(true); break;
    case TVE_COLLAPSE: item->setExpanded(false); break;
    case TVE_TOGGLE:
      // Filled only when about to open, so collapsing does not make children.
      if (!item->isExpanded()) FillIfDeferred(item);
      item->setExpanded(!item->isExpanded());
      break;
    default: return FALSE;
  }
  return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  QTreeWidgetItem* item = ItemOf(hItem);
  if (!item) return FALSE;
  CodeChange quiet(Tree());
  // Each ancestor already has a child on this path, so none needs a deferred fill.
  for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
  Tree()->scrollToItem(item);
  return TRUE;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) {
  QTreeWidget* tree = Tree();
  if (!tree) return FALSE;
  QTreeWidgetItem* root = (hItem == TVI_ROOT || !hItem) ? tree->invisibleRootItem() : ItemOf(hItem);
  if (!root) return FALSE;
  CodeChange quiet(tree);
  // The current item is remembered and set again after the sort, so the selection stays with the
  // same item wherever it lands.
  QTreeWidgetItem* current = tree->currentItem();
  root->sortChildren(0, Qt::AscendingOrder);
  if (current) tree->setCurrentItem(current);
  return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  QTreeWidget* tree = Tree();
  QTreeWidgetItem* item = tree ? tree->itemAt(QPoint(pt.x, pt.y)) : nullptr;
  if (pFlags) {
    *pFlags = TVHT_NOWHERE;
    if (item) {
      QRect r = tree->visualItemRect(item);
      // With the item's left edge at 20 and a text 50 wide, textEnd is 76: x 19 is indent, 20 to
      // 76 is label and 77 is right of the item.
      int textEnd = r.left() + tree->fontMetrics().horizontalAdvance(item->text(0)) + 6;
      *pFlags = pt.x < r.left() ? TVHT_ONITEMINDENT : pt.x <= textEnd ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
    }
  }
  return HandleOf(item);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  QTreeWidgetItem* item = ItemOf(hItem);
  if (!item || !lpRect) return FALSE;
  QRect r = Tree()->visualItemRect(item);
  if (r.isEmpty()) return FALSE;  // under a collapsed parent
  // Text 40 wide in a row of 200 gives a width of 46; the row's own width is the upper limit. The
  // full rectangle instead stretches left to 0 and keeps its right edge.
  if (bTextOnly) r.setWidth(std::min(r.width(), Tree()->fontMetrics().horizontalAdvance(item->text(0)) + 6));
  else r.setLeft(0);
  *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}

UINT CTreeCtrl::GetVisibleCount() const {
  QTreeWidget* tree = Tree();
  if (!tree) return 0;
  int row = tree->fontMetrics().height() + 2;
  // The first item's real height replaces the estimate from the font; the lower limit of 1 keeps
  // the division below from dividing by zero. A viewport of 200 with rows of 18 gives 11, as a
  // partly shown row is not counted.
  if (tree->topLevelItemCount() > 0) row = std::max(tree->visualItemRect(tree->topLevelItem(0)).height(), 1);
  return UINT(tree->viewport()->height() / row);
}
