// The main frame of a multiple-document program: child frames live in its
// client area; commands go to the active child (its view and document) first.
// The menu bar shows the active child's document menu (its template's), or
// the frame's own menu while no child with such a menu is active.
#pragma once

#include <QRect>
#include <QSize>

#include <QPointer>

#include "platform/ui/framewnd.h"

class QAction;
class QMdiArea;
class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMDIFrameWnd)

 public:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  CMDIChildWnd* MDIGetActive() const;
  void MDIActivate(CWnd* pWndActivate);
  void MDICascade();
  void MDITile();
  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) override;
  QMdiArea* MdiArea() const { return m_area; }
  // Shows the menu that belongs to the active child.
  void OnUpdateFrameMenu();

 protected:
  void OnWindowCascade() { MDICascade(); }
  void OnWindowTile() { MDITile(); }
  DECLARE_MESSAGE_MAP()

 private:
  QMdiArea* m_area = nullptr;
  QPointer<QMenuBar> m_shownMenu;  // whose items the frame's bar shows
  QList<QAction*> m_ownItems;      // the frame's own items while a document's show
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMDIChildWnd)

 public:
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW, CWnd* pParentWnd = nullptr,
                 CCreateContext* pContext = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
  void MDIActivate();
  void ActivateFrame(int nCmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void OnDestroy() override;
  // The document menu of the child's template (nullptr for none).
  CMenu* GetSharedMenu() const { return m_pMenuShared; }

 protected:
  void PlaceView(CView* pView) override;

 private:
  CMDIFrameWnd* m_pMDIFrame = nullptr;
  CMenu* m_pMenuShared = nullptr;
};

namespace hmi::ui {
// Where the index-th child opened in an MDI client area of the given size
// goes: three quarters of the area, cascaded by the caption height.
QRect CascadedChildPlace(QSize client, int index, int captionHeight);
}  // namespace hmi::ui
