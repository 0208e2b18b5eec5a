/*
 * Moves values between a dialog's controls and its variables, and checks them. m_bSaveAndValidate
 * gives the direction: set, the controls are read into the variables; clear, the variables are
 * shown. Each DDX call looks its control up through the CDataExchange, which remembers the id, so
 * a DDV check belongs right after the DDX call of its field. A refused value shows a message, puts
 * the focus on the remembered control and throws Failure, which skips the rest of the exchange. A
 * control that is not found leaves its variable alone.
 */
#include "platform/ui/ddx.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QLineEdit>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"

#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/listbox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/sliderctrl.h"
#include "platform/ui/uitext.h"

namespace {
// The framework's standard texts for malformed and out-of-range fields.
constexpr const char* kParseInt = "Please enter an integer.";
constexpr const char* kParseUInt = "Please enter a positive integer.";
constexpr const char* kParseByte = "Please enter an integer between 0 and 255.";
constexpr const char* kParseReal = "Please enter a number.";
// The arguments must match these formats: integer limits are cast to long long, and real limits
// are passed as text already formatted.
constexpr const char* kIntRange = "Please enter an integer between %lld and %lld.";
constexpr const char* kRealRange = "Please enter a number between %s and %s.";
constexpr const char* kStringSize = "Please enter no more than %d characters.";
constexpr const char* kLettersOutsideCodePage =
    "The letters %s are not in the system's code page (%u), so the name can not hold them.\n"
    "Please use other letters.";

// Does not return, because Fail throws; callers rely on this and store values after it without an
// else. The message comes first, then the focus moves.
[[noreturn]] void FailWith(CDataExchange* pDX, LPCTSTR message) {
  AfxMessageBox(message, MB_ICONEXCLAMATION);
  pDX->Fail();
}

CString FormatDouble(double value) {
  CString text;
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. A value that needs
  // more digits does not come back from the field bit for bit.
  text.Format("%.15g", value);
  return text;
}

// Reads or writes a whole number of the member's width; out-of-range text is
// refused like malformed text.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi, bool allowSign,
                     LPCTSTR message) {
  CWnd* control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    if (allowSign) text.Format("%lld", static_cast<long long>(value));
    else text.Format("%llu", static_cast<unsigned long long>(value));
    control->SetWindowText(text);
    return;
  }
  CString text;
  control->GetWindowText(text);
  long long parsed = 0;
  // The range is tested at full width, before the cast: 300 for a BYTE is refused here, where the
  // cast alone would store 44. On failure the member keeps its old value.
  if (!hmi::ui::ParseInteger(text, allowSign, parsed) || parsed < lo || parsed > hi) {
    FailWith(pDX, message);
  }
  value = static_cast<T>(parsed);
}

template <class T>
T* ControlAs(CDataExchange* pDX, int nIDC) {
  // Null both for a missing control and for one of another class; the callers then skip the
  // exchange.
  return dynamic_cast<T*>(pDX->PrepareCtrl(nIDC));
}
}  // namespace

namespace hmi::ui {

bool ParseInteger(LPCTSTR text, bool allowSign, long long& value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // strtoll would accept a minus sign, so it is refused here, even for "-0".
  if (!allowSign && *p == '-') return false;
  // strtoll skips further kinds of white space, such as line breaks; requiring a sign or digit
  // here stops that, and refuses empty text too.
  if (*p != '-' && *p != '+' && (*p < '0' || *p > '9')) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would look
  // like a new one.
  errno = 0;
  char* end = nullptr;
  long long parsed = std::strtoll(p, &end, 10);
  // A lone sign passes the test above but converts nothing, which leaves end at p.
  if (errno == ERANGE || end == p) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Blanks may follow the number but nothing else: "12 " is read as 12, "12x" is refused. The
  // output is written only after this test.
  if (*end) return false;
  value = parsed;
  return true;
}

bool ParseDouble(LPCTSTR text, double& value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  double parsed = std::strtod(p, &end);
  // strtod accepts "inf" and "nan" and turns "1e999" into infinity; the finite test refuses all
  // three.
  if (end == p || !std::isfinite(parsed)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return false;
  value = parsed;
  return true;
}

}  // namespace hmi::ui

CWnd* CDataExchange::PrepareCtrl(int nIDC) {
  // Remembered before the lookup, for Fail and for the length checks that follow.
  m_idLastControl = nIDC;
  m_bEditLastControl = FALSE;
  return m_pDlgWnd->GetDlgItem(nIDC);
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC) {
  CWnd* control = PrepareCtrl(nIDC);
  // Must come after PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  // The focus moves only when saving, but the exception is thrown in both directions.
  if (m_bSaveAndValidate) {
    if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) m_pDlgWnd->GotoDlgCtrl(control);
  }
  throw Failure{};
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  CWnd* control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) control->GetWindowText(value);
  else control->SetWindowText(value);
}

