#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/imageloader.h"
#include "emulator/kernel/imagetables.h"
#include "platform/test/test_env.h"
#include "tests/emulator/comm/linkfixture.h"
#include "tests/support/objectfilebuilder.h"

namespace {


class SupervisionTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    Parameters({{17, 1}, {34, 10}, {35, 3}});
  }
  // Makes a read of `station` current and "sends" it.
  void InFlight(WORD station = 1, INT window = 0) {
    PlcRequest r;
    r.nWindow = window;
    r.bTarget = 1;
    r.bAccess = 1;
    r.bDeviceType = kPlcWords;
    r.wStation = station;
    r.nCount = 1;
    r.nWindowPatternId = windows[window].nPatternId;
    SetCurrentRequest(r);
    SendCurrentRequest();
    SetLinkState(LINK_READ);
  }
  // A one-word read of station 1 from no window, as a command.
  static PlcRequest Command() {
    PlcRequest r;
    r.nWindow = -1;
    r.bTarget = 1;
    r.bDeviceType = kPlcWords;
    r.wStation = 1;
    r.nCount = 1;
    return r;
  }
  // 100 ms ticks until one reports a time-out; the count of ticks it took.
  int TicksToTimeout() {
    for (int ticks = 1; ticks <= 2000; ++ticks)
      if (PlcReplyTimeoutTick()) return ticks;
    return -1;
  }
};

// Each resend goes once the line has been quiet for the time-out after it.
TEST_F(SupervisionTest, TimeoutTenRetryThree) {
  InFlight();
  sent.clear();
  std::vector<std::array<int, 5>> steps;   // {ticks, resends, attaches, 10000 raised, ticks of quiet}
  for (int timeout = 0; timeout < 4; ++timeout) {
    const int ticks = TicksToTimeout();
    const int noResponse = int(std::count(raised.begin(), raised.end(), std::pair<INT, INT>{10000, 0}));
    const size_t resends = sent.size();
    steps.push_back({ticks, int(resends), attaches, noResponse, TicksOfQuiet()});
  }
  EXPECT_EQ(steps, (std::vector<std::array<int, 5>>{
                       {11, 0, 0, 0, 11}, {11, 1, 0, 0, 11}, {11, 2, 0, 1, 11}, {11, 3, 1, 1, 11}}));
  EXPECT_EQ(sent.size(), 3u);   // the re-attach sends nothing of its own here
  EXPECT_EQ(localDwords[9032], 4u);
  EXPECT_EQ(logged, (std::vector<INT>{1, 1, 1}));
  EXPECT_EQ(g_stLinkState.nRetryCounter, 0);
}

// The compiler leaves the retry count 0: a PLC that stops answering is still
// reported, at every time-out, before the link is attached again.
TEST_F(SupervisionTest, WithoutARetryCountEachTimeoutWarnsBeforeTheReattach) {
  Parameters({{17, 1}, {34, 10}, {35, 0}});
  InFlight();
  sent.clear();
  std::vector<std::array<int, 3>> steps;   // {ticks, attaches, 10000 raised}
  for (int timeout = 0; timeout < 2; ++timeout) {
    const int ticks = TicksToTimeout();
    steps.push_back({ticks, attaches, int(std::count(raised.begin(), raised.end(), std::pair<INT, INT>{10000, 0}))});
    TicksOfQuiet();
  }
  EXPECT_EQ(steps, (std::vector<std::array<int, 3>>{{11, 1, 1}, {11, 2, 2}}));
  EXPECT_TRUE(sent.empty());
}

TEST_F(SupervisionTest, IdleLinkCountsNoTimeout) {
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(PlcReplyTimeoutTick());
  EXPECT_EQ(g_stLinkState.dwTimeoutTotal, 0u);
  EXPECT_TRUE(g_stLinkState.bRefreshDue);
}

TEST_F(SupervisionTest, CycleDividerSpacesTheInternalRefresh) {
  SetLinkCycleDivider(3);
  std::vector<int> due;
  for (int tick = 1; tick <= 6; ++tick) {
    g_stLinkState.bRefreshDue = 0;
    PlcReplyTimeoutTick();
    if (g_stLinkState.bRefreshDue) due.push_back(tick);
  }
  EXPECT_EQ(due, (std::vector<int>{3, 6}));
}

TEST_F(SupervisionTest, AuxiliaryLinkUsesItsOwnTimeout) {
  Parameters({{17, 1}, {34, 10}, {35, 3}, {320, 2}});
  PlcRequest r;
  r.bTarget = 1;
  r.wLink = 1;
  SetCurrentRequest(r);
  SetLinkState(LINK_READ);
  EXPECT_EQ(TicksToTimeout(), 3);
}

