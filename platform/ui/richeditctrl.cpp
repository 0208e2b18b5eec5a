/*
 * Puts a Windows-style rich edit interface over a QTextEdit, translating CHARFORMAT and PARAFORMAT
 * to Qt formats and back. Event mask, text limit and last known selection are stored as dynamic
 * properties on the widget, not in the C++ object. Qt's change signals end in OnContentsChange and
 * OnSelectionMoved, which decide what the parent is told. They tell the user's actions from code's
 * by the CodeChange objects that methods such as SetSel and ReplaceSel hold while they work. Edits
 * that may touch protected text go through MayEdit first, which lets the parent refuse them.
 */
#include "platform/ui/richeditctrl.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cstring>

#include "platform/gdi/fontsubstitution.h"
#include "platform/ui/codechange.h"
#include "platform/ui/qtcolor.h"
#include "platform/ui/uitext.h"

using hmi::ui::CodeChange;

namespace {
// Kept with the widget, which every object bound to it shares.
constexpr const char* kEventMask = "hmiEventMask";
constexpr const char* kLimit = "hmiTextLimit";
// The selection last seen, against which OnSelectionMoved compares. A property not yet set reads
// as 0, which matches the caret at the start of a new control.
constexpr const char* kSelMin = "hmiSelMin";
constexpr const char* kSelMax = "hmiSelMax";
constexpr const char* kHidden = "hmiSelHidden";
// Counts format changes made for code: they are no change of the text.
constexpr const char* kFormatting = "hmiFormatting";
constexpr int kDefaultLimit = 32767;
// Custom properties on the character format hold what Qt has no attribute for: +1 the protected
// effect, +2 the face name as requested, +3 the character set. ToQt and FromQt must use the same
// numbers.
constexpr int kProtectedProperty = QTextFormat::UserProperty + 1;
constexpr double kTwipsPerPoint = 20.0;
// 1440 twips to the inch divided by 96 pixels gives 15.
constexpr double kTwipsPerPixel = 15.0;  // 96 pixels per inch

// Sets only the attributes whose mask bit is on. The result is meant for merging, so an attribute
// left out here keeps its present value in the text.
QTextCharFormat ToQt(const CHARFORMAT& cf, const QPalette& palette) {
  QTextCharFormat f;
  if (cf.dwMask & CFM_BOLD) f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
  if (cf.dwMask & CFM_ITALIC) f.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
  if (cf.dwMask & CFM_UNDERLINE) f.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
  if (cf.dwMask & CFM_STRIKEOUT) f.setFontStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
  if (cf.dwMask & CFM_PROTECTED) f.setProperty(kProtectedProperty, (cf.dwEffects & CFE_PROTECTED) != 0);
  // Half points and finer survive, as the size is a double: 195 twips become 9.75 points. A height
  // of zero or less leaves the size alone.
  if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0) f.setFontPointSize(cf.yHeight / kTwipsPerPoint);
  if (cf.dwMask & CFM_COLOR)
    f.setForeground((cf.dwEffects & CFE_AUTOCOLOR) ? palette.text().color() : hmi::ui::ToQColor(cf.crTextColor));
  if (cf.dwMask & CFM_FACE) {
    // One byte longer than the field and zeroed, so the copy is terminated even when all 32
    // characters are used.
    char face[sizeof cf.szFaceName + 1] = {};
    std::memcpy(face, cf.szFaceName, sizeof cf.szFaceName);  // a full field has no terminator
    f.setFontFamilies({hmi::gdi::SubstituteFace(face, cf.bPitchAndFamily)});
    // The family given to Qt may be a substitute, so the requested name is kept beside it for
    // FromQt to return.
    f.setProperty(QTextFormat::UserProperty + 2, QString::fromLatin1(face));
  }
  if (cf.dwMask & CFM_CHARSET) f.setProperty(QTextFormat::UserProperty + 3, int(cf.bCharSet));
  return f;
}

