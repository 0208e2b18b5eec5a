// A scripted slave on the link's own clock whose behaviour is drawn at random
// request by request (all tries of a request alike): prompt, late by a random
// time after each try, a queue (each try answered a random time after the
// answer before it, so a slave slower than the time-out falls ever further
// behind), busy keeping only the newest or only the oldest try that came
// while it worked, silent, the first try late and the later ones answered
// right after it (two answers glued in one read) or 0.1-3 s after it,
// garbage, the first try's answer lost, a read or write refused a few times,
// the line dead for a while, and streaks of prompt answers. Each station has
// a habit with the link's checks: it answers them, never answers one kind,
// answers none at all, or refuses them with exception 01. A host link unit
// may be put in RUN, where it refuses writes until the link changes its
// mode. Or a whole run of one station answers each frame in turn a constant
// or a random time (drawn per answer) after its previous answer. Or played
// from a fixed script. Each station answers its tries in turn, never before
// its previous answer, on one station or three of a multi-drop line, and
// executes a write (of a word, or of one bit carried in its word) when it
// answers it. The link is driven as the kernel drives it: a scan every
// 10 ms, the reply time-out tick every 100 ms, the bad answer's retry timer
// when due.
//
// What is checked is what a user or the PLC saw, nothing of the link's own
// state: no read shows another register's value; every register the link
// wrote ends with the newest value the slave executed (an older write
// executed after a newer one would leave an old value); from a bound after
// each return to prompt answers (the slave then works off whatever it still
// owes at once) the reads come at pace again; a station that answers checks
// is never told on the status bar that it "answers no link check", one that
// does not at most once; and a slave answering in turn gets new requests,
// counted from its own log, at no less than 85 % of its own speed.
//
// Run with many seeds: RANDOM_SLAVE_SEEDS=1-500 (a range) or a single number
// beside the test command (e.g. `RANDOM_SLAVE_SEEDS=1-300 ./test_emulator_modbus
// --gtest_filter='*RandomSlave*'`); without it the tests run their few fixed
// seeds. RANDOM_SLAVE_TRACE=1 prints what the slave and the link did;
// RANDOM_SLAVE_CASE=3/10 plays only the line of 3 stations at time-out 10, and
// INTURN_ONLY=3/2500 only that case of the slave answering in turn.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// A station's habit with the link's checks.
enum class CheckHabit { kAnswers, kIgnoresFirstKind, kIgnoresSecondKind, kAnswersNone, kRefuses };

struct RandomSlaveLine {
  // The answer of a read, write or mode change frame (the register and station it names).
  std::function<std::string(const std::string& frame)> answer;
  // The PLC's refusal of a read or write frame.
  std::function<std::string(const std::string& frame)> refusal;
  // The kind of check a frame is (-1: a read or write), its answer, and its
  // refusal with exception 01 (empty: checks are not refused).
  std::function<int(const std::string& frame)> checkKind;
  std::function<std::string(const std::string& frame)> checkAnswer;
  std::function<std::string(const std::string& frame)> checkRefusal;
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
  // A write of one bit of register randomslave::kBitRegister, its data the
  // bit's value and the word that holds it (empty: no bit writes).
  std::function<PlcRequest(WORD station, INT bit, WORD* data)> bitWrite;
  // A frame that changes the PLC's operating mode, and a write's refusal in
  // RUN (empty: the PLC has no modes).
  std::function<bool(const std::string& frame)> modeChange;
  std::function<std::string(const std::string& frame)> runRefusal;
  // The link's own hand-over of received bytes.
  std::function<void(const std::string& bytes)> receive;
  // Fires the bad answer's retry timer.
  std::function<void()> expireRetry;
  // The rest of the kernel's scan, after the scheduler (empty: none).
  std::function<void()> scan;
  // The texts the status bar showed (null: not looked at).
  const std::vector<std::pair<INT, std::string>>* statusBar = nullptr;
  int stations = 1;
  int replyTimeoutTicks = 3;
  // The operator switches a station the link switched off on again at once.
  bool reenable = true;
  // A fixed script in place of the random draws: the behaviour of the n-th
  // request (from 0) that came at `nowMs`: kind (see randomslave::Kind),
  // lateness and close gap in ms (a queue: each answer `lateMs` after the one
  // before, or a random time from `lateMs` to `closeMs` when that is more);
  // kind -1: the line is dead until `lateMs`. The stations' habits with the
  // checks then stand as `checks` gives them.
  std::function<void(int request, int nowMs, int* kind, int* lateMs, int* closeMs)> script;
  // With it, every frame a station hears (checks too) is answered, in turn,
  // the ms it gives for the n-th frame of the line (from 0) after it came.
  std::function<int(int frame)> frameLateMs;
  CheckHabit checks[4] = {};
};

