// Dialogs built from our own templates. A modal dialog runs its own loop, or,
// when a test has set the modal hook, is driven by the test's script instead.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wnd.h"

class CDataExchange;
class QEventLoop;

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  // A modeless dialog; DestroyWindow ends it.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);
  BOOL IsModalRunning() const { return m_modalRunning; }

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX) {}

  void SetDlgItemText(int nID, LPCTSTR lpszString);
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  // Keyboard order: the controls with WS_TABSTOP in template order (a page's
  // controls inside its sheet's), a group of radio buttons counting once at
  // its checked button; the group runs from a WS_GROUP control to the next.
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  // Tab and Shift+Tab: the focus moves to the next (previous) tab stop.
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void MapDialogRect(LPRECT lpRect) const;

  // Rebinds a template control to a member object (DDX_Control).
  void BindControl(int nID, CWnd& control);
  // The name scripts and failures use: the template's name.
  virtual CString ScriptName() const;
  const hmi::ui::DlgTemplate* Template() const { return m_template; }

  void OnClose() override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 protected:
  // Makes the dialog window and its controls from the template: a top-level
  // window, or a child of area (a property page).
  BOOL CreateFromTemplate(CWnd* pParentWnd, QWidget* area = nullptr);
  // Runs OnInitDialog and gives the first control the focus when it says so.
  void InitDialog();
  // Runs the modal part after creation (the loop, or the test's script).
  INT_PTR RunModal();
  // The controls made from the template, in template order.
  const std::vector<std::unique_ptr<CWnd>>& Controls() const { return m_controls; }
  void AddControl(std::unique_ptr<CWnd> control) { m_controls.push_back(std::move(control)); }

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  const hmi::ui::DlgTemplate* m_template = nullptr;
  std::vector<std::unique_ptr<CWnd>> m_controls;
  QEventLoop* m_loop = nullptr;
  bool m_modalRunning = false;
  int m_nModalResult = -1;
};

// A template control of the given kind (used by dialogs and property pages).
std::unique_ptr<CWnd> CreateTemplateControl(const hmi::ui::DlgItem& item, CWnd* parent);

namespace hmi::ui {
// The controls of the group that holds control (its siblings from the
// WS_GROUP control at or before it to the next WS_GROUP control), in order.
std::vector<CWnd*> DialogGroupOf(const CWnd& control);
// Moves the keyboard focus among the tab stops of the dialog window that
// holds widget; false when widget's window is no dialog.
bool MoveDialogFocus(QWidget* widget, bool next);
}  // namespace hmi::ui
