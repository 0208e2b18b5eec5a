/*
 * Joins a test and the code under test through one Shared block, held by a VirtualSerialLine on
 * one side and a VirtualSerialPort on the other. Attach enters the block in a map by port name,
 * where OpenVirtualSerialPort looks it up, so the line has to be attached before its port is
 * opened. Received bytes go from Inject through input to ReadSome; sent bytes go from WriteSome
 * into written and into a record. The block is read and changed under the wait core's mutex, and
 * sleepers are notified so that they check their own condition again.
 */
#include "platform/sys/virtualserialline.h"

#include <cerrno>
#include <map>

#include "platform/base/nocase.h"
#include "platform/sys/clock.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/waitcore.h"

namespace hmi::sys {

struct VirtualSerialLine::Shared {
  bool open = false;
  bool dtr = false, rts = false;
  DCB state;
  std::string input;  // injected, not yet read
  std::string written;
  std::vector<Record> records;
  int readersWaiting = 0;

  // The caller holds the mutex and fills in the kind and its payload; time and state are
  // overwritten here. A method that changes state must do so before calling this, or the record
  // shows the old settings.
  void Add(Record record) {
    record.timeMs = GetClock().NowMs();
    record.state = state;
    records.push_back(std::move(record));
  }
};

namespace {

using Shared = VirtualSerialLine::Shared;

// "\\.\COM2" and "COM2" name one port.
std::string PortName(const std::string& name) { return name.rfind("\\\\.\\", 0) == 0 ? name.substr(4) : name; }

// The map takes two keys as equal when neither sorts before the other, so "com2" finds the entry
// of "COM2".
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return CompareNoCase(a, b) < 0; }
};

// Attached lines by port name; guarded by the wait core's mutex.
std::map<std::string, std::weak_ptr<Shared>, NoCaseLess>& Lines() {
  // Allocated once and not deleted, so a line destroyed while the process ends can still look for
  // its entry. The weak pointers leave the blocks' lifetime to lines and ports.
  static auto* lines = new std::map<std::string, std::weak_ptr<Shared>, NoCaseLess>;
  return *lines;
}

