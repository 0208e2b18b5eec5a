#include "platform/ui/cmdtarget.h"

#include "platform/ui/cmdui.h"
#include "platform/ui/handlerexception.h"
#include "platform/ui/idlepass.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
UINT g_currentCommand = 0;

// Keeps the running command's id while its handler runs (handlers may nest).
// A handled command or notification may change what other commands show:
// the idle pass follows it.
class CurrentCommand {
 public:
  explicit CurrentCommand(UINT id) : m_previous(g_currentCommand) { g_currentCommand = id; }
  ~CurrentCommand() {
    g_currentCommand = m_previous;
    hmi::ui::RequestIdle();
  }

 private:
  UINT m_previous;
};
}  // namespace

UINT hmi::ui::CurrentCommandId() { return g_currentCommand; }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig::end, {nullptr}}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) {
  return DispatchOwnMap(nID, nCode, pExtra, pResult);
}

BOOL CCmdTarget::DispatchOwnMap(UINT nID, int nCode, void* pExtra, void* pResult) {
  // A framework exception out of the handler is shown to the user; the
  // command or notification counts as handled.
  return hmi::ui::CallHandler([&]() -> BOOL { return DispatchEntry(nID, nCode, pExtra, pResult); }, TRUE);
}

BOOL CCmdTarget::DispatchEntry(UINT nID, int nCode, void* pExtra, void* pResult) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->sig != AfxSig::end; ++e) {
      if (e->nCode != UINT(nCode) || nID < e->nID || nID > e->nLastID) continue;
      switch (e->sig) {
        case AfxSig::vv:
          if (nCode == int(CN_COMMAND) && pExtra) return TRUE;  // probe only
          {
            CurrentCommand current(nCode == int(CN_COMMAND) ? nID : 0);
            (this->*e->pfn.vv)();
          }
          return TRUE;
        case AfxSig::vrange:
          if (pExtra) return TRUE;
          {
            CurrentCommand current(nID);
            (this->*e->pfn.vrange)(nID);
          }
          return TRUE;
        case AfxSig::brange: {
          if (pExtra) return TRUE;
          CurrentCommand current(nID);
          return (this->*e->pfn.brange)(nID);
        }
        case AfxSig::vcmdui: {
          auto* ui = static_cast<CCmdUI*>(pExtra);
          ui->m_bHandled = TRUE;
          (this->*e->pfn.vcmdui)(ui);
          return ui->m_bHandled;  // a handler may pass the request on with ContinueRouting
        }
        case AfxSig::vnotify: {
          LRESULT ignored = 0;
          auto* result = pResult ? static_cast<LRESULT*>(pResult) : &ignored;
          (this->*e->pfn.vnotify)(static_cast<NMHDR*>(pExtra), result);
          return TRUE;
        }
        case AfxSig::end:
          break;
      }
    }
  }
  return FALSE;
}