// What a run saw.
struct RandomSlaveStats {
  int requests = 0;            // requests (not tries) the slave took
  int firstAnswerMs = -1;      // when the slave's first answer went
  int firstBacklogMs = 0;      // when it had answered every frame it took before its first answer
  int resentAfterAnswer = 0;   // tries of a request whose answer had already reached the link
  int wrong = 0;               // reads that showed another register's value
  std::vector<int> completions;   // when reads completed (ms)
  std::vector<std::vector<int>> stationCompletions;   // the same for each station's reads
  std::vector<std::vector<int>> stationRequests;      // when each station took a new request (its log)
  std::vector<int> stationOff;    // when the link first switched each station off (-1: never)
  std::vector<std::vector<int>> stationOffTimes;   // every time the link switched each station off
  int noCheckTold[4] = {};        // status bar texts telling the station answers no link check
  std::vector<std::pair<int, std::string>> frames;   // every frame the slave got (time, name)
  std::map<INT, WORD> registers[4];   // each station's registers the link wrote, as they ended
  std::vector<std::pair<INT, WORD>> executed[4];   // each station's writes as it executed them
  WORD lastWritten = 0;               // the value of the last word write queued
};

// The lines the randomized tests play: stations, reply time-out (100 ms
// units) and the time the pace may take to come back after prompt answers
// begin (the slave's return), whatever it still owed then.
struct RandomSlaveCase {
  int stations;
  BYTE timeout;
  int paceBackMs;
  // The reads a second the pace must be back to: 0, four fifths of the
  // line's healthy pace; else this many.
  int leastPerSecond;
};
// A multi-drop line is held to eight reads a second: a station there that
// lost a check in its silence, or answers none, may still be counted behind
// for longer (each of its answers taken for an older frame until its checks
// are retired or it is told), and its reads wait for their poll round.
inline constexpr RandomSlaveCase kRandomSlaveCases[] = {{1, 1, 3000, 0},  {3, 1, 3000, 8},  {1, 3, 3000, 0},
                                                        {3, 3, 3000, 8},  {1, 10, 3000, 0}, {3, 10, 8000, 8}};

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

// New requests a station took (its log) in [from, to).
inline int RequestsTaken(const RandomSlaveStats& stats, int station, int from, int to) {
  const std::vector<int>& t = stats.stationRequests[size_t(station)];
  return int(std::lower_bound(t.begin(), t.end(), to) - std::lower_bound(t.begin(), t.end(), from));
}

