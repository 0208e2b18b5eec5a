// Line reading shared by the text readers. `next` yields the next byte, with
// a "\r\n" line end already folded into '\n', or -1 at the end of the input.
#pragma once

#include <string>
#include <utility>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

namespace hmi {

// Up to nMax - 1 bytes, stopping after '\n'; nullptr when the input had ended.
template <class NextByte>
LPTSTR ReadLine(NextByte&& next, LPTSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) return nullptr;
  UINT n = 0;
  while (n + 1 < nMax) {
    int c = next();
    if (c < 0) break;
    lpsz[n++] = char(c);
    if (c == '\n') break;
  }
  lpsz[n] = '\0';
  return n ? lpsz : nullptr;
}

// The next line without its end; FALSE when the input had ended.
template <class NextByte>
BOOL ReadLine(NextByte&& next, CString& rString) {
  std::string line;
  bool any = false;
  for (int c; (c = next()) >= 0;) {
    any = true;
    if (c == '\n') break;
    line += char(c);
  }
  rString = CString(std::move(line));
  return any;
}

}  // namespace hmi
