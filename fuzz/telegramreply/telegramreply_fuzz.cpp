// The telegram collector and the reply handlers of the handshaked block
// modules (PLC types 16, 29 and 60, chosen by the fifth byte) over arbitrary
// bytes: user requests through the byte receiver, the connection telegrams
// over the raw bytes, the comm messages and the ends of their pauses handed
// back to the notify routine after every step, among the link's time-outs,
// retries and re-attaches (protocolfuzz::Step).
#include "fuzz/protocolfuzz.h"

namespace {

void Notify() {
  while (GetPriorityQueueCount() > 0) {
    const ObjectMessage m = PopObjectMessage();
    DriverNotify(m.nWindow, 0, 0);
    // The pause of a connection telegram ends at once.
    if (m.nWindow == 10201 || m.nWindow == 10202) DriverNotify(m.nWindow - 200, 0, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  static const INT kPlcTypes[] = {16, 29, 60};
  protocolfuzz::Begin(kPlcTypes[data[4] % (sizeof kPlcTypes / sizeof kPlcTypes[0])]);
  static const BYTE kTypes[] = {1, 2, 3, 11, 201, 202, 4, 30, 100, 119, 8, 20, 62, 72, 93, 109, 118};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  Notify();
  size_t at = 5;
  while (at < size) {
    at = protocolfuzz::Step(data, size, at, [](const uint8_t* bytes, size_t n) {
      for (size_t i = 0; i < n; ++i) ReceivePlcReply(bytes + i, 1);
    });
    Notify();
    if (protocolfuzz::LinkFree()) {
      protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
      Notify();
    }
  }
  return 0;
}
