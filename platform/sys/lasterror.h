// The calling thread's last error, as the Windows-style calls of this layer
// report it. Values are POSIX error numbers, so SystemErrorText describes them.
#pragma once

#include <cerrno>
#include <string>

#include "platform/base/types.h"

DWORD GetLastError();
void SetLastError(DWORD error);

namespace hmi::sys {

// The system's text for an error number ("" for 0).
std::string SystemErrorText(DWORD error);

// A serial port's error report: "Error %d: %s.\n\r%s\r\n" of the error
// number, the failing step and the system's text.
std::string PortErrorText(DWORD error, const char* step);

// Stores errno as the last error and returns result, for one-line failure paths.
template <typename T>
T FailWithErrno(T result) {
  SetLastError(DWORD(errno));
  return result;
}

// Stores error as the last error and returns result.
template <typename T>
T FailWith(DWORD error, T result) {
  SetLastError(error);
  return result;
}

}  // namespace hmi::sys
