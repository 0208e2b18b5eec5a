#include "platform/sys/socketevents.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sys/lasterror.h"
#include "platform/sys/waitcore.h"

namespace hmi::sys {

namespace {

// One selected socket. Guarded by the watcher's mutex.
struct Selection {
  std::shared_ptr<Event> event;
  LONG mask = 0;
  LONG armed = 0;     // events that may be recorded now
  LONG recorded = 0;  // events waiting for WSAEnumNetworkEvents
  int errors[FD_MAX_EVENTS] = {};
  unsigned generation = 0;
  bool wasConnected = false;
  bool readSeenClosed = false;  // the peer's close (or an error) has been recorded: nothing more to read
  bool readPaused = false;      // data waits that nobody selected: stop polling until the next enumeration
};

int TcpState(SOCKET s) {
  tcp_info info{};
  socklen_t len = sizeof info;
  if (::getsockopt(s, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return -1;
  return info.tcpi_state;
}

int PendingError(SOCKET s) {
  int error = 0;
  socklen_t len = sizeof error;
  ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len);
  return error;
}

// Polls every selected socket in one thread, started with the first selection
// and never stopped (it sleeps in poll while nothing happens).
class Watcher {
 public:
  static Watcher& Instance() {
    static auto* watcher = new Watcher;  // never destroyed: its thread runs to the end
    return *watcher;
  }

  int Select(SOCKET s, std::shared_ptr<Event> event, LONG mask) {
    int flags = ::fcntl(s, F_GETFL);
    if (flags < 0 || ::fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) return FailWithErrno(SOCKET_ERROR);
    std::lock_guard lock(mutex_);
    if (mask == 0) {
      selections_.erase(s);
    } else {
      Selection& sel = selections_[s];
      sel = Selection{};
      sel.event = std::move(event);
      sel.mask = sel.armed = mask;
      sel.generation = ++generations_;
    }
    Wake();
    return 0;
  }

  int Enumerate(SOCKET s, HANDLE event, WSANETWORKEVENTS* out) {
    std::lock_guard lock(mutex_);  // no event is recorded between the reset and the hand-over
    if (event && !ResetEvent(event)) return SOCKET_ERROR;
    auto it = selections_.find(s);
    *out = {};
    if (it == selections_.end()) return 0;  // nothing selected: nothing recorded
    Selection& sel = it->second;
    out->lNetworkEvents = sel.recorded;
    std::copy(std::begin(sel.errors), std::end(sel.errors), out->iErrorCode);
    sel.recorded = 0;
    std::fill(std::begin(sel.errors), std::end(sel.errors), 0);
    sel.armed |= sel.mask & FD_ACCEPT;
    if (!sel.readSeenClosed) sel.armed |= sel.mask & FD_READ;
    sel.readPaused = false;
    Wake();
    return 0;
  }

  int Close(SOCKET s) {
    std::lock_guard lock(mutex_);
    selections_.erase(s);
    // Closed under the lock, so the watcher never looks at a number reused meanwhile.
    int rc = ::close(s);
    Wake();  // the poll holds the socket open until it returns
    return rc == 0 ? 0 : FailWithErrno(SOCKET_ERROR);
  }

 private:
  Watcher() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) { std::thread([this] { Run(); }).detach(); }

  void Wake() {
    std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
  }

  // Records events of sel (caller holds mutex_) and sets its event.
  void Record(Selection& sel, LONG event, int bit, int error) {
    sel.armed &= ~event;
    if (!(sel.mask & event)) return;
    sel.recorded |= event;
    sel.errors[bit] = error;
    std::lock_guard lock(waitcore::Mutex());
    sel.event->Set(true);
    waitcore::NotifyAll();
  }

  // What to poll a socket for; records what its state alone tells. Sets
  // retry when the socket waits for a connect or listen the watcher cannot see.
  short Interest(SOCKET s, Selection& sel, bool& retry) {
    int state = TcpState(s);
    if (state < 0) return 0;
    if (state == TCP_LISTEN) return (sel.armed & FD_ACCEPT) ? POLLIN : 0;
    if (state == TCP_SYN_SENT) return (sel.armed & FD_CONNECT) ? POLLOUT : 0;
    if (state == TCP_CLOSE && !sel.wasConnected) {
      if (!(sel.armed & (FD_CONNECT | FD_ACCEPT))) return 0;
      if (sel.armed & FD_CONNECT) {
        if (int error = PendingError(s)) {
          Record(sel, FD_CONNECT, FD_CONNECT_BIT, error);
          sel.armed = 0;
          return 0;
        }
      }
      retry = true;  // not connecting or listening yet
      return 0;
    }
    if (!sel.wasConnected) {
      sel.wasConnected = true;
      if (sel.armed & FD_CONNECT) Record(sel, FD_CONNECT, FD_CONNECT_BIT, 0);
    }
    short events = 0;
    if (sel.armed & FD_WRITE) events |= POLLOUT;
    if (!sel.readSeenClosed && !sel.readPaused && (sel.armed & FD_READ || sel.mask & FD_CLOSE)) events |= POLLIN;
    return events;
  }

  void Readable(SOCKET s, Selection& sel) {
    char byte;
    ssize_t n = ::recv(s, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
      if (sel.armed & FD_READ)
        Record(sel, FD_READ, FD_READ_BIT, 0);
      else
        sel.readPaused = true;
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      sel.readSeenClosed = true;
      sel.armed &= ~FD_READ;
      Record(sel, FD_CLOSE, FD_CLOSE_BIT, n == 0 ? 0 : errno);
    }
  }

  void Run() {
    std::vector<pollfd> fds;
    std::vector<unsigned> generations;
    for (;;) {
      bool retry = false;
      fds.assign(1, {wake_, POLLIN, 0});
      generations.assign(1, 0);
      {
        std::lock_guard lock(mutex_);
        for (auto& [s, sel] : selections_) {
          if (short events = Interest(s, sel, retry)) {
            fds.push_back({s, events, 0});
            generations.push_back(sel.generation);
          }
        }
      }
      // A socket that may start connecting or listening at any time is looked at again soon.
      ::poll(fds.data(), fds.size(), retry ? 10 : -1);
      std::lock_guard lock(mutex_);
      if (fds[0].revents) {
        std::uint64_t count;
        (void)!::read(wake_, &count, sizeof count);
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        auto it = selections_.find(fds[i].fd);
        if (!fds[i].revents || it == selections_.end() || it->second.generation != generations[i]) continue;
        Selection& sel = it->second;
        int state = TcpState(fds[i].fd);
        if (state == TCP_LISTEN) {
          if (fds[i].revents & POLLIN) Record(sel, FD_ACCEPT, FD_ACCEPT_BIT, 0);
          continue;
        }
        if (!sel.wasConnected) continue;  // the connect's outcome is read at the top
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) Readable(fds[i].fd, sel);
        if (fds[i].revents & POLLOUT && sel.armed & FD_WRITE) Record(sel, FD_WRITE, FD_WRITE_BIT, 0);
      }
    }
  }

