// The emulator program itself on a real X display (scripts/xvfb_emulator.sh
// starts Xvfb and runs this test with ORVIX_PROGRAM and ORVIX_ARTIFACTS set;
// without them it is skipped). The project is compiled by our compiler, run
// once in this process for the pictures the kernel draws before and after a
// touch, then started as the launcher starts it: the window must show the
// first picture, a click on the set bit must bring the second, and File
// Exit must end the program cleanly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/shell/animdoc.h"
#include "editor/ui/toolcommands.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/sys/commandline.h"
#include "platform/sys/kernelobject.h"
#include "platform/sys/process.h"
#include "platform/sys/wait.h"
#include "tests/emulator/shell/emulatorproject.h"
#include "tests/support/modbusserver.h"
#include "tests/support/xvfbwait.h"
#include "tools/xwdpicture/xwdimage.h"

extern char** environ;

namespace {

// The output of a command line (run by the shell), trimmed.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// A window's picture through xwd.
QImage Screenshot(const std::string& window) {
  const std::string path = "shot.xwd";
  Shell("xwd -silent -id " + window + " -out " + path);
  return ReadXwd(path);
}

// Where `part` lies inside `whole`, if it does.
std::optional<QPoint> Find(const QImage& whole, const QImage& part) {
  for (int oy = 0; oy + part.height() <= whole.height(); ++oy)
    for (int ox = 0; ox + part.width() <= whole.width(); ++ox) {
      bool same = true;
      for (int y = 0; y < part.height() && same; ++y)
        for (int x = 0; x < part.width() && same; ++x) same = whole.pixel(ox + x, oy + y) == part.pixel(x, y);
      if (same) return QPoint(ox, oy);
    }
  return std::nullopt;
}

bool SameAt(const QImage& whole, const QImage& part, QPoint at) {
  if (at.x() + part.width() > whole.width() || at.y() + part.height() > whole.height()) return false;
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x)
      if (whole.pixel(at.x() + x, at.y() + y) != part.pixel(x, y)) return false;
  return true;
}

// Waits until `condition` holds, trying every 200 ms (`Poll`) or one try
// after another when each is a command's run, a window picture (`Retry`);
// says what it waits for and, on giving up, keeps the screen's picture.
std::string g_artifacts;
bool Poll(const std::string& what, const std::function<bool()>& condition) {
  return hmi::test::AwaitOnDisplay(what, condition, g_artifacts);
}
bool Retry(const std::string& what, const std::function<bool()>& condition) {
  return hmi::test::AwaitOnDisplay(what, condition, g_artifacts, std::chrono::milliseconds(0));
}

// A program the test started and waits for: when the test ends before it is
// reaped (a failed check), it is killed, so it outlives neither the test nor
// the display, and its error output is kept with the pictures.
class StartedProgram {
 public:
  StartedProgram(pid_t pid, std::string stderrFile, std::string keptAs)
      : pid_(pid), stderrFile_(std::move(stderrFile)), keptAs_(std::move(keptAs)) {}
  ~StartedProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    std::error_code ignored;
    std::filesystem::copy_file(stderrFile_, keptAs_, std::filesystem::copy_options::overwrite_existing, ignored);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  // Reaps the program if it has ended.
  bool Ended(int* status) {
    if (waitpid(pid_, status, WNOHANG) != pid_) return false;
    pid_ = 0;
    return true;
  }
  // Kills the program and reaps it.
  void End(int* status) {
    kill(pid_, SIGKILL);
    waitpid(pid_, status, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_;
  const std::string stderrFile_, keptAs_;
};

// Starts `words` (the program first) on the display with its error output in
// `stderrFile`; its process id, or 0.
pid_t SpawnOnDisplay(std::vector<std::string> words, const char* stderrFile) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, stderrFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return pid;
}

// The visible window of the off-line Orvix on `objectFile` (titled with the
// whole path); empty when none comes within a minute.
std::string AwaitOfflineWindow(const std::string& objectFile) {
  std::string window;
  std::string pattern;
  for (char c : objectFile) {
    if (c == '.') pattern += "\\";
    pattern += c;
  }
  Poll("the Orvix window titled with " + objectFile + ", off-line", [&] {
    window = Shell("xdotool search --onlyvisible --name '^Orvix  2\\.1   -   " + pattern +
                   "    -   off-line$' 2>/dev/null | head -1");
    return !window.empty();
  });
  return window;
}

class OrvixProgramTest : public hmi::test::EmulatorProjectTest {
 protected:
  // The kernel's screen as colours.
  QImage FrameBufferImage() {
    std::lock_guard kernel(KernelLock());
    const hmi::shell::CDIB& bitmap = doc_->Screen().Bitmap();
    QImage image(GetScreenWidth(), GetScreenHeight(), QImage::Format_RGB32);
    for (INT y = 0; y < GetScreenHeight(); ++y)
      for (INT x = 0; x < GetScreenWidth(); ++x) {
        const COLORREF c = bitmap.ColorOf(*ScreenPixelAddress(x, y));
        image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
      }
    return image;
  }
  bool LampIsOn() {
    std::lock_guard kernel(KernelLock());
    int on = 0;
    for (INT y = 20; y <= 60; ++y)
      for (INT x = 200; x <= 230; ++x) on += *ScreenPixelAddress(x, y) == 9;
    return on > 0 && on != lampOff_;
  }
  int LampColoured() {
    std::lock_guard kernel(KernelLock());
    int n = 0;
    for (INT y = 20; y <= 60; ++y)
      for (INT x = 200; x <= 230; ++x) n += *ScreenPixelAddress(x, y) == 9;
    return n;
  }
  // The kernel's screen once `drawn` holds and the kernel has nothing left to
  // do for the window (no object message and no touch waiting), checked at
  // each frame the kernel presents; a null picture when that never comes.
  QImage SettledScreen(const std::function<bool()>& drawn) {
    QImage picture;
    WaitFor([&] {
      std::lock_guard kernel(KernelLock());
      if (KernelRunning != 1 || !drawn() || GetPendingMessageCount() > 0 || GetTouchQueueCount() > 0) return false;
      picture = FrameBufferImage();
      return true;
    });
    return picture;
  }
  // Whether scripts/xvfb_emulator.sh runs the test: a display, the program
  // and the pictures' folder.
  bool RunByTheScript() {
    program_ = std::getenv("ORVIX_PROGRAM");
    artifacts_ = std::getenv("ORVIX_ARTIFACTS");
    return program_ && *program_ && artifacts_ && std::getenv("DISPLAY");
  }
  // Orvix started on the display on run.qob off-line, as the launcher starts
  // it, its error output kept as `stderrName` with the pictures; its window,
  // or empty when none shows.
  std::string StartProgram(const char* stderrName) {
    const pid_t pid = SpawnOnDisplay({program_, "-ma", "-c0", "-b4", "-f" + dir_ + "/run.qob"}, "orvix.stderr");
    if (pid <= 0) return {};
    started_.emplace(pid, "orvix.stderr", std::string(artifacts_) + "/" + stderrName);
    g_artifacts = artifacts_;
    return AwaitOfflineWindow(dir_ + "/run.qob");
  }
  // Keeps a picture with the artifacts.
  static void Keep(const QImage& picture, const char* name) {
    picture.save(QString::fromStdString(std::string(std::getenv("ORVIX_ARTIFACTS")) + "/" + name), "PNG");
  }
  int lampOff_ = 0;
  const char* program_ = nullptr;
  const char* artifacts_ = nullptr;
  QImage shot_;   // the window's last picture
  std::optional<StartedProgram> started_;
};

}  // namespace

