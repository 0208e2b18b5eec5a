// Tool bars: a strip of command buttons with images from a picture strip,
// separators, and separators that hold a control (a combo box in the bar).
// A button raises its command through the frame's routing; on idle the
// buttons' update handlers enable and check them.
#pragma once

#include <vector>

#include <QIcon>
#include <QImage>

#include "platform/ui/cmdids.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/toolbarresource.h"

class QAction;
class QToolBar;

constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_GROUP = 0x0004;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_DISABLED = 0x0400;

namespace hmi::ui {
// Button picture `image` of a painted strip whose pictures fill box, shown
// at size (logical pixels) on a screen of the given pixel density; a
// disabled button's picture is its shape etched in grey.
QImage PaintToolBarPicture(ToolBarPainter paint, int image, QSize box, QSize size, qreal scale, bool enabled);
}  // namespace hmi::ui

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar();
  ~CToolBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  // Buttons and images of a tool bar resource (see toolbarresource.h).
  BOOL LoadToolBar(UINT nIDResource);
  // The picture strip the buttons take their images from, in order (or the
  // painter registered under that id).
  BOOL LoadBitmap(UINT nIDResource);
  // One item per id: ID_SEPARATOR is a separator, anything else a button
  // showing the next image of the strip.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);

  int GetCount() const { return int(m_items.size()); }
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  // Where an item lies in the bar laid out in one row. A control that a
  // program places there as a child of the bar, with a separator of its id
  // under it, travels with that separator when the bar is laid out again.
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  // For a separator iImage is its width in pixels.
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void EnableDocking(DWORD dwDockStyle) override;
  void DockAt(UINT nDockBarID) override;
  // Qt floats a tool bar only by the user's drag.
  BOOL FloatAt(CPoint) override { return FALSE; }

  // Controls placed in separators count as the bar's own.
  CWnd* GetDlgItem(int nID) const override;

  // The Qt item of a button (what a click triggers), nullptr for a separator.
  QAction* ButtonAction(int nIndex) const;
  // Moves controls placed over separators into their separators' slots.
  void PlaceControls();

 private:
  struct Item {
    UINT id = 0;
    UINT style = TBBS_BUTTON;
    int image = 0;  // separators: the width
    QAction* action = nullptr;
    QWidget* slot = nullptr;  // separators: the gap (and the control placed in it)
  };
  QToolBar* Bar() const;
  void MakeQtItem(Item& item, QAction* before);
  void DropQtItem(Item& item);
  void ApplyLook(Item& item);
  void RaiseCommand(UINT nID);
  QImage ButtonImage(int image) const;
  QIcon ButtonIcon(int image) const;

  std::vector<Item> m_items;
  QImage m_strip;
  const hmi::ui::ToolBarPictures* m_pictures = nullptr;  // painted pictures in place of the strip
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};
};
