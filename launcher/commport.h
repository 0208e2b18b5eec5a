// The launcher's serial port to a panel: on the port objects' shared line
// settings, open, purge and write steps, what the jump commands need. It
// opens one COM port, keeps a queue of write requests served by a writer
// thread, and never reads.
#pragma once

#include <deque>
#include <string>

#include "platform/base/types.h"
#include "platform/sys/commportbase.h"
#include "platform/sys/criticalsection.h"
#include "platform/sys/kernelobject.h"

class CWnd;

namespace hmi::launcher {

class CCommPort : public sys::CCommPortBase {
 public:
  CCommPort(CWnd* owner, UINT notifyMessage);
  ~CCommPort() override;

  // A write-only line: no time-outs of its own beyond a 1 ms read interval.
  void SetDefaultTimeouts();
  // The COM number itself (1 is COM 1).
  void SetPortNumber(int comNumber) { m_portNumber = comNumber; }
  int GetPortNumber() const { return m_portNumber; }

  // Opens (TRUE) or closes (FALSE) the port; 1 on success, 0 with the
  // reason in GetLastPortError.
  int OpenComPort(BOOL open);

  // Queues bytes for the writer thread (copied). 0 when the port is closed.
  int QueueWriteBlock(const BYTE* data, DWORD length);
  // Queues a pause of the writer.
  int QueuePause(DWORD ms);
  // Waits until the writer has written everything queued, at most ms; true
  // when it has. The rate of the line is changed only after this.
  bool WaitWritesDone(DWORD ms);

  // Stops the writer thread, waiting at most ms.
  void StopThreads(DWORD ms);

  // Reports, closes the port and ends the process.
  void FatalError(const char* text) override;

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
  int CloseComPort();

  CWnd* m_owner;
  UINT m_notifyMessage;
  HANDLE m_exitEvent = nullptr;
  HANDLE m_writeEvent = nullptr;   // auto-reset: set for each queued request
  HANDLE m_idleEvent = nullptr;    // manual-reset: set while nothing waits or is written
  HANDLE m_writerThread = nullptr;
  int m_portNumber = 1;
  DWORD m_eventMask = 2;
  DWORD m_inQueue = 2048;
  DWORD m_outQueue = 1024;
  bool m_windowCreated = false;
  std::deque<WriteRequest> m_writeQueue;
  CRITICAL_SECTION m_writeLock;
  // A write failure seen by the writer, handled by the thread that closes.
  bool m_writerFailed = false;
  DWORD m_writerError = 0;
};

}  // namespace hmi::launcher
