// One running instance of a program per user and desktop: the first start
// holds a lock file and listens on a local socket, both named after the
// program, the user and the display it opened; a later start on that display
// hands it its command line over that socket and ends. The lock tells a
// living first instance, however busy (it is let go only when that process
// ends), from one that died and left its socket behind, which a later start
// takes over. A hand-over is taken in two steps: the first instance answers
// when it has read the text and acts on it only once the later start has
// confirmed that it still waits, so a start given up while the first was
// busy is never opened behind the user's back. Starts on other displays, or
// without one (offscreen), run on their own.
#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/base/cstring.h"

class QLocalServer;
class QLocalSocket;

namespace hmi::ui {

class InstanceChannel {
 public:
  // The longest command line a later start may hand over.
  static constexpr DWORD kMaxText = 64 * 1024;

  InstanceChannel();
  ~InstanceChannel();
  InstanceChannel(const InstanceChannel&) = delete;
  InstanceChannel& operator=(const InstanceChannel&) = delete;

  // How a hand-over ended.
  enum class Handed {
    kTaken,       // the first instance has the text and acts on it
    kNoInstance,  // no living process holds the key (any more)
    kGivenUp,     // the caller's wait gave up: the first instance drops the text
    kRefused,     // the first instance lives but closed the connection unanswered
  };

  // Starts listening under key unless a living process holds it already.
  // Each text a later start hands over reaches onText on the GUI thread.
  bool Listen(const CString& key, std::function<void(const CString&)> onText);
  // Hands text to the living process that holds key and waits, however long
  // it is busy, until it has taken the text or ended. Once noticeMs have
  // passed without its answer, stillWaiting is called about every 50 ms
  // (to show and serve a notice): false gives the hand-over up. Blocks; any
  // thread may call it.
  static Handed Send(const CString& key, const CString& text, const std::function<bool()>& stillWaiting = {},
                     int noticeMs = 0);
  // Whether a living process holds key.
  static bool IsHeld(const CString& key);
  // The socket's name: the key, the user's id and the desktop's name.
  static QString ServerName(const CString& key);
  // The desktop's part of the name: the X display (without its screen
  // number) or the Wayland display the program opened; for a platform
  // without a shared display (offscreen), the process itself.
  static QString DesktopName(const QString& platform, const QByteArray& x11Display, const QByteArray& waylandDisplay,
                             qint64 processId);

 private:
  void Serve(QLocalSocket* socket);
  int m_lock = -1;  // the lock file's descriptor while this instance holds the key
  std::unique_ptr<QLocalServer> m_server;
  std::function<void(const CString&)> m_onText;
};

}  // namespace hmi::ui
