/*
 * Runs Qt's colour chooser, with m_cc carrying the start colour, the custom colours and the
 * result. When the colour hook is set it answers instead, and no Qt dialog opens.
 */
#include "platform/ui/colordialog.h"

#include <QColorDialog>

#include "platform/ui/messagebox.h"
#include "platform/ui/uihooks.h"

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
  m_cc.rgbResult = clrInit;
  m_cc.Flags = dwFlags;
}

INT_PTR CColorDialog::DoModal() {
  hmi::ui::ModalScope modal;
  if (hmi::ui::Hooks().colorDialog) return hmi::ui::Hooks().colorDialog(*this);
  if (m_cc.lpCustColors)
    for (int i = 0; i < 16; ++i) {
      COLORREF c = m_cc.lpCustColors[i];
      QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  COLORREF init = m_cc.rgbResult;
  QColor chosen = QColorDialog::getColor(QColor(GetRValue(init), GetGValue(init), GetBValue(init)),
                                         m_pParentWnd ? m_pParentWnd->GetQWidget() : nullptr);
  // Copied back before the cancel test, so changed custom colours are kept even when the user
  // cancels.
  if (m_cc.lpCustColors)
    for (int i = 0; i < 16; ++i) {
      QColor c = QColorDialog::customColor(i);
      m_cc.lpCustColors[i] = RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
    }
  // An invalid colour means cancel; rgbResult then still holds the start colour.
  if (!chosen.isValid()) return IDCANCEL;
  m_cc.rgbResult = RGB(BYTE(chosen.red()), BYTE(chosen.green()), BYTE(chosen.blue()));
  return IDOK;
}