void DDX_Path(CDataExchange* pDX, int nIDC, CString& value) {
  CWnd* control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) control->GetWindowPath(value);
  else control->SetWindowPath(value);
}

void DDX_CodePageText(CDataExchange* pDX, int nIDC, CString& value) {
  CWnd* control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (!pDX->m_bSaveAndValidate) {
    control->SetWindowText(value);
    return;
  }
  CString text;
  // Reads into a local, so the variable changes only when no letters outside the code page are
  // reported.
  const std::string letters = control->GetWindowCodePageText(text);
  if (!letters.empty()) {
    CString message;
    message.Format(kLettersOutsideCodePage, hmi::PathInText(letters).c_str(), GetACP());
    FailWith(pDX, message);
  }
  value = text;
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeInteger(pDX, nIDC, value, INT32_MIN, INT32_MAX, true, kParseInt);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  // The upper limit fits in long long, so 4294967296 is refused by the range test instead of
  // wrapping to 0.
  ExchangeInteger(pDX, nIDC, value, 0, UINT32_MAX, false, kParseUInt);
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
  ExchangeInteger(pDX, nIDC, value, INT16_MIN, INT16_MAX, true, kParseInt);
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { ExchangeInteger(pDX, nIDC, value, 0, 255, false, kParseByte); }
void DDX_Text(CDataExchange* pDX, int nIDC, WORD& value) {
  ExchangeInteger(pDX, nIDC, value, 0, 65535, false, kParseUInt);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  CWnd* control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (!pDX->m_bSaveAndValidate) {
    control->SetWindowText(FormatDouble(value));
    return;
  }
  CString text;
  control->GetWindowText(text);
  // ParseDouble writes to the variable only on success, so malformed text leaves the old number
  // there.
  if (!hmi::ui::ParseDouble(text, value)) FailWith(pDX, kParseReal);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  auto* button = ControlAs<CButton>(pDX, nIDC);
  if (!button) return;
  if (pDX->m_bSaveAndValidate) value = button->GetCheck();
  else button->SetCheck(value);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  CWnd* first = pDX->PrepareCtrl(nIDC);
  if (!first) return;
  // Stays -1 when no button of the group is checked.
  if (pDX->m_bSaveAndValidate) value = -1;
  // The group runs from the first button to the next control that starts a group.
  QWidget* parent = first->GetQWidget()->parentWidget();
  // The group follows the order of the parent's child list, not positions on the screen; changing
  // that order renumbers the buttons.
  auto siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  int index = 0;
  for (qsizetype i = siblings.indexOf(first->GetQWidget()); i >= 0 && i < siblings.size(); ++i) {
    CWnd* wnd = CWnd::FromQWidget(siblings[i]);
    if (!wnd) continue;
    // The first button may itself carry WS_GROUP, so it must not end its own group.
    if (wnd != first && (wnd->GetStyle() & WS_GROUP)) break;
    auto* button = dynamic_cast<CButton*>(wnd);
    // Other controls inside the group take no number: radio, label, radio are counted as 0 and 1.
    if (!button || !button->IsRadio()) continue;
    if (pDX->m_bSaveAndValidate) {
      if (button->GetCheck()) value = index;
    } else {
      // A value of -1 equals no index, so every button of the group is unchecked.
      button->SetCheck(index == value);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  auto* combo = ControlAs<CComboBox>(pDX, nIDC);
  if (!combo) return;
  if (pDX->m_bSaveAndValidate) index = combo->GetCurSel();
  else combo->SetCurSel(index);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  auto* combo = ControlAs<CComboBox>(pDX, nIDC);
  if (!combo) return;
  if (pDX->m_bSaveAndValidate) {
    combo->GetWindowText(value);
  } else if ((combo->GetStyle() & 0x3) == CBS_DROPDOWNLIST) {
    // Matches by prefix, ignoring case: "com" selects the first entry that begins with COM.
    // Without a match the selection stays as it was.
    combo->SelectString(-1, value);
  } else {
    combo->SetWindowText(value);  // an editable box shows the text even when no entry matches it
  }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  auto* list = ControlAs<CListBox>(pDX, nIDC);
  if (!list) return;
  if (pDX->m_bSaveAndValidate) index = list->GetCurSel();
  else list->SetCurSel(index);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
  auto* slider = ControlAs<CSliderCtrl>(pDX, nIDC);
  if (!slider) return;
  if (pDX->m_bSaveAndValidate) value = slider->GetPos();
  else slider->SetPos(value);
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
  auto* bar = ControlAs<CScrollBar>(pDX, nIDC);
  if (!bar) return;
  if (pDX->m_bSaveAndValidate) value = bar->GetScrollPos();
  else bar->SetScrollPos(value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // The exchange can run many times for one dialog; a control that is already bound is left as it
  // is.
  if (rControl.GetQWidget() && CWnd::FromQWidget(rControl.GetQWidget()) == &rControl) return;
  pDX->m_pDlgWnd->BindControl(nIDC, rControl);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  // Checks only when saving. The DDX call has stored the number by then, so a refused one is
  // already in the variable.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString text;
  text.Format(kIntRange, static_cast<long long>(minVal), static_cast<long long>(maxVal));
  FailWith(pDX, text);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString text;
  text.Format(kIntRange, static_cast<long long>(minVal), static_cast<long long>(maxVal));
  FailWith(pDX, text);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
  // Written as a test for being inside the range, so a NaN, which fails both comparisons, is
  // refused.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString text;
  // Format needs plain character pointers here; the temporary strings behind them live until the
  // call ends.
  text.Format(kRealRange, static_cast<LPCTSTR>(FormatDouble(minVal)), static_cast<LPCTSTR>(FormatDouble(maxVal)));
  FailWith(pDX, text);
}

namespace {
// The field's typing limit, or the check of a value `length` long.
void CheckMaxChars(CDataExchange* pDX, int length, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    // Finds the field by the id of the last prepared control, so another DDX call in between would
    // put the limit on the wrong field. Only a CEdit gets a typing limit; for other controls the
    // length is checked on saving alone.
    if (auto* edit = dynamic_cast<CEdit*>(pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl))) edit->SetLimitText(UINT(nChars));
    return;
  }
  if (length <= nChars) return;
  CString text;
  text.Format(kStringSize, nChars);
  FailWith(pDX, text);
}
}  // namespace

void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) { CheckMaxChars(pDX, value.GetLength(), nChars); }

void DDV_MaxLetters(CDataExchange* pDX, CString const& value, int nChars) {
  // Counts the UTF-16 units of the converted text, where DDV_MaxChars counts bytes: a letter that
  // takes two bytes in the code page can count as one here.
  CheckMaxChars(pDX, int(hmi::ui::ToQt(value).size()), nChars);
}

// Does not look at the direction, so callers must test m_bSaveAndValidate themselves if they mean
// to refuse only on saving.
void DDV_Refuse(CDataExchange* pDX, LPCTSTR message) { FailWith(pDX, message); }

void DDV_MaxPathChars(CDataExchange* pDX, CString const& value, int nChars) {
  // Measures the path as PathTextToQt converts it, so the count is again in UTF-16 units, not in
  // bytes of the stored string.
  CheckMaxChars(pDX, int(hmi::ui::PathTextToQt(value).size()), nChars);
}
