// The transfer program's readers of outside data on arbitrary bytes: the
// first byte picks the reader, the rest is its input. Command lines (never
// an upload target, so no file is touched), object files split into their
// parts, driver binaries, PLC type file texts, and panel replies fed in
// pieces to the step machine reading the information block and a recipe,
// with the upload and partial download plans the block leads to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "transfer/transfercommandline.h"
#include "transfer/transferplan.h"
#include "transfer/transfersession.h"

namespace {

void CommandLine(std::string text) {
  for (char& c : text)
    if (c == '2' || c == 'a') c = '1';  // no upload modes: they probe the file system
  const hmi::transfer::CommandLineResult r = hmi::transfer::ParseTransferCommandLine(text);
  if (r.ok && (r.line.port < 1 || r.line.port > 9)) std::abort();
  if (!r.ok && r.error.empty()) std::abort();
  if (r.ok) (void)hmi::transfer::TransferTitle(r.line);
  // Values keep their spelling: each is a piece of the line as given.
  if (r.ok && (text.find(r.line.filePath) == std::string::npos || text.find(r.line.driverName) == std::string::npos))
    std::abort();
}

void ObjectFile(const std::string& bytes) {
  const auto parts = hmi::transfer::SplitObjectFile(bytes);
  if (parts && parts->font.size() + parts->object.size() > bytes.size()) std::abort();
  if (!parts) return;
  hmi::panel::PanelInfoBlock block;
  block.SetDword(hmi::panel::kInfoModelCode, bytes.empty() ? 0 : BYTE(bytes[0]));
  const auto plan = hmi::transfer::PlanProjectDownload(block, bytes.size() % 2 == 0, *parts, parts->font);
  if (!plan.plan && plan.error.empty()) std::abort();
}

void Driver(const std::string& bytes) {
  const auto driver = hmi::transfer::DriverBytes(bytes);
  if (driver && driver->size() > bytes.size()) std::abort();
}

void PlcTypes(const std::string& text) {
  for (int id : {0, 4, 12, 1000}) {
    const std::string name = hmi::transfer::DriverNameFromPlcTypes(text, id);
    if (name.find_first_of(" \",") != std::string::npos) std::abort();
  }
}

class QuietHost : public hmi::transfer::TransferHost {
 public:
  bool Send(std::span<const BYTE> frame) override { return !frame.empty(); }
  void RestartReplyTimer() override {}
  void StopReplyTimer() override {}
  void ShowStatus(const std::string&) override {}
  void SetProgress(int position, int last) override {
    if (position < 0 || position > last) std::abort();
  }
  void InfoBlockArrived() override {
    if (arrived) std::abort();  // the block is taken once, from its own reply
    arrived = true;
  }
  void Failed(const std::string& message) override {
    if (message.empty()) std::abort();
  }
  void Completed() override {}
  bool arrived = false;
};

// The plans a panel's information block leads to stay inside the panel's
// project memory whatever the block says: an upload reads no more than it
// holds, a partial download writes nowhere else.
void PlansFromBlock(const hmi::panel::PanelInfoBlock& read) {
  using namespace hmi::transfer;
  const PlanResult up = PlanProjectUpload(read);
  if (up.plan) {
    const size_t reads = up.plan->lists[kStepFontRead].size() + up.plan->lists[kStepObjectRead].size();
    if (reads > kProjectMemoryBytes / hmi::panel::kMaxTransfer + 2) std::abort();
  } else if (up.error.empty()) {
    std::abort();
  }
  ObjectFileParts parts;
  parts.font.assign(kMinFontPart, 0x46);
  parts.object.assign(kMinObjectPart + 1, 0x4F);
  hmi::panel::PanelInfoBlock block = read;
  const PlanResult down = PlanProjectDownload(block, false, parts, {});
  if (!down.plan) {
    if (down.error.empty()) std::abort();
    return;
  }
  for (int step : {kStepObject, kStepFont})
    for (const TransferPacket& p : down.plan->lists[step])
      if (p.kind == TransferPacket::kWriteHead &&
          (p.address < kProjectMemoryStart || uint64_t(p.address) + p.count > kProjectMemoryStart + kProjectMemoryBytes))
        std::abort();
}

// The first byte of the input sets the size of the pieces and, when odd,
// sends the upload password once the block is in. The plan starts a piece
// later, as after the program's wait. Whatever the panel sends, a job that
// has not ended is still waiting for a reply, so the time-out ends it.
void Replies(const std::string& bytes) {
  if (bytes.empty()) return;
  QuietHost host;
  hmi::transfer::TransferSession session(host);
  session.Begin();
  const size_t piece = size_t(BYTE(bytes[0]) >> 1) + 1;
  const bool password = (BYTE(bytes[0]) & 1) != 0;
  bool waiting = false, continued = false;
  auto start = [&] {
    session.Continue(
        hmi::transfer::PlanRecipeDownload(session.InfoBlock().PanelType(), std::vector<BYTE>(600, 0x5A)).plan.value());
  };
  for (size_t at = 1; at < bytes.size() && !session.Ended(); at += piece) {
    if (waiting) {
      waiting = false;
      continued = true;
      start();
      if (session.Ended()) break;
    }
    const std::string part = bytes.substr(at, piece);
    session.OnCommEvent(std::span(reinterpret_cast<const BYTE*>(part.data()), part.size()));
    if (host.arrived && !continued && !waiting && !session.Ended()) {
      waiting = true;
      PlansFromBlock(session.InfoBlock());
      if (password) session.SendPassword("4711");
    }
    session.OnTimer();
  }
  if (waiting) start();
  for (int tick = 0; tick <= hmi::transfer::kTimeoutTicks; ++tick) session.OnTimer();
  if (!session.Ended()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: CommandLine(input); break;
    case 1: ObjectFile(input); break;
    case 2: Driver(input); break;
    case 3: PlcTypes(input); break;
    default: Replies(input); break;
  }
  return 0;
}
