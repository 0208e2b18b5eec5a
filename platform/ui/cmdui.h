// The state request for one command's user-interface element (menu item, tool
// bar button, status pane). Update handlers call Enable/SetCheck/SetText; the
// element kind decides how the state is shown.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/cmdtarget.h"

class CMenu;

class CCmdUI {
 public:
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CWnd* m_pOther = nullptr;
  BOOL m_bHandled = FALSE;  // set by the dispatcher; ContinueRouting clears it

  virtual void Enable(BOOL bOn = TRUE) { m_enabled = bOn; m_enableChanged = TRUE; }
  virtual void SetCheck(int nCheck = 1) { m_check = nCheck; }
  virtual void SetRadio(BOOL bOn = TRUE) { SetCheck(bOn ? 1 : 0); }
  virtual void SetText(LPCTSTR text) {}
  void ContinueRouting() { m_bHandled = FALSE; }

  // Routes the request to target; when no update handler answers and no
  // command handler exists, the element is disabled (if asked to).
  BOOL DoUpdate(CCmdTarget* target, BOOL bDisableIfNoHandler);

  BOOL m_enabled = TRUE;
  BOOL m_enableChanged = FALSE;
  int m_check = 0;
};
