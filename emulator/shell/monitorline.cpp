#include "emulator/shell/monitorline.h"

#include <QListView>
#include <utility>

#include "platform/ui/listbox.h"

namespace hmi::shell {

void QueueMonitorLine(std::deque<MonitorLine>& queue, MonitorLine line, INT keep) {
  while (!queue.empty() && queue.size() >= size_t(keep)) queue.pop_front();
  queue.push_back(std::move(line));
}

void PrependMonitorLines(CListBox& list, const std::deque<MonitorLine>& lines, INT keep) {
  QWidget* widget = list.GetQWidget();
  if (!widget || lines.empty()) return;
  const bool updates = widget->updatesEnabled();
  widget->setUpdatesEnabled(false);
  // Only the newest `keep` of the batch can stay.
  const size_t first = lines.size() > size_t(keep) ? lines.size() - size_t(keep) : 0;
  for (size_t i = first; i < lines.size(); ++i) {
    const int at = list.InsertString(0, lines[i].sText.c_str());
    if (at >= 0) list.SetItemData(at, DWORD_PTR(LPARAM(INT(lines[i].dwItem))));
  }
  for (int n = list.GetCount(); n > keep; --n) list.DeleteString(UINT(n - 1));
  // A list view lays its rows out late, on a zero timer that the event loop
  // runs only when it is idle: while batches keep coming the new rows would
  // show blank. They are laid out now, and since every line is one line of
  // one font, without measuring each.
  if (auto* view = qobject_cast<QListView*>(widget)) {
    view->setUniformItemSizes(true);
    view->doItemsLayout();
  }
  widget->setUpdatesEnabled(updates);
}

}  // namespace hmi::shell
