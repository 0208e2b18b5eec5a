// The step machine against the simulated panel: downloads leave the parts at
// their addresses, uploads give the bytes back, and the panel's faults end
// the job with their messages, an upload target keeping its old content.
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/test/test_env.h"
#include "platform/test/ptypair.h"
#include "tests/support/simulatedpanel.h"
#include "transfer/transferjob.h"
#include "transfer/transferport.h"
#include "transfer/transfersession.h"

using namespace hmi::transfer;
using hmi::test::SimulatedPanel;
using namespace std::string_literals;
namespace panel = hmi::panel;

namespace {

std::vector<BYTE> Pattern(size_t n, BYTE seed) {
  std::vector<BYTE> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = BYTE(seed + i * 13 + (i >> 8));
  return out;
}

// An object part for PLC type 12 without an upload password.
std::vector<BYTE> ObjectPart(size_t n, BYTE seed) {
  std::vector<BYTE> object = Pattern(n, seed);
  hmi::PutLE16(&object[4], 12);
  hmi::PutLE32(&object[112], 0);
  return object;
}

// A plain object file of the two parts.
std::string ObjectFile(const std::vector<BYTE>& font, const std::vector<BYTE>& object) {
  std::string file(8, '\0');
  hmi::PutLE32(reinterpret_cast<BYTE*>(file.data()), DWORD(font.size()));
  hmi::PutLE32(reinterpret_cast<BYTE*>(file.data()) + 4, DWORD(object.size()));
  file.append(font.begin(), font.end());
  file.append(object.begin(), object.end());
  return file;
}

// The dialog's part: the serial line is the panel's Receive, replies are
// handed to the session in pieces of `split` bytes, and the job is planned
// when the information block is in.
class LoopHost : public TransferHost {
 public:
  LoopHost(SimulatedPanel& panel, TransferCommandLine line) : m_panel(panel), line(std::move(line)) {}

  bool Send(std::span<const BYTE> frame) override {
    if (!portOpen) return false;
    ++sent;
    m_replies += m_panel.Receive(std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size()));
    return true;
  }
  void RestartReplyTimer() override {}
  void StopReplyTimer() override {}
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void SetProgress(int, int last) override { progressLast = last; }
  void InfoBlockArrived() override {
    if (++blocks > 1) {
      failed = "the information block came twice";
      return;
    }
    panel::PanelInfoBlock info = session->InfoBlock();
    JobPlan job = PlanJob(line, info);
    title = hmi::ShownText(job.title);  // as the title bar shows it
    if (!job.error.empty()) {
      failed = hmi::ShownText(job.error);  // as the box shows it
      return;
    }
    if (job.askPassword) session->SendPassword(password);
    pending = std::move(job.plan);  // started once the panel's bytes so far are in
  }
  void Failed(const std::string& message) override { failed = message; }
  void Completed() override { completed = true; }

  // Starts the plan made when the information block came in.
  void ContinuePending() {
    if (!pending) return;
    TransferPlan plan = std::move(*pending);
    pending.reset();
    session->Continue(std::move(plan), line.filePath);
  }

  // Runs the job until the panel has nothing more to say. The plan starts
  // once what the panel sent before (as within the program's wait) is in.
  void Run(size_t split = 0) {
    session->Begin();
    while (!session->Ended() && failed.empty()) {
      if (m_replies.empty()) {
        if (!pending) return;
        ContinuePending();
        continue;
      }
      std::string replies = std::move(m_replies);
      m_replies.clear();
      const size_t piece = split ? split : replies.size();
      for (size_t at = 0; at < replies.size() && !session->Ended(); at += piece) {
        const std::string part = replies.substr(at, piece);
        session->OnCommEvent(std::span(reinterpret_cast<const BYTE*>(part.data()), part.size()));
      }
    }
  }

  SimulatedPanel& m_panel;
  TransferCommandLine line;
  TransferSession* session = nullptr;
  std::optional<TransferPlan> pending;
  std::string m_replies;
  std::vector<std::string> statuses;
  std::string failed;
  std::string title;
  std::string password;
  bool completed = false;
  bool portOpen = true;
  int progressLast = -1;
  int sent = 0;
  int blocks = 0;
};

