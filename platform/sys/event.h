// Events: manual-reset (stay set until reset) and auto-reset (one satisfied
// wait resets them, so exactly one waiter is released per SetEvent).
#pragma once

#include "platform/sys/kernelobject.h"

// name must be nullptr: events are not shared between processes here.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting right now (a manual-reset event) or one of
// them (auto-reset), then leaves the event reset.
BOOL PulseEvent(HANDLE event);

namespace hmi::sys {

class Event : public KernelObject {
 public:
  explicit Event(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}
  bool IsSignaled() const override { return signaled_; }
  void Acquire() override {
    if (!manualReset_) signaled_ = false;
  }
  bool IsManualReset() const { return manualReset_; }
  // The caller holds the wait core's mutex.
  void Set(bool signaled) { signaled_ = signaled; }

 private:
  const bool manualReset_;
  bool signaled_;
};

}  // namespace hmi::sys
