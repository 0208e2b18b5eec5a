/*
 * Runs the launcher's actions, whether a button or a command line asks for them; both end in the
 * same Start methods. An action that needs the panel first sends it a jump frame over the serial
 * port, then settles the file, reads the object file's head to find the driver or simulator name,
 * builds a command line and starts the program. m_fromCommandLine decides whether the file comes
 * from the parsed line or from a file dialog. m_actionRunning keeps a line handed over by a later
 * start from running inside another action.
 */
#include "launcher/launcherdialog.h"

#include <sys/stat.h>

#include "launcher/launcherids.h"
#include "launcher/launchersettings.h"
#include "launcher/objectfilehead.h"
#include "launcher/plcprograms.h"
#include "launcher/processstarter.h"
#include "platform/base/paths.h"
#include "platform/sys/clock.h"
#include "platform/sys/commandline.h"
#include "platform/ui/button.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/winapp.h"

namespace hmi::launcher {

namespace {

constexpr char kObjectExtension[] = "*.qob";
constexpr char kObjectFilter[] = "Vorena Object File(*.qob)|*.qob||";
constexpr char kRecipeExtension[] = "*.rcp";
constexpr char kRecipeFilter[] = "Vorena Recipe File(*.rcp)|*.rcp||";
constexpr char kUploadCaption[] = "LumoUpLoad";
// How long a queued jump frame may take to leave before the rate changes.
constexpr DWORD kWriteWaitMs = 1000;

// True for regular files only; a folder of that name counts as missing.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Call it only for a failed split: whatever has no case of its own, success included, gets the
// text about the two output files.
std::string SplitFailureText(SplitResult result, int plcId, const std::string& name) {
  switch (result) {
    case SplitResult::kNoPackage:
      return "No driver package of PLC type " + std::to_string(plcId) + " in the Drivers folder.";
    case SplitResult::kBadName:
      return "Driver package \"" + name + "\" refused: name a *.pds file of the Drivers folder.";
    case SplitResult::kCannotOpen: return "Open Drivers\\" + name + " Error.";
    case SplitResult::kDamaged: return "The driver package " + name + " is damaged.";
    default: return std::string("Cannot write ") + kDriverTextFile + " and " + kDriverLibraryFile + ".";
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CLauncherDialog, CDialog)
  ON_CBN_SELCHANGE(IDC_PORT, OnSelchangePort)
  ON_CBN_SELCHANGE(IDC_BAUD_RATE, OnSelchangeBaudRate)
  ON_CBN_SELCHANGE(IDC_DOWNLOAD_MODE, OnSelchangeDownloadMode)
  ON_CBN_SELCHANGE(IDC_DOWNLOAD_METHOD, OnSelchangeDownloadMethod)
  ON_BN_CLICKED(IDC_DIRECT_SIMULATOR, OnDirectSimulator)
  ON_BN_CLICKED(IDC_START_EDITOR, StartEditor)
  ON_BN_CLICKED(IDC_START_ONLINE, StartOnlineSimulator)
  ON_BN_CLICKED(IDC_START_OFFLINE, StartOfflineSimulator)
  ON_BN_CLICKED(IDC_DOWNLOAD, StartDownload)
  ON_BN_CLICKED(IDC_UPLOAD, StartUpload)
  ON_BN_CLICKED(IDC_JUMP_RDS, OnJumpToRds)
  ON_BN_CLICKED(IDC_JUMP_APPLICATION, JumpToApplication)
  ON_BN_CLICKED(IDC_JUMP_TOUCH_ADJUST, JumpToTouchAdjust)
  ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CLauncherDialog::CLauncherDialog(CWnd* pParent) : CDialog(IDD, pParent), m_commandLine(GetCommandLine()) {}

CLauncherDialog::~CLauncherDialog() = default;

void CLauncherDialog::OnSysCommand(UINT nID, LPARAM lParam) {
  // The item that OnInitDialog adds to the system menu arrives with its string's ID as the
  // command. The rest must reach the base class, or Move and Close would stop working.
  if (nID == IDS_HELP_TOPICS) {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_INDEX);
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

BOOL CLauncherDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  hmi::ui::AppendSystemMenuItem(*this, IDS_HELP_TOPICS, hmi::ui::FindString(IDS_HELP_TOPICS));
  hmi::ui::SetProgramIcon(*this, IDR_KOVANI_ICON);
  m_portList = static_cast<CComboBox*>(GetDlgItem(IDC_PORT));
  m_rateList = static_cast<CComboBox*>(GetDlgItem(IDC_BAUD_RATE));
  m_modeList = static_cast<CComboBox*>(GetDlgItem(IDC_DOWNLOAD_MODE));
  m_methodList = static_cast<CComboBox*>(GetDlgItem(IDC_DOWNLOAD_METHOD));
  // The list index is the stored port number, so index 0 is COM 1.
  for (int i = 1; i <= kPortCount; ++i) m_portList->AddString(CString("COM ") + std::to_string(i).c_str());
  // The order of the entries in these lists is their meaning: rate 0 is 38400 and 1 is 115200,
  // mode 1 is recipe, method 0 is complete. Reordering them would change what saved settings
  // select.
  m_rateList->AddString("38400 bps");
  m_rateList->AddString("115200 bps");
  m_modeList->AddString("Project Download/Upload");
  m_modeList->AddString("Recipe Download/Upload");
  m_methodList->AddString("Complete Download/Upload");
  m_methodList->AddString("Partial Download/Upload");

  m_port = ReadPortIndex();
  m_rate = ReadRateIndex();
  m_downloadMode = ReadDownloadMode();
  m_downloadMethod = ReadDownloadMethod();
  m_portList->SetCurSel(m_port);
  m_rateList->SetCurSel(m_rate);
  m_modeList->SetCurSel(m_downloadMode);
  m_methodList->SetCurSel(m_downloadMethod);

  // Taken before a file dialog can move the current directory. Programs are started from here, and
  // it is the default for the three file folders.
  m_startDirectory = CurrentDirectory();
  WriteFolder(kRunDirectoryKey, m_startDirectory);
  m_simulationFolder = ReadFolder(kSimulationFolderKey, m_startDirectory);
  m_downloadFolder = ReadFolder(kDownloadFolderKey, m_startDirectory);
  m_uploadFolder = ReadFolder(kUploadFolderKey, m_startDirectory);

  // Placed after the settings and folders are read, because the action needs the port, the rate
  // and the start directory. The dialog then closes whether or not the action succeeded.
  if (RunCommandLineAction()) {
    OnOK();
    return TRUE;
  }
  // Read only when the launcher stays interactive, so the saved check box has no effect on a
  // command-line action.
  m_directSimulator = ReadDirectSimulator();
  CheckDlgButton(IDC_DIRECT_SIMULATOR, m_directSimulator ? 1 : 0);
  SetWindowText(hmi::ui::FindString(IDS_TITLE));
  return TRUE;
}

// Saves what is not saved at each change, the folders above all. The rate is not written here, so
// the 0 that StartFirmwareTransfer puts into m_rate does not replace the user's choice.
void CLauncherDialog::OnOK() {
  WriteSetting(kPortKey, m_port);
  WriteFolder(kSimulationFolderKey, m_simulationFolder);
  WriteFolder(kDownloadFolderKey, m_downloadFolder);
  WriteFolder(kUploadFolderKey, m_uploadFolder);
  EndDialog(IDOK);
}

void CLauncherDialog::OnClose() { OnOK(); }

void CLauncherDialog::OnExit() { OnOK(); }

// Keeps the member and the saved setting equal, so the next action and the next start use the same
// choice.
void CLauncherDialog::StoreSelection(CComboBox* list, int& value, const char* key) {
  value = list->GetCurSel();
  WriteSetting(key, value);
}

void CLauncherDialog::OnSelchangePort() { StoreSelection(m_portList, m_port, kPortKey); }
void CLauncherDialog::OnSelchangeBaudRate() { StoreSelection(m_rateList, m_rate, kRateKey); }
void CLauncherDialog::OnSelchangeDownloadMode() { StoreSelection(m_modeList, m_downloadMode, kDownloadModeKey); }
void CLauncherDialog::OnSelchangeDownloadMethod() {
  StoreSelection(m_methodList, m_downloadMethod, kDownloadMethodKey);
}

void CLauncherDialog::OnDirectSimulator() {
  m_directSimulator = IsDlgButtonChecked(IDC_DIRECT_SIMULATOR) == 1;
  WriteSetting(kDirectSimulatorKey, m_directSimulator ? 1 : 0);
}

void CLauncherDialog::ParseCommandLine() {
  // The view points into m_commandLine, but the parsed path and package name are strings of their
  // own and outlast a change of it.
  m_parsed = ParseLauncherCommandLine(std::string_view(m_commandLine.GetString(), size_t(m_commandLine.GetLength())));
  m_objectPath = m_parsed.objectPath;
}

// Returns 1 when the line named an action, even if that action stopped early, and 0 when the
// launcher is to stay interactive.
int CLauncherDialog::RunCommandLineAction() {
  ParseCommandLine();
  m_fromCommandLine = true;
  switch (m_parsed.action) {
    case LauncherAction::kOnlineSimulation: StartOnlineSimulator(); break;
    case LauncherAction::kDownload: StartDownload(); break;
    case LauncherAction::kUpload: StartUpload(); break;
    case LauncherAction::kFirmware: StartFirmwareTransfer(); break;
    case LauncherAction::kOfflineSimulation: StartOfflineSimulator(); break;
    case LauncherAction::kNone:
      // The buttons must ask for their files again. m_parsed is kept, so a station or package name
      // given without " -m" still applies to them.
      m_fromCommandLine = false;
      return 0;
  }
  return 1;
}

void CLauncherDialog::RunHandedCommandLine(const CString& commandLine) {
  const std::string_view text(commandLine.GetString(), size_t(commandLine.GetLength()));
  // A later start without an action changes nothing here.
  if (ParseLauncherCommandLine(text).action == LauncherAction::kNone) return;
  // Message boxes and file dialogs inside an action still let messages in, so a line can arrive in
  // the middle of one. Running it there would replace the path and the parsed values the first
  // action is using.
  if (m_actionRunning) {
    Message("Kovani is busy with another action, so it did not run\n" + std::string(text) +
            "\nStart it again when that action has ended.");
    return;
  }
  // What a start of its own would not have seen is put back afterwards.
  const CString ownLine = m_commandLine;
  const LauncherCommandLine ownParsed = m_parsed;
  const std::string ownPath = m_objectPath;
  // A firmware line sets m_rate to 0. The port needs no copy, as no action changes it.
  const int ownRate = m_rate;
  const bool ownDirect = m_directSimulator;
  m_commandLine = commandLine;
  m_directSimulator = false;  // a command-line start never reads the check box
  RunCommandLineAction();
  m_commandLine = ownLine;
  m_parsed = ownParsed;
  m_objectPath = ownPath;
  m_rate = ownRate;
  m_directSimulator = ownDirect;
  // RunCommandLineAction leaves this set after an action; without the reset the buttons would skip
  // their file dialogs.
  m_fromCommandLine = false;
}

LineSettings CLauncherDialog::Settings() const { return {m_port, m_rate, m_downloadMethod == 0}; }

int CLauncherDialog::Message(const std::string& text, UINT type, const char* caption) {
  return hmi::ui::ShowMessageBox(this, text.c_str(), caption, type);
}

void CLauncherDialog::StartProgram(const std::string& program, const std::string& commandLine, DWORD flags) {
  // ChooseFile may have moved the current directory to the folder of the chosen file.
  ChangeDirectory(m_startDirectory);
  LaunchRequest request{program, commandLine, m_startDirectory, flags};
  std::string error;
  if (!CurrentProcessStarter().Start(request, &error)) Message("Cannot start " + program + ".\n" + error);
}

void CLauncherDialog::StartEditor() {
  ActionScope action(m_actionRunning);
  StartProgram(kEditorProgram, "", kNewConsole);
}

// Settles m_objectPath for the action; false stops it. A command line has already set the path, so
// no dialog is shown and an empty path is left to the caller's check.
bool CLauncherDialog::ChooseFile(FileUse use) {
  if (m_fromCommandLine) return true;
  std::string& folder = use == FileUse::kSimulation ? m_simulationFolder
                        : use == FileUse::kDownload ? m_downloadFolder
                                                    : m_uploadFolder;
  // A simulation takes an object file even in recipe mode.
  const bool recipe = use != FileUse::kSimulation && m_downloadMode == 1;
  ChangeDirectory(folder);
  CFileDialog dialog(TRUE, recipe ? kRecipeExtension : kObjectExtension, nullptr, OFN_HIDEREADONLY,
                     recipe ? kRecipeFilter : kObjectFilter, this);
  // The dialog gets a pointer into folder, so folder must not change until DoModal has returned.
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  const bool chosen = dialog.DoModal() == IDOK && !dialog.GetFileName().IsEmpty();
  std::string path = chosen ? std::string(dialog.GetPathName().GetString()) : std::string();
  // The folder of a chosen file is offered next time.
  if (chosen && !PathDirectory(path).empty()) folder = PathDirectory(path);
  // Leaving the dialog without a choice differs by use: a simulation keeps the path used before, a
  // download clears it so that CheckObjectPath stops quietly, and an upload stops here.
  switch (use) {
    case FileUse::kSimulation:
      if (chosen) m_objectPath = path;
      return true;
    case FileUse::kDownload:
      m_objectPath = path;
      return true;
    case FileUse::kUpload:
      if (!chosen) return false;
      m_objectPath = path;
      return true;
  }
  return false;
}

bool CLauncherDialog::CheckObjectPath() {
  // A file dialog left without a choice stops quietly; a command line that
  // names no file is told, as one naming a missing file is.
  if (m_objectPath.empty() && !m_fromCommandLine) return false;
  if (FileExists(m_objectPath)) return true;
  CString text = hmi::ui::FindString(IDS_OPEN_FILE_ERROR);
  text.Replace("%1", hmi::PathInText(m_objectPath).c_str());
  Message(text.GetString());
  return false;
}

// The on-line form moves the panel first and gives up if the port does not open; the off-line form
// never touches the port.
void CLauncherDialog::StartSimulator(bool online) {
  ActionScope action(m_actionRunning);
  if (online && !JumpToRds()) return;
  if (!ChooseFile(FileUse::kSimulation) || !CheckObjectPath()) return;
  // False means the user has already been told why; an empty name with true means that no
  // simulator was found, which is told here.
  if (!GetSimulatorName()) return;
  if (m_simulatorName.empty()) {
    Message(hmi::ui::FindString(IDS_PLC_ID_ERROR));
    return;
  }
  const int station = m_parsed.station;
  std::string line = online ? BuildOnlineSimulationLine(Settings(), m_objectPath, m_directSimulator, station)
                            : BuildOfflineSimulationLine(Settings(), m_objectPath, station);
  StartProgram(m_simulatorName, line, kNewConsole | kHighPriorityClass);
}

void CLauncherDialog::StartOnlineSimulator() { StartSimulator(true); }

void CLauncherDialog::StartOfflineSimulator() { StartSimulator(false); }

void CLauncherDialog::StartDownload() {
  ActionScope action(m_actionRunning);
  if (!JumpToRds()) return;
  if (m_fromCommandLine)
    ::Sleep(500);
  else if (!ChooseFile(FileUse::kDownload))
    return;
  if (!CheckObjectPath()) return;
  // The recipe mode of the list counts for the buttons only; a command line downloads a project.
  const bool recipe = !m_fromCommandLine && m_downloadMode == 1;
  std::string line;
  if (recipe) {
    // A recipe file has no object file head to read, so no driver is looked up.
    line = BuildRecipeDownloadLine(Settings(), m_objectPath);
  } else {
    if (!GetDownloadDriverName()) return;
    // A download needs the driver for the panel; a name with a dash cannot
    // be carried on the transfer program's line.
    if (m_downloadDriverName.empty() || m_downloadDriverName.find('-') != std::string::npos) {
      Message(hmi::ui::FindString(IDS_PLC_ID_ERROR));
      return;
    }
    // The jump flag comes only from " -mh". That switch also names an action, so the flag is false
    // for the buttons of a launcher started without one.
    line = BuildProjectDownloadLine(Settings(), m_objectPath, m_downloadDriverName, m_parsed.jumpAfterDownload);
  }
  StartProgram(kTransferProgram, line, kNewConsole | kHighPriorityClass);
}

void CLauncherDialog::StartUpload() {
  ActionScope action(m_actionRunning);
  if (!JumpToRds()) return;
  // Only the interactive path asks before an existing file is replaced; a command line goes ahead
  // without a question.
  if (!m_fromCommandLine) {
    if (!ChooseFile(FileUse::kUpload)) return;
    if (FileExists(m_objectPath) &&
        Message(hmi::ui::FindString(IDS_REPLACE_FILE), MB_YESNO, kUploadCaption) != IDYES)
      return;
  }
  // A command line without " -f" ends here without a message. The file itself need not exist, as
  // it is the target.
  if (m_objectPath.empty()) return;
  const bool recipe = !m_fromCommandLine && m_downloadMode == 1;
  std::string line = recipe ? BuildRecipeUploadLine(Settings(), m_objectPath)
                            : BuildProjectUploadLine(Settings(), m_objectPath);
  StartProgram(kTransferProgram, line, kNewConsole | kHighPriorityClass);
}

void CLauncherDialog::StartFirmwareTransfer() {
  ActionScope action(m_actionRunning);
  // Must come before the jump: JumpToRds puts m_rate into its frame and leaves the line at that
  // rate, and the firmware line is fixed at 38400.
  m_rate = 0;
  if (!JumpToRds()) return;
  ::Sleep(100);
  if (m_objectPath.empty()) {
    CheckObjectPath();  // tells that the line names no file
    return;
  }
  StartProgram(kTransferProgram, BuildFirmwareLine(m_port, m_objectPath), kNewConsole | kHighPriorityClass);
}

// Reads the head and tells the user about a file that cannot be opened or is damaged, so a caller
// that gets false adds no message of its own.
bool CLauncherDialog::ReadObjectFileHead(DWORD& flag, int& plcId) {
  // The qualified name is needed because the member of the same name hides the free function.
  ObjectFileHead head = hmi::launcher::ReadObjectFileHead(m_objectPath);
  flag = head.externalDriver;
  plcId = head.plcId;
  if (head.status == ObjectFileHead::kCannotOpen) {
    Message("Open " + hmi::PathInText(m_objectPath) + " File Error");
    return false;
  }
  if (head.status == ObjectFileHead::kDamaged) {
    Message(hmi::PathInText(m_objectPath) + " is not an object file.");
    return false;
  }
  return true;
}

namespace {

// The name field of the project's PLC; after a message when the type file is missing.
std::string LookUpPlcProgram(CLauncherDialog& dialog, int plcId, PlcProgramField field) {
  // Searched from the start directory, as the current directory may be the folder of the last
  // chosen file.
  PlcProgramLookup lookup = FindPlcProgram(dialog.m_startDirectory, plcId, field);
  if (!lookup.fileOpened)
    hmi::ui::ShowMessageBox(&dialog, "Open PLCTyle.plb Error.(Please Get This File)", "Error message",
                            MB_OK | MB_ICONEXCLAMATION);
  return lookup.name;
}

}  // namespace

// Returns true even when no name was found; StartDownload checks for the empty name.
bool CLauncherDialog::GetDownloadDriverName() {
  DWORD flag = 0;
  int plcId = -1;
  // An object file that cannot be read has been told; the action stops there.
  if (!ReadObjectFileHead(flag, plcId)) {
    m_downloadDriverName.clear();
    return false;
  }
  // An external driver has one fixed download name, so the PLC type is not looked up. A type of -1
  // stands for none and leaves the name empty.
  if (flag != 0)
    m_downloadDriverName = kExternalDownloadDriver;
  else if (plcId == -1)
    m_downloadDriverName.clear();
  else
    m_downloadDriverName = LookUpPlcProgram(*this, plcId, PlcProgramField::kDriver);
  return true;
}

bool CLauncherDialog::GetSimulatorName() {
  DWORD flag = 0;
  int plcId = -1;
  if (!ReadObjectFileHead(flag, plcId)) {
    m_simulatorName.clear();
    return false;
  }
  if (flag == 1) {
    // The package is unpacked into the driver files before the emulator is named, so a failed
    // split stops the action instead of starting the emulator.
    SplitResult result = SplitDriverPackage(m_startDirectory, plcId, m_parsed.packageName);
    if (result != SplitResult::kWritten) {
      Message(SplitFailureText(result, plcId, m_parsed.packageName));
      m_simulatorName.clear();
      return false;
    }
    m_simulatorName = kEmulatorProgram;
  } else if (plcId == -1) {
    m_simulatorName.clear();
  } else {
    m_simulatorName = LookUpPlcProgram(*this, plcId, PlcProgramField::kSimulator);
  }
  return true;
}

void CLauncherDialog::CreatePanelLink() {
  m_panelLink = std::make_unique<CPanelLink>(this, kPanelLinkMessage);
  // The routine holds this dialog's pointer, which stays valid because the dialog owns the link.
  m_panelLink->SetReportRoutine([this](const std::string& text) { Message(text); });
}

// Takes the list index, so 0 opens COM 1. The link is made at first use and kept; a port that is
// already open is not opened again.
int CLauncherDialog::OpenPanelPort(int portIndex) {
  if (!m_panelLink) CreatePanelLink();
  m_panelLink->SetPortNumber(portIndex + 1);
  m_panelLink->SetParityCheck(true);
  m_panelLink->SetParity(EVENPARITY);
  m_panelLink->SetHandshaking(0);
  if (!m_panelLink->IsComPortOpen()) m_panelLink->OpenComPort(TRUE);
  return m_panelLink->IsComPortOpen() ? 1 : 0;
}

// Sends the same frame at 38400 and then at 115200, so a panel listening at either rate receives
// one it can read. On success the port is left open at 115200 and the caller must close it; on
// failure the message has been shown.
template <typename Send>
bool CLauncherDialog::SendAtBothRates(Send send) {
  ActionScope action(m_actionRunning);
  if (!OpenPanelPort(m_port)) {
    Message("Open COM " + std::to_string(m_port + 1) + " Fail.");
    return false;
  }
  ::Sleep(20);
  // A frame that has not left within 1000 ms does not stop the loop. The waits here add up to at
  // most 20 + 2 * (1000 + 50) = 2120 ms.
  for (DWORD rate : {CBR_38400, CBR_115200}) {
    m_panelLink->SetBaudRate(rate);
    send();
    // The frame leaves at this rate before the next change.
    m_panelLink->WaitWritesDone(kWriteWaitMs);
    ::Sleep(50);
  }
  return true;
}

// Returns 0 when the port did not open, which stops the calling action. Otherwise the line is set
// to the chosen rate, held for 50 ms and closed.
int CLauncherDialog::JumpToRds() {
  if (!SendAtBothRates([this] { m_panelLink->SendJumpToRds(m_rate); })) return 0;
  m_panelLink->SetBaudRate(m_rate == 1 ? CBR_115200 : CBR_38400);
  ::Sleep(50);
  // The port has to be free before the started program can open it; the 150 ms pass before the
  // action goes on.
  m_panelLink->OpenComPort(FALSE);
  ::Sleep(150);
  return 1;
}

// The button drops the result, since no further step depends on it.
void CLauncherDialog::OnJumpToRds() { JumpToRds(); }

void CLauncherDialog::JumpToTouchAdjust() {
  // No program follows this jump, so the port is closed without setting the chosen rate first.
  if (SendAtBothRates([this] { m_panelLink->SendJumpToTouchAdjust(m_rate); })) m_panelLink->OpenComPort(FALSE);
}

void CLauncherDialog::JumpToApplication() {
  // Unlike the other two jumps, this frame carries no rate.
  if (SendAtBothRates([this] { m_panelLink->SendJumpToApplication(); })) m_panelLink->OpenComPort(FALSE);
}

}  // namespace hmi::launcher
