// The column header of a report list: items with text, width and format
// flags. Items with HDF_OWNERDRAW are painted by the header object's
// DrawItem (ownerdraw.h); every other item is drawn by the header itself.
// A width change notifies the header's parent with HDN_ITEMCHANGED.
#pragma once

#include <QHeaderView>
#include <QVector>

#include "platform/ui/ownerdraw.h"
#include "platform/ui/wnd.h"

constexpr UINT HDI_WIDTH = 0x1;
constexpr UINT HDI_TEXT = 0x2;
constexpr UINT HDI_FORMAT = 0x4;

constexpr int HDF_LEFT = 0x0;
constexpr int HDF_RIGHT = 0x1;
constexpr int HDF_CENTER = 0x2;
constexpr int HDF_JUSTIFYMASK = 0x3;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_OWNERDRAW = 0x8000;

constexpr UINT ODT_HEADER = 100;

constexpr UINT HDN_ITEMCHANGEDA = UINT(-301);
constexpr UINT HDN_ITEMCHANGEDW = UINT(-321);

struct HDITEM {
  UINT mask = 0;
  int cxy = 0;
  LPTSTR pszText = nullptr;
  int cchTextMax = 0;
  int fmt = 0;
};

struct NMHEADER {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEM* pitem;
};

class CHeaderCtrl : public CWnd, public hmi::ui::OwnerDrawn {
 public:
  int GetItemCount() const;
  // Text (up to cchTextMax - 1 characters), width and format by the mask.
  BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
  BOOL SetItem(int nPos, HDITEM* pHeaderItem);
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const;

 private:
  QHeaderView* Header() const;
};

namespace hmi::ui {

// The Qt header of a report list: owner-drawn sections go to the header's
// object, the others are painted as usual. The format flags live here.
class HeaderView : public QHeaderView {
 public:
  explicit HeaderView(QWidget* parent);
  int Format(int section) const { return section >= 0 && section < m_formats.size() ? m_formats[section] : 0; }
  void SetFormat(int section, int format);
  // Sections pressed now draw their pressed state.
  int PressedSection() const { return m_pressed; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QVector<int> m_formats;
  int m_pressed = -1;
};

}  // namespace hmi::ui
