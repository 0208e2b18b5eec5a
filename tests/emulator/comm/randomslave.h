// A scripted slave on the link's own clock whose behaviour is drawn at random
// request by request (all tries of a request alike): prompt, late by a random
// time after each try, a queue (each try answered a random time after the
// answer before it, so a slave slower than the time-out falls ever further
// behind), busy keeping only the newest or only the oldest try that came
// while it worked, silent, the first try late and the later ones answered
// right after it (two answers glued in one read) or 0.1-3 s after it,
// garbage, the first try's answer lost, a read refused a few times, the line
// dead for a while, and streaks of prompt answers; each station may answer
// one kind of the link's checks never. Or played from a fixed script. Each
// station answers its tries in turn, never before its previous answer, on one
// station or three of a multi-drop line, and executes a write when it answers
// it. The link is driven as the kernel drives it: a scan every 10 ms, the
// reply time-out tick every 100 ms, the bad answer's retry timer when due.
//
// What is checked is what a user or the PLC saw, nothing of the link's own
// state: no read shows another register's value; every register the link
// wrote ends with the newest value the slave executed (an older write
// executed after a newer one would leave an old value); and from a bound
// after each return to prompt answers the reads come at pace again.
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
#include <cstring>
#include <functional>
#include <map>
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
  // The answer of a read or write request frame (the register and station it names).
  std::function<std::string(const std::string& frame)> answer;
  // The PLC's refusal of a read frame.
  std::function<std::string(const std::string& frame)> refusal;
  // The kind of check a frame is (-1: a read or write), and its answer.
  std::function<int(const std::string& frame)> checkKind;
  std::function<std::string(const std::string& frame)> checkAnswer;
  // A write frame: the register it writes and the value (false: no write).
  std::function<bool(const std::string& frame, INT* address, WORD* value)> written;
  // The station a request frame is for (1-3).
  std::function<int(const std::string& frame)> station;
  // The frame as the trace shows it.
  std::function<std::string(const std::string& frame)> name;
  // The value a station's register holds.
  std::function<WORD(WORD station, INT address)> value;
  // A read of one register of a station, and a write of one (empty: no writes).
  std::function<PlcRequest(WORD station, INT address)> read;
  std::function<PlcRequest(WORD station, INT address)> write;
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
  int wrong = 0;               // reads that showed another register's value
  std::vector<int> completions;   // when reads completed (ms)
  std::vector<std::vector<int>> stationCompletions;   // the same for each station's reads
  std::vector<int> stationOff;    // when the link first switched each station off (-1: never)
};

// The lines the randomized tests play: stations, reply time-out (100 ms
// units) and the time the pace may take to come back after prompt answers
// begin.
struct RandomSlaveCase {
  int stations;
  BYTE timeout;
  int paceBackMs;
};
inline constexpr RandomSlaveCase kRandomSlaveCases[] = {{1, 1, 3000}, {3, 1, 3000}, {1, 3, 3000},
                                                        {3, 3, 3000}, {1, 10, 8000}, {3, 10, 8000}};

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

// Writes go to this register of each station; reads to 0-7.
inline constexpr INT kWrittenRegister = 20;

struct Station;
struct Due {
  int atMs;
  std::string bytes;
  std::string frame;   // the frame it answers
  bool garbage;
  Station* station;
};

// What a station does with the tries of one request, drawn when its first try comes.
enum class Kind { kPrompt, kLate, kSilent, kTwoClose, kGarbage, kLostFirst, kQueue, kNewest, kOldest, kRefuse };

struct Station {
  std::string frame;      // the request frame it last took
  Kind kind = Kind::kPrompt;
  int lateMs = 10;
  int closeMs = 0;        // kTwoClose: after its previous answer (0: glued)
  int refusals = 0;       // kRefuse: tries refused
  int tries = 0;          // tries of that request taken
  int lastAnswerMs = 0;   // it answers in turn
  int waitingFromMs = -1; // kNewest: the try waiting for the slave starts then
  int answeredAtMs = -1;  // an answer of that request reached the link
  int deadUntilMs = -1;   // the station alone is silent
  int ignoredCheck = -1;  // the kind of check it never answers
  std::map<INT, WORD> memory;   // registers the link wrote
  std::map<INT, WORD> newest;   // the newest value executed in each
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
  int streakMs = 3000;              // shortest streak
  int scriptedStation = 0;          // the station of the request the script is asked about
  RandomSlaveStats stats;
};

