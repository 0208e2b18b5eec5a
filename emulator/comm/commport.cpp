#include "emulator/comm/commport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kerneltimers.h"
#include "formats/systemparameters.h"
#include "platform/sys/clock.h"
#include "platform/sys/event.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/thread.h"
#include "platform/sys/wait.h"

namespace sp = hmi::sysparam;

namespace {

constexpr DWORD kReaderFirstByteMs = 100;
constexpr DWORD kQueueBytes = 4096;
constexpr DWORD kHundredMs = 100;

BYTE PanelNetwork() { return SystemParameterByte(sp::kPanelNetwork); }
BYTE PortInterface() { return SystemParameterByte(sp::kPortMode); }
BYTE Role() { return linkparam::NetworkRole(); }

thread_local bool t_bPortWorker = false;

}  // namespace

void MarkPortWorkerThread() {
  t_bPortWorker = true;
  // The line's silences and the kernel's ticks are kept to the microsecond where the system can.
  hmi::sys::KeepTimersTight();
}

KernelThreadSteps RealKernelSteps() {
  KernelThreadSteps s;
  s.pfnTick1ms = Tick1ms;
  s.pfnTick100ms = Tick100ms;
  s.pfnBacklightSaverTick = BacklightSaverTick;
  s.pfnKernelScan = KernelScan;
  s.pfnKernelStart = KernelStart;
  s.pfnLoadPlcTypeFile = LoadPlcTypeFile;
  s.pfnQuietMs = KernelQuietMs;
  s.pfnTakeWaitingInput = TakeRunningPortInput;
  s.pfnMsSinceFrameOut = RunningPortMsSinceFrameOut;
  s.pfnKernelSetUp = [] { return BOOL(KernelReady); };
  return s;
}

bool KernelSetUp(const KernelThreadSteps& steps) { return !steps.pfnKernelSetUp || steps.pfnKernelSetUp(); }

void TickAccount::Advance(DWORD now, DWORD* msSteps, DWORD* hundredSteps) {
  DWORD d = now - dwLast;
  if (d > kMaxCatchUpMs) d = kMaxCatchUpMs;
  dwLast = now;
  *msSteps = d;
  dwAccumulator += d;
  *hundredSteps = 0;
  if (dwAccumulator > kHundredMs) {
    const DWORD n = (dwAccumulator - 1) / kHundredMs;
    dwAccumulator -= n * kHundredMs;
    *hundredSteps = n;
  }
}

void TickAccount::Owed(DWORD now, DWORD* msSteps, DWORD* hundredSteps) const {
  *msSteps = 0;
  *hundredSteps = 0;
  if (bStepping) return;
  const INT elapsed = INT(now - dwLast);
  const DWORD d = elapsed <= 0 ? 0 : std::min(DWORD(elapsed), kMaxCatchUpMs);
  const DWORD accumulated = dwAccumulator + d;
  *msSteps = dwOwedMs + d;
  *hundredSteps = dwOwedHundreds + (accumulated > kHundredMs ? (accumulated - 1) / kHundredMs : 0);
}

DWORD TickAccount::HundredsUpTo(DWORD msAgo) const {
  // The last step stands for the moment the accumulator began again, each
  // one before it for 100 ms earlier.
  const DWORD lastStepAgo = dwAccumulator > 0 ? dwAccumulator - 1 : 0;
  if (msAgo <= lastStepAgo) return dwOwedHundreds;
  const std::uint64_t after = (std::uint64_t(msAgo) - lastStepAgo + kHundredMs - 1) / kHundredMs;
  return after >= dwOwedHundreds ? 0 : dwOwedHundreds - DWORD(after);
}

DWORD TickAccount::MsToHundred() const {
  return dwAccumulator >= kHundredMs ? 1 : kHundredMs + 1 - dwAccumulator;
}

// ---- Construction and line settings ------------------------------------------------

