// Window icons. An icon resource is a small picture written as rows of
// colour letters, registered per program under its resource id like the
// dialog templates; a window shows it through CWnd::SetIcon.
#pragma once

#include <cstddef>

#include <QIcon>
#include <QImage>

#include "platform/base/types.h"
#include "platform/ui/wnd.h"

namespace hmi::ui {

// Each character of a row is one pixel: '.' is transparent, '0'-'9' and
// 'A'-'F' are the sixteen standard colours (0 black, 1 dark red, 2 dark
// green, 3 olive, 4 navy, 5 purple, 6 teal, 7 silver, 8 grey, 9 red,
// A green, B yellow, C blue, D magenta, E cyan, F white). Every row is as
// long as the first.
struct IconResource {
  UINT id;
  const char* const* rows;
  std::size_t height;
};
void RegisterIcon(const IconResource* icon);
HICON FindIcon(UINT id);

struct IconRegistration {
  template <std::size_t N>
  IconRegistration(UINT id, const char* const (&rows)[N]) : icon{id, rows, N} {
    RegisterIcon(&icon);
  }
  IconResource icon;
};

// The icon's picture (an empty image for a missing or malformed icon).
QImage IconImage(HICON icon);
QIcon ToQIcon(HICON icon);

// A program's dialog start: the icon resource as the window's big and small
// icon (returns it), and a separator and one item appended to the system menu
// when the item's text is not empty.
HICON SetProgramIcon(CWnd& wnd, UINT nIDIcon);
void AppendSystemMenuItem(CWnd& wnd, UINT nID, LPCTSTR lpszText);

}  // namespace hmi::ui
