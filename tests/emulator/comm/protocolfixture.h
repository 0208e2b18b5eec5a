// Tests of the protocol modules through the real port: a port in direct
// on-line mode (no announcements) on a pseudo-terminal as COM3, whose kernel
// scan notes when the link has gone idle, one exchange of a request, and one
// against a scripted PLC; replies handed over whole or byte by byte.
#pragma once

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"
#include "platform/test/ptypair.h"
#include "tests/emulator/comm/frametext.h"
#include "tests/emulator/comm/portfixture.h"
#include "tests/support/scriptedpeer.h"

// Bytes as two hexadecimal digits each, "01 0A FF".
inline std::string Hex(const BYTE* bytes, INT n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (INT i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

inline std::string Hex(const std::string& bytes) {
  return Hex(reinterpret_cast<const BYTE*>(bytes.data()), INT(bytes.size()));
}

// The panel command that announces a frame of `length` bytes (or another
// head of the panel's frames).
inline std::string PanelHead(WORD command, size_t length) {
  return std::string{'\x60', '\x71', '\x17', '\x06', char(command & 0xFF), char(command >> 8), char(length & 0xFF),
                     char((length >> 8) & 0xFF)};
}

// A scripted PLC's side of an exchange: each request it waits for, and its reply.
using PlcScript = std::vector<std::pair<std::string, std::string>>;

// The frame a request of the PLC type must go out as (empty: nothing is sent
// and the link stays idle), and the reply length the module then waits for
// (-1: not checked).
template <class Request>
struct FrameVerdict {
  INT plcType;
  Request request;
  std::string frame;
  INT expected = -1;
};

// A reply to a request made for the PLC type, and the verdict it must get.
template <class Request>
struct ReplyVerdict {
  INT plcType;
  Request request;
  std::string reply;
  INT result;                        // of the last byte
  std::vector<WORD> words{};         // delivered on a 1
  std::pair<INT, INT> raised{0, 0};  // {0, 0}: nothing raised
};

// One request of the PLC type against a scripted PLC, and for a read the
// words the caller receives.
template <class Request>
struct PlcConversation {
  INT plcType;
  Request request;
  PlcScript steps;
  std::vector<WORD> delivered;
};

// A request of the PLC type, a bad reply to it and the right reply, and the
// first word the right one delivers.
template <class Request>
struct BadThenRight {
  INT plcType;
  Request request;
  std::string bad;
  std::string right;
  WORD word;
};

class ProtocolPortFixture : public PortFixture {
 protected:
  void SetUp() override {
    PortFixture::SetUp();
    s_protocol = this;
  }
  void TearDown() override {
    // The reader answers through the panel link until the port has stopped.
    StopPort();
    SetPanelLink(nullptr);
    PortFixture::TearDown();
  }

  // `scan` replaces the kernel scan that notes when the link has gone idle.
  // On-line through a panel (`linkMode`), the panel relays each announced
  // frame to the PLC and its answer back.
  TestPanelLink& OpenPort(BOOL (*scan)() = nullptr, BYTE linkMode = kLinkModeDirect) {
    KernelThreadSteps steps = CountingSteps();
    steps.pfnKernelScan = scan ? scan : []() -> BOOL {
      NoteLinkState();
      s_record->Add('S');
      return TRUE;
    };
    return OpenPort(steps, linkMode);
  }
  // The same with every kernel thread step the test's own.
  TestPanelLink& OpenPort(const KernelThreadSteps& steps, BYTE linkMode = kLinkModeDirect) {
    pty_.AttachAsCom(3);
    TestPanelLink& p = MakePort(linkMode, steps);
    p.SetPortNumber(3);
    EXPECT_EQ(p.OpenComPort(TRUE), 1);
    SetPanelLink(&p);
    return p;
  }

  // A kernel scan's note of the link state, under the kernel lock (idle,
  // retryPending). In this order: a wait that sees the link idle sees no
  // retry pending.
  static void NoteLinkState() {
    s_protocol->retryPending = g_stLinkState.bRetryPending != 0;
    s_protocol->idle = GetLinkState() == LINK_IDLE && !g_stLinkState.bRetryPending;
  }

  // Under the kernel lock: queues the request and runs the scheduler.
  void Queue(const PlcRequest& r) {
    std::lock_guard lock(port->KernelLock());
    PlcCommandQueuePut(r, 0, 0);
    PlcRequestScheduler(1);
  }
  // Under the kernel lock: queue the request and run the scheduler; then wait
  // until a hand-over of the reader leaves the link idle.
  bool Exchange(const PlcRequest& r) {
    {
      std::lock_guard lock(port->KernelLock());
      idle = false;
      PlcCommandQueuePut(r, 0, 0);
      PlcRequestScheduler(1);
    }
    return record.WaitUntil([this](PortRecord&) { return idle.load(); });
  }

  // The same against a PLC that answers each step of `script` on the test's
  // end of the line: `ready` runs first under the kernel lock (the PLC type's
  // init); every step is answered, nothing is left over and nothing raised.
  // `show` prints the bytes of a failure message.
  void ScriptedExchange(const PlcScript& script, const PlcRequest& r, const std::function<void()>& ready,
                        const std::string& where = {}, std::string (*show)(const std::string&) = Hex) {
    hmi::test::ScriptedPeer peer(pty_.MasterFd());
    for (const auto& [request, reply] : script) peer.Expect(request, reply);
    peer.Start();
    {
      std::lock_guard lock(port->KernelLock());
      ready();
      raised.clear();
    }
    EXPECT_TRUE(Exchange(r)) << where << ": " << show(peer.Received());
    EXPECT_TRUE(peer.AwaitDone(5000)) << where << ": " << show(peer.Received());
    peer.Stop();
    EXPECT_EQ(peer.StepsDone(), script.size()) << where;
    EXPECT_TRUE(peer.Unmatched().empty()) << where << ": " << show(peer.Unmatched());
    std::lock_guard lock(port->KernelLock());
    EXPECT_TRUE(raised.empty()) << where;
  }

  // Plays each conversation (PlcConversation) through the port: `use(plcType)`
  // runs under the kernel lock first, `make(request)` gives the request, a
  // read's words land in a buffer of the test's and are checked.
  template <class Conversations, class Use, class Make>
  void ConverseAll(const Conversations& conversations, Use use, Make make,
                   std::string (*show)(const std::string&) = Hex) {
    for (const auto& c : conversations) {
      PlcRequest r = make(c.request);
      const std::string where = "type " + std::to_string(c.plcType) + " device " + std::to_string(r.bDeviceType);
      std::vector<WORD> out(8, 0xEEEE);
      if (!(r.bKind & 1)) r.pData = reinterpret_cast<BYTE*>(out.data());
      ScriptedExchange(c.steps, r, [&] { use(c.plcType); }, where, show);
      for (size_t i = 0; i < c.delivered.size(); ++i) EXPECT_EQ(out[i], c.delivered[i]) << where;
    }
  }

  // Sends each case's request (FrameVerdict): `use(plcType)` runs when the
  // type changes, `send(request)` sends it and gives the request sent. The
  // frame is compared as `show` prints it, against the case's frame as
  // frametext::Printable prints it (a frame written out in hexadecimal text
  // prints as it stands).
  template <class Cases, class Use, class Send>
  void ExpectFrames(const Cases& cases, Use use, Send send, std::string (*show)(const std::string&)) {
    INT lastType = -1;
    for (const auto& c : cases) {
      if (c.plcType != lastType) use(c.plcType);
      lastType = c.plcType;
      const PlcRequest r = send(c.request);
      const std::string where = "type " + std::to_string(c.plcType) + " device " + std::to_string(r.bDeviceType);
      EXPECT_EQ(show(SentBytes()), frametext::Printable(c.frame)) << where;
      if (c.frame.empty()) {
        EXPECT_EQ(GetLinkState(), LINK_IDLE) << where;
      } else {
        EXPECT_EQ(GetLinkState(), (r.bKind & 1) ? LINK_WRITE : LINK_READ) << where;
      }
      if (c.expected >= 0) {
        EXPECT_EQ(g_stModuleState.nExpectedReplyLength, c.expected) << where;
      }
    }
  }

  // Feeds each case's reply (ReplyVerdict) whole and then again one byte at
  // a time after `send(c)` has sent its request: the same verdict must come
  // at the last byte and not before. `describe(c)` names the case.
  template <class Cases, class Send, class Describe>
  void ExpectReplyVerdicts(const Cases& cases, Send send, Describe describe) {
    for (const auto& c : cases) {
      const std::string where = describe(c);
      for (bool split : {false, true}) {
        send(c);
        ASSERT_NE(GetLinkState(), LINK_IDLE) << where;
        const INT result = split ? ReceiveByteByByte(c.reply) : ReceiveWhole(c.reply);
        EXPECT_EQ(result, c.result) << where << (split ? " split" : " whole");
        if (c.raised.first) {
          EXPECT_EQ(raised, Raised{c.raised}) << where;
          EXPECT_EQ(g_stLinkState.bRetryPending, 1) << where;
        } else {
          EXPECT_TRUE(raised.empty()) << where;
        }
        if (c.result == 1) {
          EXPECT_EQ(Words(INT(c.words.size())), c.words) << where;
          EXPECT_EQ(g_stLinkState.nReplyWords, INT(c.words.size())) << where;
        }
      }
    }
  }

  // Each case's request (BadThenRight) sent afresh by `send(c)` gets its bad
  // reply and, within the retry delay, the right one (as from a PLC that
  // answers a second time, or after line noise that spoilt the first): the
  // right one is no reply while the retry is pending; the retry sends the
  // same frame again, and the right reply then completes the request. Once the
  // request has ended, its retry timer does nothing to the request sent next.
  template <class Cases, class Send>
  void ExpectTheRetryAsksAgainAfterABadReply(const Cases& cases, Send send) {
    for (const auto& c : cases) {
      const std::string where = "type " + std::to_string(c.plcType) + " bad reply " + frametext::Printable(c.bad);
      msTimers.clear();
      send(c);
      const std::string frame = SentBytes();
      ASSERT_NE(GetLinkState(), LINK_IDLE) << where;
      EXPECT_EQ(ReceiveWhole(c.bad), 0) << where;
      ASSERT_EQ(g_stLinkState.bRetryPending, 1) << where;
      ASSERT_FALSE(msTimers.empty()) << where;
      EXPECT_EQ(ReceiveWhole(c.right), 0) << where << ": the reply after the bad one was taken";
      EXPECT_NE(GetLinkState(), LINK_IDLE) << where;
      g_stLinkState.nTransmitLength = 0;
      ExpireRetryTimer();
      EXPECT_EQ(frametext::Printable(SentBytes()), frametext::Printable(frame)) << where;
      EXPECT_EQ(ReceiveWhole(c.right), 1) << where;
      EXPECT_EQ(Words(1), std::vector<WORD>{c.word}) << where;
      // The next request: the spent timer neither fails nor resends it.
      send(c);
      g_stLinkState.nTransmitLength = 0;
      const size_t logs = logged.size();
      ExpireRetryTimer();
      EXPECT_EQ(g_stLinkState.nTransmitLength, 0) << where << ": the ended request's retry sent again";
      EXPECT_EQ(logged.size(), logs) << where;
      EXPECT_NE(GetLinkState(), LINK_IDLE) << where;
    }
  }

  // Reads of one register each, queued at once, against a PLC on the test's
  // end of the line that answers each request frame (`frameBytes` long) with
  // `reply(frame)`, the value of the register the frame names; the n-th frame
  // (from 0) is answered only after the master's reply time-out when
  // `late(n)`. The test runs the time-out itself, and after any answer the
  // ticks of a quiet wait it started (TickOutsideCatchUp): the port's kernel thread
  // runs no 100 ms step, so nothing here depends on the machine's speed. Plays at most
  // `maxFrames` frames, or until every read has been answered; returns the
  // number of frames played.
  size_t PlayLateReplies(const std::vector<PlcRequest>& reads, size_t frameBytes,
                         const std::function<std::string(const std::string&)>& reply,
                         const std::function<bool(size_t)>& late, size_t maxFrames) {
    QueueCountingSends(reads);
    for (size_t frames = 0; frames < maxFrames; ++frames) {
      const std::string frame = pty_.Read(frameBytes, 10000);
      if (frame.size() != frameBytes) {
        ADD_FAILURE() << "no request went out after " << frames << " frames: " << frametext::Printable(frame);
        return frames;
      }
      if (late(frames)) {
        const int sends = s_sends;
        bool timedOut = false;
        for (int tick = 0; tick < 1000 && !timedOut; ++tick) timedOut = TickOutsideCatchUp();
        EXPECT_TRUE(timedOut) << "frame " << frames;
        const bool sentAtTheTimeout = s_sends != sends;
        // A frame sent at the time-out is on the line before the late reply,
        // as a slave that answers late sees it.
        for (int i = 0; sentAtTheTimeout && i < 10000 && BytesWaiting(pty_.MasterFd()) < frameBytes; ++i) ::usleep(1000);
      }
      const std::string answer = reply(frame);
      const DWORD before = port->ReceivedByteCount();
      EXPECT_TRUE(pty_.Write(answer));
      EXPECT_TRUE(record.WaitUntil([&](PortRecord&) { return port->ReceivedByteCount() >= before + answer.size(); }));
      // The answer to a request sent again after a time-out: the line must
      // fall quiet once more before the next request.
      for (int tick = 0; tick < 2000 && QuietWaitRuns(); ++tick) TickOutsideCatchUp();
      std::lock_guard lock(port->KernelLock());
      if (GetLinkState() == LINK_IDLE && !g_stLinkState.bRetryPending && PendingRequestCount() == 0) return frames + 1;
    }
    return maxFrames;
  }
  // One 100 ms tick of the reply time-out as the kernel thread's would be,
  // under the kernel lock. A late pass of the kernel thread (a busy machine)
  // marks a request sent while it catches up, whose time-out its ticks do not
  // count: the tick waits until that pass is over. Whether it timed out.
  bool TickOutsideCatchUp() {
    for (int wait = 0; wait < 60000; ++wait) {
      {
        std::lock_guard lock(port->KernelLock());
        if (!g_stLinkState.bCatchingUp) return PlcReplyTimeoutTick();
      }
      ::usleep(1000);
    }
    ADD_FAILURE() << "the kernel thread caught up for a minute";
    return false;
  }
  bool QuietWaitRuns() {
    std::lock_guard lock(port->KernelLock());
    return g_stLinkState.bQuietWait != 0;
  }
  // Under the kernel lock: queues the reads and runs the scheduler, the sends
  // counted (s_sends) on their way to the send dispatcher.
  void QueueCountingSends(const std::vector<PlcRequest>& reads) {
    std::lock_guard lock(port->KernelLock());
    s_sends = 0;
    s_send = g_stLinkHooks.pfnSendPlcRequest;
    g_stLinkHooks.pfnSendPlcRequest = [] {
      ++s_sends;
      s_send();
    };
    for (const PlcRequest& r : reads) PlcCommandQueuePut(r, 0, 0);
    PlcRequestScheduler(1);
  }
  static size_t BytesWaiting(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 && n > 0 ? size_t(n) : 0;
  }
  static inline std::atomic<int> s_sends{0};
  static inline void (*s_send)() = nullptr;

  // Reads of one register each (`reads`, register a at index a), each with a
  // word of the test's, played as PlayLateReplies does against a PLC that
  // answers every request late (`always`) or only the third frame: each
  // late answer comes in the wait after its request's time-out and is taken
  // as that request's, so every register shows its own value, `value(a)`,
  // with one frame each and no "PLC no response". The port is closed at the
  // end, while the words are the test's.
  void ExpectNoValueOfAnotherRegister(std::vector<PlcRequest> reads, size_t frameBytes,
                                      const std::function<std::string(const std::string&)>& reply,
                                      WORD (*value)(INT), bool always) {
    std::vector<WORD> out(reads.size(), 0xEEEE);
    for (size_t a = 0; a < reads.size(); ++a) reads[a].pData = reinterpret_cast<BYTE*>(&out[a]);
    const size_t frames =
        PlayLateReplies(reads, frameBytes, reply, [always](size_t n) { return always || n == 2; }, 20);
    {
      std::lock_guard lock(port->KernelLock());
      for (size_t a = 0; a < out.size(); ++a) EXPECT_EQ(out[a], value(INT(a))) << "register " << a;
      EXPECT_EQ(frames, out.size());
      EXPECT_EQ(std::find(raised.begin(), raised.end(), std::pair<INT, INT>{10000, 0}), raised.end());
    }
    EXPECT_EQ(port->OpenComPort(FALSE), 1);
  }

  // Reads of one register each (`reads`, register a at index a), each with a
  // word of the test's, against a slave on the test's end of the line that
  // answers its request frames (`frameBytes` long) in turn, the n-th (from 0)
  // `delayMs(n)` after it came or after the slave's previous answer, whichever
  // is later, with `reply(frame)`, or never when that is kNoAnswer. Time is the test's own: it moves from one
  // event to the next (an answer due, or the next 100 ms tick, which runs the
  // reply time-out), so nothing depends on the machine's speed. Every read must
  // be answered with its own register's value, `value(address)`, within `maxMs`.
  // The port is closed at the end. Returns the test's time when the last read
  // was answered.
  std::uint64_t ExpectEveryValueFromItsRegister(std::vector<PlcRequest> reads, size_t frameBytes,
                                       const std::function<std::string(const std::string&)>& reply,
                                       WORD (*value)(INT), const std::function<std::uint64_t(size_t)>& delayMs,
                                       std::uint64_t maxMs) {
    std::vector<WORD> out(reads.size(), 0xEEEE);
    for (size_t a = 0; a < reads.size(); ++a) reads[a].pData = reinterpret_cast<BYTE*>(&out[a]);
    struct Answer {
      std::uint64_t atMs;
      std::string bytes;
    };
    std::vector<Answer> answers;   // in the order the slave sends them
    std::uint64_t nowMs = 0, slaveFreeMs = 0, nextTickMs = 100;
    size_t frames = 0;
    int seen = 0;
    // The frames the link sent since the last look come in at nowMs.
    auto takeFrames = [&]() -> bool {
      for (; seen < s_sends; ++seen) {
        const std::string frame = pty_.Read(frameBytes, 10000);
        if (frame.size() != frameBytes) {
          ADD_FAILURE() << "a request did not go out after " << frames << " frames";
          return false;
        }
        const std::uint64_t delay = delayMs(frames++);
        if (delay == kNoAnswer) continue;
        slaveFreeMs = std::max(nowMs, slaveFreeMs) + delay;
        answers.push_back({slaveFreeMs, reply(frame)});
      }
      return true;
    };
    QueueCountingSends(reads);
    auto allAnswered = [&] {
      std::lock_guard lock(port->KernelLock());
      return std::none_of(out.begin(), out.end(), [](WORD w) { return w == 0xEEEE; });
    };
    while (nowMs < maxMs && !(answers.empty() && allAnswered())) {
      if (!takeFrames()) break;
      if (!answers.empty() && answers.front().atMs < nextTickMs) {
        const Answer answer = answers.front();
        answers.erase(answers.begin());
        nowMs = answer.atMs;
        const DWORD before = port->ReceivedByteCount();
        EXPECT_TRUE(pty_.Write(answer.bytes));
        EXPECT_TRUE(record.WaitUntil(
            [&](PortRecord&) { return port->ReceivedByteCount() >= before + answer.bytes.size(); }));
        // The hand-over ran under the kernel lock: once the lock is ours, what it sent has been counted.
        std::lock_guard lock(port->KernelLock());
      } else {
        nowMs = nextTickMs;
        nextTickMs += 100;
        TickOutsideCatchUp();
      }
    }
    {
      std::lock_guard lock(port->KernelLock());
      for (size_t a = 0; a < out.size(); ++a)
        EXPECT_EQ(out[a], value(reads[a].nAddress)) << "read " << a << " at " << nowMs << " ms";
    }
    // Closed while the words are the test's.
    EXPECT_EQ(port->OpenComPort(FALSE), 1);
    return nowMs;
  }

  // Slaves that answer every try in turn, the resend too, each after its full
  // delay (for ExpectEveryValueFromItsRegister): late on every frame; or one
  // frame (the 20th) late and its resend answered 450 ms after that answer.
  static std::uint64_t LateOnEveryTry(size_t) { return 850; }
  static std::uint64_t OneLateAndItsResendLater(size_t n) { return n == 19 ? 850 : n == 20 ? 450 : 10; }
  // Late 700-2,500 ms on every frame, by a different time each: the slave
  // falls behind the tries and gets later than it has ever been.
  static constexpr std::uint64_t kNoAnswer = ~std::uint64_t{0};
  // Late 850 ms on every frame, and the fifth never answered.
  static std::uint64_t LateWithOneAnswerLost(size_t n) { return n == 4 ? kNoAnswer : 850; }
  static std::uint64_t LateByVaryingTimes(size_t n) {
    std::uint32_t seed = 1;
    for (size_t i = 0; i <= n; ++i) seed = seed * 1103515245u + 12345u;
    return 700 + (seed >> 16) % 1801;
  }

  // The last frame built in the transmit frame, as bytes.
  static std::string SentBytes() {
    return std::string(reinterpret_cast<const char*>(g_stLinkState.abTransmitFrame),
                       size_t(g_stLinkState.nTransmitLength));
  }
  // The first n words delivered to the reply buffer.
  static std::vector<WORD> Words(INT n) {
    const WORD* first = g_stLinkState.awReplyData;
    const size_t count = std::min(size_t(std::max(n, 0)), std::size(g_stLinkState.awReplyData));
    return std::vector<WORD>(first, first + count);
  }
  // Hands a reply over at once, as a port that reads whole frames does.
  static INT ReceiveWhole(const std::string& bytes) {
    return ReceivePlcReply(reinterpret_cast<const BYTE*>(bytes.data()), INT(bytes.size()));
  }
  // Feeds a reply one byte at a time: the result of its last byte, or -1
  // when an earlier byte already had a verdict (a result or a message).
  INT ReceiveByteByByte(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const INT result = ReceiveWhole(bytes.substr(i, 1));
      if (i + 1 < bytes.size() && (result != 0 || !raised.empty())) return -1;
      if (i + 1 == bytes.size()) return result;
    }
    return 0;
  }

  hmi::test::PtyPair pty_;
  // What the kernel scan last saw under the kernel lock: the link idle with
  // no retry pending, a retry pending. A wait on the record reads these, not
  // the link state (the record's lock is taken under the kernel lock).
  std::atomic<bool> idle{false};
  std::atomic<bool> retryPending{false};

 private:
  static inline ProtocolPortFixture* s_protocol = nullptr;
};
