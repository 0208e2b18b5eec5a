// The emulator's one channel to the outside: the serial port of the PLC or
// panel line, the TCP sockets of an Ethernet PLC and of the panel network
// (server with up to 12 peers, or client), the queue of write requests that
// the writer thread drains in order, and the worker threads (serial reader,
// writer, socket events, kernel and refresh). Received bytes are handed,
// under the kernel lock, to the receive dispatcher or the network frame ring.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

#include "emulator/comm/linesilence.h"
#include "platform/base/types.h"
#include "platform/sys/commportbase.h"
#include "platform/sys/criticalsection.h"
#include "platform/sys/kernelobject.h"
#include "platform/sys/socketevents.h"

class CWnd;

inline constexpr BYTE kLinkModeThroughPanel = 0;
inline constexpr BYTE kLinkModeOffline = 10;
inline constexpr BYTE kLinkModeDirect = 20;

inline constexpr WORD kPlcSocketPort = 502;
inline constexpr WORD kNetworkPort = 1288;
inline constexpr INT kSocketSlots = 12;
inline constexpr DWORD kStopWaitMs = 2000;
inline constexpr INT kPlcReceiveSize = 512;
inline constexpr INT kPeerReceiveSize = 1000;

// The steps of the kernel thread's loop; tests put counters in their place.
struct KernelThreadSteps {
  void (*pfnTick1ms)() = nullptr;
  void (*pfnTick100ms)() = nullptr;
  void (*pfnBacklightSaverTick)() = nullptr;
  BOOL (*pfnKernelScan)() = nullptr;
  BOOL (*pfnKernelStart)() = nullptr;
  void (*pfnLoadPlcTypeFile)() = nullptr;
  // After each pass: for how many milliseconds only counting is due. Without
  // it the thread runs every millisecond's tick and scan on time.
  DWORD (*pfnQuietMs)() = nullptr;
  // At the start of a pass that catches up a 100 ms step or more: hands over
  // what the serial line or the PLC socket brought and no one took yet (under
  // no lock; it takes the kernel lock itself).
  void (*pfnTakeWaitingInput)() = nullptr;
  // At the start of a pass that catches up a 100 ms step or more (under the
  // kernel lock): how many milliseconds before `now` the request frame queued
  // last went out on the line, 0 while it has not yet; kFrameOutUnknown where
  // frames are not followed.
  DWORD (*pfnMsSinceFrameOut)(DWORD now) = nullptr;
  // Whether the kernel's modules are set up for a project (asked under the
  // kernel lock). While they are not, no pass runs a step or reckons a sleep
  // and no received byte is handed to the kernel: a start on an object file
  // that could not be loaded leaves the modules as a run before left them,
  // pointing into pools that went with it. Without it the kernel is taken to be set up.
  BOOL (*pfnKernelSetUp)() = nullptr;
};
// Under the kernel lock: whether `steps` may touch the kernel (pfnKernelSetUp).
bool KernelSetUp(const KernelThreadSteps& steps);
inline constexpr DWORD kFrameOutUnknown = 0xFFFFFFFF;
// The kernel's own steps.
KernelThreadSteps RealKernelSteps();
// The running port's TakeWaitingInput (its kernel thread's pfnTakeWaitingInput).
void TakeRunningPortInput();
// The running port's MsSinceFrameOut (its kernel thread's pfnMsSinceFrameOut).
DWORD RunningPortMsSinceFrameOut(DWORD now);
// Marks the calling thread as one of the port's workers (a fatal error there
// ends the process without waiting for the thread itself).
void MarkPortWorkerThread();

