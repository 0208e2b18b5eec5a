// The launcher dialog's actions: the command lines it starts programs with
// (recorded in place of starting them), the jump frames it sends on the panel
// port, its settings and its messages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "launcher/launcherdialog.h"
#include "launcher/launcherids.h"
#include "launcher/launchersettings.h"
#include "launcher/processstarter.h"
#include "launcherfixtures.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/base/wholefile.h"
#include "platform/sys/manualclock.h"
#include "platform/sys/virtualserialline.h"
#include "platform/test/ptypair.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"
#include "platform/ui/combobox.h"
#include "platform/ui/icon.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/winapp.h"

using namespace hmi::launcher;
using namespace launchertest;
using hmi::sys::VirtualSerialLine;
using Kind = VirtualSerialLine::Kind;

namespace {

// Two PLC types for the tests, each a header line, a W line and a blank line, closed by an End
// line. Type 4 names the driver modbusrtu.bin, which the download tests expect back as
// -dmodbusrtu.bin. Type 9 has error in that place, which a download refuses.
constexpr char kPlcTypes[] =
    "\"4\",\"MODBUS RTU\",\"modbusrtu.bin\",\"Orvix.exe\",\"0\";\r\n"
    "\"W\",\"4x\",\"5\",\"D\",\"65536\",\"1\",\"W\",\"0\",\"0\";\r\n\r\n"
    "\"9\",\"NO DRIVER\",\"error\",\"Orvix.exe\",\"0\";\r\n"
    "\"W\",\"D\",\"5\",\"D\",\"999\",\"0\",\"W\",\"0\",\"0\";\r\n\r\n"
    "\"End\"\r\n";

class RecordingStarter : public ProcessStarter {
 public:
  // The request is stored before the outcome is decided, so a refused start counts in starts as
  // well; the failed-start test relies on that. The error text is written only on failure.
  bool Start(const LaunchRequest& request, std::string* error) override {
    starts.push_back(request);
    if (!succeed) *error = "refused by the test";
    return succeed;
  }
  std::vector<LaunchRequest> starts;
  bool succeed = true;
};

// Builds an 8-byte frame: four fixed bytes, the command, three zeros, so 0x15 gives 60 71 17 06 15
// 00 00 00. A jump sends it twice, which makes 16 bytes on the line.
std::string RdsFrame(BYTE command) { return std::string("\x60\x71\x17\x06", 4) + char(command) + std::string(3, '\0'); }

class LauncherDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = hmi::test::MakeTempDir("start");
    ASSERT_EQ(::mkdir((dir_ + "/Drivers").c_str(), 0755), 0);
    Put("PLCType.plb", kPlcTypes);
    Put("Plant.qob", CompressedHead(4, 0));
    // The previous starter is kept for TearDown, since starter_ ends with the fixture and must not
    // stay installed after it.
    previous_ = SetProcessStarter(&starter_);
    line_ = VirtualSerialLine::Attach("COM2");
    // The port is an index counted from 0: 1 means COM2 and is written as -c1. Rate 1 is written
    // as -b4, rate 0 as -b2.
    dialog_.m_port = 1;
    dialog_.m_rate = 1;
    dialog_.m_startDirectory = dir_;
  }
  void TearDown() override {
    SetProcessStarter(previous_);
    script_.Verify();
  }
  void Put(const std::string& name, const std::string& bytes) {
    // An ASSERT in a helper returns from the helper alone: a failed write marks the test as
    // failed, but the test body runs on.
    ASSERT_TRUE(hmi::WriteWholeFileAtomic(dir_ + "/" + name, bytes));
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  int Run(const std::string& commandLine) {
    // Parses first and runs second, on the shared dialog_, so a port or mode set on it beforehand
    // applies. The result is 1 for refused actions too, which is why the tests look at the starts
    // and the boxes.
    dialog_.SetCommandLine(commandLine.c_str());
    return dialog_.RunCommandLineAction();
  }
  // The bytes written with the rate in force for each write.
  std::vector<std::pair<DWORD, std::string>> Writes() const {
    // Other kinds of record are passed over, which lets a test count the frames alone: one jump
    // gives two entries.
    std::vector<std::pair<DWORD, std::string>> writes;
    for (const auto& r : line_->Records())
      if (r.kind == Kind::kWrite) writes.emplace_back(r.state.BaudRate, r.bytes);
    return writes;
  }

  // The order of declaration matters: useClock_ refers to clock_, and dialog_ comes last, so it is
  // built under the manual clock and destroyed before the line, the starter and the clock.
  hmi::sys::ManualClock clock_{1000};
  hmi::sys::ScopedClock useClock_{clock_};
  hmi::test::UiScript script_;
  RecordingStarter starter_;
  ProcessStarter* previous_ = nullptr;
  std::shared_ptr<VirtualSerialLine> line_;
  std::string dir_;
  CLauncherDialog dialog_;
};

