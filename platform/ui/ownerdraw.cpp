/*
 * Connects Qt's item views to owner drawing. Qt asks the delegate for a size or a picture; the
 * delegate finds the control object behind the widget, fills a measure or draw structure and hands
 * it to the control's parent, or to the control itself when it has no parent. Drawing goes to a
 * temporary image that is then copied to the view's painter.
 */
#include "platform/ui/ownerdraw.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

namespace hmi::ui {

namespace {
// The object code bound to the control (a derived member control draws).
CWnd* ControlObject(QWidget* control) { return CWnd::FromQWidget(control); }

DWORD_PTR ItemDataOf(const QModelIndex& index) {
  return DWORD_PTR(index.siblingAtColumn(0).data(Qt::UserRole).value<quint64>());
}
}  // namespace

UINT MeasureOwnerItem(CWnd& control, UINT ctlType, UINT itemID, DWORD_PTR itemData) {
  QWidget* widget = control.GetQWidget();
  // The height starts as the font's height, or 16 without a widget, and is what the caller gets if
  // no handler changes it.
  MEASUREITEMSTRUCT mis{ctlType, UINT(control.GetDlgCtrlID()), itemID,
                        UINT(widget ? widget->width() : 0), UINT(widget ? widget->fontMetrics().height() : 16),
                        itemData};
  if (CWnd* owner = control.GetParent()) owner->OnMeasureItem(control.GetDlgCtrlID(), &mis);
  else if (auto* drawn = dynamic_cast<OwnerDrawn*>(&control)) drawn->MeasureItem(&mis);
  return mis.itemHeight;
}

OwnerDrawDelegate::OwnerDrawDelegate(QWidget* control, UINT ctlType, bool variable)
    : QStyledItemDelegate(control), m_control(control), m_ctlType(ctlType), m_variable(variable) {}

int OwnerDrawDelegate::FixedHeight() const {
  // Measured at the first request and kept until SetFixedHeight sets zero or less. The floor of 1
  // below stops a measured height of 0 from being asked for again at each call.
  if (m_fixedHeight <= 0) {
    CWnd* control = ControlObject(m_control);
    m_fixedHeight = control ? int(MeasureOwnerItem(*control, m_ctlType, 0, 0)) : 16;
    if (m_fixedHeight <= 0) m_fixedHeight = 1;
  }
  return m_fixedHeight;
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  int height = FixedHeight();
  if (m_variable) {
    // A row without a size hint falls back to the fixed height.
    QVariant measured = index.siblingAtColumn(0).data(Qt::SizeHintRole);
    if (measured.isValid()) height = measured.toSize().height();
  }
  return QSize(option.rect.width(), height);
}

void OwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A report list's row is one picture, drawn with its first column.
  if (index.column() > 0) return;
  CWnd* control = ControlObject(m_control);
  if (!control) return;
  QRect rect = option.rect;
  // The first column's rectangle covers that column only. With columns of 100, 80 and 60 the
  // header length is 240, and the picture gets that width.
  if (auto* tree = qobject_cast<QTreeView*>(m_control)) rect.setWidth(std::max(tree->header()->length(), rect.width()));
  if (rect.isEmpty()) return;
  QImage picture(rect.size(), QImage::Format_RGB32);
  picture.fill(option.palette.base().color());
  CDC dc(&picture);
  dc.SetViewportOrg(-rect.left(), -rect.top());
  UINT state = 0;
  if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
  if (option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
  if (!(option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
  DRAWITEMSTRUCT dis{m_ctlType,
                     UINT(control->GetDlgCtrlID()),
                     UINT(index.row()),
                     ODA_DRAWENTIRE,
                     state,
                     control,
                     &dc,
                     RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()},
                     ItemDataOf(index)};
  if (CWnd* owner = control->GetParent()) owner->OnDrawItem(control->GetDlgCtrlID(), &dis);
  else if (auto* drawn = dynamic_cast<OwnerDrawn*>(control)) drawn->DrawItem(&dis);
  painter->drawImage(rect.topLeft(), picture);
}

}  // namespace hmi::ui
