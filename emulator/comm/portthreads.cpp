// The port object's worker threads: serial reader, writer, socket events,
// kernel and refresh, their start by link mode and role, and their stop.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>

#include "emulator/comm/commport.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"
#include "platform/sys/clock.h"
#include "platform/sys/event.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/thread.h"
#include "platform/sys/wait.h"

namespace sp = hmi::sysparam;

namespace {

constexpr DWORD kWorkerWaitMs = 5;
constexpr DWORD kKernelWaitMs = 1;
// The reader's wait for bytes before it looks at the exit again.
constexpr DWORD kReadWaitMs = 100;
// The longest the reader waits for a reply's announced bytes before it looks again.
constexpr std::uint64_t kMostReadPauseUs = 100000;
constexpr DWORD kRefreshWaitMs = 2;
constexpr DWORD kFirstWaitMs = 5;
constexpr DWORD kKernelFirstWaitMs = 100;
constexpr DWORD kKernelStartWaitMs = 150;
constexpr DWORD kRefreshFirstWaitMs = 300;
constexpr DWORD kSingleStopWaitMs = 2000;
constexpr char kWaitFailed[] = "WaitForMultiObjects( writer proc )";

BYTE NetworkFlag() { return SystemParameterByte(sp::kPanelNetwork); }

// The port whose kernel thread KernelWake wakes (one runs at a time).
std::atomic<CCommPort*> s_wakePort{nullptr};

void WakePortKernel() {
  if (CCommPort* port = s_wakePort.load()) port->WakeKernel();
}

void PortOwedTicks(DWORD* msSteps, DWORD* hundredSteps) {
  if (CCommPort* port = s_wakePort.load()) port->OwedTicks(msSteps, hundredSteps);
}

INT OfflineFactor(BYTE code) {
  static const INT kFactors[] = {1, 2, 4, 6, 12};
  return code < 5 ? kFactors[code] : 1;
}

}  // namespace

void TakeRunningPortInput() {
  if (CCommPort* port = s_wakePort.load()) port->TakeWaitingInput();
}

DWORD RunningPortMsSinceFrameOut(DWORD now) {
  const CCommPort* port = s_wakePort.load();
  return port ? port->MsSinceFrameOut(now) : kFrameOutUnknown;
}

bool CCommPort::ThreadWanted(int which) const {
  const bool online = !IsOffline();
  const BYTE flag = NetworkFlag();
  const BYTE role = linkparam::NetworkRole();
  switch (which) {
    case kReader: return online && (flag == 0 || (flag == 1 && role != linkparam::kRoleClient));
    case kWriter: return online;
    case kSocket:
      return online && ((flag == 1 && role != 0) ||
                        (SystemParameterByte(sp::kPortMode) == linkparam::kEthernetPort && role != linkparam::kRoleClient));
    default: return true;
  }
}

bool CCommPort::ScanLeftWorkDue() const { return !m_steps.pfnQuietMs || m_steps.pfnQuietMs() < m_kernelSleepMs; }

bool CCommPort::RefreshWatched() const { return !m_refreshWatched || m_refreshWatched(); }

void CCommPort::ForgetKernelWake() {
  CCommPort* self = this;
  s_wakePort.compare_exchange_strong(self, nullptr);
}

BOOL CCommPort::StartThreads() {
  if (m_threadsStarted) return TRUE;
  static const LPTHREAD_START_ROUTINE kProcs[kThreadCount] = {ReaderAndStatusProc, WriterThreadProc,
                                                               KernelThreadProc, DebugWindowThreadProc,
                                                               SocketThreadProc};
  if (ThreadWanted(kWriter)) {
    if (!m_writeEvent) m_writeEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_writeEvent) {
      FatalError("CreateEvent (writer packet)");
      return FALSE;
    }
    std::lock_guard lock(m_writeLock);
    m_writeQueue.clear();
    m_queueReady = true;
    m_framesWritten = m_framesQueued.load();
    m_framesOut = m_framesQueued.load();
  }
  ResetEvent(m_exitEvent);
  m_threadsStarted = true;
  m_failed = false;
  unsigned running = 0;
  for (int i = 0; i < kThreadCount; ++i)
    if (ThreadWanted(i)) running |= 1u << i;
  // Before any of them runs: a worker asks these, never the thread objects
  // or the project's parameters, which the kernel owns.
  m_threadsRunning = running;
  m_startedNetworkFlag = NetworkFlag();
  m_startedRole = linkparam::NetworkRole();
  m_startedEthernet = SystemParameterByte(sp::kPortMode) == linkparam::kEthernetPort;
  {
    std::lock_guard lock(KernelLock());
    m_ticks = TickAccount{};
    m_kernelLoop = false;
  }
  s_wakePort = this;
  SetKernelWakeRoutine(WakePortKernel);
  SetKernelOwedRoutine(PortOwedTicks);
  for (int i = 0; i < kThreadCount; ++i) {
    if (!ThreadWanted(i)) continue;
    m_threads[i] = CreateThread(nullptr, 0, kProcs[i], this, 0, nullptr);
    if (!m_threads[i]) ReportError("CreateThread");
  }
  ThreadsStarted();
  return TRUE;
}

