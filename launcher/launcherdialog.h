// The launcher's dialog: the transfer settings, the buttons that start the
// editor, the emulator and the transfer program or send the panel its jump
// commands, and the one action a command line asks for.
#pragma once

#include <memory>
#include <string>

#include "launcher/launchercommandline.h"
#include "launcher/panellink.h"
#include "platform/base/cstring.h"
#include "platform/base/scopedset.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialog.h"

namespace hmi::launcher {

class CLauncherDialog : public CDialog {
 public:
  enum { IDD = 102 };
  // The notify message given to the panel link.
  static constexpr UINT kPanelLinkMessage = 1025;

  explicit CLauncherDialog(CWnd* pParent = nullptr);
  ~CLauncherDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnClose() override;
  // The system menu's "Help Topics" shows the help file; other commands as usual.
  void OnSysCommand(UINT nID, LPARAM lParam) override;

  // The command line the actions read: the process's, unless set before the dialog starts.
  void SetCommandLine(const CString& commandLine) { m_commandLine = commandLine; }

  // Command line (see launchercommandline.h).
  void ParseCommandLine();
  // Parses the command line and runs its action; 1 when one ran, 0 when the
  // line has no " -m".
  int RunCommandLineAction();
  // The command line of a later start, handed over while this dialog runs:
  // its action runs as it would have in a start of its own (the -f path, no
  // file dialog, the plain on-line form), and the dialog keeps its own file,
  // rate and check box. While another action is still running (one of its
  // messages or file dialogs is open) the user is told that the handed one
  // did not run. A line without " -m" only brings the dialog to the front.
  void RunHandedCommandLine(const CString& commandLine);
  // True from the start to the end of an action (buttons and command lines).
  bool ActionRunning() const { return m_actionRunning; }

  // Actions of the buttons and the command line.
  void StartEditor();
  void StartOnlineSimulator();
  void StartOfflineSimulator();
  void StartDownload();
  void StartUpload();
  void StartFirmwareTransfer();
  int JumpToRds();
  void JumpToTouchAdjust();
  void JumpToApplication();

  // The panel port: created on first use, set to even parity with parity
  // checking and handshaking 0, opened unless open. 1 when it is open.
  int OpenPanelPort(int portIndex);
  void CreatePanelLink();
  CPanelLink* PanelLink() const { return m_panelLink.get(); }

  // The project's PLC from the current object file's head; false (after a
  // message) when the file does not open or is damaged, leaving flag 0 and id -1.
  bool ReadObjectFileHead(DWORD& flag, int& plcId);
  // Sets the download driver name; false when the action must stop (message shown).
  bool GetDownloadDriverName();
  // Sets the simulator program name, splitting the driver package for an
  // outside driver; false when the action must stop (message shown).
  bool GetSimulatorName();

  // Settings (Kovani.ini) and what the command line gave.
  int m_port = 1;            // 0: COM 1
  int m_rate = 1;            // 0: 38400 bit/s, 1: 115200 bit/s
  int m_downloadMode = 0;    // 0 project, 1 recipe
  int m_downloadMethod = 0;  // 0 complete, 1 partial
  std::string m_simulationFolder, m_downloadFolder, m_uploadFolder;
  std::string m_startDirectory;
  CString m_commandLine;
  LauncherCommandLine m_parsed;
  std::string m_objectPath;
  bool m_fromCommandLine = false;
  bool m_directSimulator = false;  // the "Direct Online-Simulator" check box
  std::string m_simulatorName;
  std::string m_downloadDriverName;

 protected:
  void OnSelchangePort();
  void OnSelchangeBaudRate();
  void OnSelchangeDownloadMode();
  void OnSelchangeDownloadMethod();
  void OnDirectSimulator();
  void OnExit();
  void OnJumpToRds();
  DECLARE_MESSAGE_MAP()

 private:
  enum class FileUse { kSimulation, kDownload, kUpload };
  // Interactive only: the file dialog over the action's folder. False when the action stops.
  bool ChooseFile(FileUse use);
  // A path that names no file: string 1, false; an empty one is told only
  // when it came from the command line.
  bool CheckObjectPath();
  void StartSimulator(bool online);
  // Starts program in the start directory; a failed start is reported.
  void StartProgram(const std::string& program, const std::string& commandLine, DWORD flags);
  // Sends a jump command at 38400, then at 115200 bit/s.
  template <typename Send>
  bool SendAtBothRates(Send send);
  LineSettings Settings() const;
  // A list's selection into its setting and its key.
  void StoreSelection(CComboBox* list, int& value, const char* key);
  int Message(const std::string& text, UINT type = MB_OK, const char* caption = nullptr);

  // Marks an action as running for its lifetime (actions can nest when a
  // message box of one lets a button through).
  struct ActionScope : hmi::ScopedSet<bool> {
    explicit ActionScope(bool& running) : hmi::ScopedSet<bool>(running, true) {}
  };

  std::unique_ptr<CPanelLink> m_panelLink;
  bool m_actionRunning = false;
  CComboBox* m_portList = nullptr;
  CComboBox* m_rateList = nullptr;
  CComboBox* m_modeList = nullptr;
  CComboBox* m_methodList = nullptr;
};

}  // namespace hmi::launcher