// The kernel thread's accounting of elapsed time: every elapsed millisecond
// is one 1 ms step; the accumulator hands out one 100 ms step per 100 ms and
// keeps 1 to 100 afterwards. A jump of the clock beyond kMaxCatchUpMs (a
// suspended machine) is caught up only that far.
inline constexpr DWORD kMaxCatchUpMs = 1000;
struct TickAccount {
  DWORD dwLast = 0;
  DWORD dwAccumulator = 0;
  // Steps a pass has taken from the account and not run yet.
  DWORD dwOwedMs = 0;
  DWORD dwOwedHundreds = 0;
  // Whether one of a pass's steps runs now (set and read under the kernel lock).
  bool bStepping = false;
  // Takes the time `now` and says how many steps of each kind are due.
  void Advance(DWORD now, DWORD* msSteps, DWORD* hundredSteps);
  // Milliseconds until the next 100 ms step falls due.
  DWORD MsToHundred() const;
  // Of the 100 ms steps just taken (dwOwedHundreds, after Advance), those
  // that stand for moments up to `msAgo` before the time taken.
  DWORD HundredsUpTo(DWORD msAgo) const;
  // The steps of each kind still to run for the time up to `now`: those a
  // pass has taken and not run, and those it will take. None while a step
  // runs: what a step starts counts from that step.
  void Owed(DWORD now, DWORD* msSteps, DWORD* hundredSteps) const;
};
// One pass of the kernel thread at the time `now`: the tick and scan of every
// elapsed millisecond, then every due 100 ms step (tick, backlight count-down,
// scan), each under its own hold of the kernel lock. A pass with more than
// one millisecond to catch up tells the link (BeginCatchUp), so that its
// ticks do not time out a request sent while it runs, and first hands over
// what the line or the PLC socket brought meanwhile (steps.pfnTakeWaitingInput):
// a reply that came during a stall is taken before the stall's ticks could
// time it out. Without a kernel set up (KernelSetUp) the elapsed time is
// taken from the account and nothing runs.
void RunKernelPass(const KernelThreadSteps& steps, TickAccount& account, DWORD now);
// The longest the kernel thread sleeps while the kernel is quiet; the
// refresh thread's wait then.
inline constexpr DWORD kKernelQuietWaitMs = 100;
// The refresh thread's period while no one watches and work comes: the
// communication log ring's 1000 entries take far longer to fill.
inline constexpr DWORD kRefreshBatchMs = 50;

class CCommPort : public hmi::sys::CCommPortBase {
 public:
  enum WriteKind : DWORD { kWriteByte = 1, kWriteBlock = 6, kWritePause = 7 };

  CCommPort(CWnd* owner, UINT notifyMessage);
  ~CCommPort() override;

  // The document's link mode: 0 on-line through a panel, 10 off-line, 18 and
  // 20 direct on-line.
  void SetLinkMode(BYTE mode) { m_linkMode = mode; }
  BYTE GetLinkMode() const { return m_linkMode; }
  bool IsOffline() const { return m_linkMode == kLinkModeOffline; }

  // Reads return at once with what arrived, or after 100 ms without a byte.
  void SetDefaultTimeouts();
  // The COM number of the next open, "COM<index>"; valid 0 to 9.
  void SetPortNumber(int index) { m_portIndex = index; }

  // Opens (TRUE) or closes (FALSE); 1 on success, 0 with GetLastPortError.
  int OpenComPort(BOOL open);
  int OpenSockets(BOOL open);
  BOOL IsSocketOpen() const { return m_socketsOpen; }

  // Write requests, drained in order by the writer thread. A block is copied
  // when queued. 0 when no writer runs (closed or off-line).
  int QueueWriteByte(BYTE byte);
  int QueueWriteBlock(const BYTE* bytes, DWORD length);
  int QueuePause(DWORD ms);
  // From now on each frame written waits for the Modbus RTU silence after the
  // line's last byte received or sent, at the line settings of this call. On
  // a direct line only: through a panel the panel keeps its PLC line's timing.
  void KeepFrameSilence();
  // The silence and character time kept (zero while none is kept).
  FrameTiming KeptFrameTiming() const { return {m_lineSilence.SilenceUs(), m_lineSilence.CharacterUs()}; }

  // Sockets: the PLC socket (Ethernet PLC, or the server panel of a client)
  // and a peer of the server. 1 when the bytes were handed to the socket.
  int SendPlcSocket(const BYTE* bytes, INT length);
  int SendToPeer(INT socket, const BYTE* bytes, INT length);
  BOOL IsConnected() const { return m_connected.load(); }
  // A new connect of the PLC socket when it is not connected.
  void RetryConnect();
  INT GetSocketCount() const;
  WORD GetListenPort() const { return m_listenPort; }