CCommPort::CCommPort(CWnd* owner, UINT notifyMessage)
    : CCommPortBase(/*mode0LinesOn=*/false), m_owner(owner), m_notifyMessage(notifyMessage), m_steps(RealKernelSteps()) {
  InitializeCriticalSection(&m_writeLock);
  for (SOCKET& s : m_sockets) s = INVALID_SOCKET;
  InitDCB();
  SetDefaultTimeouts();
  m_exitEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!m_exitEvent) ReportError("CreateEvent (Thread exit event)");
  m_kernelWake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_refreshWake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_kernelWake || !m_refreshWake) ReportError("CreateEvent (Thread wake event)");
}

void CCommPort::WakeKernel() {
  if (m_kernelWake) SetEvent(m_kernelWake);
}

CCommPort::~CCommPort() {
  *m_alive = false;
  ForgetKernelWake();
  if (m_threadsStarted) {
    // Nothing of the port is freed while one of its threads still runs.
    SetEvent(m_exitEvent);
    for (HANDLE& t : m_threads)
      if (t) {
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
        t = nullptr;
      }
  }
  CloseSockets();
  ReleaseDevice();
  if (m_writeEvent) CloseHandle(m_writeEvent);
  if (m_exitEvent) CloseHandle(m_exitEvent);
  if (m_kernelWake) CloseHandle(m_kernelWake);
  if (m_refreshWake) CloseHandle(m_refreshWake);
  DeleteCriticalSection(&m_writeLock);
}

void CCommPort::SetDefaultTimeouts() {
  // A read returns as soon as bytes are there, or after 100 ms without any;
  // the stop's purge ends a read in progress, so the reader sees the exit
  // event at once.
  m_portTimeouts = COMMTIMEOUTS();
  m_portTimeouts.ReadIntervalTimeout = MAXDWORD;
  m_portTimeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  m_portTimeouts.ReadTotalTimeoutConstant = kReaderFirstByteMs;
  m_portTimeouts.WriteTotalTimeoutMultiplier = 10;
  m_portTimeouts.WriteTotalTimeoutConstant = 100;
}

// ---- Serial open and close -------------------------------------------------------------

int CCommPort::OpenComPort(BOOL open) {
  if (!open) return CloseComPort();
  if (m_serialOpen) return 1;
  if (m_portIndex < 0 || m_portIndex > 9) {
    m_lastError = kBadPortIndex;
    return 0;
  }
  char name[8] = "COM0";
  name[3] = char('0' + m_portIndex);
  if (!IsOffline() && !OpenDevice(name)) return 0;
  m_serialOpen = true;
  if (!IsOffline() && !SetUpOpenedPort(kQueueBytes, kQueueBytes, "EscapeCommFunction")) return 0;
  StartThreads();
  return 1;
}

int CCommPort::CloseComPort() {
  if (!m_serialOpen) {
    m_lastError = kNotOpen;
    return 0;
  }
  const DWORD stopped = StopThreads(kStopWaitMs);
  if (stopped != 0) ReportError("Error closing port");
  m_serialOpen = false;
  // A thread that did not end may still use the device: it stays.
  if (stopped == 0) ReleaseDevice();
  return 1;
}

// ---- Sockets ------------------------------------------------------------------------

bool CCommPort::SetPeerAddress(WORD port) {
  char text[sp::kAddressTextSize + 1] = {};
  for (DWORD i = 0; i < sp::kAddressTextSize; ++i) text[i] = char(SystemParameterByte(sp::kServerAddress + i));
  in_addr address{};
  const bool valid = inet_pton(AF_INET, text, &address) == 1;
  {
    // The socket thread's reconnect reads them.
    std::lock_guard lock(m_socketLock);
    m_peerPort = m_peerPortOverride ? m_peerPortOverride : port;
    m_peerAddress = valid ? address.s_addr : 0;
  }
  if (!valid) {
    SetLastError(EINVAL);
    ReportError("inet_addr");
  }
  return valid;
}

void CCommPort::SetListenAddress(const std::string& address, WORD port) {
  m_listenAddress = address;
  m_listenPort = port;
}

