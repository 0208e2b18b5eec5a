// The Font Type dialog that File > New shows: 8x8, 8x16 or 16x24.
#pragma once

#include "fontmaker/lettrixids.h"
#include "platform/ui/dialog.h"

class CFontTypeDialog : public CDialog {
 public:
  enum { IDD = hmi::lettrix::IDD_FONT_TYPE };
  explicit CFontTypeDialog(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

  int m_type = 0;  // 0 8x8, 1 8x16, 2 16x24

 protected:
  void On8x8() { m_type = 0; }
  void On8x16() { m_type = 1; }
  void On16x24() { m_type = 2; }
  DECLARE_MESSAGE_MAP()
};

// The About box.
class CLettrixAboutDialog : public CDialog {
 public:
  enum { IDD = hmi::lettrix::IDD_ABOUTBOX };
  explicit CLettrixAboutDialog(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
};