// A project's auxiliary time-out of 13 is 130 ticks once the image with its
// driver code is loaded, not a value wrapped negative that times out at once.
TEST_F(SupervisionTest, AuxiliaryTimeoutOfALoadedImage) {
  for (const BYTE stored : {BYTE(13), BYTE(100)}) {
    ObjectFileBuilder b;
    b.SetParam8(320, stored);
    b.AddDriverCode(3, {1}, {2});
    host.projectFileName = hmi::test::MakeTempDir("auxtimeout") + "/flash.rom";
    ASSERT_TRUE(WriteBytes(host.projectFileName, b.Plain()));
    PoolInit(6, 1);
    ASSERT_TRUE(LoadProjectFile() && ParseImageContents());
    g_stLinkState.bQuietWait = 0;
    PlcRequest r;
    r.bTarget = 1;
    r.wLink = 1;
    SetCurrentRequest(r);
    SetLinkState(LINK_READ);
    EXPECT_EQ(TicksToTimeout(), stored * 10 + 1) << int(stored);
    ResourceTablesReset();
  }
}

TEST_F(SupervisionTest, MultiStationSwitchesAFailingStationOff) {
  Parameters({{17, 1}, {34, 10}, {35, 9}, {205, 1}});
  localBits[(9100 + 4) / 16] = 0xFFFF;
  openList = {3};
  InFlight(4, 3);
  PlcRequest write = CurrentRequest();
  write.bKind = 1;
  SetCurrentRequest(write);
  sent.clear();
  for (int i = 0; i < 3; ++i) {
    TicksToTimeout();
    TicksOfQuiet();
  }
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_EQ(g_stLinkState.abStationFailures[CurrentRequest().wStation], 3);
  TicksToTimeout();
  EXPECT_EQ(sent.size(), 3u);   // no resend
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  // The next request waits for the line to fall quiet as well.
  EXPECT_EQ(g_stLinkState.bQuietWait, 1);
  const PlcRequest next = Command();
  PlcCommandQueuePut(next, 0, 0);
  PlcRequestScheduler(1);
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_EQ(TicksOfQuiet(), 11);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent.back().wStation, 1);
  EXPECT_EQ(g_abStationEnabled[4], 0);
  EXPECT_EQ(localBits[(9100 + 4) / 16], WORD(0xFFFF & ~(1u << ((9100 + 4) % 16))));
  EXPECT_EQ(g_stLinkState.nRetryCounter, 0);
  // The write that was given up ends: its window waits for it no longer.
  EXPECT_EQ(requestsDown, std::vector<INT>{3});
  EXPECT_EQ(logged.back(), 1);
}

// Bytes that come while the line must fall quiet after a time-out (a late or
// broken answer) are dropped and answer nothing: a station that sends only
// such bytes is switched off after as many time-outs as a silent one.
TEST_F(SupervisionTest, BytesDroppedInTheQuietWaitAreNoAnswerOfTheStation) {
  Parameters({{17, 1}, {34, 10}, {35, 9}, {205, 1}});
  openList = {3};
  const BYTE late[] = {0x04, 0x03, 0x02, 0x12, 0x34};
  std::vector<int> timeoutsToOff;
  for (const bool bytesInTheWait : {false, true}) {
    LinkStateReset();
    localBits[(9100 + 4) / 16] = 0xFFFF;
    InFlight(4, 3);
    int timeouts = 0;
    while (g_abStationEnabled[4] && timeouts < 20) {
      ASSERT_GT(TicksToTimeout(), 0);
      ++timeouts;
      for (int tick = 0; tick < 3 && g_stLinkState.bQuietWait; ++tick) PlcReplyTimeoutTick();
      if (bytesInTheWait) EXPECT_EQ(ReceivePlcReply(late, sizeof late), 0);
      TicksOfQuiet();
    }
    timeoutsToOff.push_back(timeouts);
  }
  ASSERT_LT(timeoutsToOff[0], 20);
  EXPECT_EQ(timeoutsToOff[1], timeoutsToOff[0]);
}

