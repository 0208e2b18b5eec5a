#include "platform/sys/lasterror.h"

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