// One run's attributes in CHARFORMAT terms, every mask bit set.
CHARFORMAT FromQt(const QTextCharFormat& f, const QFont& base) {
  CHARFORMAT cf;
  cf.dwMask = CFM_ALL;
  // Attributes the run does not set itself are filled in from base, the document's default font.
  QFont font = f.font().resolve(base);
  if (font.bold()) cf.dwEffects |= CFE_BOLD;
  if (font.italic()) cf.dwEffects |= CFE_ITALIC;
  if (font.underline()) cf.dwEffects |= CFE_UNDERLINE;
  if (font.strikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
  if (f.property(kProtectedProperty).toBool()) cf.dwEffects |= CFE_PROTECTED;
  // Adding 0.5 before the cast rounds to the nearest twip, so a product just below 195 does not
  // drop to 194.
  cf.yHeight = LONG(font.pointSizeF() * kTwipsPerPoint + 0.5);
  if (f.hasProperty(QTextFormat::ForegroundBrush)) cf.crTextColor = hmi::ui::FromQColor(f.foreground().color());
  else cf.dwEffects |= CFE_AUTOCOLOR;
  // Prefers the name stored by ToQt; text that never had a face set reports the family of the
  // resolved font.
  QString face = f.hasProperty(QTextFormat::UserProperty + 2) ? f.property(QTextFormat::UserProperty + 2).toString()
                                                               : font.family();
  // Copies at most 31 characters into a field that starts zeroed, so the last byte stays the
  // terminator.
  std::strncpy(cf.szFaceName, face.toLatin1().constData(), sizeof cf.szFaceName - 1);
  cf.bCharSet = BYTE(f.property(QTextFormat::UserProperty + 3).toInt());
  return cf;
}

// Narrows mask to the attributes in which b agrees with a.
DWORD Agreement(const CHARFORMAT& a, const CHARFORMAT& b) {
  DWORD mask = CFM_ALL;
  // For these five attributes the CFM_ and CFE_ constants have the same value, so one bit serves
  // both to compare the effects and to clear the mask.
  for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED})
    if ((a.dwEffects & bit) != (b.dwEffects & bit)) mask &= ~bit;
  if (a.yHeight != b.yHeight) mask &= ~CFM_SIZE;
  // The automatic flag has to be compared too: FromQt leaves crTextColor at 0 for automatic
  // colour, which would otherwise equal explicit black.
  if (a.crTextColor != b.crTextColor || (a.dwEffects & CFE_AUTOCOLOR) != (b.dwEffects & CFE_AUTOCOLOR))
    mask &= ~CFM_COLOR;
  if (std::strncmp(a.szFaceName, b.szFaceName, sizeof a.szFaceName) != 0) mask &= ~CFM_FACE;
  if (a.bCharSet != b.bCharSet) mask &= ~CFM_CHARSET;
  return mask;
}
}  // namespace

