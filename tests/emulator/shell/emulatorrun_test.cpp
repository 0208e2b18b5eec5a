// The emulator's document on a project built by the editor's code and
// compiled by the project compiler: started off-line as the launcher starts
// it, it runs the kernel over the real link, and the off-screen bitmap the
// window shows holds the kernel's screen.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <algorithm>
#include <thread>
#include <tuple>
#include <atomic>
#include <vector>

#include "editor/compiler/projectcompiler.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/partobject.h"
#include "platform/test/ptypair.h"
#include "tests/support/modbusserver.h"
#include "editor/model/objecttypes.h"
#include "emulator/comm/framechecks.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/objects/systemmessages.h"
#include "emulator/objects/inputobjects.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/shell/animdoc.h"
#include "emulator/shell/commlog.h"
#include "formats/systemparameters.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/test/test_env.h"
#include "tests/editor/compiler/compilertestsupport.h"
#include "tests/emulator/comm/lineblock.h"
#include "tests/emulator/comm/netpeer.h"
#include "tests/emulator/shell/emulatorproject.h"

using EmulatorRunTest = hmi::test::EmulatorProjectTest;

TEST_F(EmulatorRunTest, OfflineStartShowsTheKernelScreenAndClosesInOrder) {
  CompileProject();
  doc_ = std::make_unique<hmi::shell::CAnimDoc>();
  std::mutex m;
  std::condition_variable presented;
  int frames = 0;
  doc_->Screen().SetPresenter([&](const KernelRect&) {
    std::lock_guard lock(m);
    ++frames;
    presented.notify_all();
  });
  ASSERT_TRUE(doc_->StartUp(" -ma -c0 -b4 -frun.qob"));
  EXPECT_EQ(doc_->LinkMode(), 10);
  {
    // The kernel thread sets it again when it starts.
    std::lock_guard kernel(KernelLock());
    EXPECT_EQ(g_bOfflineSimulation, 1);
  }
  {
    // Start-up shows the blank screen with the marker sprite; the kernel's
    // first frame comes from the kernel thread.
    std::lock_guard lock(m);
    EXPECT_GT(frames, 0);
    frames = 0;
  }
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(presented.wait_for(lock, std::chrono::seconds(30), [&] { return frames > 0; }));
  }
  {
    // The window's bitmap is the kernel's frame buffer, pixel for pixel.
    std::lock_guard kernel(KernelLock());
    EXPECT_EQ(KernelRunning, 1);
    EXPECT_EQ(KernelHalted, 0);
    doc_->Screen().Render(nullptr);
    const hmi::shell::CDIB& bitmap = doc_->Screen().Bitmap();
    ASSERT_EQ(bitmap.GetWidth(), GetScreenWidth());
    ASSERT_EQ(bitmap.GetHeight(), GetScreenHeight());
    int mismatches = 0, pen = 0;
    for (INT y = 0; y < GetScreenHeight(); ++y)
      for (INT x = 0; x < GetScreenWidth(); ++x) {
        mismatches += *bitmap.PixelAddress(x, y) != *ScreenPixelAddress(x, y);
        pen += *bitmap.PixelAddress(x, y) == 9;
      }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(pen, 100);  // the rectangle's outline
    EXPECT_EQ(*bitmap.PixelAddress(40, 80), 9);
    RecipeStoreWord(7, 0x1234);
  }
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
  EXPECT_FALSE(doc_->CommObject()->IsComPortOpen());
  // The recipe memory was written back to its file.
  const hmi::FileBytes recipe = hmi::ReadWholeFile(kRecipeFileName, 1u << 20);
  ASSERT_EQ(recipe.status, hmi::FileBytes::kRead);
  ASSERT_GE(recipe.bytes.size(), size_t(kRecipeMemorySize));
}

TEST_F(EmulatorRunTest, AnExitWhileTheKernelRunsClosesTheDocumentFirst) {
  // The windowing system ends the program with exit() when its display goes
  // away: the document, never destroyed then, is closed before the program's
  // static objects go, so the memories are written and no thread outlives them.
  CompileProject();
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        auto* doc = new hmi::shell::CAnimDoc;
        std::mutex m;
        std::condition_variable presented;
        bool frame = false;
        doc->Screen().SetPresenter([&](const KernelRect&) {
          std::lock_guard lock(m);
          frame = true;
          presented.notify_all();
        });
        if (!doc->StartUp(" -ma -c0 -b4 -frun.qob")) std::_Exit(90);
        {
          std::unique_lock lock(m);
          frame = false;
          if (!presented.wait_for(lock, std::chrono::seconds(30), [&] { return frame; })) std::_Exit(91);
        }
        {
          std::lock_guard kernel(KernelLock());
          if (KernelRunning != 1) std::_Exit(92);
          RecipeStoreWord(7, 0x4321);
        }
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  const hmi::FileBytes recipe = hmi::ReadWholeFile(kRecipeFileName, 1u << 20);
  ASSERT_EQ(recipe.status, hmi::FileBytes::kRead);
  ASSERT_GE(recipe.bytes.size(), size_t(kRecipeMemorySize));
  std::copy_n(recipe.bytes.data(), kRecipeMemorySize, RecipeMemoryBytes());
  EXPECT_EQ(RecipeFetchWord(7), 0x4321) << "the recipe memory was written at the exit";
}

TEST_F(EmulatorRunTest, StartWithoutTheLaunchersSwitchesRefuses) {
  doc_ = std::make_unique<hmi::shell::CAnimDoc>();
  std::string shown;
  doc_->SetMessageRoutine([&](const std::string& text) { shown = text; });
  EXPECT_FALSE(doc_->StartUp(" -ma -c0 -b4"));
  EXPECT_EQ(shown, "Orvix MUST running from Kovani or Kaldor.");
  EXPECT_FALSE(doc_->Started());
}

namespace {

// Runs the project off-line over recipe and battery files of a known content,
// changes both memories and closes while `spoil` keeps the files from being
// written (until the guard it returns goes): the close names both files in
// one message, and both keep their old content whole, with no file left
// beside them.
void CloseWithMemoryFilesUnwritable(std::unique_ptr<hmi::shell::CAnimDoc>& doc, const std::string& folder,
                                    const std::function<std::shared_ptr<void>()>& spoil) {
  const std::string oldRecipe(kRecipeMemorySize, '\x5A'), oldBattery(kBatteryMemorySize, '\xA5');
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(kRecipeFileName, oldRecipe));
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(kBatteryFileName, oldBattery));
  doc = std::make_unique<hmi::shell::CAnimDoc>();
  std::vector<std::string> shown;
  doc->SetMessageRoutine([&](const std::string& text) { shown.push_back(hmi::ShownText(text)); });
  ASSERT_TRUE(doc->StartUp(" -ma -c0 -b4 -frun.qob"));
  {
    std::lock_guard kernel(KernelLock());
    RecipeStoreWord(7, 0x1234);
    BatteryMemory[5] = 0x42;
  }
  const std::string recipePath = folder + "/" + kRecipeFileName, batteryPath = folder + "/" + kBatteryFileName;
  {
    const auto files = std::distance(std::filesystem::directory_iterator(folder), {});
    std::shared_ptr<void> spoiled = spoil();
    doc->CloseDown();
    spoiled.reset();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), files);
  }
  EXPECT_EQ(shown, std::vector<std::string>{"Cannot write the file " + recipePath + ".\nCannot write the file " +
                                            batteryPath + "."});
  EXPECT_TRUE(hmi::test::ReadFileBytes(recipePath) == oldRecipe) << recipePath;
  EXPECT_TRUE(hmi::test::ReadFileBytes(batteryPath) == oldBattery) << batteryPath;
}

}  // namespace