TEST_F(OrvixProgramTest, RunsACompiledProjectOnARealDisplay) {
  const char* program = std::getenv("ORVIX_PROGRAM");
  const char* artifacts = std::getenv("ORVIX_ARTIFACTS");
  if (!program || !artifacts || !std::getenv("DISPLAY")) GTEST_SKIP() << "run by scripts/xvfb_emulator.sh";
  CompileProject(true, true);

  // The pictures the kernel draws, before and after a touch on the set bit.
  StartWith(" -ma -c0 -b4 -frun.qob");
  const QImage before = SettledScreen([&] { return (lampOff_ = LampColoured()) > 0; });
  ASSERT_FALSE(before.isNull()) << "the kernel drew the window";
  TapPanel(250, 100);
  const QImage after = SettledScreen([&] { return LampIsOn(); });
  ASSERT_FALSE(after.isNull()) << "the touch set the lamp's coil";
  doc_->CloseDown();
  doc_.reset();
  KernelRunning = 0;
  ASSERT_NE(before, after);

  // The program, started as the README shows, in the plain window; the
  // project in a folder whose name holds a hyphen.
  WritePrivateProfileString("EMULATOR", "MODE", "0", "Kovani.ini");
  std::filesystem::create_directory(dir_ + "/plant-2");
  std::filesystem::copy_file(dir_ + "/run.qob", dir_ + "/plant-2/run.qob");
  const pid_t pid = SpawnOnDisplay({program, "-ma", "-c0", "-b4", "-f" + dir_ + "/plant-2/run.qob"}, "orvix.stderr");
  ASSERT_GT(pid, 0);
  StartedProgram orvix(pid, "orvix.stderr", std::string(artifacts) + "/orvix_xvfb.stderr");

  g_artifacts = artifacts;
  const std::string window = AwaitOfflineWindow(dir_ + "/plant-2/run.qob");
  ASSERT_FALSE(window.empty()) << "Orvix shows its window";
  QImage shot;
  std::optional<QPoint> at;
  const bool shown = Poll("the window to show the kernel's screen", [&] {
    shot = Screenshot(window);
    at = shot.isNull() ? std::nullopt : Find(shot, before);
    return at.has_value();
  });
  shot.save(QString::fromStdString(std::string(artifacts) + "/orvix_xvfb.png"), "PNG");
  before.save(QString::fromStdString(std::string(artifacts) + "/orvix_kernel.png"), "PNG");
  after.save(QString::fromStdString(std::string(artifacts) + "/orvix_kernel_touched.png"), "PNG");
  if (!shown)
    std::filesystem::copy_file("run.qob", std::string(artifacts) + "/run.qob",
                               std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(shown) << "the window shows the kernel's screen";

  Shell("xdotool mousemove --window " + window + " " + std::to_string(at->x() + 250) + " " +
      std::to_string(at->y() + 100) + " click 1");
  ASSERT_TRUE(Poll("the lamp to follow the click on the set bit", [&] {
    shot = Screenshot(window);
    return !shot.isNull() && SameAt(shot, after, *at);
  })) << "the click reached the set bit and the lamp followed";
  shot.save(QString::fromStdString(std::string(artifacts) + "/orvix_xvfb_touched.png"), "PNG");

  // Tool > Exit: the menu bar lies above the panel; its first menu is Tool.
  // The keys go in once the menu's window is mapped: a window of the program
  // that was not visible before the click.
  const auto visibleWindows = [pid] {
    std::istringstream ids(Shell("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
    std::set<std::string> windows;
    for (std::string id; std::getline(ids, id);) windows.insert(id);
    return windows;
  };
  const std::set<std::string> windowsBefore = visibleWindows();
  Shell("xdotool mousemove --window " + window + " 12 " + std::to_string(std::max(at->y() / 2, 1)) + " click 1");
  const bool menuOpen = Poll("the Tool menu's window", [&] {
    for (const std::string& id : visibleWindows())
      if (!windowsBefore.count(id)) return true;
    return false;
  });
  EXPECT_TRUE(menuOpen) << "the Tool menu opened";
  Shell("xdotool key Up Return");
  int status = -1;
  const bool ended = Poll("Orvix to end on Tool > Exit", [&] { return orvix.Ended(&status); });
  if (!ended) orvix.End(&status);
  std::ifstream errors("orvix.stderr");
  std::stringstream text;
  text << errors.rdbuf();
  std::ofstream(std::string(artifacts) + "/orvix_xvfb.stderr") << text.str();
  ASSERT_TRUE(ended) << "Tool > Exit ended the program";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
  EXPECT_EQ(text.str().find("Sanitizer"), std::string::npos) << text.str();
}

// The editor's Off-line Simulation line, given to the launcher Kovani as the
// editor gives it, starts Orvix on the project our compiler made; Orvix's
// window shows the kernel's screen and takes a touch. The project lies in a
// folder whose name holds a hyphen, as users name them. Kovani and Orvix run
// from a program directory of their own (links to the built programs), so
// what they write stays in the test's folder.
namespace {

class KovaniOrvixTest : public OrvixProgramTest {
 protected:
  void SetUp() override {
    OrvixProgramTest::SetUp();
    program_ = std::getenv("ORVIX_PROGRAM");
    artifacts_ = std::getenv("ORVIX_ARTIFACTS");
    if (artifacts_) g_artifacts = artifacts_;
    if (!program_ || !artifacts_ || !std::getenv("DISPLAY")) GTEST_SKIP() << "run by scripts/xvfb_emulator.sh";
    CompileProject(true, true);

    // The rectangle as the kernel draws it, from a run in this process.
    StartWith(" -ma -c0 -b4 -frun.qob");
    ASSERT_TRUE(WaitFor([] {
      std::lock_guard kernel(KernelLock());
      return KernelRunning == 1 && *ScreenPixelAddress(40, 80) == 9 && *ScreenPixelAddress(140, 100) == 9;
    }));
    rectangle_ = FrameBufferImage().copy(kRectangleAt.x(), kRectangleAt.y(), 111, 51);
    doc_->CloseDown();
    doc_.reset();
    KernelRunning = 0;

    // The program directory: Kovani and Orvix beside the PLC type file.
    const std::string bin = hmi::PathDirectory(program_);
    for (const char* name : {"Kovani", "Orvix"})
      std::filesystem::create_symlink(bin + "/" + name, dir_ + "/" + name);
    WritePrivateProfileString("EMULATOR", "MODE", "0", "Kovani.ini");
    // A project saved as run.Qpj in a folder with a dash and a dot: the
    // launch names the object file the Compiling dialog writes beside it.
    std::filesystem::create_directory(dir_ + "/plant-2.v2");
    std::filesystem::copy_file(dir_ + "/run.qob", dir_ + "/plant-2.v2/run.qob");
    line_ = hmi::editor::BuildLauncherCommandLine(hmi::editor::LaunchMode::Offline,
                                                  CString((dir_ + "/plant-2.v2/run.Qpj").c_str()), false, "");
    ASSERT_EQ(std::string(line_), "Kovani -mb -f" + dir_ + "/plant-2.v2/run.qob");
    ASSERT_TRUE(hmi::editor::CheckLaunchPaths(CString((dir_ + "/plant-2.v2/run").c_str()), CString(dir_.c_str())));
    // Orvix outlives a Kovani that ends; as the orphans' reaper this process can end it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  void TearDown() override {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    OrvixProgramTest::TearDown();
  }

  // Kovani with a command line, on the display. Its single-instance channel
  // lives in the temporary folder: a private one, so no other launcher on
  // the machine answers.
  HANDLE StartKovani(const std::string& line, DWORD* processId = nullptr) {
    hmi::sys::ProcessStart start;
    start.program = dir_ + "/Kovani";
    std::vector<std::string> words = hmi::sys::SplitCommandLine(line);
    start.arguments.assign(words.begin() + 1, words.end());
    start.commandLine = line;
    start.workingDirectory = dir_;
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keepTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", dir_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    HANDLE process = hmi::sys::StartProcess(start, processId);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (oldTmp) setenv("TMPDIR", keepTmp.c_str(), 1); else unsetenv("TMPDIR");
    return process;
  }

  // Waits for a Kovani started with a command line to end; its exit status.
  static DWORD KovaniStatus(HANDLE kovani) {
    DWORD status = 1;
    EXPECT_EQ(WaitForSingleObject(kovani, 120000), WAIT_OBJECT_0) << "Kovani ended";
    EXPECT_TRUE(GetExitCodeProcess(kovani, &status));
    CloseHandle(kovani);
    return status;
  }

  // The Orvix that `parent` started on the project in plant-2.v2: its window
  // (titled with the object file; Kovani's port is its default, COM 2) shows
  // the project as the kernel draws it and follows a touch. The pictures
  // are kept as `name`.png and `name`_touched.png.
  void ExpectOrvixRunsTheProject(pid_t parent, const std::string& name) {
    std::string window;
    Poll("the Orvix window the launcher started", [&] {
      window = Shell("xdotool search --onlyvisible --name '^Orvix  2\\.1   -   " + dir_ +
                     "/plant-2\\.v2/run\\.qob    -   offl-ine$' 2>/dev/null | head -1");
      return !window.empty();
    });
    std::vector<pid_t> started;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string pid, program, state, parentPid;
      if (stat >> pid >> program >> state >> parentPid && parentPid == std::to_string(parent) && program == "(Orvix)")
        started.push_back(pid_t(std::atoi(pid.c_str())));
    }
    ASSERT_EQ(started.size(), 1u) << "Kovani started Orvix";
    const pid_t orvix = started[0];
    struct Ender {
      pid_t pid;
      ~Ender() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    } ender{orvix};
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(orvix) + "/cwd").string(), dir_);
    if (window.empty())
      std::ofstream(std::string(artifacts_) + "/" + name + "_windows.txt")
          << Shell("xdotool search --onlyvisible --name '.' getwindowname %@ 2>&1") << "\n"
          << Shell("cat /proc/" + std::to_string(orvix) + "/cmdline | tr '\\0' ' '") << "\n";
    ASSERT_FALSE(window.empty()) << "Orvix shows its window";

    QImage shot;
    std::optional<QPoint> at;
    const bool shown = Retry("the window to show the project as the kernel draws it", [&] {
      shot = Screenshot(window);
      at = shot.isNull() ? std::nullopt : Find(shot, rectangle_);
      return at.has_value();
    });
    shot.save(QString::fromStdString(std::string(artifacts_) + "/" + name + ".png"), "PNG");
    ASSERT_TRUE(shown) << "the window shows the compiled project as the kernel draws it";
    // A touch on the set bit: the lamp beside it changes.
    const QPoint panel = *at - kRectangleAt;
    const QImage lampBefore = shot.copy(panel.x() + 200, panel.y() + 20, 101, 41);
    Shell("xdotool mousemove --window " + window + " " + std::to_string(panel.x() + 250) + " " +
          std::to_string(panel.y() + 100) + " click 1");
    EXPECT_TRUE(Retry("the lamp to follow the touch", [&] {
      shot = Screenshot(window);
      return !shot.isNull() && shot.copy(panel.x() + 200, panel.y() + 20, 101, 41) != lampBefore;
    })) << "the lamp follows the touch";
    shot.save(QString::fromStdString(std::string(artifacts_) + "/" + name + "_touched.png"), "PNG");
  }

  static constexpr QPoint kRectangleAt{35, 55};
  const char* program_ = nullptr;
  const char* artifacts_ = nullptr;
  QImage rectangle_;
  CString line_;
};

}  // namespace