// The station goes off at the time-out after its third in a row, whatever
// the retry count: the compiler leaves it 0, with which every time-out
// re-attaches.
TEST_F(SupervisionTest, MultiStationSwitchesOffAtTheFourthTimeOutWhateverTheRetryCount) {
  for (const BYTE retries : {0, 1, 3, 9}) {
    LinkStateReset();
    StationTableReset();
    Parameters({{17, 1}, {34, 10}, {35, retries}, {205, 1}});
    localBits[(9100 + 4) / 16] = 0xFFFF;
    InFlight(4);
    int timeouts = 0;
    while (g_abStationEnabled[4] == 1 && timeouts < 20) {
      TicksToTimeout();
      ++timeouts;
      TicksOfQuiet();
    }
    EXPECT_EQ(timeouts, 4) << "retry count " << int(retries);
    EXPECT_EQ(localBits[(9100 + 4) / 16] & (1u << ((9100 + 4) % 16)), 0u) << "retry count " << int(retries);
    EXPECT_EQ(GetLinkState(), LINK_IDLE) << "retry count " << int(retries);
  }
}

TEST_F(SupervisionTest, BadReplyRetriesOnceThroughTheTimer) {
  InFlight();
  g_stLinkState.nReceivedLength = 7;
  ScheduleRequestRetry();
  ScheduleRequestRetry();
  EXPECT_EQ(msTimers, (std::vector<std::array<INT, 3>>{{kRetryTimerOwner, 1, kRetryDelayMs}}));
  EXPECT_EQ(g_stLinkState.nReceivedLength, 0);
  PlcRequestFailed();   // the timer's code 20000
  EXPECT_EQ(g_stLinkState.bRetryPending, 0);
  EXPECT_EQ(sent.size(), 2u);
}

// A retry belongs to the try it was started for: once that has ended
// (answered, failed and sent again, dropped, timed out) its timer fails
// nothing, least of all the request sent next.
TEST_F(SupervisionTest, ARetryTimerEndsWithItsRequest) {
  struct Case {
    const char* what;
    void (*end)();
  };
  const Case cases[] = {
      {"answered", [] { CompleteCurrentRequest(); }},
      {"failed", [] { PlcRequestFailed(); }},
      {"dropped", [] { PlcRequestDropped(); }},
      {"timed out", [] { while (!PlcReplyTimeoutTick()) {} }},
  };
  for (const Case& c : cases) {
    InFlight();
    ScheduleRequestRetry();
    c.end();
    EXPECT_EQ(g_stLinkState.bRetryPending, 0) << c.what;
    TicksOfQuiet();
    InFlight(2);
    sent.clear();
    logged.clear();
    ExpireRetryTimer();
    EXPECT_TRUE(sent.empty()) << c.what << ": the request sent next went again";
    EXPECT_TRUE(logged.empty()) << c.what << ": the request sent next failed";
    EXPECT_EQ(GetLinkState(), LINK_READ) << c.what;
  }
}

// After a reply time-out nothing goes out, not even the resend, until the
// line has been quiet for a reply time-out counted from its last byte; bytes
// meanwhile are no reply. A line that never falls quiet holds the link four
// time-outs at the most.
TEST_F(SupervisionTest, AfterATimeoutTheResendWaitsForTheLineToFallQuiet) {
  Parameters({{17, 1}, {34, 3}, {35, 9}});
  InFlight();
  sent.clear();
  ASSERT_EQ(TicksToTimeout(), 4);
  EXPECT_TRUE(sent.empty()) << "sent again at the time-out";
  // The late reply two ticks on: the wait starts again from it.
  const BYTE late[] = {1, 3, 2, 0x12, 0x34};
  PlcReplyTimeoutTick();
  PlcReplyTimeoutTick();
  EXPECT_EQ(ReceivePlcReply(late, 5), 0);
  for (int tick = 0; tick < 3; ++tick) PlcReplyTimeoutTick();
  EXPECT_TRUE(sent.empty());
  PlcReplyTimeoutTick();
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(g_stLinkState.nReceivedLength, 0);
  // A byte every tick.
  sent.clear();
  ASSERT_EQ(TicksToTimeout(), 4);
  int ticks = 0;
  for (; sent.empty() && ticks < 100; ++ticks) {
    EXPECT_EQ(ReceivePlcReply(late, 1), 0);
    PlcReplyTimeoutTick();
  }
  EXPECT_EQ(ticks, kQuietWaitTimeouts * 4 + 1);
}

