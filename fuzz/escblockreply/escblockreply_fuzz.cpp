// The reply reader of the ESC-X block module (PLC type 3) over arbitrary
// bytes: reads, bit and word writes (the two-block write included) and the
// connect, with the comm messages it posts handed back to its notify.
#include "emulator/comm/plcqueues.h"
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(3);
  PlcCommandQueueReset();
  g_stLinkState.nProtocolStep = data[1] >> 6;
  static const BYTE kTypes[] = {1, 2, 3, 4, 5, 9, 10, 11, 100, 101, 102, 103, 201, 6};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  while (GetPriorityQueueCount() > 0) {
    const ObjectMessage m = PopObjectMessage();
    DriverNotify(m.nWindow, 0, 0);
  }
  return 0;
}
