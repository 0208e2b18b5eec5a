// The communication log ring and its monitor lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/shell/commlog.h"

using hmi::shell::CommLogAdd;
using hmi::shell::CommLogEntry;
using hmi::shell::CommLogFlush;
using hmi::shell::CommLogLine;
using hmi::shell::CommLogReset;
using hmi::shell::GetCommLogState;
using hmi::shell::kCommLogSize;

namespace {

// Only the three values that select the line's form vary; the rest is fixed so that the tests can
// look for it, such as 37 for the elapsed time.
PlcRequest Request(BYTE deviceType, BYTE kind, BYTE access) {
  PlcRequest r;
  r.nWindow = 12;
  r.bDeviceType = deviceType;
  r.bKind = kind;
  r.bAccess = access;
  r.nAddress = 100;
  r.nCount = 2;
  r.dwElapsed = 37;
  return r;
}

}  // namespace

// The ring is shared by the whole program, so the test resets it before and after. One entry too
// many is offered: it is counted as overflow, gets no sequence number and overwrites nothing.
TEST(CommLog, FullRingDropsAndCountsNewEntries) {
  CommLogReset();
  for (int i = 0; i < kCommLogSize + 1; ++i) CommLogAdd(0, 1, Request(210, 0, 1));
  EXPECT_EQ(GetCommLogState().nCount, kCommLogSize);
  EXPECT_EQ(GetCommLogState().dwOverflow, 1u);
  EXPECT_EQ(GetCommLogState().dwSequence, DWORD(kCommLogSize));
  // Type 210 has no address type: a flush drops the oldest and ends.
  CommLogFlush(nullptr, nullptr);
  EXPECT_EQ(GetCommLogState().nCount, kCommLogSize - 1);
  EXPECT_EQ(GetCommLogState().nHead, 1);
  CommLogReset();
  EXPECT_EQ(GetCommLogState().nCount, 0);
}

// Kind 0 gives R; kind 1 gives W with access 1 and S with access 2. The entry's first value marks
// failure when it is 1, the second is the number padded to 7 places.
TEST(CommLog, LinesByKindAccessAndFailure) {
  CommLogEntry read{0, 5, 12, Request(210, 0, 1)};
  const std::string line = CommLogLine(read);
  EXPECT_EQ(line.rfind("R(      5) WIN-", 0), 0u) << line;
  EXPECT_NE(line.find("  0037ms "), std::string::npos) << line;
  EXPECT_NE(line.find("[T:210]"), std::string::npos) << line;
  CommLogEntry write{1, 6, 12, Request(210, 1, 1)};
  const std::string failed = CommLogLine(write);
  EXPECT_EQ(failed[0], 'W');
  // The failure mark is 9 characters long and must close the line.
  EXPECT_EQ(failed.substr(failed.size() - 9), " - fail -");
  CommLogEntry set{0, 7, 12, Request(210, 1, 2)};
  EXPECT_EQ(CommLogLine(set)[0], 'S');
}
