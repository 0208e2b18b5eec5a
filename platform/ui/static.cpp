#include "platform/ui/static.h"

#include <QLabel>

#include "platform/ui/uitext.h"

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* label = new QLabel(hmi::ui::ToQt(lpszText));
  DWORD kind = dwStyle & 0x1F;
  if (kind == SS_CENTER) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  else if (kind == SS_RIGHT) label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  else label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (kind == SS_ETCHEDFRAME) label->setFrameStyle(QFrame::Box | QFrame::Sunken);
  label->setWordWrap(kind <= SS_RIGHT);
  return CreateControl(label, dwStyle, rect, pParentWnd, nID);
}

QLabel* CStatic::Label() const { return qobject_cast<QLabel*>(m_widget.data()); }

void CStatic::SetWindowText(LPCTSTR lpszString) {
  if (QLabel* label = Label()) label->setText(hmi::ui::ToQt(lpszString));
}

void CStatic::GetWindowText(CString& rString) const {
  rString = Label() ? hmi::ui::FromQt(Label()->text()) : CString();
}
