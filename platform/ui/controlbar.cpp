#include "platform/ui/controlbar.h"

#include "platform/ui/framewnd.h"

CControlBar::~CControlBar() {
  if (m_pFrame) m_pFrame->RemoveControlBar(this);
}

void CControlBar::JoinFrame(CWnd* pParentWnd) {
  m_pFrame = dynamic_cast<CFrameWnd*>(pParentWnd);
  if (m_pFrame) m_pFrame->AddControlBar(this);
}
