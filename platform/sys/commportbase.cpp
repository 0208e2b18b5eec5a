#include "platform/sys/commportbase.h"

#include <cerrno>
#include <cstdio>

#include "platform/sys/lasterror.h"

namespace hmi::sys {

CCommPortBase::~CCommPortBase() = default;

void CCommPortBase::InitDCB() {
  m_dcb = DCB();
  m_dcb.fBinary = 1;
  if (!BuildCommDCB("115200,e,8,1", &m_dcb)) FatalError("BuildCommDCB");
}

void CCommPortBase::UpdateDCB() {
  if (m_serialOpen && m_port && !m_port->SetCommState(m_dcb)) FatalError("SetCommState");
}

void CCommPortBase::SetBaudRate(DWORD rate) {
  m_dcb.BaudRate = rate;
  UpdateDCB();
}

void CCommPortBase::SetByteSize(BYTE bits) {
  m_dcb.ByteSize = bits;
  UpdateDCB();
}

void CCommPortBase::SetParity(BYTE parity) {
  m_dcb.Parity = parity;
  UpdateDCB();
}

void CCommPortBase::SetStopBits(BYTE stopBits) {
  m_dcb.StopBits = stopBits;
  UpdateDCB();
}

void CCommPortBase::SetParityCheck(bool check) {
  m_dcb.fParity = check ? 1 : 0;
  UpdateDCB();
}

void CCommPortBase::SetHandshaking(int mode) {
  if (!SetHandshakingMode(&m_dcb, mode, m_mode0LinesOn)) {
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