DWORD CCommPort::StopThreads(DWORD ms) {
  if (!m_threadsStarted) return 0;
  ForgetKernelWake();
  SetEvent(m_exitEvent);
  // Reads and writes in progress end now.
  if (m_port) m_port->PurgeComm(PURGE_RXABORT | PURGE_TXABORT);
  HANDLE group[kThreadCount];
  DWORD count = 0;
  for (HANDLE t : m_threads)
    if (t) group[count++] = t;
  bool ended = count == 0 || WaitForMultipleObjects(count, group, TRUE, ms) != WAIT_TIMEOUT;
  if (!ended) {
    static const char* const kNotEnded[kThreadCount] = {
        "Reader/Statue Thread didn't exit\n\r", "Writer Thread didn't exit \n\r", "Vorena Thread didn't exit \n\r",
        "DebugWindow Thread didn't exit \n\r", nullptr};
    static const int kOrder[kThreadCount] = {kReader, kWriter, kSocket, kKernel, kRefresh};
    for (int which : kOrder) {
      if (!m_threads[which] || WaitForSingleObject(m_threads[which], kSingleStopWaitMs) != WAIT_TIMEOUT) continue;
      if (NetworkFlag() == 0 && kNotEnded[which]) ReportError(kNotEnded[which]);
      // The thread still runs: its port stays as it is.
      return WAIT_TIMEOUT;
    }
  }
  for (HANDLE& t : m_threads)
    if (t) {
      CloseHandle(t);
      t = nullptr;
    }
  m_threadsRunning = 0;
  {
    std::lock_guard lock(m_writeLock);
    m_queueReady = false;
    m_writeQueue.clear();
  }
  ResetEvent(m_exitEvent);
  m_threadsStarted = false;
  return 0;
}

// ---- Thread procedures -------------------------------------------------------------

DWORD CCommPort::ReaderAndStatusProc(LPVOID parameter) {
  auto* port = static_cast<CCommPort*>(parameter);
  MarkPortWorkerThread();
  ::Sleep(kFirstWaitMs);
  // Started by the network flag and role at the start (ThreadWanted).
  if (!(port->m_threadsRunning.load() & (1u << kReader))) return 0;
  if (!port->m_port) return 0;
  for (;;) {
    if (port->ExitRequested()) return 0;
    // Bytes are awaited unread: the count of frames written is taken before
    // they are read (TakeSerialInput), so bytes that came before a request
    // went out are never taken for its reply, however late this thread runs.
    // A device that hung up (gone) fails the wait: fatal, as a failed read is.
    INT due;
    if (!port->m_port->AwaitInput(kReadWaitMs)) {
      due = -1;
    } else {
      std::lock_guard input(port->m_inputLock);
      due = port->TakeSerialInput();
    }
    if (due < 0) {
      if (GetLastError() == ECANCELED || port->ExitRequested()) continue;
      port->FatalError("ReadFile");
      return 0;
    }
    // The rest of a reply comes at the line's pace: rather than wake for
    // each of its bytes, wait until all but the last should be in. The
    // last one is awaited as it comes, so the line's silence after the
    // reply is measured from its arrival, not from a late wake-up.
    const std::uint64_t characterUs = port->m_lineSilence.CharacterUs();
    const std::uint64_t pauseUs = due >= 2 ? std::uint64_t(due - 1) * characterUs : 0;
    if (pauseUs > hmi::sys::kSleepLatenessUs)
      port->m_port->PauseInput(std::min(pauseUs - hmi::sys::kSleepLatenessUs, kMostReadPauseUs));
  }
}

