/*
 * Presents a QComboBox through the combo box calls of CWnd code. Strings are converted on the way
 * in and out, and every insertion ends in InsertText. Calls that change the list or the selection
 * block the widget's signals for their duration, so only the user's actions reach the two
 * notifications connected in Create. Without a widget the calls do nothing and return CB_ERR, zero
 * or empty text.
 */
#include "platform/ui/combobox.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/ui/uitext.h"

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* combo = new QComboBox;
  bool editable = (dwStyle & 0x3) == CBS_DROPDOWN;
  combo->setEditable(editable);
  // With Qt's default policy, Enter in an editable box would add the typed text as a new entry.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // A template gives the height of the open list; the closed box is one line.
  RECT closed = rect;
  // A rect from 10 to 110 gives min(100, 22), so the closed box ends at 32.
  closed.bottom = rect.top + std::min<LONG>(rect.bottom - rect.top, 22);
  BOOL ok = CreateControl(combo, dwStyle, closed, pParentWnd, nID);
  // Qt emits activated only for a user's choice, including choosing the current entry again.
  QObject::connect(combo, &QComboBox::activated, combo, [this] { SendNotify(m_nID, CBN_SELCHANGE); });
  if (editable)
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] { SendNotify(m_nID, CBN_EDITCHANGE); });
  return ok;
}

QComboBox* CComboBox::Combo() const { return qobject_cast<QComboBox*>(m_widget.data()); }

int CComboBox::AddString(LPCTSTR lpszString) {
  if (!(m_dwStyle & CBS_SORT)) return InsertString(-1, lpszString);
  CString item;
  int n = GetCount(), i = 0;
  // Stops at the first entry that sorts after the new one, so equal entries stay in order of
  // arrival: "b" added to a, B, c goes in at 2. This relies on the list being sorted already.
  for (; i < n; ++i) {
    GetLBText(i, item);
    if (item.CompareNoCase(lpszString) > 0) break;
  }
  return InsertString(i, lpszString);
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) { return InsertText(nIndex, hmi::ui::ToQt(lpszString)); }

// Appends even when the box has CBS_SORT.
int CComboBox::AddPath(LPCTSTR path) { return InsertText(-1, hmi::ui::PathTextToQt(path)); }

int CComboBox::InsertText(int nIndex, const QString& text) {
  QComboBox* combo = Combo();
  if (!combo) return CB_ERR;
  // A negative index or one past the end appends; the index really used is returned.
  if (nIndex < 0 || nIndex > combo->count()) nIndex = combo->count();
  QSignalBlocker quiet(combo);
  combo->insertItem(nIndex, text);
  // Qt selects the first entry put into an empty box that is not editable, so that selection is
  // undone.
  if (combo->count() == 1 && !combo->isEditable()) combo->setCurrentIndex(-1);  // nothing chosen yet
  return nIndex;
}

int CComboBox::DeleteString(UINT nIndex) {
  QComboBox* combo = Combo();
  if (!combo || int(nIndex) >= combo->count()) return CB_ERR;
  QSignalBlocker quiet(combo);
  combo->removeItem(int(nIndex));
  // The result is the number of entries left, not an index.
  return combo->count();
}

void CComboBox::ResetContent() {
  if (!Combo()) return;
  QSignalBlocker quiet(Combo());
  Combo()->clear();
}

int CComboBox::GetCount() const { return Combo() ? int(Combo()->count()) : 0; }
int CComboBox::GetCurSel() const { return Combo() ? Combo()->currentIndex() : CB_ERR; }

int CComboBox::SetCurSel(int nSelect) {
  QComboBox* combo = Combo();
  if (!combo) return CB_ERR;
  QSignalBlocker quiet(combo);
  // An index outside the list, -1 included, clears the selection and returns CB_ERR.
  if (nSelect < 0 || nSelect >= combo->count()) {
    combo->setCurrentIndex(-1);
    return CB_ERR;
  }
  combo->setCurrentIndex(nSelect);
  return nSelect;
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  rString = (Combo() && nIndex >= 0 && nIndex < Combo()->count()) ? hmi::ui::FromQt(Combo()->itemText(nIndex)) : CString();
}

void CComboBox::GetLBPath(int nIndex, CString& path) const {
  path = (Combo() && nIndex >= 0 && nIndex < Combo()->count()) ? hmi::ui::PathFromQt(Combo()->itemText(nIndex)) : CString();
}

int CComboBox::GetLBTextLen(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return CB_ERR;
  CString text;
  GetLBText(nIndex, text);
  return text.GetLength();
}

int CComboBox::Find(int nStartAfter, LPCTSTR lpszString, bool exact) const {
  int n = GetCount();
  if (n == 0 || !lpszString) return CB_ERR;
  int length = int(strlen(lpszString));
  CString item;
  for (int k = 1; k <= n; ++k) {
    // The search starts after nStartAfter, wraps round and tests that entry last: with 4 entries
    // and a start of 2 the order is 3, 0, 1, 2. A start of -1 gives 0, 1, 2, 3.
    int i = (nStartAfter + k + n) % n;
    // Below -1 the remainder could be negative, so the search simply runs from the top.
    if (nStartAfter < -1) i = k - 1;
    GetLBText(i, item);
    if (exact ? item.CompareNoCase(lpszString) == 0 : item.Left(length).CompareNoCase(lpszString) == 0) return i;
  }
  return CB_ERR;
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const { return Find(nStartAfter, lpszString, false); }
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const { return Find(nIndexStart, lpszFind, true); }

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
  int i = FindString(nStartAfter, lpszString);
  // Without a match the old selection stays.
  if (i != CB_ERR) SetCurSel(i);
  return i;
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  if (nIndex < 0 || nIndex >= GetCount()) return CB_ERR;
  Combo()->setItemData(nIndex, QVariant::fromValue<quint64>(dwItemData));
  return 0;
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const {
  // The error value has all bits set, so item data of that same value can not be told from a bad
  // index. An entry that was given no data reads as 0.
  if (nIndex < 0 || nIndex >= GetCount()) return DWORD_PTR(CB_ERR);
  return DWORD_PTR(Combo()->itemData(nIndex).value<quint64>());
}

void CComboBox::SetWindowText(LPCTSTR lpszString) {
  QComboBox* combo = Combo();
  if (!combo) return;
  QSignalBlocker quiet(combo);
  if (combo->isEditable()) combo->setEditText(hmi::ui::ToQt(lpszString));
  else combo->setCurrentIndex(FindStringExact(-1, lpszString));
}

void CComboBox::GetWindowText(CString& rString) const {
  rString = Combo() ? hmi::ui::FromQt(Combo()->currentText()) : CString();
}