TEST_F(LauncherDialogTest, OnlineSimulationSwitchesThePanelThenStartsTheSimulator) {
  ASSERT_EQ(Run("Kovani -m0 -f" + Path("Plant.qob")), 1);
  ASSERT_EQ(starter_.starts.size(), 1u);
  const LaunchRequest& start = starter_.starts[0];
  EXPECT_EQ(start.program, "Orvix.exe");
  // The built line opens with a space, and port and rate are put between the mode and the file.
  EXPECT_EQ(start.commandLine, " -m0 -c1 -b4 -f" + Path("Plant.qob"));
  EXPECT_EQ(start.workingDirectory, dir_);
  EXPECT_EQ(start.creationFlags, 0x90u);
  // RDS at both rates, the command for the configured rate, and the port left closed.
  const auto writes = Writes();
  ASSERT_EQ(writes.size(), 2u);
  // Both frames carry 0x15, the command for rate 1, even the one written at 38400: the speed of
  // the write does not change the command.
  EXPECT_EQ(writes[0], std::make_pair(DWORD(38400), RdsFrame(0x15)));
  EXPECT_EQ(writes[1], std::make_pair(DWORD(115200), RdsFrame(0x15)));
  EXPECT_FALSE(line_->IsOpen());
  // Read after the port was closed; the line still holds the settings it was last given.
  EXPECT_EQ(line_->State().Parity, EVENPARITY);
  EXPECT_EQ(line_->State().fParity, 1u);
}

TEST_F(LauncherDialogTest, CommandLinesOfEveryAction) {
  Put("fw.bin", "FIRMWARE");
  const std::string plant = Path("Plant.qob");
  struct Case {
    std::string commandLine;
    int port, rate, method, mode;
    const char* program;
    std::string built;
    BYTE rdsCommand;  // 0: no jump
  };
  // The table shows what changes between the given line and the built one. -mx comes out as -m0
  // and -mb as -ma, the latter without a jump. -m1 and -mh add the driver file, and method 0 ends
  // in -k1 where method 1 ends in -k0. The upload, -m2, names Up.qob, which does not exist and
  // need not. For -m8 the file follows -k in place of -f, and rate 1 still gives -b2 and command
  // 0x02.
  const Case cases[] = {
      {"Kovani -m0 -f" + plant, 1, 1, 0, 0, "Orvix.exe", " -m0 -c1 -b4 -f" + plant, 0x15},
      {"Kovani -mx -f" + plant, 1, 0, 0, 0, "Orvix.exe", " -m0 -c1 -b2 -f" + plant, 0x02},
      {"Kovani -mb -f" + plant + " -s12", 1, 1, 0, 0, "Orvix.exe", " -ma -c1 -b4 -f" + plant + "  -s12  ", 0},
      {"Kovani -m1 -f" + plant + "  -zPlant.pds ", 1, 1, 0, 0, "Fernloe.exe",
       " -m1 -c1 -b4 -f" + plant + " -dmodbusrtu.bin -k1", 0x15},
      {"Kovani -mh -f" + plant, 1, 1, 1, 1, "Fernloe.exe", " -mh -c1 -b4 -f" + plant + " -dmodbusrtu.bin -k0", 0x15},
      {"Kovani -m2 -f" + Path("Up.qob"), 1, 0, 0, 1, "Fernloe.exe", " -m2 -c1 -b2 -f" + Path("Up.qob") + " -k1", 0x02},
      {"Kovani -m8 -f" + Path("fw.bin"), 1, 1, 0, 0, "Fernloe.exe", " -m8 -c1 -b2 -k" + Path("fw.bin"), 0x02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    starter_.starts.clear();
    // A newly attached line has no records, so Writes() returns the frames of this case alone.
    line_ = VirtualSerialLine::Attach("COM2");
    // A new dialog for each case keeps parsed values, such as the station of -s12, from reaching
    // the next one.
    CLauncherDialog dialog;
    dialog.m_startDirectory = dir_;
    dialog.m_port = c.port;
    dialog.m_rate = c.rate;
    dialog.m_downloadMethod = c.method;
    dialog.m_downloadMode = c.mode;
    dialog.SetCommandLine(c.commandLine.c_str());
    ASSERT_EQ(dialog.RunCommandLineAction(), 1);
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].program, c.program);
    EXPECT_EQ(starter_.starts[0].commandLine, c.built);
    const auto writes = Writes();
    if (c.rdsCommand == 0) {
      EXPECT_TRUE(writes.empty());
    } else {
      ASSERT_EQ(writes.size(), 2u);
      EXPECT_EQ(writes[0].second, RdsFrame(c.rdsCommand));
      // The second write is at 115200 whatever rate the case configures, rate 0 included.
      EXPECT_EQ(writes[1].first, 115200u);
    }
  }
}