// A disk that fills while the memories are written back.
TEST_F(EmulatorRunTest, MemoryFilesOntoAFullDiskAreReportedAndKeptWhole) {
  CompileProject();
  CloseWithMemoryFilesUnwritable(doc_, std::filesystem::current_path().string(), [] {
    return std::make_shared<hmi::test::ScopedFileSizeLimit>(65536);
  });
}

// A working folder that takes no new file at close: gone from its path, a
// plain file in its place.
TEST_F(EmulatorRunTest, MemoryFilesIntoAFolderThatTakesNoFileAreReportedAndKeptWhole) {
  CompileProject();
  const std::string folder = std::filesystem::current_path().string(), aside = folder + "_aside";
  CloseWithMemoryFilesUnwritable(doc_, folder, [folder, aside]() -> std::shared_ptr<void> {
    std::filesystem::rename(folder, aside);
    std::ofstream(folder) << "not a folder";
    return std::shared_ptr<void>(nullptr, [folder, aside](void*) {
      std::filesystem::remove(folder);
      std::filesystem::rename(aside, folder);
    });
  });
}

namespace {

// The lamp's area of the window's bitmap.
std::vector<BYTE> LampPixels(hmi::shell::CAnimDoc& doc) {
  std::lock_guard lock(doc.Screen().Lock());
  std::vector<BYTE> pixels;
  for (INT y = 20; y <= 60; ++y)
    for (INT x = 200; x <= 300; ++x) pixels.push_back(*doc.Screen().Bitmap().PixelAddress(x, y));
  return pixels;
}

}  // namespace

TEST_F(EmulatorRunTest, DirectOnlineLampFollowsACoilOfAModbusServer) {
  CompileProject(true);
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  StartOnline();
  EXPECT_EQ(g_bOfflineSimulation, 0);
  auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
  // The lamp shows "Off" once the server answered its poll.
  ASSERT_TRUE(waitFor([&] { return server.Requests() > 0; }));
  std::vector<BYTE> off;
  ASSERT_TRUE(waitFor([&] {
    off = LampPixels(*doc_);
    return std::count(off.begin(), off.end(), BYTE(9)) > 0;
  }));
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_bits[16] = 1;  // coil "17" counts from 1
  }
  EXPECT_TRUE(waitFor([&] { return LampPixels(*doc_) != off; })) << "the lamp follows the coil";
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}

namespace {

// A port whose opener, the window's thread, is held once the worker threads
// run, until the kernel has started on them (as a busy machine may hold it).
class HeldOpenerLink : public CPanelLink {
 public:
  using CPanelLink::CPanelLink;
  bool kernelStartedWhileHeld = false;

