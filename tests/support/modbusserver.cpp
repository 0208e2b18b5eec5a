#include "tests/support/modbusserver.h"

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
    modbus_reply(ctx_, query, n, map_);
  }
}

}  // namespace hmi::test
