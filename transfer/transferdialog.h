// The transfer program's window: a progress bar, a status text and Cancel.
// It reads its command line, opens the port, reads the panel's information
// block, asks for the upload password where the panel wants it, runs the
// job's plan through the step machine and ends by itself when the job is
// done or has failed. Received bytes are read on the window's thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/progressctrl.h"
#include "transfer/transfercommandline.h"
#include "transfer/transferids.h"
#include "transfer/transferport.h"
#include "transfer/transfersession.h"

namespace hmi::transfer {

class CUploadPasswordDialog : public CDialog {
 public:
  enum { IDD = IDD_UPLOAD_PASSWORD };
  explicit CUploadPasswordDialog(CWnd* pParent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  CString m_password;
};

class CFernloeAboutDialog : public CDialog {
 public:
  enum { IDD = IDD_FERNLOE_ABOUT };
  explicit CFernloeAboutDialog(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
};

class CTransferDialog : public CDialog, public TransferHost {
 public:
  enum { IDD = IDD_TRANSFER };
  // Timers: the reply time-out, the read of received bytes, the start of the plan.
  static constexpr UINT_PTR kReplyTimer = 1;
  static constexpr UINT_PTR kReceiveTimer = 2;
  static constexpr UINT_PTR kStartTimer = 3;
  static constexpr UINT kReceiveMs = 10;
  static constexpr UINT kStartDelayMs = 1000;

  explicit CTransferDialog(CWnd* pParent = nullptr);
  ~CTransferDialog() override;

  // The command line to read: the process's, unless set before the dialog starts.
  void SetCommandLine(const CString& commandLine) { m_commandLine = commandLine; }
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  // System commands 16 to 31 (the About item) open the About box.
  void OnSysCommand(UINT nID, LPARAM lParam) override;

  const TransferCommandLine& Line() const { return m_line; }
  bool Ended() const { return m_ended; }
  // The plan waits for its start timer.
  bool StartPending() const { return m_pendingPlan.has_value(); }

  // TransferHost
  bool Send(std::span<const BYTE> frame) override;
  void RestartReplyTimer() override;
  void StopReplyTimer() override;
  void ShowStatus(const std::string& text) override;
  void SetProgress(int position, int last) override;
  void InfoBlockArrived() override;
  void Failed(const std::string& message) override;
  void Completed() override;

 private:
  void End(int result);
  // Hands what the port holds now to the session.
  void ReceiveNow();
  // Runs a question of the job (a notice box, the password dialog). A failure
  // reached while it is open is told once it closes, and what the panel sent
  // meanwhile is read then. False when the job has ended.
  bool Ask(const std::function<void()>& question);

  CString m_commandLine;
  CString m_status{"Idle"};
  CProgressCtrl m_progress;
  TransferCommandLine m_line;
  TransferPort m_port;
  TransferSession m_session{*this};
  std::optional<TransferPlan> m_pendingPlan;
  bool m_ended = false;
  bool m_asking = false;
  std::string m_deferredFailure;
};

}  // namespace hmi::transfer
