// A window: a C++ object bound to one Qt widget. Windows the system draws
// itself get their paint, mouse, keyboard, size and timer events through the
// virtual handlers below; Qt's own controls keep their behaviour and report to
// their parent through the notification tables.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/styles.h"
#include "platform/ui/sysmenu.h"

class CScrollBar;
class CMenu;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

namespace hmi::ui {
class EventBridge;
class WndWatch;
struct CursorHandle;
}  // namespace hmi::ui
using HCURSOR = const hmi::ui::CursorHandle*;

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  int cy, cx, y, x;
  DWORD style;
  LPCTSTR lpszName;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct DropFiles;

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // A window the system paints itself; rect is in the parent's client area.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, LPVOID lpCreateParams = nullptr);
  virtual BOOL DestroyWindow();

  // Binds this object to a widget made elsewhere (a dialog's control); the
  // widget stays owned by its Qt parent.
  void Attach(QWidget* widget);
  // Makes this object the one that code reaches for other's widget (a member
  // control bound to a template control); events stay with other.
  void Bind(const CWnd& other);
  // Makes this object the one that handles a dialog's control nID (its
  // input, paints, timers and code's calls), then runs PreSubclassWindow.
  // When this object goes first, the control's own object handles them again.
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  // What a class does to a window it takes over; nothing by default.
  virtual void PreSubclassWindow() {}
  QWidget* GetQWidget() const { return m_widget; }
  static CWnd* FromQWidget(const QWidget* widget);
  BOOL IsWindow() const { return m_widget != nullptr; }

  int GetDlgCtrlID() const { return int(m_nID); }
  void SetDlgCtrlID(int nID) { m_nID = UINT(nID); }
  CWnd* GetParent() const;
  virtual CWnd* GetDlgItem(int nID) const;
  DWORD GetStyle() const { return m_dwStyle; }
  DWORD GetExStyle() const { return m_dwExStyle; }

  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  virtual void SetWindowText(LPCTSTR lpszString);
  virtual void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  // The text as a file path (a field where a path is typed or shown), as the
  // file system spells it (hmi::ui::PathFromQt), never '?' for a letter.
  void SetWindowPath(LPCTSTR path);
  void GetWindowPath(CString& path) const;
  // The text in the code page, as GetWindowText gives it, and the letters
  // the code page cannot hold (those GetWindowText gives as '?'), in UTF-8,
  // each once; empty when every letter fits.
  std::string GetWindowCodePageText(CString& text) const;

  void GetClientRect(LPRECT lpRect) const;
  void GetWindowRect(LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;

  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void UpdateWindow();

  CWnd* SetCapture();
  static CWnd* GetCapture();
  CWnd* SetFocus();
  static CWnd* GetFocus();

  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer = nullptr);
  BOOL KillTimer(UINT_PTR nIDEvent);
  BOOL HasTimer(UINT_PTR nIDEvent) const { return m_timers.count(nIDEvent) != 0; }
  // Runs OnTimer for a running timer (the Qt timer and the test hooks call it).
  BOOL DeliverTimer(UINT_PTR nIDEvent);

  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = 0);

  // The frame that holds this window (nullptr for none).
  class CFrameWnd* GetParentFrame() const;
  // Where commands from this window's menus go: its frame, which routes them
  // through the active view and document, else the window itself.
  virtual CCmdTarget* CommandTarget();

  // The window's painted surface (what OnPaint drew last), as large as the
  // window; a new one is filled with the background.
  QImage& Surface();
  const QRect& PendingPaintRect() const;

  // Control notifications go to the control's own reflected entries first,
  // then to the parent's table; commands from menus of a frame are routed by
  // the frame.
  BOOL SendNotify(UINT nID, UINT nCode);
  LRESULT SendNotifyHeader(NMHDR& header);

  // Handlers; the defaults do nothing.
  virtual int OnCreate(LPCREATESTRUCT lpCreateStruct) { return 0; }
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd() { return TRUE; }
  virtual void OnSize(UINT nType, int cx, int cy) {}
  // Input handlers. On a control the defaults run the control's own
  // behaviour (Default), so a derived control's handler may do its work
  // before or after the control's; on other windows they do nothing.
  virtual void OnLButtonDown(UINT nFlags, CPoint point) { Default(); }
  virtual void OnLButtonUp(UINT nFlags, CPoint point) { Default(); }
  virtual void OnLButtonDblClk(UINT nFlags, CPoint point) { Default(); }
  virtual void OnRButtonDown(UINT nFlags, CPoint point) { Default(); }
  virtual void OnRButtonUp(UINT nFlags, CPoint point) { Default(); }
  virtual void OnMouseMove(UINT nFlags, CPoint point) { Default(); }
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
  virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
  virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
  virtual void OnTimer(UINT_PTR nIDEvent) {}
  virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {}
  virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {}
  // Owner-drawn items of child controls; the defaults pass them on to the
  // control's own DrawItem/MeasureItem (ownerdraw.h).
  virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual void OnSetFocus(CWnd* pOldWnd) {}
  virtual void OnKillFocus(CWnd* pNewWnd) {}
  virtual void OnClose() { DestroyWindow(); }
  virtual void OnDestroy() {}
  // Files dropped from the desktop (dropfiles.h); only while the window
  // accepts them (DragAcceptFiles). The default does nothing.
  void DragAcceptFiles(BOOL bAccept = TRUE);
  virtual void OnDropFiles(DropFiles* hDropInfo) {}
  // A top-level window with a system menu shows it when the click falls on
  // the window itself (not on a control); others hand the event on.
  virtual void OnContextMenu(CWnd* pWnd, CPoint pos);

  // The system menu of a top-level window (sysmenu.cpp): made on first use
  // with Minimize and Close; Alt+Space shows it at the window's top-left and a
  // right click on the window's empty area at the mouse. Its commands reach
  // OnSysCommand. bRevert drops items added since.
  CMenu* GetSystemMenu(BOOL bRevert);
  void ShowSystemMenu(CPoint screenPoint);
  BOOL HasSystemMenu() const { return m_systemMenu != nullptr; }
  // System commands; the default handles SC_MINIMIZE, SC_RESTORE and SC_CLOSE.
  virtual void OnSysCommand(UINT nID, LPARAM lParam);
  // The window's icon (big or small; one Qt icon serves both). Returns the
  // previous one.
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const { return m_icons[bBigIcon ? 1 : 0]; }
  BOOL IsIconic() const;
  // Hands the input event being handled to the control's own Qt behaviour,
  // at once (a key with characters waits for OnChar's call). Nothing for
  // windows that paint themselves or outside an input handler.
  LRESULT Default();

 protected:
  // The text as Qt holds it, under SetWindowText and SetWindowPath: what an
  // edit or a static shows, the title for a window that keeps no other text.
  virtual void SetQtText(const QString& text);
  virtual QString QtText() const;

  // Create with the new window inside a given widget (a dock, a bar's slot)
  // instead of the parent window's own widget.
  BOOL CreateInWidget(QWidget* container, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, UINT nID,
                      LPVOID lpCreateParams = nullptr);
  // Takes ownership of a widget this object made; style decides visibility.
  void AdoptWidget(QWidget* widget, DWORD dwStyle, UINT nID, bool paintsItself);
  // Places a Qt control made by a control class in its parent.
  BOOL CreateControl(QWidget* widget, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The extended style a control was made with: WS_EX_CLIENTEDGE gives a
  // framed control (a tree, a list) the sunken edge, two pixels deep.
  void AdoptExStyle(DWORD dwExStyle);
  // Background for erased paints (a window paints over it in OnPaint).
  virtual QColor BackgroundColor() const;
  // A window that keeps its surface between paints: what it drew outside
  // OnPaint (through a CClientDC) stays on screen, and OnPaint runs only for
  // areas invalidated since (or a surface made anew), as a window system
  // with a retained window image does.
  void KeepSurfaceBetweenPaints(bool keep) { m_keepSurface = keep; }

  QPointer<QWidget> m_widget;
  UINT m_nID = 0;
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;

 private:
  friend class hmi::ui::EventBridge;
  friend class hmi::ui::WndWatch;
  // Expires when the object is deleted (WndWatch).
  std::shared_ptr<const bool> m_life = std::make_shared<const bool>(true);
  bool m_ownsWidget = false;
  bool m_paintsItself = false;
  bool m_erasePending = true;
  bool m_keepSurface = false;
  bool m_acceptsFiles = false;
  QRect m_invalid;  // area invalidated since the last OnPaint (kept surfaces)
  QImage m_surface;
  std::map<UINT_PTR, int> m_timers;  // id -> Qt timer id
  std::unique_ptr<hmi::ui::EventBridge> m_bridge;
  // The object whose window this one subclassed, while it lives.
  CWnd* m_subclassed = nullptr;
  std::weak_ptr<const bool> m_subclassedLife;
  // Moves the delivery of this window's events (and its paints) to other,
  // which shows the same widget.
  void HandEventsTo(CWnd& other);
  // A subclassing object that goes hands the window back to the object it
  // took it from; true when it did.
  bool GiveBackSubclassedWindow();
  std::unique_ptr<CMenu> m_systemMenu;
  HICON m_icons[2] = {};
};

// Cursors by the standard names.
extern const LPCTSTR IDC_ARROW;
extern const LPCTSTR IDC_CROSS;
extern const LPCTSTR IDC_WAIT;
extern const LPCTSTR IDC_SIZEALL;
extern const LPCTSTR IDC_SIZENWSE;
extern const LPCTSTR IDC_SIZENESW;
extern const LPCTSTR IDC_SIZEWE;
extern const LPCTSTR IDC_SIZENS;
extern const LPCTSTR IDC_IBEAM;
HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName);
// Sets the cursor of the window that has the mouse (the capture, else the one
// whose mouse handler runs).
HCURSOR SetCursor(HCURSOR hCursor);
// Where the pointer is, in screen coordinates.
BOOL GetCursorPos(LPPOINT lpPoint);
// Shift, Ctrl and Alt (VK_SHIFT, VK_CONTROL, VK_MENU) as the input being
// handled found them: the high bit is set while the key is down.
SHORT GetKeyState(int nVirtKey);
BOOL ReleaseCapture();