 protected:
  void ThreadsStarted() override {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      {
        std::lock_guard kernel(KernelLock());
        if (KernelRunning) {
          kernelStartedWhileHeld = true;
          return;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

}  // namespace

// A 9,600 baud Modbus RTU line keeps 9,600 baud's silence and character time
// from the kernel's start, however long the window's thread is held after
// the port opened: the line's settings are in place before the threads run.
TEST_F(EmulatorRunTest, TheLinesSettingsAreInPlaceBeforeTheKernelThreadReadsThem) {
  CompileModbusProject([](CKDDoc& project) { project.m_plcBaud = 0; });  // 9,600 baud
  HeldOpenerLink* held = nullptr;
  hmi::shell::CAnimDoc::SetPortMaker([&held] {
    auto link = std::make_unique<HeldOpenerLink>(nullptr, 1025);
    held = link.get();
    return link;
  });
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  StartOnline();
  hmi::shell::CAnimDoc::SetPortMaker(nullptr);
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->kernelStartedWhileHeld);
  const DCB dcb = held->GetDCB();
  EXPECT_EQ(dcb.BaudRate, 9600u);
  const FrameTiming want = FrameTimingOf(dcb);
  const FrameTiming kept = held->KeptFrameTiming();
  EXPECT_EQ(kept.silenceUs, want.silenceUs);
  EXPECT_EQ(kept.characterUs, want.characterUs);
  doc_->CloseDown();
}

namespace {

// Whether the window's bitmap shows `text` in `colour` somewhere within
// (l, t)-(r, b): the glyph bits of the shipped 8 x 16 font, set pixels in the
// colour and clear ones in another.
bool ShowsText(hmi::shell::CAnimDoc& doc, INT l, INT t, INT r, INT b, const std::string& text, BYTE colour) {
  static const hmi::FileBytes font = hmi::ReadWholeFile(hmi::test::SourceDir() + "/data/ASCFONT.16", 1u << 16);
  if (font.bytes.size() != 4096) return false;
  std::lock_guard lock(doc.Screen().Lock());
  const hmi::shell::CDIB& bitmap = doc.Screen().Bitmap();
  const INT width = INT(text.size()) * 8;
  for (INT y = t; y + 16 <= b + 1 && y + 16 <= bitmap.GetHeight(); ++y)
    for (INT x = l; x + width <= r + 1 && x + width <= bitmap.GetWidth(); ++x) {
      bool match = true;
      for (INT c = 0; c < INT(text.size()) && match; ++c)
        for (INT row = 0; row < 16 && match; ++row) {
          const BYTE bits = BYTE(font.bytes[size_t(BYTE(text[size_t(c)])) * 16 + size_t(row)]);
          for (INT bit = 0; bit < 8 && match; ++bit)
            match = ((bits & (0x80 >> bit)) != 0) == (*bitmap.PixelAddress(x + c * 8 + bit, y + row) == colour);
        }
      if (match) return true;
    }
  return false;
}

constexpr BYTE kInputColour = 11;

// The value texts of window 10's numeric inputs, in their order.
std::vector<std::string> InputTexts() {
  std::lock_guard kernel(KernelLock());
  std::vector<std::string> texts;
  for (INT i = 0; i < GetWindowObjectCount(10); ++i)
    if (const NumericInputFields* f = NumericInputOf(GetWindowObject(10, i)))
      texts.emplace_back(f->szText, size_t(std::max<int>(f->cLength, 0)));
  return texts;
}

// The value text the (first) numeric input of window 10 holds.
std::string InputText() {
  const std::vector<std::string> texts = InputTexts();
  return texts.empty() ? std::string() : texts.front();
}

// A numeric input of five digits on holding register `address` ("4x", 0 to
// 9999) at `at` in window 10.
CPartObject* AddRegisterInput(CKDDoc& project, const CRect& at, const char* address) {
  CPartObject* input = compilertest::MakePart(hmi::kNumericInput, at);
  input->m_addrDevice[0] = 5;
  input->m_addrText[0] = address;
  input->m_addrWords[0] = 1;
  input->m_digits = 5;
  input->m_decimals = 0;
  input->m_limitLow = 0;
  input->m_limitHigh = 9999;
  input->m_fontSize = {1, 1};
  input->m_textColor = {kInputColour, kInputColour};
  input->m_textPos[0] = POINT{18, 8};
  project.m_windowObjects[10].AddTail(input);
  return input;
}

// A PLC of the STX/DLE telegram procedure on the test's end of the line, in a
// thread of its own: it accepts STX with DLE and a telegram block with DLE
// STX, and after the panel's DLE sends its answer block a byte every
// `paceMs` milliseconds, as a serial line of that pace brings it: to the
// first connection telegram `firstAnswer`, to the second its 30 bytes, to a
// read of the word area `value` in every word asked (high byte first, as
// the module's byte order takes it).
class TelegramPlc {
 public:
  TelegramPlc(int fd, std::string firstAnswer, int paceMs, WORD value)
      : fd_(fd), firstAnswer_(std::move(firstAnswer)), paceMs_(paceMs), value_(value), thread_([this] { Run(); }) {}
  ~TelegramPlc() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::string AnswerTo(const std::string& telegram) const {
    if (!telegram.empty() && telegram[0] == '\x01') return firstAnswer_;
    std::string body{'\x21', '\x80'};
    body.resize(10, '\0');
    if (telegram.size() >= 16 && telegram[1] == '\x1A') {
      const int words = BYTE(telegram[14]) << 7 | BYTE(telegram[15]) >> 1;
      for (int i = 0; i < words; ++i) body += std::string{char(value_ >> 8), char(value_ & 0xFF)};
    } else {
      body.resize(27, '\0');
    }
    return Block(body);
  }
  void Write(const std::string& bytes, int paceMs) {
    for (char c : bytes) {
      (void)!::write(fd_, &c, 1);
      if (paceMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(paceMs));
    }
  }
  void Run() {
    enum { kIdle, kBlock, kDleSeen, kCheck, kAccept } state = kIdle;
    std::string telegram, answer;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      BYTE b = 0;
      if (::poll(&p, 1, 20) <= 0 || ::read(fd_, &b, 1) != 1) continue;
      switch (state) {
        case kIdle:
          if (b != 0x02) break;   // the panel's last DLE
          Write("\x10", 0);
          telegram.clear();
          state = kBlock;
          break;
        case kBlock:
          if (b == 0x10) state = kDleSeen;
          else telegram += char(b);
          break;
        case kDleSeen:
          if (b == 0x03) {
            state = kCheck;
          } else {
            telegram += char(b);
            state = kBlock;
          }
          break;
        case kCheck:
          answer = AnswerTo(telegram);
          Write(std::string("\x10\x02", 2), 0);
          state = kAccept;
          break;
        case kAccept:
          if (b != 0x10) break;
          Write(answer, paceMs_);
          state = kIdle;
          break;
      }
    }
  }

  int fd_;
  std::string firstAnswer_;
  int paceMs_;
  WORD value_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A numeric input on holding register 1 at (20, 20)-(120, 50) in window 10,
// with the keys "7" at (20, 100)-(60, 140) and Enter at (80, 100)-(120, 140)
// for the operator's typing.
void AddTypedInput(CKDDoc& project) {
  CPartObject* input = AddRegisterInput(project, CRect(20, 20, 120, 50), "1");
  input->m_addrDevice[1] = 2;   // enabled by coil 17
  input->m_addrText[1] = "17";
  const struct {
    BYTE code;
    INT left;
  } keys[] = {{'7', 20}, {13, 80}};
  for (const auto& k : keys) {
    CPartObject* key = compilertest::MakePart(hmi::kFunctionKey, CRect(k.left, 100, k.left + 40, 140));
    key->m_keyFunction = 1;
    key->m_keyCode = k.code;
    project.m_windowObjects[10].AddTail(key);
  }
}

}  // namespace

// The operator types 7 7 Enter into a numeric input on a holding register:
// the PLC receives 77, and the input holds it after the reply.
TEST_F(EmulatorRunTest, AValueTypedIntoAHoldingRegisterReachesTheModbusServer) {
  CompileModbusProject(AddTypedInput);
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_registers[0] = 5;
    server.Map()->tab_bits[16] = 1;
  }
  StartOnline();
  auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
  ASSERT_TRUE(waitFor([&] { return InputText() == "    5"; })) << "the input holds the register";
  for (const auto& [x, y] : {std::pair{70, 35}, {40, 120}, {40, 120}, {100, 120}}) TapPanel(x, y);
  auto registerValue = [&] {
    std::lock_guard lock(server.Lock());
    return server.Map()->tab_registers[0];
  };
  ASSERT_TRUE(waitFor([&] { return registerValue() != 5; })) << "the write reached the server";
  EXPECT_EQ(registerValue(), 77);
  // Once the write's reply and later reads came back, the input holds the value.
  const int asked = server.Requests();
  ASSERT_TRUE(waitFor([&] { return server.Requests() > asked + 2; }));
  EXPECT_EQ(InputText(), "   77");
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}

namespace {

// Every holding register a good read reply delivered, with its value, and
// every request that ended: its status (0 good, 1 failed) and the
// milliseconds from its frame to its end.
std::vector<std::pair<INT, WORD>> g_delivered;
std::vector<std::pair<INT, DWORD>> g_ended;
void (*g_logAdd)(INT, const PlcRequest&) = nullptr;

void NoteDelivery(INT status, const PlcRequest& r) {
  if (status == 0 && (r.bKind & 1) == 0 && r.bDeviceType == 5) g_delivered.push_back({r.nAddress, g_stLinkState.awReplyData[0]});
  g_ended.push_back({status, r.dwElapsed});
  g_logAdd(status, r);
}

// Numeric inputs on holding registers 1 to 3 at reply time-out 3 (300 ms), the
// registers' values and what the inputs show of them.
constexpr WORD kThreeValues[3] = {111, 222, 333};
const std::vector<std::string> kThreeShown = {"  111", "  222", "  333"};
void HoldThreeValues(hmi::test::ModbusRtuServer& server) {
  std::lock_guard lock(server.Lock());
  for (INT i = 0; i < 3; ++i) server.Map()->tab_registers[i] = kThreeValues[i];
}
void AddThreeRegisterInputs(CKDDoc& project) {
  project.m_plcTimeout = 3;
  for (INT i = 0; i < 3; ++i) AddRegisterInput(project, CRect(20, 20 + 40 * i, 120, 50 + 40 * i), std::to_string(i + 1).c_str());
}

// Under the kernel lock: notes every good read reply from now on.
void NoteDeliveries() {
  g_delivered.clear();
  g_ended.clear();
  g_logAdd = g_stLinkHooks.pfnCommLogAdd;
  g_stLinkHooks.pfnCommLogAdd = NoteDelivery;
}

// Under the kernel lock: stops noting, and checks that more than `least`
// values came, each its own register's.
void ExpectEachValueItsRegisters(size_t least) {
  g_stLinkHooks.pfnCommLogAdd = g_logAdd;
  EXPECT_GT(g_delivered.size(), least);
  for (const auto& [address, value] : g_delivered) {
    ASSERT_TRUE(address >= 1 && address <= 3) << address;
    EXPECT_EQ(value, kThreeValues[address - 1]) << "register " << address;
  }
}

}  // namespace

// Numeric inputs on holding registers 1 to 3 of a libmodbus server, which
// refuses one read with an exception; the emulator stalls 1.5 s while that
// read waits for its retry. The late pass sends it once, and no late reply is
// taken for another register: every value delivered and shown is its own
// register's.
TEST_F(EmulatorRunTest, AfterAStallEveryValueShownIsItsOwnRegisters) {
  CompileModbusProject(AddThreeRegisterInputs);
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  HoldThreeValues(server);
  StartOnline();
  auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
  ASSERT_TRUE(waitFor([&] { return InputTexts() == kThreeShown; }));
  {
    std::lock_guard kernel(KernelLock());
    NoteDeliveries();
  }
  server.RefuseNext(1);
  // The stall: the kernel lock held 1.5 s from the moment the refused read
  // waits for its retry, so the kernel thread's next pass comes that late.
  bool stalled = false;
  for (int i = 0; i < 20000 && !stalled; ++i) {
    {
      std::unique_lock kernel(KernelLock());
      if (g_stLinkState.bRetryPending) {
        stalled = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      }
    }
    if (!stalled) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(stalled);
  const int asked = server.Requests();
  ASSERT_TRUE(waitFor([&] { return server.Requests() > asked + 12; }));
  EXPECT_EQ(InputTexts(), kThreeShown);
  {
    std::lock_guard kernel(KernelLock());
    ExpectEachValueItsRegisters(10);
  }
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}

namespace {

// A server panel's project: the panel network over TCP, with `addParts`.
std::function<void(CKDDoc&)> ServerPanel(const std::function<void(CKDDoc&)>& addParts = {}) {
  return [addParts](CKDDoc& project) {
    project.m_multipleHmi = 1;       // server panel
    project.m_hmiLinkInterface = 1;  // over TCP
    if (addParts) addParts(project);
  };
}

// The next start's port listens for client panels on a free loopback port.
void ListenOnAFreeLoopbackPort() {
  hmi::shell::CAnimDoc::SetPortMaker([] {
    auto link = std::make_unique<CPanelLink>(nullptr, 1025);
    link->SetListenAddress("127.0.0.1", 0);
    return link;
  });
}

}  // namespace

// A server panel on a Modbus RTU line, its own numeric inputs on holding
// registers 1 to 3; two client panels write and read back 40 registers each
// through it, beside a peer that sends another station's header of length
// 0xFFFF and a cut request header every 20 ms: no client waits out its reply
// time-out, every write lands, and the server's own inputs still follow
// their registers.
TEST_F(EmulatorRunTest, AServerPanelServesTwoClientPanelsAndItsOwnInputsBesideAHostilePeer) {
  using namespace netpeer;
  CompileModbusProject(ServerPanel(AddThreeRegisterInputs));
  ListenOnAFreeLoopbackPort();
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  HoldThreeValues(server);
  StartOnline();
  hmi::shell::CAnimDoc::SetPortMaker(nullptr);
  auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
  ASSERT_TRUE(waitFor([&] { return InputTexts() == kThreeShown; }));
  WORD port = 0;
  BYTE checkAdd = 0;
  {
    std::lock_guard kernel(KernelLock());
    ASSERT_NE(PanelLink(), nullptr);
    port = PanelLink()->GetListenPort();
    checkAdd = SystemParameterByte(hmi::sysparam::kPlcTypeWorking);
  }
  const int asked = server.Requests();
  constexpr int kWrites = 40;
  const auto missed = TwoPanelsBesideAHostilePeer(port, kWrites, checkAdd, [&] {
    {
      std::lock_guard lock(server.Lock());
      server.Map()->tab_registers[0] = 444;
    }
    EXPECT_TRUE(waitFor([&] { return InputTexts().front() == "  444"; }))
        << "the server's own input follows its register";
  });
  EXPECT_EQ(missed, std::make_pair(0, 0));
  EXPECT_GE(server.Requests() - asked, 4 * kWrites);
  {
    std::lock_guard lock(server.Lock());
    for (INT i = 0; i < kWrites; ++i) {
      EXPECT_EQ(server.Map()->tab_registers[100 + i], PanelValue(100, i));
      EXPECT_EQ(server.Map()->tab_registers[200 + i], PanelValue(200, i));
    }
  }
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}

// A server panel on a Modbus RTU line whose PLC takes 400 ms for a write; two
// client panels write 32-bit values to holding registers "4x" (device 5)
// through it, each as one frame of two words: every value lands whole, in
// one write of both registers, and each panel has its answer.
TEST_F(EmulatorRunTest, TwoWordWritesOfTwoClientPanelsReachASlowPlcWhole) {
  using namespace netpeer;
  CompileModbusProject(ServerPanel());
  ListenOnAFreeLoopbackPort();
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  // The register counts of the writes the PLC took (under the server's lock).
  std::vector<int> writeCounts;
  server.BeforeReply([&writeCounts](const uint8_t* query, int length) {
    if (length < 6 || query[1] != 16) return;
    writeCounts.push_back(query[4] << 8 | query[5]);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  });
  StartOnline();
  hmi::shell::CAnimDoc::SetPortMaker(nullptr);
  WORD port = 0;
  BYTE checkAdd = 0;
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard kernel(KernelLock());
    if (PanelLink() == nullptr) return false;
    port = PanelLink()->GetListenPort();
    checkAdd = SystemParameterByte(hmi::sysparam::kPlcTypeWorking);
    return port != 0;
  }));
  constexpr int kWrites = 6;
  auto value = [](int base, int i) { return i % 2 ? std::int32_t(-2 - base - i) : std::int32_t(70000 + base + i); };
  // A client panel's writes from 4x `base` on, each awaited as the panel awaits its answer.
  auto writeAll = [&](int base, int* answered) {
    const int peer = Connect(port);
    for (int i = 0; i < kWrites; ++i) {
      const auto v = std::uint32_t(value(base, i));
      const ByteVector data = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
      Send(peer, Request(3, 5, 2, DWORD(base + 2 * i), data, BYTE(i), 0, checkAdd));
      if (Receive(peer, 7) == Answer({0xB3, 0x07}, BYTE(i), checkAdd)) ++*answered;
    }
    close(peer);
  };
  int answeredA = 0, answeredB = 0;
  std::thread a(writeAll, 101, &answeredA);
  std::thread b(writeAll, 201, &answeredB);
  a.join();
  b.join();
  EXPECT_EQ(answeredA, kWrites);
  EXPECT_EQ(answeredB, kWrites);
  {
    std::lock_guard lock(server.Lock());
    EXPECT_EQ(writeCounts, std::vector<int>(2 * kWrites, 2));
    for (const int base : {101, 201}) {
      for (int i = 0; i < kWrites; ++i) {
        // Registers numbered from 1: 4x n is register n - 1 on the line.
        const int r = base + 2 * i - 1;
        const auto v = std::uint32_t(value(base, i));
        EXPECT_EQ(server.Map()->tab_registers[r], WORD(v)) << base << " " << i;
        EXPECT_EQ(server.Map()->tab_registers[r + 1], WORD(v >> 16)) << base << " " << i;
      }
    }
  }
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}