// Builds the widget and sets its properties before connecting the signals, because the handlers
// read them. Without kLimit, for instance, GetLimitText would give 0 and whatever the user typed
// would be cut off again.
BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* edit = new QTextEdit;
  edit->setAcceptRichText(false);  // pasted text takes the format at the caret
  edit->setReadOnly((dwStyle & ES_READONLY) != 0);
  edit->setLineWrapMode((dwStyle & ES_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
  edit->setProperty(kLimit, kDefaultLimit);
  edit->setProperty(kEventMask, uint(ENM_NONE));
  BOOL ok = CreateControl(edit, dwStyle, rect, pParentWnd, nID);
  // The widget is the context object of the three connections, so they end when it is destroyed.
  QObject::connect(edit->document(), &QTextDocument::contentsChange, edit,
                   [this](int from, int removed, int added) { OnContentsChange(from, removed, added); });
  QObject::connect(edit, &QTextEdit::cursorPositionChanged, edit, [this] { OnSelectionMoved(); });
  QObject::connect(edit, &QTextEdit::selectionChanged, edit, [this] { OnSelectionMoved(); });
  return ok;
}

// Gives null when there is no widget or it is not a QTextEdit; the public methods test for this
// and fall back to a neutral result.
QTextEdit* CRichEditCtrl::Edit() const { return qobject_cast<QTextEdit*>(m_widget.data()); }

// Builds a cursor over [nFirst, nLast) without touching the visible selection. A negative or too
// large nLast means the end of the text, and an nLast before nFirst gives an empty range. With 10
// characters, (4, -1) covers 4 to 10 and (7, 3) is empty at 7. Edit() must not be null.
QTextCursor CRichEditCtrl::Range(long nFirst, long nLast) const {
  QTextCursor cursor(Edit()->document());
  long end = GetTextLength();
  if (nLast < 0 || nLast > end) nLast = end;
  nFirst = std::clamp(nFirst, 0L, end);
  cursor.setPosition(int(nFirst));
  cursor.setPosition(int(std::max(nFirst, nLast)), QTextCursor::KeepAnchor);
  return cursor;
}

// Enforces the text limit on what the user enters and reports text changes. Text put in by code is
// exempt from the limit but still sends EN_CHANGE.
void CRichEditCtrl::OnContentsChange(int from, int removed, int added) {
  QTextEdit* edit = Edit();
  // Qt reports format changes as changes of content; only code makes them.
  if (!edit || CodeChange::Running(edit, kFormatting)) return;
  // Only growth can break the limit, so deleting or replacing with shorter text is let through
  // even when the text is already too long.
  if (!CodeChange::Running(edit) && added > removed) {
    long limit = GetLimitText();
    long length = GetTextLength();
    if (length > limit) {
      // The user typed past the limit: what does not fit is cut off.
      CodeChange quiet(edit);
      QTextCursor cut(edit->document());
      // Keeps the part of the insertion that fits. With limit 10 and 8 characters, pasting 5 at
      // position 3 makes 13: keep is 5 - 3 = 2, and 5 to 8 is removed. If code had already
      // overfilled the control, the difference goes negative and max holds keep at 0, so just the
      // new characters go and older text stays.
      long keep = std::max<long>(0, added - (length - limit));
      cut.setPosition(int(from + keep));
      cut.setPosition(int(std::min<long>(from + added, length)), QTextCursor::KeepAnchor);
      cut.removeSelectedText();
      if (GetEventMask() & ENM_CHANGE) SendNotify(m_nID, EN_CHANGE);
      // The parent's EN_CHANGE handler may have destroyed the control, so the widget is checked
      // again before the second notification.
      if (m_widget) SendNotify(m_nID, EN_MAXTEXT);
      return;
    }
  }
  if (GetEventMask() & ENM_CHANGE) SendNotify(m_nID, EN_CHANGE);
}

// Stores the present selection as the one OnSelectionMoved compares with. Edit() must not be null.
void CRichEditCtrl::RememberSelection() const {
  long first = 0, last = 0;
  GetSel(first, last);
  Edit()->setProperty(kSelMin, qlonglong(first));
  Edit()->setProperty(kSelMax, qlonglong(last));
}

// Runs for both the caret and the selection signal, which Qt can raise for one and the same move.
// Comparing with the remembered positions lets only the first of them notify.
void CRichEditCtrl::OnSelectionMoved() {
  QTextEdit* edit = Edit();
  if (!edit) return;
  long first = 0, last = 0;
  GetSel(first, last);
  bool same = edit->property(kSelMin).toLongLong() == first && edit->property(kSelMax).toLongLong() == last;
  // Must come before the early return: moves that are not reported still have to become the new
  // basis for comparison.
  RememberSelection();
  if (same || CodeChange::Running(edit) || !(GetEventMask() & ENM_SELCHANGE)) return;
  SELCHANGE sc{{FromQWidget(m_widget), m_nID, EN_SELCHANGE}, {LONG(first), LONG(last)},
               WORD(first == last ? SEL_EMPTY : SEL_TEXT)};
  SendNotifyHeader(sc.nmhdr);
}

void CRichEditCtrl::SetWindowText(LPCTSTR lpszString) {
  QTextEdit* edit = Edit();
  if (!edit) return;
  // Silences EN_SELCHANGE and lifts the text limit for the insertion; EN_CHANGE still goes out
  // under the event mask.
  CodeChange quietSelection(edit);
  QString text = hmi::ui::ToQt(lpszString ? lpszString : "");
  // Pairs have to go first. Replacing single "\r" first would turn "\r\n" into two line ends.
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  // Replacing keeps the default format, where setPlainText would reset it.
  QTextCursor all = Range(0, -1);
  all.insertText(text);
  RememberSelection();
}

void CRichEditCtrl::GetWindowText(CString& rString) const {
  // Line ends grow to two characters here, so "a", line end, "b" gives 4 characters while
  // GetTextLength says 3.
  rString = Edit() ? hmi::ui::FromQt(Edit()->toPlainText().replace("\n", "\r\n")) : CString();
}

// Qt counts the closing paragraph separator that even an empty document has, hence the minus 1.
long CRichEditCtrl::GetTextLength() const { return Edit() ? long(Edit()->document()->characterCount() - 1) : 0; }

int CRichEditCtrl::GetLineCount() const { return Edit() ? Edit()->document()->blockCount() : 0; }

int CRichEditCtrl::LineIndex(int nLine) const {
  QTextEdit* edit = Edit();
  if (!edit) return -1;
  if (nLine < 0) nLine = LineFromChar(-1);
  QTextBlock block = edit->document()->findBlockByNumber(nLine);
  return block.isValid() ? block.position() : -1;
}

int CRichEditCtrl::LineFromChar(long nIndex) const {
  QTextEdit* edit = Edit();
  if (!edit) return 0;
  if (nIndex < 0) nIndex = edit->textCursor().selectionStart();
  // An index past the end is held to the text length, so it yields the last line and not an
  // invalid block.
  return edit->document()->findBlock(int(std::min(nIndex, GetTextLength()))).blockNumber();
}

int CRichEditCtrl::LineLength(int nIndex) const {
  QTextEdit* edit = Edit();
  if (!edit) return 0;
  long at = nIndex < 0 ? edit->textCursor().selectionStart() : nIndex;
  // A block's length includes its separator. In "ab", line end, "cd", index 4 lies in a block of
  // length 3, giving 2.
  return edit->document()->findBlock(int(std::min(at, GetTextLength()))).length() - 1;
}

int CRichEditCtrl::GetFirstVisibleLine() const {
  QTextEdit* edit = Edit();
  return edit ? edit->cursorForPosition(QPoint(0, 0)).blockNumber() : 0;
}

// Converts lines and characters to scroll bar pixels by the default font's metrics, so text in
// other sizes scrolls by a different number of its own lines. The scroll bars hold the value
// within their range.
void CRichEditCtrl::LineScroll(int nLines, int nChars) {
  QTextEdit* edit = Edit();
  if (!edit) return;
  QFontMetrics metrics(edit->document()->defaultFont());
  edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->value() + nLines * metrics.lineSpacing());
  edit->horizontalScrollBar()->setValue(edit->horizontalScrollBar()->value() + nChars * metrics.averageCharWidth());
}