TEST_F(LauncherDialogTest, AnOutsideDriverIsSplitFromItsPackageForTheEmulator) {
  Put("Ext.qob", CompressedHead(1003, 1));
  // Both packages carry id 1003, so the id alone cannot pick one; the text and library read back
  // below show that the name after -z decided. The id is not in PLCType.plb, and with the
  // outside-driver flag set that is no error.
  Put("Drivers/Other.pds", Package(1003, "OTHER TEXT", "C", "OTHER LIB"));
  Put("Drivers/Plant.pds", Package(1003, "PLANT TEXT", "CODE", "PLANT LIB"));
  ASSERT_EQ(Run("Kovani -mb -f" + Path("Ext.qob") + "  -zPlant.pds "), 1);
  ASSERT_EQ(starter_.starts.size(), 1u);
  EXPECT_EQ(starter_.starts[0].program, "Orvix.exe");
  EXPECT_EQ(hmi::test::ReadFileBytes(Path("Norrel.plb")), "PLANT TEXT");
  EXPECT_EQ(hmi::test::ReadFileBytes(Path("Norrel.dll")), "PLANT LIB");
  // The download of such a project sends the kernel driver.
  starter_.starts.clear();
  ASSERT_EQ(Run("Kovani -m1 -f" + Path("Ext.qob")), 1);
  ASSERT_EQ(starter_.starts.size(), 1u);
  EXPECT_EQ(starter_.starts[0].commandLine, " -m1 -c1 -b4 -f" + Path("Ext.qob") + " -dKerneldrv.bin -k1");

  // A package name with a folder is refused and the earlier parts go.
  starter_.starts.clear();
  script_.MessageBox("Driver package \"../Plant.pds\" refused: name a *.pds file of the Drivers folder.");
  ASSERT_EQ(Run("Kovani -mb -f" + Path("Ext.qob") + " -z../Plant.pds"), 1);
  EXPECT_TRUE(starter_.starts.empty());
  struct stat st;
  // stat returns non-zero when the file is gone. The first run above wrote it, so this fails if
  // nothing removed it since.
  EXPECT_NE(::stat(Path("Norrel.dll").c_str(), &st), 0);
}