struct Job {
  Job(SimulatedPanel& panel, TransferCommandLine line) : host(panel, std::move(line)), session(host) {
    host.session = &session;
  }
  LoopHost host;
  TransferSession session;
};

panel::PanelInfoBlock FreshPanel(DWORD model) {
  panel::PanelInfoBlock info;
  info.SetDword(panel::kInfoModelCode, model);
  return info;
}

// A panel of type 0 whose block names a project's parts.
panel::PanelInfoBlock HoldingProject(DWORD objectAddress, DWORD objectSize, DWORD fontAddress, DWORD fontSize) {
  panel::PanelInfoBlock info = FreshPanel(0x03);
  info.SetDword(panel::kInfoObjectAddress, objectAddress);
  info.SetDword(panel::kInfoObjectSize, objectSize);
  info.SetDword(panel::kInfoFontAddress, fontAddress);
  info.SetDword(panel::kInfoFontSize, fontSize);
  return info;
}

class TransferJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = hmi::test::MakeTempDir("transferjob");
    ASSERT_TRUE(hmi::ChangeDirectory(dir));
    font = Pattern(0x3000, 1);
    object = ObjectPart(0x5123, 2);
    driver = Pattern(0x21000, 3);
    ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "Plant.qob"), ObjectFile(font, object)));
    ASSERT_TRUE(hmi::WriteWholeFileAtomic(
        hmi::JoinPath(dir, "PLCType.plb"), "\"12\",\"Test PLC\",\"TESTDRV.BIN\",\"x.exe\";\r\n\"B\",\"LB\"\r\n"));
    std::string cbin = "CBIN" + std::string(16, 'h') + std::string(driver.begin(), driver.end());
    ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "testdrv.bin"), cbin));
  }
  TransferCommandLine Line(const std::string& text) {
    CommandLineResult r = ParseTransferCommandLine(text);
    EXPECT_TRUE(r.ok) << r.error;
    return r.line;
  }
  // Runs a job that must fail with the message, replies handed over in pieces
  // of `split` bytes, and checks that the upload target Old.qob kept its content.
  void ExpectFailureKeepingOldFile(SimulatedPanel& panel, const std::string& command, const std::string& message,
                                   size_t split = 0) {
    const std::string oldFile = hmi::JoinPath(dir, "Old.qob");
    ASSERT_TRUE(hmi::WriteWholeFileAtomic(oldFile, "old project"));
    Job job(panel, Line(command));
    job.host.Run(split);
    // Silence: the reply timer ticks with a reply awaited.
    for (int tick = 0; tick < 3 && !job.session.Ended(); ++tick) job.session.OnTimer();
    EXPECT_FALSE(job.host.completed);
    EXPECT_EQ(job.host.failed, message);
    EXPECT_EQ(hmi::ReadWholeFile(oldFile, 100).bytes, "old project");
  }
  std::string dir;
  std::vector<BYTE> font, object, driver;
};

}  // namespace