CPoint CRichEditCtrl::PosFromChar(UINT nChar) const {
  QTextEdit* edit = Edit();
  if (!edit) return CPoint(0, 0);
  QTextCursor at(edit->document());
  at.setPosition(int(std::min<long>(nChar, GetTextLength())));
  QRect r = edit->cursorRect(at);
  // cursorRect answers in viewport coordinates, while callers work in those of the whole control,
  // frame included. CharFromPos maps the opposite way.
  QPoint p = edit->viewport()->mapTo(edit, r.topLeft());
  return CPoint(p.x(), p.y());
}

int CRichEditCtrl::CharFromPos(CPoint pt) const {
  QTextEdit* edit = Edit();
  if (!edit) return 0;
  return edit->cursorForPosition(edit->viewport()->mapFrom(edit, QPoint(pt.x, pt.y))).position();
}

// The first position becomes the anchor and the second the caret, so (8, 3) selects 3 to 8 with
// the caret at 3. Negative starts other than -1 count as 0.
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
  QTextEdit* edit = Edit();
  if (!edit) return;
  CodeChange quiet(edit);
  QTextCursor cursor = edit->textCursor();
  if (nStartChar == -1) {
    cursor.clearSelection();  // the caret stays where the selection ended
  } else {
    long length = GetTextLength();
    long last = (nEndChar < 0 || nEndChar > length) ? length : nEndChar;
    cursor.setPosition(int(std::clamp(nStartChar, 0L, length)));
    cursor.setPosition(int(last), QTextCursor::KeepAnchor);
  }
  edit->setTextCursor(cursor);
  // Should Qt signal this selection after quiet has ended, OnSelectionMoved finds it unchanged and
  // sends nothing.
  RememberSelection();
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
  QTextEdit* edit = Edit();
  // Start and end come in ascending order, whichever end the caret is on.
  nStartChar = edit ? edit->textCursor().selectionStart() : 0;
  nEndChar = edit ? edit->textCursor().selectionEnd() : 0;
}

