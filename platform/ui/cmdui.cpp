/*
 * Asks a target for a command's state; if no update handler answers, the presence of a command
 * handler decides.
 */
#include "platform/ui/cmdui.h"

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL bDisableIfNoHandler) {
  m_enableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, int(CN_UPDATE_COMMAND_UI), this, nullptr);
  // A handler that called Enable but returned FALSE keeps its choice, because Enable sets
  // m_enableChanged.
  if (!handled && bDisableIfNoHandler && !m_enableChanged) {
    int probe = 0;
    Enable(target->OnCmdMsg(m_nID, int(CN_COMMAND), &probe, nullptr));
  }
  return handled;
}
