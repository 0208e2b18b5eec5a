// Dialog data exchange: DDX_ moves a value between a member and its control,
// DDV_ checks it. A failed check shows the standard message, puts the focus
// on the field and stops the exchange (UpdateData returns FALSE).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CDialog;
class CWnd;

class CDataExchange {
 public:
  struct Failure {};

  CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  // Remembers the field that a later failure puts the focus on.
  CWnd* PrepareCtrl(int nIDC);
  CWnd* PrepareEditCtrl(int nIDC);
  // Focuses the last prepared field and throws Failure.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CDialog* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

namespace hmi::ui {
// Whole-text integer parse with surrounding blanks allowed.
bool ParseInteger(LPCTSTR text, bool allowSign, long long& value);
bool ParseDouble(LPCTSTR text, double& value);
}  // namespace hmi::ui

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A field where a file path is typed or shown: CWnd::SetWindowPath and
// GetWindowPath, so a name outside the code page is kept, never '?'.
void DDX_Path(CDataExchange* pDX, int nIDC, CString& value);
// A name stored as code-page text: a letter the code page cannot hold is
// refused with a message and the value is left as it was, never stored as
// '?'. DDV_MaxLetters limits such a name by its letters, not by the bytes a
// double-byte letter takes.
void DDX_CodePageText(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, WORD& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// Slider and scroll bar positions.
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
// DDV_MaxChars for a value exchanged with DDX_Path: counts the characters the
// field shows (and limits typing to), not the bytes a name outside the code
// page takes.
void DDV_MaxPathChars(CDataExchange* pDX, CString const& value, int nChars);
void DDV_MaxLetters(CDataExchange* pDX, CString const& value, int nChars);
// A check of the dialog's own that failed: the message is shown as the
// standard ones are, and the exchange stops on the field.
[[noreturn]] void DDV_Refuse(CDataExchange* pDX, LPCTSTR message);
