// The colour chooser. A test hook may answer in place of the user.
#pragma once

#include "platform/ui/wnd.h"

constexpr DWORD CC_RGBINIT = 0x1;
constexpr DWORD CC_FULLOPEN = 0x2;

struct CHOOSECOLOR {
  COLORREF rgbResult = 0;
  COLORREF* lpCustColors = nullptr;  // 16 entries the dialog reads and updates
  DWORD Flags = 0;
};

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  virtual ~CColorDialog() = default;

  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }

  CHOOSECOLOR m_cc;

 private:
  CWnd* m_pParentWnd;
};