namespace {

// A Modbus server in a process of its own: Modbus RTU on the test's end of
// the pseudo-terminal, or Modbus TCP on a listening loopback socket (the
// connection it accepts last is the one it serves). It answers each read of
// one holding register (numbered from 0 on the line) from `values`. Told to
// by Stall(), it stops the test's whole process, the emulator with it, as the
// next request comes, answers that request while the process stands still,
// and lets it go on 1.5 s later. A stop can be cut short from outside: the
// kernel continues the stopped members of a process group that its parent's
// exit orphans (the shell that started the test program in the background
// ended meanwhile), so the child watches the stop and tells whether it held
// its whole length. The child makes system calls only.
class StoppingServer {
 public:
  enum Line { kRtu, kTcp };
  StoppingServer(int fd, const WORD* values, int count, Line line = kRtu) {
    int command[2], done[2];
    if (::pipe(command) != 0 || ::pipe(done) != 0) return;
    const pid_t parent = ::getpid();
    char tasks[64];
    std::snprintf(tasks, sizeof tasks, "/proc/%d/task", int(parent));
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(command[1]);
      ::close(done[0]);
      if (line == kTcp)
        ServeTcp(fd, values, count, command[0], done[1], parent, tasks);
      else
        Serve(fd, values, count, command[0], done[1], parent, tasks);
      ::_exit(0);
    }
    ::close(command[0]);
    ::close(done[1]);
    command_ = command[1];
    done_ = done[0];
  }
  ~StoppingServer() {
    if (command_ >= 0) ::close(command_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    if (done_ >= 0) ::close(done_);
  }
  // How long a stop lasts, and how often the child looks that it holds.
  static constexpr DWORD kStopMs = 1500;
  static constexpr DWORD kWatchMs = 10;
  bool Running() const { return pid_ > 0; }
  // One stop of the test's process, answered in it; true once it has gone
  // on, with `held` whether it stood still for the whole stop.
  bool Stall(bool* held) {
    char c = 's';
    if (::write(command_, &c, 1) != 1) return false;
    pollfd p{done_, POLLIN, 0};
    if (::poll(&p, 1, 30000) != 1 || ::read(done_, &c, 1) != 1 || (c != 'd' && c != 'c')) return false;
    *held = c == 'd';
    return true;
  }

 private:
  // Whether the thread of the /proc stat file `path` stands still.
  static bool ThreadStopped(const char* path) {
    char stat[512];
    const int f = ::open(path, O_RDONLY);
    if (f < 0) return false;
    const ssize_t n = ::read(f, stat, sizeof stat - 1);
    ::close(f);
    if (n <= 0) return false;
    stat[n] = 0;
    const char* state = std::strrchr(stat, ')');
    return state && state[1] == ' ' && state[2] == 'T';
  }
  // Whether every thread of the process of the /proc task folder `tasks`
  // stands still: a stop reaches the threads one by one, and a reply written
  // while the line's reader still runs would end its request before the stop.
  static bool Stopped(const char* tasks) {
    struct Entry {
      uint64_t inode;
      int64_t offset;
      unsigned short length;
      unsigned char type;
      char name[1];
    };
    const int folder = ::open(tasks, O_RDONLY | O_DIRECTORY);
    if (folder < 0) return false;
    alignas(8) char entries[4096];
    bool all = true, any = false;
    for (long n; all && (n = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0;) {
      for (long at = 0; all && at < n;) {
        const auto* entry = reinterpret_cast<const Entry*>(entries + at);
        at += entry->length;
        if (entry->name[0] == '.') continue;
        char path[128];
        const size_t folderLength = std::strlen(tasks), nameLength = std::strlen(entry->name);
        if (folderLength + nameLength + 7 > sizeof path) return ::close(folder), false;
        std::memcpy(path, tasks, folderLength);
        path[folderLength] = '/';
        std::memcpy(path + folderLength + 1, entry->name, nameLength);
        std::memcpy(path + folderLength + 1 + nameLength, "/stat", 6);
        any = true;
        all = ThreadStopped(path);
      }
    }
    ::close(folder);
    return any && all;
  }
  static void Serve(int fd, const WORD* values, int count, int command, int done, pid_t parent, const char* tasks) {
    BYTE frame[8];
    size_t have = 0;
    bool stallNext = false, lineOpen = true;
    for (;;) {
      pollfd p[2] = {{command, POLLIN, 0}, {fd, POLLIN, 0}};
      if (::poll(p, lineOpen ? 2 : 1, lineOpen ? -1 : 100) < 0) continue;
      if (p[0].revents) {
        char c;
        if (::read(command, &c, 1) != 1) return;
        stallNext = true;
      }
      if (!lineOpen) {
        lineOpen = true;
        continue;
      }
      if (!(p[1].revents & POLLIN)) {
        // The device end is closed (for now): look again later.
        if (p[1].revents) lineOpen = false;
        continue;
      }
      const ssize_t n = ::read(fd, frame + have, sizeof frame - have);
      if (n <= 0) continue;
      have += size_t(n);
      if (have < sizeof frame) continue;
      have = 0;
      if (frame[1] != 3) continue;
      const int start = frame[2] << 8 | frame[3];
      const WORD value = start < count ? values[start] : 0;
      BYTE reply[7] = {frame[0], 3, 2, BYTE(value >> 8), BYTE(value)};
      const WORD crc = Crc16Modbus(reply, 5);
      reply[5] = BYTE(crc);
      reply[6] = BYTE(crc >> 8);
      Answer(fd, reply, sizeof reply, stallNext, done, parent, tasks);
    }
  }
  // Writes a reply; for a stop, while the test's process stands still.
  static void Answer(int fd, const BYTE* reply, size_t size, bool& stallNext, int done, pid_t parent, const char* tasks) {
    bool held = true;
    if (stallNext) {
      ::kill(parent, SIGSTOP);
      int polls = 0;
      for (; polls < 5000 && !Stopped(tasks); ++polls) ::usleep(1000);
      held = polls < 5000;
    }
    (void)!::write(fd, reply, size);
    if (stallNext) {
      stallNext = false;
      // Watched while it lasts: a process going on before the end was
      // continued by someone else, and the stop did not hold.
      for (DWORD slept = 0; slept < kStopMs; slept += kWatchMs) {
        ::usleep(kWatchMs * 1000);
        held = held && Stopped(tasks);
      }
      ::kill(parent, SIGCONT);
      const char c = held ? 'd' : 'c';
      (void)!::write(done, &c, 1);
    }
  }
  // Modbus TCP: each read request (12 bytes, up to 8 registers) is answered
  // under its own transaction identifier.
  static void ServeTcp(int listener, const WORD* values, int count, int command, int done, pid_t parent,
                       const char* tasks) {
    BYTE frame[12];
    size_t have = 0;
    int connection = -1;
    bool stallNext = false;
    for (;;) {
      pollfd p[3] = {{command, POLLIN, 0}, {listener, POLLIN, 0}, {connection, POLLIN, 0}};
      if (::poll(p, connection >= 0 ? 3 : 2, -1) < 0) continue;
      if (p[0].revents) {
        char c;
        if (::read(command, &c, 1) != 1) break;
        stallNext = true;
      }
      if (p[1].revents & POLLIN) {
        const int accepted = ::accept(listener, nullptr, nullptr);
        if (accepted >= 0) {
          if (connection >= 0) ::close(connection);
          connection = accepted;
          have = 0;
        }
        continue;
      }
      if (connection < 0 || !p[2].revents) continue;
      const ssize_t n = ::read(connection, frame + have, sizeof frame - have);
      if (n <= 0) {
        ::close(connection);
        connection = -1;
        continue;
      }
      have += size_t(n);
      if (have < sizeof frame) continue;
      have = 0;
      if (frame[7] != 3) continue;
      const int start = frame[8] << 8 | frame[9];
      const int quantity = std::min(frame[10] << 8 | frame[11], 8);
      BYTE reply[9 + 16] = {frame[0], frame[1], 0, 0, 0, BYTE(3 + 2 * quantity), frame[6], 3, BYTE(2 * quantity)};
      for (int i = 0; i < quantity; ++i) {
        const WORD value = start + i < count ? values[start + i] : 0;
        reply[9 + 2 * i] = BYTE(value >> 8);
        reply[10 + 2 * i] = BYTE(value);
      }
      Answer(connection, reply, size_t(9 + 2 * quantity), stallNext, done, parent, tasks);
    }
    if (connection >= 0) ::close(connection);
  }
  pid_t pid_ = -1;
  int command_ = -1;
  int done_ = -1;
};

}  // namespace

namespace {

// Starts the compiled project on-line against `server` and has it stop the
// process five times with a read in flight: every request whose reply came
// meanwhile ends with it, none is timed out and sent again, and every value
// delivered and shown is its own register's. The requests in flight across a
// stop are those that took the stop's length or longer; one the server was
// merely slow to answer on a busy machine may time out as the link is made
// to, and is none of them.
class StoppedRunTest : public EmulatorRunTest {
 protected:
  // The requests that ended (status/milliseconds) and the values delivered, for a failure's message.
  static std::string EndedRequests() {
    std::lock_guard kernel(KernelLock());
    std::string text = std::to_string(g_delivered.size()) + " values delivered, requests ended:";
    for (const auto& [status, elapsed] : g_ended) text += " " + std::to_string(status) + "/" + std::to_string(elapsed);
    return text;
  }
  void ExpectStopsEndTheirRequests(StoppingServer& server) {
    StartOnline();
    auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
    ASSERT_TRUE(waitFor([&] { return InputTexts() == kThreeShown; }));
    {
      std::lock_guard kernel(KernelLock());
      NoteDeliveries();
    }
    // Five stops that held their whole length; one cut short from outside
    // is made again.
    for (int held = 0, stops = 0; held < 5; ++stops) {
      ASSERT_LT(stops, 10) << "stops cut short from outside, " << held << " held";
      bool whole = false;
      ASSERT_TRUE(server.Stall(&whole)) << "stop " << stops;
      held += whole;
      if (whole) continue;
      // While the server watched a stop that did not hold, it read nothing:
      // what the link sent meanwhile went unanswered and waits there still,
      // timed out and sent again. The next stop would come with one of those
      // read, no longer in flight. It comes once the link has taken a reply
      // again, to a request sent after all of them.
      size_t delivered = 0;
      {
        std::lock_guard kernel(KernelLock());
        delivered = g_delivered.size();
      }
      ASSERT_TRUE(waitFor([&] {
        std::lock_guard kernel(KernelLock());
        return g_delivered.size() > delivered;
      })) << "the link polls no more after stop " << stops << ": " << EndedRequests();
    }
    // Under the kernel lock: the requests ended so far that were in flight
    // across a stop (the clock's whole milliseconds allowed for).
    auto acrossStops = [] {
      return std::count_if(g_ended.begin(), g_ended.end(),
                           [](const auto& ended) { return ended.second + 10 >= StoppingServer::kStopMs; });
    };
    // The fifth stop's request ends once the process goes on and its reader
    // has handed the reply over: waited for, not taken for granted.
    ASSERT_TRUE(waitFor([&] {
      std::lock_guard kernel(KernelLock());
      return acrossStops() >= 5 && g_delivered.size() > 20;
    })) << "requests in flight across the five stops, or the link stopped polling: " << EndedRequests();
    EXPECT_EQ(InputTexts(), kThreeShown);
    {
      std::lock_guard kernel(KernelLock());
      for (const auto& [status, elapsed] : g_ended) {
        if (elapsed + 10 < StoppingServer::kStopMs) continue;
        EXPECT_EQ(status, 0) << "a request whose reply came during a stop was timed out (after " << elapsed << " ms)";
      }
      ExpectEachValueItsRegisters(20);
    }
    doc_->CloseDown();
    EXPECT_EQ(KernelRunning, 0);
  }
};

}  // namespace

// The same project at reply time-out 3 (300 ms) against a server in another
// process, which stops the whole test process (the emulator in it) for 1.5 s
// with a read in flight and answers it meanwhile: when the process goes on,
// the reply waiting on the line ends its request; the stop's 100 ms ticks,
// caught up afterwards, time nothing out and nothing is sent twice, five stops
// in a row, and every value delivered and shown is its own register's.
TEST_F(StoppedRunTest, AfterAWholeProcessStopTheReplyThatCameMeanwhileEndsItsRequest) {
  CompileModbusProject(AddThreeRegisterInputs);
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  StoppingServer server(pty.MasterFd(), kThreeValues, 3);
  ASSERT_TRUE(server.Running());
  ExpectStopsEndTheirRequests(server);
}

// The same over Modbus TCP: the reply that came on the PLC socket while the
// process stood still ends its request before the stop's 100 ms ticks run,
// five stops in a row; nothing is timed out or sent twice.
TEST_F(StoppedRunTest, AfterAWholeProcessStopTheReplyWaitingOnThePlcSocketEndsItsRequest) {
  CompileModbusProject(AddThreeRegisterInputs, true, 3);
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  const int listener = hmi::test::ListenOnLoopbackPort(0, std::chrono::milliseconds(0));
  ASSERT_GE(listener, 0);
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &size), 0);
  plcSocketPort_ = ntohs(bound.sin_port);
  StoppingServer server(listener, kThreeValues, 3, StoppingServer::kTcp);
  ::close(listener);
  ASSERT_TRUE(server.Running());
  ExpectStopsEndTheirRequests(server);
}

