/*
 * Works out a whole transfer before any project or recipe frame is sent: file bytes or the panel's
 * information block go in, a TransferPlan comes out. PlanDownloadAddresses places the areas and
 * the Plan functions turn them into steps. The step code is the shared key that indexes both the
 * frame lists and the part slots, while the steps vector alone fixes the running order. A project
 * job needs the information block, so PlanInfoBlockRead comes before PlanProjectDownload or
 * PlanProjectUpload.
 */
#include "transfer/transferplan.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "formats/objectfile.h"
#include "formats/objectfilehead.h"
#include "formats/plctypeline.h"
#include "platform/base/bytes.h"

namespace hmi::transfer {
namespace {

// Where the object part keeps the PLC type id and the upload password flag.
constexpr size_t kObjectPlcType = 4;
constexpr size_t kObjectPassword = 112;

// Cuts an area into blocks of at most kMaxTransfer bytes; a null data makes them reads. With
// 256-byte blocks, 600 bytes become 256, 256 and 88. A size of 0 adds nothing, and
// TransferSession::Continue refuses a step whose list is empty.
void AddBlocks(PacketList& list, int step, DWORD address, DWORD size, const std::vector<BYTE>* data) {
  // Counted wider than the size, so a size near 4 GiB cannot wrap the count back to 0.
  for (uint64_t done = 0; done < size; done += panel::kMaxTransfer) {
    TransferPacket head;
    head.kind = data ? TransferPacket::kWriteHead : TransferPacket::kReadRequest;
    head.address = DWORD(address + done);
    head.step = step;
    head.count = WORD(std::min<uint64_t>(panel::kMaxTransfer, size - done));
    const WORD count = head.count;
    list.push_back(std::move(head));
    if (!data) continue;
    TransferPacket frame;
    frame.kind = TransferPacket::kData;
    // The write head in front has already named the place in the panel, so this field just repeats
    // the byte count; Frame builds the frame from data alone.
    frame.address = count;
    frame.step = step;
    frame.count = count;
    frame.data.assign(data->begin() + done, data->begin() + done + count);
    list.push_back(std::move(frame));
  }
}

// Puts the erase of the area first in the list; false when the mask cannot name it.
bool AddErasePacket(TransferPlan& plan, int step, DWORD start, DWORD total) {
  const std::optional<DWORD> mask = EraseMask(start, total);
  if (!mask) return false;
  TransferPacket erase;
  erase.kind = TransferPacket::kErase;
  erase.address = *mask;
  erase.step = step;
  // Inserting at the front sends the erase before the blocks already in this list. The step must
  // be the job's first, or the erase would wipe areas written before it.
  plan.lists[step].insert(plan.lists[step].begin(), std::move(erase));
  plan.eraseMask = *mask;
  return true;
}

void AddWriteStep(TransferPlan& plan, int step, DWORD address, std::vector<BYTE> data) {
  PartSlot& slot = plan.parts[step];
  slot.size = DWORD(data.size());
  slot.address = address;
  slot.data = std::move(data);
  AddWritePackets(plan.lists[step], step, address, slot.data);
  plan.steps.push_back(step);
}

void AddReadStep(TransferPlan& plan, int step, DWORD address, DWORD size) {
  plan.parts[step].size = size;
  plan.parts[step].address = address;
  AddReadPackets(plan.lists[step], step, address, size);
  plan.steps.push_back(step);
}

// Whether size bytes from address lie inside the panel's project memory.
bool InProjectMemory(DWORD address, DWORD size) {
  // The sum is 64 bits wide, so an address and size that would wrap a DWORD fail the test. An area
  // may end exactly at 0x08200000, the first address past the memory.
  return address >= kProjectMemoryStart &&
         uint64_t(address) + size <= uint64_t(kProjectMemoryStart) + kProjectMemoryBytes;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

const char* StepStatusText(int step) {
  switch (step) {
    case kStepDriver: return "Downloading binary file...";
    case kStepFont: return "Downloading font file...";
    case kStepObject: return "Downloading object file...";
    case kStepRecipe: return "Downloading recipe file...";
    case kStepInfoWrite: return "Downloading image table...";
    case kStepFontRead: return "Uploading font file...";
    case kStepObjectRead: return "Uploading object file...";
    case kStepRecipeRead: return "Uploading recipe file...";
    case kStepInfoRead: return "Uploading image table...";
    default: return "";
  }
}

std::vector<BYTE> TransferPacket::Frame() const {
  switch (kind) {
    case kErase: {
      const auto frame = panel::BuildEraseRequest(address);
      return {frame.begin(), frame.end()};
    }
    case kWriteHead:
    case kReadRequest: {
      const auto frame = kind == kWriteHead ? panel::BuildWriteHead(count, address) : panel::BuildReadRequest(count, address);
      if (!frame) return {};
      return {frame->begin(), frame->end()};
    }
    case kData: {
      const auto frame = panel::BuildDataFrame(data);
      if (!frame) return {};
      return {frame->begin(), frame->end()};
    }
  }
  return {};
}

void AddWritePackets(PacketList& list, int step, DWORD address, const std::vector<BYTE>& data) {
  AddBlocks(list, step, address, DWORD(data.size()), &data);
}

void AddReadPackets(PacketList& list, int step, DWORD address, DWORD size) {
  AddBlocks(list, step, address, size, nullptr);
}

std::optional<DWORD> EraseMask(DWORD start, DWORD total) {
  // The mask bit is the 64 KB block number modulo 32: 0x08020000 gives 0x802 and so bit 2. A
  // length of 0x18000 from there touches two blocks, bits 2 and 3, and the mask is 0xC.
  const DWORD first = (start >> 16) % 32;
  // An area that starts inside a block may reach one block further than its length alone would.
  const uint64_t reach = uint64_t(start % kEraseBlockBytes) + total;
  // Rounds up to whole blocks: 0x10000 bytes from 0x08008000 reach 0x18000 and need two. The
  // minimum of 1 covers a zero length at a block boundary.
  const DWORD blocks = std::max<DWORD>(1, DWORD((reach + kEraseBlockBytes - 1) / kEraseBlockBytes));
  if (first + blocks > 32) return std::nullopt;
  DWORD mask = 0;
  for (DWORD b = first; b < first + blocks; ++b) mask |= DWORD(1) << b;
  return mask;
}

WORD ObjectFileParts::PlcTypeId() const {
  return object.size() >= kObjectPlcType + 2 ? GetLE16(&object[kObjectPlcType]) : 0;
}

DWORD ObjectFileParts::UploadPassword() const {
  return object.size() >= kObjectPassword + 4 ? GetLE32(&object[kObjectPassword]) : 0;
}

std::optional<ObjectFileParts> SplitObjectFile(std::string_view bytes) {
  const std::optional<objfile::ObjectFileHead> head = objfile::ReadObjectFileHead(bytes);
  if (!head) return std::nullopt;
  if (head->resourceSize < kMinFontPart || head->imageSize < kMinObjectPart) return std::nullopt;
  ObjectFileParts parts;
  const BYTE* base = reinterpret_cast<const BYTE*>(bytes.data()) + head->partsOffset;
  parts.font.assign(base, base + head->resourceSize);
  parts.object.assign(base + head->resourceSize, base + head->resourceSize + head->imageSize);
  return parts;
}

std::optional<std::vector<BYTE>> DriverBytes(std::string_view file) {
  const BYTE* base = reinterpret_cast<const BYTE*>(file.data());
  size_t head = 0;
  if (file.size() >= 4 && std::memcmp(file.data(), "CBIN", 4) == 0) head = kDriverHeadSize;
  // A download without driver bytes would erase the panel's driver and write none.
  if (file.size() <= head) return std::nullopt;
  return std::vector<BYTE>(base + head, base + file.size());
}

std::string DriverNameFromPlcTypes(std::string_view plcTypeText, int plcId) {
  // An entry is recognised by the blank line in front of it, so one is put before the text to let
  // the very first entry match too.
  std::string text = "\r\n\r\n" + Lower(plcTypeText);
  std::replace(text.begin(), text.end(), '\t', ' ');
  // The closing quote belongs to the key, so id 12 does not match an entry for 120. Only the low
  // 16 bits of the id count.
  const std::string key = "\r\n\r\n\"" + std::to_string(plcId & 0xFFFF) + "\"";
  const size_t at = text.find(key);
  if (at == std::string::npos) return {};
  // Skips the two line breaks of the key, so the parsed line begins at the id's opening quote and
  // runs to the next line break or the end of the text.
  const size_t start = at + 4;
  const size_t end = text.find("\r\n", start);
  plctype::CPlcTypeLine line(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start));
  line.ParseHeader();
  std::string name;
  for (char c : line.GetDriver())
    if (c != ' ' && c != '"') name += c;
  if (name == plctype::CPlcTypeLine::kDefaultDriver) return {};
  return name.substr(0, name.find(','));
}

std::string ChooseDriverFile(int plcId, int panelType, const std::string& namedByPlcType,
                             const std::string& commandLineName) {
  const bool v4 = panel::MemoryMapForPanelType(panelType).versionFourDriver;
  auto withV4 = [v4](std::string name) {
    // Goes in front of a four-character ending: kerneldrv.bin becomes kerneldrv_v4.bin. Shorter
    // names stay as they are, since the unsigned position would wrap below zero.
    if (v4 && name.size() >= 4) name.insert(name.size() - 4, "_v4");
    return name;
  };
  if ((plcId & 0xFFFF) >= 1000) return withV4("kerneldrv.bin");
  if (namedByPlcType != commandLineName) return withV4(namedByPlcType);
  return commandLineName;
}

DownloadLayout PlanDownloadAddresses(int panelType, bool complete, DWORD driverSize, DWORD fontSize,
                                     DWORD objectSize, DWORD panelObjectAddress) {
  DownloadLayout layout;
  layout.driverAddress = panelType < 2 ? 0x08000000 : 0x08020000;
  if (!complete) {
    layout.objectAddress = panelObjectAddress;
    layout.eraseStart = panelObjectAddress;
  } else {
    // Rounds down and then adds a block, so 0x12345 becomes 0x20000 and an exact 0x10000 becomes
    // 0x20000 as well. The masking needs kEraseBlockBytes to be a power of two.
    layout.paddedAreaSize = (driverSize & ~(kEraseBlockBytes - 1)) + kEraseBlockBytes;
    layout.padded = uint64_t(fontSize) + objectSize + layout.paddedAreaSize <= kPaddedLimit;
    // Packed, the object starts at the next multiple of four past the driver's end, one to four
    // bytes on: a driver of 0x12345 bytes puts it 0x12348 behind the driver address.
    layout.objectAddress = layout.driverAddress +
                           (layout.padded ? layout.paddedAreaSize : (driverSize & ~DWORD(3)) + 4);
    layout.eraseStart = layout.driverAddress;
  }
  layout.fontAddress = layout.objectAddress + objectSize;
  // Everything up to the end of the font part, the packed layout's alignment gap included.
  layout.eraseBytes = layout.fontAddress + fontSize - layout.eraseStart;
  return layout;
}

TransferPlan PlanInfoBlockRead() {
  TransferPlan plan;
  AddReadStep(plan, kStepInfoRead, panel::kInfoBlockAddress, panel::kInfoBlockSize);
  return plan;
}

PlanResult PlanProjectDownload(panel::PanelInfoBlock& info, bool complete, const ObjectFileParts& parts,
                               const std::vector<BYTE>& driver) {
  PlanResult result;
  TransferPlan plan;
  if (parts.font.empty() || parts.object.empty() || (complete && driver.empty())) {
    result.error = kNothingToTransfer;
    return result;
  }
  const DWORD fontSize = DWORD(parts.font.size());
  const DWORD objectSize = DWORD(parts.object.size());
  const DWORD panelObjectAddress = info.Dword(panel::kInfoObjectAddress);
  // A partial download erases where the panel says its project lies: only inside its project memory.
  if (!complete && !InProjectMemory(panelObjectAddress, 1)) {
    result.error = kDamagedInfoBlock;
    return result;
  }
  const DownloadLayout layout = PlanDownloadAddresses(info.PanelType(), complete, DWORD(driver.size()), fontSize,
                                                      objectSize, panelObjectAddress);
  if (complete) AddWriteStep(plan, kStepDriver, layout.driverAddress, driver);
  AddWriteStep(plan, kStepObject, layout.objectAddress, parts.object);
  AddWriteStep(plan, kStepFont, layout.fontAddress, parts.font);
  // One mask covers all areas of the job, so the erase joins whichever step was added first: the
  // driver, or the object in a partial download. On failure info is still unchanged.
  if (!AddErasePacket(plan, complete ? kStepDriver : kStepObject, layout.eraseStart, layout.eraseBytes)) {
    result.error = "The project does not fit the panel's memory!";
    return result;
  }
  panel::InfoBlockDownload download;
  download.uploadPassword = parts.UploadPassword();
  download.driverAddress = layout.driverAddress;
  if (complete) download.driverAreaSize = layout.padded ? layout.paddedAreaSize : DWORD(driver.size());
  download.objectAddress = layout.objectAddress;
  download.objectSize = objectSize;
  download.fontAddress = layout.fontAddress;
  download.fontSize = fontSize;
  download.plcType = parts.PlcTypeId();
  // The block changes only now that no check is left to fail, and its bytes are copied after the
  // change. Its step is added last, so it describes areas already sent.
  info.ApplyDownload(download);
  AddWriteStep(plan, kStepInfoWrite, panel::kInfoBlockAddress,
               std::vector<BYTE>(info.Bytes().begin(), info.Bytes().end()));
  result.plan = std::move(plan);
  return result;
}

PlanResult PlanProjectUpload(const panel::PanelInfoBlock& info) {
  const DWORD fontSize = info.Dword(panel::kInfoFontSize);
  const DWORD objectSize = info.Dword(panel::kInfoObjectSize);
  // Each part may fit alone while the pair is too large: two of 0x180000 bytes total 0x300000,
  // above the 0x200000 there are. A size of 0 skips the address test, as no frame will use that
  // address.
  if (uint64_t(fontSize) + objectSize > kProjectMemoryBytes ||
      (fontSize && !InProjectMemory(info.Dword(panel::kInfoFontAddress), fontSize)) ||
      (objectSize && !InProjectMemory(info.Dword(panel::kInfoObjectAddress), objectSize)))
    return {std::nullopt, kDamagedInfoBlock};
  TransferPlan plan;
  const auto head = info.ObjectHead();
  // A compressed head kept in the block goes to the file as it is; otherwise the file begins with
  // eight bytes, the font size and then the object size, little endian.
  if (head.size() >= 4 && std::memcmp(head.data(), objfile::kCompressedMagic, 4) == 0) {
    plan.uploadHead.assign(head.begin(), head.end());
  } else {
    plan.uploadHead.resize(8);
    PutLE32(&plan.uploadHead[0], info.Dword(panel::kInfoFontSize));
    PutLE32(&plan.uploadHead[4], info.Dword(panel::kInfoObjectSize));
  }
  // Font comes before object because the session appends blocks to the file as they arrive, and
  // SplitObjectFile expects the parts in that order.
  AddReadStep(plan, kStepFontRead, info.Dword(panel::kInfoFontAddress), fontSize);
  AddReadStep(plan, kStepObjectRead, info.Dword(panel::kInfoObjectAddress), objectSize);
  return {std::move(plan), {}};
}

PlanResult PlanRecipeUpload(int panelType) {
  TransferPlan plan;
  // The length of a stored recipe is not asked for: the whole area is read, 512 requests of 256
  // bytes.
  AddReadStep(plan, kStepRecipeRead, panel::MemoryMapForPanelType(panelType).recipeArea, kRecipeAreaSize);
  return {std::move(plan), {}};
}

PlanResult PlanRecipeDownload(int panelType, const std::vector<BYTE>& recipe) {
  PlanResult result;
  // A recipe of exactly 0x20000 bytes still fits; a longer one would be written past the area.
  if (recipe.size() > kRecipeAreaSize) {
    result.error = "The recipe file is larger than the recipe area!";
    return result;
  }
  if (recipe.empty()) {
    result.error = kNothingToTransfer;
    return result;
  }
  TransferPlan plan;
  AddWriteStep(plan, kStepRecipe, panel::MemoryMapForPanelType(panelType).recipeArea, recipe);
  result.plan = std::move(plan);
  return result;
}

}  // namespace hmi::transfer
