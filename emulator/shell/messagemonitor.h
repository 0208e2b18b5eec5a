// The Message Monitor: while "Capture" is ticked the kernel records every
// object event it dispatches, and the lines (sequence, window, object,
// handler time, event name or code) come to the list newest on top, at most
// 1000 of them. Choosing a line makes its object blink on the panel and
// names the object's type below the list. Closing it in any way, also by
// leaving it for another window, ends the recording.
#pragma once

#include <atomic>
#include <deque>
#include <string>

#include "emulator/shell/monitorline.h"
#include "emulator/shell/objecthighlight.h"
#include "platform/ui/dialog.h"

namespace hmi::shell {

inline constexpr INT kMessageMonitorLines = 1000;
inline constexpr UINT_PTR kMessageMonitorTimer = 0;
inline constexpr UINT kMessageMonitorBlinkMs = 200;

class CMessageMonitorDialog : public CDialog {
 public:
  CMessageMonitorDialog();
  ~CMessageMonitorDialog() override;

  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  // OK, Esc, the close box and losing the focus all close it.
  void OnOK() override { Close(); }
  void OnCancel() override { Close(); }
  void OnClose() override { Close(); }
  void OnDestroy() override;
  void Close();

  void OnCapture();
  void OnSelectionChange();
  // New lines, oldest first, each with its object (window << 16 | index) as
  // item data; on the user-interface thread. The list keeps the newest 1000.
  void AddLines(const std::deque<MonitorLine>& lines);
  // One highlight step: the object blinks, its type name shows.
  void HighlightStep();

  // What the kernel's thread reads: an event is recorded only while both
  // are 1.
  bool Recording() const { return m_open.load() == 1 && m_capture.load() == 1; }
  void SetOpen(bool open) { m_open.store(open ? 1 : 0); }
  bool IsOpen() const { return m_open.load() == 1; }
  bool Capturing() const { return m_capture.load() == 1; }
  const ObjectHighlight& Highlight() const { return m_highlight; }

 private:
  // The state changes of every way of closing, and one step.
  void EndCapture();

  std::atomic<INT> m_open{0};
  std::atomic<INT> m_capture{0};
  ObjectHighlight m_highlight;
  std::string m_typeName;
  DECLARE_MESSAGE_MAP()
};

}  // namespace hmi::shell
