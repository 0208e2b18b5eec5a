/*
 * Keeps an error number for each thread and turns such numbers into text, so a failure noted on
 * one thread does not disturb another's.
 */
#include "platform/sys/lasterror.h"

#include <cstdio>
#include <cstring>

namespace {
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

std::string hmi::sys::SystemErrorText(DWORD error) {
  if (error == 0) return {};
  char buf[256];
  // GNU strerror_r may return a static text instead of filling buf.
  return strerror_r(int(error), buf, sizeof buf);
}

std::string hmi::sys::PortErrorText(DWORD error, const char* step) {
  char buffer[1024];
  // A report longer than 1023 characters is cut, yet still ends with a null.
  std::snprintf(buffer, sizeof buffer, "Error %d: %s.\n\r%s\r\n", int(error), step ? step : "",
                SystemErrorText(error).c_str());
  return buffer;
}