// Shares ownership of the block, so an open port keeps working after its VirtualSerialLine is
// gone.
class VirtualSerialPort : public SerialPort {
 public:
  explicit VirtualSerialPort(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  // Close has to run here: by the time the base destructor runs, the overrides of this class and
  // shared_ no longer exist.
  ~VirtualSerialPort() override { Close(); }

 protected:
  bool ApplyState(const DCB& dcb) override {
    std::lock_guard lock(waitcore::Mutex());
    shared_->state = dcb;
    // Every control mode but DISABLE counts as a raised line, handshake modes included.
    shared_->dtr = dcb.fDtrControl != DTR_CONTROL_DISABLE;
    shared_->rts = dcb.fRtsControl != RTS_CONTROL_DISABLE;
    shared_->Add({0, VirtualSerialLine::Kind::kState, {}, {}, 0, {}});
    return true;
  }

  void RecordTimeouts(const COMMTIMEOUTS& timeouts) override {
    std::lock_guard lock(waitcore::Mutex());
    shared_->Add({0, VirtualSerialLine::Kind::kTimeouts, {}, timeouts, 0, {}});
  }

  void RecordQueues(DWORD in, DWORD) override {
    std::lock_guard lock(waitcore::Mutex());
    shared_->Add({0, VirtualSerialLine::Kind::kQueues, {}, {}, in, {}});
  }

  bool ClearQueues(DWORD flags) override {
    std::lock_guard lock(waitcore::Mutex());
    // Other flags change no data here and show up only in the record; written keeps its bytes
    // whatever is purged.
    if (flags & PURGE_RXCLEAR) shared_->input.clear();
    shared_->Add({0, VirtualSerialLine::Kind::kPurge, {}, {}, flags, {}});
    return true;
  }

  bool Escape(DWORD function) override {
    std::lock_guard lock(waitcore::Mutex());
    // The inner comparison gives the new level: true for SETDTR, false for CLRDTR. A function that
    // names neither line, such as SETBREAK, is just recorded.
    if (function == SETDTR || function == CLRDTR) shared_->dtr = function == SETDTR;
    if (function == SETRTS || function == CLRRTS) shared_->rts = function == SETRTS;
    shared_->Add({0, VirtualSerialLine::Kind::kEscape, {}, {}, function, {}});
    return true;
  }

  long ReadSome(BYTE* buffer, DWORD size) override {
    std::lock_guard lock(waitcore::Mutex());
    // Takes what is there without waiting: with 4 bytes pending and a size of 10 it returns 4, and
    // with none it returns 0.
    std::size_t n = std::min<std::size_t>(size, shared_->input.size());
    shared_->input.copy(reinterpret_cast<char*>(buffer), n);
    shared_->input.erase(0, n);
    if (n) waitcore::NotifyAll();  // for AwaitReader
    return long(n);
  }

  long WriteSome(const BYTE* data, DWORD size) override {
    std::lock_guard lock(waitcore::Mutex());
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Copied into the running total first, because the record below takes the string over by move.
    shared_->written += bytes;
    shared_->Add({0, VirtualSerialLine::Kind::kWrite, {}, {}, 0, std::move(bytes)});
    waitcore::NotifyAll();
    return long(size);
  }

  DWORD Pending() override {
    std::lock_guard lock(waitcore::Mutex());
    return DWORD(shared_->input.size());
  }

  // An abort is checked before data and data before the deadline, so bytes already present give
  // kYes even when the deadline has passed. A wait-core sleep may end early, hence the loop.
  Ready WaitInput(std::uint64_t deadlineMs, unsigned abortSeen) override {
    std::unique_lock lock(waitcore::Mutex());
    // Raised under the same lock that the sleep gives up, so AwaitReader cannot see the count
    // before this thread has either gone to sleep or left the loop.
    ++shared_->readersWaiting;
    waitcore::NotifyAll();  // for AwaitReader
    Ready ready = Ready::kTimeOut;
    for (;;) {
      if (rxAborts_ != abortSeen) {
        ready = Ready::kAborted;
        break;
      }
      if (!shared_->input.empty()) {
        ready = Ready::kYes;
        break;
      }
      if (GetClock().NowMs() >= deadlineMs) break;
      waitcore::WaitUntil(lock, deadlineMs);
    }
    --shared_->readersWaiting;
    return ready;
  }

  // Writes never wait: the line takes every byte at once.
  Ready WaitOutput(std::uint64_t, unsigned) override { return Ready::kYes; }

  // Changes nothing itself: a sleeping WaitInput goes round its loop and compares rxAborts_ with
  // abortSeen again.
  void WakeWaiters() override {
    std::lock_guard lock(waitcore::Mutex());
    waitcore::NotifyAll();
  }

  void Release() override {
    std::lock_guard lock(waitcore::Mutex());
    // Lets the line be opened again. Records and written bytes stay, so a test can read them after
    // the close.
    shared_->open = false;
    shared_->Add({0, VirtualSerialLine::Kind::kClose, {}, {}, 0, {}});
  }

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace

VirtualSerialLine::VirtualSerialLine(std::string name) : name_(PortName(name)), shared_(std::make_shared<Shared>()) {}

std::shared_ptr<VirtualSerialLine> VirtualSerialLine::Attach(const std::string& name) {
  std::shared_ptr<VirtualSerialLine> line(new VirtualSerialLine(name));
  std::lock_guard lock(waitcore::Mutex());
  // Replaces an older line's entry under this name; a port already open on the older block carries
  // on with that block.
  Lines()[PortName(name)] = line->shared_;
  return line;
}

VirtualSerialLine::~VirtualSerialLine() {
  std::lock_guard lock(waitcore::Mutex());
  auto it = Lines().find(name_);
  // The entry may belong to a later line. If "COM2" is attached twice and the first line is
  // destroyed last, the blocks differ and the second line's entry stays.
  if (it != Lines().end() && it->second.lock() == shared_) Lines().erase(it);
}

// Works on a closed line too, but the next open clears input, so inject after the port is open.
void VirtualSerialLine::Inject(std::string_view bytes) {
  std::lock_guard lock(waitcore::Mutex());
  shared_->input += bytes;
  waitcore::NotifyAll();
}

// Returns a copy made under the lock, so the caller can walk it while the port goes on adding
// records.
std::vector<VirtualSerialLine::Record> VirtualSerialLine::Records() const {
  std::lock_guard lock(waitcore::Mutex());
  return shared_->records;
}

std::string VirtualSerialLine::Written() const {
  std::lock_guard lock(waitcore::Mutex());
  return shared_->written;
}

DCB VirtualSerialLine::State() const {
  std::lock_guard lock(waitcore::Mutex());
  return shared_->state;
}

bool VirtualSerialLine::IsOpen() const {
  std::lock_guard lock(waitcore::Mutex());
  return shared_->open;
}

bool VirtualSerialLine::Dtr() const {
  std::lock_guard lock(waitcore::Mutex());
  return shared_->dtr;
}

bool VirtualSerialLine::Rts() const {
  std::lock_guard lock(waitcore::Mutex());
  return shared_->rts;
}

// Counts from the attachment, not from this call: after 5 bytes, waiting for 3 more takes n = 8.
// The deadline is reckoned once, so early wake-ups do not lengthen the wait.
bool VirtualSerialLine::AwaitWritten(std::size_t n, DWORD ms) const {
  std::uint64_t deadline = DeadlineAfter(ms);
  std::unique_lock lock(waitcore::Mutex());
  while (shared_->written.size() < n) {
    if (GetClock().NowMs() >= deadline) return false;
    waitcore::WaitUntil(lock, deadline);
  }
  return true;
}

// Has no time-out: without a thread that comes to wait for input, it does not return.
void VirtualSerialLine::AwaitReader() const {
  std::unique_lock lock(waitcore::Mutex());
  while (shared_->readersWaiting == 0 || !shared_->input.empty()) waitcore::WaitUntil(lock, kNoDeadline);
}

std::unique_ptr<SerialPort> OpenVirtualSerialPort(const std::string& name) {
  std::shared_ptr<Shared> shared;
  {
    std::lock_guard lock(waitcore::Mutex());
    auto it = Lines().find(PortName(name));
    if (it != Lines().end()) shared = it->second.lock();
    if (!shared) return FailWith(ENOENT, std::unique_ptr<SerialPort>());
    if (shared->open) return FailWith(EBUSY, std::unique_ptr<SerialPort>());
    // Set under the same lock as the check above, so of two threads opening one name the second
    // gets EBUSY.
    shared->open = true;
    shared->input.clear();
    shared->Add({0, VirtualSerialLine::Kind::kOpen, {}, {}, 0, {}});
  }
  // Built after the lock is given up, because the port's methods take the same mutex and it is not
  // recursive.
  std::unique_ptr<SerialPort> port = std::make_unique<VirtualSerialPort>(shared);
  port->SetCommState(DCB{});
  return port;
}

}  // namespace hmi::sys
