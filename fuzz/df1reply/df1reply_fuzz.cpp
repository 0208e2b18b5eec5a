// The byte receivers and reply readers of the two DF1 masters (types 18 and
// 45, chosen by the first byte's top bit) over arbitrary bytes, with the
// comm messages they post handed back to their notify routine.
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin((data[0] & 0x80) ? 45 : 18);
  static const BYTE kTypes[] = {1, 2, 3, 7, 9, 10, 11, 13, 19, 20, 21, 80, 81, 82, 100, 101, 12};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  while (GetPriorityQueueCount() > 0) {
    const ObjectMessage m = PopObjectMessage();
    DriverNotify(m.nWindow, 0, 0);
  }
  return 0;
}
