// The transfer program's readers of outside data on arbitrary bytes: the
// first byte picks the reader, the rest is its input. Command lines (never
// an upload target, so no file is touched), object files split into their
// parts, driver binaries and PLC type file texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "transfer/transfercommandline.h"
#include "transfer/transferplan.h"

namespace {

void CommandLine(std::string text) {
  for (char& c : text)
    if (c == '2' || c == 'a') c = '1';  // no upload modes: they probe the file system
  const hmi::transfer::CommandLineResult r = hmi::transfer::ParseTransferCommandLine(text);
  if (r.ok && (r.line.port < 1 || r.line.port > 9)) std::abort();
  if (!r.ok && r.error.empty()) std::abort();
  if (r.ok) (void)hmi::transfer::TransferTitle(r.line);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: CommandLine(input); break;
    case 1: ObjectFile(input); break;
    case 2: Driver(input); break;
    default: PlcTypes(input); break;
  }
  return 0;
}