inline Run* g_run = nullptr;

// For a script: the station whose request it is asked about.
inline int ScriptedStation() { return g_run ? g_run->scriptedStation : 0; }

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
    r.promptUntilMs = r.nowMs + Draw(r.streakMs, r.streakMs + 5000);
    r.promptSince = -1;
  } else if (pick < 40) {
  } else if (pick < 50) {
    st.kind = Kind::kLate;
    st.lateMs = Draw(400, 2500);
  } else if (pick < 58) {
    st.kind = Kind::kQueue;
    st.lateMs = Draw(400, 3000);
  } else if (pick < 62) {
    st.kind = Draw(0, 1) ? Kind::kNewest : Kind::kOldest;
    st.lateMs = Draw(400, 2500);
  } else if (pick < 67) {
    st.kind = Kind::kSilent;
  } else if (pick < 79) {
    st.kind = Kind::kTwoClose;
    st.lateMs = Draw(400, 1500);
    st.closeMs = Draw(0, 2) == 0 ? 0 : Draw(100, 3000);
  } else if (pick < 85) {
    st.kind = Kind::kGarbage;
  } else if (pick < 92) {
    st.kind = Kind::kLostFirst;
    st.lateMs = Draw(400, 1500);
  } else {
    st.kind = Kind::kRefuse;
    st.refusals = Draw(1, 3);
  }
}

// When the station answers a try that came now (-1: never).
inline int AnswerTime(Station& st, int tryIndex, bool check) {
  const int now = g_run->nowMs;
  switch (st.kind) {
    case Kind::kSilent: return -1;
    case Kind::kLostFirst: return tryIndex == 0 && !check ? -1 : now + st.lateMs;
    case Kind::kTwoClose: return tryIndex > 0 || check ? st.lastAnswerMs + st.closeMs : now + st.lateMs;
    case Kind::kQueue:
      return std::max(now, st.lastAnswerMs) + (g_run->line->script ? st.lateMs : Draw(st.lateMs / 2, st.lateMs));
    case Kind::kOldest: return now < st.lastAnswerMs ? -1 : now + st.lateMs;
    case Kind::kNewest: {
      if (now >= st.lastAnswerMs) return now + st.lateMs;
      // Busy: the try waiting for the slave gives way to this one.
      if (st.waitingFromMs > now) {
        auto& due = g_run->due;
        for (auto it = due.end(); it != due.begin();) {
          if ((--it)->station == &st) {
            due.erase(it);
            break;
          }
        }
        st.lastAnswerMs = st.waitingFromMs;
      }
      st.waitingFromMs = st.lastAnswerMs;
      return st.lastAnswerMs + st.lateMs;
    }
    default: return now + st.lateMs;
  }
}

