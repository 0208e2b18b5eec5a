// Dialog templates: C++ tables in dialog units, one file per dialog under
// resources/<program>/. Each file registers its template at start-up (the
// resource folders build as object libraries, so no registration is dropped).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/types.h"

namespace hmi::ui {

enum class CtlKind : BYTE {
  Static, Button, Edit, ComboBox, ListBox, ScrollBar, Progress, Spin, Slider, Tab, ListCtrl, TreeCtrl, RichEdit,
  Custom,  // an empty window the dialog's code paints or replaces
};

struct DlgItem {
  CtlKind kind;
  int id;
  LPCTSTR caption;
  short x, y, cx, cy;
  DWORD style;
};

struct DlgTemplate {
  LPCTSTR name;  // how scripts and failures name the dialog, e.g. "IDD_ABOUT"
  UINT id;
  LPCTSTR caption;
  short cx, cy;
  const DlgItem* items;
  std::size_t count;
};

constexpr int IDC_STATIC = -1;

void RegisterDialogTemplate(const DlgTemplate* tmpl);
const DlgTemplate* FindDialogTemplate(UINT id);
const std::vector<const DlgTemplate*>& AllDialogTemplates();

// Dialog units to pixels: the base units of the system's 8-point dialog font.
constexpr int kDluBaseX = 6;
constexpr int kDluBaseY = 13;
inline int DluToPixelX(int x) { return x * kDluBaseX / 4; }
inline int DluToPixelY(int y) { return y * kDluBaseY / 8; }
RECT DluToPixels(const DlgItem& item);

// Registers one template from a file's static tables.
struct DialogTemplateRegistration {
  template <std::size_t N>
  DialogTemplateRegistration(LPCTSTR name, UINT id, LPCTSTR caption, short cx, short cy, const DlgItem (&items)[N])
      : tmpl{name, id, caption, cx, cy, items, N} {
    RegisterDialogTemplate(&tmpl);
  }
  DlgTemplate tmpl;
};

}  // namespace hmi::ui
