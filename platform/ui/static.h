// A label or frame.
#pragma once

#include "platform/ui/wnd.h"

class QLabel;

class CStatic : public CWnd {
 public:
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  void SetWindowText(LPCTSTR lpszString) override;
  void GetWindowText(CString& rString) const override;

 private:
  QLabel* Label() const;
};
