#include "platform/ui/instancechannel.h"

#include <fcntl.h>
#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "platform/base/bytes.h"

namespace hmi::ui {

namespace {
constexpr char kRead = 'A';  // the first instance has read the text: does the start still wait?
constexpr char kGo = 'G';    // the later start's confirmation: it still waits, act on the text
constexpr int kSliceMs = 50;  // how often a waiting start looks up from its wait

// The lock file beside the socket: held by the first instance for its life.
std::string LockPath(const CString& key) {
  return (QDir::tempPath() + "/" + InstanceChannel::ServerName(key) + ".lock").toStdString();
}
}  // namespace

InstanceChannel::InstanceChannel() = default;

InstanceChannel::~InstanceChannel() {
  m_server.reset();
  if (m_lock >= 0) ::close(m_lock);
}

bool InstanceChannel::IsHeld(const CString& key) {
  const int fd = ::open(LockPath(key).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A lock that cannot be had is held by a process that lives, whatever it is doing.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

QString InstanceChannel::DesktopName(const QString& platform, const QByteArray& x11Display,
                                     const QByteArray& waylandDisplay, qint64 processId) {
  QString name;
  if (platform == "xcb") {
    // ":0" and ":0.0" are one display; the screen number does not part desktops.
    QByteArray display = x11Display;
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.lastIndexOf('.');
    if (colon >= 0 && dot > colon) display.truncate(dot);
    name = "x" + QString::fromLocal8Bit(display);
  } else if (platform == "wayland" || platform.startsWith("wayland-")) {
    name = "w" + QString::fromLocal8Bit(waylandDisplay.isEmpty() ? QByteArray("wayland-0") : waylandDisplay);
  } else {
    // Offscreen and the like show nothing to share: each process is a desktop of its own.
    name = platform + QString::number(processId);
  }
  // The name becomes part of a socket's file name.
  for (QChar& c : name)
    if (!c.isLetterOrNumber()) c = '_';
  return name;
}

QString InstanceChannel::ServerName(const CString& key) {
  static const QString desktop = DesktopName(QGuiApplication::platformName(), qgetenv("DISPLAY"),
                                             qgetenv("WAYLAND_DISPLAY"), QCoreApplication::applicationPid());
  return QString::fromLatin1(key.GetString(), key.GetLength()) + "-" + QString::number(getuid()) + "-" + desktop;
}

bool InstanceChannel::Listen(const CString& key, std::function<void(const CString&)> onText) {
  const QString name = ServerName(key);
  const int lock = ::open(LockPath(key).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return false;
  // A living process holds the key: that is the first instance.
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    return false;
  }
  // The lock was free: whatever is left at the socket belonged to an instance that died.
  QLocalServer::removeServer(name);
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(name)) {
    ::close(lock);
    return false;
  }
  m_lock = lock;
  m_onText = std::move(onText);
  QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this] {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) Serve(socket);
  });
  m_server = std::move(server);
  return true;
}

void InstanceChannel::Serve(QLocalSocket* socket) {
  QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  // The text read, until the later start confirms that it still waits for
  // it; a start that has given up closes instead, and the text goes with the
  // connection.
  auto read = std::make_shared<std::optional<QByteArray>>();
  QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, read] {
    if (!*read) {
      if (socket->bytesAvailable() < 4) return;
      BYTE head[4];
      socket->peek(reinterpret_cast<char*>(head), 4);
      DWORD length = GetLE32(head);
      if (length > kMaxText) {
        socket->abort();  // not a start of ours
        return;
      }
      if (socket->bytesAvailable() < qint64(4 + length)) return;
      socket->read(4);
      *read = socket->read(length);
      socket->write(&kRead, 1);
      socket->flush();
    }
    if (socket->bytesAvailable() < 1) return;
    char answer = 0;
    socket->read(&answer, 1);
    const QByteArray text = **read;
    read->reset();
    socket->disconnectFromServer();
    if (answer == kGo && m_onText) m_onText(CString(text.constData(), int(text.size())));
  });
}

InstanceChannel::Handed InstanceChannel::Send(const CString& key, const CString& text,
                                              const std::function<bool()>& stillWaiting, int noticeMs) {
  if (DWORD(text.GetLength()) > kMaxText) return Handed::kRefused;
  QElapsedTimer waited;
  waited.start();
  // One slice of waiting has passed: false when the caller gives up.
  auto goOn = [&] { return !stillWaiting || waited.elapsed() < noticeMs || stillWaiting(); };
  QLocalSocket socket;
  // The holder may be starting and not listen yet, or too busy to take the
  // connection in: it is tried again for as long as the holder lives.
  for (;;) {
    if (!IsHeld(key)) return Handed::kNoInstance;
    socket.connectToServer(ServerName(key));
    if (socket.waitForConnected(kSliceMs)) break;
    socket.abort();
    if (!goOn()) return Handed::kGivenUp;
    QThread::msleep(kSliceMs);
  }
  BYTE head[4];
  PutLE32(head, DWORD(text.GetLength()));
  socket.write(reinterpret_cast<const char*>(head), 4);
  socket.write(text.GetString(), text.GetLength());
  // However long the first instance is busy, the start waits for its answer
  // while it lives.
  while (socket.bytesAvailable() < 1) {
    if (socket.state() != QLocalSocket::ConnectedState) return IsHeld(key) ? Handed::kRefused : Handed::kNoInstance;
    if (socket.bytesToWrite() > 0 ? socket.waitForBytesWritten(kSliceMs) : socket.waitForReadyRead(kSliceMs))
      continue;
    if (socket.state() == QLocalSocket::ConnectedState && !goOn()) {
      socket.abort();  // the first instance, reading the text later, drops it
      return Handed::kGivenUp;
    }
  }
  char answer = 0;
  if (socket.read(&answer, 1) != 1 || answer != kRead) return Handed::kRefused;
  socket.write(&kGo, 1);
  socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
  return Handed::kTaken;
}

}  // namespace hmi::ui
