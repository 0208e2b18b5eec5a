/*
 * Drives one transfer from the opening of the window to its close. OnInitDialog parses the command
 * line, opens the port and begins the session; the receive timer then feeds the port's bytes to
 * the session, which calls back through the TransferHost methods. InfoBlockArrived turns the
 * panel's block into a plan, and the start timer hands that plan back to the session a second
 * later. Failure, cancel and completion all finish in End, after which timer ticks are ignored.
 */
#include "transfer/transferdialog.h"

#include <functional>
#include <string>
#include <utility>

#include "platform/sys/clock.h"
#include "platform/sys/commandline.h"
#include "platform/ui/ddx.h"
#include "platform/ui/icon.h"
#include "platform/ui/stringtable.h"
#include "transfer/transferids.h"
#include "transfer/transferjob.h"

namespace hmi::transfer {

CUploadPasswordDialog::CUploadPasswordDialog(CWnd* pParent) : CDialog(IDD, pParent) {}

void CUploadPasswordDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PASSWORD, m_password);
}

void CUploadPasswordDialog::OnOK() {
  // Must come before EndDialog: it copies the typed text through DoDataExchange into m_password,
  // which InfoBlockArrived reads once DoModal has returned.
  UpdateData(TRUE);
  EndDialog(IDOK);
}

CTransferDialog::CTransferDialog(CWnd* pParent) : CDialog(IDD, pParent), m_commandLine(GetCommandLine()) {}

CTransferDialog::~CTransferDialog() = default;

void CTransferDialog::End(int result) {
  // The first result stands; a later call must not end the dialog again.
  if (m_ended) return;
  m_ended = true;
  KillTimer(kReplyTimer);
  KillTimer(kReceiveTimer);
  KillTimer(kStartTimer);
  m_port.Close();
  EndDialog(result);
}

BOOL CTransferDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  hmi::ui::AppendSystemMenuItem(*this, IDM_ABOUTBOX, hmi::ui::FindString(IDS_ABOUTBOX));
  hmi::ui::SetProgramIcon(*this, IDR_FERNLOE_ICON);
  BindControl(IDC_PROGRESS, m_progress);
  SetDlgItemText(IDC_STATUS, m_status);
  const CommandLineResult parsed =
      ParseTransferCommandLine(std::string_view(m_commandLine.GetString(), size_t(m_commandLine.GetLength())));
  if (!parsed.ok) {
    MessageBox(parsed.error.c_str());
    End(IDCANCEL);
    return TRUE;
  }
  m_line = parsed.line;
  if (!m_port.Open(m_line.port, m_line.baudRate)) {
    const std::string text = "Open COM" + std::to_string(m_line.port) + " failed!";
    MessageBox(text.c_str());
    End(IDCANCEL);
    return TRUE;
  }
  SetTimer(kReceiveTimer, kReceiveMs);
  m_session.Begin();
  return TRUE;
}

void CTransferDialog::OnSysCommand(UINT nID, LPARAM lParam) {
  // The mask drops the low four bits, which Windows keeps for its own use in system commands.
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CFernloeAboutDialog about(this);
    about.DoModal();
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

void CTransferDialog::OnCancel() {
  // Nothing is sent to the panel on cancel.
  if (!m_ended) End(IDCANCEL);
}

void CTransferDialog::OnTimer(UINT_PTR nIDEvent) {
  if (m_ended) return;
  switch (nIDEvent) {
    case kReplyTimer: m_session.OnTimer(); break;
    case kReceiveTimer: ReceiveNow(); break;
    case kStartTimer:
      // A timer repeats until it is killed, and the plan is to start once.
      KillTimer(kStartTimer);
      if (m_pendingPlan) {
        // The plan is moved out and the member emptied first, so StartPending is already false
        // during whatever Continue calls back.
        TransferPlan plan = std::move(*m_pendingPlan);
        m_pendingPlan.reset();
        m_session.Continue(std::move(plan), m_line.filePath);
      }
      break;
    default: CDialog::OnTimer(nIDEvent);
  }
}

void CTransferDialog::ReceiveNow() {
  const std::vector<BYTE> bytes = m_port.Receive(0);
  if (!bytes.empty()) m_session.OnCommEvent(bytes);
}

bool CTransferDialog::Ask(const std::function<void()>& question) {
  // While this is set, Failed only stores its message instead of opening a second box.
  m_asking = true;
  question();
  m_asking = false;
  // m_asking is false again, so this call shows the box and ends the job; the exchange empties the
  // store.
  if (!m_deferredFailure.empty()) Failed(std::exchange(m_deferredFailure, std::string()));
  // The receive timer's handler asks, and that timer does not fire again
  // while the question's loop runs: what the panel sent meanwhile (a refused
  // password) is read now, before anything else is sent.
  if (!m_ended) ReceiveNow();
  return !m_ended;
}

bool CTransferDialog::Send(std::span<const BYTE> frame) { return m_port.Send(frame); }

// Setting a timer that is already running replaces it, so each call grants the full time-out
// again.
void CTransferDialog::RestartReplyTimer() { SetTimer(kReplyTimer, kReplyTimeoutMs); }

void CTransferDialog::StopReplyTimer() { KillTimer(kReplyTimer); }

void CTransferDialog::ShowStatus(const std::string& text) {
  m_status = text.c_str();
  SetDlgItemText(IDC_STATUS, m_status);
}

void CTransferDialog::SetProgress(int position, int last) {
  m_progress.SetRange32(0, last);
  m_progress.SetPos(position);
}

void CTransferDialog::InfoBlockArrived() {
  panel::PanelInfoBlock info = m_session.InfoBlock();
  // PlanJob may switch on m_line.complete when the panel needs a complete download, so m_line can
  // differ from what was parsed.
  JobPlan job = PlanJob(m_line, info);
  // The panel may end the job (a password refusal) while a question is open.
  if (m_ended) return;
  // Notices come before the error, so that an unreadable PLC type file is told ahead of a driver
  // failure that may follow from it.
  for (const std::string& notice : job.notices)
    if (!Ask([&] { MessageBox(notice.c_str()); })) return;
  if (!job.error.empty()) {
    Failed(job.error);
    return;
  }
  if (job.askPassword) {
    CUploadPasswordDialog password(this);
    INT_PTR answer = IDCANCEL;
    if (!Ask([&] { answer = password.DoModal(); })) return;
    if (answer != IDOK) {
      End(IDCANCEL);
      return;
    }
    if (!m_session.SendPassword(std::string_view(password.m_password.GetString(),
                                                 size_t(password.m_password.GetLength()))))
      return;  // the session has ended the job
  }
  SetWindowText(job.title.c_str());
  // Errors have returned above, so an absent plan can only mean an information mode.
  if (!job.plan) return;  // information only: idle until Cancel
  m_pendingPlan = std::move(job.plan);
  SetTimer(kStartTimer, kStartDelayMs);
}

void CTransferDialog::Failed(const std::string& message) {
  if (m_ended) return;
  if (m_asking) {
    // No box over the open question: the job ends, with the first failure
    // told, once the question has closed.
    if (m_deferredFailure.empty()) m_deferredFailure = message;
    return;
  }
  MessageBox(message.c_str());
  End(IDCANCEL);
}

void CTransferDialog::Completed() {
  MessageBox("Mission complete");
  if (m_line.jumpAfterDownload) {
    // The start request has to go out before End closes the port.
    m_session.SendStartApplication();
    ::Sleep(50);
  }
  End(IDOK);
}

}  // namespace hmi::transfer