namespace {

// A telegram PLC (PLC type 16) whose answer to the first connection
// telegram is `length` bytes, paced a byte every `pace` ms (1: about 9,600
// baud, 4: about 2,400): the panel connects and a numeric input on word 2
// shows the PLC's value. A longer answer is taken to its block's end, so no
// byte of it is taken for the PLC's DLE to the second telegram.
class TelegramRunTest : public EmulatorRunTest, public ::testing::WithParamInterface<std::tuple<size_t, int>> {};

}  // namespace

TEST_P(TelegramRunTest, APlcWithALongerFirstConnectionAnswerAtTheLinesPaceShowsItsValue) {
  const auto [length, pace] = GetParam();
  std::string body{'\x01', '\x03'};
  while (Block(body).size() < length) body += char(0x20 + body.size());
  const std::string firstAnswer = Block(body);
  ASSERT_EQ(firstAnswer.size(), length);
  CompileModbusProject([](CKDDoc& project) {
    project.m_plcTypeId = 16;
    AddRegisterInput(project, CRect(20, 20, 120, 50), "2")->m_addrDevice[0] = 11;  // the word area
  });
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  TelegramPlc plc(pty.MasterFd(), firstAnswer, pace, 1234);
  StartOnline();
  EXPECT_TRUE(WaitFor([] { return InputText() == " 1234"; })) << "shown: \"" << InputText() << "\"";
  doc_->CloseDown();
}

