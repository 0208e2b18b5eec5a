// Items the owner draws: list boxes with LBS_OWNERDRAWFIXED/VARIABLE and
// report lists with LVS_OWNERDRAWFIXED ask their parent's OnMeasureItem for
// heights and OnDrawItem for pictures; the parent's defaults pass both on to
// the control's own MeasureItem/DrawItem, where derived controls draw.
#pragma once

#include <QStyledItemDelegate>

#include "platform/gdi/cdc.h"
#include "platform/ui/wnd.h"

constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_LISTVIEW = 102;

constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODA_SELECT = 0x2;
constexpr UINT ODA_FOCUS = 0x4;

constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_FOCUS = 0x10;

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  CWnd* hwndItem;  // the control object
  CDC* hDC;        // draws on the control in its client coordinates
  RECT rcItem;
  DWORD_PTR itemData;
};

struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  DWORD_PTR itemData;
};

namespace hmi::ui {

// What a control that owner-draws its items offers its parent's defaults.
class OwnerDrawn {
 public:
  virtual ~OwnerDrawn() = default;
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {}
};

// Asks the parent of control for an item's height (itemID, itemData).
UINT MeasureOwnerItem(CWnd& control, UINT ctlType, UINT itemID, DWORD_PTR itemData);

// Paints rows of an item view through the owner. The item data is read from
// Qt::UserRole of the row's first column; a report list's row is one picture
// over all its columns. Heights: fixed ones are measured once, variable ones
// come from Qt::SizeHintRole, which the control fills when it inserts.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  OwnerDrawDelegate(QWidget* control, UINT ctlType, bool variable);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A fixed height set by the control (SetItemHeight); 0 measures again.
  void SetFixedHeight(int height) { m_fixedHeight = height; }
  int FixedHeight() const;

 private:
  QWidget* m_control;
  UINT m_ctlType;
  bool m_variable;
  mutable int m_fixedHeight = 0;
};

}  // namespace hmi::ui
