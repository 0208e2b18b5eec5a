/*
 * Sends queued bytes and pauses over a serial line from a writer thread, in the order they were
 * queued. A caller pushes a request and sets m_writeEvent; the writer serves the queue until it is
 * empty and then sets m_idleEvent, which WaitWritesDone waits for. The queue and the writer's
 * failure record are shared under m_writeLock. A failed write ends the writer, and CloseComPort
 * later reports it and ends the process.
 */
#include "launcher/commport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/sys/clock.h"
#include "platform/sys/event.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/thread.h"
#include "platform/sys/wait.h"

namespace hmi::launcher {

namespace {
constexpr DWORD kWriterWaitMs = 500;
}  // namespace

CCommPort::CCommPort(CWnd* owner, UINT notifyMessage)
    : CCommPortBase(/*mode0LinesOn=*/true), m_owner(owner), m_notifyMessage(notifyMessage) {
  InitializeCriticalSection(&m_writeLock);
  InitDCB();
  SetDefaultTimeouts();
  m_exitEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!m_exitEvent) ReportError("CreateEvent (Thread exit event)");
}

CCommPort::~CCommPort() {
  // The port is closed first because the writer uses the events and the lock that are released
  // below.
  if (m_serialOpen) CloseComPort();
  if (m_writerThread) CloseHandle(m_writerThread);
  for (HANDLE h : {m_exitEvent, m_writeEvent, m_idleEvent})
    if (h) CloseHandle(h);
  DeleteCriticalSection(&m_writeLock);
}

void CCommPort::SetDefaultTimeouts() {
  m_portTimeouts = COMMTIMEOUTS();
  m_portTimeouts.ReadIntervalTimeout = 1;
}

int CCommPort::OpenComPort(BOOL open) {
  if (!open) return CloseComPort();
  if (m_serialOpen) return 1;
  char name[16];
  // Three letters, at most 11 characters of number and the terminator make 15 bytes, so the name
  // fits.
  std::snprintf(name, sizeof name, "COM%d", m_portNumber);
  if (!OpenDevice(name)) return 0;
  // Set before the writer is started, so that a FatalError from StartWriterThread also closes the
  // port.
  m_serialOpen = true;
  // The port needs no window of its own here: nothing is posted to it.
  m_windowCreated = true;
  if (!SetUpOpenedPort(m_inQueue, m_outQueue, "EscapeCommFunction (SETDTR)") || !StartWriterThread()) return 0;
  return 1;
}

int CCommPort::CloseComPort() {
  if (!m_serialOpen) {
    m_lastError = kNotOpen;
    return 0;
  }
  // A writer still busy after 200 ms keeps its handle and is waited for below, once the device is
  // closed.
  StopThreads(200);
  m_serialOpen = false;
  const int result = RestoreAndPurge() ? 1 : 0;
  // Released whatever failed above, so that the next jump can open the port again.
  m_port->Close();
  if (m_writerThread) {
    // The close has ended the write the writer was in; it ends now.
    WaitForSingleObject(m_writerThread, INFINITE);
    CloseHandle(m_writerThread);
    m_writerThread = nullptr;
    ResetEvent(m_exitEvent);
  }
  m_port.reset();
  bool failed;
  DWORD error;
  {
    std::lock_guard lock(m_writeLock);
    m_writeQueue.clear();
    failed = m_writerFailed;
    error = m_writerError;
    m_writerFailed = false;
  }
  // The queue is empty now, but a failed write has left the event reset.
  if (m_idleEvent) SetEvent(m_idleEvent);
  if (failed) {
    // The last error belongs to a thread, so the writer's code is set again in this one before the
    // report.
    SetLastError(error);
    ReportError("WriteFile");
    EndProcess();
  }
  return result;
}

