// The launcher's serial port to a panel: the port object of the emulator
// reduced to what the jump commands need. It opens one COM port, keeps a
// queue of write requests served by a writer thread, and never reads.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/types.h"
#include "platform/sys/criticalsection.h"
#include "platform/sys/kernelobject.h"
#include "platform/sys/serialport.h"

class CWnd;

namespace hmi::launcher {

class CCommPort {
 public:
  // Reasons of a failed open or close (GetLastPortError).
  enum PortError {
    kNoError = 0,
    kOpenFailed = 2,       // the device did not open
    kTimeoutsUnread = 3,   // the port's time-outs could not be read
    kNotOpen = 4,          // close of a port that is not open
    kTimeoutsUnset = 5,    // the saved time-outs could not be put back
    kPurgeFailed = 6,      // the queues could not be purged
  };

  CCommPort(CWnd* owner, UINT notifyMessage);
  virtual ~CCommPort();
  CCommPort(const CCommPort&) = delete;
  CCommPort& operator=(const CCommPort&) = delete;

  // Line settings: stored, and applied at once while the port is open (a
  // failure to apply them is fatal).
  void InitDCB();
  void SetDefaultTimeouts();
  void SetBaudRate(DWORD rate);
  void SetParity(BYTE parity);
  void SetParityCheck(bool check);
  // 0: DTR and RTS on, no flow control; 1: XON/XOFF; 2: hardware; 3: both.
  // Another mode is fatal.
  void SetHandshaking(int mode);
  // The COM number itself (1 is COM 1).
  void SetPortNumber(int comNumber) { m_portNumber = comNumber; }
  int GetPortNumber() const { return m_portNumber; }

  // Opens (TRUE) or closes (FALSE) the port; 1 on success, 0 with the
  // reason in GetLastPortError.
  int OpenComPort(BOOL open);
  bool IsComPortOpen() const { return m_serialOpen; }
  int GetLastPortError() const { return m_lastError; }

  // Queues bytes for the writer thread (copied). 0 when the port is closed.
  int QueueWriteBlock(const BYTE* data, DWORD length);
  // Queues a pause of the writer.
  int QueuePause(DWORD ms);
  // Waits until the writer has written everything queued, at most ms; true
  // when it has. The rate of the line is changed only after this.
  bool WaitWritesDone(DWORD ms);

  // Stops the writer thread, waiting at most ms.
  void StopThreads(DWORD ms);

  // "Error %d: %s.\n\r%s\r\n" with the last system error, its text and the
  // failing step, shown through the report hook.
  void ReportError(const char* text);
  // Reports, closes the port and ends the process.
  void FatalError(const char* text);

  // Where reports go (the launcher shows them in a message box).
  void SetReportHook(std::function<void(const std::string&)> hook) { m_report = std::move(hook); }
  // Builds the report text of ReportError.
  static std::string ErrorText(DWORD error, const char* text);

 protected:
  // Ends the process after a fatal error; tests override it.
  virtual void EndProcess();

 private:
  struct WriteRequest {
    enum Kind { kBlock = 6, kPause = 7 } kind;
    std::string bytes;
    DWORD ms = 0;
  };
  static DWORD WriterThreadProc(LPVOID parameter);
  bool StartWriterThread();
  int QueueWriteRequest(WriteRequest request);
  // Serves the queue until it is empty; false when a write failed.
  bool ServiceWriteQueue();
  void UpdateDCB();
  int CloseComPort();

  CWnd* m_owner;
  UINT m_notifyMessage;
  int m_lastError = kNoError;
  DCB m_dcb;
  std::unique_ptr<sys::SerialPort> m_port;
  HANDLE m_exitEvent = nullptr;
  HANDLE m_writeEvent = nullptr;   // auto-reset: set for each queued request
  HANDLE m_idleEvent = nullptr;    // manual-reset: set while nothing waits or is written
  HANDLE m_writerThread = nullptr;
  int m_portNumber = 1;
  DWORD m_eventMask = 2;
  DWORD m_inQueue = 2048;
  DWORD m_outQueue = 1024;
  bool m_serialOpen = false;
  bool m_windowCreated = false;
  COMMTIMEOUTS m_savedTimeouts;
  COMMTIMEOUTS m_portTimeouts;
  std::deque<WriteRequest> m_writeQueue;
  CRITICAL_SECTION m_writeLock;
  // A write failure seen by the writer, handled by the thread that closes.
  bool m_writerFailed = false;
  DWORD m_writerError = 0;
  std::function<void(const std::string&)> m_report;
};

}  // namespace hmi::launcher
