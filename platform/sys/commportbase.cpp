/*
 * Keeps a serial port's line settings and carries the port through opening, writing and closing.
 * Setters change the stored block first and push it to the device only while the port is open, so
 * settings made earlier take effect during set-up. Opening the device comes before setting it up,
 * and on closing, the restore and purge come before the release. Failures end in m_lastError, a
 * report, a write outcome or FatalError.
 */
#include "platform/sys/commportbase.h"

#include <cerrno>
#include <cstdio>

#include "platform/sys/lasterror.h"

namespace hmi::sys {

CCommPortBase::~CCommPortBase() = default;

void CCommPortBase::InitDCB() {
  DCB dcb;
  dcb.fBinary = 1;
  if (!BuildCommDCB("115200,e,8,1", &dcb)) FatalError("BuildCommDCB");
  std::lock_guard lock(m_dcbLock);
  m_dcb = dcb;
}

DCB CCommPortBase::GetDCB() const {
  std::lock_guard lock(m_dcbLock);
  return m_dcb;
}

void CCommPortBase::UpdateDCB() {
  // GetDCB returns a copy, so the settings lock is not held during the device call.
  if (m_serialOpen && m_port && !m_port->SetCommState(GetDCB())) FatalError("SetCommState");
}

void CCommPortBase::ChangeDCB(const std::function<void(DCB&)>& change) {
  {
    // This lock must be gone before UpdateDCB runs: that calls GetDCB, which takes the same
    // non-recursive mutex, and the thread would deadlock on itself.
    std::lock_guard lock(m_dcbLock);
    change(m_dcb);
  }
  UpdateDCB();
}

void CCommPortBase::SetBaudRate(DWORD rate) {
  ChangeDCB([rate](DCB& d) { d.BaudRate = rate; });
}

void CCommPortBase::SetByteSize(BYTE bits) {
  ChangeDCB([bits](DCB& d) { d.ByteSize = bits; });
}

void CCommPortBase::SetParity(BYTE parity) {
  ChangeDCB([parity](DCB& d) { d.Parity = parity; });
}

void CCommPortBase::SetStopBits(BYTE stopBits) {
  ChangeDCB([stopBits](DCB& d) { d.StopBits = stopBits; });
}

void CCommPortBase::SetParityCheck(bool check) {
  ChangeDCB([check](DCB& d) { d.fParity = check ? 1 : 0; });
}

void CCommPortBase::SetHandshaking(int mode) {
  bool set = false;
  {
    std::lock_guard lock(m_dcbLock);
    set = SetHandshakingMode(&m_dcb, mode, m_mode0LinesOn);
  }
  if (!set) {
    SetLastError(EINVAL);
    FatalError("SetHandshaking");
    return;
  }
  UpdateDCB();
}

bool CCommPortBase::OpenDevice(const char* name) {
  m_port = OpenSerialPort(name);
  if (m_port) return true;
  m_lastError = kOpenFailed;
  return false;
}

// m_serialOpen must already be true on entry: UpdateDCB skips a port not marked open, and the flag
// is also the result.
bool CCommPortBase::SetUpOpenedPort(DWORD inQueue, DWORD outQueue, const char* dtrStep) {
  m_savedTimeouts = m_port->GetCommTimeouts();
  m_port->SetupComm(inQueue, outQueue);
  if (!m_port->EscapeCommFunction(SETDTR)) {
    FatalError(dtrStep);
    return false;
  }
  if (!m_port->SetCommTimeouts(m_portTimeouts)) ReportError("SetCommTimeouts");
  UpdateDCB();
  // A fatal error above has closed the port again.
  return m_serialOpen;
}

// Uses m_port unchecked, so it must run before ReleaseDevice. If the time-outs cannot be restored,
// the purge is not tried.
bool CCommPortBase::RestoreAndPurge() {
  if (!m_port->SetCommTimeouts(m_savedTimeouts)) {
    m_lastError = kTimeoutsUnset;
    return false;
  }
  if (!m_port->PurgeComm(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) {
    m_lastError = kPurgeFailed;
    return false;
  }
  return true;
}

void CCommPortBase::ReleaseDevice() {
  if (!m_port) return;
  m_port->Close();
  m_port.reset();
}

CCommPortBase::WriteOutcome CCommPortBase::WriteToPort(const void* data, DWORD size, DWORD* written) {
  *written = 0;
  if (m_port->Write(data, size, written)) return WriteOutcome::kWritten;
  // The last error has to be read straight after the write, before another call can replace it.
  return GetLastError() == ECANCELED ? WriteOutcome::kCut : WriteOutcome::kFailed;
}

std::string CCommPortBase::ErrorText(DWORD error, const char* text) { return PortErrorText(error, text); }

void CCommPortBase::ReportError(const char* text) { Report(ErrorText(GetLastError(), text)); }

void CCommPortBase::Report(const std::string& message) {
  if (m_report)
    m_report(message);
  else
    std::fputs(message.c_str(), stderr);
}

}  // namespace hmi::sys
