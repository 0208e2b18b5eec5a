/*
 * Simulates a panel in memory and serves it on a descriptor. Receive collects bytes, cuts them
 * into frames, lets Answer change the state and build the reply, then applies the fault and stray
 * cues. A write takes two frames: the head leaves its count and address in m_pendingWrite and
 * m_writeAddress, and the data frame uses them up. SimulatedPanelLine carries bytes between the
 * descriptor and Receive in its own thread, so the panel must outlive the line.
 */
#include "simulatedpanel.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "formats/panelframe.h"
#include "platform/base/bytes.h"

namespace hmi::test {

using namespace hmi::panel;

// One flag per 64 KB block: 0x200000 >> 16 gives 32, one for each bit of an erase mask. The block
// goes in through SetMemory, which does not look at these flags.
SimulatedPanel::SimulatedPanel(const PanelInfoBlock& info) : m_erased((kFlashEnd - kFlashBase) >> 16, false) {
  SetMemory(kInfoBlockAddress, info.Bytes());
}

void SimulatedPanel::SetMemory(DWORD address, std::span<const BYTE> bytes) {
  std::lock_guard lock(m_lock);
  for (size_t i = 0; i < bytes.size(); ++i) m_memory[DWORD(address + i)] = bytes[i];
}

std::vector<BYTE> SimulatedPanel::Memory(DWORD address, size_t size) const {
  std::lock_guard lock(m_lock);
  std::vector<BYTE> out(size, 0xFF);
  for (size_t i = 0; i < size; ++i) {
    const auto it = m_memory.find(DWORD(address + i));
    if (it != m_memory.end()) out[i] = it->second;
  }
  return out;
}

// Decoded from memory at each call, so a write over the block also changes whether uploads need
// the password. The nested locking here is why m_lock is recursive.
PanelInfoBlock SimulatedPanel::Info() const { return *PanelInfoBlock::FromBytes(Memory(kInfoBlockAddress, kInfoBlockSize)); }

std::string SimulatedPanel::Answer(const PanelFrame& frame, bool* handled) {
  *handled = true;
  const std::string ack(1, char(kReplyAck));
  if (frame.command == kCmdPassword) {
    m_passwordGiven = hmi::GetLE32(&frame.payload[1]) == m_password;
    if (!m_passwordGiven) return std::string(1, char(kReplyBadPassword));
    return m_passwordAck ? ack : std::string();
  }
  if (frame.command != kCmdMemory) return {};
  if (!frame.data.empty()) {
    const WORD count = m_pendingWrite;
    m_pendingWrite = 0;
    // The whole range is checked before anything is stored, so a refused write leaves memory as it
    // was. Address 0x08050000 tests flag 5; addresses outside the flash range need no erase.
    for (size_t i = 0; i < count; ++i) {
      const DWORD at = m_writeAddress + DWORD(i);
      if (at >= kFlashBase && at < kFlashEnd && !m_erased[(at - kFlashBase) >> 16])
        return std::string(1, char(kReplyFailed));
    }
    SetMemory(m_writeAddress, frame.data);
    return ack;
  }
  switch (frame.op) {
    case kOpErase:
      ++m_erases;
      m_lastMask = frame.address;
      for (int k = 0; k < 32; ++k)
        if (frame.address & (DWORD(1) << k)) {
          m_erased[size_t(k)] = true;
          // Dropping the bytes makes the block read as 0xFF, the fill of Memory. Mask 0x20 clears
          // 0x08050000 up to, not including, 0x08060000.
          m_memory.erase(m_memory.lower_bound(kFlashBase + (DWORD(k) << 16)),
                         m_memory.lower_bound(kFlashBase + (DWORD(k + 1) << 16)));
        }
      return ack;
    case kOpWriteHead:
      m_pendingWrite = frame.count;
      m_writeAddress = frame.address;
      return ack;
    case kOpRead: {
      // The information block stays readable without the password, so the PC can find out that one
      // is needed.
      if (Info().UploadNeedsPassword() && frame.address != kInfoBlockAddress && !m_passwordGiven)
        return std::string(1, char(kReplyBadPassword));
      const std::vector<BYTE> data = Memory(frame.address, frame.count);
      std::string reply = ack + std::string(data.begin(), data.end());
      // The sum covers the data alone, not the acknowledge byte in front of it.
      reply += char(Sum8(data));
      return reply;
    }
    default: *handled = false; return {};
  }
}

std::string SimulatedPanel::Receive(std::string_view bytes) {
  std::lock_guard lock(m_lock);
  m_input.append(bytes);
  std::string replies;
  for (;;) {
    const auto* p = reinterpret_cast<const BYTE*>(m_input.data());
    // The parser needs the pending count to recognise a data frame. A frame it refuses never
    // reaches Answer, so the count stays set and the data can be sent again.
    const FrameParse parse = ParsePanelFrame(std::span(p, m_input.size()), m_pendingWrite);
    if (parse.status == FrameStatus::Incomplete) break;
    // Nothing usable starts here: drop one byte and look for a frame at the next.
    if (parse.size == 0) {
      m_input.erase(0, 1);
      continue;
    }
    const int number = m_frames++;
    std::string reply;
    if (parse.status == FrameStatus::Complete) {
      bool handled = false;
      reply = Answer(parse.frame, &handled);
    } else if (BYTE r = ReplyForRefusal(parse.status)) {
      reply.assign(1, char(r));
    }
    m_input.erase(0, parse.size);
    if (m_faultFrame >= 0 && number >= m_faultFrame) {
      switch (m_fault) {
        case Fault::kNone: break;
        case Fault::kSilent: reply.clear(); break;
        case Fault::kBadReadSum:
          if (reply.size() > 1) reply.back() = char(reply.back() + 1);
          break;
        case Fault::kSumError: reply.assign(1, char(kReplySumError)); break;
        case Fault::kRefuse: reply.assign(1, char(kReplyFailed)); break;
        case Fault::kCutShort:
          // Loses the sum and the last data byte: a read of 4 bytes answers with 6, of which 4
          // remain.
          if (reply.size() > 2) reply.resize(reply.size() - 2);
          break;
      }
    }
    replies += reply;
    if (number == m_strayFrame) replies += m_stray;
  }
  return replies;
}

SimulatedPanelLine::SimulatedPanelLine(SimulatedPanel& panel, int masterFd) : m_panel(panel), m_fd(masterFd) {
  // Without the pipe no thread starts, and the destructor finds nothing to wake or join.
  if (::pipe(m_stop) != 0) return;
  m_thread = std::thread([this] {
    char buffer[1024];
    for (;;) {
      pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      // Checked before the line, so a stop wins over bytes still waiting there.
      if (fds[1].revents) return;
      if (!(fds[0].revents & POLLIN)) continue;
      {
        std::lock_guard lock(m_mutex);
        m_busy = true;
      }
      const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
      const std::string reply = n > 0 ? m_panel.Receive(std::string_view(buffer, size_t(n))) : std::string();
      for (size_t done = 0; done < reply.size();) {
        const ssize_t w = ::write(m_fd, reply.data() + done, reply.size() - done);
        if (w <= 0) break;
        done += size_t(w);
      }
      std::lock_guard lock(m_mutex);
      m_busy = false;
      m_changed.notify_all();
    }
  });
}

void SimulatedPanelLine::WaitIdle() {
  // The line is idle when nothing waits unread on the master side and no
  // frame is being answered; the thread marks itself busy before it reads.
  std::unique_lock lock(m_mutex);
  for (;;) {
    int pending = 0;
    if (!m_busy && (::ioctl(m_fd, FIONREAD, &pending) != 0 || pending == 0)) return;
    // Bytes can arrive before the thread has marked itself busy, and nothing signals that, so the
    // state is looked at again every 5 ms.
    m_changed.wait_for(lock, std::chrono::milliseconds(5));
  }
}

SimulatedPanelLine::~SimulatedPanelLine() {
  if (m_stop[1] >= 0) {
    const char c = 0;
    (void)!::write(m_stop[1], &c, 1);
  }
  // The byte written above ends the poll, which has no timeout. The join comes before the closes
  // so the thread never polls a closed descriptor.
  if (m_thread.joinable()) m_thread.join();
  if (m_stop[0] >= 0) ::close(m_stop[0]);
  if (m_stop[1] >= 0) ::close(m_stop[1]);
}

}  // namespace hmi::test