TEST_F(LauncherDialogTest, RefusalsAreReportedAndStartNothing) {
  struct Case {
    std::string commandLine;
    std::vector<std::string> messages;
  };
  // Type 9 is listed, but with error as its driver, and type 42 is not listed at all; both end in
  // the same message.
  Put("NoDriver.qob", CompressedHead(9, 0));
  Put("Unknown.qob", CompressedHead(42, 0));
  Put("Short.qob", "CQOB");
  const Case cases[] = {
      {"Kovani -m0 -f" + Path("Gone.qob"), {"Kovani:Open \"" + Path("Gone.qob") + "\" File Error"}},
      {"Kovani -mb -f" + Path("Unknown.qob"),
       {"PLC ID error(PLCType.plb not specify),Please Setting In System Parameter"}},
      // A download without a driver for the panel is refused.
      {"Kovani -m1 -f" + Path("NoDriver.qob"),
       {"PLC ID error(PLCType.plb not specify),Please Setting In System Parameter"}},
      // A line that names no file, or a folder, says so.
      {"Kovani -mb -f", {"Kovani:Open \"\" File Error"}},
      {"Kovani -m1", {"Kovani:Open \"\" File Error"}},
      {"Kovani -m8 -f", {"Kovani:Open \"\" File Error"}},
      {"Kovani -m0 -f" + dir_, {"Kovani:Open \"" + dir_ + "\" File Error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // Boxes are queued before the action runs, and the Verify after each case ties a missing box
    // to the case that should have shown it.
    for (const std::string& m : c.messages) script_.MessageBox(m.c_str());
    ASSERT_EQ(Run(c.commandLine), 1);
    EXPECT_TRUE(starter_.starts.empty());
    script_.Verify();
  }
  // No port to switch the panel with.
  dialog_.m_port = 4;
  script_.MessageBox("Open COM 5 Fail.");
  ASSERT_EQ(Run("Kovani -m0 -f" + Path("Plant.qob")), 1);
  EXPECT_TRUE(starter_.starts.empty());
  // Missing PLC type file.
  ASSERT_EQ(::remove(Path("PLCType.plb").c_str()), 0);
  // Two boxes in this order: the type file does not open, then type 4 cannot be found. Port 4 is
  // still set, but -mb sends no jump, so no port message joins them.
  script_.MessageBox("Open PLCTyle.plb Error.(Please Get This File)");
  script_.MessageBox("PLC ID error(PLCType.plb not specify),Please Setting In System Parameter");
  ASSERT_EQ(Run("Kovani -mb -f" + Path("Plant.qob")), 1);
  EXPECT_TRUE(starter_.starts.empty());
}

// An object file whose head cannot be read is told in one box, whichever
// action names it, and nothing is started.
TEST_F(LauncherDialogTest, AnUnreadableObjectFileIsToldOnceOnEveryRoad) {
  std::string pastEnd(8, '\0');
  hmi::PutLE32(reinterpret_cast<BYTE*>(pastEnd.data()), 1000);  // first part longer than the file
  // The whole head is 8 + 16 + 512 = 536 bytes and is cut to 124. That leaves 100 bytes of the
  // parameter block: the type at +4 is there, the flag at +179 is not.
  const std::string cutPlain = PlainHead(16, 4, 0).substr(0, 8 + 16 + 100);
  Put("Empty.qob", "");
  Put("Three.qob", "CQO");
  Put("PastEnd.qob", pastEnd);
  // 30 bytes keep the tag and the type id at 12 but lose the flag at 48, so a readable id alone is
  // not enough.
  Put("CutCompressed.qob", CompressedHead(4, 0).substr(0, 30));
  Put("CutPlain.qob", cutPlain);
  // More than an object file can hold: it is not read at all.
  Put("Huge.qob", "");
  // truncate needs an existing file, hence the empty one put first, and extends it to 65 MiB,
  // 68157440 bytes, without writing them.
  ASSERT_EQ(::truncate(Path("Huge.qob").c_str(), off_t(65) << 20), 0);
  const struct {
    const char* name;
    bool opens;
  } files[] = {{"Empty.qob", true},       {"Three.qob", true}, {"PastEnd.qob", true},
               {"CutCompressed.qob", true}, {"CutPlain.qob", true}, {"Huge.qob", false}};
  for (const char* road : {"-mb", "-m0", "-m1"}) {
    for (const auto& file : files) {
      const std::string commandLine = std::string("Kovani ") + road + " -f" + Path(file.name);
      SCOPED_TRACE(commandLine);
      // Boxes() keeps growing through both loops, so one box per run is measured as a difference.
      const size_t before = script_.Boxes().size();
      const std::string told =
          file.opens ? Path(file.name) + " is not an object file." : "Open " + Path(file.name) + " File Error";
      script_.MessageBox(told.c_str());
      ASSERT_EQ(Run(commandLine), 1);
      EXPECT_EQ(script_.Boxes().size(), before + 1);
      EXPECT_TRUE(starter_.starts.empty());
      script_.Verify();
    }
  }
}

TEST_F(LauncherDialogTest, AFailedStartIsReported) {
  starter_.succeed = false;
  script_.MessageBox("Cannot start Orvix.exe.\nrefused by the test");
  ASSERT_EQ(Run("Kovani -mb -f" + Path("Plant.qob")), 1);
  EXPECT_EQ(starter_.starts.size(), 1u);
  script_.MessageBox("Cannot start Kaldor.exe.\nrefused by the test");
  // The editor's start fails through the same kind of message, program name first and the
  // starter's own text after it. It is entry 1 because the refused start before it was recorded
  // too.
  dialog_.StartEditor();
  ASSERT_EQ(starter_.starts.size(), 2u);
  EXPECT_EQ(starter_.starts[1].commandLine, "");
  EXPECT_EQ(starter_.starts[1].creationFlags, 0x10u);
}

TEST_F(LauncherDialogTest, JumpFramesReachThePanelOnAPseudoTerminal) {
  hmi::test::PtyPair pty;
  pty.AttachAsCom(7);
  // The fixture gives up its COM2 line; index 6 now names COM7, the terminal attached above.
  line_.reset();
  dialog_.m_port = 6;
  dialog_.m_rate = 0;
  ASSERT_EQ(dialog_.JumpToRds(), 1);
  // Two frames of 8 bytes, one for each rate; the terminal shows the bytes, not the speeds. At
  // rate 0 the command is 0x02, where rate 1 has 0x15.
  EXPECT_EQ(pty.Read(16, 2000), RdsFrame(0x02) + RdsFrame(0x02));
  dialog_.JumpToTouchAdjust();
  EXPECT_EQ(pty.Read(16, 2000), RdsFrame(0x03) + RdsFrame(0x03));
  dialog_.JumpToApplication();
  EXPECT_EQ(pty.Read(16, 2000), RdsFrame(0x04) + RdsFrame(0x04));
  // Each jump closed the port behind it.
  EXPECT_FALSE(dialog_.PanelLink()->IsComPortOpen());
}

TEST_F(LauncherDialogTest, TheDialogShowsAndWritesItsSettings) {
  // The stored 12 does not survive as a selection: the dialog is expected to open on port entry 0.
  // DownloadMode is not written here and is expected at 0 as well.
  WritePrivateProfileString("SETTING", "PORTNUMBER", "12", kSettingsFile);
  WritePrivateProfileString("SETTING", "BaudRate", "0", kSettingsFile);
  WritePrivateProfileString("SETTING", "DownloadMethod", "1", kSettingsFile);
  WritePrivateProfileString("SETTING", "DirectSimulator", "1", kSettingsFile);
  WritePrivateProfileString("DIRECTORY", "UpLoad", "/keep/this", kSettingsFile);
  ASSERT_TRUE(hmi::ChangeDirectory(dir_));
  auto combo = [](CDialog& d, int id) { return static_cast<CComboBox*>(d.GetDlgItem(id))->GetCurSel(); };
  auto setting = [](const char* section, const char* key) {
    char buffer[1024];
    GetPrivateProfileString(section, key, "", buffer, sizeof buffer, kSettingsFile);
    return std::string(buffer);
  };
  CWinApp app{"Kovani"};
  const std::string help = Path("Kovani.html");
  Put("Kovani.html", "<html></html>");
  app.m_pszHelpFilePath = help.c_str();
  std::vector<std::string> helpShown;
  // The hook outlives this scope unless it is cleared, and it holds a reference to helpShown, so
  // the test resets it at its end.
  hmi::ui::Hooks().showFile = [&helpShown](LPCTSTR path) {
    helpShown.emplace_back(path);
    return true;
  };
  CLauncherDialog dialog;
  dialog.SetCommandLine("Kovani");
  // The script is laid down before DoModal, which then plays the steps in order: the first Then
  // sees the dialog as it opened, the second what the choices have written.
  script_.Dialog("IDD_LAUNCHER")
      .Then([&](CDialog& d) {
        EXPECT_EQ(combo(d, IDC_PORT), 0);
        EXPECT_EQ(combo(d, IDC_BAUD_RATE), 0);
        EXPECT_EQ(combo(d, IDC_DOWNLOAD_MODE), 0);
        EXPECT_EQ(combo(d, IDC_DOWNLOAD_METHOD), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_DIRECT_SIMULATOR), 1u);
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, "Kovani");
        EXPECT_NE(d.GetIcon(TRUE), nullptr);
        EXPECT_EQ(d.GetIcon(FALSE), hmi::ui::FindIcon(IDR_KOVANI_ICON));
        EXPECT_EQ(setting("DIRECTORY", "runprog"), hmi::CurrentDirectory());
        // "Help Topics" of the system menu shows the help file.
        script_.PopupMenu(IDS_HELP_TOPICS);
        d.ShowSystemMenu(CPoint(0, 0));
        EXPECT_EQ(helpShown, std::vector<std::string>{help});
      })
      .Choose(IDC_PORT, 1)
      .Choose(IDC_BAUD_RATE, 1)
      .Choose(IDC_DOWNLOAD_MODE, 1)
      .Check(IDC_DIRECT_SIMULATOR, false)
      .Then([&](CDialog&) {
        // The lists write their keys at once.
        EXPECT_EQ(setting("SETTING", "PORTNUMBER"), "1");
        EXPECT_EQ(setting("SETTING", "BaudRate"), "1");
        EXPECT_EQ(setting("SETTING", "DownloadMode"), "1");
        EXPECT_EQ(setting("SETTING", "DirectSimulator"), "0");
      })
      .Click(IDC_EXIT);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The key is spelled this way in the settings file, and a read has to match it.
  EXPECT_EQ(setting("DIRECTORY", "Simulatior"), hmi::CurrentDirectory());
  EXPECT_EQ(setting("DIRECTORY", "UpLoad"), "/keep/this");
  hmi::ui::Hooks().showFile = nullptr;
}

