// The transfer program's serial line: one COM port opened through the
// platform layer, set to "rate,e,8,1" once open, written frame by frame and
// read for whatever has arrived. The receive buffer is emptied at the open.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/base/types.h"
#include "platform/sys/serialport.h"

namespace hmi::transfer {

class TransferPort {
 public:
  // False when the port does not open or refuses the line settings.
  bool Open(int comNumber, int baudRate);
  bool IsOpen() const { return m_port != nullptr; }
  void Close();
  // False when the port is closed or the write fails.
  bool Send(std::span<const BYTE> bytes);
  // The bytes that have arrived, waiting up to ms for the first one.
  std::vector<BYTE> Receive(DWORD ms);

 private:
  std::unique_ptr<sys::SerialPort> m_port;
};

}  // namespace hmi::transfer
