// The Fernloe window: command-line and port refusals, and jobs run against
// the simulated panel on a pseudo-terminal with their messages and the
// upload password dialog.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/test/ptypair.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/icon.h"
#include "tests/support/simulatedpanel.h"
#include "transfer/transferdialog.h"
#include "transfer/transferids.h"
#include "transfer/transferplan.h"

using namespace hmi::transfer;
using hmi::test::SimulatedPanel;
namespace panel = hmi::panel;

namespace {

// Runs the window's timers as their periods would end until the job ends.
void Pump(CDialog& d) {
  auto& dialog = static_cast<CTransferDialog&>(d);
  for (long i = 0; i < 50000000 && !dialog.Ended(); ++i)
    hmi::test::FireTimer(dialog, dialog.StartPending() ? CTransferDialog::kStartTimer : CTransferDialog::kReceiveTimer);
}

class TransferDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = hmi::test::MakeTempDir("fernloe");
    ASSERT_TRUE(hmi::ChangeDirectory(dir));
    pty.AttachAsCom(2);
  }
  // Writes Plant.qob, a project that asks for the upload password, and
  // answers its bytes; its object part is kept in `object`.
  std::string WritePlant() {
    std::vector<BYTE> font(300, 0x11);
    object.assign(0x700, 0x22);
    hmi::PutLE16(&object[4], 12);
    hmi::PutLE32(&object[112], 1);  // the project asks for the upload password
    const std::string file = hmi::test::ObjectFileBytes(font, object);
    EXPECT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "Plant.qob"), file));
    return file;
  }
  // A partial download of Plant.qob, which must end in "Mission complete".
  void DownloadPlant(const std::function<void(CDialog&)>& pump, hmi::test::SimulatedPanelLine& line) {
    CTransferDialog down;
    down.SetCommandLine(" -m1 -c1 -b4 -fPlant.qob -k0");
    script.Dialog("IDD_TRANSFER").Then(pump);
    script.MessageBox("Mission complete");
    EXPECT_EQ(down.DoModal(), IDOK);
    line.WaitIdle();
  }
  std::string dir;
  hmi::test::PtyPair pty;
  hmi::test::UiScript script;
  std::vector<BYTE> object;
};

}  // namespace

TEST_F(TransferDialogTest, RefusedLinesAndPortsEndAtOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {" -m1 -b5 -fa.qob", "Set baud rate failed!"},
      {" -m1 -c-1 -fa.qob", "Set commuication port failed!"},
      {" -mz", "Mode error"},
      {" -m8 -c7", "Open COM8 failed!"},
  };
  for (const auto& [line, message] : cases) {
    script.MessageBox(message);
    CTransferDialog dialog;
    dialog.SetCommandLine(line);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << line;
  }
}

TEST_F(TransferDialogTest, PartialDownloadAndPasswordUpload) {
  const std::string file = WritePlant();

  const panel::PanelInfoBlock info = hmi::test::PlainPanelInfo();
  SimulatedPanel sim(info);
  sim.SetPassword(4711);
  {
    hmi::test::SimulatedPanelLine line(sim, pty.MasterFd());
    CTransferDialog down;
    down.SetCommandLine(" -m1 -c1 -b4 -fPlant.qob -k0");
    script.Dialog("IDD_TRANSFER").Then([&](CDialog& d) {
      // The program icon, and the About item of the system menu opens the About box.
      EXPECT_EQ(d.GetIcon(TRUE), hmi::ui::FindIcon(IDR_FERNLOE_ICON));
      EXPECT_NE(d.GetIcon(FALSE), nullptr);
      script.PopupMenu(IDM_ABOUTBOX);
      script.Dialog("IDD_FERNLOE_ABOUT").Ok();
      d.ShowSystemMenu(CPoint(0, 0));
      Pump(d);
      CString title;
      d.GetWindowText(title);
      EXPECT_STREQ(title, "Lumo Download (partial project) - Plant.qob - COM2");
    });
    script.MessageBox("Mission complete");
    EXPECT_EQ(down.DoModal(), IDOK);

    ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "Up.qob"), "old"));
    CTransferDialog wrong;
    wrong.SetCommandLine(" -m2 -c1 -b4 -fUp.qob");
    script.Dialog("IDD_TRANSFER").Then(Pump);
    script.Dialog("IDD_UPLOAD_PASSWORD").Type(IDC_PASSWORD, "4712").Ok();
    script.MessageBox("Password error!");
    EXPECT_EQ(wrong.DoModal(), IDCANCEL);
    EXPECT_EQ(hmi::ReadWholeFile(hmi::JoinPath(dir, "Up.qob"), 100).bytes, "old");
    // The refused job's first read request may still draw a refusal from the
    // panel after the job has ended; the next job must not take it as its own.
    line.WaitIdle();

    CTransferDialog up;
    up.SetCommandLine(" -m2 -c1 -b4 -fUp.qob");
    script.Dialog("IDD_TRANSFER").Then(Pump);
    script.Dialog("IDD_UPLOAD_PASSWORD").Type(IDC_PASSWORD, "4711").Ok();
    script.MessageBox("Mission complete");
    EXPECT_EQ(up.DoModal(), IDOK);
  }
  EXPECT_EQ(sim.Memory(0x08050000, object.size()), object);
  EXPECT_EQ(hmi::ReadWholeFile(hmi::JoinPath(dir, "Up.qob"), 1 << 20).bytes, file);
}