  // Worker threads of the link (see the table in StartThreads).
  BOOL StartThreads();
  // Sets the exit event and waits up to ms for the threads: 0 when every one
  // ended, WAIT_TIMEOUT (258) when one still runs (the port then keeps its
  // state for it).
  DWORD StopThreads(DWORD ms);

  // Received-byte hand-overs of the reader and the socket thread.
  void HandOver(const BYTE* bytes, INT length);
  // Hands over the bytes the serial line and the PLC socket brought and
  // their threads have not taken yet, as those threads would (kernel thread,
  // at a catch-up).
  void TakeWaitingInput();
  // How long before `now` the request frame queued last went out (see
  // KernelThreadSteps::pfnMsSinceFrameOut).
  DWORD MsSinceFrameOut(DWORD now) const;
  // The ticks the kernel thread owes for the time up to now (under the kernel lock).
  void OwedTicks(DWORD* msSteps, DWORD* hundredSteps) const;
  void ReceivePlcSocket(SOCKET s);
  void ReceivePeerSocket(SOCKET s);

  // Reports, closes the port and ends the process with a non-zero status.
  // On a worker thread the report, the close and the end are the program's
  // main thread's (see SetMainThreadPost): the worker only stops the link's
  // threads and hands them over; the first fatal error is the only one, and
  // nothing is reported after it.
  void FatalError(const char* text) override;
  // How work reaches the program's main thread (the GUI thread's queue; false
  // when it cannot). With it, what a worker thread reports is shown from
  // there, and a worker's fatal error ends the process there; work posted
  // after the port was closed or deleted does nothing. Without it, or while
  // it cannot (programs and tests without windows), a worker reports through
  // the report routine itself and ends the process.
  void SetMainThreadPost(std::function<bool(std::function<void()>)> post) { m_post = std::move(post); }
  // What the owner keeps before the main thread ends the process after a
  // worker's fatal error (what its close keeps without the device: the
  // panel's memories); the lines it returns (what could not be kept) are
  // added to the one report. Not run where a worker ends the process itself.
  void SetFatalEndRoutine(std::function<std::string()> keep) { m_fatalEnd = std::move(keep); }

  // The kernel lock (the kernel's own).
  std::recursive_mutex& KernelLock();

  // The refresh thread's work (the shell's monitors).
  void SetRefreshRoutine(std::function<void()> refresh) { m_refresh = std::move(refresh); }
  // Whether the refresh routine has anything to take (called under the kernel
  // lock). With it, the refresh thread sleeps while the kernel does until a
  // quiet kernel pass leaves it work; without it, it looks every 100 ms.
  void SetRefreshDueRoutine(std::function<bool()> due) { m_refreshDue = std::move(due); }
  // Whether anyone watches what the refresh routine delivers (a monitor is
  // open; called under the kernel lock). While someone does, a request in
  // flight keeps the kernel thread's passes of every millisecond and the
  // refresh thread takes each pass's leftovers at once. While no one does,
  // the kernel thread sleeps through the request and the refresh thread
  // takes what comes in batches, every kRefreshBatchMs, sleeping without a
  // deadline once a batch found none (a kernel pass that leaves work wakes
  // it). Without this routine someone is taken to watch.
  void SetRefreshWatchedRoutine(std::function<bool()> watched) { m_refreshWatched = std::move(watched); }
  // The kernel thread's steps (the kernel's by default).
  void SetKernelSteps(const KernelThreadSteps& steps) { m_steps = steps; }
  // The address the server listens on; empty (the default) listens on every
  // interface, as client panels expect. Port 0 picks a free port (tests).
  void SetListenAddress(const std::string& address, WORD port = kNetworkPort);
  // The peer port of the PLC socket (502 for an Ethernet PLC, 1288 for a server panel).
  void SetPeerPortOverride(WORD port) { m_peerPortOverride = port; }

