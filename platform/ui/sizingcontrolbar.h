// A docking bar the user resizes: a titled dock at an edge of the frame, or
// floating, that holds child windows (a tree, a tab control ...). It keeps
// one size for each state (docked across the top or bottom, docked at the
// left or right, floating), puts it back when the bar changes state, and
// saves the sizes in the profile section "<profile>-SCBar-<bar id>".
#pragma once

#include "platform/ui/controlbar.h"

class QDockWidget;

// The bar's own style. With SCBS_SIZECHILD its first child window fills the
// bar; the edge and gripper bits are kept for the programs that set them (Qt
// draws the dock's title and splitters itself).
constexpr DWORD SCBS_EDGELEFT = 0x01;
constexpr DWORD SCBS_EDGERIGHT = 0x02;
constexpr DWORD SCBS_EDGETOP = 0x04;
constexpr DWORD SCBS_EDGEBOTTOM = 0x08;
constexpr DWORD SCBS_EDGEALL = 0x0F;
constexpr DWORD SCBS_SHOWEDGES = 0x10;
constexpr DWORD SCBS_GRIPPER = 0x20;
constexpr DWORD SCBS_SIZECHILD = 0x40;

namespace hmi::ui {
class DockWatcher;
}

class CSizingControlBar : public CControlBar {
  DECLARE_DYNAMIC(CSizingControlBar)

 public:
  CSizingControlBar();
  ~CSizingControlBar() override;

  BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);
  BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);

  DWORD GetSCBStyle() const { return m_dwSCBStyle; }
  void SetSCBStyle(DWORD dwSCBStyle) { m_dwSCBStyle = dwSCBStyle; }
  BOOL IsHorzDocked() const;
  BOOL IsVertDocked() const;
  // The sizes of the three states (the whole bar, title included).
  CSize GetHorzSize() const { return m_szHorz; }
  CSize GetVertSize() const { return m_szVert; }
  CSize GetFloatSize() const { return m_szFloat; }

  virtual void LoadState(LPCTSTR lpszProfileName);
  virtual void SaveState(LPCTSTR lpszProfileName);
  // Every sizing bar of the frame.
  static void GlobalLoadState(CFrameWnd* pFrame, LPCTSTR lpszProfileName);
  static void GlobalSaveState(CFrameWnd* pFrame, LPCTSTR lpszProfileName);

  QWidget* DockWidget() const override;
  void EnableDocking(DWORD dwDockStyle) override;
  void DockAt(UINT nDockBarID) override;
  BOOL FloatAt(CPoint point) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

  // The bar's client area changed size (after a resize by the user, a
  // change of edge or floating); cx, cy is the new client size.
  virtual void OnBarResized(int cx, int cy) {}

 private:
  friend class hmi::ui::DockWatcher;
  // The size of the state the bar is in now goes back onto the dock.
  void ApplySize();
  void RecordSize();
  void ClientResized(int cx, int cy);
  QDockWidget* Dock() const;

  DWORD m_dwSCBStyle = SCBS_EDGEALL | SCBS_SIZECHILD;
  CSize m_szHorz{200, 200};
  CSize m_szVert{200, 200};
  CSize m_szFloat{200, 200};
  QPointer<QDockWidget> m_dock;  // held by the frame's window
  bool m_applying = false;
};

// The looks of the sizing bar family (with a gripper, with a caption) are the
// dock's own title here.
using CSizingControlBarG = CSizingControlBar;
using CSizingControlBarCF = CSizingControlBar;
