// The window's system menu and icon.
#include <cstring>
#include <map>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/sysmenu.h"
#include "platform/ui/wnd.h"

namespace hmi::ui {

namespace {

// A local static exists from the first call on, so icons can be registered while other static
// objects are still being set up. The map keeps pointers only; a resource must outlive it.
std::map<UINT, const IconResource*>& Icons() {
  static std::map<UINT, const IconResource*> icons;
  return icons;
}

// Opaque ARGB values in the order of the hex digits used in icon rows: '0' is black, '9' bright
// red, 'F' white.
constexpr QRgb kColours[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                               0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                               0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

// Gives -1 for a character that is no upper-case hex digit; IconImage leaves such pixels
// transparent.
int ColourIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Alt+Space anywhere in a top-level window that has a system menu opens it
// at the window's top-left corner.
class SystemMenuKey : public QObject {
 protected:
  // Installed on the application, so it sees the events of all kinds of objects. One that is no
  // widget, or whose window has no system menu, lets the key pass; returning true consumes it.
  // Ctrl+Alt+Space does not match, as the keypad flag is the only extra modifier ignored.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    CWnd* wnd = widget ? CWnd::FromQWidget(widget->window()) : nullptr;
    if (!wnd || !wnd->HasSystemMenu()) return false;
    const QPoint corner = widget->window()->mapToGlobal(QPoint(0, 0));
    wnd->ShowSystemMenu(CPoint(corner.x(), corner.y()));
    return true;
  }
};

// Installs one filter for the whole program. Without an application object the pointer stays null,
// so a later call tries again.
void WatchSystemMenuKey() {
  static SystemMenuKey* filter = nullptr;
  if (filter || !qApp) return;
  filter = new SystemMenuKey;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

void FillDefaultItems(CMenu& menu) {
  menu.AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
}

}  // namespace

void RegisterIcon(const IconResource* icon) { Icons()[icon->id] = icon; }

HICON FindIcon(UINT id) {
  auto it = Icons().find(id);
  return it == Icons().end() ? nullptr : it->second;
}

// Each row is a string with one character per pixel, and the first row sets the width. A missing
// row or one of another length gives a null image rather than a partial one. The rows "0F" and
// "F." make a 2 by 2 image whose last pixel is transparent.
QImage IconImage(HICON icon) {
  if (!icon || icon->height == 0 || !icon->rows[0]) return {};
  const int width = int(std::strlen(icon->rows[0]));
  if (width == 0) return {};
  QImage image(width, int(icon->height), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (std::size_t y = 0; y < icon->height; ++y) {
    const char* row = icon->rows[y];
    if (!row || int(std::strlen(row)) != width) return {};
    for (int x = 0; x < width; ++x)
      if (int c = ColourIndex(row[x]); c >= 0) image.setPixel(x, int(y), kColours[c]);
  }
  return image;
}

QIcon ToQIcon(HICON icon) {
  QImage image = IconImage(icon);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// An unregistered id clears both icons and returns null.
HICON SetProgramIcon(CWnd& wnd, UINT nIDIcon) {
  HICON icon = FindIcon(nIDIcon);
  wnd.SetIcon(icon, TRUE);
  wnd.SetIcon(icon, FALSE);
  return icon;
}

// Each call adds its own separator, so two items stand under two lines. The menu is built here if
// the window had none.
void AppendSystemMenuItem(CWnd& wnd, UINT nID, LPCTSTR lpszText) {
  CMenu* menu = wnd.GetSystemMenu(FALSE);
  if (!menu || !lpszText || !*lpszText) return;
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING, nID, lpszText);
}

}  // namespace hmi::ui

// The window owns the menu. A revert replaces the object, so pointers fetched earlier must not be
// used after it; it returns null and builds nothing if no menu existed. Child windows have no
// system menu.
CMenu* CWnd::GetSystemMenu(BOOL bRevert) {
  if (!m_widget || !m_widget->isWindow()) return nullptr;
  if (bRevert) {
    if (m_systemMenu) {
      m_systemMenu = std::make_unique<CMenu>();
      m_systemMenu->CreatePopupMenu();
      hmi::ui::FillDefaultItems(*m_systemMenu);
    }
    return nullptr;
  }
  if (!m_systemMenu) {
    m_systemMenu = std::make_unique<CMenu>();
    m_systemMenu->CreatePopupMenu();
    hmi::ui::FillDefaultItems(*m_systemMenu);
    // The key is watched only once some window has a menu to open.
    hmi::ui::WatchSystemMenuKey();
  }
  return m_systemMenu.get();
}

void CWnd::ShowSystemMenu(CPoint screenPoint) {
  if (!m_systemMenu) return;
  // No owner: the items are system commands, not commands of the window's
  // tables, so no update handler greys them.
  const UINT id = UINT(m_systemMenu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, screenPoint.x, screenPoint.y,
                                                    nullptr));
  // Zero means nothing was chosen. The point is packed with y in the high word and x in the low
  // one: (100, 50) becomes 0x00320064. The masks keep a negative coordinate from spilling into the
  // other half.
  if (id) OnSysCommand(id, LPARAM((DWORD(screenPoint.y & 0xFFFF) << 16) | DWORD(screenPoint.x & 0xFFFF)));
}

void CWnd::OnSysCommand(UINT nID, LPARAM) {
  QWidget* window = m_widget ? m_widget->window() : nullptr;
  if (!window) return;
  // The system reserves the low four bits of a system command, so they are dropped before
  // comparing: 0xF023 counts as 0xF020. An item added by a program falls to the default case and
  // does nothing here.
  switch (nID & 0xFFF0) {
    case SC_MINIMIZE: window->showMinimized(); break;
    case SC_MAXIMIZE: window->showMaximized(); break;
    case SC_RESTORE: window->showNormal(); break;
    case SC_CLOSE: OnClose(); break;
    default: break;
  }
}

// Opens the system menu only for a click on the top-level window itself, and only if GetSystemMenu
// has built one; other clicks take the default handling.
void CWnd::OnContextMenu(CWnd* pWnd, CPoint pos) {
  if (pWnd == this && m_systemMenu && m_widget && m_widget->isWindow()) {
    ShowSystemMenu(pos);
    return;
  }
  Default();
}

// Returns the icon the same slot held before. Without a widget the icon is only stored.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  HICON& slot = m_icons[bBigIcon ? 1 : 0];
  HICON previous = slot;
  slot = hIcon;
  // One Qt icon serves both sizes; the big one wins when both are set.
  if (m_widget && (bBigIcon || !m_icons[1])) m_widget->window()->setWindowIcon(hmi::ui::ToQIcon(hIcon));
  return previous;
}

// Asks the top-level window, so a child control counts as iconic while its window is minimized.
BOOL CWnd::IsIconic() const { return m_widget && m_widget->window()->isMinimized(); }