void CCommPort::ConnectPlcSocket(bool enterInTable) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    ReportError("socket");
    return;
  }
  WSAEVENT event = WSACreateEvent();
  if (!event || WSAEventSelect(s, event, FD_READ | FD_CONNECT | FD_CLOSE) != 0) {
    ReportError("WSAEventSelect");
    if (event) WSACloseEvent(event);
    closesocket(s);
    return;
  }
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  {
    std::lock_guard lock(m_socketLock);
    m_plcSocket = s;
    m_plcSocketEvent = event;
    m_plcSocketHeard = false;
    if (enterInTable) {
      m_sockets[0] = s;
      m_socketEvents[0] = event;
    }
    peer.sin_port = htons(m_peerPort);
    peer.sin_addr.s_addr = m_peerAddress;
  }
  if (m_connected.load() || peer.sin_addr.s_addr == 0) return;
  if (connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0 && errno != EINPROGRESS) {
    SetLastError(DWORD(errno));
    ReportError("connect");
  }
}

void CCommPort::SetSocketCount(int count) {
  std::lock_guard lock(m_socketLock);
  m_socketCount = count;
}

int CCommPort::OpenSockets(BOOL open) {
  if (!open) return CloseSockets();
  const BYTE role = Role();
  // The socket thread may run already (the serial line opened first): the
  // table changes under its lock.
  SetSocketCount(0);
  if (role == 0) {
    if (PortInterface() == linkparam::kEthernetPort) {
      if (SetPeerAddress(kPlcSocketPort)) {
        ConnectPlcSocket(true);
        SetSocketCount(1);
      }
    }
  } else if (role == linkparam::kRoleServer) {
    SOCKET listener = INVALID_SOCKET;
    if (PanelNetwork() == 1) {
      listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
      if (listener == INVALID_SOCKET) {
        ReportError("socket");
        return 0;
      }
      const int reuse = 1;
      setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
      sockaddr_in local{};
      local.sin_family = AF_INET;
      local.sin_port = htons(m_listenPort);
      local.sin_addr.s_addr = htonl(INADDR_ANY);
      if (!m_listenAddress.empty() && inet_pton(AF_INET, m_listenAddress.c_str(), &local.sin_addr) != 1) {
        SetLastError(EINVAL);
        ReportError("bind");
        close(listener);
        return 0;
      }
      if (bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        SetLastError(DWORD(errno));
        ReportError("bind");
        close(listener);
        return 0;
      }
      if (listen(listener, 1) != 0) {
        SetLastError(DWORD(errno));
        ReportError("listen");
        close(listener);
        return 0;
      }
      socklen_t size = sizeof local;
      if (getsockname(listener, reinterpret_cast<sockaddr*>(&local), &size) == 0) m_listenPort = ntohs(local.sin_port);
      std::lock_guard lock(m_socketLock);
      m_listenSocket = listener;
    }
    if (PortInterface() == linkparam::kEthernetPort && SetPeerAddress(kPlcSocketPort)) {
      ConnectPlcSocket(true);
      SetSocketCount(1);
    }
    if (listener != INVALID_SOCKET) {
      WSAEVENT event = WSACreateEvent();
      if (event && WSAEventSelect(listener, event, FD_ACCEPT | FD_READ | FD_CLOSE) == 0) {
        std::lock_guard lock(m_socketLock);
        m_sockets[m_socketCount] = listener;
        m_socketEvents[m_socketCount] = event;
        ++m_socketCount;
        m_listenInTable = true;
      } else {
        ReportError("WSAEventSelect");
        if (event) WSACloseEvent(event);
      }
    }
  } else if (role == linkparam::kRoleClient) {
    if (SetPeerAddress(kNetworkPort)) ConnectPlcSocket(false);
  }
  m_socketsOpen = true;
  if (role == linkparam::kRoleClient) StartThreads();
  return 1;
}