  DWORD ReceivedByteCount() const;
  // The count since the last call, set back to 0.
  DWORD TakeReceivedByteCount() { return m_receivedBytes.exchange(0); }
  HANDLE GetThread(int which) const { return m_threads[which]; }
  HANDLE GetExitEvent() const { return m_exitEvent; }
  // Wakes the kernel thread to look again at what is due (received bytes,
  // work handed to the kernel by another thread).
  void WakeKernel();
  // Whether the kernel thread sleeps with nothing due (its last pass said so).
  bool KernelQuiet() const { return m_kernelQuiet.load(); }
  // After a hand-over's scan (under the kernel lock): whether something is
  // now due before the kernel thread means to wake (a reply before parameter
  // 214's gap has passed leaves the next request to it, a message).
  bool ScanLeftWorkDue() const;
  enum ThreadIndex { kReader = 0, kWriter, kKernel, kRefresh, kSocket, kThreadCount };

 protected:
  // Ends the process after a fatal error; tests override it.
  virtual void EndProcess(int status);
  // Called by whoever reads the serial line between its note of the frames
  // written and its read (under the lock that orders them against the
  // writer's); tests hold the reader here.
  virtual void InputNoted() {}
  // Called by StartThreads on its caller's thread once the worker threads
  // run; tests hold that thread here.
  virtual void ThreadsStarted() {}
  void Report(const std::string& message) override;

 private:
  struct WriteRequest {
    WriteKind kind;
    DWORD count = 0;
    BYTE byte = 0;
    std::vector<BYTE> bytes;
    DWORD frame = 0;    // its number on a line that keeps the frame silence
  };
  static DWORD ReaderAndStatusProc(LPVOID port);
  static DWORD WriterThreadProc(LPVOID port);
  static DWORD SocketThreadProc(LPVOID port);
  static DWORD KernelThreadProc(LPVOID port);
  static DWORD DebugWindowThreadProc(LPVOID port);

  int QueueWriteRequest(WriteRequest request);
  void ServiceWriteQueue();
  void WriterGeneric(const BYTE* bytes, DWORD length);
  // Writes a frame after the line's silence, where it keeps one; there the
  // bytes received up to then are dropped first (see m_framesQueued).
  void WriteFrame(const BYTE* bytes, DWORD length, DWORD frame);
  // The reader's take of the serial line (under m_inputLock): returns the
  // bytes the reply in progress still needs at the least; -1 when the read failed.
  INT TakeSerialInput();
  // Hands over the n bytes read from the PLC socket into m_plcReceive
  // (under m_inputLock); nothing when n <= 0.
  void HandOverSocketRead(ssize_t n);
  // The end of a worker's fatal error on the main thread: the owner's
  // memories kept, shown, closed, ended.
  void EndAfterFatal(const std::string& message);
  // The reader's bytes taken in when `writtenAtRead` frames had gone out:
  // handed over, or dropped when a frame queued since (under the kernel lock)
  // went out after them. Returns the bytes the reply in progress still
  // needs at the least, as its receiver knows (0 when unknown).
  INT HandOverRead(const BYTE* bytes, INT length, DWORD writtenAtRead);
  // Adds received bytes to the counters (under the kernel lock).
  void CountReceived(INT length);
  int CloseComPort();
  int CloseSockets();
  bool ThreadWanted(int which) const;
  bool ExitRequested() const;
  bool SetPeerAddress(WORD port);
  void ConnectPlcSocket(bool enterInTable);
  void CloseTableEntry(int entry);
  void ServerSocketLoop();
  void SetSocketCount(int count);
  void PlcSocketLoop(bool client);
  void ClosePlcSocket();
  void PlcSocketClosed(bool enterInTable);
  bool OnWorkerThread() const;
  // KernelWake no longer reaches this port's kernel thread.
  void ForgetKernelWake();
  // Whether a monitor watches the refresh routine's work (under the kernel lock).
  bool RefreshWatched() const;

  CWnd* m_owner;
  UINT m_notifyMessage;
  BYTE m_linkMode = kLinkModeThroughPanel;
  HANDLE m_exitEvent = nullptr;
  HANDLE m_writeEvent = nullptr;
  HANDLE m_kernelWake = nullptr;     // auto-reset: the kernel thread looks again
  HANDLE m_refreshWake = nullptr;    // auto-reset: the kernel has work again
  std::atomic<bool> m_kernelQuiet{false};
  HANDLE m_threads[kThreadCount] = {};
  int m_portIndex = 1;
  DWORD m_eventMask = 2;
  bool m_socketsOpen = false;
  bool m_threadsStarted = false;
  bool m_queueReady = false;

