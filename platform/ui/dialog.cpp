/*
 * Builds dialog windows from templates, runs them modally or modelessly, and works out where Tab,
 * Enter and Escape go. DoModal and Create both go through CreateFromTemplate, show the window and
 * then call InitDialog, which loads the controls by way of OnInitDialog and UpdateData. Commands,
 * the close box and keys meet in OnCmdMsg, whose map leads to OnOK and OnCancel and so to
 * EndDialog. m_modalRunning and m_loop tell EndDialog whether to stop a modal run or just hide the
 * window. Keyboard order is computed afresh from the widget tree on each request, so it follows
 * controls being hidden, disabled or checked.
 */
#include "platform/ui/dialog.h"

#include <algorithm>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "platform/ui/button.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialogkeys.h"
#include "platform/ui/eventbridge.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/static.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/uitext.h"

namespace {
// Accepts null, since dynamic_cast of null gives null; NextStop relies on this for widgets that
// have no CWnd.
bool IsRadioControl(const CWnd* wnd) {
  auto* button = dynamic_cast<const CButton*>(wnd);
  return button && button->IsRadio();
}

// isHidden rather than !isVisible: a control that is invisible only because its parent is not
// shown yet still counts.
bool Usable(const QWidget* w) { return w && !w->isHidden() && w->isEnabled(); }

// The explicit selectAll also covers a field that already has the focus, where setFocus alone
// would not select its text again.
void FocusControl(QWidget* w) {
  w->setFocus(Qt::TabFocusReason);
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
}

// Where Tab lands in a radio group: its checked button, else the one given.
QWidget* GroupLanding(const CWnd& radio) {
  for (CWnd* member : hmi::ui::DialogGroupOf(radio))
    if (IsRadioControl(member) && Usable(member->GetQWidget()) && static_cast<CButton*>(member)->GetCheck())
      return member->GetQWidget();
  return radio.GetQWidget();
}

// The tab stops below parent in creation (template) order; a page's controls
// belong to the sheet that holds it.
void CollectTabStops(const QWidget* parent, std::vector<QWidget*>& out) {
  for (QObject* object : parent->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    // Skipping a hidden or disabled child drops everything below it too, so the controls of a
    // hidden page are no stops.
    if (!child || child->isWindow() || !Usable(child)) continue;
    CWnd* wnd = CWnd::FromQWidget(child);
    // A plain Qt widget without a CWnd is a stop if it takes Tab itself; otherwise it is treated
    // as a container and searched.
    if (!wnd) {
      if (child->focusPolicy() & Qt::TabFocus) out.push_back(child);
      else CollectTabStops(child, out);
    } else if (dynamic_cast<CDialog*>(wnd)) {
      CollectTabStops(child, out);
    } else if (wnd->GetStyle() & WS_TABSTOP) {
      QWidget* stop = IsRadioControl(wnd) ? GroupLanding(*wnd) : child;
      // Several radio buttons of one group may carry WS_TABSTOP and all land on the checked one;
      // the group must appear in the list only once.
      if (std::find(out.begin(), out.end(), stop) == out.end()) out.push_back(stop);
    }
  }
}

// The dialog window whose keyboard order holds widget (a page's is its sheet's).
QWidget* TabRoot(QWidget* widget) {
  QWidget* top = widget->window();
  if (dynamic_cast<CDialog*>(CWnd::FromQWidget(top))) return top;
  // Reached when the window itself is no dialog: the nearest enclosing dialog then bounds the
  // keyboard order.
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (dynamic_cast<CDialog*>(CWnd::FromQWidget(w))) return w;
  return nullptr;
}

// The stop after (before) current; current may be a control inside a stop or
// a radio button of a stop's group.
QWidget* NextStop(QWidget* root, QWidget* current, bool next) {
  std::vector<QWidget*> stops;
  CollectTabStops(root, stops);
  if (stops.empty()) return nullptr;
  auto at = std::find_if(stops.begin(), stops.end(),
                         [current](QWidget* s) { return current && (s == current || s->isAncestorOf(current)); });
  // A radio button that is not its group's landing is missing from the list, for example after the
  // focus moved to an unchecked one. The stop belonging to the same group then stands in as the
  // current position.
  if (at == stops.end() && current && IsRadioControl(CWnd::FromQWidget(current))) {
    std::vector<CWnd*> group = hmi::ui::DialogGroupOf(*CWnd::FromQWidget(current));
    at = std::find_if(stops.begin(), stops.end(), [&group](QWidget* s) {
      return std::any_of(group.begin(), group.end(), [s](CWnd* m) { return m->GetQWidget() == s; });
    });
  }
  const auto n = std::ptrdiff_t(stops.size());
  // With no known position, forward starts at the first stop and backward at the last.
  if (at == stops.end()) return next ? stops.front() : stops.back();
  std::ptrdiff_t i = at - stops.begin();
  // The remainder of a negative number is negative in C++, hence the added n: with 3 stops, going
  // back from 0 gives -1 % 3 = -1, then 2, the last stop.
  return stops[std::size_t(((next ? i + 1 : i - 1) % n + n) % n)];
}
}  // namespace

