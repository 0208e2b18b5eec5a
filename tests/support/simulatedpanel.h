// A panel on the far end of the serial line, for tests and for trying the
// transfer program without hardware: it answers the frames of the panel
// protocol (information block, erase, write and read requests with their
// sums, the upload password), keeps what is written in memory, refuses
// writes to flash that was not erased, and misbehaves on cue.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "formats/panelinfoblock.h"
#include "platform/base/types.h"

namespace hmi::test {

// An object file as the editor writes it: the two part sizes, then the font
// and object parts.
inline std::string ObjectFileBytes(const std::vector<BYTE>& font, const std::vector<BYTE>& object) {
  std::string file(8, '\0');
  const auto put = [&](size_t at, size_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  put(0, font.size());
  put(4, object.size());
  file.append(font.begin(), font.end());
  file.append(object.begin(), object.end());
  return file;
}

// The information block of a plain panel with room for a font, a driver and
// an object part.
inline panel::PanelInfoBlock PlainPanelInfo() {
  panel::PanelInfoBlock info;
  info.SetDword(panel::kInfoModelCode, 0x20);
  info.SetDword(panel::kInfoFontSize, 0x100);
  info.SetDword(panel::kInfoDriverAreaSize, 0x30000);
  info.SetDword(panel::kInfoObjectAddress, 0x08050000);
  return info;
}

class SimulatedPanel {
 public:
  enum class Fault {
    kNone,
    kSilent,       // no reply
    kBadReadSum,   // a read reply whose sum is wrong
    kSumError,     // reply 0x15
    kRefuse,       // reply 0xF5
    kCutShort,     // a read reply without its last bytes
  };
  static constexpr DWORD kFlashBase = 0x08000000;
  static constexpr DWORD kFlashEnd = 0x08200000;

  explicit SimulatedPanel(const panel::PanelInfoBlock& info);

  // Takes bytes the PC sent, in any split; returns the panel's replies.
  std::string Receive(std::string_view bytes);

  // The fault to show on the frame numbered `frame` (counted from 0 over the
  // whole session) and on every frame after it.
  void SetFault(Fault fault, int frame) {
    std::lock_guard lock(m_lock);
    m_fault = fault;
    m_faultFrame = frame;
  }
  // Uploads need this password number once the block asks for one.
  void SetPassword(DWORD number) {
    std::lock_guard lock(m_lock);
    m_password = number;
  }
  // A panel that acknowledges the right password (0x06) instead of keeping quiet.
  void SetPasswordAck(bool ack) {
    std::lock_guard lock(m_lock);
    m_passwordAck = ack;
  }
  // Bytes sent after the reply to the frame numbered `frame`, as a line
  // might bring them between two replies.
  void SetStray(int frame, std::string bytes) {
    std::lock_guard lock(m_lock);
    m_strayFrame = frame;
    m_stray = std::move(bytes);
  }

  std::vector<BYTE> Memory(DWORD address, size_t size) const;
  void SetMemory(DWORD address, std::span<const BYTE> bytes);
  panel::PanelInfoBlock Info() const;
  int Frames() const {
    std::lock_guard lock(m_lock);
    return m_frames;
  }
  int Erases() const {
    std::lock_guard lock(m_lock);
    return m_erases;
  }
  DWORD LastEraseMask() const {
    std::lock_guard lock(m_lock);
    return m_lastMask;
  }

 private:
  std::string Answer(const struct panel::PanelFrame& frame, bool* handled);

  // The panel's state, between the line's thread that answers and the test
  // that sets cues and reads what was written.
  mutable std::recursive_mutex m_lock;

  std::map<DWORD, BYTE> m_memory;
  std::vector<bool> m_erased;  // 64 KB flash blocks
  std::string m_input;
  WORD m_pendingWrite = 0;
  DWORD m_writeAddress = 0;
  DWORD m_password = 0;
  bool m_passwordGiven = false;
  bool m_passwordAck = false;
  int m_strayFrame = -1;
  std::string m_stray;
  Fault m_fault = Fault::kNone;
  int m_faultFrame = -1;
  int m_frames = 0;
  int m_erases = 0;
  DWORD m_lastMask = 0;
};

// Runs a simulated panel on the test's end of a pseudo-terminal (its master
// descriptor) in a thread of its own until destroyed.
class SimulatedPanelLine {
 public:
  SimulatedPanelLine(SimulatedPanel& panel, int masterFd);
  ~SimulatedPanelLine();

  // Returns once every byte written to the line so far has been read and
  // answered, so a late reply cannot reach the next program that opens it.
  void WaitIdle();

 private:
  SimulatedPanel& m_panel;
  int m_fd;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_busy = false;
  int m_stop[2] = {-1, -1};
  std::thread m_thread;
};

}  // namespace hmi::test
