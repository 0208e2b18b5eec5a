#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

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

// A later start, which blocks until the first instance answers; while it
// waits it says so, and gives up when told to.
struct LaterStart {
  LaterStart(const CString& key, const CString& text, bool giveUp = false)
      : thread([this, key, text, giveUp] {
          handed = InstanceChannel::Send(key, text, [this, giveUp] {
            waiting = true;
            return !giveUp;
          });
          finished = true;
        }) {}
  ~LaterStart() { thread.join(); }
  bool Taken() const { return handed == InstanceChannel::Handed::kTaken; }
  std::atomic<InstanceChannel::Handed> handed{InstanceChannel::Handed::kRefused};
  std::atomic<bool> waiting{false}, finished{false};
  std::thread thread;
};

// Blocks the GUI thread, as a first instance busy with a long task does,
// until done says so.
template <typename Done>
void BusyUntil(Done done) {
  while (!done()) std::this_thread::yield();
}
}  // namespace

TEST(SingleInstance, ALaterStartHandsItsCommandLineToTheFirst) {
  CString key = Key("Hand"), received;
  InstanceChannel first;
  ASSERT_TRUE(first.Listen(key, [&](const CString& text) { received = text; }));
  InstanceChannel second;
  EXPECT_FALSE(second.Listen(key, nullptr)) << "the first one listens there";
  LaterStart later(key, "-f \"C:\\Projects\\a b.qpj\"");
  // The start ends once it has confirmed; the first acts when the confirmation arrives.
  RunUntil([&] { return later.finished && !received.IsEmpty(); });
  EXPECT_TRUE(later.Taken());
  EXPECT_EQ(received, "-f \"C:\\Projects\\a b.qpj\"");
  EXPECT_EQ(InstanceChannel::Send(Key("Nobody"), "x"), InstanceChannel::Handed::kNoInstance) << "no first instance";
}

// A first instance too busy to answer is waited for, however long: the later
// start hands over when it is free again and never takes its place. A start
// given up while it waited is dropped by the first, which acts on the next
// one only.
TEST(SingleInstance, ABusyFirstInstanceIsWaitedForOrGivenUp) {
  CString key = Key("Busy");
  std::vector<CString> received;
  InstanceChannel first;
  ASSERT_TRUE(first.Listen(key, [&](const CString& text) { received.push_back(text); }));
  {
    LaterStart later(key, "waited");
    BusyUntil([&] { return later.waiting.load(); });
    EXPECT_TRUE(InstanceChannel::IsHeld(key)) << "a busy instance still holds its desktop";
    InstanceChannel second;
    EXPECT_FALSE(second.Listen(key, nullptr)) << "nobody takes the place of a busy instance";
    RunUntil([&] { return later.finished && !received.empty(); });
    EXPECT_TRUE(later.Taken());
  }
  {
    LaterStart givenUp(key, "given up", true);
    BusyUntil([&] { return givenUp.finished.load(); });
    EXPECT_EQ(givenUp.handed, InstanceChannel::Handed::kGivenUp);
    LaterStart next(key, "next");
    RunUntil([&] { return next.finished && received.size() >= 2; });
    EXPECT_TRUE(next.Taken());
  }
  EXPECT_EQ(received, (std::vector<CString>{"waited", "next"}));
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
  RunUntil([&] { return later.finished && !app.handedOver.IsEmpty(); });
  EXPECT_TRUE(later.Taken());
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