namespace hmi::ui {
// Walks back from the control to the nearest WS_GROUP sibling, or to the first sibling if there is
// none, then collects forward. With siblings A (WS_GROUP), B, C, D (WS_GROUP), asking for C yields
// A, B, C. A control without a parent widget gives an empty group.
std::vector<CWnd*> DialogGroupOf(const CWnd& control) {
  std::vector<CWnd*> group;
  QWidget* self = control.GetQWidget();
  QWidget* parent = self ? self->parentWidget() : nullptr;
  if (!parent) return group;
  auto siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  qsizetype first = siblings.indexOf(self);
  while (first > 0) {
    CWnd* wnd = CWnd::FromQWidget(siblings[first]);
    if (wnd && (wnd->GetStyle() & WS_GROUP)) break;
    --first;
  }
  for (qsizetype i = first; i >= 0 && i < siblings.size(); ++i) {
    CWnd* wnd = CWnd::FromQWidget(siblings[i]);
    if (!wnd) continue;
    // The test on i lets the WS_GROUP control that opens the group through; only a later one ends
    // it.
    if (i > first && (wnd->GetStyle() & WS_GROUP)) break;
    group.push_back(wnd);
  }
  return group;
}

// True means a dialog was found, even if it has no tab stop and the focus stayed where it was.
bool MoveDialogFocus(QWidget* widget, bool next) {
  QWidget* root = widget ? TabRoot(widget) : nullptr;
  if (!root) return false;
  QWidget* target = NextStop(root, root->window()->focusWidget(), next);
  if (target) FocusControl(target);
  return true;
}
}  // namespace hmi::ui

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
  // Template sizes are dialog units. With base units of 6 by 13, a 200 by 100 template becomes 300
  // by 163 pixels (162.5 rounded up).
  RECT rect{0, 0, hmi::ui::DluToPixelX(m_template->cx, m_template), hmi::ui::DluToPixelY(m_template->cy, m_template)};
  DWORD style = area ? WS_CHILD : WS_POPUP | WS_CAPTION;
  if (!CWnd::Create(nullptr, m_template->caption, style, rect, nullptr, m_nIDTemplate)) return FALSE;
  if (area) {
    m_widget->setParent(area);
  } else {
    // Qt::Dialog keeps the widget a top-level window although it has a parent. setParent also
    // hides a widget, so callers show it afterwards.
    m_widget->setParent(pParentWnd ? pParentWnd->GetQWidget() : nullptr, Qt::Dialog);
    m_widget->setFixedSize(rect.right, rect.bottom);
  }
  m_widget->setFocusPolicy(Qt::NoFocus);
  hmi::ui::WatchDialogKeys();
  // The controls take the template's font from the dialog.
  m_widget->setFont(hmi::ui::DialogFont(m_template));
  // An item for which no control is made is skipped, so positions in m_controls need not match
  // those in the template's item table.
  for (std::size_t i = 0; i < m_template->count; ++i)
    if (auto control = CreateTemplateControl(m_template->items[i], this)) m_controls.push_back(std::move(control));
  // A label's mnemonic gives the focus to the next control that takes it.
  for (std::size_t i = 0; i < m_controls.size(); ++i) {
    auto* label = dynamic_cast<CStatic*>(m_controls[i].get());
    if (!label) continue;
    QWidget* target = nullptr;
    // Controls that take no focus, such as another label, are passed over; with no later candidate
    // the target is null.
    for (std::size_t j = i + 1; j < m_controls.size() && !target; ++j) {
      QWidget* w = m_controls[j]->GetQWidget();
      if (w && w->focusPolicy() != Qt::NoFocus) target = w;
    }
    label->SetMnemonicTarget(target);
  }
  return TRUE;
}

// When OnInitDialog returns FALSE the focus is left alone, so an override can place it itself.
// Candidates here are judged by the widget's focus policy, not by WS_TABSTOP as in
// CollectTabStops.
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

// -1 reports that the window could not be created, for instance because the template id is
// unknown.
INT_PTR CDialog::DoModal() {
  if (!CreateFromTemplate(m_pParentWnd)) return -1;
  return RunModal();
}

INT_PTR CDialog::RunModal() {
  hmi::ui::ModalScope modal;
  // Set before InitDialog, so that an EndDialog called from OnInitDialog clears it and the loop
  // below is never entered.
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
      // Lets EndDialog reach the running loop; cleared right after, because the loop object lives
      // only in this block.
      m_loop = &loop;
      loop.exec(QEventLoop::DialogExec);
      m_loop = nullptr;
    }
  }
  INT_PTR result = m_nModalResult;
  DestroyWindow();
  return result;
}

// Returns while the dialog is still open. m_modalRunning stays false, so EndDialog merely hides
// such a dialog.
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  m_pParentWnd = pParentWnd;
  if (!CreateFromTemplate(pParentWnd)) return FALSE;
  m_widget->show();
  InitDialog();
  return TRUE;
}