void CRichEditCtrl::GetSel(CHARRANGE& cr) const {
  long first = 0, last = 0;
  GetSel(first, last);
  cr.cpMin = LONG(first);
  cr.cpMax = LONG(last);
}

void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL) {
  QTextEdit* edit = Edit();
  if (!edit) return;
  QString text = hmi::ui::ToQt(lpszNewText ? lpszNewText : "");
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  QTextCursor cursor = edit->textCursor();
  // The parent is asked before anything changes, and about the old selection, since that is the
  // text to be replaced.
  if (!MayEdit(EM_REPLACESEL, 0, cursor.selectionStart(), cursor.selectionEnd())) return;
  CodeChange quiet(edit);
  cursor.insertText(text);
  // textCursor() returned a copy; setting it back puts the visible caret behind the inserted text.
  edit->setTextCursor(cursor);
  RememberSelection();
}

CString CRichEditCtrl::GetSelText() const {
  QTextEdit* edit = Edit();
  if (!edit) return CString();
  long first = 0, last = 0;
  GetSel(first, last);
  CString text;
  GetTextRange(int(first), int(last), text);
  return text;
}

// Returns the number of characters in Qt's text, counted before conversion to CString. Limits are
// treated as in Range, so an nLast of -1 reads to the end.
int CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const {
  if (!Edit()) {
    refString.Empty();
    return 0;
  }
  QString text = Range(nFirst, nLast).selectedText();
  // Qt marks a paragraph end with U+2029; the control's text has "\r".
  text.replace(QChar::ParagraphSeparator, '\r');
  refString = hmi::ui::FromQt(text);
  return int(text.size());
}

// Hides the selection by colour alone; it still exists and GetSel still reports it.
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL) {
  QTextEdit* edit = Edit();
  // Leaving when the state already matches is essential: a second hide would save the transparent
  // colour as the original, and showing the selection could no longer restore it.
  if (!edit || edit->property(kHidden).toBool() == bool(bHide)) return;
  edit->setProperty(kHidden, bool(bHide));
  QPalette palette = edit->palette();
  if (bHide) {
    edit->setProperty("hmiHighlight", palette.color(QPalette::Highlight));
    edit->setProperty("hmiHighlightedText", palette.color(QPalette::HighlightedText));
    palette.setColor(QPalette::Highlight, Qt::transparent);
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
  } else {
    palette.setColor(QPalette::Highlight, edit->property("hmiHighlight").value<QColor>());
    palette.setColor(QPalette::HighlightedText, edit->property("hmiHighlightedText").value<QColor>());
  }
  edit->setPalette(palette);
}