INSTANTIATE_TEST_SUITE_P(Lengths, TelegramRunTest,
                         ::testing::Combine(::testing::Values(size_t(12), size_t(17), size_t(30), size_t(63)),
                                            ::testing::Values(1, 4)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "BytesEvery" +
                                  std::to_string(std::get<1>(info.param)) + "ms";
                         });

namespace {

// The link's log hook in front of the communication log (g_logAdd): every
// request that ends is counted (under the kernel lock, as the link calls it)
// before the log keeps or refuses it.
DWORD g_endedRequests = 0;

void CountAndLog(INT status, const PlcRequest& request) {
  ++g_endedRequests;
  g_logAdd(status, request);
}

}  // namespace

// Off-line at the fastest simulated line (a one-word read answered in 2 ms)
// three numeric inputs keep the link busy with no monitor open. Through
// three rings' worth of requests each is either kept in the ring or, the
// ring full, counted as refused; the ring never holds more than its size,
// and the refresh thread, taking the log in batches, brings what waits
// below half the ring (however far behind a busy machine let it fall).
TEST_F(EmulatorRunTest, TheLogRingOnABusyLinkCountsWhatItRefusesAndIsEmptied) {
  CompileModbusProject([](CKDDoc& project) {
    project.m_plcBaud = 4;
    for (INT i = 0; i < 3; ++i) AddRegisterInput(project, CRect(20, 20 + 40 * i, 120, 50 + 40 * i), std::to_string(i + 1).c_str());
  });
  StartWith(" -ma -c0 -b4 -frun.qob");
  auto logged = [] {
    std::lock_guard kernel(KernelLock());
    return hmi::shell::GetCommLogState();
  };
  DWORD before = 0;
  {
    std::lock_guard kernel(KernelLock());
    g_logAdd = g_stLinkHooks.pfnCommLogAdd;
    ASSERT_NE(g_logAdd, nullptr);
    g_stLinkHooks.pfnCommLogAdd = CountAndLog;
    g_endedRequests = 0;
    const hmi::shell::CommLogState& state = hmi::shell::GetCommLogState();
    before = state.dwSequence + state.dwOverflow;
  }
  const DWORD ended = 3 * hmi::shell::kCommLogSize;
  EXPECT_TRUE(WaitFor([&] {
    std::lock_guard kernel(KernelLock());
    return g_endedRequests >= ended;
  }));
  EXPECT_EQ(g_nOfflineBaudFactor, 12);
  {
    std::lock_guard kernel(KernelLock());
    const hmi::shell::CommLogState& state = hmi::shell::GetCommLogState();
    EXPECT_EQ(state.dwSequence + state.dwOverflow, before + g_endedRequests) << "a request's end neither kept nor counted";
    EXPECT_GE(state.nCount, 0);
    EXPECT_LE(state.nCount, hmi::shell::kCommLogSize);
  }
  EXPECT_TRUE(WaitFor([&] { return logged().nCount < hmi::shell::kCommLogSize / 2; }))
      << logged().nCount << " entries still wait";
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}

