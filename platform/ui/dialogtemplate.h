// Dialog templates: C++ tables in dialog units, one file per dialog under
// resources/<program>/. Each file registers its template at start-up (the
// resource folders build as object libraries, so no registration is dropped).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/types.h"

class QFont;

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
  // The face and point size the template was laid out for ("Arial", 8);
  // none is the system's dialog font, "MS Sans Serif" at 8 points.
  LPCTSTR fontFace = nullptr;
  short fontPoints = 0;
};

constexpr int IDC_STATIC = -1;

void RegisterDialogTemplate(const DlgTemplate* tmpl);
const DlgTemplate* FindDialogTemplate(UINT id);
const std::vector<const DlgTemplate*>& AllDialogTemplates();

// The base units of the system's 8-point dialog font at 96 dpi, where a
// template's font cannot be measured (no GUI application).
constexpr int kDluBaseX = 6;
constexpr int kDluBaseY = 13;

// A dialog's base units: its font's average character width (of the 52
// letters, rounded) and height, in pixels. A dialog unit is a quarter of
// the width and an eighth of the height.
struct DialogBaseUnits {
  int cx = kDluBaseX;
  int cy = kDluBaseY;
};

// The font a template's dialog and its controls draw with: the installed
// face standing in for the template's face (Liberation Sans for "Arial",
// condensed to 90 % for "MS Sans Serif", bold for "System"), at the
// template's point size.
// Null is the system's dialog font.
QFont DialogFont(const DlgTemplate* tmpl = nullptr);
// Base units measured from that font (once per face and size).
DialogBaseUnits BaseUnitsOf(const DlgTemplate* tmpl = nullptr);

// Dialog units to pixels with the template's base units, rounded as the
// original system does; without a template, those of the system's font.
int DluToPixelX(int x, const DlgTemplate* tmpl = nullptr);
int DluToPixelY(int y, const DlgTemplate* tmpl = nullptr);
RECT DluToPixels(const DlgItem& item, const DlgTemplate* tmpl = nullptr);

// Registers one template from a file's static tables.
struct DialogTemplateRegistration {
  template <std::size_t N>
  DialogTemplateRegistration(LPCTSTR name, UINT id, LPCTSTR caption, short cx, short cy, const DlgItem (&items)[N])
      : tmpl{name, id, caption, cx, cy, items, N} {
    RegisterDialogTemplate(&tmpl);
  }
  // A template laid out for another font than the system's dialog font.
  template <std::size_t N>
  DialogTemplateRegistration(LPCTSTR name, UINT id, LPCTSTR caption, short cx, short cy, const DlgItem (&items)[N],
                             LPCTSTR fontFace, short fontPoints)
      : tmpl{name, id, caption, cx, cy, items, N, fontFace, fontPoints} {
    RegisterDialogTemplate(&tmpl);
  }
  DlgTemplate tmpl;
};

}  // namespace hmi::ui
