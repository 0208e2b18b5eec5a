// A libmodbus RTU server on the test's end of a pseudo-terminal: a thread that
// answers every request for its station from its own coils, discrete inputs
// and registers, which the test reads and changes under Lock().
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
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
  // Requests done with: answered, refused, left unanswered or not answered by
  // libmodbus; and the bytes of the answers written.
  int Handled() const { return handled_.load(); }
  int AnswerBytes() const { return answerBytes_.load(); }
  // The next `count` requests are answered with the exception "illegal data address".
  void RefuseNext(int count) { refuse_ = count; }
  // The next `count` requests are read and left unanswered (a PLC silent for a while).
  void IgnoreNext(int count) { ignore_ = count; }
  // Called with each request before it is answered, under Lock(): a slow
  // PLC's time, a record of the requests. Set under Lock() too, so it may be
  // set while the server already answers (not while the caller holds Lock()).
  void BeforeReply(std::function<void(const uint8_t* query, int length)> step) {
    std::lock_guard lock(mutex_);
    beforeReply_ = std::move(step);
  }

 private:
  void Run();
  modbus_t* ctx_ = nullptr;
  modbus_mapping_t* map_ = nullptr;
  std::mutex mutex_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> refuse_{0};
  std::atomic<int> ignore_{0};
  std::atomic<int> handled_{0};
  std::atomic<int> answerBytes_{0};
  std::function<void(const uint8_t*, int)> beforeReply_;
  std::thread thread_;
};

// A free loopback port below the range the system hands out to outgoing
// connections: a client that connects there while nothing listens is never
// given that port itself (and so never connected to itself), so a server may
// be stopped and started again on it. 0 when none was found.
int PickServerPort();

// A socket listening on the loopback port (0: a free one), bound as a plain
// server binds, without reusing the address: while the connections of an
// earlier server on the port have not closed the bind is tried again for up
// to `patience`. -1 when the port is not to be had.
int ListenOnLoopbackPort(int port, std::chrono::milliseconds patience);

// How long a server started again waits for its port: the connections of the
// one before are gone once the client has reset them (in milliseconds, longer
// on a loaded machine), while one the client closed in order waits out its
// close and holds the port for a minute.
inline constexpr std::chrono::milliseconds kRestartPatience{10000};

// A libmodbus TCP server on loopback: a thread that accepts one client at a
// time and answers its requests from its own map. On `port` when given (a
// server started again where an earlier one ran), else on a free port.
class ModbusTcpServer {
 public:
  explicit ModbusTcpServer(int port = 0);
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