TEST_F(TransferJobs, CompleteDownloadThenPartialLeavesThePartsAtTheirAddresses) {
  SimulatedPanel panel(FreshPanel(0x03));
  {
    Job job(panel, Line(" -m1 -c0 -b4 -fPlant.qob -dother.bin -k0"));
    job.host.Run(7);
    ASSERT_TRUE(job.host.completed) << job.host.failed;
    EXPECT_EQ(job.host.title, "Lumo Download (complete project) - Plant.qob - COM1");
    EXPECT_EQ(job.host.statuses, (std::vector<std::string>{"Uploading image table...", "Downloading binary file...",
                                                          "Downloading object file...", "Downloading font file...",
                                                          "Downloading image table..."}));
  }
  EXPECT_EQ(panel.Memory(0x08000000, driver.size()), driver);
  EXPECT_EQ(panel.Memory(0x08030000, object.size()), object);
  EXPECT_EQ(panel.Memory(0x08030000 + DWORD(object.size()), font.size()), font);
  panel::PanelInfoBlock info = panel.Info();
  EXPECT_EQ(info.Dword(panel::kInfoDriverAreaSize), 0x30000u);
  EXPECT_EQ(info.Dword(panel::kInfoObjectAddress), 0x08030000u);
  EXPECT_EQ(info.Dword(panel::kInfoHeadPlcType), 12u);
  EXPECT_EQ(panel.Erases(), 1);

  // A partial download rewrites the parts in place and leaves the driver alone.
  object = ObjectPart(object.size(), 9);
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "Plant.qob"), ObjectFile(font, object)));
  Job partial(panel, Line("-m1 -fPlant.qob -k0"));
  partial.host.Run();
  ASSERT_TRUE(partial.host.completed) << partial.host.failed;
  EXPECT_EQ(partial.host.statuses.size(), 4u);
  EXPECT_EQ(panel.LastEraseMask(), 0x08u);
  EXPECT_EQ(panel.Memory(0x08030000, object.size()), object);
  EXPECT_EQ(panel.Memory(0x08000000, driver.size()), driver);
}

TEST_F(TransferJobs, PackedDownloadAndMissingDriver) {
  object = ObjectPart(0xC0000, 4);
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "Big.qob"), ObjectFile(font, object)));
  SimulatedPanel panel(FreshPanel(0x03));
  Job job(panel, Line("-m1 -fBig.qob -k1"));
  job.host.Run(300);
  ASSERT_TRUE(job.host.completed) << job.host.failed;
  EXPECT_EQ(panel.Memory(0x08021004, object.size()), object);
  EXPECT_EQ(panel.Memory(0x08021004 + DWORD(object.size()), font.size()), font);
  EXPECT_EQ(panel.Info().Dword(panel::kInfoDriverAreaSize), 0x21000u);

  ASSERT_EQ(::unlink(hmi::JoinPath(dir, "testdrv.bin").c_str()), 0);
  SimulatedPanel fresh(FreshPanel(0x03));
  Job missing(fresh, Line("-m1 -fPlant.qob -k1"));
  missing.host.Run();
  EXPECT_EQ(missing.host.failed, "Can't open Bin file!testdrv.bin");
  EXPECT_EQ(fresh.Frames(), 1) << "only the information block was read";
}

TEST_F(TransferJobs, UploadsGiveBackWhatWasDownloaded) {
  SimulatedPanel panel(FreshPanel(0x03));
  Job down(panel, Line("-m1 -fPlant.qob -k1"));
  down.host.Run();
  ASSERT_TRUE(down.host.completed) << down.host.failed;
  const std::string original = hmi::ReadWholeFile(hmi::JoinPath(dir, "Plant.qob"), 1 << 20).bytes;

  Job up(panel, Line("-m2 -fUp.qob"));
  up.host.Run(100);
  ASSERT_TRUE(up.host.completed) << up.host.failed;
  EXPECT_EQ(hmi::ReadWholeFile(hmi::JoinPath(dir, "Up.qob"), 1 << 20).bytes, original);

  const std::vector<BYTE> recipe = Pattern(1000, 7);
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "r.rcp"), std::string(recipe.begin(), recipe.end())));
  Job recipeDown(panel, Line("-m9 -fr.rcp"));
  recipeDown.host.Run();
  ASSERT_TRUE(recipeDown.host.completed) << recipeDown.host.failed;
  EXPECT_EQ(panel.Memory(0x18840000, recipe.size()), recipe);
  EXPECT_EQ(panel.Erases(), 1) << "a recipe download erases nothing";

  Job recipeUp(panel, Line("-ma -fBack.rcp"));
  recipeUp.host.Run();
  ASSERT_TRUE(recipeUp.host.completed) << recipeUp.host.failed;
  const std::string back = hmi::ReadWholeFile(hmi::JoinPath(dir, "Back.rcp"), 1 << 20).bytes;
  ASSERT_EQ(back.size(), kRecipeAreaSize);
  EXPECT_EQ(back.substr(0, 1000), std::string(recipe.begin(), recipe.end()));
}

