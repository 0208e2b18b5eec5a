#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

#include "platform/ui/framewnd.h"
#include "platform/ui/instancechannel.h"
#include "platform/ui/winapp.h"

using hmi::ui::InstanceChannel;

namespace {
// A key no other test process uses.
CString Key(const char* name) {
  CString key;
  key.Format("HmiTest%s%d", name, int(getpid()));
  return key;
}

// Runs the GUI thread's events until done says so (or a generous limit passes).
template <typename Done>
void RunUntil(Done done) {
  QEventLoop loop;
  QTimer poll, limit;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start(1);
  limit.start(10000);
  loop.exec();
}

// A later start, which blocks until the first instance answers.
struct LaterStart {
  LaterStart(const CString& key, const CString& text)
      : thread([this, key, text] {
          taken = InstanceChannel::Send(key, text);
          finished = true;
        }) {}
  ~LaterStart() { thread.join(); }
  std::atomic<bool> taken{false}, finished{false};
  std::thread thread;
};
}  // namespace

TEST(SingleInstance, ALaterStartHandsItsCommandLineToTheFirst) {
  CString key = Key("Hand"), received;
  InstanceChannel first;
  ASSERT_TRUE(first.Listen(key, [&](const CString& text) { received = text; }));
  InstanceChannel second;
  EXPECT_FALSE(second.Listen(key, nullptr)) << "the first one listens there";
  LaterStart later(key, "-f \"C:\\Projects\\a b.qpj\"");
  RunUntil([&] { return later.finished.load(); });
  EXPECT_TRUE(later.taken);
  EXPECT_EQ(received, "-f \"C:\\Projects\\a b.qpj\"");
  EXPECT_FALSE(InstanceChannel::Send(Key("Nobody"), "x", 200)) << "no first instance";
}

TEST(SingleInstance, ASocketLeftByADeadInstanceIsTakenOver) {
  CString key = Key("Stale");
  std::string path = (QDir::tempPath() + "/" + InstanceChannel::ServerName(key)).toStdString();
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);  // the file stays, nobody listens
  InstanceChannel channel;
  EXPECT_TRUE(channel.Listen(key, nullptr));
}

TEST(SingleInstance, AnOversizedHandOverIsRefused) {
  CString key = Key("Big");
  bool called = false;
  InstanceChannel first;
  ASSERT_TRUE(first.Listen(key, [&](const CString&) { called = true; }));
  std::atomic<bool> closed{false};
  std::thread peer([&] {
    QLocalSocket socket;
    socket.connectToServer(InstanceChannel::ServerName(key));
    if (socket.waitForConnected(3000)) {
      const char head[4] = {'\xFF', '\xFF', '\xFF', '\x7F'};
      socket.write(head, 4);
      socket.waitForBytesWritten(3000);
      socket.waitForDisconnected(3000);
    }
    closed = true;
  });
  RunUntil([&] { return closed.load(); });
  peer.join();
  EXPECT_FALSE(called);
}

namespace {
class CFirstApp : public CWinApp {
 public:
  CFirstApp() : CWinApp("First") {}
  void OnAnotherInstance(const CString& cmdLine) override {
    handedOver = cmdLine;
    CWinApp::OnAnotherInstance(cmdLine);
  }
  CString handedOver;
};
}  // namespace

TEST(SingleInstance, TheFirstInstanceComesToTheFrontRestored) {
  CFirstApp app;
  CString key = Key("App");
  EXPECT_FALSE(app.ActivatePreviousInstance(key)) << "nobody ran before";
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, "first", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100}));
  app.m_pMainWnd = &frame;
  frame.ShowWindow(SW_MINIMIZE);
  LaterStart later(key, "-mb");
  RunUntil([&] { return later.finished.load(); });
  EXPECT_TRUE(later.taken);
  EXPECT_EQ(app.handedOver, "-mb");
  EXPECT_FALSE(frame.GetQWidget()->isMinimized());
  app.m_pMainWnd = nullptr;
}

// Each desktop has its instance: an editor on one X display, one on another
// and one without a display never hand over to each other.
TEST(SingleInstance, TheInstanceBelongsToTheDesktop) {
  const QString zero = InstanceChannel::DesktopName("xcb", ":0", "", 10);
  EXPECT_EQ(InstanceChannel::DesktopName("xcb", ":0.0", "", 11), zero) << "a screen of the same display";
  EXPECT_NE(InstanceChannel::DesktopName("xcb", ":1", "", 10), zero);
  EXPECT_NE(InstanceChannel::DesktopName("xcb", "host:0", "", 10), zero);
  EXPECT_NE(InstanceChannel::DesktopName("wayland", ":0", "wayland-0", 10), zero);
  const QString offscreen = InstanceChannel::DesktopName("offscreen", ":0", "", 10);
  EXPECT_NE(offscreen, zero);
  EXPECT_NE(InstanceChannel::DesktopName("offscreen", ":0", "", 11), offscreen) << "each process on its own";
  // Nothing of a display name can leave the socket's folder.
  EXPECT_FALSE(InstanceChannel::DesktopName("xcb", "/tmp/x/../y:0", "", 10).contains('/'));
  EXPECT_TRUE(InstanceChannel::ServerName("Kaldor").endsWith(
      InstanceChannel::DesktopName(QGuiApplication::platformName(), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                                   QCoreApplication::applicationPid())));
}