int CCommPort::CloseSockets() {
  if (!m_socketsOpen) return 0;
  const bool serial = m_serialOpen;
  m_serialOpen = false;
  const DWORD stopped = StopThreads(kStopWaitMs);
  if (stopped != 0) {
    ReportError("Error closing port");
    return 1;   // a live thread may still use the sockets
  }
  std::lock_guard lock(m_socketLock);
  for (int i = 0; i < kSocketSlots; ++i) {
    if (m_sockets[i] != INVALID_SOCKET && m_sockets[i] != m_plcSocket) closesocket(m_sockets[i]);
    if (m_socketEvents[i] && m_socketEvents[i] != m_plcSocketEvent) WSACloseEvent(m_socketEvents[i]);
    m_sockets[i] = INVALID_SOCKET;
    m_socketEvents[i] = nullptr;
  }
  if (m_listenSocket != INVALID_SOCKET && !m_listenInTable) closesocket(m_listenSocket);
  m_listenSocket = INVALID_SOCKET;
  m_listenInTable = false;
  if (m_plcSocket != INVALID_SOCKET) closesocket(m_plcSocket);
  if (m_plcSocketEvent) WSACloseEvent(m_plcSocketEvent);
  m_plcSocket = INVALID_SOCKET;
  m_plcSocketEvent = nullptr;
  m_socketCount = 0;
  m_connected = FALSE;
  // The serial line of the same link ends with it.
  if (serial) ReleaseDevice();
  return 1;
}

INT CCommPort::GetSocketCount() const {
  std::lock_guard lock(m_socketLock);
  return m_socketCount;
}

int CCommPort::SendPlcSocket(const BYTE* bytes, INT length) {
  std::lock_guard lock(m_socketLock);
  if (m_plcSocket == INVALID_SOCKET || !bytes || length <= 0) return 0;
  return send(m_plcSocket, bytes, size_t(length), MSG_NOSIGNAL) == length ? 1 : 0;
}

int CCommPort::SendToPeer(INT socketValue, const BYTE* bytes, INT length) {
  std::lock_guard lock(m_socketLock);
  if (!bytes || length <= 0) return 0;
  // Only a socket of the table that is no listener and no PLC link is a peer.
  for (int i = 0; i < m_socketCount; ++i) {
    const SOCKET s = m_sockets[i];
    if (s == socketValue && s != m_listenSocket && s != m_plcSocket)
      return send(s, bytes, size_t(length), MSG_NOSIGNAL) == length ? 1 : 0;
  }
  return 0;
}

void CCommPort::RetryConnect() {
  // The socket thread makes a new socket and connects it.
  if (!m_connected.load()) m_reconnect = true;
}

// ---- Write queue ------------------------------------------------------------------------

int CCommPort::QueueWriteRequest(WriteRequest request) {
  {
    std::lock_guard lock(m_writeLock);
    if (!m_queueReady) return 0;
    if (request.kind != kWritePause && m_lineSilence.Kept()) request.frame = ++m_framesQueued;
    m_writeQueue.push_back(std::move(request));
  }
  if (!SetEvent(m_writeEvent)) ReportError("SetEvent( writer packet )");
  return 1;
}

int CCommPort::QueueWriteByte(BYTE byte) { return QueueWriteRequest({kWriteByte, 1, byte, {}}); }

int CCommPort::QueueWriteBlock(const BYTE* bytes, DWORD length) {
  if (!bytes && length > 0) return 0;
  return QueueWriteRequest({kWriteBlock, length, 0, std::vector<BYTE>(bytes, bytes + length)});
}

int CCommPort::QueuePause(DWORD ms) { return QueueWriteRequest({kWritePause, ms, 0, {}}); }

void CCommPort::ServiceWriteQueue() {
  for (;;) {
    WriteRequest request;
    {
      std::lock_guard lock(m_writeLock);
      if (m_writeQueue.empty()) return;
      request = m_writeQueue.front();
    }
    switch (request.kind) {
      case kWriteByte: WriteFrame(&request.byte, 1, request.frame); break;
      case kWriteBlock: WriteFrame(request.bytes.data(), DWORD(request.bytes.size()), request.frame); break;
      case kWritePause: ::Sleep(request.count); break;
      default: ReportError("Bad write request"); break;
    }
    std::lock_guard lock(m_writeLock);
    if (!m_writeQueue.empty()) m_writeQueue.pop_front();
  }
}

void CCommPort::KeepFrameSilence() {
  if (m_linkMode == kLinkModeThroughPanel || IsOffline()) return;
  m_lineSilence.Keep(FrameTimingOf(GetDCB()));
}

