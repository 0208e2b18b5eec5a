// One running instance of a program per user and desktop: the first start
// listens on a local socket named after the program, the user and the
// display it opened; a later start on that display hands it its command line
// over that socket and ends. Starts on other displays, or without one
// (offscreen), run on their own. A socket left behind by a process that died
// is taken over.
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

  // Starts listening under key unless a live process listens there already.
  // Each text a later start hands over reaches onText on the GUI thread.
  bool Listen(const CString& key, std::function<void(const CString&)> onText);
  // Hands text to the process listening under key; false when none takes it
  // within timeoutMs. Blocks; any thread may call it.
  static bool Send(const CString& key, const CString& text, int timeoutMs = 3000);
  // The socket's name: the key, the user's id and the desktop's name.
  static QString ServerName(const CString& key);
  // The desktop's part of the name: the X display (without its screen
  // number) or the Wayland display the program opened; for a platform
  // without a shared display (offscreen), the process itself.
  static QString DesktopName(const QString& platform, const QByteArray& x11Display, const QByteArray& waylandDisplay,
                             qint64 processId);

 private:
  void Serve(QLocalSocket* socket);
  std::unique_ptr<QLocalServer> m_server;
  std::function<void(const CString&)> m_onText;
};

}  // namespace hmi::ui
