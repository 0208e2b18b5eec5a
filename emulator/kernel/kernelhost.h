// What the kernel asks of the emulator's shell: the screen, the status bars,
// message boxes, the monitors, the document's command-line fields and time.
// The shell implements it and installs it before KernelInit; the kernel never
// reaches the shell another way. Every call runs in the thread that runs the
// kernel, under the kernel lock, and must not wait on a window.
#pragma once

#include "platform/base/types.h"

// Local calendar time as the panel's clock words hold it.
struct KernelTime {
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDay = 0;
  WORD wDayOfWeek = 0;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
};

// Time for the kernel. Tests install a clock they move by hand, so nothing in
// the kernel depends on the machine's speed.
class KernelClock {
 public:
  virtual ~KernelClock() = default;
  virtual DWORD TickCount() = 0;           // milliseconds, wrapping at 32 bits
  virtual void Sleep(DWORD milliseconds) = 0;
  virtual KernelTime LocalTime() = 0;
};

// A screen rectangle with exclusive right and bottom edges.
struct KernelRect {
  INT nLeft = 0;
  INT nTop = 0;
  INT nRight = 0;
  INT nBottom = 0;
  bool operator==(const KernelRect&) const = default;
};

// One data change for the data monitors. pData points to the node's words
// as the PLC delivered them (low byte first) and lives only during the call.
struct DataChange {
  LPARAM lObject = 0;      // the object record's address, as an identity
  INT nWindow = 0;
  INT nIndex = 0;
  INT nObjectType = 0;     // the type the monitors file the change under
  INT nKind = 0;           // the request's kind: bit 0 set for a write
  INT nDeviceType = 0;
  INT nCount = 0;          // the node's word count or bit number
  INT nAddress = 0;
  INT nValue = 0;          // the converted value (or bit) the object took
  const WORD* pData = nullptr;
  INT nWords = 0;          // words at pData
  WORD wStation = 0;
};

// The document's run mode for off-line simulation.
inline constexpr BYTE kRunModeOffline = 10;

class KernelHost {
 public:
  virtual ~KernelHost() = default;

  virtual KernelClock& Clock() = 0;

  // Fields of the document's command line.
  virtual BYTE RunMode() = 0;                    // 10 off-line, 20 direct on-line
  virtual const char* ProjectFileName() = 0;     // "flash.rom" when none was given
  virtual INT StationOverride() = 0;             // -1 when absent

  // The panel screen: dirty rectangles, then one update that copies them.
  virtual void AddDirtyRect(const KernelRect& rect) = 0;
  virtual void UpdateScreen() = 0;
  virtual void RedrawAll() = 0;

  // The frame's two status bars.
  virtual void InitStatusPanes() = 0;
  virtual void InitInfoPanes() = 0;
  virtual void SetInfoText(INT pane, const char* text) = 0;

  // A tone of the panel's buzzer; returns when it has sounded.
  virtual void Beep(DWORD frequency, DWORD milliseconds) = 0;

  // Only for a project that cannot be opened and an undefined window number.
  virtual void MessageBox(const char* text) = 0;

  // The monitors.
  virtual void PostDataChange(const DataChange& change) = 0;
  virtual bool IsMessageCaptureOn() = 0;         // message monitor open and capturing

  // The debug file; the emulator keeps it closed, so nothing is written.
  virtual bool IsDebugFileOpen() = 0;
  virtual void WriteDebugFile(const char* bytes, size_t count) = 0;
};

void SetKernelHost(KernelHost* host);
KernelHost& Host();