void CCommPort::WriteFrame(const BYTE* bytes, DWORD length, DWORD frame) {
  const bool silenceKept = m_lineSilence.Kept() && length > 0;
  std::uint64_t reckonedEndUs = 0;
  if (silenceKept) {
    hmi::sys::Clock& clock = hmi::sys::GetClock();
    // A slow line's character is long enough that a quiet machine's usual
    // lateness need not be spent spinning: only that much of the silence's
    // end is yielded through there; on faster lines a busy machine's.
    const bool slowLine = m_lineSilence.CharacterUs() >= 10 * hmi::sys::kSleepLatenessUs;
    // A byte that came while the writer waited starts the silence again, so it
    // looks again after each wait; a line that never falls quiet holds it for
    // so many silences at the most.
    constexpr int kSilenceLooks = 8;
    for (int look = 0; look < kSilenceLooks; ++look) {
      const std::uint64_t start = m_lineSilence.FrameStartUs();
      const std::uint64_t now = clock.NowUs();
      if (start <= now) break;
      clock.SleepUs(start - now, slowLine ? hmi::sys::kSleepLatenessUs : hmi::sys::kSleepYieldUs);
    }
    // Whatever came before this request is no reply to it. Not between a
    // reader's note of the frames written and its read (m_readLock): one
    // that noted the count before this frame and read the reply after it
    // would drop the reply.
    if (frame != 0) {
      std::lock_guard read(m_readLock);
      if (m_port) m_port->PurgeComm(PURGE_RXCLEAR);
      m_framesWritten = frame;
    }
    // Noted before the bytes go: a reply can only come after them, and its
    // arrival must not be overwritten by a writer that lost the processor
    // once they went.
    reckonedEndUs = m_lineSilence.Sent(clock.NowUs(), length);
  }
  WriterGeneric(bytes, length);
  if (silenceKept) {
    // A writer held up before the bytes (a stop of the process) reckons the
    // next frame's silence, and the request's time-out, from when they went.
    m_lineSilence.SentLate(reckonedEndUs, hmi::sys::GetClock().NowUs(), length);
    if (frame != 0) {
      m_frameOutMs = GetTickCount();
      m_framesOut = frame;
    }
  }
}

DWORD CCommPort::MsSinceFrameOut(DWORD now) const {
  if (!m_lineSilence.Kept()) return kFrameOutUnknown;
  // The number is noted after the time: a frame counted out has its own time.
  if (m_framesOut.load() != m_framesQueued.load()) return 0;
  const INT since = INT(now - m_frameOutMs.load());
  return since <= 0 ? 0 : DWORD(since);
}

void CCommPort::WriterGeneric(const BYTE* bytes, DWORD length) {
  if (length == 0 || !m_port) return;
  DWORD written = 0;
  const WriteOutcome outcome = WriteToPort(bytes, length, &written);
  // A write ended by the close is no failure.
  if (outcome == WriteOutcome::kCut) return;
  if (outcome == WriteOutcome::kFailed) {
    if (!ExitRequested()) FatalError("WriteFile");
    return;
  }
  if (written < length) ReportError("Error writing data to port (overlapped)");
}

// ---- Hand-over of received bytes ---------------------------------------------------------

void CCommPort::HandOver(const BYTE* bytes, INT length) {
  if (length <= 0) return;
  CountReceived(length);
  if (!KernelSetUp(m_steps)) return;
  if (g_stLinkHooks.pfnReceivePlcReply) {
    if (g_nByteWiseReceive == 1) {
      for (INT i = 0; i < length; ++i) g_stLinkHooks.pfnReceivePlcReply(bytes + i, 1);
    } else {
      g_stLinkHooks.pfnReceivePlcReply(bytes, length);
    }
  }
  {
    ScanWakeDeferral deferred;
    if (m_steps.pfnKernelScan) m_steps.pfnKernelScan();
  }
  // The kernel thread is woken only when the scan left something due before
  // it means to wake (ScanLeftWorkDue): most bytes only add to a reply.
  if (ScanLeftWorkDue()) WakeKernel();
}

