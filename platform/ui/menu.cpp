/*
 * Wraps either a QMenuBar or a QMenu and keeps each command id in its QAction's data. Items come
 * from a resource table through Build or one by one through AppendMenu, and the methods that read
 * or change an item find it through ItemAt or by its position. Commands reach a CCmdTarget in two
 * ways: RouteCommandsTo wires a lasting menu's signals, while TrackPopupMenu shows a popup and
 * sends the pick itself. The m_owned flag tells whether this object or someone else deletes the Qt
 * menu.
 */
#include "platform/ui/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/base/resourcelibrary.h"
#include "platform/base/resourceregistry.h"
#include "platform/ui/actioncmdui.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/uitext.h"

namespace hmi::ui {

// An action without data also yields 0, so 0 stands for "no command" throughout.
UINT IdOf(const QAction* action) { return action ? action->data().toUInt() : 0; }

void RegisterMenu(const MenuResource* menu) { ResourceRegistry<MenuResource>::Add(menu); }

// A menu in the resource library takes precedence over a registered one with the same id.
const MenuResource* FindMenu(UINT id) {
  if (const void* menu = FindInResourceLibrary(ResourceKind::Menu, id)) return static_cast<const MenuResource*>(menu);
  return ResourceRegistry<MenuResource>::Find(id);
}

}  // namespace hmi::ui

using hmi::ui::IdOf;

CMenu::CMenu() = default;

CMenu::~CMenu() { DestroyMenu(); }

// The wrappers from GetSubMenu go first, which makes pointers to them invalid. A menu that is not
// owned is only let go. Calling this again does no harm, since the pointers are null by then.
BOOL CMenu::DestroyMenu() {
  m_subMenus.clear();
  if (m_owned) {
    delete m_bar.data();
    delete m_popup.data();
  }
  m_bar = nullptr;
  m_popup = nullptr;
  return TRUE;
}

BOOL CMenu::CreateMenu() {
  // Dropping the old menu first keeps the object from holding a bar and a popup at once.
  DestroyMenu();
  m_bar = new QMenuBar;
  m_owned = true;
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
  DestroyMenu();
  m_popup = new QMenu;
  m_owned = true;
  return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
  const hmi::ui::MenuResource* resource = hmi::ui::FindMenu(nIDResource);
  // Checked before CreateMenu, so an unknown id leaves the present menu as it was.
  if (!resource) return FALSE;
  CreateMenu();
  Build(resource->entries, resource->count);
  return TRUE;
}

// Turns the flat table into nested menus and needs m_bar to exist. For example, the entries popup
// A, item, popup B, item, end, end put B inside A, and the next entry lands on the bar again. An
// end entry adds no item, a surplus one is ignored, and a separator outside a popup is dropped.
void CMenu::Build(const hmi::ui::MenuEntry* entries, std::size_t count) {
  std::vector<QMenu*> open;  // the submenus being filled, innermost last
  for (std::size_t i = 0; i < count; ++i) {
    const hmi::ui::MenuEntry& e = entries[i];
    QMenu* into = open.empty() ? nullptr : open.back();
    if (e.flags & MF_END) {
      if (!open.empty()) open.pop_back();
    } else if (e.flags & MF_POPUP) {
      QMenu* sub = into ? into->addMenu(hmi::ui::ToQt(e.text)) : m_bar->addMenu(hmi::ui::ToQt(e.text));
      open.push_back(sub);
    } else if (e.flags & MF_SEPARATOR) {
      if (into) into->addSeparator();
    } else {
      QAction* action = into ? into->addAction(hmi::ui::ToQt(e.text)) : m_bar->addAction(hmi::ui::ToQt(e.text));
      action->setData(e.id);
      action->setEnabled(!(e.flags & (MF_GRAYED | MF_DISABLED)));
      if (e.flags & MF_CHECKED) {
        action->setCheckable(true);
        action->setChecked(true);
      }
    }
  }
}

