// Drawing contexts on a window's surface: CPaintDC inside OnPaint (clipped to
// the area being painted), CClientDC anywhere else (the window shows the
// result at its next paint).
#pragma once

#include "platform/gdi/cdc.h"
#include "platform/ui/wnd.h"

struct PAINTSTRUCT {
  BOOL fErase;
  RECT rcPaint;
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  PAINTSTRUCT m_ps;

 protected:
  CWnd* m_pWnd;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  CWnd* m_pWnd;
};
