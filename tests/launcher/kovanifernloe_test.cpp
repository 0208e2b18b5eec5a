// Kovani's Download and Upload buttons start the built Fernloe program, which
// talks to the simulated panel on a pseudo-terminal attached as COM2. Fernloe
// runs in a process of its own: its message boxes are answered from a file
// named by HMI_MESSAGEBOX_SCRIPT, whose log says what it showed. The tests run
// in the program directory, where the launcher finds Fernloe.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/launcherdialog.h"
#include "launcher/processstarter.h"
#include "platform/base/bytes.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/base/wholefile.h"
#include "platform/sys/kernelobject.h"
#include "platform/sys/wait.h"
#include "platform/test/ptypair.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"
#include "platform/ui/messagebox.h"
#include "tests/support/simulatedpanel.h"
#include "tests/support/xvfbwait.h"

extern char** environ;

using namespace hmi::launcher;
namespace panel = hmi::panel;

namespace {

// Starts as the launcher does, then waits for the program to end.
class WaitingStarter : public SystemProcessStarter {
 protected:
  void OnStarted(HANDLE process) override {
    WaitForSingleObject(process, INFINITE);
    ++ended;
    CloseHandle(process);
  }

 public:
  int ended = 0;
};

class KovaniFernloe : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = hmi::test::MakeTempDir("kovanifernloe");
    ASSERT_TRUE(hmi::ChangeDirectory(dir));
    pty.AttachAsCom(2);
    answers = dir + "/answers.txt";
    ASSERT_TRUE(hmi::WriteWholeFileAtomic(answers, "Mission complete=OK\n"));
    ::setenv(hmi::ui::kMessageBoxScriptVariable, answers.c_str(), 1);
    previous = SetProcessStarter(&starter);
    dialog.m_port = 1;  // COM2
    dialog.m_rate = 0;  // 38400 bps
    dialog.m_downloadMethod = 1;  // partial: the panel keeps its driver
    dialog.m_startDirectory = dir;
  }
  void TearDown() override {
    SetProcessStarter(previous);
    ::unsetenv(hmi::ui::kMessageBoxScriptVariable);
    script.Verify();
  }
  std::string Path(const std::string& name) const { return hmi::JoinPath(dir, name); }
  std::string Log() const { return hmi::ReadWholeFile(answers + ".log", 1 << 16).bytes; }

  std::string dir, answers;
  hmi::test::PtyPair pty;
  hmi::test::UiScript script;
  WaitingStarter starter;
  ProcessStarter* previous = nullptr;
  CLauncherDialog dialog;
};

}  // namespace

TEST_F(KovaniFernloe, DownloadAndUploadButtonsRunFernloeAgainstThePanel) {
  // A plain object file of PLC type 12: font part, then the object part.
  std::vector<BYTE> font(300, 0x11), object(0x700, 0x22);
  hmi::PutLE16(&object[4], 12);
  hmi::PutLE32(&object[112], 0);  // no upload password
  const std::string file = hmi::test::ObjectFileBytes(font, object);
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(Path("Plant.qob"), file));
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(Path("PLCType.plb"),
                                        "\"12\",\"TEST PLC\",\"testdrv.bin\",\"Orvix.exe\",\"0\";\r\n"
                                        "\"W\",\"D\",\"5\",\"D\",\"999\",\"0\",\"W\",\"0\",\"0\";\r\n\r\n"
                                        "\"End\"\r\n"));

  const panel::PanelInfoBlock info = hmi::test::PlainPanelInfo();
  hmi::test::SimulatedPanel sim(info);
  {
    hmi::test::SimulatedPanelLine line(sim, pty.MasterFd());
    script.FileDialog(Path("Plant.qob").c_str());
    dialog.StartDownload();
    ASSERT_EQ(starter.ended, 1) << "Fernloe was not started";
    EXPECT_EQ(sim.Memory(0x08050000, object.size()), object);
  }
  {
    // A fresh line (the pseudo-terminal that Fernloe closed has hung up),
    // through the same dialog: its second jump opens the port again.
    hmi::test::PtyPair second;
    second.AttachAsCom(2);
    hmi::test::SimulatedPanelLine line(sim, second.MasterFd());
    dialog.m_downloadMethod = 0;
    script.FileDialog(Path("Up.qob").c_str());
    dialog.StartUpload();
    ASSERT_EQ(starter.ended, 2);
  }
  EXPECT_EQ(Log(), "Mission complete => OK\nMission complete => OK\n");
  EXPECT_EQ(hmi::ReadWholeFile(Path("Up.qob"), 1 << 20).bytes, file);
}