QList<QAction*> CMenu::Actions() const {
  if (m_bar) return m_bar->actions();
  if (m_popup) return m_popup->actions();
  return {};
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  QAction* action = nullptr;
  if (nFlags & MF_POPUP) {
    // With MF_POPUP the id argument carries a CMenu pointer, and that menu must hold a popup, not
    // a bar.
    auto* sub = reinterpret_cast<CMenu*>(nIDNewItem);
    if (!sub || !sub->m_popup) return FALSE;
    sub->m_popup->setTitle(hmi::ui::ToQt(lpszNewItem));
    action = m_bar ? m_bar->addMenu(sub->m_popup) : m_popup->addMenu(sub->m_popup);
    sub->m_owned = false;  // the parent menu holds it now
    // addMenu does not take ownership, so the popup is parented here; this also lets
    // RouteCommandsTo find it as a child. Passing its window flags along keeps it a popup window,
    // since setParent would otherwise clear them.
    if (m_bar) sub->m_popup->setParent(m_bar, sub->m_popup->windowFlags());
    else sub->m_popup->setParent(m_popup, sub->m_popup->windowFlags());
    return action != nullptr;
  }
  if (nFlags & MF_SEPARATOR) {
    action = m_bar ? m_bar->addSeparator() : m_popup ? m_popup->addSeparator() : nullptr;
    return action != nullptr;
  }
  if (m_bar) action = m_bar->addAction(hmi::ui::ToQt(lpszNewItem));
  else if (m_popup) action = m_popup->addAction(hmi::ui::ToQt(lpszNewItem));
  if (!action) return FALSE;
  action->setData(UINT(nIDNewItem));
  action->setEnabled(!(nFlags & (MF_GRAYED | MF_DISABLED)));
  if (nFlags & MF_CHECKED) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  return TRUE;
}

// Searches the submenus too, but not in menu order. Items of the current list win over those in
// its submenus, and the last submenu is searched first: if both File and Edit hold the id, Edit's
// item is returned.
QAction* CMenu::FindAction(UINT nID) const {
  std::vector<QList<QAction*>> pending{Actions()};
  while (!pending.empty()) {
    QList<QAction*> actions = pending.back();
    pending.pop_back();
    for (QAction* action : actions) {
      if (action->menu()) pending.push_back(action->menu()->actions());
      else if (!action->isSeparator() && IdOf(action) == nID) return action;
    }
  }
  return nullptr;
}

// A position counts top-level items only, while an id is looked up at every depth. A negative
// position turns into a huge unsigned value and finds nothing.
QAction* CMenu::ItemAt(UINT nPosition, UINT nFlags) const {
  if (nFlags & MF_BYPOSITION) {
    QList<QAction*> actions = Actions();
    return nPosition < UINT(actions.size()) ? actions[qsizetype(nPosition)] : nullptr;
  }
  return FindAction(nPosition);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
  QAction* action = ItemAt(nPosition, nFlags);
  if (!action) return FALSE;
  m_subMenus.clear();  // positions move
  delete action;
  return TRUE;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
  QAction* action = ItemAt(nID, nFlags);
  // This value has all bits set, so callers must test for it before testing single flags.
  if (!action) return UINT(-1);
  UINT state = 0;
  if (!action->isEnabled()) state |= MF_GRAYED;
  if (action->isChecked()) state |= MF_CHECKED;
  if (action->isSeparator()) state |= MF_SEPARATOR;
  if (action->menu()) state |= MF_POPUP;
  return state;
}

// nEnable says both how to find the item and which state to give it. The result is the state
// before the change, or UINT(-1) for no such item.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  QAction* action = ItemAt(nIDEnableItem, nEnable);
  if (!action) return UINT(-1);
  UINT previous = action->isEnabled() ? MF_ENABLED : MF_GRAYED;
  action->setEnabled(!(nEnable & (MF_GRAYED | MF_DISABLED)));
  return previous;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  QAction* action = ItemAt(nIDCheckItem, nCheck);
  if (!action) return UINT(-1);
  UINT previous = action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
  // Qt ignores setChecked on an action that is not checkable, so this has to come first.
  action->setCheckable(true);
  action->setChecked(nCheck & MF_CHECKED);
  return previous;
}

// An empty menu gives 0, and an object without a menu gives -1.
int CMenu::GetMenuItemCount() const { return m_bar || m_popup ? int(Actions().size()) : -1; }