// The slave takes a frame the link sent.
inline void FrameCame(const std::string& frame) {
  Run& r = *g_run;
  ++r.sends;
  const bool trace = std::getenv("RANDOM_SLAVE_TRACE") != nullptr;
  Station& st = r.stations[r.line->station(frame) & 3];
  const int check = r.line->checkKind ? r.line->checkKind(frame) : -1;
  if (check < 0 && frame != st.frame) {
    st.frame = frame;
    st.tries = 0;
    st.answeredAtMs = -1;
    if (r.line->script) {
      int kind = 0;
      st.lateMs = 10;
      r.scriptedStation = r.line->station(frame);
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
  } else if (check < 0 && st.answeredAtMs >= 0) {
    ++r.stats.resentAfterAnswer;
    if (trace) std::printf("%6d resent after its answer came at %d\n", r.nowMs, st.answeredAtMs);
  }
  const int tryIndex = check < 0 ? st.tries++ : st.tries;
  if (r.nowMs < r.promptUntilMs) {
    st.kind = Kind::kPrompt;
    st.lateMs = 10;
  }
  const std::string name = check < 0 ? r.line->name(frame) : "check " + std::to_string(check);
  if (r.nowMs < r.deadUntilMs || r.nowMs < st.deadUntilMs || (check >= 0 && check == st.ignoredCheck)) {
    if (trace) std::printf("%6d st%d %s (not heard)\n", r.nowMs, r.line->station(frame), name.c_str());
    return;
  }
  int at = AnswerTime(st, tryIndex, check >= 0);
  if (at < 0) {
    if (trace) std::printf("%6d st%d %s (not answered)\n", r.nowMs, r.line->station(frame), name.c_str());
    return;
  }
  // In turn, and not before it came.
  at = std::max({at, r.nowMs + 10, st.lastAnswerMs});
  st.lastAnswerMs = at;
  std::string bytes = check >= 0 ? r.line->checkAnswer(frame) : r.line->answer(frame);
  const bool garbage = check < 0 && st.kind == Kind::kGarbage && tryIndex == 0;
  if (garbage) for (char& c : bytes) c = char(Draw(0, 255));
  INT address = 0;
  WORD value = 0;
  const bool write = check < 0 && r.line->written && r.line->written(frame, &address, &value);
  if (check < 0 && !write && st.kind == Kind::kRefuse && tryIndex < st.refusals) bytes = r.line->refusal(frame);
  if (trace)
    std::printf("%6d st%d %s -> %s at %d\n", r.nowMs, r.line->station(frame), name.c_str(), garbage ? "garbage" : "answer", at);
  const auto place = std::upper_bound(r.due.begin(), r.due.end(), at, [](int t, const Due& d) { return t < d.atMs; });
  r.due.insert(place, {at, bytes, frame, garbage, &st});
}

}  // namespace randomslave