void CCommPort::TakeWaitingInput() {
  const unsigned running = m_threadsRunning.load();
  std::lock_guard input(m_inputLock);
  // Only a line that a reader of ours reads (a client of the panel network reads none).
  if (m_port && (running & (1u << kReader))) TakeSerialInput();
  // Only a PLC socket that our socket thread reads (off-line, none does).
  if (running & (1u << kSocket)) {
    ssize_t n = 0;
    {
      // Read under the lock the socket thread closes it under.
      std::lock_guard lock(m_socketLock);
      if (m_plcSocket != INVALID_SOCKET) n = recv(m_plcSocket, m_plcReceive, sizeof m_plcReceive, MSG_DONTWAIT);
    }
    HandOverSocketRead(n);
  }
}

INT CCommPort::TakeSerialInput() {
  DWORD written = 0, got = 0;
  {
    std::lock_guard read(m_readLock);
    // Taken before the read: bytes read when this many frames had gone out
    // answer the last of them at the latest.
    written = m_framesWritten.load();
    InputNoted();
    if (!m_port->ReadWaiting(m_serialReceive, kPlcReceiveSize, &got)) return -1;
  }
  if (got == 0) return 0;
  m_lineSilence.Received(hmi::sys::GetClock().NowUs());
  return HandOverRead(m_serialReceive, INT(got), written);
}

void CCommPort::OwedTicks(DWORD* msSteps, DWORD* hundredSteps) const {
  *msSteps = 0;
  *hundredSteps = 0;
  if (m_kernelLoop) m_ticks.Owed(GetTickCount(), msSteps, hundredSteps);
}

DWORD CCommPort::WriterThreadProc(LPVOID parameter) {
  auto* port = static_cast<CCommPort*>(parameter);
  MarkPortWorkerThread();
  const HANDLE events[2] = {port->m_exitEvent, port->m_writeEvent};
  for (;;) {
    // Every queued write sets the event, the stop sets the exit event: there
    // is nothing to look at in between.
    const DWORD r = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0) return 0;
    if (r == WAIT_OBJECT_0 + 1) port->ServiceWriteQueue();
    else if (r != WAIT_TIMEOUT) port->ReportError(kWaitFailed);
  }
}

void RunKernelPass(const KernelThreadSteps& steps, TickAccount& account, DWORD now) {
  bool late;
  {
    // Every elapsed millisecond gets its tick and scan, also after a sleep.
    // The steps are taken under the lock and run one by one, so another
    // thread's scan in between knows which of them are still owed.
    std::lock_guard lock(KernelLock());
    account.Advance(now, &account.dwOwedMs, &account.dwOwedHundreds);
    if (!KernelSetUp(steps)) {
      account.dwOwedMs = account.dwOwedHundreds = 0;
      return;
    }
    late = account.dwOwedMs > 1;
    if (late) BeginCatchUp();
    // The request in flight has not been waiting for its reply through the
    // steps that stand for time before it went out: a request queued before
    // the stall whose frame went out only after it (the writer stopped in its
    // silence wait), or one sent in a step of the pass before, which the
    // stall held up after it had taken its time.
    if (late && account.dwOwedHundreds > 0) {
      DWORD since = MsSinceTrySent(now);
      if (steps.pfnMsSinceFrameOut) since = std::min(since, steps.pfnMsSinceFrameOut(now));
      CountTimeoutFromFrameOut(account.HundredsUpTo(since));
    }
  }
  // Time that went by while the process stood still is no time the line was
  // silent: what it brought is taken before the ticks of that time run (only
  // a 100 ms step times a request out).
  if (late && account.dwOwedHundreds > 0 && steps.pfnTakeWaitingInput) steps.pfnTakeWaitingInput();
  // Runs one owed step of `owed` under its own lock hold; false once none is left.
  auto step = [&](DWORD& owed, auto&& run) {
    std::lock_guard lock(KernelLock());
    if (owed == 0) return false;
    --owed;
    account.bStepping = true;
    run();
    account.bStepping = false;
    return true;
  };
  while (step(account.dwOwedMs, [&] {
    if (steps.pfnTick1ms) steps.pfnTick1ms();
    if (steps.pfnKernelScan) steps.pfnKernelScan();
  })) {
  }
  while (step(account.dwOwedHundreds, [&] {
    if (steps.pfnTick100ms) steps.pfnTick100ms();
    if (steps.pfnBacklightSaverTick) steps.pfnBacklightSaverTick();
    if (steps.pfnKernelScan) steps.pfnKernelScan();
  })) {
  }
  if (late) {
    std::lock_guard lock(KernelLock());
    EndCatchUp();
  }
}

