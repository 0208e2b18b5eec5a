/*
 * Gives a report list's column header the item calls of a CWnd object and paints its owner-drawn
 * sections. An item's parts live apart: the width in the Qt header, the text in the header item of
 * the tree that is its parent, the format flags in HeaderView. Indexes are Qt's logical ones, so
 * they stay with a column when the user drags it elsewhere. A changed width, dragged or set
 * through SetItem, reaches the parent through the sectionResized connection.
 */
#include "platform/ui/headerctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <algorithm>

#include "platform/gdi/cdc.h"
#include "platform/ui/uitext.h"

QHeaderView* CHeaderCtrl::Header() const { return qobject_cast<QHeaderView*>(m_widget.data()); }

namespace {
QTreeWidget* TreeOf(const QHeaderView* header) {
  return header ? qobject_cast<QTreeWidget*>(header->parentWidget()) : nullptr;
}
}  // namespace

int CHeaderCtrl::GetItemCount() const { return Header() ? Header()->count() : 0; }

BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* item) const {
  QHeaderView* header = Header();
  if (!header || !item || nPos < 0 || nPos >= header->count()) return FALSE;
  if (item->mask & HDI_WIDTH) item->cxy = header->sectionSize(nPos);
  if (item->mask & HDI_FORMAT) {
    auto* view = dynamic_cast<hmi::ui::HeaderView*>(header);
    item->fmt = view ? view->Format(nPos) : 0;
  }
  if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
    QTreeWidget* tree = TreeOf(header);
    CString text = tree ? hmi::ui::FromQt(tree->headerItem()->text(nPos)) : CString();
    hmi::ui::CopyText(text, item->pszText, item->cchTextMax);
  }
  return TRUE;
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* item) {
  QHeaderView* header = Header();
  if (!header || !item || nPos < 0 || nPos >= header->count()) return FALSE;
  // A new width notifies the parent from inside resizeSection, so its handler runs before the
  // format and text below are stored.
  if (item->mask & HDI_WIDTH) header->resizeSection(nPos, item->cxy);
  if (item->mask & HDI_FORMAT) {
    if (auto* view = dynamic_cast<hmi::ui::HeaderView*>(header)) view->SetFormat(nPos, item->fmt);
  }
  if ((item->mask & HDI_TEXT) && item->pszText) {
    if (QTreeWidget* tree = TreeOf(header)) tree->headerItem()->setText(nPos, hmi::ui::ToQt(item->pszText));
  }
  header->viewport()->update();
  return TRUE;
}

BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
  QHeaderView* header = Header();
  if (!header || !lpRect || nIndex < 0 || nIndex >= header->count()) return FALSE;
  // Relative to the visible part, so it moves with scrolling: 80 pixels starting at 120 give left
  // 120, right 200.
  const int left = header->sectionViewportPosition(nIndex);
  *lpRect = RECT{left, 0, left + header->sectionSize(nIndex), header->height()};
  return TRUE;
}

namespace hmi::ui {

HeaderView::HeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsMovable(true);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(this, &QHeaderView::sectionResized, this, [this](int section, int, int) {
    CWnd* header = CWnd::FromQWidget(this);
    if (!header) return;
    HDITEM item{HDI_WIDTH, sectionSize(section), nullptr, 0, 0};
    NMHEADER nm{{header, 0, HDN_ITEMCHANGEDA}, section, 0, &item};
    header->SendNotifyHeader(nm.hdr);
  });
}

void HeaderView::SetFormat(int section, int format) {
  if (section < 0) return;
  // Growing fills the gap with 0: with two formats stored, setting section 4 makes five, and
  // sections 2 and 3 read as no flags.
  if (m_formats.size() <= section) m_formats.resize(section + 1);
  m_formats[section] = format;
}

void HeaderView::mousePressEvent(QMouseEvent* event) {
  m_pressed = logicalIndexAt(event->position().toPoint());
  QHeaderView::mousePressEvent(event);
}

void HeaderView::mouseReleaseEvent(QMouseEvent* event) {
  // Cleared before the repaint below, so an owner-drawn section is drawn again without
  // ODS_SELECTED.
  m_pressed = -1;
  QHeaderView::mouseReleaseEvent(event);
  viewport()->update();
}

void HeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  auto* drawn = dynamic_cast<OwnerDrawn*>(CWnd::FromQWidget(this));
  if (!(Format(logicalIndex) & HDF_OWNERDRAW) || !drawn || rect.isEmpty()) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  // The section's frame as usual, then the owner's picture over its face.
  QHeaderView::paintSection(painter, rect, -1);
  QImage picture(rect.size(), QImage::Format_RGB32);
  picture.fill(palette().button().color());
  CDC dc(&picture);
  // Lets DrawItem draw in header coordinates: for a section at x 120, header x 120 lands on column
  // 0 of the picture.
  dc.SetViewportOrg(-rect.left(), -rect.top());
  CWnd* header = CWnd::FromQWidget(this);
  // QRect's right and bottom are inclusive, RECT's exclusive, hence the + 1 on both.
  DRAWITEMSTRUCT dis{ODT_HEADER,
                     UINT(header->GetDlgCtrlID()),
                     UINT(logicalIndex),
                     ODA_DRAWENTIRE,
                     UINT(m_pressed == logicalIndex ? ODS_SELECTED : 0),
                     header,
                     &dc,
                     RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1},
                     0};
  drawn->DrawItem(&dis);
  // Leaves out a one-pixel border so the frame painted before stays visible: an 80-pixel section
  // takes 78 columns of the picture.
  painter->drawImage(rect.topLeft() + QPoint(1, 1), picture, QRect(1, 1, rect.width() - 2, rect.height() - 2));
}

}  // namespace hmi::ui
