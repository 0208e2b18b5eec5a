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
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/shell/animdoc.h"
#include "platform/base/profile.h"
#include "tests/emulator/shell/emulatorproject.h"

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

DWORD Be32(const std::string& b, size_t at) {
  return DWORD(BYTE(b[at])) << 24 | DWORD(BYTE(b[at + 1])) << 16 | DWORD(BYTE(b[at + 2])) << 8 | DWORD(BYTE(b[at + 3]));
}

// A window's picture through xwd (24-bit colour in 32-bit pixels).
QImage Screenshot(const std::string& window) {
  const std::string path = "shot.xwd";
  Shell("xwd -silent -id " + window + " -out " + path);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string b = bytes.str();
  if (b.size() < 100) return {};
  const DWORD headerSize = Be32(b, 0), format = Be32(b, 8), width = Be32(b, 16), height = Be32(b, 20);
  const DWORD byteOrder = Be32(b, 28), bitsPerPixel = Be32(b, 44), bytesPerLine = Be32(b, 48);
  const DWORD colours = Be32(b, 76);
  const size_t pixels = size_t(headerSize) + size_t(colours) * 12;
  if (format != 2 || bitsPerPixel != 32 || b.size() < pixels + size_t(bytesPerLine) * height) return {};
  QImage image(int(width), int(height), QImage::Format_RGB32);
  for (DWORD y = 0; y < height; ++y)
    for (DWORD x = 0; x < width; ++x) {
      const BYTE* p = reinterpret_cast<const BYTE*>(b.data() + pixels + size_t(y) * bytesPerLine + x * 4);
      const DWORD v = byteOrder == 0 ? DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16
                                     : DWORD(p[3]) | DWORD(p[2]) << 8 | DWORD(p[1]) << 16;
      image.setPixel(int(x), int(y), 0xFF000000u | v);
    }
  return image;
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

bool Poll(const std::function<bool()>& condition, int seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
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
  int lampOff_ = 0;
};

}  // namespace

TEST_F(OrvixProgramTest, RunsACompiledProjectOnARealDisplay) {
  const char* program = std::getenv("ORVIX_PROGRAM");
  const char* artifacts = std::getenv("ORVIX_ARTIFACTS");
  if (!program || !artifacts || !std::getenv("DISPLAY")) GTEST_SKIP() << "run by scripts/xvfb_emulator.sh";
  CompileProject(true, true);

  // The pictures the kernel draws, before and after a touch on the set bit.
  doc_ = std::make_unique<hmi::shell::CAnimDoc>();
  ASSERT_TRUE(doc_->StartUp(" -ma -c0 -b4 -frun.qob"));
  ASSERT_TRUE(Poll([&] { return KernelRunning == 1 && (lampOff_ = LampColoured()) > 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const QImage before = FrameBufferImage();
  {
    std::lock_guard kernel(KernelLock());
    TouchIntake(0, 250, 100);
    SetTouchPressed(1);
    KernelScan();
    TouchIntake(1, 250, 100);
    SetTouchPressed(0);
    KernelScan();
  }
  ASSERT_TRUE(Poll([&] { return LampIsOn(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const QImage after = FrameBufferImage();
  doc_->CloseDown();
  doc_.reset();
  KernelRunning = 0;
  ASSERT_NE(before, after);

  // The program, as the launcher starts it, in the plain window.
  WritePrivateProfileString("EMULATOR", "MODE", "0", "Kovani.ini");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  std::vector<std::string> words = {program, "-ma", "-c0", "-b4", "-frun.qob"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "orvix.stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  std::string window;
  ASSERT_TRUE(Poll([&] {
    window = Shell("xdotool search --onlyvisible --name 'Orvix  2.1' 2>/dev/null | head -1");
    return !window.empty();
  }));
  QImage shot;
  std::optional<QPoint> at;
  const bool shown = Poll([&] {
    shot = Screenshot(window);
    at = shot.isNull() ? std::nullopt : Find(shot, before);
    return at.has_value();
  });
  shot.save(QString::fromStdString(std::string(artifacts) + "/orvix_xvfb.png"), "PNG");
  before.save(QString::fromStdString(std::string(artifacts) + "/orvix_kernel.png"), "PNG");
  after.save(QString::fromStdString(std::string(artifacts) + "/orvix_kernel_touched.png"), "PNG");
  if (!shown) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::filesystem::copy_file("orvix.stderr", std::string(artifacts) + "/orvix_xvfb.stderr",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file("run.qob", std::string(artifacts) + "/run.qob",
                               std::filesystem::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(shown) << "the window shows the kernel's screen";

  Shell("xdotool mousemove --window " + window + " " + std::to_string(at->x() + 250) + " " +
      std::to_string(at->y() + 100) + " click 1");
  ASSERT_TRUE(Poll([&] {
    shot = Screenshot(window);
    return !shot.isNull() && SameAt(shot, after, *at);
  })) << "the click reached the set bit and the lamp followed";
  shot.save(QString::fromStdString(std::string(artifacts) + "/orvix_xvfb_touched.png"), "PNG");

  // Tool > Exit: the menu bar lies above the panel; its first menu is Tool.
  Shell("xdotool mousemove --window " + window + " 12 " + std::to_string(std::max(at->y() / 2, 1)) + " click 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shell("xdotool key Up Return");
  int status = -1;
  const bool ended = Poll([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  std::ifstream errors("orvix.stderr");
  std::stringstream text;
  text << errors.rdbuf();
  std::ofstream(std::string(artifacts) + "/orvix_xvfb.stderr") << text.str();
  ASSERT_TRUE(ended) << "Tool > Exit ended the program";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
  EXPECT_EQ(text.str().find("Sanitizer"), std::string::npos) << text.str();
}
