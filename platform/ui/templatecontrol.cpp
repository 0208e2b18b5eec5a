#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/listbox.h"
#include "platform/ui/static.h"

using hmi::ui::CtlKind;

std::unique_ptr<CWnd> CreateTemplateControl(const hmi::ui::DlgItem& item, CWnd* parent) {
  RECT rect = hmi::ui::DluToPixels(item);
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
      if (item.caption) control->SetWindowText(item.caption);
      return control;
    }
    case CtlKind::ComboBox: {
      auto control = std::make_unique<CComboBox>();
      control->Create(style, rect, parent, id);
      return control;
    }
    case CtlKind::ListBox: {
      auto control = std::make_unique<CListBox>();
      control->Create(style, rect, parent, id);
      return control;
    }
    default: {
      auto control = std::make_unique<CWnd>();
      control->Create(nullptr, item.caption, style, rect, parent, id);
      return control;
    }
  }
}