namespace randomslave {

// Writes go to this register of each station, bit writes to the next; reads to 0-7.
inline constexpr INT kWrittenRegister = 20;
inline constexpr INT kBitRegister = 21;

struct Station;
// An answer on its way.
struct Due {
  int atMs;
  std::string bytes;
  std::string frame;   // the frame it answers
  bool garbage;
  bool executes;       // a write the slave executes as it answers it
  Station* station;
};

// What a station does with the tries of one request, drawn when its first try comes.
// kBehind: one frame behind, each frame answered (at once) only when the next comes.
enum class Kind { kPrompt, kLate, kSilent, kTwoClose, kGarbage, kLostFirst, kQueue, kNewest, kOldest, kRefuse, kBehind };

struct Station {
  std::string frame;      // the request frame it last took
  Kind kind = Kind::kPrompt;
  int lateMs = 10;
  int closeMs = 0;        // kTwoClose: after its previous answer (0: glued); kQueue: the most late
  int refusals = 0;       // kRefuse: tries refused
  int tries = 0;          // tries of that request taken
  int lastAnswerMs = 0;   // it answers in turn
  int waitingFromMs = -1; // kNewest: the try waiting for the slave starts then
  int answeredAtMs = -1;  // an answer of that request reached the link
  int deadUntilMs = -1;   // the station alone is silent
  CheckHabit checks = CheckHabit::kAnswers;
  bool inRun = false;     // refuses writes until its mode is changed
  std::vector<Due> held;  // kBehind: the answer held until the next frame comes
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
  int streakMs = 3000;              // shortest streak
  int scriptedStation = 0;          // the station of the request the script is asked about
  int inTurnLo = 0, inTurnHi = 0;   // the whole run answers in turn, this late (0: not so)
  std::vector<std::pair<int, int>> streaks;   // prompt streaks: start, end
  RandomSlaveStats stats;
};

inline Run* g_run = nullptr;

// For a script: the station whose request it is asked about.
inline int ScriptedStation() { return g_run ? g_run->scriptedStation : 0; }

// For a script: the station goes into RUN (it refuses writes until the link changes its mode).
inline void PutInRun(int station) { g_run->stations[station & 3].inRun = true; }

inline int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g_run->rng); }

// The slave returns to prompt answers: what it still owes it answers at once
// (10 ms apart, in turn), the dead line lives again, and a streak begins.
inline void BeginPromptStreak(int untilMs) {
  Run& r = *g_run;
  r.promptUntilMs = untilMs;
  r.deadUntilMs = std::min(r.deadUntilMs, r.nowMs);
  int at = r.nowMs;
  for (Due& d : r.due) {
    at = std::min(d.atMs, at + 10);
    d.atMs = at;
  }
  for (Station& st : r.stations) {
    for (Due& d : st.held) {
      d.atMs = at += 10;
      r.due.push_back(d);
    }
    st.held.clear();
    st.lastAnswerMs = r.nowMs;
    st.waitingFromMs = -1;
    st.deadUntilMs = std::min(st.deadUntilMs, r.nowMs);
  }
  for (const Due& d : r.due) d.station->lastAnswerMs = std::max(d.station->lastAnswerMs, d.atMs);
  r.streaks.push_back({r.nowMs, untilMs});
}

