// Push buttons, check boxes, radio buttons and group boxes. Radio buttons
// group as in dialog templates: from one WS_GROUP control to the next.
#pragma once

#include "platform/ui/wnd.h"

class QAbstractButton;

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;

class CButton : public CWnd {
 public:
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCheck() const;
  // Sets the state as code does: no notification.
  void SetCheck(int nCheck);
  UINT GetButtonStyle() const { return m_dwStyle & BS_TYPEMASK; }
  void SetWindowText(LPCTSTR lpszString) override;
  void GetWindowText(CString& rString) const override;
  // A picture on the button instead of its caption.
  void SetBitmap(const QImage& image);
  BOOL IsRadio() const;
  // In a dialog the arrow keys move the focus within the button's group; an
  // automatic radio button that gets it is checked and reports its click.
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 private:
  QAbstractButton* Button() const;
  void OnUserClick();
};
