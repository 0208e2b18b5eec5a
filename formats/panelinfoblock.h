// The 256-byte information block every panel keeps at kInfoBlockAddress:
// 64 little-endian dwords telling what the panel is and where the last
// downloaded project lies in its memory, followed in dwords 34 to 63 by a copy
// of the compressed object file's head.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "formats/panelframe.h"
#include "platform/base/types.h"

namespace hmi::panel {

// Dword indexes (byte offset = 4 x index).
inline constexpr int kInfoTag = 0;
inline constexpr int kInfoModelCode = 1;
inline constexpr int kInfoLoaderVersion = 2;
inline constexpr int kInfoReserved3 = 3;
inline constexpr int kInfoUploadPassword = 4;
inline constexpr int kInfoWord10 = 10;
inline constexpr int kInfoDriverAddress = 12;
inline constexpr int kInfoDriverAreaSize = 13;
inline constexpr int kInfoWord14 = 14;
inline constexpr int kInfoReserved20 = 20;
inline constexpr int kInfoReserved21 = 21;
inline constexpr int kInfoObjectAddress = 22;
inline constexpr int kInfoObjectSize = 23;
inline constexpr int kInfoFontAddress = 24;
inline constexpr int kInfoFontSize = 25;
inline constexpr int kInfoObjectHead = 34;      // first dword of the object file head copy
inline constexpr size_t kInfoObjectHeadSize = 120;
inline constexpr int kInfoHeadPlcType = 37;     // head offset 12
inline constexpr int kInfoDwords = kInfoBlockSize / 4;

// Values a project download writes.
inline constexpr DWORD kInfoTagValue = 0x71063200;
inline constexpr DWORD kInfoLoaderVersionValue = 0x1007;
inline constexpr DWORD kInfoWord10Value = 7;
inline constexpr DWORD kInfoWord14Value = 1;

// Where a panel type keeps its driver and recipe memory.
struct PanelMemoryMap {
  DWORD driverAddress = 0;
  DWORD recipeArea = 0;
  BOOL versionFourDriver = FALSE;  // the driver file name takes "_v4"
};
PanelMemoryMap MemoryMapForPanelType(int panelType);

// What a project download puts into the block.
struct InfoBlockDownload {
  DWORD uploadPassword = 0;     // the object part's password flag
  DWORD driverAddress = 0;
  std::optional<DWORD> driverAreaSize;  // complete download only; kept otherwise
  DWORD objectAddress = 0;
  DWORD objectSize = 0;
  DWORD fontAddress = 0;
  DWORD fontSize = 0;
  WORD plcType = 0;
};

class PanelInfoBlock {
 public:
  PanelInfoBlock() = default;
  // Exactly kInfoBlockSize bytes, else nothing.
  static std::optional<PanelInfoBlock> FromBytes(std::span<const BYTE> bytes);

  const std::array<BYTE, kInfoBlockSize>& Bytes() const { return m_bytes; }
  DWORD Dword(int index) const;
  void SetDword(int index, DWORD value);

  // Panel type: the model code divided by 16.
  int PanelType() const;
  BOOL UploadNeedsPassword() const { return Dword(kInfoUploadPassword) != 0; }
  // A panel without a project, or whose driver area size has low bits set,
  // takes only a complete download.
  BOOL NeedsCompleteDownload() const;
  std::span<const BYTE> ObjectHead() const;

  // The fields a project download writes; all others stay as read.
  void ApplyDownload(const InfoBlockDownload& download);

 private:
  std::array<BYTE, kInfoBlockSize> m_bytes{};
};

}  // namespace hmi::panel