// Runs one seed for `runMs` of the link's time (the last `settleMs` without
// new requests). Every read has a word of its own: no read may show another
// register's value; every written register ends with the newest value the
// slave executed; and in every streak of prompt answers the link is back at
// pace within `paceBackMs` of the streak's start.
inline RandomSlaveStats PlayRandomSlave(const RandomSlaveLine& line, std::uint32_t seed, int runMs, int paceBackMs,
                                        int settleMs = 0) {
  using namespace randomslave;
  Run run;
  run.rng.seed(seed);
  run.line = &line;
  run.streakMs = paceBackMs + 2000;
  g_run = &run;
  // One station in three (on a line of three) never answers one kind of check.
  for (int st = 1; st <= line.stations; ++st)
    if (!line.script && Draw(0, 2) == 0) run.stations[st].ignoredCheck = Draw(0, 1);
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
    int doneAtMs = -1;
  };
  std::vector<Slot> slots;
  slots.reserve(size_t(runMs));   // no reallocation: the link holds pointers into it
  size_t next = 0;
  WORD written = 0;
  int done = 0;
  std::vector<int> completions;   // times reads completed
  std::vector<int> stationOff(size_t(line.stations) + 1, -1);   // when the link first switched each off
  auto queueRequest = [&] {
    const WORD station = WORD(1 + next % size_t(line.stations));
    const INT address = INT((next / size_t(line.stations)) % 8);
    ++next;
    if (line.write && next % 8 == 0) {
      PlcRequest w = line.write(station, kWrittenRegister);
      w.nWindow = -1;
      ++written;
      if (BYTE* area = PlcCommandQueuePut(w, 2, 0)) std::memcpy(area, &written, 2);
      return;
    }
    slots.push_back({station, address});
    PlcRequest r = line.read(station, address);
    r.pData = reinterpret_cast<BYTE*>(&slots.back().word);
    PlcCommandQueuePut(r, 0, 0);
  };
  const bool trace = std::getenv("RANDOM_SLAVE_TRACE") != nullptr;
  std::vector<std::pair<int, int>> streaks;   // prompt streaks: start, end
  for (; run.nowMs < runMs; run.nowMs += 10) {
    // The operator switches a station the link gave up on back on.
    for (int st = 1; st <= line.stations && line.reenable; ++st) g_abStationEnabled[st] = 1;
    if (PlcCommandQueueCount() == 0 && slots.size() < slots.capacity() && run.nowMs < runMs - settleMs) queueRequest();
    PlcRequestScheduler(1);
    if (g_stLinkState.bRetryPending) line.expireRetry();
    // Answers due by now: those due at the same moment come in one read.
    std::string read;
    while (!run.due.empty() && run.due.front().atMs <= run.nowMs) {
      const Due d = run.due.front();
      run.due.erase(run.due.begin());
      if (!d.garbage && d.station->answeredAtMs < 0 && d.frame == d.station->frame)
        d.station->answeredAtMs = run.nowMs;
      INT address = 0;
      WORD value = 0;
      if (!d.garbage && line.written && line.written(d.frame, &address, &value)) {
        // The slave executes the write as it answers it.
        d.station->memory[address] = value;
        d.station->newest[address] = std::max(d.station->newest[address], value);
      }
      read += d.bytes;
    }
    if (run.nowMs < run.promptUntilMs && run.due.empty() && run.promptSince < 0) {
      run.promptSince = run.nowMs;
      streaks.push_back({run.nowMs, run.promptUntilMs});
    }
    if (!read.empty()) {
      line.receive(read);
      if (trace) std::printf("%6d read %zu bytes\n", run.nowMs, read.size());
    }
    if (run.nowMs % 100 == 90) PlcReplyTimeoutTick();
    for (int st = 1; st <= line.stations; ++st)
      if (g_abStationEnabled[st] == 0 && stationOff[size_t(st)] < 0) stationOff[size_t(st)] = run.nowMs;
    int finished = 0;
    for (Slot& s : slots) {
      if (s.word == 0xEEEE) continue;
      ++finished;
      if (s.doneAtMs < 0) s.doneAtMs = run.nowMs;
    }
    for (; done < finished; ++done) completions.push_back(run.nowMs);
    if (trace)
      for (Slot& sl : slots)
        if (sl.word != 0xEEEE && sl.word != line.value(sl.station, sl.address) && sl.station < 100) {
          std::printf("%6d WRONG st%d a%d\n", run.nowMs, sl.station, sl.address);
          sl.station += 100;
        }
    if (run.nowMs >= run.promptUntilMs) run.promptSince = -1;
  }
  g_stLinkHooks.pfnSendPlcRequest = send;
  for (const Slot& s : slots) {
    const WORD station = WORD(s.station % 100);
    if (s.word != 0xEEEE && s.word != line.value(station, s.address)) {
      ++run.stats.wrong;
      ADD_FAILURE() << "seed " << seed << ": station " << station << " register " << s.address
                    << " showed another's value";
    }
  }
  for (int st = 1; st <= line.stations; ++st)
    for (const auto& [address, value] : run.stations[st].memory)
      EXPECT_EQ(value, run.stations[st].newest[address])
          << "seed " << seed << ": station " << st << " register " << address
          << " ended with a value older than one written after it";
  // Pace: from paceBackMs after a streak's start to its end, reads complete
  // at least eight a second.
  for (const auto& [start, end] : streaks) {
    const int from = start + paceBackMs, to = std::min(end, runMs - settleMs);
    if (to - from < 1000) continue;
    const auto n = std::count_if(completions.begin(), completions.end(), [&](int t) { return t >= from && t < to; });
    EXPECT_GE(n * 1000, 8 * (to - from)) << "seed " << seed << ": the pace was not back " << paceBackMs
                                         << " ms after prompt answers from " << start << " ms to " << end << " ms";
  }
  g_run = nullptr;
  run.stats.completions = completions;
  run.stats.stationOff = stationOff;
  run.stats.stationCompletions.resize(size_t(line.stations) + 1);
  for (const Slot& s : slots)
    if (s.doneAtMs >= 0) run.stats.stationCompletions[s.station % 100].push_back(s.doneAtMs);
  for (std::vector<int>& times : run.stats.stationCompletions) std::sort(times.begin(), times.end());
  return run.stats;
}
