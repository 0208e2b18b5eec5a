// A scripted slave on the link's own clock whose behaviour is drawn at random
// request by request (all tries of a request alike): prompt, late by a random
// time, silent, the first try late and the later ones answered right after it
// (two answers glued in one read) or 0.1-0.3 s after it, garbage, the first
// try's answer lost, the line dead for a while, and streaks of prompt answers;
// or played from a fixed script. Each station answers its tries in turn, never
// before its previous answer, on one station or three of a multi-drop line.
// The link is driven as the kernel drives it: a scan every 10 ms, the reply
// time-out tick every 100 ms, the bad answer's retry timer when due.
//
// Run with many seeds: RANDOM_SLAVE_SEEDS=1-500 (a range) or a single number
// beside the test command (e.g. `RANDOM_SLAVE_SEEDS=1-300 ./test_emulator_modbus
// --gtest_filter='*RandomSlave*'`); without it the tests run their few fixed
// seeds. RANDOM_SLAVE_TRACE=1 prints what the slave and the link did.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/kernel/plcconnection.h"

struct RandomSlaveLine {
  // The answer of a read request frame (the register and station it names).
  std::function<std::string(const std::string& frame)> answer;
  // The station a request frame is for (1-3).
  std::function<int(const std::string& frame)> station;
  // The frame as the trace shows it.
  std::function<std::string(const std::string& frame)> name;
  // The value a station's register holds.
  std::function<WORD(WORD station, INT address)> value;
  // A read of one register of a station.
  std::function<PlcRequest(WORD station, INT address)> read;
  // The link's own hand-over of received bytes.
  std::function<void(const std::string& bytes)> receive;
  // Fires the bad answer's retry timer.
  std::function<void()> expireRetry;
  int stations = 1;
  int replyTimeoutTicks = 3;
  // The operator switches a station the link switched off on again at once.
  bool reenable = true;
  // A fixed script in place of the random draws: the behaviour of the n-th
  // request (from 0) that came at `nowMs`: kind (see randomslave::Kind),
  // lateness and close gap in ms; kind -1: the line is dead until `lateMs`.
  std::function<void(int request, int nowMs, int* kind, int* lateMs, int* closeMs)> script;
};

// What a run saw.
struct RandomSlaveStats {
  int requests = 0;            // requests (not tries) the slave took
  int resentAfterAnswer = 0;   // tries of a request whose answer had already reached the link
  std::vector<int> completions;   // when reads completed (ms)
  std::vector<int> stationOff;    // when the link first switched each station off (-1: never)
};

// The seeds to run: RANDOM_SLAVE_SEEDS ("a-b" or "n"), else `fixed`.
inline std::vector<std::uint32_t> RandomSlaveSeeds(std::vector<std::uint32_t> fixed) {
  const char* env = std::getenv("RANDOM_SLAVE_SEEDS");
  if (!env || !*env) return fixed;
  const std::string text = env;
  const size_t dash = text.find('-');
  const std::uint32_t first = std::uint32_t(std::stoul(text.substr(0, dash)));
  const std::uint32_t last = dash == std::string::npos ? first : std::uint32_t(std::stoul(text.substr(dash + 1)));
  std::vector<std::uint32_t> seeds;
  for (std::uint32_t s = first; s <= last; ++s) seeds.push_back(s);
  return seeds;
}

namespace randomslave {

struct Station;
struct Due {
  int atMs;
  std::string bytes;
  int frameSentMs;   // when the frame it answers went out
  bool garbage;
  Station* station;
};

// What a station does with the tries of one request, drawn when its first try comes.
enum class Kind { kPrompt, kLate, kSilent, kTwoClose, kGarbage, kLostFirst };

struct Station {
  std::string frame;      // the request frame it last took
  Kind kind = Kind::kPrompt;
  int lateMs = 10;
  int closeMs = 0;        // kTwoClose: after its previous answer (0: glued)
  int tries = 0;          // tries of that request taken
  int lastAnswerMs = 0;   // it answers in turn
  int answeredAtMs = -1;  // an answer of that request reached the link
  int deadUntilMs = -1;   // the station alone is silent
};

struct Run {
  std::vector<Due> due;             // the answers on their way, in the order they come
  Station stations[4];
  int deadUntilMs = -1;             // the line is pulled
  int promptUntilMs = -1;           // a streak of prompt answers
  int nowMs = 0;
  std::mt19937 rng;
  const RandomSlaveLine* line = nullptr;
  int sends = 0;
  int promptSince = -1;             // the streak began (nothing owed before it)
  int lastSendMs = -1;
  RandomSlaveStats stats;
};

inline Run* g_run = nullptr;

inline int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g_run->rng); }

