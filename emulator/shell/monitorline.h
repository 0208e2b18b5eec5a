// A line the refresh thread makes for a monitor's list box (the Message
// Monitor's event lines, the PLC Monitor's block activity) and the item data
// it goes into the list with; how such lines wait for the user-interface
// thread and how they go into the list.
#pragma once

#include <deque>
#include <string>

#include "platform/base/types.h"

class CListBox;

namespace hmi::shell {

struct MonitorLine {
  std::string sText;
  DWORD dwItem = 0;
};

// Queues a line for the user-interface thread. The list keeps only the
// newest `keep` lines, so beyond `keep` waiting lines the oldest goes now.
void QueueMonitorLine(std::deque<MonitorLine>& queue, MonitorLine line, INT keep);

// Puts a batch of lines (oldest first) at the top of a monitor's list, the
// newest on top, each with its item data (an INT), and keeps the newest
// `keep` lines of the list, so a line costs the same however long the
// monitor has been fed. The rows are laid out at once.
void PrependMonitorLines(CListBox& list, const std::deque<MonitorLine>& lines, INT keep);

}  // namespace hmi::shell