// A complete download of a project in a folder whose name holds a dash and a
// switch letter ("line-k0", "my-Kiosk") goes as from any other folder; a
// stray byte after the information block's reply changes nothing.
TEST_F(KovaniFernloe, FolderNamesWithADashKeepTheCompleteDownload) {
  std::vector<BYTE> font(300, 0x11), object(0x700, 0x22), driver(0x900, 0x5D);
  hmi::PutLE16(&object[4], 12);
  const std::string file = hmi::test::ObjectFileBytes(font, object);
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(Path("testdrv.bin"), std::string(driver.begin(), driver.end())));
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(Path("PLCType.plb"),
                                        "\"12\",\"TEST PLC\",\"testdrv.bin\",\"Orvix.exe\",\"0\";\r\n"
                                        "\"W\",\"D\",\"5\",\"D\",\"999\",\"0\",\"W\",\"0\",\"0\";\r\n\r\n"
                                        "\"End\"\r\n"));
  const panel::PanelInfoBlock info = hmi::test::PlainPanelInfo();
  dialog.m_downloadMethod = 0;  // complete

  int plainFrames = 0;
  const std::pair<const char*, const char*> folders[] = {{"proj", ""}, {"line-k0", ""}, {"my-Kiosk", "\xFF"}};
  for (const auto& [folder, stray] : folders) {
    SCOPED_TRACE(folder);
    ASSERT_EQ(::mkdir(Path(folder).c_str(), 0755), 0);
    const std::string project = hmi::JoinPath(Path(folder), "Plant.qob");
    ASSERT_TRUE(hmi::WriteWholeFileAtomic(project, file));
    hmi::test::PtyPair line;
    line.AttachAsCom(2);
    hmi::test::SimulatedPanel sim(info);
    if (*stray) sim.SetStray(0, stray);
    {
      hmi::test::SimulatedPanelLine run(sim, line.MasterFd());
      script.FileDialog(project.c_str());
      const int ended = starter.ended;
      dialog.StartDownload();
      ASSERT_EQ(starter.ended, ended + 1) << "Fernloe was not started";
      run.WaitIdle();
    }
    EXPECT_TRUE(sim.Memory(0x08020000, driver.size()) == driver) << "the driver goes in a complete download";
    EXPECT_TRUE(sim.Memory(sim.Info().Dword(panel::kInfoObjectAddress), object.size()) == object);
    if (plainFrames == 0) plainFrames = sim.Frames();
    EXPECT_EQ(sim.Frames(), plainFrames);
  }
  EXPECT_EQ(Log(), "Mission complete => OK\nMission complete => OK\nMission complete => OK\n");
}

#ifdef KOVANI_PATH
// Kovani, and Fernloe itself, started as a shell starts them, -f"<folder with
// a blank>/Plant.qob" being one argument: the whole path is found and the
// download is complete.
TEST_F(KovaniFernloe, StartedFromAShellAPathWithABlankDownloadsWhole) {
  std::vector<BYTE> font(300, 0x11), object(0x700, 0x22), driver(0x900, 0x5D);
  hmi::PutLE16(&object[4], 12);
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(Path("testdrv.bin"), std::string(driver.begin(), driver.end())));
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(Path("PLCType.plb"),
                                        "\"12\",\"TEST PLC\",\"testdrv.bin\",\"Orvix.exe\",\"0\";\r\n"
                                        "\"W\",\"D\",\"5\",\"D\",\"999\",\"0\",\"W\",\"0\",\"0\";\r\n\r\n"
                                        "\"End\"\r\n"));
  ASSERT_EQ(::mkdir(Path("my proj").c_str(), 0755), 0);
  const std::string project = Path("my proj/Plant.qob");
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(project, hmi::test::ObjectFileBytes(font, object)));
  for (const auto& [key, value] : {std::pair{"PORTNUMBER", "1"}, {"DownloadMethod", "0"}, {"DownloadMode", "0"}})
    WritePrivateProfileString("SETTING", key, value, "Kovani.ini");
  ::setenv("TMPDIR", dir.c_str(), 1);  // a single-instance socket of this test's own
  // The launcher starts in the start directory, as the editor starts it, and
  // finds Fernloe in the folder it started in.
  const std::string programs = hmi::PathDirectory(KOVANI_PATH);
  ASSERT_EQ(::symlink((programs + "/Fernloe").c_str(), Path("Fernloe").c_str()), 0);
  // The words alone, no command line text: as from a shell, in the start directory.
  const std::vector<std::string> starts[] = {
      {KOVANI_PATH, "-m1", "-f" + project},
      {programs + "/Fernloe", "-m1", "-c1", "-b4", "-f" + project, "-dtestdrv.bin", "-k1"},
  };
  std::string log;
  for (const std::vector<std::string>& words : starts) {
    SCOPED_TRACE(words.front());
    hmi::test::PtyPair line;  // a fresh line: the one Fernloe closed has hung up
    line.AttachAsCom(2);
    hmi::test::SimulatedPanel sim(hmi::test::PlainPanelInfo());
    {
      hmi::test::SimulatedPanelLine run(sim, line.MasterFd());
      std::vector<std::string> copies = words;
      std::vector<char*> argv;
      for (std::string& word : copies) argv.push_back(word.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
      int status = -1;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      // Fernloe runs on after the launcher: its last box ends it.
      log += "Mission complete => OK\n";
      ASSERT_TRUE(hmi::test::AwaitOnDisplay("Fernloe's last message", [&] { return Log().size() >= log.size(); }))
          << "Fernloe told nothing";
      run.WaitIdle();
    }
    EXPECT_EQ(Log(), log);
    EXPECT_TRUE(sim.Memory(0x08020000, driver.size()) == driver) << "the driver goes in a complete download";
    EXPECT_TRUE(sim.Memory(sim.Info().Dword(panel::kInfoObjectAddress), object.size()) == object);
  }
  ::unsetenv("TMPDIR");
}
#endif