inline void DrawKind(Station& st) {
  Run& r = *g_run;
  st.kind = Kind::kPrompt;
  st.lateMs = 10;
  if (r.nowMs < r.promptUntilMs) return;
  const int pick = Draw(0, 99);
  if (pick < 3) {
    r.deadUntilMs = r.nowMs + Draw(500, 3000);
  } else if (pick < 6) {
    r.promptUntilMs = r.nowMs + Draw(3000, 8000);
    r.promptSince = -1;
  } else if (pick < 45) {
  } else if (pick < 60) {
    st.kind = Kind::kLate;
    st.lateMs = Draw(400, 2500);
  } else if (pick < 68) {
    st.kind = Kind::kSilent;
  } else if (pick < 84) {
    st.kind = Kind::kTwoClose;
    st.lateMs = Draw(400, 1500);
    st.closeMs = Draw(0, 1) ? 0 : Draw(100, 300);
  } else if (pick < 92) {
    st.kind = Kind::kGarbage;
  } else {
    st.kind = Kind::kLostFirst;
    st.lateMs = Draw(400, 1500);
  }
}

// The slave takes a frame the link sent.
inline void FrameCame(const std::string& frame) {
  Run& r = *g_run;
  ++r.sends;
  r.lastSendMs = r.nowMs;
  const bool trace = std::getenv("RANDOM_SLAVE_TRACE") != nullptr;
  Station& st = r.stations[r.line->station(frame) & 3];
  if (frame != st.frame) {
    st.frame = frame;
    st.tries = 0;
    st.answeredAtMs = -1;
    if (r.line->script) {
      int kind = 0;
      st.lateMs = 10;
      r.line->script(r.stats.requests, r.nowMs, &kind, &st.lateMs, &st.closeMs);
      if (kind < 0) {
        // The station is silent until the time it gave, prompt after.
        st.deadUntilMs = st.lateMs;
        kind = 0;
        st.lateMs = 10;
      }
      st.kind = Kind(kind);
    } else {
      DrawKind(st);
    }
    ++r.stats.requests;
  } else if (st.answeredAtMs >= 0) {
    ++r.stats.resentAfterAnswer;
    if (trace) std::printf("%6d resent after its answer came at %d\n", r.nowMs, st.answeredAtMs);
  }
  const int tryIndex = st.tries++;
  if (r.nowMs < r.promptUntilMs) {
    st.kind = Kind::kPrompt;
    st.lateMs = 10;
  }
  if (r.nowMs < r.deadUntilMs || r.nowMs < st.deadUntilMs) {
    if (trace) std::printf("%6d send %s (dead)\n", r.nowMs, r.line->name(frame).c_str());
    return;
  }
  int at = r.nowMs + st.lateMs;
  bool garbage = false;
  switch (st.kind) {
    case Kind::kSilent: at = -1; break;
    case Kind::kLostFirst: if (tryIndex == 0) at = -1; break;
    case Kind::kTwoClose: if (tryIndex > 0) at = st.lastAnswerMs + st.closeMs; break;
    case Kind::kGarbage: garbage = tryIndex == 0; at = r.nowMs + 10; break;
    default: break;
  }
  if (at < 0) {
    if (trace) std::printf("%6d send %s (not answered)\n", r.nowMs, r.line->name(frame).c_str());
    return;
  }
  // In turn, and not before it came.
  at = std::max({at, r.nowMs + 10, st.lastAnswerMs});
  st.lastAnswerMs = at;
  std::string bytes = r.line->answer(frame);
  if (garbage) for (char& c : bytes) c = char(Draw(0, 255));
  if (trace) std::printf("%6d send %s -> %s at %d\n", r.nowMs, r.line->name(frame).c_str(), garbage ? "garbage" : "answer", at);
  const auto place = std::upper_bound(r.due.begin(), r.due.end(), at, [](int t, const Due& d) { return t < d.atMs; });
  r.due.insert(place, {at, bytes, r.nowMs, garbage, &st});
}

}  // namespace randomslave