// Does not destroy the window. In a modal run the result is stored and the loop asked to exit, so
// the calling handler still runs to its end before RunModal destroys the window.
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
  // A failed check keeps the dialog open with the focus on the offending field.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Sent as a click on IDCANCEL rather than a direct OnCancel call, so a derived class's message map
// entry for that command sees it as well.
void CDialog::OnClose() { OnCmdMsg(IDCANCEL, int(BN_CLICKED), nullptr, nullptr); }

void CDialog::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_ESCAPE) {
    OnCmdMsg(IDCANCEL, int(BN_CLICKED), nullptr, nullptr);
  } else if (nChar == VK_RETURN) {
    // A focused push button takes Enter as its click; elsewhere Enter goes
    // to the default button.
    QWidget* focus = m_widget ? m_widget->window()->focusWidget() : nullptr;
    auto* push = qobject_cast<QPushButton*>(focus);
    if (push && m_widget->window()->isAncestorOf(push) && !push->isCheckable() && Usable(push) &&
        dynamic_cast<CButton*>(CWnd::FromQWidget(push))) {
      push->click();
      return;
    }
    int id = IDOK;
    // The last control with BS_DEFPUSHBUTTON wins; with none, IDOK remains.
    for (const auto& control : m_controls)
      if (auto* button = dynamic_cast<CButton*>(control.get()); button && button->GetButtonStyle() == BS_DEFPUSHBUTTON)
        id = button->GetDlgCtrlID();
    CWnd* target = GetDlgItem(id);
    // A disabled default button swallows Enter, while a dialog lacking a control of that id still
    // gets the command.
    if (!target || target->IsWindowEnabled()) OnCmdMsg(UINT(id), int(BN_CLICKED), nullptr, nullptr);
  }
}

// Turns the Failure thrown by a check into FALSE. Nothing is rolled back here: members exchanged
// before the failing field keep their new values.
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

// The text must fit the requested 32-bit type: "4294967295" is accepted unsigned but refused
// signed, and "-1" the other way round. Failure returns 0, so only lpTrans tells it from a real 0.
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

// Both ends are included and the ids in between are taken as consecutive; a nIDCheckButton outside
// the range clears them all.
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
  FocusControl(pWndCtrl->GetQWidget());
}

// Starts from TabRoot, so a page answers with the order of its whole sheet. A null pWndCtl means
// the focused control. The result is null when the stop found is a plain Qt widget without a CWnd.
CWnd* CDialog::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  QWidget* root = m_widget ? TabRoot(m_widget) : nullptr;
  if (!root) return nullptr;
  QWidget* current = pWndCtl ? pWndCtl->GetQWidget() : root->window()->focusWidget();
  return CWnd::FromQWidget(NextStop(root, current, !bPrevious));
}

CWnd* CDialog::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  if (!pWndCtl) return nullptr;
  std::vector<CWnd*> group = hmi::ui::DialogGroupOf(*pWndCtl);
  // Unusable members are dropped, but pWndCtl itself stays even if disabled, because its position
  // is the starting point. If it is the only one left, it is returned.
  std::erase_if(group, [pWndCtl](CWnd* m) {
    QWidget* w = m->GetQWidget();
    return w != pWndCtl->GetQWidget() && (!Usable(w) || w->focusPolicy() == Qt::NoFocus);
  });
  auto at = std::find_if(group.begin(), group.end(), [pWndCtl](CWnd* m) { return m->GetQWidget() == pWndCtl->GetQWidget(); });
  if (at == group.end()) return nullptr;
  const auto n = std::ptrdiff_t(group.size());
  std::ptrdiff_t i = at - group.begin();
  return group[std::size_t(((bPrevious ? i - 1 : i + 1) % n + n) % n)];
}

void CDialog::NextDlgCtrl() const { hmi::ui::MoveDialogFocus(m_widget, true); }

void CDialog::PrevDlgCtrl() const { hmi::ui::MoveDialogFocus(m_widget, false); }

// Converts each edge by itself, whereas DluToPixels rounds the width and adds it. With a base
// width of 6, left 1 and right 2 become 2 and 3 here; an item at 1 that is 1 wide ends at 4 there.
void CDialog::MapDialogRect(LPRECT lpRect) const {
  lpRect->left = hmi::ui::DluToPixelX(lpRect->left, m_template);
  lpRect->right = hmi::ui::DluToPixelX(lpRect->right, m_template);
  lpRect->top = hmi::ui::DluToPixelY(lpRect->top, m_template);
  lpRect->bottom = hmi::ui::DluToPixelY(lpRect->bottom, m_template);
}

void CDialog::BindControl(int nID, CWnd& control) {
  CWnd* current = GetDlgItem(nID);
  // An object already in place is left alone, so an exchange that runs again does not bind it
  // twice.
  if (!current || current == &control) return;
  control.Bind(*current);
}

// Empty until CreateFromTemplate has found the template.
CString CDialog::ScriptName() const { return m_template ? CString(m_template->name) : CString(); }
