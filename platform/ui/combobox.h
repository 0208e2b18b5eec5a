// A drop-down list (CBS_DROPDOWNLIST) or drop-down with an edit (CBS_DROPDOWN).
// CBN_SELCHANGE comes only from the user's choice, never from SetCurSel.
#pragma once

#include "platform/ui/wnd.h"

class QComboBox;
class QString;

constexpr int CB_ERR = -1;

class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int AddString(LPCTSTR lpszString);
  int InsertString(int nIndex, LPCTSTR lpszString);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  void GetLBText(int nIndex, CString& rString) const;
  // An entry that names a file (a library's file name, a path) as the file
  // system spells it, appended: never '?' for letters the code page cannot
  // hold; GetLBPath reads it back the same way.
  int AddPath(LPCTSTR path);
  void GetLBPath(int nIndex, CString& path) const;
  int GetLBTextLen(int nIndex) const;
  int FindString(int nStartAfter, LPCTSTR lpszString) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszString);
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  DWORD_PTR GetItemData(int nIndex) const;
  void SetWindowText(LPCTSTR lpszString) override;
  void GetWindowText(CString& rString) const override;

 private:
  QComboBox* Combo() const;
  int InsertText(int nIndex, const QString& text);
  int Find(int nStartAfter, LPCTSTR lpszString, bool exact) const;
};
