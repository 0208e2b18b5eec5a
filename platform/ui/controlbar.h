// Bars along a frame's edges: tool bars, the status bar and docking bars. A
// bar's widget sits in the frame's QMainWindow; a dockable bar moves between
// the window's four edges or floats. On idle the frame asks each bar to run
// the update handlers of its items. Commands and notifications of the
// controls on a bar go on to the frame, which routes them as its own.
#pragma once

#include "platform/ui/wnd.h"

class CFrameWnd;

// Bar styles: the low word (and CBRS_GRIPPER) of a bar's creation style.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
constexpr DWORD CBRS_NOALIGN = 0;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// The frame's edges as DockControlBar names them.
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;

namespace hmi::ui {
// Qt's edge bit (left 1, right 2, top 4, bottom 8: the values of both
// Qt::ToolBarArea and Qt::DockWidgetArea) of a dock bar id, 0 for none.
int EdgeOfDockBar(UINT nDockBarID);
UINT DockBarOfEdge(int edge);
// The first edge an alignment style names (top, bottom, left, right).
UINT DockBarOfAlign(DWORD dwAlign);
// The Qt edge bits an alignment style allows.
int EdgesOfAlign(DWORD dwAlign);
}  // namespace hmi::ui

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  ~CControlBar() override;

  // Runs the update handlers of the bar's items; bars without command items
  // have nothing to update.
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {}

  DWORD GetBarStyle() const { return m_dwBarStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle & CBRS_ALL; }
  // The edges the bar may dock at (CBRS_ALIGN_...); 0 keeps it where it is.
  // The user may drag it to those of them its frame enables too.
  virtual void EnableDocking(DWORD dwDockStyle);
  DWORD GetEnabledDocking() const { return m_dwDockStyle; }
  BOOL IsFloating() const;
  // Shown (whether or not its frame is on the screen).
  BOOL IsVisible() const;
  CFrameWnd* GetDockingFrame() const { return m_pFrame; }
  // The edge it is docked at (AFX_IDW_DOCKBAR_...), AFX_IDW_DOCKBAR_FLOAT
  // while floating, 0 outside a frame.
  UINT GetDockBarID() const;
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);

  // The widget the frame's window holds: the bar's own, or the dock around it.
  virtual QWidget* DockWidget() const { return m_widget; }
  // Moves the bar to an edge of its frame's window (the frame's
  // DockControlBar); a fixed bar (the status bar) stays where it is.
  virtual void DockAt(UINT nDockBarID) {}
  // Floats the bar at a screen point; FALSE when the bar cannot float.
  virtual BOOL FloatAt(CPoint point) { return FALSE; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) override;

 protected:
  // Takes the bar styles out of a creation style and joins the frame's bars;
  // returns the window style that remains.
  DWORD JoinFrame(CWnd* pParentWnd, DWORD dwStyle);
  CFrameWnd* m_pFrame = nullptr;
  DWORD m_dwBarStyle = 0;
  DWORD m_dwDockStyle = 0;
};