UINT CMenu::GetMenuItemID(int nPos) const {
  QList<QAction*> actions = Actions();
  if (nPos < 0 || nPos >= actions.size()) return 0;
  QAction* action = actions[nPos];
  if (action->menu()) return UINT(-1);
  return action->isSeparator() ? 0 : IdOf(action);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  QAction* action = ItemAt(nIDItem, nFlags);
  rString = action ? hmi::ui::FromQt(action->menu() ? action->menu()->title() : action->text()) : CString();
  return rString.GetLength();
}

// A null text keeps the old one, and a submenu's item gets no id. The enabled state is always set
// anew, so leaving out the gray flags enables the item; the check mark is not touched.
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  QAction* action = ItemAt(nPosition, nFlags);
  if (!action) return FALSE;
  if (lpszNewItem) action->setText(hmi::ui::ToQt(lpszNewItem));
  if (!action->menu()) action->setData(UINT(nIDNewItem));
  action->setEnabled(!(nFlags & (MF_GRAYED | MF_DISABLED)));
  return TRUE;
}

// Wrappers are cached, so asking again for the same submenu returns the same pointer. This object
// owns them, and they last until DeleteMenu or DestroyMenu clears the cache.
CMenu* CMenu::GetSubMenu(int nPos) const {
  QList<QAction*> actions = Actions();
  if (nPos < 0 || nPos >= actions.size() || !actions[nPos]->menu()) return nullptr;
  QMenu* menu = actions[nPos]->menu();
  for (const auto& sub : m_subMenus)
    if (sub->m_popup == menu) return sub.get();
  auto sub = std::make_unique<CMenu>();
  sub->m_popup = menu;
  sub->m_owned = false;
  m_subMenus.push_back(std::move(sub));
  return m_subMenus.back().get();
}

void CMenu::UpdateItems(QMenu* popup, CCmdTarget* target) {
  for (QAction* action : popup->actions()) {
    if (action->isSeparator() || action->menu() || IdOf(action) == 0) continue;
    hmi::ui::ActionCmdUI state(action);
    state.DoUpdate(target, TRUE);
  }
}

// Wires only the submenus present at the time of the call. The target is held as a bare pointer,
// so it must outlive the menu; the connections themselves end with the source widget.
void CMenu::RouteCommandsTo(CCmdTarget* target) {
  QWidget* source = m_bar ? static_cast<QWidget*>(m_bar.data()) : m_popup.data();
  if (!source) return;
  auto route = [target](QAction* action) {
    if (UINT id = IdOf(action)) target->OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr);
  };
  // Update handlers run as each menu opens; a triggered item reaches the
  // top menu's signal whichever submenu holds it.
  QList<QMenu*> menus = source->findChildren<QMenu*>();
  // findChildren leaves out the popup itself.
  if (m_popup) menus.append(m_popup);
  for (QMenu* menu : menus)
    QObject::connect(menu, &QMenu::aboutToShow, source, [menu, target] { UpdateItems(menu, target); });
  if (m_bar) QObject::connect(m_bar.data(), &QMenuBar::triggered, source, route);
  else QObject::connect(m_popup.data(), &QMenu::triggered, source, route);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
  if (!m_popup) return FALSE;
  CCmdTarget* target = pWnd ? pWnd->CommandTarget() : nullptr;
  if (target) UpdateItems(m_popup, target);
  UINT id = 0;
  {
    // The scope covers only the time the menu is open, so the command below is sent after it has
    // ended.
    hmi::ui::ModalScope modal;
    if (hmi::ui::Hooks().popupMenu) {
      id = hmi::ui::Hooks().popupMenu(*this, nFlags, POINT{x, y}, pWnd);
    } else {
      // exec returns null when the menu is dismissed, which becomes id 0.
      id = IdOf(m_popup->exec(QPoint(x, y)));
    }
  }
  // The caller gets the id, 0 for no pick, and no command is sent. Without this flag the result is
  // TRUE even when nothing was picked.
  if (nFlags & TPM_RETURNCMD) return BOOL(id);
  if (id && target) target->OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr);
  return TRUE;
}