DWORD CCommPort::KernelThreadProc(LPVOID parameter) {
  auto* port = static_cast<CCommPort*>(parameter);
  MarkPortWorkerThread();
  const KernelThreadSteps& steps = port->m_steps;
  MarkKernelThread();
  ::Sleep(kKernelFirstWaitMs);
  {
    std::lock_guard lock(port->KernelLock());
    if (steps.pfnLoadPlcTypeFile) steps.pfnLoadPlcTypeFile();
    if (port->IsOffline()) {
      g_bOfflineSimulation = 1;
      g_nOfflineBaudFactor = OfflineFactor(SystemParameterByte(sp::kBaud));
    }
  }
  ::Sleep(kKernelStartWaitMs);
  {
    std::lock_guard lock(port->KernelLock());
    if (steps.pfnKernelStart) steps.pfnKernelStart();
  }
  TickAccount& account = port->m_ticks;
  {
    std::lock_guard lock(port->KernelLock());
    account.dwLast = GetTickCount();
    port->m_kernelLoop = true;
  }
  const HANDLE events[2] = {port->m_exitEvent, port->m_kernelWake};
  for (;;) {
    const std::uint64_t passMs = GetTickCount64();
    RunKernelPass(steps, account, DWORD(passMs));
    // With nothing but counting due, sleep until the next thing that is (at
    // the latest the next 100 ms step) or until another thread wakes us.
    DWORD wait = kKernelWaitMs;
    if (steps.pfnQuietMs) {
      DWORD quiet;
      bool refreshDue, watched, wakeIdle = false;
      {
        std::lock_guard lock(port->KernelLock());
        // Every wake-up that came before this hold is answered by this
        // pass's reckoning: only one after it ends the sleep early.
        ResetEvent(port->m_kernelWake);
        // Without a watched routine someone is taken to watch, but no monitor to be open.
        const bool monitorOpen = port->m_refreshWatched && port->m_refreshWatched();
        watched = !port->m_refreshWatched || monitorOpen;
        // With no kernel set up nothing falls due.
        quiet = KernelSetUp(steps) ? steps.pfnQuietMs() : kKernelQuietWaitMs;
        // An open monitor shows the link's traffic as it flows: while one is,
        // a request in flight keeps the passes of every millisecond.
        if (monitorOpen && GetLinkState() != LINK_IDLE) quiet = kKernelWaitMs;
        wait = std::max<DWORD>(kKernelWaitMs, std::min({quiet, account.MsToHundred(), kKernelQuietWaitMs}));
        // Reckoned under this hold, so a hand-over after it sees the sleep it may have to shorten.
        port->m_kernelSleepMs = wait;
        refreshDue = !port->m_refreshDue || port->m_refreshDue();
        // Unwatched, the refresh thread comes by itself while work comes;
        // from its sleep without a deadline it is woken for work, or because
        // a monitor opened meanwhile.
        if (port->m_refreshIdle && (watched || refreshDue)) {
          port->m_refreshIdle = false;
          wakeIdle = true;
        }
      }
      const bool quietNow = wait > kKernelWaitMs;
      const bool wasQuiet = port->m_kernelQuiet.exchange(quietNow);
      // Watched, the refresh thread sleeps while we do: wake it when work
      // comes again, and before a quiet sleep when this pass left it something to take.
      const bool wakeWatched = watched && ((wasQuiet && !quietNow) || (quietNow && refreshDue && port->m_refreshDue));
      if (wakeIdle || wakeWatched) SetEvent(port->m_refreshWake);
    }
    // The sleep ends `wait` after the pass's own time, not after the reckoning:
    // time that went by meanwhile (a wake-up, the clock moved) is not slept again.
    const DWORD r = hmi::sys::WaitForMultipleObjectsUntil(2, events, FALSE, passMs + wait);
    if (r == WAIT_OBJECT_0) return 0;
    if (r != WAIT_TIMEOUT && r != WAIT_OBJECT_0 + 1) port->ReportError(kWaitFailed);
  }
}