inline void DrawKind(Station& st) {
  Run& r = *g_run;
  st.kind = Kind::kPrompt;
  st.lateMs = 10;
  if (r.inTurnLo > 0) {
    st.kind = Kind::kQueue;
    st.lateMs = r.inTurnLo;
    st.closeMs = r.inTurnHi;
    return;
  }
  if (r.nowMs < r.promptUntilMs) return;
  if (r.line->modeChange && Draw(0, 99) < 3) st.inRun = true;
  const int pick = Draw(0, 99);
  if (pick < 3) {
    r.deadUntilMs = r.nowMs + Draw(500, 3000);
  } else if (pick < 6) {
    BeginPromptStreak(r.nowMs + Draw(r.streakMs, r.streakMs + 5000));
  } else if (pick < 9) {
    // Beyond any link: a station that may be taken for one answering no
    // check (it lets checks of a kind go unanswered) and holds each answer
    // until the next frame has nothing that tells its answers apart, and no
    // bound on how late they come.
    if (st.checks == CheckHabit::kAnswers || st.checks == CheckHabit::kRefuses) st.kind = Kind::kBehind;
  } else if (pick < 40) {
  } else if (pick < 50) {
    st.kind = Kind::kLate;
    st.lateMs = Draw(400, 2500);
  } else if (pick < 58) {
    st.kind = Kind::kQueue;
    st.lateMs = Draw(200, 1500);
    // Constant, or random per answer.
    st.closeMs = Draw(0, 1) ? st.lateMs : 2 * st.lateMs;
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
      return std::max(now, st.lastAnswerMs) + (st.closeMs > st.lateMs ? Draw(st.lateMs, st.closeMs) : st.lateMs);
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
  const int stationNumber = r.line->station(frame);
  Station& st = r.stations[stationNumber & 3];
  const int check = r.line->checkKind ? r.line->checkKind(frame) : -1;
  const bool mode = r.line->modeChange && r.line->modeChange(frame);
  const bool request = check < 0 && !mode;
  if (request && frame != st.frame) {
    st.frame = frame;
    st.tries = 0;
    st.answeredAtMs = -1;
    if (r.line->script) {
      int kind = 0;
      st.lateMs = 10;
      st.closeMs = 0;
      r.scriptedStation = stationNumber;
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
    r.stats.stationRequests[size_t(stationNumber)].push_back(r.nowMs);
  } else if (request && st.answeredAtMs >= 0) {
    ++r.stats.resentAfterAnswer;
    if (trace) std::printf("%6d resent after its answer came at %d\n", r.nowMs, st.answeredAtMs);
  }
  const int tryIndex = request ? st.tries++ : st.tries;
  if (r.nowMs < r.promptUntilMs) {
    st.kind = Kind::kPrompt;
    st.lateMs = 10;
  }
  const std::string name = check >= 0 ? "check " + std::to_string(check) : r.line->name(frame);
  r.stats.frames.push_back({r.nowMs, name});
  const bool ignored = check >= 0 && (st.checks == CheckHabit::kAnswersNone ||
                                      (check == 0 && st.checks == CheckHabit::kIgnoresFirstKind) ||
                                      (check == 1 && st.checks == CheckHabit::kIgnoresSecondKind));
  if (r.nowMs < r.deadUntilMs || r.nowMs < st.deadUntilMs || ignored) {
    if (trace) std::printf("%6d st%d %s (not heard)\n", r.nowMs, stationNumber, name.c_str());
    return;
  }
  const auto place = [&r](int at) {
    return std::upper_bound(r.due.begin(), r.due.end(), at, [](int t, const Due& d) { return t < d.atMs; });
  };
  // The answer held for this frame goes now.
  for (Due& d : st.held) {
    d.atMs = st.lastAnswerMs = std::max(r.nowMs + 10, st.lastAnswerMs);
    r.due.insert(place(d.atMs), d);
  }
  st.held.clear();
  int at = AnswerTime(st, tryIndex, !request);
  if (at >= 0 && r.line->frameLateMs) at = r.nowMs + r.line->frameLateMs(r.sends - 1);
  if (at < 0) {
    if (trace) std::printf("%6d st%d %s (not answered)\n", r.nowMs, stationNumber, name.c_str());
    return;
  }
  // In turn, and not before it came.
  at = std::max({at, r.nowMs + 10, st.lastAnswerMs});
  const int answeredBefore = st.lastAnswerMs;
  st.lastAnswerMs = at;
  if (r.stats.firstAnswerMs < 0 || r.nowMs < r.stats.firstAnswerMs) {
    if (r.stats.firstAnswerMs < 0) r.stats.firstAnswerMs = at;
    r.stats.firstBacklogMs = std::max(r.stats.firstBacklogMs, at);
  }
  std::string bytes = check < 0 ? r.line->answer(frame)
                      : st.checks == CheckHabit::kRefuses && r.line->checkRefusal ? r.line->checkRefusal(frame)
                                                                                   : r.line->checkAnswer(frame);
  const bool garbage = request && st.kind == Kind::kGarbage && tryIndex == 0;
  if (garbage) for (char& c : bytes) c = char(Draw(0, 255));
  INT address = 0;
  WORD value = 0;
  const bool write = request && r.line->written && r.line->written(frame, &address, &value);
  bool executes = write && !garbage;
  if (request && st.kind == Kind::kRefuse && tryIndex < st.refusals) {
    bytes = r.line->refusal(frame);
    executes = false;
  } else if (write && st.inRun) {
    bytes = r.line->runRefusal(frame);
    executes = false;
  }
  if (mode) st.inRun = false;
  if (trace)
    std::printf("%6d st%d %s -> %s at %d\n", r.nowMs, stationNumber, name.c_str(), garbage ? "garbage" : "answer", at);
  if (st.kind == Kind::kBehind) {
    st.lastAnswerMs = answeredBefore;
    st.held.push_back({at, bytes, frame, garbage, executes, &st});
    if (trace) std::printf("%6d st%d %s held for the next frame\n", r.nowMs, stationNumber, name.c_str());
    return;
  }
  r.due.insert(place(at), {at, bytes, frame, garbage, executes, &st});
}

// The status bar's texts from `from` on telling that a station answers no link check, by station.
inline void CountNoCheckTexts(const RandomSlaveLine& line, size_t from, int (&told)[4]) {
  if (!line.statusBar) return;
  for (size_t i = from; i < line.statusBar->size(); ++i)
    for (int st = 1; st <= 3; ++st)
      if ((*line.statusBar)[i].second == "PLC station " + std::to_string(st) + " answers no link check") ++told[st];
}

}  // namespace randomslave

// Runs one seed for `runMs` of the link's time (the last `settleMs` without
// new requests). Every read has a word of its own: no read may show another
// register's value; every written register ends with the newest value the
// slave executed; and in every streak of prompt answers the link is back at
// pace (`healthyPerSecond` reads a second, less a fifth) within `paceBackMs`
// of the streak's start (the slave's return). A
// station answering checks is never told it answers none, another at most
// once. A run answering in turn gets new requests at no less than 85 % of
// the slave's speed.
inline RandomSlaveStats PlayRandomSlave(const RandomSlaveLine& line, std::uint32_t seed, int runMs, int paceBackMs,
                                        int settleMs = 0, int healthyPerSecond = 10) {
  using namespace randomslave;
  Run run;
  run.rng.seed(seed);
  run.line = &line;
  run.streakMs = paceBackMs + 2000;
  run.stats.stationRequests.resize(4);
  g_run = &run;
  const bool trace = std::getenv("RANDOM_SLAVE_TRACE") != nullptr;
  if (line.script) {
    for (int st = 1; st <= line.stations; ++st) run.stations[st].checks = line.checks[st];
  } else {
    // One station in three (on a line of three) never answers one kind of
    // check, one in six none, one in six refuses them.
    for (int st = 1; st <= line.stations; ++st) {
      const int pick = Draw(0, 5);
      run.stations[st].checks = pick < 2 ? CheckHabit(1 + Draw(0, 1))
                                : pick == 2 ? CheckHabit::kAnswersNone
                                : pick == 3 && line.checkRefusal ? CheckHabit::kRefuses
                                            : CheckHabit::kAnswers;
    }
    // One run of one station in four answers in turn, a constant time or a
    // random time per answer late.
    // Such a run takes two minutes of requests: a slave that answers 5 s
    // late owes the link the tries it got before its first answer for most
    // of a shorter one.
    if (line.stations == 1 && Draw(0, 3) == 0) {
      if (Draw(0, 1)) {
        run.inTurnLo = run.inTurnHi = Draw(600, 5000);
      } else {
        run.inTurnLo = 700;
        run.inTurnHi = 2500;
      }
      runMs = std::max(runMs, settleMs + 120000);
    }
    if (trace)
      std::printf("checks %d %d %d, in turn %d-%d ms\n", int(run.stations[1].checks), int(run.stations[2].checks),
                  int(run.stations[3].checks), run.inTurnLo, run.inTurnHi);
  }
  const size_t statusFrom = line.statusBar ? line.statusBar->size() : 0;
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
  std::vector<std::array<WORD, 2>> bitData;   // the same for the bit writes' data
  bitData.reserve(size_t(runMs));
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
      ++written;
      if (line.bitWrite && written % 2 == 0) {
        // The bit's word carries the write's number above the bit: a newer
        // bit write leaves a greater value.
        bitData.push_back({1, WORD(written << 4)});
        PlcRequest w = line.bitWrite(station, written / 2 % 4, bitData.back().data());
        w.nWindow = -1;
        PlcCommandQueuePut(w, 0, 0);
        return;
      }
      PlcRequest w = line.write(station, kWrittenRegister);
      w.nWindow = -1;
      if (BYTE* area = PlcCommandQueuePut(w, 2, 0)) std::memcpy(area, &written, 2);
      run.stats.lastWritten = written;
      return;
    }
    slots.push_back({station, address});
    PlcRequest r = line.read(station, address);
    r.pData = reinterpret_cast<BYTE*>(&slots.back().word);
    PlcCommandQueuePut(r, 0, 0);
  };
  std::vector<std::vector<int>> offTimes(size_t(line.stations) + 1);
  bool wasOn[4] = {};
  for (; run.nowMs < runMs; run.nowMs += 10) {
    // The operator switches a station the link gave up on back on.
    for (int st = 1; st <= line.stations && line.reenable; ++st) g_abStationEnabled[st] = 1;
    for (int st = 1; st <= line.stations; ++st) wasOn[st] = g_abStationEnabled[st] != 0;
    if (PlcCommandQueueCount() == 0 && slots.size() < slots.capacity() && run.nowMs < runMs - settleMs) queueRequest();
    PlcRequestScheduler(1);
    if (line.scan) line.scan();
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
      if (d.executes && line.written(d.frame, &address, &value)) {
        // The slave executes the write as it answers it.
        d.station->memory[address] = value;
        run.stats.executed[d.station - run.stations].push_back({address, value});
        d.station->newest[address] = std::max(d.station->newest[address], value);
        if (trace) std::printf("%6d exec st%d a%d=%d\n", run.nowMs, int(d.station - run.stations), int(address), int(value));
      }
      read += d.bytes;
    }
    if (!read.empty()) {
      line.receive(read);
      if (trace) std::printf("%6d read %zu bytes\n", run.nowMs, read.size());
    }
    if (run.nowMs % 100 == 90) PlcReplyTimeoutTick();
    for (int st = 1; st <= line.stations; ++st) {
      if (g_abStationEnabled[st] == 0 && stationOff[size_t(st)] < 0) stationOff[size_t(st)] = run.nowMs;
      if (g_abStationEnabled[st] == 0 && wasOn[st]) offTimes[size_t(st)].push_back(run.nowMs);
    }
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
  // at no less than 4/5 of the healthy pace.
  for (const auto& [start, end] : run.streaks) {
    const int from = start + paceBackMs, to = std::min(end, runMs - settleMs);
    if (to - from < 1000) continue;
    const auto n = std::count_if(completions.begin(), completions.end(), [&](int t) { return t >= from && t < to; });
    EXPECT_GE(5 * n * 1000, 4 * healthyPerSecond * (to - from))
        << "seed " << seed << ": the pace was not back " << paceBackMs << " ms after prompt answers from " << start
        << " ms to " << end << " ms: " << n << " reads, healthy " << healthyPerSecond << " a second (habits "
        << int(run.stations[1].checks) << int(run.stations[2].checks) << int(run.stations[3].checks) << ")";
  }
  CountNoCheckTexts(line, statusFrom, run.stats.noCheckTold);
  for (int st = 1; st <= line.stations; ++st) {
    const CheckHabit habit = run.stations[st].checks;
    const bool answers = habit == CheckHabit::kAnswers || habit == CheckHabit::kRefuses;
    EXPECT_LE(run.stats.noCheckTold[st], answers ? 0 : 1)
        << "seed " << seed << ": station " << st << " (habit " << int(habit) << ") told it answers no link check";
  }
  // In turn: new requests in the slave's log, before the run settles, at
  // least 85 % of what it could answer (less the one in progress at the end),
  // from the time it had answered the frames it took before its first answer
  // (a station that never answered is tried again at each reply time-out).
  if (run.inTurnLo > 0) {
    const int from = run.stats.firstBacklogMs, until = runMs - settleMs;
    const auto n = RequestsTaken(run.stats, 1, from, until);
    const int speed = 2 * std::max(until - from, 0) / (run.inTurnLo + run.inTurnHi);
    EXPECT_GE(100 * (n + 1), 85 * speed) << "seed " << seed << ": " << n << " new requests answered in turn "
                                         << run.inTurnLo << "-" << run.inTurnHi << " ms late, the slave's speed "
                                         << speed << " (habit " << int(run.stations[1].checks) << ")";
  }
  g_run = nullptr;
  run.stats.completions = completions;
  run.stats.stationOff = stationOff;
  run.stats.stationOffTimes = offTimes;
  for (int st = 1; st <= line.stations; ++st) run.stats.registers[st] = run.stations[st].memory;
  run.stats.stationCompletions.resize(size_t(line.stations) + 1);
  for (const Slot& s : slots)
    if (s.doneAtMs >= 0) run.stats.stationCompletions[s.station % 100].push_back(s.doneAtMs);
  for (std::vector<int>& times : run.stats.stationCompletions) std::sort(times.begin(), times.end());
  return run.stats;
}