TEST_F(KovaniOrvixTest, TheEditorsOfflineSimulationThroughKovaniRunsTheProject) {
  HANDLE kovani = StartKovani(std::string(line_));
  ASSERT_NE(kovani, nullptr);
  EXPECT_EQ(KovaniStatus(kovani), 0u);
  // Orvix, started by Kovani, is now this process's child.
  ExpectOrvixRunsTheProject(getpid(), "kovani_orvix");
}

// A launcher already open on the desktop: the editor's start hands it the
// line and ends, and the open launcher starts the simulation as the start
// of its own would have.
TEST_F(KovaniOrvixTest, ALauncherAlreadyOpenRunsTheLineAStartHandsIt) {
  DWORD firstPid = 0;
  HANDLE first = StartKovani("Kovani", &firstPid);
  ASSERT_NE(first, nullptr);
  struct Closer {
    HANDLE process;
    DWORD pid;
    ~Closer() {
      kill(pid_t(pid), SIGKILL);
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
  } closer{first, firstPid};
  std::string dialog;
  Poll("the first Kovani's dialog", [&] {
    dialog = Shell("xdotool search --onlyvisible --pid " + std::to_string(firstPid) + " --name '^Kovani$' 2>/dev/null | head -1");
    return !dialog.empty();
  });
  ASSERT_FALSE(dialog.empty()) << "the first Kovani shows its dialog";

  HANDLE second = StartKovani(std::string(line_));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(KovaniStatus(second), 0u) << "the second start handed its line over and ended";
  ExpectOrvixRunsTheProject(pid_t(firstPid), "kovani_handed_orvix");
  QImage launcher = Screenshot(dialog);
  launcher.save(QString::fromStdString(std::string(artifacts_) + "/kovani_open_launcher.png"), "PNG");
  EXPECT_TRUE(WaitForSingleObject(first, 0) == WAIT_TIMEOUT) << "the open launcher stays open";
}

// An alarm display and an event display side by side in one window of a
// compiled project, run by the program under Xvfb: an alarm switched on by a
// touch shows in both, and switched off it leaves the alarm display while
// the event display shows it recovered, all while the window stays up. Run
// by scripts/xvfb_emulator.sh with the filter OrvixAlarmDisplaysTest.*.
namespace {

// Window 10's parts: the two displays, and set bits that switch coil 3 on and off.
const QRect kAlarmDisplay(10, 10, 141, 101);
const QRect kEventDisplay(160, 10, 151, 101);
const QRect kSwitchOn(20, 150, 81, 41);
const QRect kSwitchOff(120, 150, 81, 41);
constexpr BYTE kTextColour = 9, kAcknowledgedColour = 11, kRecoveredColour = 12, kSelectionColour = 13;

class OrvixAlarmDisplaysTest : public OrvixProgramTest {
 protected:
  // Window 0 holds an alarm scan entry "Pressure high" and an event log entry
  // "Pressure event" on coil 3 (both on while the coil is 1); window 10 the
  // displays (scroll words 4x 20 and 21, the event display's write word 4x
  // 22) and the set bits "On" and "Off".
  void CompileAlarmProject() {
    CompileModbusProject([](CKDDoc& project) {
      project.SetWindowExists(0, 1);
      auto part = [](BYTE type, const QRect& at) {
        return compilertest::MakePart(type, CRect(at.left(), at.top(), at.right(), at.bottom()));
      };
      auto address = [](CPartObject* p, int which, BYTE device, const char* text) {
        p->m_addrDevice[size_t(which)] = device;
        p->m_addrText[size_t(which)] = text;
        p->m_addrWords[size_t(which)] = 1;
      };
      auto text = [](CPartObject* p, const char* words) {
        p->m_hasText = 1;
        p->m_stateCount = 1;
        p->m_stateText[0] = words;
        p->m_fontSize = {1};
        p->m_textColor = {kTextColour};
      };
      for (const auto& [type, words] : {std::pair{hmi::kAlarmScan, "Pressure high"},
                                        std::pair{hmi::kEventLog, "Pressure event"}}) {
        CPartObject* entry = part(type, QRect(0, 0, 100, 20));
        address(entry, 0, 2, "3");  // coil 3
        text(entry, words);
        entry->m_paramA = 0x01;    // on while the bit is 1, not printed
        entry->m_paramB = 0;
        entry->m_valueA = 0;
        entry->m_style = 0;
        project.m_windowObjects[0].AddTail(entry);
      }
      CPartObject* alarms = part(hmi::kAlarmDisplay, kAlarmDisplay);
      address(alarms, 0, 5, "20");
      alarms->m_paramA = 5;  // lines
      alarms->m_paramB = 0;
      project.m_windowObjects[10].AddTail(alarms);
      CPartObject* events = part(hmi::kEventDisplay, kEventDisplay);
      address(events, 0, 5, "21");
      address(events, 1, 5, "22");
      events->m_paramA = 5;
      events->m_paramB = 0;
      events->m_option = 0;  // line spacing
      events->m_textColor = {kAcknowledgedColour, kRecoveredColour, kSelectionColour};
      events->m_style = 0;   // no sequence, date or times
      events->m_keyFunction = 0;
      project.m_windowObjects[10].AddTail(events);
      for (const auto& [at, style, words] : {std::tuple{kSwitchOn, 0, "On"}, std::tuple{kSwitchOff, 1, "Off"}}) {
        CPartObject* key = part(hmi::kSetBit, at);
        address(key, 0, 2, "3");
        text(key, words);
        key->m_style = WORD(style);  // 0 sets the bit, 1 clears it
        project.m_windowObjects[10].AddTail(key);
      }
    });
  }
  // The window's picture, taken until `holds` (what is awaited, said as
  // `what`), at most the display tests' deadline of a wait.
  bool ShotUntil(const std::string& window, const std::string& what, const std::function<bool(const QImage&)>& holds) {
    return Retry(what, [&] {
      shot_ = Screenshot(window);
      return !shot_.isNull() && holds(shot_);
    });
  }
  // Clicks the set bit `key` of the panel at `panel` in `window` until the
  // window's picture shows what `holds`, at most the deadline of a wait: a set bit
  // refuses touches until the link is up, so a click is given again every 3 s
  // while the picture does not change.
  bool ClickUntil(const std::string& window, QPoint panel, const QRect& key, const std::string& what,
                  const std::function<bool(const QImage&)>& holds) {
    const QPoint at = key.center() + panel;
    std::fprintf(stderr, "  clicks at (%d, %d) every 3 s until %s\n", at.x(), at.y(), what.c_str());
    return Retry(what, [&] {
      Shell("xdotool mousemove --window " + window + " " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
            " click 1");
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      do {
        shot_ = Screenshot(window);
        if (!shot_.isNull() && holds(shot_)) return true;
      } while (std::chrono::steady_clock::now() < end);
      return false;
    });
  }
  static QImage Part(const QImage& picture, const QRect& r, QPoint panel = {}) {
    return picture.copy(r.translated(panel));
  }
};

}  // namespace

TEST_F(OrvixAlarmDisplaysTest, AnAlarmShowsAndGoesWhileTheWindowStaysUp) {
  if (!RunByTheScript()) GTEST_SKIP() << "run by scripts/xvfb_emulator.sh";
  CompileAlarmProject();

  // The window as the kernel draws it before any alarm, to find the panel in
  // the program's window: the set bits' texts are drawn, the displays show
  // nothing yet.
  StartWith(" -ma -c0 -b4 -frun.qob");
  const QImage start = SettledScreen([] {
    for (INT y = kSwitchOn.top(); y <= kSwitchOn.bottom(); ++y)
      for (INT x = kSwitchOn.left(); x <= kSwitchOn.right(); ++x)
        if (*ScreenPixelAddress(x, y) == kTextColour) return true;
    return false;
  });
  doc_->CloseDown();
  doc_.reset();
  KernelRunning = 0;
  ASSERT_FALSE(start.isNull()) << "the kernel drew window 10 with its set bits";
  Keep(start, "alarms_kernel.png");

  const std::string window = StartProgram("alarms_orvix.stderr");
  ASSERT_FALSE(window.empty()) << "Orvix shows its window";
  std::optional<QPoint> panel;
  const bool shown = ShotUntil(window, "the window to show window 10 as the kernel draws it",
                               [&](const QImage& shot) { return (panel = Find(shot, start)).has_value(); });
  Keep(shot_, "alarms_start.png");
  ASSERT_TRUE(shown) << "the window shows window 10 as the kernel draws it";
  const QImage alarmsEmpty = Part(start, kAlarmDisplay), eventsEmpty = Part(start, kEventDisplay);

  QImage eventsOccurred;
  const bool occurred = ClickUntil(window, *panel, kSwitchOn, "the alarm and the event shown", [&](const QImage& shot) {
    eventsOccurred = Part(shot, kEventDisplay, *panel);
    return Part(shot, kAlarmDisplay, *panel) != alarmsEmpty && eventsOccurred != eventsEmpty;
  });
  Keep(shot_, "alarms_shown.png");
  ASSERT_TRUE(occurred) << "clicked \"On\" until the deadline, waiting for the alarm display to show \"Pressure high\" ("
                        << (Part(shot_, kAlarmDisplay, *panel) != alarmsEmpty ? "shown" : "empty")
                        << ") and the event display \"Pressure event\" ("
                        << (Part(shot_, kEventDisplay, *panel) != eventsEmpty ? "shown" : "empty") << ")";

  const bool cleared = ClickUntil(window, *panel, kSwitchOff, "the alarm gone and the event recovered", [&](const QImage& shot) {
    const QImage events = Part(shot, kEventDisplay, *panel);
    return Part(shot, kAlarmDisplay, *panel) == alarmsEmpty && events != eventsEmpty && events != eventsOccurred;
  });
  Keep(shot_, "alarms_cleared.png");
  ASSERT_TRUE(cleared) << "clicked \"Off\" until the deadline, waiting for the alarm display to let \"Pressure high\" go ("
                       << (Part(shot_, kAlarmDisplay, *panel) == alarmsEmpty ? "gone" : "still shown")
                       << ") and the event display to show it recovered";
  EXPECT_EQ(AwaitOfflineWindow(dir_ + "/run.qob"), window) << "the window stayed up throughout";
  EXPECT_TRUE(SameAt(shot_, Part(start, kSwitchOn), *panel + kSwitchOn.topLeft())) << "window 10 stayed on screen";
}

// The common window and the fast-select window changed back and forth by
// function keys, ten times each, in the program under Xvfb: every change
// shows the panel as the kernel draws it, and afterwards a touch still
// reaches the base window, the common window and the fast-select window. Run
// by scripts/xvfb_emulator.sh with the filter OrvixWindowChangesTest.*.
namespace {

// Window 10's "change common window" keys, to 12 and to 6; the common
// windows' own key, to the other one; the fast-select windows' own key, to the
// other one, at their top left corner; and each window's mark, in a colour of
// its own.
const QRect kToCommon12(10, 10, 60, 30), kToCommon6(80, 10, 60, 30), kCommonKey(10, 60, 60, 30);
const QRect kBaseMark(250, 10, 50, 30), kCommonMark(150, 60, 50, 40), kFastKey(0, 0, 25, 25), kFastMark(30, 10, 60, 40);
constexpr int kFastWidth = 100, kFastHeight = 60, kBarWidth = 60, kBarHeight = 24;
constexpr BYTE kBaseColour = 9, kCommon6Colour = 40, kCommon12Colour = 100, kFast4Colour = 160, kFast16Colour = 220;

class OrvixWindowChangesTest : public OrvixProgramTest {
 protected:
  // Window 10 with its keys and a mark; common windows 6 and 12 (the screen's
  // size), fast-select windows 4 and 16 (100 x 60), each with a mark of its
  // own colour and a key to the other; the task bar (window 2) with its two
  // corner buttons.
  void CompileWindowChangeProject() {
    CKDDoc project;
    project.SetTitle("run.qpj");
    project.m_plcTypeId = 4;
    project.m_taskButton = 1;
    auto mark = [&](int window, const QRect& at, BYTE colour) {
      auto* rect = new CDrawObject;
      rect->m_type = hmi::kRectangle;
      rect->m_rect = CRect(at.left(), at.top(), at.right(), at.bottom());
      rect->m_penColor = colour;
      rect->m_filled = 1;
      rect->m_fillPattern = 1;
      rect->m_fillColor = colour;
      project.m_windowObjects[window].AddTail(rect);
    };
    auto key = [&](int window, const QRect& at, BYTE function, WORD target) {
      CPartObject* k = compilertest::MakePart(hmi::kFunctionKey, CRect(at.left(), at.top(), at.right(), at.bottom()));
      k->m_keyFunction = function;
      k->m_windowNo = target;
      project.m_windowObjects[window].AddTail(k);
    };
    for (int w : {2, 4, 6, 10, 12, 16}) project.SetWindowExists(w, 1);
    project.SetWindowName(10, "Run");
    mark(10, kBaseMark, kBaseColour);
    key(10, kToCommon12, kChangeCommon, 12);
    key(10, kToCommon6, kChangeCommon, 6);
    for (const auto& [w, other, colour] : {std::tuple{6, 12, kCommon6Colour}, std::tuple{12, 6, kCommon12Colour}}) {
      mark(w, kCommonMark, colour);
      key(w, kCommonKey, kChangeCommon, WORD(other));
    }
    for (const auto& [w, other, colour] : {std::tuple{4, 16, kFast4Colour}, std::tuple{16, 4, kFast16Colour}}) {
      project.SetWindowSize(w, kFastWidth, kFastHeight);
      mark(w, kFastMark, colour);
      key(w, kFastKey, kChangeFastSelect, WORD(other));
    }
    project.SetWindowSize(2, kBarWidth, kBarHeight);
    for (BYTE kind : {0, 1}) {   // the task bar's and the task page's buttons
      CPartObject* corner = compilertest::MakePart(hmi::kScreenAttributes, CRect(0, 0, 0, 0));
      corner->m_style = kind;
      corner->m_paramA = 0;   // moved at once, no slide
      project.m_windowObjects[2].AddTail(corner);
    }
    CProjectCompiler compiler(project, environment_);
    compiler.SetProjectPath(CString(dir_ + "/run.qpj"));
    ASSERT_TRUE(compiler.Run());
    ASSERT_EQ(compiler.GetErrorCount(), 0);
  }
  static bool Coloured(const QRect& r, BYTE colour, QPoint origin = {}) {
    const QPoint at = r.center() + origin;
    return *ScreenPixelAddress(at.x(), at.y()) == colour;
  }
  // Where the fast-select window shows: left on the screen, above the task bar.
  static QPoint FastOrigin() { return {0, GetScreenHeight() - kBarHeight - kFastHeight}; }
  static QPoint TaskPage() { return {kBarWidth / 4, GetScreenHeight() - kBarHeight / 2}; }
  // The panel as the kernel draws it once `drawn` holds, after a tap at `at`.
  QImage AfterTap(QPoint at, const std::function<bool()>& drawn) {
    TapPanel(at.x(), at.y());
    return SettledScreen(drawn);
  }
  // Clicks the panel point `at` once and takes the window's picture until
  // `holds` (said as `what`).
  bool ClickAndSee(const std::string& window, QPoint at, const std::string& what,
                   const std::function<bool(const QImage&)>& holds) {
    const QPoint click = at + panel_;
    Shell("xdotool mousemove --window " + window + " " + std::to_string(click.x()) + " " +
          std::to_string(click.y()) + " click 1");
    return Retry(what, [&] {
      shot_ = Screenshot(window);
      return !shot_.isNull() && holds(shot_);
    });
  }
  static constexpr BYTE kChangeCommon = 8, kChangeFastSelect = 7;
  QPoint panel_;
};

}  // namespace

TEST_F(OrvixWindowChangesTest, CommonAndFastSelectChangesKeepEveryWindowTouchable) {
  if (!RunByTheScript()) GTEST_SKIP() << "run by scripts/xvfb_emulator.sh";
  CompileWindowChangeProject();

  // What the kernel draws for each window, one change of each kind from the
  // start: window 10 over common window 6, then over 12; fast-select window 4
  // brought up by the task page's button and drawn where it shows, then 16.
  StartWith(" -ma -c0 -b4 -frun.qob");
  const QImage common6 = SettledScreen([] {
    return Coloured(kBaseMark, kBaseColour) && Coloured(kCommonMark, kCommon6Colour);
  });
  ASSERT_FALSE(common6.isNull()) << "the kernel drew window 10 over common window 6";
  const QImage common12 = AfterTap(kToCommon12.center(), [] {
    return Coloured(kBaseMark, kBaseColour) && Coloured(kCommonMark, kCommon12Colour);
  });
  ASSERT_FALSE(common12.isNull()) << "the kernel drew window 10 over common window 12";
  QPoint fast, taskPage;
  {
    std::lock_guard kernel(KernelLock());
    fast = FastOrigin();
    taskPage = TaskPage();
  }
  TapPanel(taskPage.x(), taskPage.y());
  {
    // The task page's button moves the window without drawing it there.
    std::lock_guard kernel(KernelLock());
    InvalidateWindow(GetFastSelectWindow());
    RefreshScreen();
  }
  const QImage fast4 = SettledScreen([&] { return Coloured(kFastMark, kFast4Colour, fast); });
  ASSERT_FALSE(fast4.isNull()) << "the kernel drew fast-select window 4 where it shows";
  const QImage fast16 = AfterTap(kFastKey.center() + fast, [&] {
    return Coloured(kBaseMark, kBaseColour) && Coloured(kFastMark, kFast16Colour, fast);
  });
  ASSERT_FALSE(fast16.isNull()) << "the kernel drew fast-select window 16";
  doc_->CloseDown();
  doc_.reset();
  KernelRunning = 0;
  ASSERT_NE(common6.copy(kCommonMark), common12.copy(kCommonMark)) << "the common windows look apart";
  ASSERT_NE(fast4.copy(kFastMark.translated(fast)), fast16.copy(kFastMark.translated(fast)))
      << "the fast-select windows look apart";
  Keep(common6, "changes_kernel_common6.png");
  Keep(common12, "changes_kernel_common12.png");
  Keep(fast4, "changes_kernel_fast4.png");
  Keep(fast16, "changes_kernel_fast16.png");

  const std::string window = StartProgram("changes_orvix.stderr");
  ASSERT_FALSE(window.empty()) << "Orvix shows its window";
  std::optional<QPoint> panel;
  const bool shown = Retry("the window to show window 10 over common window 6", [&] {
    shot_ = Screenshot(window);
    return !shot_.isNull() && (panel = Find(shot_, common6)).has_value();
  });
  Keep(shot_, "changes_start.png");
  ASSERT_TRUE(shown) << "the window shows the panel as the kernel draws it";
  panel_ = *panel;

  // The panel shows window 10, the common window `common` and, once it is
  // up, the fast-select window `fastWindow`, each as the kernel drew it.
  const QRect fastMark = kFastMark.translated(fast);
  auto same = [this](const QImage& shot, const QImage& kernel, const QRect& r) {
    return shot.copy(r.translated(panel_)) == kernel.copy(r);
  };
  auto shows = [&, this](const QImage* common, const QImage* fastWindow) {
    return [=, this](const QImage& shot) {
      return same(shot, common6, kBaseMark) && same(shot, common6, kToCommon12) && same(shot, *common, kCommonMark) &&
             (!fastWindow || same(shot, *fastWindow, fastMark));
    };
  };
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_TRUE(ClickAndSee(window, kToCommon12.center(), "common window 12, change " + n,
                            shows(&common12, nullptr)))
        << "change " << i << " to common window 12";
    ASSERT_TRUE(ClickAndSee(window, kToCommon6.center(), "common window 6 again, change " + n,
                            shows(&common6, nullptr)))
        << "change " << i << " back to common window 6";
  }
  Keep(shot_, "changes_common.png");
  ClickAndSee(window, taskPage, "the task page's button taken", [](const QImage&) { return true; });
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_TRUE(ClickAndSee(window, kFastKey.center() + fast, "fast-select window 16, change " + n,
                            shows(&common6, &fast16)))
        << "change " << i << " to fast-select window 16";
    ASSERT_TRUE(ClickAndSee(window, kFastKey.center() + fast, "fast-select window 4 again, change " + n,
                            shows(&common6, &fast4)))
        << "change " << i << " back to fast-select window 4";
  }
  Keep(shot_, "changes_fast.png");

  // Every window still takes a touch: the common window's own key, the base
  // window's key, the fast-select window's key.
  EXPECT_TRUE(ClickAndSee(window, kCommonKey.center(), "the common window's key to 12", shows(&common12, &fast4)))
      << "a touch reaches common window 6";
  EXPECT_TRUE(ClickAndSee(window, kToCommon6.center(), "the base window's key to 6", shows(&common6, &fast4)))
      << "a touch reaches window 10";
  EXPECT_TRUE(ClickAndSee(window, kFastKey.center() + fast, "the fast-select window's key to 16",
                          shows(&common6, &fast16)))
      << "a touch reaches fast-select window 4";
  Keep(shot_, "changes_end.png");
  EXPECT_EQ(AwaitOfflineWindow(dir_ + "/run.qob"), window) << "the window stayed up throughout";
}

