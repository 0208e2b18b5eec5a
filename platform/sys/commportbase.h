// What every program's port object does with its serial port: the line
// settings kept in a device control block and applied while the port is open,
// the open and set-up steps, the close's purge, writes, and the
// "Error %d: ..." reports. The launcher's and the emulator's port objects add
// their own threads, write queues and commands on top.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/types.h"
#include "platform/sys/serialport.h"

namespace hmi::sys {

class CCommPortBase {
 public:
  // Reasons of a failed open or close (GetLastPortError).
  enum PortError {
    kNoError = 0,
    kBadPortIndex = 1,     // port index out of range
    kOpenFailed = 2,       // the device did not open
    kTimeoutsUnread = 3,   // the port's time-outs could not be read
    kNotOpen = 4,          // close of a port that is not open
    kTimeoutsUnset = 5,    // the saved time-outs could not be put back
    kPurgeFailed = 6,      // the queues could not be purged
    kWindowFailed = 7,     // the port's window could not be made
  };

  virtual ~CCommPortBase();
  CCommPortBase(const CCommPortBase&) = delete;
  CCommPortBase& operator=(const CCommPortBase&) = delete;

  // Line settings: stored, and applied at once while the port is open (a
  // failure to apply them is fatal). A port object starts at 115200,e,8,1.
  // They are stored and read under their own lock: a worker thread may read
  // them (GetDCB) while another thread sets them.
  void InitDCB();
  void UpdateDCB();
  void SetBaudRate(DWORD rate);
  void SetByteSize(BYTE bits);
  void SetParity(BYTE parity);        // 0 none, 1 odd, 2 even
  void SetStopBits(BYTE stopBits);    // 0 one, 1 one and a half, 2 two
  void SetParityCheck(bool check);
  // 0 none, 1 XON/XOFF, 2 hardware, 3 both; another mode is fatal.
  void SetHandshaking(int mode);
  DCB GetDCB() const;
  const COMMTIMEOUTS& GetPortTimeouts() const { return m_portTimeouts; }

  BOOL IsComPortOpen() const { return m_serialOpen; }
  int GetLastPortError() const { return m_lastError; }

  // "Error %d: %s.\n\r%s\r\n" of the last system error, shown through the
  // report routine (the program's message box; stderr by default).
  void ReportError(const char* text);
  static std::string ErrorText(DWORD error, const char* text);
  void SetReportRoutine(std::function<void(const std::string&)> report) { m_report = std::move(report); }
  // Reports, closes the port and ends the process: each program's own way.
  virtual void FatalError(const char* text) = 0;

 protected:
  // Shows a built report: through the report routine, else on stderr. A
  // program whose worker threads report overrides it to show them elsewhere.
  virtual void Report(const std::string& message);
  // mode0LinesOn: handshaking mode 0 holds DTR and RTS on (else off).
  explicit CCommPortBase(bool mode0LinesOn) : m_mode0LinesOn(mode0LinesOn) {}

  // Opens the device of a COM name; false (kOpenFailed) when it does not open.
  bool OpenDevice(const char* name);
  // The steps after the open: the port's own time-outs saved, the queue sizes,
  // DTR raised (dtrStep names a failure, which is fatal), the port object's
  // time-outs and line settings. False when a fatal error closed the port.
  bool SetUpOpenedPort(DWORD inQueue, DWORD outQueue, const char* dtrStep);
  // Puts the saved time-outs back and purges both directions; false with the
  // reason in m_lastError. The device stays open.
  bool RestoreAndPurge();
  // Ends reads and writes in progress and releases the device.
  void ReleaseDevice();

  enum class WriteOutcome {
    kWritten,   // *written says how much (less when the write time-out ended it)
    kCut,       // a close or purge ended the write: no failure
    kFailed,    // the last error says why
  };
  WriteOutcome WriteToPort(const void* data, DWORD size, DWORD* written);

  DCB m_dcb;   // under m_dcbLock
  mutable std::mutex m_dcbLock;
  COMMTIMEOUTS m_savedTimeouts;
  COMMTIMEOUTS m_portTimeouts;
  std::unique_ptr<SerialPort> m_port;
  bool m_serialOpen = false;
  int m_lastError = kNoError;
  std::function<void(const std::string&)> m_report;

 private:
  // Changes the stored settings under their lock, then applies them.
  void ChangeDCB(const std::function<void(DCB&)>& change);

  bool m_mode0LinesOn;
};

}  // namespace hmi::sys