TEST_F(TransferJobs, PanelFaultsEndTheJobAndKeepTheOldUploadFile) {
  SimulatedPanel source(FreshPanel(0x03));
  Job down(source, Line("-m1 -fPlant.qob -k1"));
  down.host.Run();
  ASSERT_TRUE(down.host.completed) << down.host.failed;

  struct Case {
    const char* name;
    const char* command;
    SimulatedPanel::Fault fault;
    int frame;
    const char* message;
  };
  const Case cases[] = {
      {"bad read sum", "-m2 -fOld.qob", SimulatedPanel::Fault::kBadReadSum, 8, "Checksum error!"},
      {"sum error", "-m2 -fOld.qob", SimulatedPanel::Fault::kSumError, 3, "Checksum error!"},
      {"refused write", "-m1 -fPlant.qob -k1", SimulatedPanel::Fault::kRefuse, 5, "Operation failed!"},
      {"silence", "-m2 -fOld.qob", SimulatedPanel::Fault::kSilent, 4, "Communication timeout!"},
      {"cut short", "-m2 -fOld.qob", SimulatedPanel::Fault::kCutShort, 2, "Communication timeout!"},
      // A failure is ignored in a read step, but the read is still awaited and times out.
      {"refused information block read", "-m2 -fOld.qob", SimulatedPanel::Fault::kRefuse, 0,
       "Communication timeout!"},
      {"refused read mid-upload", "-m2 -fOld.qob", SimulatedPanel::Fault::kRefuse, 4, "Communication timeout!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedPanel panel(source.Info());
    panel.SetMemory(0x08000000, source.Memory(0x08000000, 0x40000));
    panel.SetFault(c.fault, c.frame);
    ExpectFailureKeepingOldFile(panel, c.command, c.message, 50);
  }
}

TEST_F(TransferJobs, PasswordModesAndEmptyRecipe) {
  panel::PanelInfoBlock info = HoldingProject(0x08030000, 0x100, 0x08070000, 0x100);
  info.SetDword(panel::kInfoUploadPassword, 1);
  SimulatedPanel panel(info);
  panel.SetPassword(4711);
  {
    Job job(panel, Line("-ma -fR.rcp"));
    job.host.password = "4711";
    job.host.Run();
    EXPECT_TRUE(job.host.completed) << job.host.failed;
  }
  {
    Job job(panel, Line("-m2 -fP.qob"));
    job.host.password = "4712";
    job.host.Run();
    EXPECT_EQ(job.host.failed, "Password error!");
    EXPECT_NE(::access(hmi::JoinPath(dir, "P.qob").c_str(), F_OK), 0) << "no file is left by a failed upload";
  }
  // The number the typed text begins with; a text without one gives 0.
  const std::pair<const char*, DWORD> passwords[] = {{" 4711 ", 4711}, {"4711abc", 4711}, {"", 0}, {"abc", 0}};
  for (const auto& [text, number] : passwords) {
    SCOPED_TRACE(text);
    panel.SetPassword(number);
    Job job(panel, Line("-ma -fR.rcp"));
    job.host.password = text;
    job.host.Run();
    EXPECT_TRUE(job.host.completed) << job.host.failed;
  }
  {
    Job job(panel, Line("-m8"));
    job.host.Run();
    EXPECT_FALSE(job.session.Ended()) << "information only: idle until cancelled";
    EXPECT_EQ(job.host.sent, 1);
    EXPECT_EQ(job.host.title, "");
  }
  {
    Job job(panel, Line("-m0"));
    job.host.Run();
    EXPECT_EQ(job.host.failed, "Mode error!");
  }
  {
    ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "empty.rcp"), ""));
    Job job(panel, Line("-m9 -fempty.rcp"));
    job.host.Run();
    EXPECT_EQ(job.host.failed, "Nothing to transfer!");
  }
  {
    Job job(panel, Line("-m1 -fPlant.qob"));
    job.host.portOpen = false;
    job.host.Run();
    EXPECT_EQ(job.host.failed, "Communication break!");
  }
}

