// Menus: a menu bar or a popup menu over Qt, with items by command id. Menu
// resources are static tables registered per program, like dialog templates.
#pragma once

#include <memory>
#include <vector>

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "platform/base/cstring.h"
#include "platform/ui/wnd.h"

class QAction;
class QWidget;

constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_SEPARATOR = 0x800;
constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_END = 0x80;  // closes a POPUP in a menu table

constexpr UINT TPM_LEFTALIGN = 0x0;
constexpr UINT TPM_RIGHTBUTTON = 0x2;
constexpr UINT TPM_NONOTIFY = 0x80;
constexpr UINT TPM_RETURNCMD = 0x100;

namespace hmi::ui {
// One line of a menu table: MF_POPUP opens a submenu that an MF_END line
// closes; MF_SEPARATOR is a line; anything else is a command.
struct MenuEntry {
  UINT flags;
  UINT id;
  LPCTSTR text;
};
struct MenuResource {
  UINT id;
  const MenuEntry* entries;
  std::size_t count;
};
void RegisterMenu(const MenuResource* menu);
const MenuResource* FindMenu(UINT id);

struct MenuRegistration {
  template <std::size_t N>
  MenuRegistration(UINT id, const MenuEntry (&entries)[N]) : menu{id, entries, N} {
    RegisterMenu(&menu);
  }
  MenuResource menu;
};
}  // namespace hmi::ui

class CMenu {
 public:
  CMenu();
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL LoadMenu(UINT nIDResource);
  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  // A submenu: nIDNewItem is the CMenu* of the popup (whose items it takes over).
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  CMenu* GetSubMenu(int nPos) const;
  // Shows the menu at a screen point. With TPM_RETURNCMD the chosen id is
  // returned; otherwise it goes to the owner as a command. A test hook may answer.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

  // The Qt side: a menu bar (CreateMenu, LoadMenu) or a popup.
  QMenuBar* MenuBar() const { return m_bar; }
  QMenu* Popup() const { return m_popup; }
  // The item of a command anywhere below this menu.
  QAction* FindAction(UINT nID) const;
  // Runs the update handlers of the items of popup through target.
  static void UpdateItems(QMenu* popup, CCmdTarget* target);
  // Sends the command of each triggered item to target.
  void RouteCommandsTo(CCmdTarget* target);

 private:
  QList<QAction*> Actions() const;
  QAction* ItemAt(UINT nPosition, UINT nFlags) const;
  void Build(const hmi::ui::MenuEntry* entries, std::size_t count);

  QPointer<QMenuBar> m_bar;  // a frame's window may hold (and delete) the bar
  QPointer<QMenu> m_popup;
  bool m_owned = true;
  mutable std::vector<std::unique_ptr<CMenu>> m_subMenus;
};
