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

CCommPort::CCommPort(CWnd* owner, UINT notifyMessage) : m_owner(owner), m_notifyMessage(notifyMessage) {
  InitializeCriticalSection(&m_writeLock);
  InitDCB();
  SetDefaultTimeouts();
  m_exitEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!m_exitEvent) ReportError("CreateEvent (Thread exit event)");
}

CCommPort::~CCommPort() {
  if (m_serialOpen) CloseComPort();
  if (m_writerThread) CloseHandle(m_writerThread);
  for (HANDLE h : {m_exitEvent, m_writeEvent, m_idleEvent})
    if (h) CloseHandle(h);
  DeleteCriticalSection(&m_writeLock);
}

void CCommPort::InitDCB() {
  m_dcb = DCB();
  m_dcb.fBinary = 1;
  if (!BuildCommDCB("115200,e,8,1", &m_dcb)) FatalError("BuildCommDCB");
}

void CCommPort::SetDefaultTimeouts() {
  m_portTimeouts = COMMTIMEOUTS();
  m_portTimeouts.ReadIntervalTimeout = 1;
}

void CCommPort::UpdateDCB() {
  if (m_serialOpen && m_port && !m_port->SetCommState(m_dcb)) FatalError("SetCommState");
}

void CCommPort::SetBaudRate(DWORD rate) {
  m_dcb.BaudRate = rate;
  UpdateDCB();
}

void CCommPort::SetParity(BYTE parity) {
  m_dcb.Parity = parity;
  UpdateDCB();
}

void CCommPort::SetParityCheck(bool check) {
  m_dcb.fParity = check ? 1 : 0;
  UpdateDCB();
}

void CCommPort::SetHandshaking(int mode) {
  if (!SetHandshakingMode(&m_dcb, mode, true)) {
    SetLastError(EINVAL);
    FatalError("SetHandshaking");
    return;
  }
  UpdateDCB();
}

int CCommPort::OpenComPort(BOOL open) {
  if (!open) return CloseComPort();
  if (m_serialOpen) return 1;
  char name[16];
  std::snprintf(name, sizeof name, "COM%d", m_portNumber);
  m_port = sys::OpenSerialPort(name);
  if (!m_port) {
    m_lastError = kOpenFailed;
    return 0;
  }
  m_serialOpen = true;
  // The port needs no window of its own here: nothing is posted to it.
  m_windowCreated = true;
  m_savedTimeouts = m_port->GetCommTimeouts();
  m_port->SetupComm(m_inQueue, m_outQueue);
  if (!m_port->EscapeCommFunction(SETDTR)) {
    FatalError("EscapeCommFunction (SETDTR)");
    return 0;
  }
  if (!m_port->SetCommTimeouts(m_portTimeouts)) ReportError("SetCommTimeouts");
  UpdateDCB();
  // A fatal error above has closed the port again.
  if (!m_serialOpen || !StartWriterThread()) return 0;
  return 1;
}

int CCommPort::CloseComPort() {
  if (!m_serialOpen) {
    m_lastError = kNotOpen;
    return 0;
  }
  StopThreads(200);
  m_serialOpen = false;
  int result = 1;
  if (!m_port->SetCommTimeouts(m_savedTimeouts)) {
    m_lastError = kTimeoutsUnset;
    result = 0;
  } else if (!m_port->PurgeComm(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) {
    m_lastError = kPurgeFailed;
    result = 0;
  }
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
  if (m_idleEvent) SetEvent(m_idleEvent);
  if (failed) {
    SetLastError(error);
    ReportError("WriteFile");
    EndProcess();
  }
  return result;
}

bool CCommPort::StartWriterThread() {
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
      request = m_writeQueue.front();
    }
    if (request.kind == WriteRequest::kPause) {
      ::Sleep(request.ms);
    } else {
      DWORD written = 0;
      // A write ended by the close's purge is no failure.
      if (!m_port->Write(request.bytes.data(), DWORD(request.bytes.size()), &written) &&
          GetLastError() != ECANCELED) {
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

std::string CCommPort::ErrorText(DWORD error, const char* text) { return hmi::sys::PortErrorText(error, text); }

void CCommPort::ReportError(const char* text) {
  std::string message = ErrorText(GetLastError(), text);
  if (m_report)
    m_report(message);
  else
    std::fputs(message.c_str(), stderr);
}

void CCommPort::FatalError(const char* text) {
  ReportError(text);
  if (m_serialOpen) CloseComPort();
  EndProcess();
}

// A failure: the process ends with a status that says so.
void CCommPort::EndProcess() { std::_Exit(1); }

}  // namespace hmi::launcher
