// A label, a frame, or a picture (SS_BITMAP: the caption names a picture
// resource, "#297" or "297", which the control shows at its own size).
#pragma once

#include "platform/ui/wnd.h"

class QImage;
class QLabel;

class CStatic : public CWnd {
 public:
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  void SetWindowText(LPCTSTR lpszString) override;
  void GetWindowText(CString& rString) const override;
  // The control a mnemonic in the text ("&Name:") gives the focus to; without
  // one the text is shown with its mnemonic marks taken out ("&&" shows "&").
  void SetMnemonicTarget(QWidget* target);
  // A picture control shows the image (a null image clears it); the
  // control takes the image's size, keeping its top-left corner.
  void SetBitmap(const QImage& image);
  // The picture shown; a null image when there is none.
  QImage GetBitmap() const;

 protected:
  void SetQtText(const QString& text) override;
  QString QtText() const override;

 private:
  QLabel* Label() const;
};
