/*
 * Wraps one serial port for blocking use: Open must succeed before Send and Receive do anything,
 * and both set their own time-outs before each transfer.
 */
#include "transfer/transferport.h"

#include <string>

namespace hmi::transfer {

bool TransferPort::Open(int comNumber, int baudRate) {
  Close();
  m_port = sys::OpenSerialPort("COM" + std::to_string(comNumber));
  if (!m_port) return false;
  m_port->PurgeComm(PURGE_RXCLEAR | PURGE_TXCLEAR);
  DCB dcb = m_port->GetCommState();
  const std::string settings = std::to_string(baudRate) + ",e,8,1";
  if (!BuildCommDCB(settings.c_str(), &dcb) || !m_port->SetCommState(dcb)) {
    Close();
    return false;
  }
  return true;
}

void TransferPort::Close() {
  if (m_port) m_port->Close();
  m_port.reset();
}

bool TransferPort::Send(std::span<const BYTE> bytes) {
  if (!m_port) return false;
  COMMTIMEOUTS t = m_port->GetCommTimeouts();
  t.WriteTotalTimeoutMultiplier = 0;
  t.WriteTotalTimeoutConstant = 5000;
  m_port->SetCommTimeouts(t);
  DWORD written = 0;
  // A write that times out can succeed with fewer bytes, so the count is compared too.
  return m_port->Write(bytes.data(), DWORD(bytes.size()), &written) && written == bytes.size();
}

std::vector<BYTE> TransferPort::Receive(DWORD ms) {
  std::vector<BYTE> out;
  if (!m_port) return out;
  COMMTIMEOUTS t = m_port->GetCommTimeouts();
  // With ms at 0 these values make Read return at once with what is buffered; otherwise it waits
  // up to ms for a first byte and returns without filling the buffer.
  t.ReadIntervalTimeout = MAXDWORD;
  t.ReadTotalTimeoutMultiplier = ms ? MAXDWORD : 0;
  t.ReadTotalTimeoutConstant = ms;
  m_port->SetCommTimeouts(t);
  out.resize(1024);
  DWORD got = 0;
  if (!m_port->Read(out.data(), DWORD(out.size()), &got)) got = 0;
  out.resize(got);
  return out;
}

}  // namespace hmi::transfer
