// The reply reader of the DLE STX frame module with the 0xFE header (PLC type
// 20) over arbitrary bytes in chunks: undoubling, the length from byte 1, the
// sum, the two frames of a bit read, and the resend of a reply without its
// marker through the comm message and the end of its pause.
#include "fuzz/protocolfuzz.h"

namespace {

void Notify() {
  while (GetPriorityQueueCount() > 0) {
    const ObjectMessage m = PopObjectMessage();
    DriverNotify(m.nWindow, 0, 0);
    // The pause ends at once.
    if (m.nWindow == 10000) DriverNotify(10001, 0, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(20);
  static const BYTE kTypes[] = {2, 3, 4, 9, 10, 11, 1};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  size_t at = 5;
  while (at < size) {
    const size_t n = std::min<size_t>(data[at] % 40 + 1, size - at - 1);
    ++at;
    ReceivePlcReply(data + at, INT(n));
    Notify();
    if (GetLinkState() == LINK_IDLE || g_stLinkState.bRetryPending) {
      g_stLinkState.bRetryPending = 0;
      SetLinkState(LINK_IDLE);
      protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
    }
    at += n;
  }
  return 0;
}
