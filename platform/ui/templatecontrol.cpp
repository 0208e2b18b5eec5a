/*
 * Turns one item of a dialog template into a child control of the class its kind calls for, and
 * passes ownership to the caller. The template's units become pixels first, then the switch
 * creates the control. Statics, buttons and custom windows take the caption in Create, edits get
 * it afterwards as window text, and the kinds that go through Make do not use it.
 */
#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/listbox.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/progressctrl.h"
#include "platform/ui/richeditctrl.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/sliderctrl.h"
#include "platform/ui/spinbuttonctrl.h"
#include "platform/ui/static.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/treectrl.h"

using hmi::ui::CtlKind;

namespace {
// A control class whose Create takes (style, rect, parent, id).
template <class Control>
std::unique_ptr<CWnd> Make(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  auto control = std::make_unique<Control>();
  control->Create(style, rect, parent, id);
  return control;
}
}  // namespace

std::unique_ptr<CWnd> CreateTemplateControl(const hmi::ui::DlgItem& item, CWnd* parent) {
  // A parent that is null or no CDialog gives nullptr here, and the conversion then runs without a
  // template.
  auto* dialog = dynamic_cast<CDialog*>(parent);
  RECT rect = hmi::ui::DluToPixels(item, dialog ? dialog->Template() : nullptr);
  // Both bits are added whatever the template's style says, so the style cannot ask for a hidden
  // control.
  DWORD style = item.style | WS_CHILD | WS_VISIBLE;
  UINT id = UINT(item.id);
  switch (item.kind) {
    case CtlKind::Static: {
      auto control = std::make_unique<CStatic>();
      control->Create(item.caption, style, rect, parent, id);
      return control;
    }
    case CtlKind::Button: {
      auto control = std::make_unique<CButton>();
      control->Create(item.caption, style, rect, parent, id);
      return control;
    }
    case CtlKind::Edit: {
      auto control = std::make_unique<CEdit>();
      control->Create(style, rect, parent, id);
      // This Create takes no text, so the caption follows it; an item without one leaves the edit
      // as created.
      if (item.caption) control->SetWindowText(item.caption);
      return control;
    }
    case CtlKind::RichEdit: {
      auto control = std::make_unique<CRichEditCtrl>();
      control->Create(style, rect, parent, id);
      if (item.caption) control->SetWindowText(item.caption);
      return control;
    }
    case CtlKind::ComboBox: return Make<CComboBox>(style, rect, parent, id);
    case CtlKind::ListBox: return Make<CListBox>(style, rect, parent, id);
    case CtlKind::ScrollBar: return Make<CScrollBar>(style, rect, parent, id);
    case CtlKind::Progress: return Make<CProgressCtrl>(style, rect, parent, id);
    case CtlKind::Spin: return Make<CSpinButtonCtrl>(style, rect, parent, id);
    case CtlKind::Slider: return Make<CSliderCtrl>(style, rect, parent, id);
    case CtlKind::Tab: return Make<CTabCtrl>(style, rect, parent, id);
    case CtlKind::ListCtrl: return Make<CListCtrl>(style, rect, parent, id);
    case CtlKind::TreeCtrl: return Make<CTreeCtrl>(style, rect, parent, id);
    case CtlKind::Custom: {
      // A custom item becomes a plain CWnd, created with no class name.
      auto control = std::make_unique<CWnd>();
      control->Create(nullptr, item.caption, style, rect, parent, id);
      return control;
    }
  }
  // Reached by a kind that has no case above; the caller has to expect nullptr.
  return nullptr;
}
