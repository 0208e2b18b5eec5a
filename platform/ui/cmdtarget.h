// Command and notification dispatch through per-class tables of
// (code, id range) -> member function, walked from the most derived class to
// its bases. Window messages are not queued or mapped: the window classes call
// their virtual handlers (OnPaint, OnLButtonDown ...) directly, so the
// ON_WM_... entries stand in the tables only to keep them readable.
#pragma once

#include "platform/base/cobject.h"
#include "platform/base/types.h"

class CCmdTarget;
class CCmdUI;
class CWnd;

// Notification codes carried with a control id.
constexpr UINT CN_COMMAND = 0;
constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFFu;

constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_MAXTEXT = 0x0501;

// Codes of ON_NOTIFY entries (common controls); the handler gets the NMHDR.
constexpr UINT NM_CLICK = UINT(-2);
constexpr UINT NM_DBLCLK = UINT(-3);
constexpr UINT NM_RETURN = UINT(-4);
constexpr UINT NM_RCLICK = UINT(-5);
constexpr UINT NM_SETFOCUS = UINT(-7);
constexpr UINT NM_KILLFOCUS = UINT(-8);
constexpr UINT LVN_ITEMCHANGED = UINT(-101);
constexpr UINT LVN_COLUMNCLICK = UINT(-108);
constexpr UINT LVN_KEYDOWN = UINT(-155);
constexpr UINT TVN_SELCHANGING = UINT(-401);
constexpr UINT TVN_SELCHANGED = UINT(-402);
constexpr UINT TVN_ITEMEXPANDING = UINT(-405);
constexpr UINT TVN_ITEMEXPANDED = UINT(-406);
constexpr UINT TVN_KEYDOWN = UINT(-412);
constexpr UINT TCN_SELCHANGE = UINT(-551);
constexpr UINT UDN_DELTAPOS = UINT(-722);
constexpr UINT EN_SELCHANGE = 0x0702;

struct NMHDR {
  CWnd* hwndFrom = nullptr;  // the control object (there are no window handles)
  UINT idFrom = 0;
  UINT code = 0;
};

using AFX_PMSG = void (CCmdTarget::*)();

enum class AfxSig : int { end, vv, vcmdui, vnotify, vrange, brange };

// One handler; sig says which member is set.
union AfxHandler {
  AFX_PMSG vv;
  void (CCmdTarget::*vcmdui)(CCmdUI*);
  void (CCmdTarget::*vnotify)(NMHDR*, LRESULT*);
  void (CCmdTarget::*vrange)(UINT);
  BOOL (CCmdTarget::*brange)(UINT);
};

struct AFX_MSGMAP_ENTRY {
  UINT nCode;
  UINT nID;
  UINT nLastID;
  AfxSig sig;
  AfxHandler pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;

  // Runs the handler for (id, code); pExtra is the CCmdUI of an update request
  // or the NMHDR of a notification. A command with pExtra set only asks
  // whether a handler exists. Returns TRUE when a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Looks only at this object's own tables (not at other routing targets).
  // A framework exception that escapes the handler is shown in a box and
  // deleted (platform/ui/handlerexception.h); the message counts as taken.
  BOOL DispatchOwnMap(UINT nID, int nCode, void* pExtra, void* pResult);

 private:
  BOOL DispatchEntry(UINT nID, int nCode, void* pExtra, void* pResult);
};


namespace hmi::ui {
// The command whose handler runs now (0 outside handlers), for handlers that
// serve several ids with one member (print and print direct).
UINT CurrentCommandId();
}  // namespace hmi::ui

#define DECLARE_MESSAGE_MAP()                    \
 protected:                                      \
  static const AFX_MSGMAP* GetThisMessageMap();  \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }   \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                   \
    using ThisClass = theClass;                                                       \
    using TheBaseClass = baseClass;                                                   \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                       \
  {0, 0, 0, AfxSig::end, {nullptr}}};                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                           \
  }

#define ON_COMMAND(id, fn) {CN_COMMAND, UINT(id), UINT(id), AfxSig::vv, {.vv = static_cast<AFX_PMSG>(&ThisClass::fn)}},
#define ON_COMMAND_RANGE(id, idLast, fn) \
  {CN_COMMAND, UINT(id), UINT(idLast), AfxSig::vrange, \
   {.vrange = static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::fn)}},
// A range handler that returns FALSE leaves the command to the next target
// of the routing, as though it had no handler here.
#define ON_COMMAND_EX_RANGE(id, idLast, fn) \
  {CN_COMMAND, UINT(id), UINT(idLast), AfxSig::brange, \
   {.brange = static_cast<BOOL (CCmdTarget::*)(UINT)>(&ThisClass::fn)}},
#define ON_UPDATE_COMMAND_UI(id, fn) \
  {CN_UPDATE_COMMAND_UI, UINT(id), UINT(id), AfxSig::vcmdui, \
   {.vcmdui = static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::fn)}},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn) \
  {CN_UPDATE_COMMAND_UI, UINT(id), UINT(idLast), AfxSig::vcmdui, \
   {.vcmdui = static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::fn)}},
#define ON_CONTROL(code, id, fn) {UINT(code), UINT(id), UINT(id), AfxSig::vv, {.vv = static_cast<AFX_PMSG>(&ThisClass::fn)}},
#define ON_NOTIFY(code, id, fn) \
  {UINT(code), UINT(id), UINT(id), AfxSig::vnotify, \
   {.vnotify = static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::fn)}},

// A control's own table sees its notifications first (under this id); a
// notification it handles does not reach the parent.
constexpr UINT AFX_REFLECT_ID = 0xFFFFFFFEu;
#define ON_CONTROL_REFLECT(code, fn) ON_CONTROL(code, AFX_REFLECT_ID, fn)
#define ON_NOTIFY_REFLECT(code, fn) ON_NOTIFY(code, AFX_REFLECT_ID, fn)

#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)

// Window messages reach virtual handlers directly; these keep tables familiar.
#define ON_WM_PAINT()
#define ON_WM_SYSCOMMAND()
#define ON_WM_QUERYDRAGICON()
#define ON_WM_CREATE()
#define ON_WM_DESTROY()
#define ON_WM_CLOSE()
#define ON_WM_SIZE()
#define ON_WM_TIMER()
#define ON_WM_LBUTTONDOWN()
#define ON_WM_LBUTTONUP()
#define ON_WM_LBUTTONDBLCLK()
#define ON_WM_RBUTTONDOWN()
#define ON_WM_RBUTTONUP()
#define ON_WM_MOUSEMOVE()
#define ON_WM_KEYDOWN()
#define ON_WM_CHAR()
#define ON_WM_HSCROLL()
#define ON_WM_VSCROLL()
#define ON_WM_DRAWITEM()
#define ON_WM_MEASUREITEM()
#define ON_WM_ERASEBKGND()
#define ON_WM_SETFOCUS()
#define ON_WM_KILLFOCUS()