// The longest time in [from, to) without a completed read (`times` sorted).
inline int LongestWithoutRead(const std::vector<int>& times, int from, int to) {
  int longest = 0, last = from;
  for (auto it = std::lower_bound(times.begin(), times.end(), from); it != times.end() && *it < to; ++it) {
    longest = std::max(longest, *it - last);
    last = *it;
  }
  return std::max(longest, to - last);
}

// One station answering each try in turn N ms after its previous answer
// (constant, or random per answer), for two minutes of the link's time, at
// reply time-outs of 100, 300 and 1,000 ms (`line(timeout)` makes the line,
// reads only): no read shows another register's value, and the slave's own
// log shows new reads at no less than 85 % of its own speed (one answer per
// N ms on average), from the time it had answered the tries it got before
// its first answer. Not 5,000 ms at 100 ms: a station that has not answered
// yet gets a try at each time-out and the quiet after it, 13 before its
// first answer, 65 s of its two minutes, and the one check and the next
// request that go before its second answer shows its pace are a fifth of
// what is left.
inline void ExpectInTurnSlaveReadAtItsOwnSpeed(const std::function<RandomSlaveLine(BYTE timeout)>& makeLine) {
  struct Case {
    BYTE timeout;
    int lateMs;
    int mostLateMs;   // more than lateMs: random per answer up to it
  };
  static const Case cases[] = {{1, 600, 0},  {1, 850, 0},   {1, 1800, 0}, {1, 3900, 0}, {3, 600, 0},
                               {3, 1200, 0}, {3, 1800, 0},  {3, 2500, 0},  {3, 5000, 0}, {3, 700, 2500},
                               {10, 600, 0}, {10, 1800, 0}, {10, 5000, 0}};
  constexpr int kRunMs = 120000;
  constexpr int kQueue = int(randomslave::Kind::kQueue);
  for (const Case& c : cases) {
    if (const char* only = std::getenv("INTURN_ONLY"); only && (std::to_string(c.timeout) + "/" + std::to_string(c.lateMs)) != only) continue;
    static const Case* s_case = nullptr;
    s_case = &c;
    RandomSlaveLine line = makeLine(c.timeout);
    line.write = nullptr;
    line.bitWrite = nullptr;
    line.script = [](int, int, int* kind, int* lateMs, int* mostLateMs) {
      *kind = kQueue;
      *lateMs = s_case->lateMs;
      *mostLateMs = s_case->mostLateMs;
    };
    const RandomSlaveStats stats = PlayRandomSlave(line, 1, kRunMs, kRunMs);
    const int meanMs = c.mostLateMs > c.lateMs ? (c.lateMs + c.mostLateMs) / 2 : c.lateMs;
    // From the time it had answered what it took before its first answer: a
    // station that never answered is tried again at each reply time-out.
    const int speed = (kRunMs - stats.firstBacklogMs) / meanMs;
    const int reads = RequestsTaken(stats, 1, stats.firstBacklogMs, kRunMs);
    const std::string what = "time-out " + std::to_string(100 * c.timeout) + " ms, in turn " + std::to_string(c.lateMs) +
                             (c.mostLateMs > c.lateMs ? "-" + std::to_string(c.mostLateMs) : "") + " ms late";
    EXPECT_EQ(stats.wrong, 0) << what;
    EXPECT_GE(100 * reads, 85 * speed) << what << ": " << reads << " new reads, the slave's speed " << speed
                                       << " in two minutes (" << stats.frames.size() << " frames)";
  }
}

