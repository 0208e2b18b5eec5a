/*
 * Turns each jump request into a short frame and queues it on the port it inherits.
 */
#include "launcher/panellink.h"

namespace hmi::launcher {

int CPanelLink::SendCommand(WORD command) {
  // The frame is a member, so its bytes outlast this call; the next command overwrites them.
  m_frame = panel::BuildShortFrame(command, 0);
  return QueueWriteBlock(m_frame.data(), DWORD(m_frame.size()));
}

int CPanelLink::SendJumpToRds(int rateIndex) {
  return SendCommand(rateIndex == 0 ? panel::kCmdJumpToRds : panel::kCmdJumpToRdsFast);
}

int CPanelLink::SendJumpToTouchAdjust(int) { return SendCommand(panel::kCmdJumpToTouchAdjust); }

int CPanelLink::SendJumpToApplication() { return SendCommand(panel::kCmdStartApplication); }

}  // namespace hmi::launcher