TEST_F(LauncherDialogTest, ACommandLineStartRunsItsActionAndEndsTheDialog) {
  ASSERT_TRUE(hmi::ChangeDirectory(dir_));
  WritePrivateProfileString("SETTING", "PORTNUMBER", "1", kSettingsFile);
  // Direct mode would turn the line into -md, as it does for an interactive start; it is set here
  // so that the plain -m0 below means something.
  WritePrivateProfileString("SETTING", "DirectSimulator", "1", kSettingsFile);
  CLauncherDialog dialog;
  dialog.SetCommandLine(("Kovani -m0 -f" + Path("Plant.qob")).c_str());
  // No dialog is scripted: DoModal runs the action and comes back without waiting for the user.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(starter_.starts.size(), 1u);
  // The direct setting is never read for a command-line start.
  EXPECT_EQ(starter_.starts[0].commandLine, " -m0 -c1 -b4 -f" + Path("Plant.qob"));
}

// A later start's command line handed to the launcher already open: its
// action runs as that start would have run it, the dialog keeps its own
// choices, and while another action runs the user is told it did not run.
TEST_F(LauncherDialogTest, AHandedCommandLineRunsAsAStartOfItsOwnWould) {
  Put("plant-2.qob", CompressedHead(4, 0));
  const std::string handed = Path("plant-2.qob");
  dialog_.m_directSimulator = true;
  dialog_.m_objectPath = Path("Plant.qob");  // chosen in the dialog before
  dialog_.RunHandedCommandLine(("Kovani -mb -f" + handed).c_str());
  dialog_.RunHandedCommandLine(("Kovani -m0 -f" + handed + "  -s7").c_str());
  dialog_.RunHandedCommandLine("Kovani");  // a plain start only brings the dialog forward
  script_.MessageBox(("Kovani:Open \"" + Path("gone.qob") + "\" File Error").c_str());
  dialog_.RunHandedCommandLine(("Kovani -mb -f" + Path("gone.qob")).c_str());
  // Four lines were handed over and two start a program: the bare name has no action, and gone.qob
  // ends in its message.
  ASSERT_EQ(starter_.starts.size(), 2u);
  EXPECT_EQ(starter_.starts[0].commandLine, " -ma -c1 -b4 -f" + handed);
  // The plain on-line form, as a command-line start never reads the check box.
  EXPECT_EQ(starter_.starts[1].commandLine, " -m0 -c1 -b4 -f" + handed + "  -s7  ");
  EXPECT_TRUE(dialog_.m_directSimulator);
  EXPECT_EQ(dialog_.m_objectPath, Path("Plant.qob"));
  // The second handed line carried -s7; -1 shows that its parsed values did not stay in the
  // dialog.
  EXPECT_EQ(dialog_.m_parsed.station, -1);
  EXPECT_FALSE(dialog_.m_fromCommandLine);
  EXPECT_FALSE(dialog_.ActionRunning());

  // Handed while a message of another action is open.
  std::vector<std::string> shown;
  auto scripted = hmi::ui::Hooks().messageBox;
  // Hands over a line from inside the first box, while that action is still waiting. The text is
  // stored before the nested call, so the busy message finds a size of 2 and does not hand over
  // again.
  hmi::ui::Hooks().messageBox = [&](LPCTSTR text, LPCTSTR, UINT) {
    shown.emplace_back(text);
    if (shown.size() == 1) dialog_.RunHandedCommandLine(("Kovani -mb -f" + handed).c_str());
    return IDOK;
  };
  dialog_.m_objectPath = Path("gone.qob");
  // With this set the action takes gone.qob from m_objectPath without a file dialog, and its
  // failure opens the first box.
  dialog_.m_fromCommandLine = true;
  dialog_.StartOfflineSimulator();
  // The replacement refers to locals of this test, so the scripted hook is put back before they
  // go.
  hmi::ui::Hooks().messageBox = scripted;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "Kovani is busy with another action, so it did not run\nKovani -mb -f" + handed +
                          "\nStart it again when that action has ended.");
  EXPECT_EQ(starter_.starts.size(), 2u);
}

