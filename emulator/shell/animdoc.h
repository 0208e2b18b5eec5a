// The emulator's one document: the command line, the kernel, the port object
// through which the kernel reaches a PLC or a panel, and the screen's road to
// the window. It is also the kernel's host: the kernel calls it for the
// screen, the status panes and the buzzer, in the thread that runs the scan.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "emulator/kernel/kernelhost.h"
#include "emulator/shell/emulatorswitches.h"
#include "emulator/shell/screenroad.h"
#include "emulator/shell/sprite.h"
#include "platform/ui/document.h"

class CPanelLink;
class CWnd;

namespace hmi::shell {

class CAnimView;

// The machine's clock for the kernel.
class SystemKernelClock : public KernelClock {
 public:
  DWORD TickCount() override;
  void Sleep(DWORD milliseconds) override;
  KernelTime LocalTime() override;
};

class CAnimDoc : public CDocument, public KernelHost {
  DECLARE_DYNCREATE(CAnimDoc)

 public:
  CAnimDoc();
  ~CAnimDoc() override;

  // The framework's File New: the start-up with the process command line.
  BOOL OnNewDocument() override;
  // Parse, kernel init, port object, screen, sockets and serial port; FALSE
  // (after the message) when the switches are missing or a link cannot open.
  BOOL StartUp(const char* commandLine);
  // Parses into the document and sets the kernel's object file ("flash.rom"
  // when none was given).
  BOOL ParseCommandLine(const char* commandLine);
  // The close sequence: queues closed, memories written under the kernel
  // lock, kernel stopped, close command to a panel, links closed, and the
  // launcher started when the panel's boot ROM needs an update. The wait
  // notice shows over `waitParent` (not off-line).
  void CloseDown(CWnd* waitParent = nullptr);
  // The new background: sprites and the old background deleted, the view
  // given the new one (without a view the screen takes its size).
  void SetBackground(std::unique_ptr<CDIB> background);
  // The bezel picture (bezel mode off for this run when it cannot be read
  // or is smaller than the panel's screen) and the marker sprite.
  void PrepareScreen();
  const CDIB* Background() const { return m_background.get(); }
  CSpriteList& Sprites() { return m_sprites; }
  CSprite* Marker() const { return m_marker; }
  CAnimView* View() const { return m_view; }
  // The view goes: the kernel reaches it no more.
  void DetachView(CAnimView* view);
  // Starts the launcher for a boot-ROM update (replaceable by tests).
  void SetLauncherStart(std::function<void(const std::string&)> start) { m_launch = std::move(start); }
  // The port an Ethernet PLC is reached on instead of the Modbus TCP port
  // (set before the start; tests: a server on a free port).
  void SetPlcSocketPort(WORD port) { m_plcSocketPort = port; }
  // Makes the port object of every document started from now on (tests: one
  // that records the end of the process instead of ending it); unset, the
  // program's own.
  static void SetPortMaker(std::function<std::unique_ptr<CPanelLink>()> make);

  const EmulatorSwitches& Switches() const { return m_switches; }
  BYTE LinkMode() const { return m_switches.bLinkMode; }
  bool Started() const { return m_started; }
  ScreenRoad& Screen() { return m_screen; }
  CPanelLink* CommObject() { return m_comm.get(); }
  // Messages of start-up and of the port (message boxes; stderr when unset).
  void SetMessageRoutine(std::function<void(const std::string&)> show) { m_message = std::move(show); }
  // Status texts for the frame's panes (set by the frame; may be unset).
  void SetInfoRoutine(std::function<void(INT, const std::string&)> info) { m_info = std::move(info); }

  // KernelHost.
  KernelClock& Clock() override { return m_clock; }
  BYTE RunMode() override { return m_switches.bLinkMode; }
  const char* ProjectFileName() override { return m_kernelPath.c_str(); }
  INT StationOverride() override { return m_switches.nStation; }
  void AddDirtyRect(const KernelRect& rect) override { m_screen.AddDirtyRect(rect); }
  void UpdateScreen() override { m_screen.UpdateScreen(); }
  void RedrawAll() override { m_screen.RedrawAll(); }
  void InitStatusPanes() override;
  void InitInfoPanes() override;
  void SetInfoText(INT pane, const char* text) override;
  void Beep(DWORD frequency, DWORD milliseconds) override;
  void MessageBox(const char* text) override { ShowMessage(text); }
  void PostDataChange(const DataChange& change) override;
  bool IsMessageCaptureOn() override;
  bool IsDebugFileOpen() override { return false; }
  void WriteDebugFile(const char*, size_t) override {}

 private:
  void ShowMessage(const std::string& text);
  bool OpensSockets() const;
  bool OpensSerial() const;
  // The serial line's handshaking, baud rate, parity, data and stop bits of
  // the switches and the project (before the port opens).
  void SetLineSettings();
  // Recipe and battery memory back to their files, each whole or not at all;
  // the files not written are named in one message.
  void WriteMemories();
  // The same without the message: its lines (empty when both were written).
  std::string WriteMemoryFiles();
  // Before a lost line ends the program (on the GUI thread): the memories
  // written and the print picture removed; the lines of the files not written.
  std::string KeepAtLostLine();
  // The bezel picture into the view; false when it cannot be read or is
  // smaller than the screen, which would then stand outside it.
  bool LoadBezelPicture(const std::string& name, INT screenWidth, INT screenHeight);

  EmulatorSwitches m_switches;
  std::string m_kernelPath = "flash.rom";
  std::unique_ptr<CPanelLink> m_comm;
  ScreenRoad m_screen;
  SystemKernelClock m_clock;
  bool m_started = false;
  bool m_closed = false;
  bool m_hostInstalled = false;
  std::unique_ptr<CDIB> m_background;
  CSpriteList m_sprites;
  CSprite* m_marker = nullptr;
  CAnimView* m_view = nullptr;
  std::function<void(const std::string&)> m_launch;
  WORD m_plcSocketPort = 0;
  std::function<void(const std::string&)> m_message;
  std::function<void(INT, const std::string&)> m_info;
};

// Starts a program with the whole text as its command line.
void StartLauncherCommand(const std::string& command);

// Every kernel and object module the emulator runs with.
void InstallEmulatorKernel();

}  // namespace hmi::shell
