// A label or frame.
#pragma once

#include "platform/ui/wnd.h"

class QLabel;

class CStatic : public CWnd {
 public:
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  void SetWindowText(LPCTSTR lpszString) override;
  void GetWindowText(CString& rString) const override;
  // The control a mnemonic in the text ("&Name:") gives the focus to; without
  // one the text is shown with its mnemonic marks taken out ("&&" shows "&").
  void SetMnemonicTarget(QWidget* target);

 private:
  QLabel* Label() const;
};
