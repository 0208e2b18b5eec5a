// A libmodbus RTU server on the test's end of a pseudo-terminal: a thread that
// answers every request for its station from its own coils, discrete inputs
// and registers, which the test reads and changes under Lock().
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include <modbus/modbus.h>

namespace hmi::test {

class ModbusRtuServer {
 public:
  // fd stays the caller's; station is the server's unit id.
  ModbusRtuServer(int fd, int station);
  ~ModbusRtuServer();
  ModbusRtuServer(const ModbusRtuServer&) = delete;
  ModbusRtuServer& operator=(const ModbusRtuServer&) = delete;

  std::mutex& Lock() { return mutex_; }
  modbus_mapping_t* Map() { return map_; }
  int Requests() const { return requests_.load(); }
  // The next `count` requests are answered with the exception "illegal data address".
  void RefuseNext(int count) { refuse_ = count; }

 private:
  void Run();
  modbus_t* ctx_ = nullptr;
  modbus_mapping_t* map_ = nullptr;
  std::mutex mutex_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> refuse_{0};
  std::thread thread_;
};

// A libmodbus TCP server on a free loopback port: a thread that accepts one
// client at a time and answers its requests from its own map.
class ModbusTcpServer {
 public:
  ModbusTcpServer();
  ~ModbusTcpServer();
  ModbusTcpServer(const ModbusTcpServer&) = delete;
  ModbusTcpServer& operator=(const ModbusTcpServer&) = delete;

  int Port() const { return port_; }
  std::mutex& Lock() { return mutex_; }
  modbus_mapping_t* Map() { return map_; }
  int Requests() const { return requests_.load(); }
  // While set, requests are read and left unanswered (a silent PLC).
  void SetSilent(bool silent) { silent_ = silent; }

 private:
  void Run();
  modbus_t* ctx_ = nullptr;
  modbus_mapping_t* map_ = nullptr;
  int listen_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace hmi::test
