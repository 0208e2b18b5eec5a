// A panel network peer as a test plays it: request frames as a client panel
// builds them (header 0x18), the server's answers, and a loopback socket to
// the server panel's listening port.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <utility>
#include <thread>
#include <vector>

#include "platform/base/types.h"

namespace netpeer {

using ByteVector = std::vector<BYTE>;
// System parameter byte 6, added to every check: the tests' own, or the PLC
// type's low byte as a loaded image holds it.
inline constexpr BYTE kCheckAdd = 0x21;

inline BYTE Check(const ByteVector& bytes, size_t from, size_t to, BYTE checkAdd = kCheckAdd) {
  BYTE x = 0;
  for (size_t i = from; i < to; ++i) x ^= bytes[i];
  return BYTE(x + checkAdd);
}

// A peer's request frame with a 4-byte address (header 0x18).
inline ByteVector Request(BYTE kind, BYTE deviceType, BYTE count, DWORD address, const ByteVector& data, BYTE sequence,
              BYTE checkDelta = 0, BYTE checkAdd = kCheckAdd) {
  ByteVector f = {0x60, 0x71, 0x18, 0x06, 0x14, 0x00, 0, 0};
  ByteVector p = {kind, BYTE(data.size()), deviceType, count, BYTE(address), BYTE(address >> 8), BYTE(address >> 16),
             BYTE(address >> 24)};
  p.insert(p.end(), data.begin(), data.end());
  p.push_back(sequence);
  p.push_back(BYTE(Check(p, 0, p.size(), checkAdd) + checkDelta));
  p.push_back(0x33);
  f[6] = BYTE(p.size());
  f[7] = BYTE(p.size() >> 8);
  f.insert(f.end(), p.begin(), p.end());
  return f;
}

inline ByteVector Answer(const ByteVector& payload, BYTE sequence, BYTE checkAdd = kCheckAdd) {
  ByteVector f = {0x87, 0x50};
  f.insert(f.end(), payload.begin(), payload.end());
  f.push_back(sequence);
  f.push_back(Check(f, 2, f.size(), checkAdd));
  f.push_back(0x33);
  return f;
}

inline int Connect(WORD port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline void Send(int fd, const ByteVector& bytes) {
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

// Reads until n bytes came, the peer closed, or 5 s passed.
inline ByteVector Receive(int fd, size_t n) {
  ByteVector got;
  while (got.size() < n) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    BYTE buffer[512];
    const ssize_t r = recv(fd, buffer, std::min(sizeof buffer, n - got.size()), 0);
    if (r <= 0) break;
    got.insert(got.end(), buffer, buffer + r);
  }
  return got;
}

inline bool PeerClosed(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 5000) <= 0) return false;
  BYTE b;
  return recv(fd, &b, 1, 0) <= 0;
}

// The value a polling panel writes into the i-th of its registers from `base`.
inline WORD PanelValue(INT base, int i) { return WORD(base * 7 + i); }

// A client panel's polling with writes: `writes` times, a write of one
// holding register (device type 11) from `base` on and a read of it back,
// each awaited as a panel awaits its answer. The count of exchanges that
// brought no right answer within the panel's reply time-out; it stops at the
// first.
inline int PollWithWrites(int peer, INT base, int writes, BYTE checkAdd = kCheckAdd,
                          std::chrono::steady_clock::duration kReplyTimeout = std::chrono::seconds(1)) {
  for (int i = 0; i < writes; ++i) {
    const BYTE sequence = BYTE(2 * i);
    const WORD v = PanelValue(base, i);
    const ByteVector exchanges[2][2] = {
        {Request(3, 11, 1, DWORD(base + i), {BYTE(v), BYTE(v >> 8)}, sequence, 0, checkAdd),
         Answer({0xB3, 0x07}, sequence, checkAdd)},
        {Request(2, 11, 1, DWORD(base + i), {}, BYTE(sequence + 1), 0, checkAdd),
         Answer({BYTE(v), BYTE(v >> 8)}, BYTE(sequence + 1), checkAdd)}};
    for (const auto& [request, answer] : exchanges) {
      Send(peer, request);
      const auto sent = std::chrono::steady_clock::now();
      if (Receive(peer, answer.size()) != answer || std::chrono::steady_clock::now() - sent > kReplyTimeout) return 1;
    }
  }
  return 0;
}

// Another station's header of length 0xFFFF and a cut request header, every
// 20 ms until `stop`.
inline void SendHostileHeaders(int peer, const std::atomic<bool>& stop) {
  while (!stop) {
    Send(peer, {0x60, 0x71, 0xA0, 0x63, 0x14, 0x00, 0xFF, 0xFF});
    Send(peer, {0x60, 0x71, 0x18, 0x06, 0x14, 0x00, 0x0B, 0x01});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Two client panels polling with writes, from registers 100 and 200, beside a
// peer sending hostile headers, all connected to `port`; `meanwhile` runs
// while they do. Each panel's misses.
inline std::pair<int, int> TwoPanelsBesideAHostilePeer(WORD port, int writes, BYTE checkAdd = kCheckAdd,
                                                       const std::function<void()>& meanwhile = {}) {
  const int hostile = Connect(port), a = Connect(port), b = Connect(port);
  std::atomic<bool> panelsDone{false};
  std::thread hostileThread(SendHostileHeaders, hostile, std::cref(panelsDone));
  std::pair<int, int> missed{1, 1};
  std::thread first([&] { missed.first = PollWithWrites(a, 100, writes, checkAdd); });
  std::thread second([&] { missed.second = PollWithWrites(b, 200, writes, checkAdd); });
  if (meanwhile) meanwhile();
  first.join();
  second.join();
  panelsDone = true;
  hostileThread.join();
  for (int fd : {a, b, hostile}) close(fd);
  return missed;
}

}  // namespace netpeer