// A damaged object file or driver, and a panel block naming memory the panel
// does not have, end the job after the information block: nothing erased.
TEST_F(TransferJobs, RefusedDownloadsAndUploadsEraseAndReadNothing) {
  // A panel holding a project, which a partial download rewrites in place.
  panel::PanelInfoBlock holding = HoldingProject(0x08030000, 0x5123, 0x08035123, 0x3000);
  holding.SetDword(panel::kInfoDriverAreaSize, 0x30000);

  ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "Empty.qob"), ObjectFile({}, {})));
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "Tiny.qob"), ObjectFile(Pattern(4, 1), Pattern(2, 2))));
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "empty.bin"), "CBIN" + std::string(16, 'h')));
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(
      hmi::JoinPath(dir, "PLCType.plb"), "\"12\",\"Test PLC\",\"EMPTY.BIN\",\"x.exe\";\r\n\"B\",\"LB\"\r\n"));

  panel::PanelInfoBlock blank;
  for (int i = 0; i < panel::kInfoDwords; ++i) blank.SetDword(i, 0xFFFFFFFF);
  panel::PanelInfoBlock elsewhere = holding;
  elsewhere.SetDword(panel::kInfoObjectAddress, 0xFFFFFF00);

  struct Case {
    const char* name;
    const panel::PanelInfoBlock& info;
    const char* command;
    const char* message;
  };
  const Case cases[] = {
      {"empty parts, partial", holding, "-m1 -fEmpty.qob -k0", "The QOB file is damaged: Empty.qob"},
      {"empty parts, complete", holding, "-m1 -fEmpty.qob -k1", "The QOB file is damaged: Empty.qob"},
      {"tiny parts, partial", holding, "-m1 -fTiny.qob -k0", "The QOB file is damaged: Tiny.qob"},
      // A name the code page cannot hold is told as typed.
      {"missing, Cyrillic", holding, "-m1 -f\xD0\xBD\xD0\xB5\xD1\x82.qob -k0",
       "Can't open QOB file, the file name is \xD0\xBD\xD0\xB5\xD1\x82.qob"},
      {"driver of a head alone", holding, "-m1 -fPlant.qob -k1", "The Bin file holds no driver: empty.bin"},
      {"blank block, upload", blank, "-m2 -fOld.qob", kDamagedInfoBlock},
      {"project outside the memory, partial", elsewhere, "-m1 -fPlant.qob -k0", kDamagedInfoBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedPanel panel(c.info);
    ExpectFailureKeepingOldFile(panel, c.command, c.message);
    EXPECT_EQ(panel.Frames(), 1) << "only the information block was read";
    EXPECT_EQ(panel.Erases(), 0);
  }
}

// A partial download whose object part starts inside a 64 KB block erases
// every block the parts reach, so the write into the last one is taken.
TEST_F(TransferJobs, PartialDownloadInsideABlock) {
  panel::PanelInfoBlock info = HoldingProject(0x0804C000, 0x5123, 0x08051123, 0x3000);
  info.SetDword(panel::kInfoDriverAreaSize, 0x20000);
  SimulatedPanel panel(info);
  Job job(panel, Line("-m1 -fPlant.qob -k0"));
  job.host.Run();
  ASSERT_TRUE(job.host.completed) << job.host.failed;
  EXPECT_EQ(panel.LastEraseMask(), 0x30u);
  EXPECT_EQ(panel.Memory(0x0804C000, object.size()), object);
  EXPECT_EQ(panel.Memory(0x0804C000 + DWORD(object.size()), font.size()), font);
}

namespace {

// The same job over a serial port whose far end is the simulated panel on a pseudo-terminal.
class PortHost : public LoopHost {
 public:
  using LoopHost::LoopHost;
  bool Send(std::span<const BYTE> frame) override { return port.Send(frame); }
  void RunOverPort() {
    session->Begin();
    while (!session->Ended() && failed.empty() && !(completed)) {
      ContinuePending();
      const std::vector<BYTE> bytes = port.Receive(5000);
      if (bytes.empty()) {
        session->OnTimer();
        continue;
      }
      session->OnCommEvent(bytes);
    }
  }
  TransferPort port;
};

}  // namespace

