#include "platform/ui/instancechannel.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/base/bytes.h"

namespace hmi::ui {

namespace {
constexpr char kTaken = 'A';  // the first instance's answer once it has the text
}  // namespace

InstanceChannel::InstanceChannel() = default;

InstanceChannel::~InstanceChannel() = default;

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
  QString name = ServerName(key);
  {
    // Someone answers there: that is the first instance.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) return false;
  }
  // Nobody answers: whatever is left there belonged to an instance that died.
  QLocalServer::removeServer(name);
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(name)) return false;
  m_onText = std::move(onText);
  QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this] {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) Serve(socket);
  });
  m_server = std::move(server);
  return true;
}

void InstanceChannel::Serve(QLocalSocket* socket) {
  QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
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
    QByteArray text = socket->read(length);
    socket->write(&kTaken, 1);
    socket->flush();
    socket->disconnectFromServer();
    if (m_onText) m_onText(CString(text.constData(), int(text.size())));
  });
}

bool InstanceChannel::Send(const CString& key, const CString& text, int timeoutMs) {
  if (DWORD(text.GetLength()) > kMaxText) return false;
  QLocalSocket socket;
  socket.connectToServer(ServerName(key));
  if (!socket.waitForConnected(timeoutMs)) return false;
  BYTE head[4];
  PutLE32(head, DWORD(text.GetLength()));
  socket.write(reinterpret_cast<const char*>(head), 4);
  socket.write(text.GetString(), text.GetLength());
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == kTaken;
}

}  // namespace hmi::ui
