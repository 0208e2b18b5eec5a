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
#include <vector>

#include "platform/base/types.h"

namespace netpeer {

using ByteVector = std::vector<BYTE>;
inline constexpr BYTE kCheckAdd = 0x21;   // system parameter byte 6, added to every check

inline BYTE Check(const ByteVector& bytes, size_t from, size_t to) {
  BYTE x = 0;
  for (size_t i = from; i < to; ++i) x ^= bytes[i];
  return BYTE(x + kCheckAdd);
}

// A peer's request frame with a 4-byte address (header 0x18).
inline ByteVector Request(BYTE kind, BYTE deviceType, BYTE count, DWORD address, const ByteVector& data, BYTE sequence,
              BYTE checkDelta = 0) {
  ByteVector f = {0x60, 0x71, 0x18, 0x06, 0x14, 0x00, 0, 0};
  ByteVector p = {kind, BYTE(data.size()), deviceType, count, BYTE(address), BYTE(address >> 8), BYTE(address >> 16),
             BYTE(address >> 24)};
  p.insert(p.end(), data.begin(), data.end());
  p.push_back(sequence);
  p.push_back(BYTE(Check(p, 0, p.size()) + checkDelta));
  p.push_back(0x33);
  f[6] = BYTE(p.size());
  f[7] = BYTE(p.size() >> 8);
  f.insert(f.end(), p.begin(), p.end());
  return f;
}

inline ByteVector Answer(const ByteVector& payload, BYTE sequence) {
  ByteVector f = {0x87, 0x50};
  f.insert(f.end(), payload.begin(), payload.end());
  f.push_back(sequence);
  f.push_back(Check(f, 2, f.size()));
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

}  // namespace netpeer