bool CCommPort::StartWriterThread() {
  // The events are made once and kept across closes; the idle event starts set because nothing is
  // queued yet.
  if (!m_writeEvent) m_writeEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_idleEvent) m_idleEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  if (!m_writeEvent || !m_idleEvent || !m_exitEvent) {
    FatalError("CreateEvent (writer packet)");
    return false;
  }
  if (m_writerThread) CloseHandle(m_writerThread);
  m_writerThread = CreateThread(nullptr, 0, WriterThreadProc, this, 0, nullptr);
  if (!m_writerThread) {
    FatalError("CreateThread (writer)");
    return false;
  }
  return true;
}

void CCommPort::StopThreads(DWORD ms) {
  if (!m_writerThread) return;
  SetEvent(m_exitEvent);
  DWORD r = WaitForSingleObject(m_writerThread, ms);
  if (r == WAIT_TIMEOUT) return;  // the event stays set; the writer ends when it can
  CloseHandle(m_writerThread);
  m_writerThread = nullptr;
  ResetEvent(m_exitEvent);
}

DWORD CCommPort::WriterThreadProc(LPVOID parameter) {
  auto* port = static_cast<CCommPort*>(parameter);
  HANDLE events[2] = {port->m_writeEvent, port->m_exitEvent};
  for (;;) {
    // With both events set the lower index wins, so signalled requests are served before the exit
    // is seen. A time-out only waits again.
    DWORD r = WaitForMultipleObjects(2, events, FALSE, kWriterWaitMs);
    if (r == WAIT_OBJECT_0) {
      if (!port->ServiceWriteQueue()) return 1;
    } else if (r != WAIT_TIMEOUT) {
      return 0;
    }
  }
}

int CCommPort::QueueWriteRequest(WriteRequest request) {
  if (!m_serialOpen || !m_writeEvent) return 0;
  {
    // Push and reset share the lock with the writer's empty check, so the idle event cannot be set
    // over a request just queued.
    std::lock_guard lock(m_writeLock);
    m_writeQueue.push_back(std::move(request));
    ResetEvent(m_idleEvent);
  }
  if (!SetEvent(m_writeEvent)) ReportError("SetEvent( writer packet )");
  return 1;
}

int CCommPort::QueueWriteBlock(const BYTE* data, DWORD length) {
  return QueueWriteRequest({WriteRequest::kBlock, std::string(reinterpret_cast<const char*>(data), length)});
}

int CCommPort::QueuePause(DWORD ms) { return QueueWriteRequest({WriteRequest::kPause, {}, ms}); }

bool CCommPort::ServiceWriteQueue() {
  for (;;) {
    WriteRequest request;
    {
      std::lock_guard lock(m_writeLock);
      if (m_writeQueue.empty()) {
        SetEvent(m_idleEvent);
        return true;
      }
      // The request stays at the front while it is served, so the queue does not count as empty,
      // nor the line as idle, before the write returns.
      request = m_writeQueue.front();
    }
    if (request.kind == WriteRequest::kPause) {
      ::Sleep(request.ms);
    } else {
      DWORD written = 0;
      // A write ended by the close's purge is no failure.
      if (WriteToPort(request.bytes.data(), DWORD(request.bytes.size()), &written) == WriteOutcome::kFailed) {
        std::lock_guard lock(m_writeLock);
        m_writerFailed = true;
        m_writerError = GetLastError();
        return false;
      }
    }
    std::lock_guard lock(m_writeLock);
    if (!m_writeQueue.empty()) m_writeQueue.pop_front();
  }
}

bool CCommPort::WaitWritesDone(DWORD ms) {
  return m_idleEvent && WaitForSingleObject(m_idleEvent, ms) == WAIT_OBJECT_0;
}

void CCommPort::FatalError(const char* text) {
  ReportError(text);
  if (m_serialOpen) CloseComPort();
  EndProcess();
}

// A failure: the process ends with a status that says so.
void CCommPort::EndProcess() { std::_Exit(1); }

}  // namespace hmi::launcher