// One station of a family without checks (`makeLine()` makes the line, at a
// reply time-out of 300 ms) late 600-900 ms on every try, answering in turn
// 700-2,500 ms after its previous answer (random per answer), every other
// request 850 ms late, or every other frame 850 ms late (a late try's answer
// and its resend's then come together, in one read), two minutes each: no
// read shows another register's value, and reads keep completing; with every
// other frame late, each answer is counted (no request waits for an answer
// already taken) and a request's resend does not take the slave's prompt
// turn each time: at least 80 reads a minute.
inline void ExpectNoValueOfAnotherRegisterFromALateSlave(const std::function<RandomSlaveLine()>& makeLine) {
  using randomslave::Kind;
  const struct Case {
    const char* what;
    void (*script)(int request, int nowMs, int* kind, int* lateMs, int* closeMs);
    int (*frameLateMs)(int frame);
    size_t leastReads;
  } cases[] = {
      {"late 600-900 ms",
       [](int request, int, int* kind, int* lateMs, int*) {
         *kind = int(Kind::kLate);
         *lateMs = 600 + (request * 337) % 301;
       },
       nullptr, 20},
      {"in turn 700-2,500 ms late",
       [](int, int, int* kind, int* lateMs, int* mostLateMs) {
         *kind = int(Kind::kQueue);
         *lateMs = 700;
         *mostLateMs = 2500;
       },
       nullptr, 20},
      {"every other request 850 ms late",
       [](int request, int, int* kind, int* lateMs, int*) {
         *kind = request % 2 ? int(Kind::kLate) : int(Kind::kPrompt);
         *lateMs = request % 2 ? 850 : 10;
       },
       nullptr, 20},
      {"every other frame 850 ms late", [](int, int, int* kind, int*, int*) { *kind = int(Kind::kPrompt); },
       [](int frame) { return frame % 2 ? 850 : 10; }, 160},
  };
  constexpr int kRunMs = 120000;
  for (const Case& c : cases) {
    RandomSlaveLine line = makeLine();
    line.script = c.script;
    line.frameLateMs = c.frameLateMs;
    const RandomSlaveStats stats = PlayRandomSlave(line, 1, kRunMs, kRunMs);
    EXPECT_EQ(stats.wrong, 0) << c.what;
    EXPECT_GE(stats.completions.size(), c.leastReads) << c.what;
  }
}