  // Sockets. Entry i (1 to 12) of the table is m_sockets[i - 1].
  std::string m_listenAddress;
  WORD m_listenPort = kNetworkPort;
  WORD m_peerPortOverride = 0;
  unsigned long m_peerAddress = 0;    // network order
  WORD m_peerPort = 0;
  SOCKET m_listenSocket = INVALID_SOCKET;
  SOCKET m_plcSocket = INVALID_SOCKET;
  WSAEVENT m_plcSocketEvent = nullptr;
  SOCKET m_sockets[kSocketSlots];
  WSAEVENT m_socketEvents[kSocketSlots] = {};
  int m_socketCount = 0;
  bool m_listenInTable = false;
  std::atomic<BOOL> m_connected{FALSE};
  std::atomic<bool> m_reconnect{false};
  std::atomic<bool> m_plcSocketHeard{false};   // bytes came since the connect
  mutable std::mutex m_socketLock;     // the table, between the socket thread and senders

  std::atomic<DWORD> m_receivedBytes{0};
  BYTE m_plcReceive[kPlcReceiveSize] = {};      // PLC socket reads (socket thread)
  BYTE m_serialReceive[kPlcReceiveSize] = {};   // serial reads (reader thread)
  BYTE m_peerReceive[kPeerReceiveSize] = {};

  LineSilence m_lineSilence;
  // On a line that keeps the frame silence every frame is a request: frames
  // are numbered as they are queued and noted as they go out. Bytes received
  // before the latest queued frame went out answer an earlier one (a request
  // sent again): the writer drops those still unread, the reader those it took.
  std::atomic<DWORD> m_framesQueued{0};
  std::atomic<DWORD> m_framesWritten{0};
  // The last frame whose bytes have gone to the line, and when (ms of the
  // installed clock, noted before the frame's number): a request's time-out
  // counts from there (MsSinceFrameOut).
  std::atomic<DWORD> m_framesOut{0};
  std::atomic<DWORD> m_frameOutMs{0};
  std::deque<WriteRequest> m_writeQueue;
  CRITICAL_SECTION m_writeLock;
  std::function<void()> m_refresh;
  std::function<bool()> m_refreshDue;
  std::function<bool()> m_refreshWatched;
  // The refresh thread sleeps without a deadline (set and read under the
  // kernel lock; the kernel thread takes it when it wakes it).
  bool m_refreshIdle = false;
  // The reader's and the socket thread's reads and hand-overs, and the
  // kernel thread's catch-up taking what waits on the line and the PLC
  // socket, one at a time and in order (taken before the kernel lock).
  std::mutex m_inputLock;
  // The note of the frames written and the read of the serial line that
  // follows it, against the writer's purge of the input and its count of a
  // frame written: a frame cannot go out between a reader's note and its
  // read, so a reply read after it is never taken for an earlier frame's
  // (held only around those few steps; never while waiting).
  std::mutex m_readLock;
  // The threads started (bits of ThreadIndex), set before they run: what a
  // worker may ask of the others without reading m_threads.
  std::atomic<unsigned> m_threadsRunning{0};
  // The project's network flag, role and Ethernet port at StartThreads, for
  // the workers (set before they start).
  BYTE m_startedNetworkFlag = 0;
  BYTE m_startedRole = 0;
  bool m_startedEthernet = false;
  // A worker's fatal error has ended the link (only the first counts).
  std::atomic<bool> m_failed{false};
  std::function<bool(std::function<void()>)> m_post;
  std::function<std::string()> m_fatalEnd;
  // False once the port is deleted, for work posted to the main thread.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  // The kernel thread's account (under the kernel lock); m_kernelLoop once it counts.
  TickAccount m_ticks;
  bool m_kernelLoop = false;
  // How long the kernel thread's last quiet reckoning let it sleep, from its
  // last pass (set and read under the kernel lock): a hand-over's scan wakes
  // it only when it made something due sooner.
  DWORD m_kernelSleepMs = kKernelQuietWaitMs;
  KernelThreadSteps m_steps;
};
