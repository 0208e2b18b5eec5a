/*
 * Wraps one of two Qt widgets, picked in Create by ES_MULTILINE, behind a single edit control
 * interface. Line and Multi cast the same widget pointer, so at most one of them is non-null, and
 * the text and selection methods branch on that. Text is converted by ToQt and FromQt, and the
 * multi-line form uses \r\n outside and \n inside Qt. Text changes and focus moves are reported
 * through SendNotify with the control's id.
 */
#include "platform/ui/edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>

#include "platform/ui/uitext.h"

namespace {
// The limit applies to typing only; text set by code may be longer, as the
// data exchange relies on to report an overlong value.
class LengthLimit : public QValidator {
 public:
  LengthLimit(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}
  State validate(QString& input, int&) const override { return input.size() > m_limit ? Invalid : Acceptable; }

 private:
  int m_limit;
};
}  // namespace

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  QWidget* widget = nullptr;
  if (dwStyle & ES_MULTILINE) {
    auto* multi = new QPlainTextEdit;
    multi->setReadOnly(dwStyle & ES_READONLY);
    // The widget is also the connection's context, so the connection ends with it.
    QObject::connect(multi, &QPlainTextEdit::textChanged, multi, [this] { SendNotify(m_nID, EN_CHANGE); });
    widget = multi;
  } else {
    auto* line = new QLineEdit;
    line->setReadOnly(dwStyle & ES_READONLY);
    if (dwStyle & ES_PASSWORD) line->setEchoMode(QLineEdit::Password);
    // Alignment is a value in the low two bits, not separate flags, so it is compared whole.
    if ((dwStyle & 0x3) == ES_RIGHT) line->setAlignment(Qt::AlignRight);
    if ((dwStyle & 0x3) == ES_CENTER) line->setAlignment(Qt::AlignHCenter);
    QObject::connect(line, &QLineEdit::textChanged, line, [this] { SendNotify(m_nID, EN_CHANGE); });
    widget = line;
  }
  return CreateControl(widget, dwStyle, rect, pParentWnd, nID);
}

QLineEdit* CEdit::Line() const { return qobject_cast<QLineEdit*>(m_widget.data()); }
QPlainTextEdit* CEdit::Multi() const { return qobject_cast<QPlainTextEdit*>(m_widget.data()); }

void CEdit::SetWindowText(LPCTSTR lpszString) { SetQtText(hmi::ui::ToQt(lpszString)); }

void CEdit::GetWindowText(CString& rString) const {
  if (Line() || Multi()) rString = hmi::ui::FromQt(QtText());
}

void CEdit::SetQtText(const QString& shown) {
  QString text = shown;
  if (QLineEdit* line = Line()) {
    // Equal text is not set again, as setText would move the cursor and drop the selection and
    // undo history.
    if (line->text() != text) line->setText(text);
  } else if (QPlainTextEdit* multi = Multi()) {
    // toPlainText returns \n, so the breaks are converted first; otherwise "a\r\nb" would never
    // compare equal to the text already shown.
    text.replace("\r\n", "\n");
    if (multi->toPlainText() != text) multi->setPlainText(text);
  }
}

QString CEdit::QtText() const {
  if (QLineEdit* line = Line()) return line->text();
  if (QPlainTextEdit* multi = Multi()) return multi->toPlainText().replace("\n", "\r\n");
  return QString();
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
  if (QLineEdit* line = Line()) {
    int length = int(line->text().size());
    if (nStartChar < 0) {
      line->deselect();
      return;
    }
    // With five characters, SetSel(2, 9) clamps the end to 5 and selects 3 from position 2;
    // SetSel(0, -1) selects all.
    if (nEndChar < 0 || nEndChar > length) nEndChar = length;
    line->setSelection(nStartChar, nEndChar - nStartChar);
  } else if (QPlainTextEdit* multi = Multi()) {
    QTextCursor cursor = multi->textCursor();
    int length = int(multi->toPlainText().size());
    cursor.setPosition(std::min(std::max(nStartChar, 0), length));
    cursor.setPosition(nEndChar < 0 ? length : std::min(nEndChar, length), QTextCursor::KeepAnchor);
    multi->setTextCursor(cursor);
  }
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  if (QLineEdit* line = Line()) {
    if (line->hasSelectedText()) {
      nStartChar = line->selectionStart();
      nEndChar = line->selectionEnd();
    } else {
      // Without a selection QLineEdit's selectionStart is -1, so the cursor position stands for
      // both ends.
      nStartChar = nEndChar = line->cursorPosition();
    }
  } else if (QPlainTextEdit* multi = Multi()) {
    nStartChar = multi->textCursor().selectionStart();
    nEndChar = multi->textCursor().selectionEnd();
  }
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL) {
  if (QLineEdit* line = Line()) line->insert(hmi::ui::ToQt(lpszNewText));
  else if (QPlainTextEdit* multi = Multi()) multi->insertPlainText(hmi::ui::ToQt(lpszNewText));
}

void CEdit::SetLimitText(UINT nMax) {
  m_limit = nMax;
  if (QLineEdit* line = Line()) {
    // setValidator does not delete the validator it replaces, so the old one goes first. A limit
    // of 0 sets none.
    delete line->validator();
    line->setValidator(nMax ? new LengthLimit(int(nMax), line) : nullptr);
  }
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
  if (QLineEdit* line = Line()) line->setReadOnly(bReadOnly);
  else if (QPlainTextEdit* multi = Multi()) multi->setReadOnly(bReadOnly);
  return TRUE;
}

int CEdit::GetLineCount() const {
  // An empty document still has one block, so the result is at least 1.
  if (QPlainTextEdit* multi = Multi()) return multi->document()->blockCount();
  return 1;
}

void CEdit::OnSetFocus(CWnd*) { SendNotify(m_nID, EN_SETFOCUS); }
void CEdit::OnKillFocus(CWnd*) { SendNotify(m_nID, EN_KILLFOCUS); }