// The README's ninth step, and then the line vanishing: a socat pair, a
// Modbus RTU slave on one end and Orvix on-line on the other; the socat
// process ended (as a pulled USB adapter) while Orvix polls. Orvix shows one
// box "Error 5: ReadFile." (or WriteFile, whichever thread met the loss
// first) with the system's text, from its GUI thread: the box's own window
// shows its text, no second box comes, no thread spins while it is up, and
// OK ends the program with status 1.
namespace {

class OrvixLostLineTest : public OrvixProgramTest {
 protected:
  // Processor ticks (utime + stime) of all threads of `pid` so far.
  static long ThreadTicks(pid_t pid) {
    long ticks = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      std::ifstream stat(task.path() / "stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      const size_t close = text.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(text.substr(close + 2));
      std::string field;
      long utime = 0, stime = 0;
      // Fields 3 to 15 of the stat line; utime and stime are 14 and 15.
      for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
      }
      ticks += utime + stime;
    }
    return ticks;
  }
  // The program's visible windows named exactly "Orvix" (its boxes' caption)
  // that are not among `known`.
  static std::vector<std::string> NewBoxes(pid_t pid, const std::set<std::string>& known) {
    std::istringstream ids(Shell("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                                 " --name '^Orvix$' 2>/dev/null"));
    std::vector<std::string> windows;
    for (std::string id; std::getline(ids, id);)
      if (!known.count(id)) windows.push_back(id);
    return windows;
  }
};

}  // namespace

TEST_F(OrvixLostLineTest, ALostLineShowsOneBoxFromTheGuiThreadAndEndsTheProgram) {
  if (!RunByTheScript()) GTEST_SKIP() << "run by scripts/xvfb_emulator.sh";
  g_artifacts = artifacts_;
  CompileModbusProject([](CKDDoc& project) { project.m_windowObjects[10].AddTail(MakeRegisterBar(12)); });

  // socat pty,raw,echo=0,link=panel pty,raw,echo=0,link=plc
  const std::string panel = dir_ + "/panel", plc = dir_ + "/plc";
  std::vector<std::string> socatWords = {"/usr/bin/socat", "pty,raw,echo=0,link=" + panel,
                                         "pty,raw,echo=0,link=" + plc};
  std::vector<char*> socatArgv;
  for (std::string& w : socatWords) socatArgv.push_back(w.data());
  socatArgv.push_back(nullptr);
  pid_t socat = 0;
  ASSERT_EQ(posix_spawn(&socat, socatArgv[0], nullptr, nullptr, socatArgv.data(), environ), 0);
  StartedProgram socatProcess(socat, "/dev/null", std::string(artifacts_) + "/lostline_socat.stderr");
  ASSERT_TRUE(Poll("the socat pair", [&] {
    return std::filesystem::exists(panel) && std::filesystem::exists(plc);
  }));
  const int slaveFd = ::open(plc.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slaveFd, 0);
  auto slave = std::make_unique<hmi::test::ModbusRtuServer>(slaveFd, 1);
  {
    std::lock_guard lock(slave->Lock());
    slave->Map()->tab_registers[0] = 1234;
  }

  setenv("HMI_COM1", panel.c_str(), 1);
  const pid_t pid = SpawnOnDisplay({program_, "-md", "-c0", "-b2", "-f" + dir_ + "/run.qob"}, "orvix.stderr");
  ASSERT_GT(pid, 0);
  StartedProgram orvix(pid, "orvix.stderr", std::string(artifacts_) + "/lostline_orvix.stderr");
  ASSERT_TRUE(Poll("Orvix to poll the slave", [&] { return slave->Requests() > 5; }));
  // Windows of that name already up (the main window on its way to its title) are no box.
  std::set<std::string> known;
  for (const std::string& id : NewBoxes(pid, {})) known.insert(id);

  // The line goes.
  int socatStatus = 0;
  kill(socat, SIGTERM);
  socatProcess.End(&socatStatus);
  slave.reset();
  ::close(slaveFd);

  std::vector<std::string> boxes;
  ASSERT_TRUE(Poll("the box that tells of the lost line", [&] {
    boxes = NewBoxes(pid, known);
    return !boxes.empty();
  }));
  // While the box is up: no thread spins, no second box comes.
  const long ticksBefore = ThreadTicks(pid);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const long spent = ThreadTicks(pid) - ticksBefore;
  EXPECT_LT(spent, sysconf(_SC_CLK_TCK)) << "ticks in 2 s while the box is up: a thread spins";
  EXPECT_EQ(NewBoxes(pid, known).size(), 1u) << "more than one box";
  // The box's own window shows its text: dark text on the light box.
  QImage box;
  ASSERT_TRUE(Retry("the box's picture", [&] {
    box = Screenshot(boxes.front());
    return !box.isNull();
  }));
  Keep(box, "lostline_box.png");
  int dark = 0;
  for (int y = 0; y < box.height(); ++y)
    for (int x = 0; x < box.width(); ++x) dark += qGray(box.pixel(x, y)) < 80;
  EXPECT_GT(dark, 100) << "the box shows no text";

  // OK: the box's one button, at its lower right.
  const std::string clickOk = "xdotool mousemove --window " + boxes.front() + " " + std::to_string(box.width() - 45) +
                              " " + std::to_string(box.height() - 17) + " click 1 2>/dev/null";
  Shell(clickOk);
  int status = -1;
  const bool ended = Poll("Orvix to end after OK on the box", [&] {
    if (orvix.Ended(&status)) return true;
    // A click the box did not take yet is given again.
    if (!NewBoxes(pid, known).empty()) Shell(clickOk);
    return false;
  });
  std::ifstream errors("orvix.stderr");
  std::stringstream text;
  text << errors.rdbuf();
  ASSERT_TRUE(ended) << "OK on the box ended the program";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << text.str();
  EXPECT_EQ(text.str().find("Sanitizer"), std::string::npos) << text.str();
  // The panel's memories were written before the end, as at a close.
  std::error_code error;
  EXPECT_EQ(std::filesystem::file_size("Orvix.rcp", error), 262144u);
  EXPECT_EQ(std::filesystem::file_size("Orvix.btm", error), 131072u);
}
