// The Modbus RTU slave's request reader over arbitrary bytes: every byte is a
// received byte; a zero byte in the input also lets the line go quiet for
// 100 ms, so partial frames are abandoned.
#include "emulator/comm/protocols/protocolmodule.h"
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  protocolfuzz::Begin(54);
  size_t at = 0;
  while (at < size) {
    const size_t n = std::min<size_t>(data[at] % 64 + 1, size - at - 1);
    ++at;
    ReceivePlcReply(data + at, INT(n));
    if (n > 0 && data[at] == 0)
      for (int ms = 0; ms < 100; ++ms) ModbusSlaveTick();
    at += n;
  }
  return 0;
}