// A link whose module sends no checks (it cannot tell a check's answer from
// a request's), after a request sent again is answered (its first try timed
// out, or got a bad answer): the other try is owed still, and an answer taken
// for a frame it was not would show another register's value. The next
// request waits until that try is answered (the answer dropped), or, quiet,
// until it went longer ago than the latest a station may answer and a reply
// time-out (5.3 s at 300 ms). The request after it, owing nothing, lets the
// next go at once.
TEST_F(SupervisionTest, WithoutChecksTheRequestAfterOneSentAgainWaitsForTheOtherTry) {
  Parameters({{17, 1}, {34, 3}, {35, 9}});
  const PlcRequest next = Command();
  for (const bool timedOut : {true, false}) {
    for (const bool answered : {true, false}) {
      const std::string what = std::string(timedOut ? "after a time-out" : "after a bad answer") +
                               (answered ? ", the other try answered" : ", the other try lost");
      LinkStateReset();
      InFlight();
      if (timedOut) {
        ASSERT_EQ(TicksToTimeout(), 4) << what;
        TicksOfQuiet();
      } else {
        ScheduleRequestRetry();
        ExpireRetryTimer();
      }
      sent.clear();
      PlcCommandQueuePut(next, 0, 0);
      ReplyCompleted();           // the resend's answer, or the late first one,
      CompleteCurrentRequest();   // counted off the station's owed tries
      EXPECT_TRUE(sent.empty()) << what;
      if (answered) {
        ReplyCompleted();
        EXPECT_EQ(sent.size(), 1u) << what;
      } else {
        int ticks = 0;
        for (; sent.empty() && ticks < 200; ++ticks) PlcReplyTimeoutTick();
        EXPECT_GE(ticks, 50) << what;
        EXPECT_LE(ticks, 56) << what;
      }
      ASSERT_EQ(sent.size(), 1u) << what;
      // The request that went then owes nothing: its answer lets the next one go.
      SetLinkState(LINK_READ);
      PlcCommandQueuePut(next, 0, 0);
      ReplyCompleted();
      CompleteCurrentRequest();
      EXPECT_EQ(sent.size(), 2u) << what;
      EXPECT_EQ(g_stLinkState.bQuietWait, 0) << what;
      PlcRequestDropped();
    }
  }
}

