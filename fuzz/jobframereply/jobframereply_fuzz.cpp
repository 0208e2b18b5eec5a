// The reply reader of the variable-frame job module (type 19) over arbitrary
// bytes: the first five bytes choose the request (and whether its pauses run
// on timers), the rest goes to the receive dispatcher in chunks; the timers
// and comm messages it asks for come back to its notify routine after every
// chunk.
#include "fuzz/notifyfuzz.h"
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(19);
  notifyfuzz::KeepTimers();
  SetSystemParameterByte(83, data[4] & 1);
  SetSystemParameterByte(84, data[4] & 2);
  static const BYTE kTypes[] = {1, 2, 3, 4, 11, 5};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  notifyfuzz::Deliver();
  for (size_t at = 5; at < size;) {
    const size_t n = std::min<size_t>(size_t(data[at] % 40) + 2, size - at);
    protocolfuzz::Feed(data, at + n, at, data, kTypes, sizeof kTypes);
    notifyfuzz::Deliver();
    if (data[at] & 0x80) DriverNotify(10001, 0, 0);   // the job again, as it stands
    at += n;
  }
  return 0;
}