namespace {

// The output of a command line (run by the shell), trimmed.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

// Fernloe itself on a real display (scripts/xvfb_fernloe.sh starts Xvfb and
// runs this suite with FERNLOE_ARTIFACTS set; without it the suite skips):
// the upload password is typed into its dialog. A panel that acknowledges
// the password frame is uploaded from, the file byte for byte; a refusal,
// which comes within the second before the first read, ends the job; a
// refusal that comes while the dialog is open ends it as soon as the dialog
// closes, without a password frame.
using FernloeProgram = KovaniFernloe;

TEST_F(FernloeProgram, PasswordAcknowledgedOrRefusedOnTheDisplay) {
  const char* artifacts = std::getenv("FERNLOE_ARTIFACTS");
  if (!artifacts || !std::getenv("DISPLAY")) GTEST_SKIP() << "run by scripts/xvfb_fernloe.sh";
  std::vector<BYTE> font(0x100), object(0x700), recipe(0x20000);
  for (size_t i = 0; i < object.size(); ++i) object[i] = BYTE(i * 7 + 1);
  for (size_t i = 0; i < font.size(); ++i) font[i] = BYTE(i * 3 + 2);
  for (size_t i = 0; i < recipe.size(); ++i) recipe[i] = BYTE(i * 5 + (i >> 8));
  panel::PanelInfoBlock info;
  info.SetDword(panel::kInfoModelCode, 0x20);
  info.SetDword(panel::kInfoUploadPassword, 1);
  info.SetDword(panel::kInfoObjectAddress, 0x08050000);
  info.SetDword(panel::kInfoObjectSize, DWORD(object.size()));
  info.SetDword(panel::kInfoFontAddress, 0x08040000);
  info.SetDword(panel::kInfoFontSize, DWORD(font.size()));
  std::string project(8, '\0');
  hmi::PutLE32(reinterpret_cast<BYTE*>(project.data()), DWORD(font.size()));
  hmi::PutLE32(reinterpret_cast<BYTE*>(project.data()) + 4, DWORD(object.size()));
  project.append(font.begin(), font.end());
  project.append(object.begin(), object.end());

  struct Case {
    const char* mode;
    const char* password;
    const char* message;
    std::string file;  // the upload's content; empty: none is left
    bool refusedWhileAsking = false;
  };
  const Case cases[] = {
      {"-m2", "4711", "Mission complete", project},
      {"-ma", "4711", "Mission complete", std::string(recipe.begin(), recipe.end())},
      {"-m2", "4712", "Password error!", ""},
      {"-ma", "4712", "Password error!", ""},
      {"-m2", "4711", "Password error!", "", true},
  };
  std::string log;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.password);
    hmi::test::SimulatedPanel sim(info);
    sim.SetMemory(0x08040000, font);
    sim.SetMemory(0x08050000, object);
    sim.SetMemory(0x18F00000, recipe);
    sim.SetPassword(4711);
    sim.SetPasswordAck(true);
    hmi::test::PtyPair line;
    line.AttachAsCom(2);
    const std::string target = Path("Up.bin");
    ::unlink(target.c_str());
    hmi::test::SimulatedPanelLine run(sim, line.MasterFd());
    std::vector<std::string> words = {hmi::JoinPath(hmi::ProgramDirectory(), "Fernloe"), c.mode, "-c1", "-b4",
                                      "-f" + target};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_EQ(spawned, 0);
    std::string window;
    const bool shown = hmi::test::AwaitOnDisplay(
        "Fernloe's password dialog",
        [&] {
          window = Shell("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                         " --name '^Input password$' 2>/dev/null | head -1");
          return !window.empty();
        },
        artifacts);
    int framesWhileAsking = -1;
    if (shown && c.refusedWhileAsking) {
      run.WaitIdle();
      EXPECT_TRUE(line.Write("\xF6"));
      framesWhileAsking = sim.Frames();
    }
    if (shown) {
      Shell("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool type --delay 20 " +
            std::string(c.password) + "; xdotool key Return");
    }
    int status = -1;
    const bool ended =
        shown && hmi::test::AwaitOnDisplay("Fernloe to end", [&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                                           artifacts);
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    log += std::string(c.message) + " => OK\n";
    EXPECT_EQ(Log(), log);
    if (c.refusedWhileAsking) {
      run.WaitIdle();
      EXPECT_EQ(sim.Frames(), framesWhileAsking) << "a frame went after the refusal";
    }
    if (c.file.empty()) {
      EXPECT_NE(::access(target.c_str(), F_OK), 0) << "no file is left by a refused upload";
    } else {
      EXPECT_TRUE(hmi::ReadWholeFile(target, 1 << 20).bytes == c.file);
    }
  }
}
