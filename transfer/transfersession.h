// The transfer program's step machine: a job is the information-block read
// followed by the steps of its plan; each step sends its frames one at a
// time, each released by the panel's acknowledge of the one before. Read
// replies are collected and checked; an upload's blocks go to a temporary
// file beside the target, which replaces the target only when every block
// has arrived. Every error ends the job with its message; nothing is repeated.
#pragma once

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "formats/panelinfoblock.h"
#include "formats/panelreplyreader.h"
#include "transfer/transferplan.h"

namespace hmi {
class FileReplacement;
}

namespace hmi::transfer {

// What the step machine needs of its window and port.
class TransferHost {
 public:
  virtual ~TransferHost() = default;
  // Sends a frame; false when the port is closed.
  virtual bool Send(std::span<const BYTE> frame) = 0;
  // The reply timer (5000 ms ticks): started again on every frame, stopped at a time-out.
  virtual void RestartReplyTimer() = 0;
  virtual void StopReplyTimer() = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  virtual void SetProgress(int position, int last) = 0;
  // The information block has arrived; the host plans the job and calls Continue.
  virtual void InfoBlockArrived() = 0;
  // The job ended with a message.
  virtual void Failed(const std::string& message) = 0;
  // The last step ended.
  virtual void Completed() = 0;
};

inline constexpr unsigned kReplyTimeoutMs = 5000;
inline constexpr int kTimeoutTicks = 2;  // the third counted tick ends the job

class TransferSession {
 public:
  explicit TransferSession(TransferHost& host);
  ~TransferSession();
  TransferSession(const TransferSession&) = delete;
  TransferSession& operator=(const TransferSession&) = delete;

  // Reads the information block.
  void Begin();
  const panel::PanelInfoBlock& InfoBlock() const { return m_info; }
  // Runs the plan's steps. An upload plan writes to uploadPath (a stored
  // path); false (after the host's Failed) when its temporary file cannot be made.
  bool Continue(TransferPlan plan, const std::string& uploadPath = {});
  // A serial event; received holds the bytes of a receive event (empty otherwise).
  void OnCommEvent(std::span<const BYTE> received);
  void OnTimer();
  // The upload password frame with the number the text begins with (0 when
  // it begins with none); no reply is awaited. False when the port is closed
  // or the job has ended.
  bool SendPassword(std::string_view text);
  // The short frame that makes the panel start its application.
  bool SendStartApplication();

  bool Ended() const { return m_ended; }
  int CurrentStep() const;

 private:
  void StartStep(int step);
  void SendCurrent();
  void Next();
  void Fail(const std::string& message);
  bool DeliverRead(std::span<const BYTE> data);

  TransferHost& m_host;
  TransferPlan m_plan;
  std::vector<int> m_steps;  // information block first
  size_t m_stepIndex = 0;
  size_t m_position = 0;     // next packet of the current list
  const TransferPacket* m_packet = nullptr;
  panel::PanelReplyReader m_reader;
  panel::PanelInfoBlock m_info;
  bool m_awaiting = false;
  bool m_erasePending = false;
  bool m_passwordError = false;
  bool m_ended = false;
  int m_ticks = 0;
  std::unique_ptr<FileReplacement> m_upload;
  std::FILE* m_uploadFile = nullptr;
};

}  // namespace hmi::transfer