TEST_F(TransferJobs, DownloadAndUploadOverAPseudoTerminal) {
  hmi::test::PtyPair pty;
  pty.AttachAsCom(3);
  SimulatedPanel panel(FreshPanel(0x23));
  {
    hmi::test::SimulatedPanelLine line(panel, pty.MasterFd());
    PortHost down(panel, Line("-m1 -c2 -b4 -fPlant.qob -k1"));
    TransferSession session(down);
    down.session = &session;
    ASSERT_TRUE(down.port.Open(3, 115200));
    down.RunOverPort();
    ASSERT_TRUE(down.completed) << down.failed;
    EXPECT_TRUE(session.SendStartApplication());
    down.port.Close();

    PortHost up(panel, Line("-m2 -c2 -b4 -fBack.qob"));
    TransferSession upSession(up);
    up.session = &upSession;
    ASSERT_TRUE(up.port.Open(3, 115200));
    up.RunOverPort();
    ASSERT_TRUE(up.completed) << up.failed;
  }
  EXPECT_EQ(panel.Memory(0x08020000, driver.size()), driver);
  EXPECT_EQ(panel.Memory(0x08050000, object.size()), object);
  EXPECT_EQ(hmi::ReadWholeFile(hmi::JoinPath(dir, "Back.qob"), 1 << 20).bytes,
            hmi::ReadWholeFile(hmi::JoinPath(dir, "Plant.qob"), 1 << 20).bytes);
}

// Bytes that answer no frame: after the information block's reply (through
// the plan's wait, or while an information-only job idles) and after a
// complete read reply in the same read. Only a password refusal still counts.
TEST_F(TransferJobs, BytesBetweenRepliesAreSkipped) {
  driver = Pattern(0x800, 3);  // a small driver keeps the many complete downloads short
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "testdrv.bin"), std::string(driver.begin(), driver.end())));
  SimulatedPanel source(FreshPanel(0x03));
  Job down(source, Line("-m1 -fPlant.qob -k1"));
  down.host.Run();
  ASSERT_TRUE(down.host.completed) << down.host.failed;
  const std::vector<BYTE> recipe = Pattern(1000, 7);
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "r.rcp"), std::string(recipe.begin(), recipe.end())));

  struct Outcome {
    std::string failed;
    bool completed = false;
    int frames = 0;
    std::vector<BYTE> object, recipeArea;
    std::string file;
  };
  // The job on a copy of the source panel, with stray bytes after the reply to frame `frame`.
  auto run = [&](const std::string& command, int frame, const std::string& stray, size_t split) {
    SimulatedPanel panel(source.Info());
    panel.SetMemory(0x08010000, source.Memory(0x08010000, 0x8200));
    if (frame >= 0) panel.SetStray(frame, stray);
    ::unlink(hmi::JoinPath(dir, "Up.bin").c_str());
    Job job(panel, Line(command));
    job.host.Run(split);
    Outcome out;
    out.failed = job.host.failed;
    out.completed = job.host.completed;
    out.frames = panel.Frames();
    out.object = panel.Memory(0x08010000, object.size());
    out.recipeArea = panel.Memory(0x18840000, recipe.size());
    out.file = hmi::ReadWholeFile(hmi::JoinPath(dir, "Up.bin"), 1 << 20).bytes;
    return out;
  };
  const char* commands[] = {"-m1 -fPlant.qob -k0", "-m1 -fPlant.qob -k1", "-m2 -fUp.bin", "-m9 -fr.rcp"};
  // After the block's reply, alone (the reply came in pieces of 258 bytes)
  // or in the same read; after the reply to frame 3 (a read in the upload)
  // in the same read.
  const std::pair<int, size_t> places[] = {{0, 0}, {0, 258}, {3, 0}};
  for (const char* command : commands) {
    const Outcome plain = run(command, -1, "", 0);
    ASSERT_TRUE(plain.completed) << command << ": " << plain.failed;
    for (const auto& [frame, split] : places) {
      for (const std::string& stray : {"\x00"s, "A"s, "\xFF"s, "\x06\x15\xF5"s}) {
        SCOPED_TRACE(std::string(command) + ", frame " + std::to_string(frame) + ", byte " +
                     std::to_string(BYTE(stray[0])) + ", split " + std::to_string(split));
        const Outcome got = run(command, frame, stray, split);
        EXPECT_TRUE(got.completed) << got.failed;
        EXPECT_EQ(got.frames, plain.frames);
        EXPECT_TRUE(got.object == plain.object);
        EXPECT_TRUE(got.recipeArea == plain.recipeArea);
        EXPECT_TRUE(got.file == plain.file);
      }
    }
  }
  EXPECT_TRUE(run("-m2 -fUp.bin", -1, "", 0).file == hmi::ReadWholeFile(hmi::JoinPath(dir, "Plant.qob"), 1 << 20).bytes);

  // An information-only job idles through stray bytes; a password refusal ends any job whenever it comes.
  {
    SimulatedPanel panel(source.Info());
    panel.SetStray(0, "\x06\x15\xF5\x00"s);
    Job job(panel, Line("-m8"));
    job.host.Run(1);
    EXPECT_FALSE(job.session.Ended()) << job.host.failed;
    EXPECT_EQ(job.host.sent, 1);
  }
  for (const char* command : {"-m8", "-m2 -fUp.bin"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(run(command, 0, "\x00\xF6"s, 0).failed, "Password error!");
  }
  EXPECT_EQ(run("-m2 -fUp.bin", 3, "\xF6", 0).failed, "Password error!");
}

