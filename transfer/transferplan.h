// The plans of the transfer program: which areas of panel memory a job writes
// or reads, where they lie, and the frames that carry them. An object file is
// split into its font and object parts, the driver binary loses its "CBIN"
// head, the areas are laid out behind the driver (padded to whole 64 KB blocks
// when they fit, packed otherwise), and every area becomes a list of frames:
// write heads with their data frames, or read requests, one erase first.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/panelframe.h"
#include "formats/panelinfoblock.h"
#include "platform/base/types.h"

namespace hmi::transfer {

// Step codes: below 6 they write to the panel, from 6 on they read.
enum TransferStep {
  kStepDriver = 0,
  kStepFont = 1,
  kStepObject = 2,
  kStepRecipe = 3,
  kStepInfoWrite = 4,
  kStepFontRead = 6,
  kStepObjectRead = 7,
  kStepRecipeRead = 8,
  kStepInfoRead = 9,
};
inline constexpr int kStepCount = 10;
inline constexpr bool IsReadStep(int step) { return step >= kStepFontRead; }
// The status text shown while a step runs.
const char* StepStatusText(int step);

// One frame to send.
struct TransferPacket {
  enum Kind { kErase = 0, kWriteHead = 1, kData = 2, kReadRequest = 3 };
  Kind kind = kWriteHead;
  DWORD address = 0;  // panel address (heads, reads); erase mask (erase)
  int step = 0;
  WORD count = 0;     // bytes to write or read
  std::vector<BYTE> data;  // data frames
  // The frame's bytes.
  std::vector<BYTE> Frame() const;
};
using PacketList = std::vector<TransferPacket>;  // in sending order

// One area of panel memory.
struct PartSlot {
  std::vector<BYTE> data;  // write steps
  DWORD size = 0;
  DWORD address = 0;
};

// Write heads with their data frames for data at address, 256 bytes a pair.
void AddWritePackets(PacketList& list, int step, DWORD address, const std::vector<BYTE>& data);
// Read requests for size bytes at address, 256 bytes each.
void AddReadPackets(PacketList& list, int step, DWORD address, DWORD size);
// The erase mask of the 64 KB blocks that the total bytes from start touch (at
// least the first block); nothing when they run past the 32 blocks a mask can name.
std::optional<DWORD> EraseMask(DWORD start, DWORD total);

// The panel memory a project lies in: the 32 blocks of 64 KB an erase mask
// names, from the lower driver address on. Every area a download lays out is
// inside it, so a panel that reports more (a blank block reads 0xFFFFFFFF in
// every dword) reports nothing this program wrote.
inline constexpr DWORD kEraseBlockBytes = 0x10000;
inline constexpr DWORD kProjectMemoryStart = 0x08000000;
inline constexpr DWORD kProjectMemoryBytes = 32 * kEraseBlockBytes;
inline constexpr char kDamagedInfoBlock[] = "The panel's image table is damaged!";
inline constexpr char kNothingToTransfer[] = "Nothing to transfer!";

// An object file split into its parts.
// The least a font part holds: its compile stamp and section count.
inline constexpr size_t kMinFontPart = 10;
// The least an object part holds: the first bytes of the system parameters,
// which both forms store as they are and which name the PLC type and the
// upload password.
inline constexpr size_t kMinObjectPart = 256;
struct ObjectFileParts {
  std::vector<BYTE> font;
  std::vector<BYTE> object;
  WORD PlcTypeId() const;
  DWORD UploadPassword() const;
};
// The parts of an object file's bytes; nothing when its head names parts
// the file does not hold or parts too short to be what they are.
std::optional<ObjectFileParts> SplitObjectFile(std::string_view bytes);

// A driver binary without its "CBIN" head; nothing when no driver byte is
// left (an empty file, or a "CBIN" file no longer than its head).
inline constexpr size_t kDriverHeadSize = 20;
std::optional<std::vector<BYTE>> DriverBytes(std::string_view file);
// The driver file named by the PLC type file's head line for the id (its
// third field, lower case, blanks and quotes removed); empty when none.
std::string DriverNameFromPlcTypes(std::string_view plcTypeText, int plcId);
// The driver file a complete download sends: the kernel driver for ids from
// 1000, else the PLC type file's name unless it equals the -d name; "_v4"
// goes before the last four characters for a version four panel.
std::string ChooseDriverFile(int plcId, int panelType, const std::string& namedByPlcType,
                             const std::string& commandLineName);

// Where a download puts its areas.
struct DownloadLayout {
  DWORD driverAddress = 0;
  bool padded = false;
  DWORD paddedAreaSize = 0;
  DWORD objectAddress = 0;
  DWORD fontAddress = 0;
  DWORD eraseStart = 0;
  DWORD eraseBytes = 0;
};
inline constexpr DWORD kPaddedLimit = 0xE0000;
// Complete: behind the driver; partial: at the object address the panel reports.
DownloadLayout PlanDownloadAddresses(int panelType, bool complete, DWORD driverSize, DWORD fontSize,
                                     DWORD objectSize, DWORD panelObjectAddress);

// A job: the steps in order after the information block and every step's list.
struct TransferPlan {
  std::vector<int> steps;
  std::array<PacketList, kStepCount> lists;
  std::array<PartSlot, kStepCount> parts;
  DWORD eraseMask = 0;
  std::vector<BYTE> uploadHead;  // written to an upload file before its blocks
};
struct PlanResult {
  std::optional<TransferPlan> plan;
  std::string error;
};

// Only the information block read: step 9.
TransferPlan PlanInfoBlockRead();
// A project download. info is the block as read and is updated with the new
// layout; driver is empty for a partial download. Everything is checked here,
// before the plan's erase could reach the panel.
PlanResult PlanProjectDownload(panel::PanelInfoBlock& info, bool complete, const ObjectFileParts& parts,
                               const std::vector<BYTE>& driver);
// An upload of the parts the block names; refused when they cannot lie in the
// panel's project memory.
PlanResult PlanProjectUpload(const panel::PanelInfoBlock& info);
inline constexpr DWORD kRecipeAreaSize = 0x20000;
PlanResult PlanRecipeUpload(int panelType);
PlanResult PlanRecipeDownload(int panelType, const std::vector<BYTE>& recipe);

}  // namespace hmi::transfer