DWORD CCommPort::DebugWindowThreadProc(LPVOID parameter) {
  auto* port = static_cast<CCommPort*>(parameter);
  MarkPortWorkerThread();
  if (WaitForSingleObject(port->m_exitEvent, kRefreshFirstWaitMs) == WAIT_OBJECT_0) return 0;
  const HANDLE events[2] = {port->m_exitEvent, port->m_refreshWake};
  for (;;) {
    bool watched = true, hadWork = false;
    if (port->m_refreshDue) {
      std::lock_guard lock(port->KernelLock());
      watched = port->RefreshWatched();
      hadWork = !watched && port->m_refreshDue();
    }
    if (port->m_refresh) port->m_refresh();
    DWORD wait;
    if (watched) {
      // While the kernel sleeps with nothing due, no log entries or data
      // changes come; the kernel thread wakes this one when work comes again
      // or when a quiet pass left some (it can tell only with a due routine).
      wait = !port->KernelQuiet() ? kRefreshWaitMs : port->m_refreshDue ? INFINITE : kKernelQuietWaitMs;
    } else if (hadWork) {
      // No monitor watches: what comes is taken in batches.
      wait = kRefreshBatchMs;
    } else {
      // None came: sleep until a kernel pass leaves some (asked under the
      // same lock hold as the kernel thread asks, so no wake-up is lost).
      std::lock_guard lock(port->KernelLock());
      port->m_refreshIdle = !port->m_refreshDue();
      wait = port->m_refreshIdle ? INFINITE : kRefreshBatchMs;
    }
    const DWORD r = WaitForMultipleObjects(2, events, FALSE, wait);
    if (wait == INFINITE) {
      std::lock_guard lock(port->KernelLock());
      port->m_refreshIdle = false;
    }
    if (r == WAIT_OBJECT_0) return 0;
    if (r != WAIT_TIMEOUT && r != WAIT_OBJECT_0 + 1 && port->m_startedNetworkFlag == 0) port->ReportError(kWaitFailed);
  }
}

// ---- Socket thread -------------------------------------------------------------------