INT CCommPort::HandOverRead(const BYTE* bytes, INT length, DWORD writtenAtRead) {
  std::lock_guard lock(KernelLock());
  if (writtenAtRead == m_framesQueued.load()) HandOver(bytes, length);
  else if (length > 0) CountReceived(length);
  return g_stLinkHooks.pfnReplyBytesDue && KernelSetUp(m_steps) ? g_stLinkHooks.pfnReplyBytesDue() : 0;
}

void CCommPort::CountReceived(INT length) {
  m_receivedBytes += DWORD(length);
  ::ReceivedByteCount += DWORD(length);
}

DWORD CCommPort::ReceivedByteCount() const { return m_receivedBytes.load(); }

void CCommPort::ReceivePlcSocket(SOCKET s) {
  // In turn with a catch-up of the kernel thread taking the same socket's bytes.
  std::lock_guard input(m_inputLock);
  HandOverSocketRead(recv(s, m_plcReceive, sizeof m_plcReceive, MSG_DONTWAIT));
}

void CCommPort::HandOverSocketRead(ssize_t n) {
  if (n <= 0) return;
  m_plcSocketHeard = true;
  std::lock_guard lock(KernelLock());
  HandOver(m_plcReceive, INT(n));
}

void CCommPort::ReceivePeerSocket(SOCKET s) {
  const ssize_t n = recv(s, m_peerReceive, sizeof m_peerReceive, MSG_DONTWAIT);
  if (n <= 0) return;
  std::lock_guard lock(KernelLock());
  if (!KernelSetUp(m_steps)) return;
  NetFrameRingPut(1, INT(n), m_peerReceive, s);
  if (m_steps.pfnKernelScan) m_steps.pfnKernelScan();
  WakeKernel();
}

std::recursive_mutex& CCommPort::KernelLock() { return ::KernelLock(); }

// ---- Errors ---------------------------------------------------------------------------

bool CCommPort::OnWorkerThread() const { return t_bPortWorker; }

void CCommPort::FatalError(const char* text) {
  if (!OnWorkerThread()) {
    ReportError(text);
    if (m_serialOpen) CloseComPort();
    EndProcess(1);
    return;
  }
  const DWORD error = GetLastError();
  // The first fatal error ends the link: the failures that follow from it
  // (the other threads' reads and writes on the same gone device) are its echo.
  if (m_failed.exchange(true)) return;
  const std::string message = ErrorText(error, text);
  // Every worker ends now, this one when it returns: nothing spins or
  // fails again while the main thread gets to it.
  if (m_exitEvent) SetEvent(m_exitEvent);
  if (m_port) m_port->PurgeComm(PURGE_RXABORT | PURGE_TXABORT);
  const bool posted = m_post && m_post([this, alive = m_alive, message] {
    if (*alive) EndAfterFatal(message);
  });
  if (!posted) {
    // No main thread to hand it to: a worker cannot wait for itself, so the
    // process ends around it.
    CCommPortBase::Report(message);
    EndProcess(1);
  }
}

void CCommPort::EndAfterFatal(const std::string& message) {
  // A port its owner closed meanwhile (the program's Exit) ends as the owner
  // asked, without a box.
  if (!m_threadsStarted) return;
  // Kept before the box, whose text tells what could not be.
  const std::string lost = m_fatalEnd ? m_fatalEnd() : std::string();
  CCommPortBase::Report(message + lost);
  if (m_socketsOpen) CloseSockets();
  if (m_serialOpen) CloseComPort();
  EndProcess(1);
}

void CCommPort::Report(const std::string& message) {
  // After a fatal error nothing more is shown: what follows is its echo (a
  // thread that did not end, the close that found it so).
  if (m_failed.load()) return;
  // A worker never shows a box itself: the main thread shows it.
  if (OnWorkerThread() && m_post && m_post([this, alive = m_alive, message] {
        if (*alive && !m_failed.load()) CCommPortBase::Report(message);
      }))
    return;
  CCommPortBase::Report(message);
}

void CCommPort::EndProcess(int status) { std::_Exit(status); }

bool CCommPort::ExitRequested() const { return m_exitEvent && WaitForSingleObject(m_exitEvent, 0) == WAIT_OBJECT_0; }