TEST_F(LauncherDialogTest, InteractiveActionsChooseTheirFiles) {
  Put("Old.qob", CompressedHead(4, 0));
  // A cancelled choice keeps no path: nothing starts.
  script_.FileDialog("", IDCANCEL);
  dialog_.StartOfflineSimulator();
  EXPECT_TRUE(starter_.starts.empty());
  script_.FileDialog(Path("Plant.qob").c_str());
  // For an interactive start the check box counts: the mode becomes -md instead of -m0.
  dialog_.m_directSimulator = true;
  dialog_.StartOnlineSimulator();
  ASSERT_EQ(starter_.starts.size(), 1u);
  EXPECT_EQ(starter_.starts[0].commandLine, " -md -c1 -b4 -f" + Path("Plant.qob"));
  EXPECT_EQ(dialog_.m_simulationFolder, dir_);
  // A recipe download in recipe mode.
  dialog_.m_downloadMode = 1;
  Put("Batch.rcp", "RECIPE");
  script_.FileDialog(Path("Batch.rcp").c_str());
  dialog_.StartDownload();
  ASSERT_EQ(starter_.starts.size(), 2u);
  EXPECT_EQ(starter_.starts[1].commandLine, " -m9 -c1 -b4 -f" + Path("Batch.rcp") + " -k1");
  EXPECT_EQ(script_.FileFilters().back(), "Vorena Recipe File(*.rcp)|*.rcp||");
  // An upload over an existing file asks first.
  dialog_.m_downloadMode = 0;
  script_.FileDialog(Path("Old.qob").c_str());
  // IDNO leaves the count of starts at 2; the same choice answered with IDYES below brings it to
  // 3.
  script_.MessageBox("This file already exists. Replace existing files ?", IDNO);
  dialog_.StartUpload();
  EXPECT_EQ(starter_.starts.size(), 2u);
  EXPECT_EQ(script_.Boxes().back().caption, "LumoUpLoad");
  script_.FileDialog(Path("Old.qob").c_str());
  script_.MessageBox("This file already exists. Replace existing files ?", IDYES);
  dialog_.StartUpload();
  ASSERT_EQ(starter_.starts.size(), 3u);
  EXPECT_EQ(starter_.starts[2].commandLine, " -m2 -c1 -b4 -f" + Path("Old.qob") + " -k1");
}

}  // namespace