// A retry that comes due during the communication pause sends nothing then;
// the request goes when the pause ends.
TEST_F(SupervisionTest, ARetryDueDuringThePauseGoesWhenItEnds) {
  InFlight();
  sent.clear();
  ScheduleRequestRetry();
  CommPauseStart();
  ExpireRetryTimer();
  EXPECT_TRUE(sent.empty());
  for (int ms = 0; ms < kCommPauseMs && CommPauseActive(); ++ms) {
    CommPauseTick();
    CommPauseUpdate();
    EXPECT_EQ(sent.size(), CommPauseActive() ? 0u : 1u);
  }
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(SupervisionTest, FailedForwardedRequestIsNotSentAgain) {
  PlcRequest r;
  r.bKind = 3;
  r.bTarget = 1;
  SetCurrentRequest(r);
  SetLinkState(LINK_WRITE);
  PlcRequestFailed();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(CurrentRequest().bKind, 1);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_EQ(logged, std::vector<INT>{1});
}

TEST_F(SupervisionTest, FailureReconnectsASocketLinkAndAbortsMacros) {
  static int s_reconnects, s_aborts;
  s_reconnects = s_aborts = 0;
  g_stLinkHooks.pfnReconnectSocket = [] { ++s_reconnects; };
  g_stKernelServices.pfnMacroAbortAll = [] { ++s_aborts; };
  const struct {
    BYTE network, port, role;
    int reconnects;
  } cases[] = {{1, 0, 2, 1}, {0, 4, 0, 1}, {0, 4, 2, 0}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    s_reconnects = 0;
    Parameters({{17, 1}, {232, c.network}, {11, c.port}, {77, c.role}});
    InFlight();
    PlcRequestFailed();
    EXPECT_EQ(s_reconnects, c.reconnects) << int(c.network) << int(c.port) << int(c.role);
  }
  EXPECT_EQ(s_aborts, 4);
}

TEST_F(SupervisionTest, SuccessCountsAndDropsStaleReplies) {
  AddObject(3, 6, 8, kPlcWords, 0, 0);
  openList = {3};
  windows[3].nPatternId = 5;
  const struct {
    INT pattern;
    bool open;
    BYTE kind;
    DWORD reads, writes;
  } cases[] = {{5, true, 0, 1, 0}, {4, true, 0, 1, 0}, {5, false, 0, 1, 0}, {5, true, 1, 1, 1}};
  for (const auto& c : cases) {
    openList = c.open ? std::vector<INT>{3} : std::vector<INT>{};
    InFlight(1, 3);
    PlcRequest r = CurrentRequest();
    r.nWindowPatternId = c.pattern;
    r.bKind = c.kind;
    SetCurrentRequest(r);
    PlcRequestSucceeded();
    EXPECT_EQ(localDwords[9024], c.reads);
    EXPECT_EQ(localDwords[9026], c.writes);
  }
  EXPECT_EQ(logged, (std::vector<INT>{0, 0, 0, 0}));   // stale replies are logged all the same
  EXPECT_EQ(requestsDown, std::vector<INT>{3});
}

TEST_F(SupervisionTest, ReadCopiesOnlyTheWordsTheReplyCarried) {
  WORD destination[4] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
  InFlight();
  PlcRequest r = CurrentRequest();
  r.pData = reinterpret_cast<BYTE*>(destination);
  r.nCount = 4;
  SetCurrentRequest(r);
  g_stLinkState.awReplyData[0] = 1;
  g_stLinkState.awReplyData[1] = 2;
  SetReplyWordCount(2);
  PlcRequestSucceeded();
  EXPECT_EQ(std::vector<WORD>(destination, destination + 4), (std::vector<WORD>{1, 2, 0xEEEE, 0xEEEE}));
}

TEST_F(SupervisionTest, ZeroTimeRepliesPauseTheLinkNowAndThen) {
  for (int i = 0; i < 31; ++i) {
    InFlight();
    PlcRequestSucceeded();
  }
  EXPECT_EQ(host.clock.SleptMilliseconds(), kZeroTimePauseMs);
  EXPECT_EQ(g_stLinkState.nZeroTimeSuccesses, 0);
}

TEST_F(SupervisionTest, PauseAfterRepeatedResponseErrors) {
  PlcCommandQueuePut(Write(kPlcWords, 900, 1), 2, 0);
  CommPauseStart();
  for (int ms = 1; ms < kCommPauseMs; ++ms) {
    CommPauseTick();
    CommPauseUpdate();
    PlcRequestScheduler(0);
    ASSERT_TRUE(sent.empty()) << ms;
  }
  CommPauseTick();
  CommPauseUpdate();
  EXPECT_FALSE(CommPauseActive());
  PlcRequestScheduler(0);
  EXPECT_EQ(sent.size(), 1u);
  for (int i = 0; i < 11; ++i) ResponseErrorCountInc();
  EXPECT_EQ(ResponseErrorCount(), 11u);
  ResponseErrorCountReset();
  EXPECT_EQ(ResponseErrorCount(), 0u);
}

TEST_F(SupervisionTest, PauseKeepsTheTimeoutFromRunningOut) {
  InFlight();
  CommPauseStart();
  for (int i = 0; i < 50; ++i) {
    CommPauseUpdate();
    EXPECT_FALSE(PlcReplyTimeoutTick());
  }
}

TEST_F(SupervisionTest, DetachDropsTheWindowOfTheRequestInFlight) {
  InFlight(1, 3);
  DetachRequestFromWindow(4);
  EXPECT_EQ(CurrentRequest().nWindow, 3);
  DetachRequestFromWindow(3);
  EXPECT_EQ(CurrentRequest().nWindow, -1);
}

TEST_F(SupervisionTest, ResetPresetsLimitsStationsAndFlags) {
  SetLinkCycleDivider(7);
  StationReenableFlags()[3] = 1;
  *DriverStartErrorAddress() = 1;
  g_abStationEnabled[9] = 0;
  PlcMaxReadWords()[9] = 4;
  LinkStateReset();
  EXPECT_EQ(LinkCycleDivider(), 1);
  EXPECT_EQ(StationReenableFlags()[3], 0);
  EXPECT_EQ(*DriverStartErrorAddress(), 0);
  EXPECT_EQ(g_abStationEnabled[9], 1);
  EXPECT_EQ(PlcMaxReadWords()[9], 32);
  EXPECT_EQ(PlcMaxWriteWords()[255], 32);
  EXPECT_EQ(GetLinkStateAddress(), &g_stLinkState.bState);
  EXPECT_EQ(GetPlcChannel(77), 1);
  SetLinkCycleDivider(0);
  EXPECT_EQ(LinkCycleDivider(), 1);
}

TEST_F(SupervisionTest, AuxiliaryRequestNodesAnswerAsFirstAddresses) {
  PollAddressNode nodes[2];
  nodes[0].nOwner = INT(0x80000003u);
  nodes[0].pNext = &nodes[1];
  nodes[1].nOwner = -1;
  PlcRequest r;
  r.nWindow = 3;
  r.nWindowPatternId = windows[3].nPatternId;
  r.wLink = 1;
  r.pFirstNode = nodes;
  r.nNodeCount = 2;
  SetCurrentRequest(r);   // window 3 has closed: its nodes are left alone
  EXPECT_EQ(nodes[0].nOwner, INT(0x80000003u));
  openList = {3};
  SetCurrentRequest(r);
  EXPECT_EQ(nodes[0].nOwner, 3);
  EXPECT_EQ(nodes[1].nOwner, -1);
  EXPECT_EQ(g_stLinkState.bAuxCurrent, 1);
}

}  // namespace