void CCommPort::ClosePlcSocket() {
  std::lock_guard lock(m_socketLock);
  m_connected = FALSE;
  if (m_plcSocket != INVALID_SOCKET) {
    // Reset rather than closed in order: the PLC closed first (or never
    // connected). Our own close in order would leave its end of the
    // connection waiting out the close for a minute, and a PLC server
    // started again meanwhile finds its port in use and cannot listen.
    const linger reset{1, 0};
    setsockopt(m_plcSocket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    closesocket(m_plcSocket);
  }
  if (m_plcSocketEvent) WSACloseEvent(m_plcSocketEvent);
  if (m_sockets[0] == m_plcSocket) {
    m_sockets[0] = INVALID_SOCKET;
    m_socketEvents[0] = nullptr;
  }
  m_plcSocket = INVALID_SOCKET;
  m_plcSocketEvent = nullptr;
}

// The PLC closed its socket. A connection that brought bytes is made anew at
// once; one closed before it brought any (a server that takes connections and
// closes them at once, a queued connection turned away) is made anew by the
// next reply time-out's retry, not hundreds of times a second.
void CCommPort::PlcSocketClosed(bool enterInTable) {
  const bool heard = m_plcSocketHeard;
  ClosePlcSocket();
  if (heard) ConnectPlcSocket(enterInTable);
}

// Roles 0 (Ethernet PLC) and 2 (client of the server panel): one socket.
void CCommPort::PlcSocketLoop(bool client) {
  for (;;) {
    if (m_reconnect.exchange(false) && !m_connected.load()) {
      ClosePlcSocket();
      ConnectPlcSocket(!client);
    }
    HANDLE events[2] = {m_exitEvent, m_plcSocketEvent};
    const DWORD count = m_plcSocketEvent ? 2 : 1;
    const DWORD r = WaitForMultipleObjects(count, events, FALSE, kWorkerWaitMs);
    if (r == WAIT_OBJECT_0) return;
    if (r != WAIT_OBJECT_0 + 1) continue;
    WSANETWORKEVENTS ne{};
    if (WSAEnumNetworkEvents(m_plcSocket, m_plcSocketEvent, &ne) != 0) continue;
    if ((ne.lNetworkEvents & FD_CONNECT) && ne.iErrorCode[FD_CONNECT_BIT] == 0) m_connected = TRUE;
    if ((ne.lNetworkEvents & FD_READ) && ne.iErrorCode[FD_READ_BIT] == 0) ReceivePlcSocket(m_plcSocket);
    if (ne.lNetworkEvents & FD_CLOSE) PlcSocketClosed(!client);
  }
}

void CCommPort::CloseTableEntry(int entry) {
  std::lock_guard lock(m_socketLock);
  closesocket(m_sockets[entry]);
  WSACloseEvent(m_socketEvents[entry]);
  for (int i = entry; i + 1 < m_socketCount; ++i) {
    m_sockets[i] = m_sockets[i + 1];
    m_socketEvents[i] = m_socketEvents[i + 1];
  }
  --m_socketCount;
  m_sockets[m_socketCount] = INVALID_SOCKET;
  m_socketEvents[m_socketCount] = nullptr;
}

void CCommPort::ServerSocketLoop() {
  const bool ethernet = m_startedEthernet;
  for (;;) {
    if (ethernet && m_reconnect.exchange(false) && !m_connected.load()) {
      ClosePlcSocket();
      ConnectPlcSocket(true);
    }
    HANDLE events[1 + kSocketSlots];
    SOCKET sockets[kSocketSlots];
    DWORD count = 1;
    events[0] = m_exitEvent;
    {
      std::lock_guard lock(m_socketLock);
      for (int i = 0; i < m_socketCount; ++i) {
        if (!m_socketEvents[i]) continue;
        sockets[count - 1] = m_sockets[i];
        events[count++] = m_socketEvents[i];
      }
    }
    const DWORD r = WaitForMultipleObjects(count, events, FALSE, kWorkerWaitMs);
    if (r == WAIT_OBJECT_0) return;
    if (r == WAIT_TIMEOUT || r == WAIT_FAILED || r >= count) continue;
    const SOCKET s = sockets[r - 1];
    const WSAEVENT event = events[r];
    int entry = -1;
    {
      std::lock_guard lock(m_socketLock);
      for (int i = 0; i < m_socketCount; ++i)
        if (m_sockets[i] == s) entry = i;
    }
    if (entry < 0) continue;
    WSANETWORKEVENTS ne{};
    if (WSAEnumNetworkEvents(s, event, &ne) != 0) continue;
    const bool plcEntry = entry == 0 && ethernet && s == m_plcSocket;
    if ((ne.lNetworkEvents & FD_CONNECT) && ne.iErrorCode[FD_CONNECT_BIT] == 0 && plcEntry) m_connected = TRUE;
    if ((ne.lNetworkEvents & FD_ACCEPT) && ne.iErrorCode[FD_ACCEPT_BIT] == 0) {
      const SOCKET peer = accept(m_listenSocket, nullptr, nullptr);
      if (peer != INVALID_SOCKET) {
        std::lock_guard lock(m_socketLock);
        WSAEVENT peerEvent = m_socketCount < kSocketSlots ? WSACreateEvent() : nullptr;
        if (peerEvent && WSAEventSelect(peer, peerEvent, FD_READ | FD_CLOSE) == 0) {
          m_sockets[m_socketCount] = peer;
          m_socketEvents[m_socketCount] = peerEvent;
          ++m_socketCount;
        } else {
          // The table is full: the peer is turned away at once.
          if (peerEvent) WSACloseEvent(peerEvent);
          close(peer);
        }
      }
    }
    if ((ne.lNetworkEvents & FD_READ) && ne.iErrorCode[FD_READ_BIT] == 0) {
      if (plcEntry) ReceivePlcSocket(s);
      else if (s != m_listenSocket) ReceivePeerSocket(s);
    }
    if (ne.lNetworkEvents & FD_CLOSE) {
      if (plcEntry) {
        PlcSocketClosed(true);
      } else if (s != m_listenSocket) {
        CloseTableEntry(entry);
        // Only this thread accepts, so no new peer has the number yet.
        std::lock_guard lock(KernelLock());
        NetPeerClosed(INT(s));
      }
    }
  }
}

DWORD CCommPort::SocketThreadProc(LPVOID parameter) {
  auto* port = static_cast<CCommPort*>(parameter);
  MarkPortWorkerThread();
  if (WaitForSingleObject(port->m_exitEvent, kFirstWaitMs) == WAIT_OBJECT_0) return 0;
  switch (port->m_startedRole) {
    case 0: port->PlcSocketLoop(false); break;
    case linkparam::kRoleClient: port->PlcSocketLoop(true); break;
    case linkparam::kRoleServer: port->ServerSocketLoop(); break;
    default: WaitForSingleObject(port->m_exitEvent, INFINITE); break;
  }
  return 0;
}