// The password frame awaits no reply: a panel that acknowledges it is
// uploaded from as one that keeps quiet, and a refusal still ends the job.
TEST_F(TransferJobs, PanelAcknowledgingThePassword) {
  SimulatedPanel source(FreshPanel(0x03));
  Job down(source, Line("-m1 -fPlant.qob -k1"));
  down.host.Run();
  ASSERT_TRUE(down.host.completed) << down.host.failed;
  panel::PanelInfoBlock info = source.Info();
  ASSERT_EQ(info.Dword(panel::kInfoObjectAddress), 0x08030000u);
  info.SetDword(panel::kInfoUploadPassword, 1);
  const std::vector<BYTE> recipe = Pattern(kRecipeAreaSize, 5);

  const std::pair<const char*, std::string> jobs[] = {
      {"-m2 -fUp.bin", hmi::ReadWholeFile(hmi::JoinPath(dir, "Plant.qob"), 1 << 20).bytes},
      {"-ma -fUp.bin", std::string(recipe.begin(), recipe.end())},
  };
  for (const auto& [command, expected] : jobs) {
    for (const char* password : {"4711", "4712"}) {
      {
        SCOPED_TRACE(std::string(command) + ", password " + password);
        SimulatedPanel panel(info);
        panel.SetMemory(0x08030000, source.Memory(0x08030000, 0x9000));
        panel.SetMemory(0x18840000, recipe);
        panel.SetPassword(4711);
        panel.SetPasswordAck(true);
        ::unlink(hmi::JoinPath(dir, "Up.bin").c_str());
        Job job(panel, Line(command));
        job.host.password = password;
        job.host.Run();
        const std::string file = hmi::ReadWholeFile(hmi::JoinPath(dir, "Up.bin"), 1 << 20).bytes;
        if (std::string_view(password) == "4711") {
          EXPECT_TRUE(job.host.completed) << job.host.failed;
          EXPECT_TRUE(file == expected);
        } else {
          EXPECT_EQ(job.host.failed, "Password error!");
          EXPECT_NE(::access(hmi::JoinPath(dir, "Up.bin").c_str(), F_OK), 0);
        }
      }
    }
  }
}
