// A rich edit control: text with character formats (colour, bold, italic,
// underline, strike-out, size, face), a selection and paragraph tab stops.
// Character positions count a paragraph end as one character ("\r" in
// GetSelText/GetTextRange); GetWindowText gives "\r\n" line ends. Lines are
// paragraphs. Notifications follow the event mask: with ENM_CHANGE every
// change of the text (by the user or by code, never a format change) sends
// EN_CHANGE; with ENM_SELCHANGE the user's selection changes send
// EN_SELCHANGE (SELCHANGE); typing past the text limit is cut and sends
// EN_MAXTEXT; with ENM_PROTECTED an edit that touches text with the
// protected effect first asks the parent with EN_PROTECTED (ENPROTECTED,
// naming the message that causes it: a typed character, Delete or Backspace,
// cut, paste, replacing the selection or setting its format), and a nonzero
// result refuses it. Selections set by code notify nothing.
#pragma once

#include "platform/ui/inputmessages.h"

#include <functional>

#include "platform/base/cstring.h"
#include "platform/ui/wnd.h"

class QTextEdit;
class QTextCursor;
class QTextCharFormat;

struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};

struct CHARFORMAT {
  UINT cbSize = sizeof(CHARFORMAT);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  LONG yHeight = 0;  // twips
  LONG yOffset = 0;
  COLORREF crTextColor = 0;
  BYTE bCharSet = 0;
  BYTE bPitchAndFamily = 0;
  char szFaceName[32] = {};
};

constexpr int MAX_TAB_STOPS = 32;
struct PARAFORMAT {
  UINT cbSize = sizeof(PARAFORMAT);
  DWORD dwMask = 0;
  WORD wNumbering = 0;
  WORD wReserved = 0;
  LONG dxStartIndent = 0;
  LONG dxRightIndent = 0;
  LONG dxOffset = 0;
  WORD wAlignment = 0;
  short cTabCount = 0;
  LONG rgxTabs[MAX_TAB_STOPS] = {};  // twips
};

struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp;
};

struct ENPROTECTED {
  NMHDR nmhdr;
  UINT msg;  // what causes the edit
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;  // the characters it touches
};

// The causes an ENPROTECTED names.
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_SETCHARFORMAT = 0x0444;
constexpr UINT EN_PROTECTED = 0x0704;
constexpr WPARAM SCF_SELECTION = 0x1;

struct FINDTEXTEX {
  CHARRANGE chrg;
  LPCTSTR lpstrText = nullptr;
  CHARRANGE chrgText;
};

constexpr DWORD CFM_BOLD = 0x1;
constexpr DWORD CFM_ITALIC = 0x2;
constexpr DWORD CFM_UNDERLINE = 0x4;
constexpr DWORD CFM_STRIKEOUT = 0x8;
constexpr DWORD CFM_PROTECTED = 0x10;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_ALL = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_CHARSET |
                          CFM_OFFSET | CFM_FACE | CFM_COLOR | CFM_SIZE;

constexpr DWORD CFE_BOLD = 0x1;
constexpr DWORD CFE_ITALIC = 0x2;
constexpr DWORD CFE_UNDERLINE = 0x4;
constexpr DWORD CFE_STRIKEOUT = 0x8;
constexpr DWORD CFE_PROTECTED = 0x10;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

constexpr DWORD PFM_ALIGNMENT = 0x8;
constexpr DWORD PFM_TABSTOPS = 0x10;
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;

constexpr DWORD ENM_NONE = 0x0;
constexpr DWORD ENM_CHANGE = 0x1;
constexpr DWORD ENM_UPDATE = 0x2;
constexpr DWORD ENM_SELCHANGE = 0x80000;
constexpr DWORD ENM_PROTECTED = 0x200000;

constexpr WORD SEL_EMPTY = 0x0;
constexpr WORD SEL_TEXT = 0x1;

constexpr DWORD FR_DOWN = 0x1;
constexpr DWORD FR_WHOLEWORD = 0x2;
constexpr DWORD FR_MATCHCASE = 0x4;

class CRichEditCtrl : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  void SetWindowText(LPCTSTR lpszString) override;
  void GetWindowText(CString& rString) const override;
  long GetTextLength() const;
  int GetLineCount() const;
  // The first character of a line (-1: the caret's line), -1 past the end.
  int LineIndex(int nLine = -1) const;
  int LineFromChar(long nIndex = -1) const;
  // The length of the line holding character nIndex (-1: the caret's).
  int LineLength(int nIndex = -1) const;
  int GetFirstVisibleLine() const;
  void LineScroll(int nLines, int nChars = 0);
  CPoint PosFromChar(UINT nChar) const;
  CPoint GetCharPos(long lChar) const { return PosFromChar(UINT(lChar)); }
  int CharFromPos(CPoint pt) const;

  // nStartChar 0 and nEndChar -1 select everything; -1 alone removes the selection.
  void SetSel(long nStartChar, long nEndChar);
  void SetSel(CHARRANGE& cr) { SetSel(cr.cpMin, cr.cpMax); }
  void GetSel(long& nStartChar, long& nEndChar) const;
  void GetSel(CHARRANGE& cr) const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  CString GetSelText() const;
  int GetTextRange(int nFirst, int nLast, CString& refString) const;
  void HideSelection(BOOL bHide, BOOL bPerm);
  long FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const;

  // The format of the selection (of the caret's insertion point when empty);
  // Get returns the mask of attributes the whole selection shares.
  BOOL SetSelectionCharFormat(CHARFORMAT& cf);
  DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
  // The format of new text and of the whole text.
  BOOL SetDefaultCharFormat(CHARFORMAT& cf);
  DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
  BOOL SetParaFormat(PARAFORMAT& pf);
  COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);

  DWORD SetEventMask(DWORD dwEventMask);
  DWORD GetEventMask() const;
  // Typing stops at nChars characters (0: the default 32767).
  void LimitText(long nChars = 0);
  long GetLimitText() const;
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  BOOL CanUndo() const;
  BOOL Undo();
  void EmptyUndoBuffer();
  void Cut();
  void Copy() const;
  void Paste();
  void Clear();

  // Typing and the Delete and Backspace keys ask about protected text first.
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 private:
  // Asks the parent about an edit of [first, last) when it touches protected text.
  bool MayEdit(UINT msg, WPARAM wParam, long first, long last);
  bool Protected(long first, long last) const;
  // Runs fn on the character format of every run that overlaps [first, last).
  void ForEachRun(long first, long last, const std::function<void(const QTextCharFormat&)>& fn) const;
  bool m_keyRefused = false;  // the parent refused the last Delete or Backspace
  QTextEdit* Edit() const;
  QTextCursor Range(long nFirst, long nLast) const;
  void OnContentsChange(int from, int removed, int added);
  void OnSelectionMoved();
  void RememberSelection() const;
};
