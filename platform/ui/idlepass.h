// When the application's idle pass runs (CWinApp::OnIdle: tool bars and
// status panes brought up to date). Not on a clock: what can change the
// state a command shows asks for a pass -- the user's input (keys, the
// mouse, a window activated or closed), a command or notification handled,
// a document changed -- and the pass runs once the event loop has handled
// what is queued, however many asked. A program nobody touches sleeps.
#pragma once

#include <functional>

#include <QObject>

namespace hmi::ui {

// Asks for one pass; nothing while no IdlePasses runs them.
void RequestIdle();

// Runs `pass` once after each burst of requests while it lives (the
// application's Run holds one): after the work queued before the first
// request, as posted work runs. It watches the application's events for the
// user's input itself.
class IdlePasses : public QObject {
 public:
  explicit IdlePasses(std::function<void()> pass, QObject* parent = nullptr);
  ~IdlePasses() override;
  void Request();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> m_pass;
  bool m_pending = false;
};

}  // namespace hmi::ui
