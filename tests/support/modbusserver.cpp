/*
 * Runs Modbus servers for tests, one on a given descriptor and one on loopback TCP, each with its
 * own thread and libmodbus map. The thread receives a request, takes the mutex and answers from
 * the map, so a test that holds Lock() can change several values together and holds back the
 * answer meanwhile. Waits for requests and clients last about 50 ms at a time, so the thread soon
 * notices stop_. The destructors set it and join before they free what the thread uses.
 */
#include "tests/support/modbusserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

namespace hmi::test {

ModbusRtuServer::ModbusRtuServer(int fd, int station) {
  // The device name is never opened: the context works on the given descriptor.
  ctx_ = modbus_new_rtu("/dev/null", 9600, 'E', 8, 1);
  map_ = modbus_mapping_new(4096, 4096, 4096, 4096);
  if (!ctx_ || !map_) throw std::runtime_error("libmodbus context");
  modbus_set_slave(ctx_, station);
  modbus_set_socket(ctx_, fd);
  modbus_set_indication_timeout(ctx_, 0, 50000);
  // Started last, as Run uses the context and the map at once.
  thread_ = std::thread([this] { Run(); });
}

ModbusRtuServer::~ModbusRtuServer() {
  stop_ = true;
  thread_.join();
  // The descriptor belongs to the caller, so it is detached here and left open.
  modbus_set_socket(ctx_, -1);
  modbus_free(ctx_);
  modbus_mapping_free(map_);
}

void ModbusRtuServer::Run() {
  uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
  while (!stop_) {
    const int n = modbus_receive(ctx_, query);
    // Timeouts, errors and requests for another station end here uncounted.
    if (n <= 0) continue;
    std::lock_guard lock(mutex_);
    ++requests_;
    if (beforeReply_) beforeReply_(query, n);
    int written = 0;
    // Ignoring goes before refusing: with both counters at 1, the first request gets no answer and
    // the second gets the exception.
    if (ignore_ > 0) {
      --ignore_;
    } else if (refuse_ > 0) {
      --refuse_;
      written = modbus_reply_exception(ctx_, query, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    } else {
      written = modbus_reply(ctx_, query, n, map_);
    }
    if (written > 0) answerBytes_ += written;
    // Raised last, so once Handled() shows a request, its answer bytes are already counted.
    ++handled_;
  }
}

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  return a;
}

}  // namespace

int PickServerPort() {
  int low = 32768, high = 60999;
  if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
    // A failed read may have changed low already, so the default is put back.
    if (std::fscanf(f, "%d %d", &low, &high) != 2) low = 32768;
    std::fclose(f);
  }
  constexpr int kFirst = 10000;
  if (low <= kFirst + 1) return 0;
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<int> ports(kFirst, low - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int port = ports(pick);
    const int fd = ListenOnLoopbackPort(port, std::chrono::milliseconds(0));
    if (fd < 0) continue;
    // The bind was only a probe; the port must be free again for the caller's server.
    close(fd);
    return port;
  }
  return 0;
}

int ListenOnLoopbackPort(int port, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const sockaddr_in a = Loopback(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && listen(fd, 4) == 0) return fd;
    // Kept before close, which may change errno.
    const int error = errno;
    close(fd);
    if (error != EADDRINUSE || std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ModbusTcpServer::ModbusTcpServer(int port) {
  map_ = modbus_mapping_new(4096, 4096, 4096, 4096);
  // The listening socket is the test's own; libmodbus serves the accepted
  // connection.
  listen_ = ListenOnLoopbackPort(port, kRestartPatience);
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (!map_ || listen_ < 0 || getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
    throw std::runtime_error("libmodbus TCP server: port " + std::to_string(port) + " not to be had");
  // With port 0 the system chose the port, so the real one is read back from the socket.
  port_ = ntohs(a.sin_port);
  ctx_ = modbus_new_tcp("127.0.0.1", port_);
  if (!ctx_) throw std::runtime_error("libmodbus context");
  modbus_set_indication_timeout(ctx_, 0, 50000);
  thread_ = std::thread([this] { Run(); });
}

ModbusTcpServer::~ModbusTcpServer() {
  stop_ = true;
  thread_.join();
  const int client = modbus_get_socket(ctx_);
  if (client >= 0) close(client);
  modbus_set_socket(ctx_, -1);
  close(listen_);
  modbus_free(ctx_);
  modbus_mapping_free(map_);
}

void ModbusTcpServer::Run() {
  uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
  while (!stop_) {
    if (modbus_get_socket(ctx_) < 0) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, 50) != 1) continue;
      const int client = accept(listen_, nullptr, nullptr);
      if (client >= 0) modbus_set_socket(ctx_, client);
      continue;
    }
    const int n = modbus_receive(ctx_, query);
    if (n == 0) continue;
    if (n < 0) {
      // An idle client only times out and keeps its connection.
      if (errno == ETIMEDOUT) continue;
      // The client went away: wait for the next one.
      close(modbus_get_socket(ctx_));
      modbus_set_socket(ctx_, -1);
      continue;
    }
    ++requests_;
    if (silent_) continue;
    std::lock_guard lock(mutex_);
    modbus_reply(ctx_, query, n, map_);
  }
}

}  // namespace hmi::test
