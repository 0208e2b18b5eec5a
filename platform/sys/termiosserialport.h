// The serial port of a terminal device through termios.
#pragma once

#include <memory>
#include <string>

#include "platform/sys/serialport.h"

namespace hmi::sys {

// Opens device exclusively, raw, at 9600,n,8,1; nullptr with the last error set.
std::unique_ptr<SerialPort> OpenTermiosSerialPort(const std::string& device);

}  // namespace hmi::sys
