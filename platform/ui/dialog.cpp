#include "platform/ui/dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QWidget>

#include "platform/ui/button.h"
#include "platform/ui/ddx.h"
#include "platform/ui/eventbridge.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/uitext.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  // The controls' objects go first: the dialog's widget still holds their widgets.
  m_controls.clear();
}

BOOL CDialog::CreateFromTemplate(CWnd* pParentWnd, QWidget* area) {
  m_template = hmi::ui::FindDialogTemplate(m_nIDTemplate);
  if (!m_template) {
    qWarning("no dialog template %u", m_nIDTemplate);
    return FALSE;
  }
  m_controls.clear();
  RECT rect{0, 0, hmi::ui::DluToPixelX(m_template->cx), hmi::ui::DluToPixelY(m_template->cy)};
  DWORD style = area ? WS_CHILD : WS_POPUP | WS_CAPTION;
  if (!CWnd::Create(nullptr, m_template->caption, style, rect, nullptr, m_nIDTemplate)) return FALSE;
  if (area) {
    m_widget->setParent(area);
  } else {
    m_widget->setParent(pParentWnd ? pParentWnd->GetQWidget() : nullptr, Qt::Dialog);
    m_widget->setFixedSize(rect.right, rect.bottom);
  }
  m_widget->setFocusPolicy(Qt::NoFocus);
  for (std::size_t i = 0; i < m_template->count; ++i)
    if (auto control = CreateTemplateControl(m_template->items[i], this)) m_controls.push_back(std::move(control));
  return TRUE;
}

void CDialog::InitDialog() {
  if (OnInitDialog()) {
    // The first control that takes the tab key gets the focus.
    for (const auto& control : m_controls) {
      QWidget* w = control->GetQWidget();
      if (w && w->isEnabled() && !w->isHidden() && (w->focusPolicy() & Qt::TabFocus)) {
        GotoDlgCtrl(control.get());
        break;
      }
    }
  }
}

INT_PTR CDialog::DoModal() {
  if (!CreateFromTemplate(m_pParentWnd)) return -1;
  return RunModal();
}

INT_PTR CDialog::RunModal() {
  m_modalRunning = true;
  m_nModalResult = -1;
  m_widget->setWindowModality(Qt::ApplicationModal);
  m_widget->show();
  QApplication::setActiveWindow(m_widget);
  InitDialog();
  if (m_modalRunning) {
    if (hmi::ui::Hooks().modal) {
      hmi::ui::Hooks().modal(*this);
      if (m_modalRunning) EndDialog(IDCANCEL);  // the hook has reported the dialog left open
    } else {
      QEventLoop loop;
      m_loop = &loop;
      loop.exec(QEventLoop::DialogExec);
      m_loop = nullptr;
    }
  }
  INT_PTR result = m_nModalResult;
  DestroyWindow();
  return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  m_pParentWnd = pParentWnd;
  if (!CreateFromTemplate(pParentWnd)) return FALSE;
  m_widget->show();
  InitDialog();
  return TRUE;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_modalRunning) {
    m_modalRunning = false;
    if (m_loop) m_loop->exit();
  } else if (m_widget) {
    m_widget->hide();
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() { OnCmdMsg(IDCANCEL, int(BN_CLICKED), nullptr, nullptr); }

void CDialog::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_ESCAPE) {
    OnCmdMsg(IDCANCEL, int(BN_CLICKED), nullptr, nullptr);
  } else if (nChar == VK_RETURN) {
    int id = IDOK;
    for (const auto& control : m_controls)
      if (auto* button = dynamic_cast<CButton*>(control.get()); button && button->GetButtonStyle() == BS_DEFPUSHBUTTON)
        id = button->GetDlgCtrlID();
    CWnd* target = GetDlgItem(id);
    if (!target || target->IsWindowEnabled()) OnCmdMsg(UINT(id), int(BN_CLICKED), nullptr, nullptr);
  }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CDataExchange::Failure&) {
    return FALSE;
  }
  return TRUE;
}

void CDialog::SetDlgItemText(int nID, LPCTSTR lpszString) {
  if (CWnd* item = GetDlgItem(nID)) item->SetWindowText(lpszString);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  if (CWnd* item = GetDlgItem(nID)) item->GetWindowText(rString);
  return rString.GetLength();
}

void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  CString text;
  if (bSigned) text.Format("%d", int(nValue));
  else text.Format("%u", nValue);
  SetDlgItemText(nID, text);
}

UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  CString text;
  GetDlgItemText(nID, text);
  long long value = 0;
  bool ok = hmi::ui::ParseInteger(text, bSigned, value) && (bSigned ? value >= INT32_MIN && value <= INT32_MAX
                                                                    : value >= 0 && value <= UINT32_MAX);
  if (lpTrans) *lpTrans = ok;
  return ok ? UINT(value) : 0;
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
  if (auto* button = dynamic_cast<CButton*>(GetDlgItem(nIDButton))) button->SetCheck(int(nCheck));
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
  auto* button = dynamic_cast<CButton*>(GetDlgItem(nIDButton));
  return button ? UINT(button->GetCheck()) : 0;
}

void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id) CheckDlgButton(id, id == nIDCheckButton ? 1 : 0);
}

int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (IsDlgButtonChecked(id)) return id;
  return 0;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (!pWndCtrl || !pWndCtrl->GetQWidget()) return;
  QWidget* w = pWndCtrl->GetQWidget();
  w->setFocus(Qt::TabFocusReason);
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
  lpRect->left = hmi::ui::DluToPixelX(lpRect->left);
  lpRect->right = hmi::ui::DluToPixelX(lpRect->right);
  lpRect->top = hmi::ui::DluToPixelY(lpRect->top);
  lpRect->bottom = hmi::ui::DluToPixelY(lpRect->bottom);
}

void CDialog::BindControl(int nID, CWnd& control) {
  CWnd* current = GetDlgItem(nID);
  if (!current || current == &control) return;
  control.Bind(*current);
}

CString CDialog::ScriptName() const { return m_template ? CString(m_template->name) : CString(); }
