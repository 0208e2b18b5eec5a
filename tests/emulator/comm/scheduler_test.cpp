#include "emulator/comm/plcscheduler.h"

#include <algorithm>
#include <vector>
#include "emulator/comm/requestsupervision.h"
#include "tests/emulator/comm/linkfixture.h"

namespace {


class SchedulerTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    Parameters({{17, 1}, {82, 0}});
    // Replies here are the link going idle, not frames: nothing is counted owed.
    g_stLinkHooks.pfnFramesCounted = [] { return false; };
  }
  // Window 0 reads `ranges` separate one-word blocks.
  void PollRanges(INT ranges) {
    for (INT i = 0; i < ranges; ++i) AddObject(0, 7, 8, kPlcWords, DWORD(i * 100), 1);
    RegisterWindowReads(0, POOL_BASE_WINDOW);
  }
  static PlcRequest Command(INT address) {
    PlcRequest r = Write(kPlcWords, address, 1);
    return r;
  }
  std::vector<INT> SentAddresses() const {
    std::vector<INT> addresses;
    for (const PlcRequest& r : sent) addresses.push_back(r.nAddress);
    return addresses;
  }
};

TEST_F(SchedulerTest, TopsUpAtMostThreeReadsWhileFewerThanFourWait) {
  PollRanges(8);
  SetLinkState(LINK_READ);   // busy: nothing is taken
  const struct {
    INT before, after;
  } passes[] = {{0, 3}, {3, 4}, {4, 4}};
  for (const auto& p : passes) {
    EXPECT_EQ(PlcRequestQueueCount(), p.before);
    PlcRequestScheduler(0);
    EXPECT_EQ(PlcRequestQueueCount(), p.after);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(SchedulerTest, BusyMessageRingStopsPolling) {
  PollRanges(2);
  SetLinkState(LINK_READ);
  for (INT i = 0; i < kBusyMessageCount; ++i) PostObjectEvent(3, 0, 1, 0);
  PlcRequestScheduler(0);
  EXPECT_EQ(PlcRequestQueueCount(), 0);
  PopObjectMessage();
  PlcRequestScheduler(0);
  EXPECT_EQ(PlcRequestQueueCount(), 3);   // the turn order comes round to the first range again
}

TEST_F(SchedulerTest, CommandsBeforePollReadsOnePerIdleLink) {
  PollRanges(2);
  PlcCommandQueuePut(Command(900), 2, 0);
  PlcCommandQueuePut(Command(901), 2, 0);
  for (int pass = 0; pass < 4; ++pass) {
    PlcRequestScheduler(0);
    SetLinkState(LINK_IDLE);   // the reply came
  }
  EXPECT_EQ(SentAddresses(), (std::vector<INT>{900, 901, 0, 100}));
  EXPECT_EQ(sent[0].dwSendTick, host.clock.TickCount());
}

TEST_F(SchedulerTest, NothingIsSentWhilePausedHaltedBusyOrClosing) {
  PlcCommandQueuePut(Command(900), 2, 0);
  CommPauseStart();
  PlcRequestScheduler(0);
  CommPauseReset();
  KernelHalted = 1;
  PlcRequestScheduler(0);
  KernelHalted = 0;
  SetLinkState(LINK_WRITE);
  PlcRequestScheduler(0);
  SetLinkState(LINK_IDLE);
  g_stPlcQueues.bClosing = true;
  PlcRequestScheduler(0);
  EXPECT_TRUE(sent.empty());
  g_stPlcQueues.bClosing = false;
  PlcRequestScheduler(0);
  EXPECT_EQ(SentAddresses(), std::vector<INT>{900});
  EXPECT_FALSE(g_stPlcQueues.bSchedulerBusy);
}

// The close closes the queues for good; a run started after it in the same
// process (its kernel init) opens them again.
TEST_F(SchedulerTest, ARunStartedAfterAClosedOneSends) {
  PollRanges(1);
  g_stPlcQueues.bClosing = true;   // the close, as the document runs it
  PlcRequestQueueLock();
  PlcRequestQueuePurge();
  PlcCommandQueueReset();
  PlcRequestScheduler(0);
  EXPECT_TRUE(sent.empty());
  PlcRequestQueueReset();          // the next run's kernel init
  PlcCommandQueueReset();
  PlcCommandQueuePut(Command(900), 2, 0);
  PlcRequestScheduler(0);
  SetLinkState(LINK_IDLE);
  PlcRequestScheduler(0);
  EXPECT_EQ(SentAddresses(), (std::vector<INT>{900, 0}));
}

TEST_F(SchedulerTest, MinimumGapHoldsBackTheNextPass) {
  Parameters({{17, 1}, {214, 3}});   // 30 ms
  PlcCommandQueuePut(Command(1), 2, 0);
  PlcCommandQueuePut(Command(2), 2, 0);
  for (int ms = 0; ms < 30; ++ms) RequestGapTick();
  PlcRequestScheduler(0);
  SetLinkState(LINK_IDLE);
  for (int ms = 0; ms < 29; ++ms) {
    RequestGapTick();
    PlcRequestScheduler(0);
  }
  EXPECT_EQ(sent.size(), 1u);
  RequestGapTick();
  PlcRequestScheduler(0);
  EXPECT_EQ(SentAddresses(), (std::vector<INT>{1, 2}));
}

TEST_F(SchedulerTest, AlternationServesCommandsAndPollReadsInTurnAndIdlesQuietly) {
  PollRanges(1);
  g_stPlcQueues.bAlternate = true;
  PlcCommandQueuePut(Command(900), 2, 0);
  PlcCommandQueuePut(Command(901), 2, 0);
  for (int pass = 0; pass < 4; ++pass) {
    PlcRequestScheduler(0);
    SetLinkState(LINK_IDLE);
  }
  EXPECT_EQ(SentAddresses(), (std::vector<INT>{900, 0, 901, 0}));
  EXPECT_TRUE(raised.empty());

  // A poll read's turn with none waiting is an idle pass, then commands go on.
  windows.clear();
  PollListInit();
  PlcRequestQueueReset();
  g_stPlcQueues.bAlternate = true;
  PlcCommandQueuePut(Command(902), 2, 0);
  PlcCommandQueuePut(Command(903), 2, 0);
  sent.clear();
  for (int pass = 0; pass < 3; ++pass) {
    PlcRequestScheduler(0);
    SetLinkState(LINK_IDLE);
  }
  EXPECT_EQ(SentAddresses(), (std::vector<INT>{902, 903}));
  EXPECT_TRUE(raised.empty());
}

TEST_F(SchedulerTest, NetworkRequestTakesPrecedenceOutsideRoleZero) {
  static bool s_pending = true;
  s_pending = true;
  g_stLinkHooks.pfnIsNetworkRequestPending = []() -> BOOL { return s_pending; };
  g_stLinkHooks.pfnTakeNetworkRequest = [] {
    s_pending = false;
    PlcRequest r;
    r.bKind = 3;
    r.bTarget = 1;
    r.nAddress = 77;
    r.bSequence = 9;
    return r;
  };
  PlcCommandQueuePut(Command(900), 2, 0);
  Parameters({{17, 1}, {77, 1}});
  PlcRequestScheduler(0);
  EXPECT_EQ(SentAddresses(), std::vector<INT>{77});
  EXPECT_EQ(g_stLinkState.bNetSequence, 9);
}

// Two peers whose requests keep waiting, one PLC request a link tick: they
// take their turns in rounds, and the panel's own commands have one turn
// between two rounds once five ticks passed since their last, so a peer
// waits at most for the other and one own request, and the own are never
// held up for good.
TEST_F(SchedulerTest, PeersKeepingRequestsWaitingTakeRoundsAndTheOwnATurnEveryFiveTicks) {
  static INT s_taken;
  s_taken = 0;
  g_stLinkHooks.pfnIsNetworkRequestPending = []() -> BOOL { return TRUE; };
  g_stLinkHooks.pfnNetworkRequestsWaiting = []() -> INT { return 2; };
  g_stLinkHooks.pfnTakeNetworkRequest = [] {
    PlcRequest r;
    r.bKind = 2;
    r.bTarget = 1;
    r.nAddress = 71 + s_taken++ % 2;
    return r;
  };
  for (INT address = 900; address < 904; ++address) PlcCommandQueuePut(Command(address), 2, 0);
  Parameters({{17, 1}, {77, 1}});
  for (int pass = 0; pass < 12; ++pass) {
    PlcRequestScheduler(0);
    SetLinkState(LINK_IDLE);
    ++g_stLinkState.dwLinkTicks;
  }
  EXPECT_EQ(SentAddresses(), (std::vector<INT>{71, 72, 71, 72, 71, 72, 900, 71, 72, 71, 72, 901}));
}

// Peers that send their next request just after their answer (so the
// scheduler, run at the answer, does not see it yet), the panel's own
// commands always waiting, and a PLC that takes `ticks` link ticks a request:
// each peer's request is answered within (peers + 1) requests' time of
// reaching the server, and the own requests keep a turn, at a PLC quicker and
// slower than the own turn's five ticks alike.
class PeerRounds {
 public:
  explicit PeerRounds(INT peers) : arrival_(size_t(peers), g_stLinkState.dwLinkTicks), waiting_(size_t(peers), true) {
    s_rounds = this;
    for (INT peer = 0; peer < peers; ++peer) order_.push_back(peer);
    g_stLinkHooks.pfnIsNetworkRequestPending = []() -> BOOL { return s_rounds->Waiting() > 0; };
    g_stLinkHooks.pfnNetworkRequestsWaiting = []() -> INT { return s_rounds->Waiting(); };
    g_stLinkHooks.pfnTakeNetworkRequest = [] { return s_rounds->Take(); };
  }
  ~PeerRounds() { s_rounds = nullptr; }
  // Runs `requests` requests of `ticks` each; the longest wait of a peer's
  // request in ticks, and the own requests sent.
  std::pair<DWORD, INT> Run(INT requests, DWORD ticks, const std::vector<PlcRequest>& sent) {
    DWORD longest = 0;
    INT own = 0;
    INT answered = -1;
    for (INT i = 0; i < requests; ++i) {
      const size_t before = sent.size();
      PlcRequestScheduler(0);
      if (sent.size() == before) break;
      const INT peer = sent.back().nAddress - kFirstPeer;
      if (peer < 0 || peer >= INT(arrival_.size())) ++own;
      // The peer answered at this instant sends its next request now.
      if (answered >= 0) Arrive(answered);
      g_stLinkState.dwLinkTicks += ticks;
      SetLinkState(LINK_IDLE);
      answered = peer >= 0 && peer < INT(arrival_.size()) ? peer : -1;
      if (answered >= 0) longest = std::max(longest, g_stLinkState.dwLinkTicks - arrival_[size_t(answered)]);
    }
    // A request still waiting has waited this long.
    for (size_t peer = 0; peer < waiting_.size(); ++peer)
      if (waiting_[peer]) longest = std::max(longest, g_stLinkState.dwLinkTicks - arrival_[peer]);
    return {longest, own};
  }
  static constexpr INT kFirstPeer = 71;

 private:
  INT Waiting() const { return INT(std::count(waiting_.begin(), waiting_.end(), true)); }
  void Arrive(INT peer) {
    waiting_[size_t(peer)] = true;
    arrival_[size_t(peer)] = g_stLinkState.dwLinkTicks;
    order_.push_back(peer);
  }
  PlcRequest Take() {
    // Called only while one waits.
    const INT peer = order_.front();
    order_.erase(order_.begin());
    waiting_[size_t(peer)] = false;
    PlcRequest r;
    r.bKind = 3;
    r.bTarget = 1;
    r.nAddress = kFirstPeer + peer;
    return r;
  }
  static inline PeerRounds* s_rounds = nullptr;
  std::vector<DWORD> arrival_;
  std::vector<bool> waiting_;
  std::vector<INT> order_;
};

TEST_F(SchedulerTest, APeersRequestIsAnsweredWithinOneRequestMoreThanThePeersWhateverThePlcTime) {
  Parameters({{17, 1}, {77, 1}});
  for (const INT peers : {1, 2, 3}) {
    for (const DWORD ticks : {1u, 3u, 4u, 5u, 7u}) {
      PlcCommandQueueReset();
      PlcRequestQueueReset();
      sent.clear();
      g_stLinkState.dwLinkTicks = 1000;
      for (INT address = 900; address < 960; ++address) PlcCommandQueuePut(Command(address), 2, 0);
      PeerRounds rounds(peers);
      const auto [longest, own] = rounds.Run(60, ticks, sent);
      EXPECT_LE(longest, DWORD(peers + 1) * ticks) << peers << " peers, " << ticks << " ticks";
      // An own turn at least every 5 ticks plus one round.
      EXPECT_GE(own, 60 / (peers + std::max<INT>(1, 5 / INT(ticks)) + 1)) << peers << " peers, " << ticks << " ticks";
    }
  }
}

TEST_F(SchedulerTest, ATakenRecordThatIsNoPlcRequestIsReported) {
  PlcRequest internal;
  internal.bTarget = 0;
  internal.nWindow = 0;
  internal.wStation = 1;
  internal.nAddress = 5;
  internal.bDeviceType = kPlcWords;
  g_stPlcQueues.poll.PushBack(internal);
  PlcRequestScheduler(0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10004, 10101}}));
}

}  // namespace
