// The communication log: every PLC request that ends leaves one entry in a
// fixed ring that the link core fills under the kernel lock, without waiting
// on a window. The refresh thread empties it into the PLC Monitor's block
// activity list as one line per request.
#pragma once

#include <functional>
#include <string>

#include "emulator/kernel/plcrequest.h"
#include "platform/base/types.h"

namespace hmi::shell {

inline constexpr INT kCommLogSize = 1000;

struct CommLogEntry {
  INT nFailed = 0;
  DWORD dwSequence = 0;
  INT nWindow = 0;
  PlcRequest stRequest;
};

struct CommLogState {
  INT nCount = 0;
  INT nHead = 0;
  DWORD dwOverflow = 0;
  DWORD dwSequence = 0;
};

// Called with the kernel lock held; takes no lock itself. A full ring drops
// the entry and counts it.
void CommLogAdd(INT failed, INT window, const PlcRequest& request);
// Removes one entry at a time under the kernel lock and formats it without
// the lock. Lines are produced only while `capture` says the monitor takes
// them; `sink` gets the line and the request's monitor item.
using CommLogSink = std::function<void(const std::string& line, INT monitorItem)>;
void CommLogFlush(const std::function<bool()>& capture, const CommLogSink& sink);
void CommLogReset();
const CommLogState& GetCommLogState();
// The monitor's line of an entry.
std::string CommLogLine(const CommLogEntry& entry);
// Routes the link core's log hook to CommLogAdd.
void InstallCommLog();

}  // namespace hmi::shell