namespace {

// As Pump, but before the plan's wait ends whatever the panel sent meanwhile
// is read, as the window's receive timer does within that second: the test
// waits until the panel has answered and its bytes can be read.
void PumpReadingBeforeStart(CDialog& d, hmi::test::SimulatedPanelLine& line, int deviceFd) {
  auto& dialog = static_cast<CTransferDialog&>(d);
  for (long i = 0; i < 50000000 && !dialog.Ended(); ++i) {
    if (dialog.StartPending()) {
      line.WaitIdle();
      pollfd readable{deviceFd, POLLIN, 0};
      for (int wait = 2000; !dialog.Ended() && ::poll(&readable, 1, wait) > 0; wait = 0)
        hmi::test::FireTimer(dialog, CTransferDialog::kReceiveTimer);
      if (dialog.Ended()) return;
      hmi::test::FireTimer(dialog, CTransferDialog::kStartTimer);
    } else {
      hmi::test::FireTimer(dialog, CTransferDialog::kReceiveTimer);
    }
  }
}

}  // namespace

// A stray byte after the information block's reply, and a panel that
// acknowledges the upload password, end in "Mission complete" with the
// file byte for byte; a refused password still ends the job.
TEST_F(TransferDialogTest, StrayByteAndAcknowledgedPassword) {
  const std::string file = WritePlant();

  const panel::PanelInfoBlock info = hmi::test::PlainPanelInfo();
  SimulatedPanel sim(info);
  sim.SetPassword(4711);
  sim.SetPasswordAck(true);
  // Opened before the window's port makes the line its own.
  const int device = ::open(pty.DevicePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(device, 0);
  const std::vector<BYTE> recipe(kRecipeAreaSize, 0x5C);
  {
    hmi::test::SimulatedPanelLine line(sim, pty.MasterFd());
    auto pump = [&](CDialog& d) { PumpReadingBeforeStart(d, line, device); };
    sim.SetStray(0, "\xFF");
    DownloadPlant(pump, line);
    EXPECT_TRUE(sim.Memory(0x08050000, object.size()) == object);
    sim.SetMemory(panel::MemoryMapForPanelType(sim.Info().PanelType()).recipeArea, recipe);

    const std::pair<const char*, std::string> uploads[] = {
        {" -m2 -c1 -b4 -fUp.bin", file},
        {" -ma -c1 -b4 -fUp.bin", std::string(recipe.begin(), recipe.end())},
    };
    for (const auto& [command, expected] : uploads) {
      SCOPED_TRACE(command);
      ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir, "Up.bin"), "old"));
      CTransferDialog wrong;
      wrong.SetCommandLine(command);
      script.Dialog("IDD_TRANSFER").Then(pump);
      script.Dialog("IDD_UPLOAD_PASSWORD").Type(IDC_PASSWORD, "4712").Ok();
      script.MessageBox("Password error!");
      EXPECT_EQ(wrong.DoModal(), IDCANCEL);
      EXPECT_EQ(hmi::ReadWholeFile(hmi::JoinPath(dir, "Up.bin"), 100).bytes, "old");
      line.WaitIdle();

      CTransferDialog up;
      up.SetCommandLine(command);
      script.Dialog("IDD_TRANSFER").Then(pump);
      script.Dialog("IDD_UPLOAD_PASSWORD").Type(IDC_PASSWORD, "4711").Ok();
      script.MessageBox("Mission complete");
      EXPECT_EQ(up.DoModal(), IDOK);
      const std::string got = hmi::ReadWholeFile(hmi::JoinPath(dir, "Up.bin"), 1 << 20).bytes;
      EXPECT_TRUE(got == expected) << got.size() << " bytes of " << expected.size();
      line.WaitIdle();
    }
  }
  ::close(device);
}

