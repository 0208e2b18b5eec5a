#include "transfer/transfersession.h"

#include <algorithm>
#include <array>

#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

namespace hmi::transfer {

TransferSession::TransferSession(TransferHost& host) : m_host(host) {}

TransferSession::~TransferSession() {
  if (m_uploadFile) std::fclose(m_uploadFile);
}

int TransferSession::CurrentStep() const { return m_stepIndex < m_steps.size() ? m_steps[m_stepIndex] : -1; }

void TransferSession::Begin() {
  m_plan = PlanInfoBlockRead();
  m_steps = {kStepInfoRead};
  m_stepIndex = 0;
  StartStep(kStepInfoRead);
}

bool TransferSession::Continue(TransferPlan plan, const std::string& uploadPath) {
  if (m_ended) return false;
  const std::vector<BYTE> head = plan.uploadHead;
  bool upload = false;
  for (int step : plan.steps) {
    // Found before the first frame: a later empty step would end the job after an erase.
    if (plan.lists[step].empty()) {
      Fail(kNothingToTransfer);
      return false;
    }
    upload |= IsReadStep(step);
  }
  if (upload) {
    m_upload = std::make_unique<FileReplacement>(ResolvePath(uploadPath));
    if (m_upload->IsReady()) m_uploadFile = std::fopen(m_upload->TempPath().c_str(), "wb");
    if (!m_uploadFile || (!head.empty() && std::fwrite(head.data(), 1, head.size(), m_uploadFile) != head.size())) {
      Fail(uploadPath.empty() ? "Can't create QOB file!" : "Can't create file " + uploadPath);
      return false;
    }
  }
  plan.lists[kStepInfoRead] = std::move(m_plan.lists[kStepInfoRead]);
  m_plan = std::move(plan);
  m_steps.resize(1);
  m_steps.insert(m_steps.end(), m_plan.steps.begin(), m_plan.steps.end());
  m_stepIndex = 1;
  if (m_steps.size() > 1) StartStep(m_steps[1]);
  return true;
}

void TransferSession::StartStep(int step) {
  const PacketList& list = m_plan.lists[step];
  m_position = 0;
  m_host.SetProgress(0, int(list.size()) - 1);
  m_host.ShowStatus(StepStatusText(step));
  SendCurrent();
}

void TransferSession::SendCurrent() {
  const PacketList& list = m_plan.lists[CurrentStep()];
  m_packet = &list[m_position++];
  const std::vector<BYTE> frame = m_packet->Frame();
  m_reader.Expect(m_packet->kind == TransferPacket::kReadRequest ? m_packet->count : 0);
  if (m_packet->kind == TransferPacket::kErase) m_erasePending = true;
  m_host.StopReplyTimer();
  m_host.RestartReplyTimer();
  m_awaiting = true;
  if (!m_host.Send(frame)) Fail("Communication break!");
}

void TransferSession::Next() {
  const PacketList& list = m_plan.lists[CurrentStep()];
  if (m_position < list.size()) {
    m_host.SetProgress(int(m_position), int(list.size()) - 1);
    SendCurrent();
    return;
  }
  ++m_stepIndex;
  if (m_stepIndex < m_steps.size()) {
    StartStep(m_steps[m_stepIndex]);
    return;
  }
  m_ended = true;
  m_host.StopReplyTimer();
  if (m_upload) {
    const bool written = std::fclose(m_uploadFile) == 0;
    m_uploadFile = nullptr;
    if (!written || !m_upload->Commit()) {
      m_host.Failed("Can't write the upload file!");
      return;
    }
  }
  m_host.Completed();
}

void TransferSession::Fail(const std::string& message) {
  if (m_ended) return;
  m_ended = true;
  m_host.StopReplyTimer();
  if (m_uploadFile) std::fclose(m_uploadFile);
  m_uploadFile = nullptr;
  m_upload.reset();  // the target keeps its old content
  m_host.Failed(message);
}

bool TransferSession::DeliverRead(std::span<const BYTE> data) {
  if (CurrentStep() == kStepInfoRead) {
    const std::optional<panel::PanelInfoBlock> block = panel::PanelInfoBlock::FromBytes(data);
    if (!block) {
      Fail(kDamagedInfoBlock);
      return false;
    }
    m_info = *block;
    m_host.InfoBlockArrived();
    return false;
  }
  if (!m_uploadFile || std::fwrite(data.data(), 1, data.size(), m_uploadFile) != data.size()) {
    Fail("Can't write the upload file!");
    return false;
  }
  return true;
}

void TransferSession::OnCommEvent(std::span<const BYTE> received) {
  // Only a reply ends the wait for it: an event without bytes, bytes that
  // start no reply, a reply cut short and a failure ignored in a read step
  // all leave it awaited, so the time-out still ends a panel that says no more.
  if (received.empty() || m_ended || m_passwordError || !m_packet) return;
  m_erasePending = false;
  size_t used = 0;
  const panel::ReplyKind reply = m_reader.Feed(received, &used);
  const std::span<const BYTE> rest = received.subspan(used);
  switch (reply) {
    case panel::ReplyKind::Pending: return;
    case panel::ReplyKind::Ack: {
      m_awaiting = false;
      std::array<BYTE, panel::kMaxTransfer> data{};
      const size_t size = m_reader.Data().size();
      std::copy_n(m_reader.Data().begin(), size, data.begin());
      // Until the next frame leaves nothing is awaited: what follows the reply
      // (in this read, through the plan's questions and its wait, or while an
      // information-only job idles) answers no frame; only a wrong password's
      // reply still ends the job.
      m_reader.ExpectNothing();
      if (!rest.empty()) {
        OnCommEvent(rest);
        if (m_ended) return;
      }
      if (!IsReadStep(CurrentStep()) || DeliverRead(std::span(data).first(size))) Next();
      return;
    }
    case panel::ReplyKind::SumError:
    case panel::ReplyKind::BadReadSum: Fail("Checksum error!"); return;
    case panel::ReplyKind::Failed:
      if (!IsReadStep(CurrentStep())) {
        Fail("Operation failed!");
      } else {
        // Ignored in a read step: the reply is still awaited and may still time out.
        m_reader.Expect(m_packet->count);
        if (!rest.empty()) OnCommEvent(rest);
      }
      return;
    case panel::ReplyKind::BadPassword:
      m_passwordError = true;
      Fail("Password error!");
      return;
  }
}

void TransferSession::OnTimer() {
  if (m_ended || m_erasePending || !m_awaiting) return;
  if (++m_ticks > kTimeoutTicks) Fail("Communication timeout!");
}

bool TransferSession::SendPassword(std::string_view text) {
  if (m_ended) return false;
  // The number as the panel's password was typed: leading blanks, a sign, the
  // digits up to the first other character; 0 when there are none.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  DWORD number = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) number = number * 10 + DWORD(text[i] - '0');
  if (negative) number = DWORD(0) - number;
  const auto frame = panel::BuildPasswordFrame(number);
  // No reply is awaited: the plan's first frame follows a second later
  // whatever the panel says, and an acknowledge is skipped like any byte that
  // answers no frame; a refusal (0xF6) ends the job whenever it comes.
  if (!m_host.Send(frame)) {
    Fail("Communication break!");
    return false;
  }
  return true;
}

bool TransferSession::SendStartApplication() {
  const auto frame = panel::BuildShortFrame(panel::kCmdStartApplication, 0);
  return m_host.Send(frame);
}

}  // namespace hmi::transfer
