/*
 * Turns finished PLC requests into text lines in two steps. The link core's hook copies a request
 * into a fixed ring, with no formatting, and CommLogFlush later takes the entries out oldest first
 * and hands their lines to a sink. Ring, head, count and numbering are shared state guarded by the
 * kernel lock, which CommLogAdd expects to be held already.
 */
#include "emulator/shell/commlog.h"

#include <cstdio>
#include <mutex>

#include "emulator/comm/linkhooks.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/screenmanager.h"

namespace hmi::shell {

namespace {

CommLogEntry s_ring[kCommLogSize];
CommLogState s_state;

void LinkLogAdd(INT status, const PlcRequest& request) { CommLogAdd(status, request.nWindow, request); }

}  // namespace

void CommLogAdd(INT failed, INT window, const PlcRequest& request) {
  if (s_state.nCount >= kCommLogSize) {
    // A dropped entry takes no sequence number, so the loss shows only in dwOverflow.
    ++s_state.dwOverflow;
    return;
  }
  // The free slot follows the newest entry and wraps: with head 998 and count 5 it is 1003 % 1000
  // = 3.
  CommLogEntry& e = s_ring[(s_state.nHead + s_state.nCount) % kCommLogSize];
  e.nFailed = failed;
  e.dwSequence = s_state.dwSequence;
  e.nWindow = window;
  e.stRequest = request;
  ++s_state.nCount;
  ++s_state.dwSequence;
}

void CommLogReset() { s_state = CommLogState{}; }

const CommLogState& GetCommLogState() { return s_state; }

std::string CommLogLine(const CommLogEntry& entry) {
  const PlcRequest& r = entry.stRequest;
  const std::string address =
      FormatPlcAddress(1, r.nCount, FindAddressType(r.bDeviceType), r.nAddress, r.nCount, r.wStation);
  const char letter = !(r.bKind & 1) ? 'R' : r.bAccess == 2 ? 'S' : 'W';
  char line[256];
  if (r.bDeviceType < 200) {
    const char* name = DeviceTypeName(r.bDeviceType);
    std::snprintf(line, sizeof line, "%c(%7u) WIN-%03d  %04ums %s [%s]", letter, entry.dwSequence,
                  DisplayWindowNumber(r.nWindow), r.dwElapsed, address.c_str(), name ? name : "");
  } else {
    std::snprintf(line, sizeof line, "%c(%7u) WIN-%03d  %04ums %s [T:%d]", letter, entry.dwSequence,
                  DisplayWindowNumber(r.nWindow), r.dwElapsed, address.c_str(), INT(r.bDeviceType));
  }
  std::string text = line;
  if (entry.nFailed) text += " - fail -";
  return text;
}

void CommLogFlush(const std::function<bool()>& capture, const CommLogSink& sink) {
  for (;;) {
    CommLogEntry entry;
    {
      std::lock_guard lock(KernelLock());
      if (s_state.nCount <= 0) return;
      entry = s_ring[s_state.nHead];
      s_state.nHead = (s_state.nHead + 1) % kCommLogSize;
      --s_state.nCount;
    }
    if (!FindAddressType(entry.stRequest.bDeviceType)) return;
    // The entry has already left the ring, so the log keeps emptying while no monitor captures,
    // and old lines do not turn up later.
    if (!capture || !capture() || !sink) continue;
    sink(CommLogLine(entry), entry.stRequest.nMonitorItem);
  }
}

void InstallCommLog() { g_stLinkHooks.pfnCommLogAdd = LinkLogAdd; }

}  // namespace hmi::shell