// Finds the nearest match from cpMin and accepts it only if it lies wholly between the two limits.
// Without FR_DOWN, a cpMin above cpMax searches backward: 20 and 5 start at 20 and accept matches
// within 5 to 20. chrgText is written only on success.
long CRichEditCtrl::FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const {
  QTextEdit* edit = Edit();
  if (!edit || !pFindText || !pFindText->lpstrText) return -1;
  QTextDocument::FindFlags flags;
  if (dwFlags & FR_MATCHCASE) flags |= QTextDocument::FindCaseSensitively;
  if (dwFlags & FR_WHOLEWORD) flags |= QTextDocument::FindWholeWords;
  long first = pFindText->chrg.cpMin, last = pFindText->chrg.cpMax;
  // A negative cpMax stands for the end of the text and has to be resolved before the direction is
  // worked out from it.
  if (last < 0) last = GetTextLength();
  bool down = (dwFlags & FR_DOWN) != 0 || first <= last;
  if (!down) flags |= QTextDocument::FindBackward;
  QTextCursor start(edit->document());
  start.setPosition(int(std::clamp(first, 0L, GetTextLength())));
  QTextCursor found = edit->document()->find(hmi::ui::ToQt(pFindText->lpstrText), start, flags);
  if (found.isNull()) return -1;
  long low = std::min(first, last), high = std::max(first, last);
  if (found.selectionStart() < low || found.selectionEnd() > high) return -1;
  pFindText->chrgText = CHARRANGE{LONG(found.selectionStart()), LONG(found.selectionEnd())};
  return found.selectionStart();
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf) {
  QTextEdit* edit = Edit();
  if (!edit) return FALSE;
  QTextCursor cursor = edit->textCursor();
  if (!MayEdit(EM_SETCHARFORMAT, SCF_SELECTION, cursor.selectionStart(), cursor.selectionEnd())) return FALSE;
  // Counted under kFormatting so that OnContentsChange ignores the content change Qt reports for a
  // new format.
  CodeChange quiet(edit, kFormatting);
  QTextCharFormat format = ToQt(cf, edit->palette());
  if (cursor.hasSelection()) cursor.mergeCharFormat(format);
  else edit->mergeCurrentCharFormat(format);  // what is typed next
  return TRUE;
}

// Visits paragraphs and, within them, Qt's fragments, which are stretches of one format. Paragraph
// ends belong to no fragment, so a range of empty paragraphs calls fn not once. Edit() must not be
// null.
void CRichEditCtrl::ForEachRun(long first, long last, const std::function<void(const QTextCharFormat&)>& fn) const {
  QTextDocument* document = Edit()->document();
  for (QTextBlock block = document->findBlock(int(first)); block.isValid() && block.position() < last;
       block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      QTextFragment fragment = it.fragment();
      // Skips fragments that merely touch the range: for [3, 6) a fragment 0 to 3 is left out and
      // one from 3 to 8 is passed on.
      if (fragment.position() + fragment.length() <= first || fragment.position() >= last) continue;
      fn(fragment.charFormat());
    }
  }
}

// Fills cf from the first run and then clears the mask bits in which a later run differs. For bold
// 10 point text followed by plain 10 point text, CFM_BOLD goes, while CFM_SIZE stays with yHeight
// 200. What cf held before is overwritten.
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const {
  QTextEdit* edit = Edit();
  if (!edit) return 0;
  QFont base = edit->document()->defaultFont();
  QTextCursor cursor = edit->textCursor();
  if (!cursor.hasSelection()) {
    cf = FromQt(edit->currentCharFormat(), base);
    return cf.dwMask;
  }
  bool any = false;
  DWORD mask = CFM_ALL;
  ForEachRun(cursor.selectionStart(), cursor.selectionEnd(), [&](const QTextCharFormat& format) {
    CHARFORMAT run = FromQt(format, base);
    if (!any) cf = run;
    else mask &= Agreement(cf, run);
    any = true;
  });
  // A selection of nothing but paragraph ends has no runs, so the format at the cursor is used.
  if (!any) cf = FromQt(cursor.charFormat(), base);
  cf.dwMask = mask;
  return mask;
}

