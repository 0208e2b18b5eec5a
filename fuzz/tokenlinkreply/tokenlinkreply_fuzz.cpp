// The reply reader of the token-link command module (type 17) over arbitrary
// bytes: the first five bytes choose the request, the rest goes to the
// receive dispatcher in chunks; the comm messages and timers it asks for come
// back to its notify routine after every chunk, so resends run too.
#include "fuzz/notifyfuzz.h"
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(17);
  notifyfuzz::KeepTimers();
  SetSystemParameterByte(hmi::sysparam::kRetryCount, data[4] & 7);
  static const BYTE kTypes[] = {1, 2, 3, 7, 9, 10, 11, 13, 19, 20, 80, 81, 82, 100, 101, 12};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  // Each chunk goes to the receive dispatcher, then the messages and timers
  // it asked for are handed back (Feed re-arms a finished request).
  for (size_t at = 5; at < size;) {
    const size_t n = std::min<size_t>(size_t(data[at] % 40) + 2, size - at);
    protocolfuzz::Feed(data, at + n, at, data, kTypes, sizeof kTypes);
    notifyfuzz::Deliver();
    at += n;
  }
  return 0;
}