// The randomized test: for each line of kRandomSlaveCases (`makeLine(stations,
// timeout)` makes it), the healthy pace of the line with every answer prompt,
// then each seed (RandomSlaveSeeds(fixed)) for a minute, the last 20 s
// without new requests.
inline void PlayRandomSlaveSeeds(const std::function<RandomSlaveLine(int stations, BYTE timeout)>& makeLine,
                                 const std::vector<std::uint32_t>& fixed) {
  for (const RandomSlaveCase& l : kRandomSlaveCases) {
    if (const char* only = std::getenv("RANDOM_SLAVE_CASE");
        only && std::to_string(l.stations) + "/" + std::to_string(l.timeout) != only)
      continue;
    SCOPED_TRACE(std::to_string(l.stations) + " stations, time-out " + std::to_string(l.timeout));
    RandomSlaveLine prompt = makeLine(l.stations, l.timeout);
    prompt.script = [](int, int, int* kind, int*, int*) { *kind = int(randomslave::Kind::kPrompt); };
    const RandomSlaveStats healthy = PlayRandomSlave(prompt, 0, 10000, 10000);
    const auto perSecond = std::count_if(healthy.completions.begin(), healthy.completions.end(),
                                         [](int t) { return t >= 2000; }) / 8;
    for (const std::uint32_t seed : RandomSlaveSeeds(fixed))
      PlayRandomSlave(makeLine(l.stations, l.timeout), seed, 60000, l.paceBackMs, 20000,
                      l.leastPerSecond > 0 ? 5 * l.leastPerSecond / 4 : int(perSecond));
  }
}
