/*
 * Backs a text, frame or picture control with a QLabel. The text as given is kept in a property
 * beside the form shown, so reading it back returns the mnemonic marks the label hides. Creating
 * the control, setting its text and giving it a mnemonic target all go through ShowText, which
 * picks the shown form from the style and the buddy. A bitmap control blanks both texts and shows
 * a picture instead.
 */
#include "platform/ui/static.h"

#include <QLabel>
#include <QPixmap>

#include "platform/gdi/picture.h"

#include "platform/ui/uitext.h"

namespace {
constexpr const char* kRawText = "hmiRawText";

// The text as shown without a buddy: each '&' takes the next character
// literally, so "&&" shows one ampersand and "&N" an N.
QString WithoutMnemonics(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A lone '&' at the very end has nothing to take, so it is shown: "A&" stays "A&".
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// QLabel reads '&' as a mnemonic mark only while it has a buddy, so the raw text suits both a
// label with a buddy and SS_NOPREFIX. Otherwise "&Name:" is shown as "Name:".
void ShowText(QLabel* label, DWORD style, const QString& raw) {
  label->setProperty(kRawText, raw);
  bool literal = (style & SS_NOPREFIX) || label->buddy();
  label->setText(literal ? raw : WithoutMnemonics(raw));
}
}  // namespace

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* label = new QLabel;
  ShowText(label, dwStyle, hmi::ui::ToQt(lpszText));
  // The low five bits are one number, not flags, so kinds are compared whole; SS_NOPREFIX (0x80)
  // lies outside them.
  DWORD kind = dwStyle & 0x1F;
  if (kind == SS_CENTER) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  else if (kind == SS_RIGHT) label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  else label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (kind == SS_ETCHEDFRAME) label->setFrameStyle(QFrame::Box | QFrame::Sunken);
  // Only the kinds 0 to 2 (left, centred, right) wrap.
  label->setWordWrap(kind <= SS_RIGHT);
  if (!CreateControl(label, dwStyle, rect, pParentWnd, nID)) return FALSE;
  if (kind == SS_BITMAP) {
    // The caption names the picture: "#297" or "297"; anything else shows none.
    QString name = hmi::ui::ToQt(lpszText);
    if (name.startsWith(u'#')) name.remove(0, 1);
    bool number = false;
    const uint id = name.toUInt(&number);
    // The caption was only the picture's name, so it must neither show nor be read back. This
    // comes before SetBitmap because setting a QLabel's text drops its pixmap.
    label->setText(QString());
    label->setProperty(kRawText, QString());
    if (number) SetBitmap(hmi::gdi::FindPicture(UINT(id)));
  }
  return TRUE;
}

void CStatic::SetBitmap(const QImage& image) {
  QLabel* label = Label();
  if (!label) return;
  if (image.isNull()) {
    label->setPixmap(QPixmap());
    return;
  }
  label->setPixmap(QPixmap::fromImage(image));
  label->resize(image.size());
}

QImage CStatic::GetBitmap() const {
  QLabel* label = Label();
  return label ? label->pixmap().toImage() : QImage();
}

QLabel* CStatic::Label() const { return qobject_cast<QLabel*>(m_widget.data()); }

void CStatic::SetWindowText(LPCTSTR lpszString) { SetQtText(hmi::ui::ToQt(lpszString)); }

void CStatic::GetWindowText(CString& rString) const { rString = hmi::ui::FromQt(QtText()); }

void CStatic::SetQtText(const QString& text) {
  if (QLabel* label = Label()) ShowText(label, m_dwStyle, text);
}

QString CStatic::QtText() const { return Label() ? Label()->property(kRawText).toString() : QString(); }

// The shown form depends on the buddy, so the text is written again once the buddy is set; a null
// target brings back the stripped form. With SS_NOPREFIX no buddy is set, since QLabel would then
// take '&' as a mnemonic.
void CStatic::SetMnemonicTarget(QWidget* target) {
  QLabel* label = Label();
  if (!label || (m_dwStyle & SS_NOPREFIX)) return;
  QString raw = label->property(kRawText).toString();
  label->setBuddy(target);
  ShowText(label, m_dwStyle, raw);
}
