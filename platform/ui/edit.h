// A single-line (QLineEdit) or multi-line (ES_MULTILINE, QPlainTextEdit) edit.
// EN_CHANGE follows every change of the text, by the user or by code.
#pragma once

#include "platform/ui/wnd.h"

class QLineEdit;
class QPlainTextEdit;

class CEdit : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetWindowText(LPCTSTR lpszString) override;
  void GetWindowText(CString& rString) const override;
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void GetSel(int& nStartChar, int& nEndChar) const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  void SetLimitText(UINT nMax);
  void LimitText(int nChars = 0) { SetLimitText(UINT(nChars)); }
  UINT GetLimitText() const { return m_limit; }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  int GetLineCount() const;

  void OnSetFocus(CWnd* pOldWnd) override;
  void OnKillFocus(CWnd* pNewWnd) override;

 protected:
  void SetQtText(const QString& text) override;
  QString QtText() const override;

 private:
  QLineEdit* Line() const;
  QPlainTextEdit* Multi() const;
  UINT m_limit = 0;
};