// One protected run is enough to make the whole range count as protected.
bool CRichEditCtrl::Protected(long first, long last) const {
  QTextEdit* edit = Edit();
  if (first == last) {
    // An insertion point takes the format of the character before it.
    QTextCursor at(edit->document());
    at.setPosition(int(std::clamp(first, 0L, GetTextLength())));
    return at.charFormat().property(kProtectedProperty).toBool();
  }
  bool found = false;
  ForEachRun(first, last, [&](const QTextCharFormat& format) {
    found = found || format.property(kProtectedProperty).toBool();
  });
  return found;
}

// Answers true without asking when ENM_PROTECTED is off or the range has no protected text, so the
// effect alone blocks nothing. It also answers true without a control, which is why callers test
// Edit() themselves.
bool CRichEditCtrl::MayEdit(UINT msg, WPARAM wParam, long first, long last) {
  if (!Edit() || !(GetEventMask() & ENM_PROTECTED) || !Protected(first, last)) return true;
  ENPROTECTED ep{{FromQWidget(m_widget), m_nID, EN_PROTECTED}, msg, wParam, 0, {LONG(first), LONG(last)}};
  return SendNotifyHeader(ep.nmhdr) == 0;
}

void CRichEditCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  long first = 0, last = 0;
  GetSel(first, last);
  // With no selection the key removes a neighbouring character, so the question covers that one:
  // with the caret at 5, Delete asks about 5 to 6 and Backspace about 4 to 5.
  if (first == last && nChar == VK_DELETE) last = std::min(last + 1, GetTextLength());
  if (first == last && nChar == VK_BACK) first = std::max(first - 1, 0L);
  bool edits = (nChar == VK_DELETE || nChar == VK_BACK) && !Edit()->isReadOnly();
  // Set anew on each key press, so a refusal does not outlast the key it was given for.
  m_keyRefused = edits && !MayEdit(WM_KEYDOWN, nChar, first, last);
  if (!m_keyRefused) CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CRichEditCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Backspace and Delete edit through their key, whose answer holds here too.
  bool keyEdit = nChar == '\b' || nChar == 0x7F;
  if (keyEdit && m_keyRefused) return;
  long first = 0, last = 0;
  GetSel(first, last);
  // Escape inserts nothing and a read-only control takes no typing, so neither raises the
  // question.
  if (!keyEdit && nChar != 0x1B && !Edit()->isReadOnly() && !MayEdit(WM_CHAR, nChar, first, last)) return;
  CWnd::OnChar(nChar, nRepCnt, nFlags);
}

