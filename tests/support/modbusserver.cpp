#include "tests/support/modbusserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace hmi::test {

ModbusRtuServer::ModbusRtuServer(int fd, int station) {
  // The device name is never opened: the context works on the given descriptor.
  ctx_ = modbus_new_rtu("/dev/null", 9600, 'E', 8, 1);
  map_ = modbus_mapping_new(4096, 4096, 4096, 4096);
  if (!ctx_ || !map_) throw std::runtime_error("libmodbus context");
  modbus_set_slave(ctx_, station);
  modbus_set_socket(ctx_, fd);
  modbus_set_indication_timeout(ctx_, 0, 50000);
  thread_ = std::thread([this] { Run(); });
}

ModbusRtuServer::~ModbusRtuServer() {
  stop_ = true;
  thread_.join();
  modbus_set_socket(ctx_, -1);
  modbus_free(ctx_);
  modbus_mapping_free(map_);
}

void ModbusRtuServer::Run() {
  uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
  while (!stop_) {
    const int n = modbus_receive(ctx_, query);
    if (n <= 0) continue;
    std::lock_guard lock(mutex_);
    ++requests_;
    if (refuse_ > 0) {
      --refuse_;
      modbus_reply_exception(ctx_, query, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    } else {
      modbus_reply(ctx_, query, n, map_);
    }
  }
}

ModbusTcpServer::ModbusTcpServer() {
  map_ = modbus_mapping_new(4096, 4096, 4096, 4096);
  // The listening socket is the test's own (a free port); libmodbus serves
  // the accepted connection.
  listen_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (!map_ || listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 2) != 0 ||
      getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
    throw std::runtime_error("libmodbus TCP server");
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