// Runs one seed for `runMs` of the link's time. Every read has a word of its
// own: no read may show another register's value; an answer in time for the
// request in flight, with nothing the slave owed before it, is taken; and in
// every streak of prompt answers the link is back at pace within `paceBackMs`
// of the streak's start.
inline RandomSlaveStats PlayRandomSlave(const RandomSlaveLine& line, std::uint32_t seed, int runMs, int paceBackMs) {
  using namespace randomslave;
  Run run;
  run.rng.seed(seed);
  run.line = &line;
  g_run = &run;
  const auto send = g_stLinkHooks.pfnSendPlcRequest;
  static void (*s_send)() = nullptr;
  s_send = send;
  g_stLinkHooks.pfnSendPlcRequest = [] {
    s_send();
    if (GetLinkState() == LINK_IDLE) return;
    FrameCame(std::string(reinterpret_cast<const char*>(g_stLinkState.abTransmitFrame),
                          size_t(g_stLinkState.nTransmitLength)));
  };
  struct Slot {
    WORD station;
    INT address;
    WORD word = 0xEEEE;
  };
  std::vector<Slot> slots;
  slots.reserve(size_t(runMs));   // no reallocation: the link holds pointers into it
  size_t next = 0;
  int done = 0;
  std::vector<int> completions;   // times reads completed
  std::vector<int> stationOff(size_t(line.stations) + 1, -1);   // when the link first switched each off
  auto queueRead = [&] {
    const WORD station = WORD(1 + next % size_t(line.stations));
    const INT address = INT((next / size_t(line.stations)) % 8);
    ++next;
    slots.push_back({station, address});
    PlcRequest r = line.read(station, address);
    r.pData = reinterpret_cast<BYTE*>(&slots.back().word);
    PlcCommandQueuePut(r, 0, 0);
  };
  std::vector<std::pair<int, int>> streaks;   // prompt streaks: start, end
  for (; run.nowMs < runMs; run.nowMs += 10) {
    // The operator switches a station the link gave up on back on.
    for (int st = 1; st <= line.stations && line.reenable; ++st) g_abStationEnabled[st] = 1;
    if (PlcCommandQueueCount() == 0 && slots.size() < slots.capacity()) queueRead();
    PlcRequestScheduler(1);
    if (g_stLinkState.bRetryPending) line.expireRetry();
    // Answers due by now: those due at the same moment come in one read.
    std::string read;
    bool inTimeAndAlone = false;
    const int lastSendMs = run.lastSendMs;
    while (!run.due.empty() && run.due.front().atMs <= run.nowMs) {
      const Due d = run.due.front();
      run.due.erase(run.due.begin());
      inTimeAndAlone = read.empty() && run.due.empty() && !d.garbage && d.frameSentMs == lastSendMs &&
                       d.atMs - d.frameSentMs <= 100 * line.replyTimeoutTicks;
      if (!d.garbage && d.station->answeredAtMs < 0 && d.bytes == line.answer(d.station->frame))
        d.station->answeredAtMs = run.nowMs;
      read += d.bytes;
    }
    if (run.nowMs < run.promptUntilMs && run.due.empty() && run.promptSince < 0) {
      run.promptSince = run.nowMs;
      streaks.push_back({run.nowMs, run.promptUntilMs});
    }
    if (!read.empty()) {
      // Nothing the link still counts owed before it.
      const bool inFlight = GetLinkState() != LINK_IDLE && !g_stLinkState.bQuietWait &&
                            !g_stLinkState.bRetryPending && g_stLinkState.nOwedEarlier == 0;
      const PlcRequest current = CurrentRequest();
      const int sendsBefore = run.sends;
      line.receive(read);
      if (std::getenv("RANDOM_SLAVE_TRACE"))
      {
        std::printf("%6d read %zu bytes, wait %d owed %d/%d:", run.nowMs, read.size(), g_stLinkState.bQuietWait,
                    g_stLinkState.nOwedEarlier, g_stLinkState.nOwedTries);
        for (int i = 0; i < g_stLinkState.nOwedTries; ++i)
          std::printf(" st%d@%u", g_stLinkState.astOwedTries[i].wStation, unsigned(g_stLinkState.astOwedTries[i].dwSent));
        std::printf("\n");
      }
      // An answer in time for the request in flight, the frame it answers the
      // link's last and nothing the slave owed before it: taken.
      if (inTimeAndAlone && inFlight && sendsBefore == run.sends) {
        const Slot* slot = nullptr;
        for (const Slot& s : slots)
          if (reinterpret_cast<const BYTE*>(&s.word) == current.pData) slot = &s;
        if (slot) {
          EXPECT_EQ(slot->word, line.value(slot->station, slot->address))
              << "seed " << seed << ": an answer in time was not taken at " << run.nowMs << " ms";
        }
      }
    }
    if (run.nowMs % 100 == 90) PlcReplyTimeoutTick();
    for (int st = 1; st <= line.stations; ++st)
      if (g_abStationEnabled[st] == 0 && stationOff[size_t(st)] < 0) stationOff[size_t(st)] = run.nowMs;
    const int finished = int(std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.word != 0xEEEE; }));
    for (; done < finished; ++done) completions.push_back(run.nowMs);
    if (std::getenv("RANDOM_SLAVE_TRACE"))
      for (Slot& sl : slots)
        if (sl.word != 0xEEEE && sl.word != line.value(sl.station, sl.address) && sl.station < 100) {
          std::printf("%6d WRONG a%d\n", run.nowMs, sl.address);
          sl.station += 100;
        }
    if (run.nowMs >= run.promptUntilMs) run.promptSince = -1;
  }
  g_stLinkHooks.pfnSendPlcRequest = send;
  for (const Slot& s : slots)
    if (s.word != 0xEEEE) {
      EXPECT_EQ(s.word, line.value(s.station, s.address))
          << "seed " << seed << ": station " << s.station << " register " << s.address << " showed another's value";
    }
  // Pace: from paceBackMs after a streak's start to its end, reads complete
  // at least ten a second.
  for (const auto& [start, end] : streaks) {
    const int from = start + paceBackMs, to = std::min(end, runMs);
    if (to - from < 1000) continue;
    const auto n = std::count_if(completions.begin(), completions.end(), [&](int t) { return t >= from && t < to; });
    EXPECT_GE(n * 1000, 10 * (to - from)) << "seed " << seed << ": the pace was not back " << paceBackMs
                                          << " ms after prompt answers from " << start << " ms to " << end << " ms";
  }
  g_run = nullptr;
  run.stats.completions = completions;
  run.stats.stationOff = stationOff;
  return run.stats;
}