// Applies the format in three places: the document's default font, the existing text, and the
// caret's format for what is typed next. Attributes outside the mask stay as they are in all
// three.
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf) {
  QTextEdit* edit = Edit();
  if (!edit) return FALSE;
  CodeChange quiet(edit, kFormatting);
  QTextCharFormat format = ToQt(cf, edit->palette());
  QFont font = edit->document()->defaultFont();
  font = format.font().resolve(font);
  edit->document()->setDefaultFont(font);
  Range(0, -1).mergeCharFormat(format);
  edit->mergeCurrentCharFormat(format);
  return TRUE;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const {
  QTextEdit* edit = Edit();
  if (!edit) return 0;
  // An empty format sets nothing itself, so font attributes come from the default font.
  cf = FromQt(QTextCharFormat(), edit->document()->defaultFont());
  return cf.dwMask;
}

// Changes the paragraphs the selection touches, or the caret's own when it is empty. Attributes
// without their mask bit are left alone.
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf) {
  QTextEdit* edit = Edit();
  if (!edit) return FALSE;
  CodeChange quiet(edit, kFormatting);
  QTextBlockFormat format;
  if (pf.dwMask & PFM_TABSTOPS) {
    QList<QTextOption::Tab> tabs;
    // The count comes from the caller and is held to the 32 entries of rgxTabs. A stop at 720
    // twips lands at 48 pixels; a count of 0 sets an empty list, which clears the stops.
    for (int i = 0; i < std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS); ++i)
      tabs.append(QTextOption::Tab(pf.rgxTabs[i] / kTwipsPerPixel, QTextOption::LeftTab));
    format.setTabPositions(tabs);
  }
  if (pf.dwMask & PFM_ALIGNMENT)
    format.setAlignment(pf.wAlignment == PFA_RIGHT ? Qt::AlignRight : pf.wAlignment == PFA_CENTER ? Qt::AlignHCenter
                                                                                                 : Qt::AlignLeft);
  edit->textCursor().mergeBlockFormat(format);
  return TRUE;
}

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
  QTextEdit* edit = Edit();
  if (!edit) return 0;
  QPalette palette = edit->palette();
  COLORREF previous = hmi::ui::FromQColor(palette.color(QPalette::Base));
  // The system colour is read from the application's palette, as the widget's own may already
  // carry an earlier custom colour.
  palette.setColor(QPalette::Base, bSysColor ? QApplication::palette().color(QPalette::Base) : hmi::ui::ToQColor(cr));
  edit->setPalette(palette);
  return previous;
}

DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) {
  DWORD previous = GetEventMask();
  if (Edit()) Edit()->setProperty(kEventMask, uint(dwEventMask));
  return previous;
}

DWORD CRichEditCtrl::GetEventMask() const { return Edit() ? DWORD(Edit()->property(kEventMask).toUInt()) : 0; }

// Zero and negative values bring back the default. Text already longer than the new limit is not
// shortened; the limit is checked when the user adds text.
void CRichEditCtrl::LimitText(long nChars) {
  if (Edit()) Edit()->setProperty(kLimit, qlonglong(nChars > 0 ? nChars : kDefaultLimit));
}

long CRichEditCtrl::GetLimitText() const { return Edit() ? long(Edit()->property(kLimit).toLongLong()) : 0; }

BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) {
  if (!Edit()) return FALSE;
  Edit()->setReadOnly(bReadOnly != FALSE);
  return TRUE;
}

BOOL CRichEditCtrl::GetModify() const { return Edit() && Edit()->document()->isModified(); }
void CRichEditCtrl::SetModify(BOOL bModified) {
  if (Edit()) Edit()->document()->setModified(bModified != FALSE);
}
BOOL CRichEditCtrl::CanUndo() const { return Edit() && Edit()->document()->isUndoAvailable(); }

BOOL CRichEditCtrl::Undo() {
  // CanUndo is also false without a control, so Edit() can be used below.
  if (!CanUndo()) return FALSE;
  Edit()->undo();
  return TRUE;
}

void CRichEditCtrl::EmptyUndoBuffer() {
  if (Edit()) Edit()->document()->clearUndoRedoStacks();
}

void CRichEditCtrl::Cut() {
  long first = 0, last = 0;
  GetSel(first, last);
  if (Edit() && MayEdit(WM_CUT, 0, first, last)) Edit()->cut();
}
void CRichEditCtrl::Copy() const {
  if (Edit()) Edit()->copy();
}
void CRichEditCtrl::Paste() {
  long first = 0, last = 0;
  GetSel(first, last);
  // Runs without a CodeChange, so pasted text counts as the user's: whatever exceeds the limit is
  // cut off and EN_MAXTEXT is sent.
  if (Edit() && MayEdit(WM_PASTE, 0, first, last)) Edit()->paste();
}
void CRichEditCtrl::Clear() {
  // Unlike Cut, this leaves the clipboard as it is; an empty selection removes nothing.
  if (Edit()) Edit()->textCursor().removeSelectedText();
}