namespace {

// The system messages the kernel raised, taken on their way to the window.
std::mutex g_raisedMutex;
std::vector<INT> g_raisedCodes;

void RecordAndRaise(INT code, INT param) {
  {
    std::lock_guard lock(g_raisedMutex);
    g_raisedCodes.push_back(code);
  }
  RaiseSystemMessageToWindow(code, param);
}

INT RaisedCount(INT code) {
  std::lock_guard lock(g_raisedMutex);
  return INT(std::count(g_raisedCodes.begin(), g_raisedCodes.end(), code));
}

// Throws away what the emulator wrote to a line nobody read.
void Drain(int fd) {
  char bytes[256];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) && read(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

// The compiled project sets no retry count: when the PLC stops answering, the
// panel says so at the first reply time-out, and the message goes when the
// PLC answers again.
TEST_F(EmulatorRunTest, AModbusServerThatStopsAnsweringShowsNoResponseUntilItReturns) {
  CompileProject(true, false, false);
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  auto server = std::make_unique<hmi::test::ModbusRtuServer>(pty.MasterFd(), 1);
  StartOnline();
  CPanelLink* port = doc_->CommObject();
  ASSERT_NE(port, nullptr);
  auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
  auto showing = [&] {
    std::lock_guard lock(port->KernelLock());
    return IsLinkMessageShowing() == TRUE;
  };
  {
    std::lock_guard lock(port->KernelLock());
    g_raisedCodes.clear();
    g_stKernelServices.pfnRaiseSystemMessage = RecordAndRaise;
  }
  ASSERT_TRUE(waitFor([&] { return server->Requests() > 2; }));
  EXPECT_FALSE(showing());
  server.reset();
  // A reply time-out of 1.5 s (the project's default) passes before the message.
  EXPECT_TRUE(waitFor(showing)) << "no-response message shown";
  // The project defines no texts of its own for it (no window 5): the built-in one.
  EXPECT_TRUE(waitFor([&] {
    return ShowsText(*doc_, 0, 0, GetScreenWidth() - 1, GetScreenHeight() - 1, "PLC no reponsed ...", 15);
  }));
  EXPECT_GE(RaisedCount(10000), 1);
  EXPECT_EQ(RaisedCount(10001), 0);
  Drain(pty.MasterFd());
  server = std::make_unique<hmi::test::ModbusRtuServer>(pty.MasterFd(), 1);
  EXPECT_TRUE(waitFor([&] { return !showing(); })) << "the message goes once the server answers";
  EXPECT_GE(RaisedCount(10100), 1);
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}

// The Ethernet PLC's server is stopped and started again on its port twenty
// times, every other time while a request of the panel's waits for its reply:
// after each start the input shows the register's new value, at the latest
// two reply time-outs after the server came back (the one whose failure
// connects anew, the next that sends the request again).
TEST_F(EmulatorRunTest, AModbusTcpServerStartedAgainTwentyTimesIsPolledAgainEachTime) {
  CompileModbusProject(AddTypedInput, true, 5);
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  plcSocketPort_ = hmi::test::PickServerPort();
  ASSERT_NE(plcSocketPort_, 0);
  auto start = [this](WORD value) {
    auto server = std::make_unique<hmi::test::ModbusTcpServer>(plcSocketPort_);
    std::lock_guard lock(server->Lock());
    server->Map()->tab_registers[0] = value;
    server->Map()->tab_bits[16] = 1;
    return server;
  };
  auto server = start(1000);
  StartOnline();
  CPanelLink* port = doc_->CommObject();
  ASSERT_NE(port, nullptr);
  auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
  auto timeouts = [port] {
    std::lock_guard lock(port->KernelLock());
    return g_stLinkState.dwTimeoutTotal;
  };
  auto shows = [](WORD value) {
    char text[8];
    std::snprintf(text, sizeof text, "%5u", unsigned(value));
    return [shown = std::string(text)] { return InputText() == shown; };
  };
  ASSERT_TRUE(waitFor(shows(1000))) << "the input holds the register";
  int polledAgain = 0;
  for (int restart = 1; restart <= 20; ++restart) {
    if (restart % 2 == 0) {
      server->SetSilent(true);
      const int asked = server->Requests();
      EXPECT_TRUE(waitFor([&] { return server->Requests() > asked; })) << "restart " << restart;
    }
    server.reset();
    // The panel finds the server gone: a reply time-out runs out.
    const DWORD down = timeouts();
    EXPECT_TRUE(waitFor([&] { return timeouts() > down; })) << "restart " << restart;
    const WORD value = WORD(1000 + restart);
    server = start(value);
    const DWORD before = timeouts();
    const bool polled = waitFor(shows(value));
    EXPECT_TRUE(polled) << "restart " << restart << ": the input stays at " << InputText();
    EXPECT_LE(timeouts() - before, 2u) << "restart " << restart;
    polledAgain += polled;
  }
  EXPECT_EQ(polledAgain, 20);
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}

namespace {

constexpr BYTE kBarColour = 12;
constexpr BYTE kCurveColour = 13;

// The frame buffer's pixel as the window shows it.
BYTE ShownPixel(hmi::shell::CAnimDoc& doc, INT x, INT y) {
  std::lock_guard lock(doc.Screen().Lock());
  return *doc.Screen().Bitmap().PixelAddress(x, y);
}

INT CountShown(hmi::shell::CAnimDoc& doc, INT l, INT t, INT r, INT b, BYTE colour) {
  std::lock_guard lock(doc.Screen().Lock());
  INT n = 0;
  for (INT y = t; y <= b; ++y)
    for (INT x = l; x <= r; ++x) n += *doc.Screen().Bitmap().PixelAddress(x, y) == colour;
  return n;
}

}  // namespace

TEST_F(EmulatorRunTest, BarGraphAndTrendFollowHoldingRegistersOfAModbusServer) {
  CompileModbusProject([](CKDDoc& project) {
    // An upward bar over register 1 (0 to 100) in 20..119.
    project.m_windowObjects[10].AddTail(MakeRegisterBar(kBarColour));
    // A continuous trend of register 2 (0 to 100), sampled every second, 10 points.
    CPartObject* trend = compilertest::MakePart(hmi::kTrendDisplay, CRect(100, 20, 280, 119));
    trend->m_addrDevice[0] = 5;
    trend->m_addrText[0] = "2";
    trend->m_addrWords[0] = 1;
    trend->m_paramA = 1;
    trend->m_paramB = 10;
    trend->m_keyFunction = 0;
    trend->m_option = 1;
    trend->m_textColor[0] = kCurveColour;
    trend->m_fontSize[0] = 1;
    trend->m_channelA[0] = 0;
    trend->m_channelB[0] = 100;
    project.m_windowObjects[10].AddTail(trend);
  });
  hmi::test::PtyPair& pty = Line();
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_registers[0] = 50;
    server.Map()->tab_registers[1] = 20;
  }
  StartOnline();
  auto waitFor = [this](const std::function<bool()>& condition) { return WaitFor(condition); };
  // Value 50 of 0 to 100 over rows 20 to 119: filled from row 70 down.
  ASSERT_TRUE(waitFor([&] { return ShownPixel(*doc_, 40, 72) == kBarColour; })) << "the bar shows register 1";
  EXPECT_NE(ShownPixel(*doc_, 40, 68), kBarColour);
  // Two samples of 20 draw a line at row 119 - 20 x 99 / 100 = 100 from the left edge.
  ASSERT_TRUE(waitFor([&] { return ShownPixel(*doc_, 101, 100) == kCurveColour; })) << "the trend draws register 2";
  {
    std::lock_guard lock(server.Lock());
    server.Map()->tab_registers[0] = 90;
    server.Map()->tab_registers[1] = 80;
  }
  EXPECT_TRUE(waitFor([&] { return ShownPixel(*doc_, 40, 32) == kBarColour; })) << "the bar follows the register";
  // A later sample of 80 lies at row 119 - 80 x 99 / 100 = 40.
  EXPECT_TRUE(waitFor([&] { return CountShown(*doc_, 100, 38, 280, 42, kCurveColour) > 0; }))
      << "the trend follows the register";
  doc_->CloseDown();
  EXPECT_EQ(KernelRunning, 0);
}
