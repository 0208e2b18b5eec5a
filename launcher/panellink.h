// The launcher's panel link: the port with the three jump commands it sends
// to switch a panel into its download (RDS) mode, into its touch-screen
// adjustment, or back to its application. Nothing is read from the panel.
#pragma once

#include <array>

#include "formats/panelframe.h"
#include "launcher/commport.h"

namespace hmi::launcher {

class CPanelLink : public CCommPort {
 public:
  CPanelLink(CWnd* owner, UINT notifyMessage) : CCommPort(owner, notifyMessage) {}

  // Each queues one 8-byte short frame with value 0. The RDS command is
  // 0x02 at rate index 0 (38400 bit/s) and 0x15 at rate index 1.
  int SendJumpToRds(int rateIndex);
  int SendJumpToTouchAdjust(int rateIndex);
  int SendJumpToApplication();

 private:
  int SendCommand(WORD command);
  panel::ShortFrame m_frame{};
};

}  // namespace hmi::launcher