namespace {

// The panel's refusal of the upload password (0xF6) sent on the line while a
// question is open; returns once the window's port can read it.
void RefuseWhileAsking(hmi::test::SimulatedPanelLine& line, int masterFd, int deviceFd) {
  line.WaitIdle();
  ASSERT_EQ(::write(masterFd, "\xF6", 1), 1);
  pollfd readable{deviceFd, POLLIN, 0};
  ASSERT_EQ(::poll(&readable, 1, 10000), 1);
}

}  // namespace

// A refusal that came while a notice box or the password dialog was open
// ends the job with "Password error!" as soon as the question closes, before
// anything else is sent; a failure reached while a question is open shows no
// box over it and the job ends only once it has closed.
TEST_F(TransferDialogTest, ARefusalDuringAQuestionEndsTheJobWhenItCloses) {
  WritePlant();
  SimulatedPanel sim(hmi::test::PlainPanelInfo());
  sim.SetPassword(4711);
  const int device = ::open(pty.DevicePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(device, 0);
  hmi::test::SimulatedPanelLine line(sim, pty.MasterFd());
  auto refuse = [&] { RefuseWhileAsking(line, pty.MasterFd(), device); };
  // Runs a job whose questions the script answers; it must end refused.
  auto refused = [&](const char* command, const std::function<void(CTransferDialog&)>& questions) {
    SCOPED_TRACE(command);
    CTransferDialog job;
    job.SetCommandLine(command);
    script.Dialog("IDD_TRANSFER").Then(Pump);
    questions(job);
    script.MessageBox("Password error!");
    EXPECT_EQ(job.DoModal(), IDCANCEL);
    script.Verify();
    line.WaitIdle();
  };
  DownloadPlant(Pump, line);  // the project the uploads read back

  // During the password dialog: no password frame follows it.
  int framesWhileAsking = -1;
  refused(" -m2 -c1 -b4 -fUp.qob", [&](CTransferDialog&) {
    script.Dialog("IDD_UPLOAD_PASSWORD")
        .Then([&](CDialog&) {
          refuse();
          framesWhileAsking = sim.Frames();
        })
        .Type(IDC_PASSWORD, "4711")
        .Ok();
  });
  EXPECT_EQ(sim.Frames(), framesWhileAsking) << "a frame went after the refusal";
  EXPECT_NE(::access(hmi::JoinPath(dir, "Up.qob").c_str(), F_OK), 0) << "no upload file made";
  // During the notice that the PLC type file is missing (a complete
  // download): the refusal, not the missing driver, ends the job.
  refused(" -m1 -c1 -b4 -fPlant.qob -k1",
          [&](CTransferDialog&) { script.MessageBox("Can't open PLCType file", IDOK, refuse); });
  // A failure reached inside the password dialog's loop (the receive timer
  // firing there): no box over the dialog, and the job ends after it.
  refused(" -m2 -c1 -b4 -fUp.qob", [&](CTransferDialog& job) {
    script.Dialog("IDD_UPLOAD_PASSWORD")
        .Then([&](CDialog&) {
          refuse();
          const size_t boxes = script.Boxes().size();
          hmi::test::FireTimer(job, CTransferDialog::kReceiveTimer);
          EXPECT_EQ(script.Boxes().size(), boxes) << "a box over the question";
          EXPECT_FALSE(job.Ended()) << "the job ended with its question open";
        })
        .Type(IDC_PASSWORD, "4711")
        .Ok();
  });
  ::close(device);
}