  std::mutex mutex_;
  std::map<SOCKET, Selection> selections_;
  unsigned generations_ = 0;
  const int wake_;
};

}  // namespace

}  // namespace hmi::sys

using hmi::sys::Watcher;

WSAEVENT WSACreateEvent() { return CreateEvent(nullptr, TRUE, FALSE, nullptr); }

BOOL WSACloseEvent(WSAEVENT event) { return CloseHandle(event); }

int WSAEventSelect(SOCKET s, WSAEVENT event, LONG mask) {
  if (s < 0) return hmi::sys::FailWith(EBADF, SOCKET_ERROR);
  std::shared_ptr<hmi::sys::Event> object;
  if (mask != 0) {
    object = hmi::sys::LookUpHandleAs<hmi::sys::Event>(event);
    if (!object) return SOCKET_ERROR;
  }
  return Watcher::Instance().Select(s, std::move(object), mask);
}

int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, LPWSANETWORKEVENTS events) {
  if (s < 0 || !events) return hmi::sys::FailWith(EINVAL, SOCKET_ERROR);
  return Watcher::Instance().Enumerate(s, event, events);
}

int closesocket(SOCKET s) {
  if (s < 0) return hmi::sys::FailWith(EBADF, SOCKET_ERROR);
  return Watcher::Instance().Close(s);
}

int WSAGetLastError() { return int(GetLastError()); }
