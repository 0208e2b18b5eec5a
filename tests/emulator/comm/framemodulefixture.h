// Tests of the served-memory, ESC-header, line-text and DA/DB modules: the
// module fixture with the project's PLC type set and its init run, raw bytes
// as strings, and one exchange with a scripted PLC through the real port.
#pragma once

#include <atomic>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/support/scriptedpeer.h"

class FrameModuleTest : public ModuleTest {
 protected:
  // The project's parameters for the PLC type. A port opened after them has
  // them from its start, as in the program: its threads read them as they start.
  void UseParameters(BYTE type, std::map<DWORD, BYTE> more = {}) {
    std::map<DWORD, BYTE> p = {{hmi::sysparam::kPlcType, type}, {hmi::sysparam::kPlcStation, 1},
                               {hmi::sysparam::kReplyTimeout, 10}, {hmi::sysparam::kRetryCount, 3}};
    p.insert(more.begin(), more.end());
    Parameters(p);
  }
  void Start(BYTE type, std::map<DWORD, BYTE> more = {}) {
    UseParameters(type, more);
    ObjectMessageInit();
    DriverCommInit();
  }
  // Ends a failed exchange as the retry timer does, without sending again.
  void ClearRetry() {
    g_stLinkState.bRetryPending = 0;
    SetLinkState(LINK_IDLE);
    raised.clear();
  }

  // Notes the retry timer's start, so that a test can wait for it through
  // the port's record (the scan after each hand-over wakes the wait).
  void WatchRetries() {
    s_retried = false;
    g_stKernelServices.pfnTimerStartMs = [](INT owner, INT, INT, INT, LPARAM) {
      if (owner == kRetryTimerOwner) s_retried = true;
    };
  }
  bool WaitForRetry() { return record.WaitUntil([](PortRecord&) { return s_retried.load(); }); }
  static inline std::atomic<bool> s_retried{false};

  // One request through the port (opened after UseParameters) against a PLC
  // that answers each step, the module set up afresh; the read destination
  // receives `out`.
  void Converse(PlcRequest r, const PlcScript& steps, std::vector<WORD>* out = nullptr) {
    if (out) r.pData = reinterpret_cast<BYTE*>(out->data());
    ScriptedExchange(steps, r, [] {
      ObjectMessageInit();
      DriverCommInit();
    });
  }
};
